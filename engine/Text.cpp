#include "engine/Text.h"
#include "engine/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/Image.h"
#include "engine/Log.h"

// A browser build without threads opens every font when a label first needs it.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ENG_FONT_THREADS 0
#else
#define ENG_FONT_THREADS 1
#include <thread>
#endif

namespace eng {

namespace {

// Held while fonts are looked up, opened or used: fonts may be opened ahead on a worker, and
// FreeType's library opens one face at a time.
std::mutex& fontLock() {
    static auto& m = *new std::mutex();
    return m;
}

bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        log("ttf_init_error:%s", SDL_GetError());
        return false;
    }
    return true;
}

// One face per font file, set to the pixel size each use asks for: labels come in a handful of
// sizes, and a face opened per size held its own copy of the font's tables (about half a
// megabyte each for the Japanese font). The caller holds fontLock.
TTF_Font* openFont(const std::string& fontName, int px) {
    struct Open {
        TTF_Font* font = nullptr;
        int px = 0;
    };
    // Kept for the whole run (never freed, so they stay reachable at exit).
    static auto& fonts = *new std::map<std::string, Open>();
    const std::string file = resolveFontFile(fontName);
    if (file.empty() || !ensureTtf()) return nullptr;
    px = std::max(1, px);
    auto [it, added] = fonts.try_emplace(file);
    Open& open = it->second;
    if (added) {
        open.font = TTF_OpenFont(file.c_str(), px);
        if (!open.font) log("font_open_error:%s:%s", file.c_str(), SDL_GetError());
        open.px = px;
    }
    if (!open.font) return nullptr;
    if (open.px != px) {
        if (TTF_SetFontSize(open.font, px) != 0) {
            log("font_open_error:%s:%s", file.c_str(), SDL_GetError());
            open.px = 0;  // its size is not known now: set again next time
            return nullptr;
        }
        open.px = px;
    }
    return open.font;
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

std::vector<uint32_t>& missing() {
    static auto& m = *new std::vector<uint32_t>();
    return m;
}

// Notes the characters of text that the font lacks (a bundled font holds only what labels use).
void checkGlyphs(TTF_Font* f, const std::string& text) {
    for (size_t i = 0; i < text.size() && text[i];) {
        const uint32_t cp = utf8::nextCodePoint(text, i);
        if (cp < 0x20) continue;  // line breaks and tabs draw nothing
        if (TTF_GlyphIsProvided32(f, cp)) continue;
        auto& m = missing();
        if (std::find(m.begin(), m.end(), cp) != m.end()) continue;
        m.push_back(cp);
        log("text_missing_glyph:U+%04X", static_cast<unsigned>(cp));
    }
}

// Text measured at this many pixels per point, so sizes do not depend on the window.
constexpr float kMeasureScale = 2.0f;

}  // namespace

Size measureText(const std::string& text, const std::string& fontName, float pointSize) {
    if (text.empty()) return {};
    std::lock_guard<std::mutex> hold(fontLock());
    TTF_Font* f = openFont(fontName, static_cast<int>(std::lround(pointSize * kMeasureScale)));
    if (!f) return {};
    checkGlyphs(f, text);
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
    std::lock_guard<std::mutex> hold(fontLock());
    TTF_Font* f = openFont(fontName, static_cast<int>(std::lround(pointSize * pixelsPerPoint)));
    if (!f) return nullptr;
    checkGlyphs(f, text);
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

std::vector<uint32_t> missingGlyphs() {
    std::lock_guard<std::mutex> hold(fontLock());
    return missing();
}

#if ENG_FONT_THREADS
namespace {

// The worker opening fonts ahead; joined before the next one starts and at exit.
struct FontOpener {
    std::thread worker;
    ~FontOpener() { join(); }
    void join() {
        if (worker.joinable()) worker.join();
    }
};

FontOpener& fontOpener() {
    static FontOpener opener;
    return opener;
}

}  // namespace
#endif

void openFontsAhead(const std::string& fontName, const std::vector<float>& pointSizes,
                    float pixelsPerPoint) {
#if ENG_FONT_THREADS
    std::vector<int> sizes;
    for (float pt : pointSizes) {
        // Measured at one scale, drawn at the view's.
        sizes.push_back(static_cast<int>(std::lround(pt * kMeasureScale)));
        if (pixelsPerPoint > 0) sizes.push_back(static_cast<int>(std::lround(pt * pixelsPerPoint)));
    }
    FontOpener& opener = fontOpener();
    opener.join();
    opener.worker = std::thread([fontName, sizes] {
        {
            std::lock_guard<std::mutex> hold(fontLock());
            for (int px : sizes) openFont(fontName, px);
        }
        SDL_TLSCleanup();  // an error message SDL kept for this thread
    });
#else
    (void)fontName;
    (void)pointSizes;
    (void)pixelsPerPoint;
#endif
}

}  // namespace eng
