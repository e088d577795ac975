#include "engine/Text.h"
#include "engine/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/Image.h"
#include "engine/Log.h"

// A browser build without threads opens fonts ahead in a task of its own.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ENG_FONT_THREADS 0
#include <emscripten.h>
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

// FreeType reads each glyph in many small reads: a small font file (the browser's subsets) is
// read whole once. A large one (a system font collection) is read as needed. Empty when large.
std::vector<unsigned char> smallFile(const std::string& file) {
    constexpr Sint64 kLargest = 4 << 20;
    std::vector<unsigned char> bytes;
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) return bytes;
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0 && size <= kLargest) {
        bytes.resize(static_cast<size_t>(size));
        if (SDL_RWread(rw, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
    }
    SDL_RWclose(rw);
    return bytes;
}

// One face per font file, set to the pixel size each use asks for: labels come in a handful of
// sizes, and a face opened per size held its own copy of the font's tables (about half a
// megabyte each for the Japanese font). The caller holds fontLock.
TTF_Font* openFont(const std::string& fontName, int px) {
    struct Open {
        TTF_Font* font = nullptr;
        int px = 0;
        std::vector<unsigned char> bytes;  // the file, for a face read from memory
    };
    // Kept for the whole run (never freed, so they stay reachable at exit).
    static auto& fonts = *new std::map<std::string, Open>();
    const std::string file = resolveFontFile(fontName);
    if (file.empty() || !ensureTtf()) return nullptr;
    px = std::max(1, px);
    auto [it, added] = fonts.try_emplace(file);
    Open& open = it->second;
    if (added) {
        open.bytes = smallFile(file);
        open.font = open.bytes.empty()
                        ? TTF_OpenFont(file.c_str(), px)
                        : TTF_OpenFontRW(SDL_RWFromConstMem(open.bytes.data(),
                                                            static_cast<int>(open.bytes.size())),
                                         1, px);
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

namespace {

// Point sizes as the font is opened for them: measured at one scale, drawn at the view's.
std::vector<int> pixelSizes(const std::vector<float>& pointSizes, float pixelsPerPoint) {
    std::vector<int> sizes;
    for (float pt : pointSizes) {
        sizes.push_back(static_cast<int>(std::lround(pt * kMeasureScale)));
        if (pixelsPerPoint > 0) sizes.push_back(static_cast<int>(std::lround(pt * pixelsPerPoint)));
    }
    return sizes;
}

#if !ENG_FONT_THREADS
struct FontsAhead {
    std::string fontName;
    std::vector<int> sizes;
};

// The browser compiles the game's code as it is first called, FreeType's too: opening the face
// and measuring and drawing one character here, in a task between two frames, keeps both out of
// the frame that shows the first label.
void openFontsNow(void* arg) {
    std::unique_ptr<FontsAhead> job(static_cast<FontsAhead*>(arg));
    for (int px : job->sizes) {
        TTF_Font* f = openFont(job->fontName, px);
        if (!f) return;
        int w = 0, h = 0;
        TTF_SizeUTF8(f, "0", &w, &h);
        if (px == job->sizes.front())
            SDL_FreeSurface(TTF_RenderUTF8_Blended(f, "0", SDL_Color{255, 255, 255, 255}));
    }
}
#endif

}  // namespace

void openFontsAhead(const std::string& fontName, const std::vector<float>& pointSizes,
                    float pixelsPerPoint) {
    std::vector<int> sizes = pixelSizes(pointSizes, pixelsPerPoint);
    if (sizes.empty()) return;
#if ENG_FONT_THREADS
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
    emscripten_async_call(&openFontsNow, new FontsAhead{fontName, std::move(sizes)}, 0);
#endif
}

}  // namespace eng
