#pragma once

#include "engine/Image.h"

namespace eng {

/// The browser's own picture decoding for a WebGL renderer, or nullptr where the page cannot
/// decode pictures so (no createImageBitmap, no WebGL).
PageDecoder* webPageDecoder();

}  // namespace eng
