// Font lookup on the desktop: a system font by name through fontconfig, falling back to the
// nearest Japanese gothic that is installed. A fallback counts only when its character set holds
// a sample of Japanese text: fontconfig always answers something, often a Latin-only face that
// would draw boxes.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>

#include <fontconfig/fontconfig.h>

#include "engine/Log.h"
#include "engine/Notice.h"
#include "engine/Text.h"

namespace eng {

namespace {

std::string fcString(FcPattern* p, const char* object, int index) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, index, &s) != FcResultMatch || !s) return {};
    return reinterpret_cast<const char*>(s);
}

// Kana, the long-vowel mark, Japanese punctuation and the kanji a first reader knows: a face
// without all of them cannot draw Japanese text.
// Made for each search and destroyed with it: fontconfig's own memory all goes at exit.
FcCharSet* japaneseSample() {
    FcCharSet* cs = FcCharSetCreate();
    for (FcChar32 c = 0x3041; c <= 0x3093; ++c) FcCharSetAddChar(cs, c);  // hiragana
    for (FcChar32 c = 0x30A1; c <= 0x30F6; ++c) FcCharSetAddChar(cs, c);  // katakana
    for (FcChar32 c : {0x30FCu, 0x3001u, 0x3002u, 0x300Cu, 0x300Du}) FcCharSetAddChar(cs, c);
    const char* kanji = "日一人年大十二本中長出三時行見月分後前生五間上東四今金九入学高円子外"
                        "八六下来気小七山話女北午百書先名川千水半男西電校語土木聞食車何南万"
                        "毎白天母火右読友左休父雨";
    const auto* p = reinterpret_cast<const FcChar8*>(kanji);
    for (int len = static_cast<int>(strlen(kanji)); len > 0;) {
        FcChar32 c = 0;
        const int n = FcUtf8ToUcs4(p, &c, len);
        if (n <= 0) break;
        FcCharSetAddChar(cs, c);
        p += n;
        len -= n;
    }
    return cs;
}

bool drawsJapanese(FcPattern* font, const FcCharSet* sample) {
    FcCharSet* cs = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) == FcResultMatch && cs &&
           FcCharSetIsSubset(sample, cs);
}

bool ofFamily(FcPattern* font, const std::string& wantFamily) {
    for (int i = 0;; ++i) {
        const std::string fam = fcString(font, FC_FAMILY, i);
        if (fam.empty()) return false;
        if (strcasecmp(fam.c_str(), wantFamily.c_str()) == 0) return true;
    }
}

// The best installed font for a fontconfig pattern (one that draws Japanese text, when asked);
// with a family wanted, only a font of that family counts. Fonts are tried in fontconfig's order
// of preference.
std::string matchFile(const char* pattern, const std::string& wantFamily, bool japanese) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return {};
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(nullptr, pat, FcFalse, nullptr, &res);
    FcCharSet* sample = japaneseSample();
    std::string file;
    for (int i = 0; fonts && i < fonts->nfont && file.empty(); ++i) {
        FcPattern* font = fonts->fonts[i];
        if ((wantFamily.empty() || ofFamily(font, wantFamily)) &&
            (!japanese || drawsJapanese(font, sample)))
            file = fcString(font, FC_FILE, 0);
    }
    FcCharSetDestroy(sample);
    if (fonts) FcFontSetDestroy(fonts);
    FcPatternDestroy(pat);
    return file;
}

// What fontconfig would pick anyway: with no Japanese font at all, the Latin text still shows.
std::string anyFile() {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:weight=bold"));
    if (!pat) return {};
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    std::string file = m ? fcString(m, FC_FILE, 0) : std::string();
    if (m) FcPatternDestroy(m);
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

bool fontComing(const std::string&) { return false; }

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
        // A family asked for by name and installed is taken as it is.
        if (!fontName.empty()) file = matchFile(fontName.c_str(), familyOf(fontName), false);
        // The game asks for a heavy Japanese gothic; the nearest free one is Noto Sans CJK JP Bold
        // (face 0 of its collection), then any Japanese-capable font.
        if (file.empty())
            file = matchFile("Noto Sans CJK JP:weight=bold", "Noto Sans CJK JP", true);
        if (file.empty()) file = matchFile(":lang=ja", "", true);
        if (file.empty()) {
            Notice::once("font:japanese",
                         "no installed font has Japanese characters, so the game's Japanese text "
                         "shows as boxes; install one (Debian and Ubuntu: the package "
                         "fonts-noto-cjk)");
            file = anyFile();
        }
    }
    if (file.empty()) log("font_not_found:%s", fontName.c_str());
    resolved.emplace(fontName, file);
    return file;
}

}  // namespace eng
