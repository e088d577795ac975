#pragma once

#include "engine/Image.h"

namespace eng {

/// The browser's own picture decoding for a WebGL renderer, or nullptr where the page cannot
/// decode pictures so (no createImageBitmap, no WebGL).
PageDecoder* webPageDecoder();

/// Lets the pictures the page decoded ahead go that the launch did not ask for.
void dropPicturesNotAskedFor();

}  // namespace eng
