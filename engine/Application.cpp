#include "engine/Application.h"
#include "engine/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Arrivals.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Notice.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "engine/backend/Backend.h"
#include "engine/backend/SdlRenderer.h"

namespace eng {

namespace {

Application* g_app = nullptr;

constexpr double kFrame = 1.0 / 60.0;
// Longest `wait` a script may ask for: a day of game time already takes seconds to simulate.
constexpr double kMaxWait = 24 * 3600.0;
// Taps far off the design area are fine (a test may tap outside it); past this they are typos.
constexpr double kMaxTap = 10000.0;
// Longest script line: a real one is a few words. A stream without line ends (a device, a pipe
// that never ends its line) is refused at this length instead of being held in memory.
constexpr size_t kMaxScriptLine = 64 * 1024;

enum class ScriptRead {
    Line,
    End,
    TooLong
};

// The next line of a script, without its LF; reads no further than the limit.
ScriptRead readScriptLine(std::istream& in, std::string& line) {
    line.clear();
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof())
            return line.empty() ? ScriptRead::End : ScriptRead::Line;
        if (c == '\n') return ScriptRead::Line;
        if (line.size() == kMaxScriptLine) return ScriptRead::TooLong;
        line += static_cast<char>(c);
    }
}

bool parseUnsigned(const std::string& s, uint64_t& out) {
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// A plain decimal number: an optional sign, digits with an optional fraction. No hexadecimal, no
// exponent, no "inf" or "nan": a script says what it means in the way a person reads it.
bool parseNumber(const std::string& s, double& out) {
    size_t i = s.empty() ? 0 : (s[0] == '-' || s[0] == '+') ? 1 : 0;
    size_t digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            ++digits;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 30) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The script's names of the keys.
bool keyCodeByName(const std::string& name, KeyCode& out) {
    static const struct {
        const char* name;
        KeyCode code;
    } kKeys[] = {{"back", KeyCode::Back},  {"left", KeyCode::Left}, {"right", KeyCode::Right},
                 {"up", KeyCode::Up},      {"down", KeyCode::Down}, {"enter", KeyCode::Enter},
                 {"space", KeyCode::Space}};
    for (const auto& k : kKeys)
        if (name == k.name) {
            out = k.code;
            return true;
        }
    return false;
}

std::string trim(const std::string& s) {
    const char* ws = " \t\r\n";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::filesystem::path exeDir(const char* argv0) {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) p = std::filesystem::absolute(argv0, ec);
    return p.parent_path();
}

bool isDir(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

// Called after each presented frame of a window: the first starts opening the audio device, a
// later one hands the opened device the requests kept meanwhile.
void openAudioWhenDue(DeferredAudio* audio, bool& opening) {
    if (!audio || audio->isAttached()) return;
    if (!opening) {
        opening = true;
        beginOpeningSdlAudio();
        return;
    }
    std::unique_ptr<AudioBackend> device;
    if (!takeOpenedSdlAudio(device)) return;
    audio->attach(std::move(device));
    if (!audio->canPlay())
        EventDispatcher::getInstance().dispatchCustomEvent(Audio::kNoDeviceEvent);
}

// A byte that is no part of a UTF-8 sequence as a message shows it: tab and backslash escaped,
// other control bytes and the rest as \xNN.
std::string shownByte(unsigned char c) {
    if (c == '\t') return "\\t";
    if (c < 0x20 || c >= 0x7F) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        return buf;
    }
    if (c == '\\') return "\\\\";
    return std::string(1, static_cast<char>(c));
}

}  // namespace

std::string scriptExcerpt(std::string_view text, size_t maxBytes) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // One character at a time: a valid UTF-8 sequence as it is, any other byte escaped.
        const size_t len = std::max<size_t>(utf8::sequenceAt(text, i), 1);
        const std::string piece = len > 1 ? std::string(text.substr(i, len))
                                          : shownByte(static_cast<unsigned char>(text[i]));
        if (out.size() + piece.size() > maxBytes) return out + "...";
        out += piece;
        i += len;
    }
    return out;
}

namespace {

// The command line as the parser walks it: the argument at hand, split at '=' for --name=value,
// and the message of the first fault.
struct ArgumentReader {
    ArgumentReader(int count, char** args, std::string& err)
        : argc(count), argv(args), error(err) {}

