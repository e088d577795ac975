// A real window: the program launched under a virtual display of 1280 x 1024 pixels (Xvfb, the
// height of many laptop screens) with a script that runs against the window, its waits in real
// time, and dumps what the window launched with. Skipped where Xvfb is not installed.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/Runner.h"

namespace {

using nlohmann::json;

// The program of that name on PATH, or "".
std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        const std::string file = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(file.c_str(), X_OK) == 0) { return file; }
        if (end == std::string::npos) { break; }
        start = end + 1;
    }
    return "";
}

// Greets the X server of a display number as a client does and reads its answer: true when it
// accepts the client. The greeting names no authorisation, as a client of Xvfb's needs none.
bool acceptsClient(const std::string& number, int waitMs) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) { return false; }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + number;
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    bool accepted = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
        // Byte order 'l' (least significant first), protocol 11.0, no authorisation.
        const unsigned char hello[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        pollfd p{fd, POLLIN, 0};
        unsigned char answer = 0;
        accepted = ::write(fd, hello, sizeof hello) == static_cast<ssize_t>(sizeof hello) &&
                   ::poll(&p, 1, waitMs) > 0 && ::read(fd, &answer, 1) == 1 && answer == 1;
    }
    ::close(fd);
    return accepted;
}

// An Xvfb server on a free display number, for as long as the object lives; a display is given
// only once the server has accepted a client.
class VirtualDisplay {
public:
    VirtualDisplay(const std::string& xvfb, const std::string& screen) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) { return; }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            // The server's end of the pipe stays open across its exec.
            ::fcntl(fds[1], F_SETFD, 0);
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                ::dup2(quiet, 1);
                ::dup2(quiet, 2);
            }
            const std::string fd = std::to_string(fds[1]);
            // No reset when the last client leaves: the greeting below, and the display SDL
            // opens to look before it opens its own, would each leave the next client to meet a
            // server in the middle of its reset.
            ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                    "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The server writes its display number once it takes clients, and then its line's end:
        // the pipe stays open while the server lives, for a server that cannot write to it
        // stops at once (and leaves its number to the next server started).
        reader_ = fds[0];
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pid_ > 0 && number.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{reader_, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) { continue; }
            char buf[32];
            const ssize_t n = ::read(reader_, buf, sizeof buf);
            if (n <= 0) { break; }  // the server has gone
            number.append(buf, static_cast<size_t>(n));
        }
        if (number.find('\n') == std::string::npos) { return; }
        number.erase(number.find('\n'));
        if (number.empty()) { return; }
        // The number comes as the server starts to listen; on a loaded machine it may still
        // turn its first clients away. Ask until it accepts one (or a minute has gone).
        const auto greetBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!acceptsClient(number, 1000)) {
            if (std::chrono::steady_clock::now() > greetBy) { return; }
            pollfd none{-1, 0, 0};
            ::poll(&none, 1, 20);  // the server is busy starting: give it the processor
        }
        display_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (reader_ >= 0) { ::close(reader_); }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    int reader_ = -1;
    std::string display_;
};

// Width and height from a PNG file's header, or (0, 0).
std::pair<int, int> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) { return {0, 0}; }
    auto be = [&](int at) {
        return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
    };
    return {be(16), be(20)};
}

struct WindowRun {
    int status = -1;
    std::vector<json> dumps;
    std::string stderrText;
};

// Runs the program with the script's lines, in the environment that `environment` (run in the
// child) sets up for its display; its exit status, dumps and stderr come back.
WindowRun runOnce(const e2e::TempDir& dir, const std::vector<std::string>& lines,
                  const std::vector<std::string>& extra,
                  const std::function<void()>& environment) {
    const std::string script = dir.file("window.script");
    {
        std::ofstream out(script);
        for (const auto& l : lines) { out << l << "\n"; }
    }
    const std::string outFile = dir.file("window.out"), errFile = dir.file("window.err");
    std::vector<std::string> args = {e2e::tavroBinary(), "--script", script, "--store",
                                     dir.file("store.txt")};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) { ::dup2(out, 1); }
        if (err >= 0) { ::dup2(err, 2); }
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        environment();
        // The X11 and D-Bus client libraries keep allocations to the end of the process; the
        // leak checker of the sanitizer build would turn them into a failed exit.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::vector<char*> argv;
        for (auto& a : args) { argv.push_back(a.data()); }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    WindowRun run;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    for (const auto& l : e2e::readLines(outFile)) {
        if (!l.empty() && l[0] == '{') { run.dumps.push_back(json::parse(l, nullptr, false)); }
    }
    for (const auto& l : e2e::readLines(errFile)) { run.stderrText += l + "\n"; }
    return run;
}

// Runs the program in a window on the display with the script's lines; its dumps come back.
WindowRun runInWindow(const std::string& display, const e2e::TempDir& dir,
                      const std::vector<std::string>& lines,
                      const std::vector<std::string>& extra = {}) {
    return runOnce(dir, lines, extra, [&] {
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
    });
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string xvfb = onPath("Xvfb");
        if (xvfb.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh --test)";
        }
        display_ = std::make_unique<VirtualDisplay>(xvfb, "1280x1024x24");
        ASSERT_FALSE(display_->display().empty()) << "Xvfb did not start";
    }
    std::unique_ptr<VirtualDisplay> display_;
    e2e::TempDir dir_;
};

