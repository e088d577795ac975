// The browser window: SDL2's canvas filling the page at the device's pixel ratio, input as
// touches, mouse and keys, a hidden page as the application in the background, and frames from
// the browser's main-loop callback. While nothing moves the loop is paused: input wakes it, and so
// does a timer when the next scheduler tick is due, so an idle page draws nothing.
//
// Hooks for the page (see tools/web/page/pre.js): tavroDump() returns the runner's dump line;
// with the environment variable TAVRO_CLOCK=manual the game's time moves only through
// tavro_advance (tests step simulated time, as the headless runner does).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/backend/Backend.h"
#include "engine/backend/SdlKeys.h"
#include "engine/backend/SdlPointer.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/web/WebPictures.h"

namespace eng {

namespace {

constexpr double kMaxFrameDt = 0.1;
constexpr const char* kCanvas = "#canvas";

class WebWindow;
WebWindow* g_window = nullptr;

class WebWindow : public WindowBackend {
public:
    explicit WebWindow(SDL_Window* w) : window_(w), renderer_(w) {
        g_window = this;
        const char* clock = std::getenv("TAVRO_CLOCK");
        manualClock_ = clock && std::strcmp(clock, "manual") == 0;
        // Pictures get their textures as they are decoded, not on the first frame that draws
        // them.
        if (renderer_.ok()) Assets::setOnDecoded([this](Image& img) { renderer_.upload(img); });
        // With WebGL the browser decodes the pictures, apart from the frames.
        if (renderer_.ok() && !renderer_.isSoftware()) Assets::setPageDecoder(webPageDecoder());
    }
    ~WebWindow() override {
        g_window = nullptr;
        Assets::setOnDecoded({});
        Assets::setPageDecoder(nullptr);
        SDL_DelEventWatch(&WebWindow::onEvent, this);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return renderer_.ok(); }
    Renderer& renderer() override { return renderer_; }
    Size drawableSize() const override {
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(kCanvas, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    int runLoop(Application& app) override {
        app_ = &app;
        SDL_AddEventWatch(&WebWindow::onEvent, this);
        emscripten_set_visibilitychange_callback(this, false, &WebWindow::onVisibility);
        EM_ASM({
            if (Module.tavroListenInput) Module.tavroListenInput();
        });
        last_ = emscripten_get_now() / 1000.0;
        // Hands the frames to the browser; this call does not return.
        emscripten_set_main_loop_arg(&WebWindow::frameThunk, this, 0, 1);
        return 0;
    }
    bool pump(Application& app) override {
        app_ = &app;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        return true;
    }
    /// A page cannot block for real seconds: a scripted wait steps the clock instead.
    bool runFor(Application& app, double seconds) override {
        app_ = &app;
        advance(seconds);
        return true;
    }
    void setIcon(const unsigned char*, size_t) override {}  // the page's manifest has the icons
    bool launchesInLoop() const override { return true; }

    /// Steps simulated time (manual clock), with the input that arrived first.
    void advance(double seconds) {
        if (!app_ || !launchNow()) return;
        pump(*app_);
        refitIfResized();
        app_->advance(seconds);
        Assets::collectDecoded();
        Director::getInstance().drawScene(renderer_);
        presented_ = true;
        if (afterFrame_) afterFrame_();
        dirty_ = false;
        syncStore();
        wake();
    }
    /// News from the page (files arrived): draw a frame, waking the loop if it sleeps.
    void news() {
        dirty_ = true;
        wake();
    }
    /// Input the browser has just delivered, handled in its own event's task rather than on the
    /// next animation frame: a tap's effect (its sound above all) starts a frame sooner. The
    /// frame that follows draws what it did.
    void inputNow() {
        if (!app_ || launch_ || failed_ || background_) return;
        pump(*app_);
        if (dirty_) wake();
    }
    void backKey() {
        EventDispatcher::getInstance().keyPressed(KeyCode::Back);
        EventDispatcher::getInstance().keyReleased(KeyCode::Back);
        dirty_ = true;
        wake();
    }

private:
    static void frameThunk(void* self) { static_cast<WebWindow*>(self)->frame(); }
    static int onEvent(void* self, SDL_Event*) {
        // Called as the browser's event arrives: wake the loop to handle it.
        static_cast<WebWindow*>(self)->wake();
        return 1;
    }
    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        auto* w = static_cast<WebWindow*>(self);
        if (e->hidden)
            w->toBackground();
        else
            w->toForeground();
        return EM_FALSE;
    }
    static void onTimer(void* self) { static_cast<WebWindow*>(self)->wake(); }

    void frame();
    // Runs the launch still to come; false when it failed (the loop stops).
    bool launchNow() {
        if (!launch_) return !failed_;
        const std::function<bool()> launch = std::move(launch_);
        launch_ = nullptr;
        failed_ = !launch();
        dropPicturesNotAskedFor();
        if (failed_) emscripten_cancel_main_loop();
        dirty_ = true;
        return !failed_;
    }
    void handle(const SDL_Event& e);
    void refitIfResized();
    void syncStore();
    void wake() {
        if (!paused_) return;
        paused_ = false;
        emscripten_resume_main_loop();
    }
    void toBackground() {
        if (background_ || !app_) return;
        background_ = true;
        app_->applicationDidEnterBackground();
        syncStore();
    }
    void toForeground() {
        if (!background_ || !app_) return;
        background_ = false;
        app_->applicationWillEnterForeground();
        dirty_ = true;
        last_ = emscripten_get_now() / 1000.0;
        wake();
    }
    Vec2 cssToPixels(float x, float y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        const Size px = drawableSize();
        const float sx = ww > 0 ? px.width / static_cast<float>(ww) : 1.0f;
        const float sy = wh > 0 ? px.height / static_cast<float>(wh) : 1.0f;
        return {x * sx, y * sy};
    }

    SDL_Window* window_;
    SdlRenderer renderer_;
    Application* app_ = nullptr;
    bool manualClock_ = false;
    bool dirty_ = true;
    bool presented_ = false;
    bool paused_ = false;
    bool background_ = false;
    bool failed_ = false;
    SdlPointer pointer_;
    double last_ = 0;
    double maxDt_ = kMaxFrameDt;
    int syncedFlushes_ = 0;
    Size size_{};
};

void WebWindow::refitIfResized() {
    const Size px = drawableSize();
    if (px.width == size_.width && px.height == size_.height) return;
    size_ = px;
    renderer_.resize(static_cast<int>(px.width), static_cast<int>(px.height));
    Director::getInstance().setFrameSize(px.width, px.height);
    dirty_ = true;
}

void WebWindow::syncStore() {
    // The store's file lives in the browser's IndexedDB through IDBFS; a flush only reaches it
    // once the file system is synced.
    const int flushes = Store::getInstance().flushCount();
    if (flushes == syncedFlushes_) return;
    syncedFlushes_ = flushes;
    EM_ASM({
        if (Module.tavroSyncStore) Module.tavroSyncStore();
    });
}

void WebWindow::handle(const SDL_Event& e) {
    EventDispatcher& ev = EventDispatcher::getInstance();
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED ||
                e.window.event == SDL_WINDOWEVENT_EXPOSED)
                dirty_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (pointer_.handle(e, ev, drawableSize(),
                                [this](float x, float y) { return cssToPixels(x, y); }))
                dirty_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (forwardKey(e.key, ev)) dirty_ = true;
            break;
        default: break;
    }
}

void WebWindow::frame() {
    // The first pass launches and draws nothing: the first frame is a task of its own.
    if (launch_) {
        launchNow();
        last_ = emscripten_get_now() / 1000.0;  // the launch's time is not the game's
        return;
    }
    Director& d = Director::getInstance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    refitIfResized();
    if (Assets::collectDecoded()) dirty_ = true;

    const double now = emscripten_get_now() / 1000.0;
    const double dt = std::clamp(now - last_, 0.0, maxDt_);
    last_ = now;
    maxDt_ = kMaxFrameDt;
    const bool stepped = d.isAnimating() && !manualClock_;
    if (stepped) d.step(dt);
    // Pictures going into their textures a band a frame keep the frames coming.
    const bool busy =
        (d.isAnimating() && d.hasActiveWork() && !manualClock_) || Assets::picturesGoingIn();
    if (busy || dirty_ || stepped) {
        d.drawScene(renderer_);
        dirty_ = false;
        presented_ = true;
    }
    if (presented_ && afterFrame_) afterFrame_();
    syncStore();
    if (busy) return;

    // Nothing moves: no more frames until input arrives or the next tick is due.
    paused_ = true;
    emscripten_pause_main_loop();
    if (!manualClock_ && d.isAnimating()) {
        const double until = d.secondsUntilNextTick();
        if (until < 1e8) {
            // The slept time is game time: a due tick must see all of it.
            maxDt_ = std::max(kMaxFrameDt, until + 0.05);
            emscripten_async_call(&WebWindow::onTimer, this,
                                  static_cast<int>(std::ceil(std::max(until, 0.0) * 1000.0)));
        }
    }
}

}  // namespace

