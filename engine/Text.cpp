#include "engine/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <strings.h>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/Image.h"
#include "engine/Log.h"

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

bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        log("ttf_init_error:%s", SDL_GetError());
        return false;
    }
    return true;
}

// Open fonts by file and pixel size; labels come in a handful of sizes.
TTF_Font* openFont(const std::string& fontName, int px) {
    // Kept for the whole run (never freed, so they stay reachable at exit).
    static auto& fonts = *new std::map<std::pair<std::string, int>, TTF_Font*>();
    const std::string file = resolveFontFile(fontName);
    if (file.empty() || !ensureTtf()) return nullptr;
    px = std::max(1, px);
    auto key = std::make_pair(file, px);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), px);
    if (!f) log("font_open_error:%s:%s", file.c_str(), SDL_GetError());
    fonts.emplace(key, f);
    return f;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        lines.push_back(
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Text measured at this many pixels per point, so sizes do not depend on the window.
constexpr float kMeasureScale = 2.0f;

}  // namespace

std::string resolveFontFile(const std::string& fontName) {
    static auto& resolved = *new std::map<std::string, std::string>();
    if (auto it = resolved.find(fontName); it != resolved.end()) return it->second;
    static bool fcReady = [] {
        if (FcInit() != FcTrue) return false;
        // Hands fontconfig's caches back at exit (no pattern of ours outlives a call).
        std::atexit([] { FcFini(); });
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

Size measureText(const std::string& text, const std::string& fontName, float pointSize) {
    if (text.empty()) return {};
    TTF_Font* f = openFont(fontName, static_cast<int>(std::lround(pointSize * kMeasureScale)));
    if (!f) return {};
    int wMax = 0;
    const auto lines = splitLines(text);
    for (const auto& l : lines) {
        int w = 0, h = 0;
        if (!l.empty() && TTF_SizeUTF8(f, l.c_str(), &w, &h) == 0) wMax = std::max(wMax, w);
    }
    const int lineH = lines.size() > 1 ? TTF_FontLineSkip(f) : TTF_FontHeight(f);
    const int h = lineH * static_cast<int>(lines.size() - 1) + TTF_FontHeight(f);
    return {static_cast<float>(wMax) / kMeasureScale,
            static_cast<float>(lines.size() > 1 ? h : lineH) / kMeasureScale};
}

std::shared_ptr<Image> renderText(const std::string& text, const std::string& fontName,
                                  float pointSize, float pixelsPerPoint) {
    if (text.empty()) return nullptr;
    if (pixelsPerPoint <= 0) pixelsPerPoint = kMeasureScale;
    TTF_Font* f = openFont(fontName, static_cast<int>(std::lround(pointSize * pixelsPerPoint)));
    if (!f) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = text.find('\n') == std::string::npos
                         ? TTF_RenderUTF8_Blended(f, text.c_str(), white)
                         : TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0);
    if (!s) {
        log("text_render_error:%s", SDL_GetError());
        return nullptr;
    }
    return std::make_shared<Image>(s, "text:" + text);
}

}  // namespace eng
