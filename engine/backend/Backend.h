// The platform backends behind the engine: a drawing surface (window or offscreen), the window's
// event loop and input, and the audio device. Image and font loading go through SDL_image and
// SDL_ttf (Image.cpp, Text.cpp), the store file through Store.cpp. A browser backend would supply
// the same four pieces.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/Renderer.h"
#include "engine/Types.h"

namespace eng {

class Application;
class AudioBackend;

/// A software renderer drawing into an offscreen surface (no display needed).
std::unique_ptr<Renderer> createOffscreenRenderer(int widthPx, int heightPx);
/// Called first thing in main, before SDL holds any memory: lets the software renderer give a
/// big new texture memory whose pages a worker touched first, so that SDL's clearing of it does
/// not fault them in on the main thread. Elsewhere (the browser) nothing.
void prepareTextureMemoryOffTheMainThread();

/// The SDL_mixer audio backend, or nullptr (with a log line) when no audio device can be used.
std::unique_ptr<AudioBackend> createSdlAudio();
/// Starts opening the audio device: on a worker thread where there are threads (an SDL user event
/// wakes the frame loop when it is done), otherwise at once.
void beginOpeningSdlAudio();
/// Once opening has finished: true, with the backend in out (nullptr when there is no device).
bool takeOpenedSdlAudio(std::unique_ptr<AudioBackend>& out);
/// Waits for an opening under way (at exit).
void finishOpeningSdlAudio();

/// A desktop window with its renderer and event loop.
class WindowBackend {
public:
    virtual ~WindowBackend() {
        if (frameLog_) std::fclose(frameLog_);
    }
    /// Opens a portrait, resizable, high-DPI window of the given size in screen coordinates;
    /// nullptr (with a log line) when there is no display.
    static std::unique_ptr<WindowBackend> open(const char* title, int widthPt, int heightPt);
    /// True where the window is the whole view the device gives (a browser page), so its size is
    /// the device's, as a phone's screen is; false for a desktop window that the game sizes.
    static bool sizedByDevice();
    /// The window's size for a design area: up to 2x, within about 90 % of the usable display
    /// height (in a browser: the page's canvas, or the design area while it has no size).
    static void defaultWindowSize(Size design, int& widthPt, int& heightPt);
    /// The renderer drawing into the window.
    virtual Renderer& renderer() = 0;
    /// The drawable size in pixels.
    virtual Size drawableSize() const = 0;
    /// Runs the frame loop until the window closes; returns the exit status.
    virtual int runLoop(Application& app) = 0;
    /// Runs the frame loop for that many seconds of real time (a scripted `wait` in a window);
    /// false once the window was closed.
    virtual bool runFor(Application& app, double seconds) = 0;
    /// Handles pending input and window events without waiting (scripted runs in a window);
    /// false once the window was closed.
    virtual bool pump(Application& app) = 0;
    /// Runs after every pass of the frame loop once a first frame has been presented.
    void setAfterFrame(std::function<void()> fn) { afterFrame_ = std::move(fn); }
    /// True where the application launches in the frame loop's first pass instead of before
    /// it (a browser page: opening the window and launching are two tasks of the page, neither
    /// holding it long).
    virtual bool launchesInLoop() const { return false; }
    /// The launch the loop runs first where launchesInLoop(); it answers whether it succeeded.
    void setLaunch(std::function<bool()> fn) { launch_ = std::move(fn); }
    /// Sets the window's icon from PNG bytes (ignored when they do not decode).
    virtual void setIcon(const unsigned char* png, size_t size) = 0;

    /// For the benchmarks: with TAVRO_FRAME_LOG=FILE each shown frame writes a line there, from
    /// frameWorkBegins (before its input is handled) to frameShown (after it is presented): when
    /// it was shown in seconds since the window opened, its milliseconds of work, and 1 while a
    /// scene slides in (else 0). Lines that start with '#' are notes (frameNote).
    void frameWorkBegins() { workStart_ = Clock::now(); }
    /// Writes "# TEXT" to the frame log: the script line a window runs next, so that a benchmark
    /// can tell which frames followed which command.
    void frameNote(const std::string& text) {
        if (frameLog_) std::fprintf(frameLog_, "# %s\n", text.c_str());
    }
    void frameShown(bool sliding) {
        if (!frameLog_) return;
        const auto now = Clock::now();
        std::fprintf(
            frameLog_, "%.4f %.3f %d\n", std::chrono::duration<double>(now - opened_).count(),
            std::chrono::duration<double, std::milli>(now - workStart_).count(), sliding ? 1 : 0);
    }

protected:
    using Clock = std::chrono::steady_clock;
    std::function<void()> afterFrame_;
    std::function<bool()> launch_;
    Clock::time_point opened_ = Clock::now(), workStart_ = opened_;
    std::FILE* frameLog_ = [] {
        const char* file = std::getenv("TAVRO_FRAME_LOG");
        return file && *file ? std::fopen(file, "w") : nullptr;
    }();
};

}  // namespace eng