void wakeWebWindow() {
    if (g_window) g_window->news();
}

void WindowBackend::defaultWindowSize(Size design, int& widthPt, int& heightPt) {
    // The page decides: the canvas fills the browser's viewport.
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    if (w < 1 || h < 1) {
        w = design.width;
        h = design.height;
    }
    widthPt = static_cast<int>(std::lround(w));
    heightPt = static_cast<int>(std::lround(h));
}

bool WindowBackend::sizedByDevice() { return true; }

std::unique_ptr<WindowBackend> WindowBackend::open(const char* title, int widthPt, int heightPt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("window_error:%s", SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Whatever size the launch asked for, the window takes the viewport's (the size asked for
    // only while the page has none): the design area is then chosen from the frame as on a phone.
    int w = 0, h = 0;
    WindowBackend::defaultWindowSize({static_cast<float>(widthPt), static_cast<float>(heightPt)}, w,
                                     h);
    SDL_Window* win = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w,
                                       h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        log("window_error:%s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto window = std::make_unique<WebWindow>(win);
    if (!window->ok()) return nullptr;
    return window;
}

}  // namespace eng

extern "C" {

/// The runner's dump line (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* tavro_dump() {
    static std::string line;
    eng::Application* app = eng::Application::getInstance();
    line = app ? app->dump() : std::string();
    return line.c_str();
}

/// Advances simulated time by seconds in 1/60 s frames (with TAVRO_CLOCK=manual).
EMSCRIPTEN_KEEPALIVE void tavro_advance(double seconds) {
    if (eng::g_window) eng::g_window->advance(seconds);
}

/// True while pictures are still going into their textures (a frame more takes more of them).
EMSCRIPTEN_KEEPALIVE int tavro_pictures_going_in() {
    return eng::Assets::picturesGoingIn() ? 1 : 0;
}

/// Handles the input events waiting, at once (the page calls it from its input listeners).
EMSCRIPTEN_KEEPALIVE void tavro_input_now() {
    if (eng::g_window) eng::g_window->inputNow();
}

/// The phone's back key (the page maps the browser's back navigation to it).
EMSCRIPTEN_KEEPALIVE void tavro_back_key() {
    if (eng::g_window) eng::g_window->backKey();
}
}
