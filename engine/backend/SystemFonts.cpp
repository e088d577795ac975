// Font lookup on the desktop: a system font by name through fontconfig, falling back to the
// nearest Japanese gothic that is installed.
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>

#include <fontconfig/fontconfig.h>

#include "engine/Log.h"
#include "engine/Text.h"

namespace eng {

namespace {

std::string fcString(FcPattern* p, const char* object, int index) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, index, &s) != FcResultMatch || !s) return {};
    return reinterpret_cast<const char*>(s);
}

// The best installed match for a fontconfig pattern; with a family wanted, only a font of that
// family counts (fontconfig always answers something, usually a Latin-only face).
std::string matchFile(const char* pattern, const std::string& wantFamily) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return {};
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    std::string file;
    if (m) {
        bool ok = wantFamily.empty();
        for (int i = 0; !ok; ++i) {
            const std::string fam = fcString(m, FC_FAMILY, i);
            if (fam.empty()) break;
            ok = strcasecmp(fam.c_str(), wantFamily.c_str()) == 0;
        }
        if (ok) file = fcString(m, FC_FILE, 0);
        FcPatternDestroy(m);
    }
    FcPatternDestroy(pat);
    return file;
}

// The family a font name asks for ("Name:style=Bold" -> "Name").
std::string familyOf(const std::string& fontName) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(fontName.c_str()));
    if (!pat) return fontName;
    std::string fam = fcString(pat, FC_FAMILY, 0);
    FcPatternDestroy(pat);
    return fam.empty() ? fontName : fam;
}

}  // namespace

std::string resolveFontFile(const std::string& fontName) {
    // A worker may look a font up ahead while the main thread asks too.
    static auto& lock = *new std::mutex();
    std::lock_guard<std::mutex> hold(lock);
    static auto& resolved = *new std::map<std::string, std::string>();
    if (auto it = resolved.find(fontName); it != resolved.end()) return it->second;
    static bool fcReady = [] {
        if (FcInit() != FcTrue) return false;
        // Hands fontconfig's caches back at exit (no pattern of ours outlives a call), once no
        // lookup is under way.
        std::atexit([] {
            std::lock_guard<std::mutex> atExit(lock);
            FcFini();
        });
        return true;
    }();
    std::string file;
    if (fcReady) {
        if (!fontName.empty()) file = matchFile(fontName.c_str(), familyOf(fontName));
        // The game asks for a heavy Japanese gothic; the nearest free one is Noto Sans CJK JP Bold
        // (face 0 of its collection), then any Japanese-capable font.
        if (file.empty()) file = matchFile("Noto Sans CJK JP:weight=bold", "Noto Sans CJK JP");
        if (file.empty()) file = matchFile(":lang=ja", "");
    }
    if (file.empty()) log("font_not_found:%s", fontName.c_str());
    resolved.emplace(fontName, file);
    return file;
}

}  // namespace eng
