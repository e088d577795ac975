// Text rasterising for labels, rendered with SDL_ttf into an Image. The font file comes from the
// platform: on the desktop a system font by name (fontconfig) falling back to a Japanese-capable
// font; in the browser the font bundled with the assets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace eng {

class Image;

/// The font file used for a font name (the named font when installed, else a Japanese-capable one).
std::string resolveFontFile(const std::string& fontName);
/// True while the file of that font is still on its way (Arrivals): a label drawn now would be
/// drawn in another face. Never on a desktop, whose fonts are the system's.
bool fontComing(const std::string& fontName);
/// Size of a text line in points at a point size.
Size measureText(const std::string& text, const std::string& fontName, float pointSize);
/// The text rendered white on transparent at pointSize * pixelsPerPoint pixels (tinted when drawn);
/// nullptr when no font could be opened.
std::shared_ptr<Image> renderText(const std::string& text, const std::string& fontName,
                                  float pointSize, float pixelsPerPoint);

/// Opens the font at these point sizes (for measuring, and for drawing at pixelsPerPoint) on a
/// worker off the main thread, so that the first labels do not wait for the font lookup and the
/// font file; without threads (the browser) in a task of its own after the current one.
void openFontsAhead(const std::string& fontName, const std::vector<float>& pointSizes,
                    float pixelsPerPoint);

/// Every character that a label asked for and its font does not have, in the order first met
/// (each one also logged once as "text_missing_glyph:U+XXXX").
std::vector<uint32_t> missingGlyphs();

}  // namespace eng
