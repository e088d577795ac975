// The desktop window: SDL2 video, input as touches and keys, and a frame loop that sleeps while
// nothing moves.
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/backend/Backend.h"
#include "engine/backend/SdlKeys.h"
#include "engine/backend/SdlPointer.h"
#include "engine/backend/SdlRenderer.h"

namespace eng {

namespace {

constexpr double kMaxFrameDt = 0.1;

class SdlWindow : public WindowBackend {
public:
    SdlWindow(SDL_Window* w) : window_(w), renderer_(w) {
        // Pictures get their textures as they are decoded, not on the first frame that draws
        // them.
        if (renderer_.ok()) {
            Assets::setOnDecoded([this](Image& img) { renderer_.upload(img); });
            // The software renderer has big pictures decoded straight into their textures.
            Assets::setPixelTarget([this](Image& img) { return renderer_.pixelTarget(img); });
        }
    }
    ~SdlWindow() override {
        Assets::setOnDecoded({});
        Assets::setPixelTarget({});
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return renderer_.ok(); }
    Renderer& renderer() override { return renderer_; }
    Size drawableSize() const override {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    int runLoop(Application& app) override { return loop(app, -1.0); }
    bool runFor(Application& app, double seconds) override {
        loop(app, seconds);
        return !quit_;
    }
    bool pump(Application& app) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(app, e);
        return !quit_;
    }
    void setIcon(const unsigned char* png, size_t size) override {
        SDL_RWops* rw = SDL_RWFromConstMem(png, static_cast<int>(size));
        if (SDL_Surface* icon = rw ? IMG_Load_RW(rw, 1) : nullptr) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    }

private:
    // The frame loop, for that many seconds of real time (negative: until the window closes).
    int loop(Application& app, double seconds);
    void handle(Application& app, const SDL_Event& e);
    void handleWindowEvent(Application& app, Uint8 event);
    /// A key: F11 toggles fullscreen, any other goes to the game (repeats are dropped).
    void handleKey(const SDL_KeyboardEvent& key);
    // Waits for input or the next due tick (at most left seconds); returns the longest step the
    // frame after it may take.
    double sleepUntilDue(Application& app, double left);
    // One frame: steps time, draws when something changed, then the after-frame hook.
    void stepAndDraw(double dt, bool busy);
    void refit();
    Vec2 windowToPixels(float x, float y) const;
    void toBackground(Application& app) {
        if (background_) return;
        background_ = true;
        app.applicationDidEnterBackground();
    }
    void toForeground(Application& app) {
        if (!background_) return;
        background_ = false;
        app.applicationWillEnterForeground();
        dirty_ = true;
    }

