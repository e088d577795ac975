// Font lookup in the browser: there are no system fonts to ask, so the labels use the faces
// bundled with the assets, each cut down to the characters of the texts it shows. A font asked
// for by family ("Noto Sans:weight=bold") is fonts/<family without spaces>-subset.otf where the
// assets have it (a language's own folder first); every other name, or a family not bundled,
// gets the bold Japanese gothic.
#include <map>
#include <string>

#include "engine/Arrivals.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace eng {

namespace {

const std::string kBundled = "fonts/NotoSansCJKjp-Bold-subset.otf";

// The asset a font asked for by family would be, or "" for a name without one.
std::string ownFile(const std::string& fontName) {
    std::string family;
    for (char c : fontName.substr(0, fontName.find(':')))
        if (c != ' ') family += c;
    return family.empty() ? std::string() : "fonts/" + family + "-subset.otf";
}

}  // namespace

std::string resolveFontFile(const std::string& fontName) {
    static auto& logged = *new std::map<std::string, bool>();
    // Every label asks, and looking costs a few file-system calls: the answer is kept until the
    // files on their way change (a face may be among them).
    struct Found {
        std::string file;
        size_t pending = 0;
    };
    static auto& found = *new std::map<std::string, Found>();
    const std::string key = Assets::language() + '\n' + Assets::root() + '\n' + fontName;
    const size_t pending = Arrivals::pendingCount();
    if (auto it = found.find(key); it != found.end() && it->second.pending == pending)
        return it->second.file;
    const std::string own = ownFile(fontName);
    std::string file;
    // One still on its way is not taken yet, even where another language's copy is there.
    if (!own.empty() && !Arrivals::isPending(own) && Assets::exists(own))
        file = Assets::path(own);
    else if (Assets::exists(kBundled))
        file = Assets::path(kBundled);
    if (file.empty()) {
        if (!logged[fontName]) log("font_not_found:%s", fontName.c_str());
        logged[fontName] = true;
        return {};
    }
    found[key] = {file, pending};
    return file;
}

bool fontComing(const std::string& fontName) {
    const std::string own = ownFile(fontName);
    if (!own.empty() && Arrivals::isPending(own)) return true;
    return (own.empty() || !Assets::exists(own)) && Arrivals::isPending(kBundled);
}

}  // namespace eng
