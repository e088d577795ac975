// Font lookup in the browser: there are no system fonts to ask, so every label uses the bold
// Japanese gothic bundled with the assets (cut down to the characters the game's texts use).
#include <map>
#include <string>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace eng {

std::string resolveFontFile(const std::string& fontName) {
    static const std::string kBundled = "fonts/NotoSansCJKjp-Bold-subset.otf";
    static auto& logged = *new std::map<std::string, bool>();
    if (Assets::exists(kBundled)) return Assets::path(kBundled);
    if (!logged[fontName]) log("font_not_found:%s", fontName.c_str());
    logged[fontName] = true;
    return {};
}

}  // namespace eng