    SDL_Window* window_;
    SdlRenderer renderer_;
    bool quit_ = false;
    bool dirty_ = true;
    bool background_ = false;
    SdlPointer pointer_;
    bool presented_ = false;
};

void SdlWindow::refit() {
    const Size px = drawableSize();
    renderer_.resize(static_cast<int>(px.width), static_cast<int>(px.height));
    Director::getInstance().setFrameSize(px.width, px.height);
    dirty_ = true;
}

Vec2 SdlWindow::windowToPixels(float x, float y) const {
    // Mouse positions come in window coordinates; on high-DPI screens pixels are denser.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size px = drawableSize();
    const float sx = ww > 0 ? px.width / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? px.height / static_cast<float>(wh) : 1.0f;
    return {x * sx, y * sy};
}

void SdlWindow::handle(Application& app, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND: toBackground(app); break;
        case SDL_APP_DIDENTERFOREGROUND: toForeground(app); break;
        case SDL_WINDOWEVENT: handleWindowEvent(app, e.window.event); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (pointer_.handle(e, EventDispatcher::getInstance(), drawableSize(),
                                [this](float x, float y) { return windowToPixels(x, y); }))
                dirty_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(e.key); break;
        default: break;
    }
}

void SdlWindow::handleWindowEvent(Application& app, Uint8 event) {
    switch (event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: refit(); break;
        case SDL_WINDOWEVENT_EXPOSED: dirty_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: toBackground(app); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: toForeground(app); break;
        default: break;
    }
}

void SdlWindow::handleKey(const SDL_KeyboardEvent& key) {
    if (key.repeat) return;
    const SDL_Keycode k = key.keysym.sym;
    if (key.type == SDL_KEYDOWN && k == SDLK_F11) {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    if (forwardKey(key, EventDispatcher::getInstance())) dirty_ = true;
}

double SdlWindow::sleepUntilDue(Application& app, double left) {
    // Idle: nothing moves. Sleep until input arrives, the next tick is due or the time asked for
    // is up.
    Director& d = Director::getInstance();
    const double until = std::min(d.isAnimating() ? d.secondsUntilNextTick() : 1e9, left);
    double maxDt = kMaxFrameDt;
    SDL_Event e;
    bool got = false;
    if (until >= 1e8) {
        got = SDL_WaitEvent(&e) != 0;
    } else {
        const int ms = static_cast<int>(std::min<double>(std::ceil(until * 1000.0), INT_MAX / 2));
        got = SDL_WaitEventTimeout(&e, std::max(ms, 0)) != 0;
        // The slept time is game time: a due tick must see all of it.
        maxDt = std::max(kMaxFrameDt, until + 0.05);
    }
    frameWorkBegins();  // the frame's work starts with the event that woke it
    if (got) handle(app, e);
    return maxDt;
}

void SdlWindow::stepAndDraw(double dt, bool busy) {
    Director& d = Director::getInstance();
    const bool stepped = d.isAnimating();
    d.step(dt);
    if (busy || dirty_ || stepped) {
        d.drawScene(renderer_);
        dirty_ = false;
        presented_ = true;
        frameShown(d.isInTransition());
    }
    if (presented_ && afterFrame_) afterFrame_();
}

int SdlWindow::loop(Application& app, double seconds) {
    Director& d = Director::getInstance();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 last = start;
    auto left = [&] {
        return seconds < 0
                   ? 1e9
                   : seconds - static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
    };
    while (!quit_ && left() > 0) {
        const bool busy = d.isAnimating() && d.hasActiveWork();
        if (busy || dirty_) frameWorkBegins();
        const double maxDt = !busy && !dirty_ ? sleepUntilDue(app, left()) : kMaxFrameDt;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(app, e);
        if (quit_) break;
        Assets::collectDecoded();

        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::min(static_cast<double>(now - last) / freq, maxDt);
        last = now;
        stepAndDraw(dt, busy);
        if (busy) {
            // Without vsync (software fallback) keep to the frame interval instead of spinning.
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            const double wait = d.getAnimationInterval() - spent;
            if (wait > 0.002) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    frameWorkBegins();  // a frame drawn after the loop starts its work here, not at its last pass
    return 0;
}

}  // namespace

// The narrowest a window may be dragged to: the design width at a pixel a point.
constexpr int kMinWindowWidth = 320;

void WindowBackend::defaultWindowSize(Size design, int& widthPt, int& heightPt) {
    float scale = 2.0f;
    SDL_Rect usable{};
    if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0)
            scale = std::min({2.0f, 0.9f * static_cast<float>(usable.h) / design.height,
                              0.9f * static_cast<float>(usable.w) / design.width});
    }
    scale = std::max(scale, 0.5f);
    widthPt = static_cast<int>(std::lround(design.width * scale));
    heightPt = static_cast<int>(std::lround(design.height * scale));
}

bool WindowBackend::sizedByDevice() { return false; }

std::unique_ptr<WindowBackend> WindowBackend::open(const char* title, int widthPt, int heightPt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("window_error:%s", SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // A size asked for (a frame height) that the display cannot hold is scaled down to fit it,
    // in the same proportions, so that no part of the table opens off screen.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const float fit = std::min({1.0f, static_cast<float>(usable.w) / widthPt,
                                    static_cast<float>(usable.h) / heightPt});
        widthPt = static_cast<int>(widthPt * fit);
        heightPt = static_cast<int>(heightPt * fit);
    }
    SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, widthPt,
                                     heightPt, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        log("window_error:%s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Smaller than a point a pixel, the table's numbers cannot be read.
    const int minW = std::min(kMinWindowWidth, widthPt);
    SDL_SetWindowMinimumSize(w, minW, minW * heightPt / std::max(widthPt, 1));
    auto win = std::make_unique<SdlWindow>(w);
    if (!win->ok()) return nullptr;
    return win;
}

}  // namespace eng
