// Golden replays: a seeded script of touches, keys and waits is played on the game scene and its
// final dump is compared with the one checked in beside the script. A change in behaviour shows up
// as a difference. TAVRO_UPDATE_GOLDEN=1 rewrites the golden files from the current build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Action.h"
#include "engine/Application.h"
#include "match/MatchDriver.h"

namespace {

using matchtest::MatchDriver;

const std::string kDir = std::string(TAVRO_SOURCE_DIR) + "/tests/replay/";

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One step of a replay on the driver; an error text, or "" when it was played.
std::string playStep(MatchDriver& d, const std::string& step) {
    std::istringstream words(step);
    std::string cmd;
    words >> cmd;
    if (cmd == "card") {
        int gridIndex = 0;
        words >> gridIndex;
        if (!d.main()) return "error: no game scene at: " + step;
        d.tapCard(gridIndex);
        return "";
    }
    if (cmd == "option") {
        int frame = 0, child = 0;
        words >> frame >> child;
        if (!d.main() || !d.tapFrameChild(frame, child)) return "error: no such button at: " + step;
        return "";
    }
    eng::ScriptCommand c;
    std::string why;
    if (!eng::parseScriptLine(step, c, why)) return "error: " + why + " at: " + step;
    switch (c.kind) {
        case eng::ScriptCommand::Wait: d.advance(c.seconds); return "";
        case eng::ScriptCommand::Tap: d.tap({c.x, c.y}); return "";
        case eng::ScriptCommand::Key: d.engine.key(c.key); return "";
        default: return "error: not a step of a replay: " + step;
    }
}

// Script lines: the runner's own (tavro --script: "wait <seconds>", "tap <x> <y>" in design
// points, "key <name>", "# ..."), read by the runner's reader, and the replay's: "game <type>",
// "seed <n>", "store <key> <int>" (the set-up, wherever they stand), "card <grid index>" (a tap on
// that cell's card), "option <frame> <tag>" (a tap on a button of an option screen).
// Returns the dump after the last line, or an error text starting with "error".
std::string play(const std::string& script) {
    matchtest::Setup setup;
    setup.start = false;
    std::istringstream in(script);
    std::string line;
    std::vector<std::string> steps;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string cmd;
        if (!(words >> cmd) || cmd[0] == '#') continue;
        if (cmd == "game") {
            words >> setup.gameType;
        } else if (cmd == "seed") {
            words >> setup.seed;
        } else if (cmd == "store") {
            std::string key;
            int value = 0;
            words >> key >> value;
            setup.ints[key] = value;
        } else {
            steps.push_back(line);
        }
    }
    MatchDriver d(setup);
    d.start();
    for (const std::string& step : steps) {
        const std::string error = playStep(d, step);
        if (!error.empty()) return error;
    }
    if (!d.main()) return "error: the game scene has gone";
    return d.dump() + "\n";
}

class GoldenReplay : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenReplay, TheSeededScriptEndsInTheCheckedInDump) {
    const std::string name = GetParam();
    const std::string script = readFile(kDir + name + ".script");
    ASSERT_FALSE(script.empty()) << "missing " << name << ".script";
    const std::string first = play(script);
    ASSERT_EQ(first.rfind("error", 0), std::string::npos) << first;
    const std::string second = play(script);
    EXPECT_EQ(first, second) << "the same seed must give the same dump";

    const std::string goldenPath = kDir + name + ".golden.json";
    const char* update = std::getenv("TAVRO_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(goldenPath) << first;
        GTEST_SKIP() << "rewrote " << goldenPath;
    }
    const std::string golden = readFile(goldenPath);
    ASSERT_FALSE(golden.empty()) << "missing " << goldenPath << " (run with TAVRO_UPDATE_GOLDEN=1)";
    EXPECT_EQ(first, golden);
}

TEST(GoldenReplay, ReducedMotionPlaysTheFirstStagesToTheSameDump) {
    const std::string script = readFile(kDir + "stage_mode.script");
    ASSERT_FALSE(script.empty());
    const std::string moving = play(script);
    eng::setReducedMotion(true);
    const std::string still = play(script);
    eng::setReducedMotion(false);
    ASSERT_EQ(still.rfind("error", 0), std::string::npos) << still;
    EXPECT_EQ(still, moving);
    EXPECT_EQ(still, readFile(kDir + "stage_mode.golden.json"));
}

TEST(GoldenReplay, AnotherSeedDealsAnotherBoard) {
    const std::string script = readFile(kDir + "versus_com.script");
    ASSERT_FALSE(script.empty());
    EXPECT_NE(play(script), play(script + "\nseed 99\n"));
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenReplay,
                         ::testing::Values("versus_com", "stage_mode", "duel_face_to_face"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
