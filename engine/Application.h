// The application: command line, backend choice (window or headless), the frame loop and the
// scripted runner. The game derives its application delegate from Application.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Product.h"

namespace eng {

class JsonWriter;
class Renderer;
class WindowBackend;

/// The user's preferred language as the system reports it (its first preferred locale).
Language systemLanguage();
/// The user's preferred locales as the system reports them, most preferred first: "en_US",
/// "ja" (on the desktop from LANGUAGE and LANG, in the browser from navigator.languages).
std::vector<std::string> preferredLocales();

/// What the command line asks for.
struct LaunchOptions {
    bool headless = false;
    std::string script;            ///< script file, "-" = stdin, empty = none
    std::string store;             ///< store file, empty = the default store
    std::optional<uint64_t> seed;  ///< seed of the random source
    std::string log;               ///< log file, "-" = stdout, empty = none
    int frameHeight = 0;           ///< view frame height in pixels, 0 = what the window gets
    std::string renderer;          ///< "auto", "gpu" or "framebuffer"; empty = TAVRO_RENDERER
    std::string assets;            ///< asset folder, empty = next to the executable
    bool reducedMotion = false;    ///< moves, slides and turns show their ends at once
    std::string language;          ///< --lang: the texts' language for this run, empty = none
    bool help = false, version = false;
};

/// One line of a script, parsed.
struct ScriptCommand {
    enum Kind {
        None,  ///< a blank or comment line
        Wait,
        Tap,
        Key,
        Shot,
        Dump,
        Background,
        Foreground
    };
    Kind kind = None;
    double seconds = 0;            ///< Wait: 0 to 86400
    float x = 0, y = 0;            ///< Tap: design point, each -10000 to 10000
    KeyCode key = KeyCode::Other;  ///< Key
    std::string file;              ///< Shot
};
/// Parses one script line; false with a message (the line's text escaped and cut short) in error.
bool parseScriptLine(const std::string& line, ScriptCommand& out, std::string& error);

/// Parses argv; returns false with a message in error for a bad command line.
bool parseCommandLine(int argc, char** argv, LaunchOptions& out, std::string& error);
/// The --help text, its usage line for the program of that name; with the program's language
/// codes, --lang names them.
std::string usageText(const std::string& program, const std::vector<std::string>& languages = {});
/// Text from a script as a message can show it: control characters and bytes that are not UTF-8
/// escaped (\xNN, \t), cut to at most maxBytes with "..." after.
std::string scriptExcerpt(std::string_view text, size_t maxBytes);

class Application {
public:
    /// The application of that product: its names, launch rule and folders.
    explicit Application(ProductInfo product);
    virtual ~Application();
    /// The one application (the last constructed).
    static Application* getInstance();
    /// What the application told the engine about itself.
    const ProductInfo& product() const { return product_; }

    /// The store and the asset folder of the run are open, and the view is not yet: what the
    /// view's first pictures depend on (a stored choice) can be read now.
    virtual void applicationDidOpenFiles() {}
    /// Launch: set up the view and run the first scene. Returns success.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The application went to the background.
    virtual void applicationDidEnterBackground() = 0;
    /// The application came back to the foreground.
    virtual void applicationWillEnterForeground() = 0;
    /// Adds the game's fields to a `dump` line (the engine writes "time" first).
    virtual void dumpState(JsonWriter& w);
    /// The asset pictures a window's first frame will show: they are decoded off the main thread
    /// while the window opens. A guess that turns out wrong only costs its decode.
    virtual std::vector<std::string> firstFramePictures() const { return {}; }
    /// Files (relative to the asset folder) without which the game cannot be shown; run() stops
    /// with a message when one is missing.
    virtual std::vector<std::string> requiredAssets() const;
    /// The first required asset that is missing, quoted ("the folder itself" when there is no
    /// folder), or empty.
    std::string missingAssets() const;

    /// Runs the program: chooses the backend, launches, then runs the script or the window's
    /// frame loop until quit. Returns the process exit status.
    int run(const LaunchOptions& opts, const char* argv0);

    /// The renderer of the running backend (nullptr before run).
    Renderer* renderer() const { return renderer_; }
    /// Gives the window its icon (PNG bytes) once the first frame is shown; nothing happens in a
    /// headless run. The bytes must stay valid until then.
    void setWindowIcon(const unsigned char* png, size_t size);
    /// Runs one script line (for the runner and tests); false with error text on failure.
    bool runScriptLine(const std::string& line, std::string& error);
    /// Runs one parsed script command; false with error text when it failed.
    bool runCommand(const ScriptCommand& command, std::string& error);
    /// Steps simulated time by seconds in 1/60 s frames.
    void advance(double seconds);
    /// A tap at a design point: touch began and ended there, converted to view coordinates.
    void tap(float x, float y);
    /// Writes a PNG of the current frame.
    bool shot(const std::string& path);
    /// The JSON dump line.
    std::string dump();

protected:
    Renderer* renderer_ = nullptr;
    WindowBackend* window_ = nullptr;

private:
    // The parts of run(), in order.
    struct Backends;
    bool openLog(const LaunchOptions& opts) const;
    // The log, the script, the asset folder and the store of a run: 0 when the run can go on,
    // else its exit status, with the reason told on stderr.
    int openFiles(const LaunchOptions& opts, const char* argv0);
    /// The asset folder: --assets, else beside the program, else the installed one.
    std::string findAssets(const LaunchOptions& opts, const char* argv0) const;
    void openHeadless(const LaunchOptions& opts, Backends& b);
    bool openWindow(const LaunchOptions& opts, Backends& b);
    /// The window's size in screen coordinates: a chosen frame height with the proportions of
    /// its design area, else fitted to the display.
    void windowSize(const LaunchOptions& opts, int& widthPt, int& heightPt) const;
    int runScript(const std::string& script, Backends& b);
    void closeBackends(Backends& b);
    /// After each shown frame of a window: the icon once, then the audio device.
    void afterFrame(Backends& b);

    ProductInfo product_;
    const unsigned char* iconPng_ = nullptr;
    size_t iconSize_ = 0;
};

}  // namespace eng
