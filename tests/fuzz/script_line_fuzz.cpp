// Fuzz target: lines of the scripted runner. Each line is parsed; a refused one has a short
// message with no control characters, an accepted one has its numbers in their documented ranges.
// Accepted lines then run against a headless engine with an empty scene (waits cut short, no
// shots written).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Node.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "script line fuzz: %s\n", what);
    std::abort();
}

eng::ProductInfo fuzzProduct() {
    eng::ProductInfo p;
    p.name = "fuzz";
    p.windowDesign = {320, 568};
    p.headlessFrame = {640, 1136};
    return p;
}

class EmptyApp : public eng::Application {
public:
    EmptyApp() : eng::Application(fuzzProduct()) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { eng::Director::getInstance().stopAnimation(); }
    void applicationWillEnterForeground() override {
        eng::Director::getInstance().startAnimation();
    }
};

EmptyApp& app() {
    // Made on the first input and kept for the rest, like the runner's one engine.
    static eng::HeadlessEngine engine(640, 1136);
    static EmptyApp a;
    static const bool scene = [] {
        eng::Director::getInstance().runWithScene(eng::create<eng::Scene>());
        return true;
    }();
    (void)scene;
    return a;
}

// A refused line has a short message with no control characters, and a short excerpt.
void checkRefusal(const std::string& line, const std::string& error) {
    if (error.empty()) fail("refused without a message");
    if (error.size() > 400) fail("a message too long");
    for (unsigned char c : error)
        if (c < 0x20 || c == 0x7F) fail("a control character in a message");
    if (eng::scriptExcerpt(line, 120).size() > 123) fail("an excerpt too long");
}

// An accepted line has its numbers in range; it runs (waits cut short, no shots written).
void checkAndRun(EmptyApp& a, const eng::ScriptCommand& cmd) {
    switch (cmd.kind) {
        case eng::ScriptCommand::Wait:
            if (!std::isfinite(cmd.seconds) || cmd.seconds < 0 || cmd.seconds > 86400)
                fail("a wait out of range");
            a.advance(std::min(cmd.seconds, 0.05));
            break;
        case eng::ScriptCommand::Tap:
            if (!std::isfinite(cmd.x) || !std::isfinite(cmd.y) || std::fabs(cmd.x) > 10000 ||
                std::fabs(cmd.y) > 10000)
                fail("a tap out of range");
            a.tap(cmd.x, cmd.y);
            break;
        case eng::ScriptCommand::Shot:
            if (cmd.file.empty()) fail("a shot without a file");
            break;  // no files written while fuzzing
        case eng::ScriptCommand::Dump: {
            const std::string d = a.dump();
            if (d.empty() || d.front() != '{' || d.back() != '}') fail("a dump that is not JSON");
            break;
        }
        default: {
            std::string ignored;
            a.runCommand(cmd, ignored);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    EmptyApp& a = app();
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    size_t start = 0;
    for (int lines = 0; start <= text.size() && lines < 16; ++lines) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(start, nl - start);
        start = nl + 1;
        eng::ScriptCommand cmd;
        std::string error;
        if (eng::parseScriptLine(line, cmd, error))
            checkAndRun(a, cmd);
        else
            checkRefusal(line, error);
    }
    return 0;
}