    int argc;
    char** argv;
    std::string& error;
    int i = 1;
    std::string name, value;
    bool inlineValue = false;

    // Takes the next argument; false at the end.
    bool next() {
        if (i >= argc) return false;
        name = argv[i];
        value.clear();
        inlineValue = false;
        if (name.rfind("--", 0) == 0) {
            const size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                inlineValue = true;
            }
        }
        return true;
    }
    // The argument is a flag: sets f, refuses a value.
    bool flag(bool& f) {
        if (inlineValue) {
            error = name + " takes no value";
            return false;
        }
        f = true;
        return true;
    }
    // The argument's value: inline, or the next argument.
    bool takeValue() {
        if (inlineValue) return true;
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        value = argv[++i];
        return true;
    }
    // A value that names a file or folder: not empty.
    bool path(std::string& out) {
        if (!takeValue()) return false;
        if (value.empty()) {
            error = name + " needs a value";
            return false;
        }
        out = value;
        return true;
    }
    bool renderer(std::string& out) {
        if (!takeValue()) return false;
        if (value != "auto" && value != "gpu" && value != "framebuffer") {
            error =
                "--renderer needs auto, gpu or framebuffer, not '" + scriptExcerpt(value, 40) + "'";
            return false;
        }
        out = value;
        return true;
    }
    // A language code as a locale names it: "en", "pt_BR", "zh-Hant"; the program says which it has.
    static bool languageCode(std::string_view v) {
        auto only = [](std::string_view part, std::string_view set) {
            return part.find_first_not_of(set) == std::string_view::npos;
        };
        constexpr std::string_view lower = "abcdefghijklmnopqrstuvwxyz";
        const size_t sep = v.find_first_of("_-");
        const std::string_view head = v.substr(0, sep);
        if (head.size() < 2 || head.size() > 3 || !only(head, lower)) return false;
        if (sep == std::string_view::npos) return true;
        const std::string_view tail = v.substr(sep + 1);
        return tail.size() >= 2 && tail.size() <= 8 &&
               only(tail, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    }
    bool language(std::string& out) {
        if (!takeValue()) return false;
        if (!languageCode(value)) {
            error = "--lang needs a language code such as en, not '" + scriptExcerpt(value, 40) + "'";
            return false;
        }
        out = value;
        return true;
    }
    bool seed(std::optional<uint64_t>& out) {
        if (!takeValue()) return false;
        uint64_t v = 0;
        if (!parseUnsigned(value, v)) {
            error = "--seed needs a whole number from 0 to 18446744073709551615, not '" +
                    scriptExcerpt(value, 40) + "'";
            return false;
        }
        out = v;
        return true;
    }
    bool frameHeight(int& out) {
        if (!takeValue()) return false;
        uint64_t v = 0;
        if (!parseUnsigned(value, v) || v < 16 || v > 16384) {
            error = "--frame-height needs a height in pixels from 16 to 16384, not '" +
                    scriptExcerpt(value, 40) + "'";
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    // The argument at hand, into out; false with the message in error.
    bool option(LaunchOptions& out) {
        if (name == "--headless") return flag(out.headless);
        if (name == "--reduced-motion") return flag(out.reducedMotion);
        if (name == "--help" || name == "-h") return flag(out.help);
        if (name == "--version") return flag(out.version);
        if (name == "--script") return path(out.script);
        if (name == "--store") return path(out.store);
        if (name == "--log") return path(out.log);
        if (name == "--assets") return path(out.assets);
        if (name == "--renderer") return renderer(out.renderer);
        if (name == "--lang") return language(out.language);
        if (name == "--seed") return seed(out.seed);
        if (name == "--frame-height") return frameHeight(out.frameHeight);
        error = "unknown argument '" + scriptExcerpt(argv[i], 60) + "'";
        return false;
    }
};

}  // namespace

bool parseCommandLine(int argc, char** argv, LaunchOptions& out, std::string& error) {
    out = LaunchOptions();
    ArgumentReader args(argc, argv, error);
    for (; args.next(); ++args.i)
        if (!args.option(out)) return false;
    return true;
}

std::string usageText(const std::string& program, const std::vector<std::string>& languages) {
    // The options' lines stand under the first option of the usage line.
    const std::string usage = "usage: " + program + " ";
    const std::string indent(usage.size(), ' ');
    std::string codes, listed;
    for (const std::string& code : languages) {
        codes += (codes.empty() ? "" : "|") + code;
        listed += (listed.empty() ? "" : ", ") + code;
    }
    if (codes.empty()) codes = "CODE";
    const std::string langLine =
        "  --lang CODE        the language of the texts for this run" +
        (listed.empty() ? std::string() : " (" + listed + ")") +
        ", over the one\n"
        "                     chosen in the settings and the system's\n";
    return usage + "[--headless] [--script FILE|-] [--store FILE] [--seed N] [--log FILE|-]\n" +
           indent + "[--frame-height PX] [--assets DIR] [--renderer auto|gpu|framebuffer]\n" +
           indent + "[--reduced-motion] [--lang " + codes + "] [--help] [--version]\n"
           "\n"
           "  --headless         no window and no audio device; time is simulated\n"
           "  --script FILE|-    run the commands in FILE (- = standard input), then exit; in a\n"
           "                     window they act on the window and wait in real time\n"
           "  --store FILE       the key/value store file (default: the user's data folder)\n"
           "  --seed N           seed the random source (a run then replays exactly)\n"
           "  --log FILE|-       write the debug log to FILE (- = standard output)\n"
           "  --frame-height PX  the view's frame height in pixels\n"
           "  --assets DIR       the asset folder (default: assets beside the program)\n"
           "  --renderer NAME    how the window draws: auto (default) takes the GPU unless its\n"
           "                     OpenGL is a software rasteriser (llvmpipe, softpipe, swrast) or\n"
           "                     there is no GPU, then SDL's plain framebuffer; gpu or "
           "framebuffer\n"
           "                     force one. The TAVRO_RENDERER environment variable does the "
           "same;\n"
           "                     the option wins. SDL_RENDER_DRIVER, when set, is left to SDL\n"
           "  --reduced-motion   moves, slides and turns show their ends at once (their\n"
           "                     durations, and so the game's timing, stay the same)\n"
           + langLine +
           "  --help, --version  print this text or the version\n"
           "\n"
           "script commands, one per line ('#' starts a comment):\n"
           "  wait S       advance time by S seconds in 1/60 s frames (in a window: real seconds)\n"
           "  tap X Y      touch down and up at design point (X, Y), origin bottom left\n"
           "  key back     the back key pressed and released; also key left, right, up,\n"
           "               down (move the focus ring), enter and space (press what it is on)\n"
           "  shot FILE    write a PNG of the current frame\n"
           "  dump         print one JSON line with the state (\"time\", \"scene\", ...)\n"
           "  background   the application goes to the background\n"
           "  foreground   the application comes back\n";
}

Application::Application(ProductInfo product) : product_(std::move(product)) { g_app = this; }

void Application::setWindowIcon(const unsigned char* png, size_t size) {
    // Decoding the icon is no part of the first frame: it is given once that frame is shown.
    if (window_ && png && size > 0) {
        iconPng_ = png;
        iconSize_ = size;
    }
}

std::vector<std::string> preferredLocales() {
    std::vector<std::string> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    for (const SDL_Locale* l = locales; l && l->language; ++l)
        out.push_back(std::string(l->language) + (l->country ? "_" + std::string(l->country) : ""));
    SDL_free(locales);
    return out;
}

Language systemLanguage() {
    const std::vector<std::string> locales = preferredLocales();
    const std::string first = locales.empty() ? "" : locales[0].substr(0, locales[0].find('_'));
    return first == "ja" ? Language::Japanese : first == "en" ? Language::English : Language::Other;
}

Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

void Application::dumpState(JsonWriter&) {}

std::vector<std::string> Application::requiredAssets() const { return {}; }

std::string Application::missingAssets() const {
    std::error_code ec;
    if (!std::filesystem::is_directory(Assets::root(), ec)) return "the folder itself";
    for (const std::string& name : requiredAssets()) {
        // A file announced as coming (the browser fetches it after the title) is not missing.
        if (Arrivals::isPending(name)) continue;
        if (!std::filesystem::is_regular_file(Assets::path(name), ec)) return "'" + name + "'";
    }
    return {};
}

void Application::advance(double seconds) {
    const long long n = std::llround(seconds * 60.0);
    Director& d = Director::getInstance();
    for (long long i = 0; i < n; ++i) d.step(kFrame);
}

void Application::tap(float x, float y) {
    Director& d = Director::getInstance();
    const Vec2 v = d.convertToUI({x, y});
    EventDispatcher::getInstance().touchBegan(0, v);
    EventDispatcher::getInstance().touchEnded(0, v);
}

bool Application::shot(const std::string& path) {
    if (!renderer_) return false;
    Assets::finishDecoding();
    renderer_->keepFrames();
    Director::getInstance().drawScene(*renderer_);
    return renderer_->savePng(path);
}

std::string Application::dump() {
    Director& d = Director::getInstance();
    JsonWriter w;
    w.beginObject();
    // Rounded to the microsecond so that 30 frames read 0.5 and not 0.49999999999999994.
    w.value("time", std::round(d.getTotalTime() * 1e6) / 1e6);
    Scene* s = d.getRunningScene();
    w.value("scene", s ? s->getSceneName() : std::string());
    dumpState(w);
    w.endObject();
    return w.str();
}

namespace {

// A script line cut into its command and the words after it.
struct ScriptWords {
    std::string line;  // without comment and outer blanks
    std::string cmd;
    std::vector<std::string> args;

    // True when the command has n words after it; else the form it takes, in error.
    bool want(size_t n, const char* form, std::string& error) const {
        if (args.size() == n) return true;
        error = std::string("expected '") + form + "'";
        return false;
    }
};

ScriptWords splitScriptLine(const std::string& rawLine) {
    ScriptWords w;
    w.line = rawLine;
    if (const size_t hash = w.line.find('#'); hash != std::string::npos) w.line.erase(hash);
    w.line = trim(w.line);
    std::istringstream in(w.line);
    in >> w.cmd;
    for (std::string a; in >> a;) w.args.push_back(a);
    return w;
}

bool parseWait(const ScriptWords& w, ScriptCommand& out, std::string& error) {
    if (!w.want(1, "wait S", error)) return false;
    if (!parseNumber(w.args[0], out.seconds) || out.seconds < 0 || out.seconds > kMaxWait) {
        error = "wait needs seconds from 0 to 86400, not '" + scriptExcerpt(w.args[0], 40) + "'";
        return false;
    }
    out.kind = ScriptCommand::Wait;
    return true;
}

bool parseTap(const ScriptWords& w, ScriptCommand& out, std::string& error) {
    double x = 0, y = 0;
    if (!w.want(2, "tap X Y", error)) return false;
    if (!parseNumber(w.args[0], x) || !parseNumber(w.args[1], y) || std::fabs(x) > kMaxTap ||
        std::fabs(y) > kMaxTap) {
        error = "tap needs two numbers from -10000 to 10000";
        return false;
    }
    out.kind = ScriptCommand::Tap;
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
    return true;
}

bool parseKey(const ScriptWords& w, ScriptCommand& out, std::string& error) {
    if (!w.want(1, "key back|left|right|up|down|enter|space", error)) return false;
    if (!keyCodeByName(w.args[0], out.key)) {
        error = "unknown key '" + scriptExcerpt(w.args[0], 40) +
                "' (back, left, right, up, down, enter or space)";
        return false;
    }
    out.kind = ScriptCommand::Key;
    return true;
}

bool parseShot(const ScriptWords& w, ScriptCommand& out, std::string& error) {
    // The file name is the rest of the line, spaces included.
    out.file = trim(w.line.substr(w.cmd.size()));
    if (out.file.empty()) {
        error = "expected 'shot FILE'";
        return false;
    }
    out.kind = ScriptCommand::Shot;
    return true;
}

}  // namespace

bool parseScriptLine(const std::string& rawLine, ScriptCommand& out, std::string& error) {
    out = ScriptCommand();
    const ScriptWords w = splitScriptLine(rawLine);
    if (w.line.empty()) return true;
    if (w.cmd == "wait") return parseWait(w, out, error);
    if (w.cmd == "tap") return parseTap(w, out, error);
    if (w.cmd == "key") return parseKey(w, out, error);
    if (w.cmd == "shot") return parseShot(w, out, error);
    // The commands that take no words.
    static const struct {
        const char* name;
        ScriptCommand::Kind kind;
    } kBare[] = {{"dump", ScriptCommand::Dump},
                 {"background", ScriptCommand::Background},
                 {"foreground", ScriptCommand::Foreground}};
    for (const auto& c : kBare) {
        if (w.cmd != c.name) continue;
        if (!w.want(0, c.name, error)) return false;
        out.kind = c.kind;
        return true;
    }
    error = "unknown command '" + scriptExcerpt(w.cmd, 40) + "'";
    return false;
}

bool Application::runCommand(const ScriptCommand& c, std::string& error) {
    switch (c.kind) {
        case ScriptCommand::None: break;
        case ScriptCommand::Wait:
            // In a window the script plays against the real window: its time is real time.
            if (window_)
                window_->runFor(*this, c.seconds);
            else
                advance(c.seconds);
            break;
        case ScriptCommand::Tap: tap(c.x, c.y); break;
        case ScriptCommand::Key:
            EventDispatcher::getInstance().keyPressed(c.key);
            EventDispatcher::getInstance().keyReleased(c.key);
            break;
        case ScriptCommand::Shot:
            if (!shot(c.file)) {
                error = "could not write '" + scriptExcerpt(c.file, 200) + "'";
                return false;
            }
            break;
        case ScriptCommand::Dump:
            std::fputs(dump().c_str(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            break;
        case ScriptCommand::Background: applicationDidEnterBackground(); break;
        case ScriptCommand::Foreground: applicationWillEnterForeground(); break;
    }
    return true;
}

bool Application::runScriptLine(const std::string& line, std::string& error) {
    ScriptCommand c;
    return parseScriptLine(line, c, error) && runCommand(c, error);
}

// What a run opened: the view with its renderer, and the audio device while it opens.
struct Application::Backends {
    std::unique_ptr<Renderer> offscreen;
    std::unique_ptr<WindowBackend> window;
    DeferredAudio* pendingAudio = nullptr;
    bool audioOpening = false;

    void afterFrame() { openAudioWhenDue(pendingAudio, audioOpening); }
};

int Application::openFiles(const LaunchOptions& opts, const char* argv0) {
    const char* name = product_.name.c_str();
    if (!openLog(opts)) {
        std::fprintf(stderr, "%s: cannot open the log file '%s'\n", name, opts.log.c_str());
        return 2;
    }
    if (!opts.script.empty() && opts.script != "-") {
        std::error_code ec;
        const auto type = std::filesystem::status(opts.script, ec).type();
        if (type == std::filesystem::file_type::directory) {
            std::fprintf(stderr, "%s: the script '%s' is a folder, not a file\n", name,
                         opts.script.c_str());
            return 2;
        }
    }
    Assets::setRoot(findAssets(opts, argv0));
    // The browser keeps only the run's language's copy of a picture that language redraws, so a
    // run told its language (the page always tells) looks for its own copies from the start.
    Assets::setLanguage(opts.language);
    // Without its pictures the game would run blank: better to say where it looked.
    if (std::string missing = missingAssets(); !missing.empty()) {
        std::fprintf(stderr,
                     "%s: the asset folder '%s' does not hold the game's files (%s is missing).\n"
                     "Build the game first (tools/play.sh builds it with its assets), or name the "
                     "asset folder of a build with --assets DIR.\n",
                     name, Assets::root().c_str(), missing.c_str());
        return 1;
    }
    Store::setNoticeName(product_.name);
    Notice::setName(product_.name);
    if (!opts.store.empty()) {
        Store::getInstance().open(opts.store);
        return 0;
    }
    std::string why;
    const std::string path =
        Store::defaultPath(product_.dataOrganisation, product_.dataApplication, &why);
    if (path.empty())
        Store::getInstance().openWithoutFile(why);
    else
        Store::getInstance().open(path);
    return 0;
}

int Application::run(const LaunchOptions& opts, const char* argv0) {
    const char* name = product_.name.c_str();
    if (opts.help) {
        std::fputs(usageText(product_.name).c_str(), stdout);
        return 0;
    }
    if (opts.version) {
        std::printf("%s %s\n", name, product_.version.c_str());
        return 0;
    }
    if (const int status = openFiles(opts, argv0); status != 0) return status;
    applicationDidOpenFiles();
    if (opts.seed) seedRandom(*opts.seed);
    setReducedMotion(opts.reducedMotion);

    Director& d = Director::getInstance();
    if (d.getCurrentLanguage() == Language::Other) d.setCurrentLanguage(systemLanguage());
    Backends b;
    if (opts.headless)
        openHeadless(opts, b);
    else if (!openWindow(opts, b))
        return 1;

    if (b.window && b.window->launchesInLoop()) {
        // The page's loop launches in its first pass and does not return.
        b.window->setLaunch([this, name] {
            if (applicationDidFinishLaunching()) return true;
            std::fprintf(stderr, "%s: launch failed\n", name);
            return false;
        });
        return b.window->runLoop(*this);
    }
    int status = 0;
    const bool launched = applicationDidFinishLaunching();
    // The first frame shows everything: the pictures decoded ahead are waited for here.
    if (launched && b.window) Assets::finishDecoding();
    if (!launched) {
        std::fprintf(stderr, "%s: launch failed\n", name);
        status = 1;
    } else if (!opts.script.empty()) {
        status = runScript(opts.script, b);
    } else if (b.window) {
        status = b.window->runLoop(*this);
        Store::getInstance().flush();
    }
    // A run whose progress did not reach the disk must not look like a success.
    const Store& store = Store::getInstance();
    if (opts.headless && status == 0 && !store.lastFlushError().empty()) {
        std::fprintf(stderr, "%s: the store '%s' was not saved (%s)\n", name, store.path().c_str(),
                     store.lastFlushError().c_str());
        status = 1;
    }
    closeBackends(b);
    return status;
}

bool Application::openLog(const LaunchOptions& opts) const {
    if (!opts.log.empty()) return Log::toFile(opts.log);
    if (opts.headless)
        Log::toStderr();
    else
        Log::setSink({});
    return true;
}

std::string Application::findAssets(const LaunchOptions& opts, const char* argv0) const {
    if (!opts.assets.empty()) return opts.assets;
    const std::filesystem::path here = exeDir(argv0);
    if (isDir(here / "assets")) return (here / "assets").string();
    // Installed: <prefix>/bin/NAME beside <prefix>/<installedAssets>; a copy or link of an
    // installed program elsewhere still finds the installed ones.
    const std::filesystem::path installed = here.parent_path() / product_.installedAssets;
    const std::string& absolute = product_.installedAssetsAbsolute;
    if (!isDir(installed) && !absolute.empty() && isDir(absolute)) return absolute;
    return installed.string();
}

void Application::openHeadless(const LaunchOptions& opts, Backends& b) {
    const Size frame = product_.headlessFrame;
    const int w = static_cast<int>(std::lround(frame.width));
    const int h =
        opts.frameHeight > 0 ? opts.frameHeight : static_cast<int>(std::lround(frame.height));
    b.offscreen = createOffscreenRenderer(w, h);
    renderer_ = b.offscreen.get();
    Director::getInstance().setFrameSize(static_cast<float>(w), static_cast<float>(h));
    Audio::getInstance().setBackend(std::make_unique<NullAudio>());
}

void Application::windowSize(const LaunchOptions& opts, int& widthPt, int& heightPt) const {
    if (opts.frameHeight > 0) {
        heightPt = opts.frameHeight;
        const Size design = product_.designFor(static_cast<float>(heightPt));
        widthPt = static_cast<int>(std::lround(heightPt * design.width / design.height));
    } else {
        // While the display is asked for its size, the first frame's pictures decode.
        Assets::decodeAhead(firstFramePictures());
        // Launched without a frame height, the window shows the product's window design area at
        // any size.
        WindowBackend::defaultWindowSize(product_.windowDesign, widthPt, heightPt);
    }
}

namespace {

// With no display to reach (no DISPLAY, a dead X server) SDL falls back to a video driver that
// shows nothing, and the game would run unseen. Such a driver counts only when it was asked for
// by name.
const char* screenlessDriver() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;  // the window's open says why
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return nullptr;
    const std::string d = driver;
    if (d != "offscreen" && d != "dummy") return nullptr;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && d == asked ? nullptr : driver;
}

}  // namespace

bool Application::openWindow(const LaunchOptions& opts, Backends& b) {
    if (const char* driver = screenlessDriver()) {
        std::fprintf(stderr,
                     "%s: cannot open a window (no display could be reached; SDL fell back to "
                     "its \"%s\" driver, which shows nothing); try --headless\n",
                     product_.name.c_str(), driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    int w = 0, h = 0;
    windowSize(opts, w, h);
    std::string choice = opts.renderer;
    if (choice.empty() && std::getenv("TAVRO_RENDERER")) choice = std::getenv("TAVRO_RENDERER");
    SdlRenderer::setChoice(choice == "gpu"           ? RendererChoice::Gpu
                           : choice == "framebuffer" ? RendererChoice::Framebuffer
                                                     : RendererChoice::Auto);
    b.window = WindowBackend::open(product_.title.c_str(), w, h);
    if (!b.window) {
        std::fprintf(stderr, "%s: cannot open a window (%s); try --headless\n",
                     product_.name.c_str(), SDL_GetError());
        Assets::clearCache();  // waits for the decodes started ahead
        return false;
    }
    renderer_ = &b.window->renderer();
    window_ = b.window.get();
    const Size px = b.window->drawableSize();
    Director::getInstance().setFrameSize(px.width, px.height);
    // The device opens once the first frame is on screen, without the game waiting for it;
    // until then requests are kept.
    auto deferred =
        std::make_unique<DeferredAudio>([] { return Director::getInstance().getTotalTime(); });
    b.pendingAudio = deferred.get();
    Audio::getInstance().setBackend(std::move(deferred));
    b.window->setAfterFrame([this, &b] { afterFrame(b); });
    return true;
}

int Application::runScript(const std::string& script, Backends& b) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (script != "-") {
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "%s: cannot read the script '%s'\n", product_.name.c_str(),
                         script.c_str());
            return 2;
        }
        in = &file;
    }
    std::string line, error;
    int n = 1;
    for (ScriptRead got; (got = readScriptLine(*in, line)) != ScriptRead::End; ++n) {
        if (got == ScriptRead::TooLong) {
            std::fprintf(stderr, "%s: script line %d: longer than %zu bytes: %s\n",
                         product_.name.c_str(), n, kMaxScriptLine,
                         scriptExcerpt(trim(line), 120).c_str());
            return 2;
        }
        if (b.window) {
            b.window->frameNote(trim(line));
            b.window->frameWorkBegins();
        }
        if (!runScriptLine(line, error)) {
            std::fprintf(stderr, "%s: script line %d: %s: %s\n", product_.name.c_str(), n,
                         error.c_str(), scriptExcerpt(trim(line), 120).c_str());
            return 2;
        }
        if (!b.window) continue;
        // In a window each line is shown as it runs.
        if (!b.window->pump(*this)) break;
        Assets::collectDecoded();
        Director::getInstance().drawScene(*renderer_);
        b.window->frameShown(Director::getInstance().isInTransition());
        afterFrame(b);
    }
    if (in->bad()) {
        std::fprintf(stderr, "%s: script line %d: the script could not be read further\n",
                     product_.name.c_str(), n);
        return 2;
    }
    Store::getInstance().flush();
    return 0;
}

void Application::afterFrame(Backends& b) {
    if (iconPng_ && window_) {
        window_->setIcon(iconPng_, iconSize_);
        iconPng_ = nullptr;
    }
    b.afterFrame();
}

void Application::closeBackends(Backends& b) {
    std::fflush(stdout);
    // The scene goes before the backends whose textures and sounds it holds.
    Director::getInstance().reset();
    if (b.audioOpening) {
        finishOpeningSdlAudio();
        std::unique_ptr<AudioBackend> late;
        takeOpenedSdlAudio(late);
    }
    Audio::getInstance().setBackend(std::make_unique<NullAudio>());
    renderer_ = nullptr;
    window_ = nullptr;
    b.offscreen.reset();
    b.window.reset();
    Assets::clearCache();
}

}  // namespace eng
