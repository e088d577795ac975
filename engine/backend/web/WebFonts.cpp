// Font lookup in the browser: there are no system fonts to ask, so the labels use the faces
// bundled with the assets, each cut down to the characters of the texts it shows. A font asked
// for by family ("Noto Sans:weight=bold") is fonts/<family without spaces>-subset.ttf where the
// assets have it (a language's own folder first); every other name, or a family not bundled,
// gets the bold Japanese gothic.
#include <map>
#include <string>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace eng {

std::string resolveFontFile(const std::string& fontName) {
    static const std::string kBundled = "fonts/NotoSansCJKjp-Bold-subset.otf";
    static auto& logged = *new std::map<std::string, bool>();
    std::string family;
    for (char c : fontName.substr(0, fontName.find(':')))
        if (c != ' ') family += c;
    if (!family.empty()) {
        const std::string own = "fonts/" + family + "-subset.ttf";
        if (Assets::exists(own)) return Assets::path(own);
    }
    if (Assets::exists(kBundled)) return Assets::path(kBundled);
    if (!logged[fontName]) log("font_not_found:%s", fontName.c_str());
    logged[fontName] = true;
    return {};
}

}  // namespace eng
