// Text rasterising for labels: a system font by name (fontconfig), falling back to a
// Japanese-capable font, rendered with SDL_ttf into an Image.
#pragma once

#include <memory>
#include <string>

#include "engine/Types.h"

namespace eng {

class Image;

/// The font file used for a font name (the named font when installed, else a Japanese-capable one).
std::string resolveFontFile(const std::string& fontName);
/// Size of a text line in points at a point size.
Size measureText(const std::string& text, const std::string& fontName, float pointSize);
/// The text rendered white on transparent at pointSize * pixelsPerPoint pixels (tinted when drawn);
/// nullptr when no font could be opened.
std::shared_ptr<Image> renderText(const std::string& text, const std::string& fontName,
                                  float pointSize, float pixelsPerPoint);

}  // namespace eng