TEST_F(RealWindow, OnA1024PixelDisplayTheWindowIsTallAndLaunchesTheTallDesignArea) {
    // The settings button of the tall title, touched in the window.
    const std::string shot = dir_.file("window.png");
    const WindowRun run =
        runInWindow(display_->display(), dir_,
                    {"wait 0.3", "dump", "shot " + shot, "tap 90 106.5", "wait 0.8", "dump"});
    ASSERT_EQ(run.status, 0) << run.stderrText;
    ASSERT_EQ(run.dumps.size(), 2u) << run.stderrText;
    const json& first = run.dumps[0];
    EXPECT_EQ(first.at("scene"), "title");
    EXPECT_EQ(first.at("design").at("width"), 320);
    EXPECT_EQ(first.at("design").at("height"), 568);
    EXPECT_EQ(first.at("manager").at("bgType"), 1);
    // A window of the tall proportions that fits the display (about 90 % of its height): the
    // picture of its frame is as large as the window draws.
    const auto [fw, fh] = pngSize(shot);
    ASSERT_GT(fw, 0);
    EXPECT_NEAR(static_cast<double>(fh) / fw, 568.0 / 320.0, 0.01);
    EXPECT_LE(fh, 1024.0);
    EXPECT_LE(fh, 960.0);  // a height that the phones' rule would give the short area
    // The waits pass in real time, frame by frame as the window draws them.
    EXPECT_GT(first.at("time").get<double>(), 0.0);
    const json& second = run.dumps[1];
    EXPECT_EQ(second.at("title").at("overlayState"), 1);
    EXPECT_GT(second.at("time").get<double>(), first.at("time").get<double>());
}

TEST_F(RealWindow, WithoutASoundCardAlsaKeepsOffTheTerminal) {
    // ALSA on a machine with no card (as here) complains in lines of its own; they go to the
    // debug log. With a card it says nothing, and neither does the terminal.
    const std::string logFile = dir_.file("window.log");
    // The sound switch of the tall title, touched once the device is known to be missing.
    const WindowRun run =
        runOnce(dir_, {"wait 2", "dump", "tap 230 106.5", "wait 0.2", "dump"}, {"--log", logFile},
                [&] {
                    ::setenv("DISPLAY", display_->display().c_str(), 1);
                    ::setenv("SDL_VIDEODRIVER", "x11", 1);
                    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
                });
    ASSERT_EQ(run.status, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("ALSA lib"), std::string::npos) << run.stderrText;
    if (run.stderrText.find("no sound device could be opened") == std::string::npos)
        GTEST_SKIP() << "this machine has a sound card";
    // The game's own word, once; the switch shows that nothing sounds and a touch keeps the
    // stored setting.
    const size_t told = run.stderrText.find("no sound device could be opened");
    EXPECT_EQ(run.stderrText.find("no sound device", told + 1), std::string::npos);
    ASSERT_EQ(run.dumps.size(), 2u) << run.stderrText;
    for (const json& d : run.dumps) {
        EXPECT_EQ(d.at("title").at("buttons").at(4).value("image", ""), "title/button_t6.png");
        EXPECT_TRUE(d.at("title").value("soundButtonOn", false));
        EXPECT_FALSE(d.at("store").contains("settingFlag"));
    }
}

TEST_F(RealWindow, FrameHeightStillChoosesTheDesignArea) {
    const struct {
        int frameHeight;
        int designHeight;
        int bgType;
    } cases[] = {{960, 480, 2}, {1136, 568, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frameHeight);
        const WindowRun run = runInWindow(display_->display(), dir_, {"wait 0.2", "dump"},
                                          {"--frame-height", std::to_string(c.frameHeight)});
        ASSERT_EQ(run.status, 0) << run.stderrText;
        ASSERT_EQ(run.dumps.size(), 1u) << run.stderrText;
        EXPECT_EQ(run.dumps[0].at("design").at("height"), c.designHeight);
        EXPECT_EQ(run.dumps[0].at("manager").at("bgType"), c.bgType);
    }
}

TEST(RealWindowSmallDisplay, AFrameTallerThanTheDisplayOpensScaledDownToFitIt) {
    const std::string xvfb = onPath("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh --test)";
    VirtualDisplay display(xvfb, "1366x768x24");
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    e2e::TempDir dir;
    const std::string shot = dir.file("small.png");
    const WindowRun run = runInWindow(display.display(), dir, {"wait 0.3", "shot " + shot, "dump"},
                                      {"--frame-height", "960"});
    ASSERT_EQ(run.status, 0) << run.stderrText;
    ASSERT_EQ(run.dumps.size(), 1u) << run.stderrText;
    // Still the short design area the frame height chose, in a window the display holds.
    EXPECT_EQ(run.dumps[0].at("design").at("height"), 480);
    const auto [fw, fh] = pngSize(shot);
    ASSERT_GT(fw, 0);
    EXPECT_LE(fh, 768);
    EXPECT_GE(fh, 600);
    EXPECT_NEAR(static_cast<double>(fh) / fw, 480.0 / 320.0, 0.01);
}

}  // namespace

TEST(NoDisplay, WithoutADisplayOrWithADeadOneTheGameSaysSoAndExitsOne) {
    for (const char* display : {"", ":77"}) {  // no DISPLAY; one no X server answers
        SCOPED_TRACE(display);
        e2e::TempDir dir;
        // No Wayland either, and no video driver asked for.
        const WindowRun run = runOnce(dir, {"wait 0.2"}, {}, [&] {
            if (*display) {
                ::setenv("DISPLAY", display, 1);
            } else {
                ::unsetenv("DISPLAY");
            }
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("SDL_VIDEODRIVER");
        });
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.stderrText.find("cannot open a window"), std::string::npos)
            << run.stderrText;
        EXPECT_NE(run.stderrText.find("try --headless"), std::string::npos) << run.stderrText;
    }
}
