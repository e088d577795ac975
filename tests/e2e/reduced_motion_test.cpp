// Reduced motion through the runner: the cards of the deal stand at their places from the start,
// and the first stage played with its option dumps exactly what it dumps with motion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/Runner.h"

namespace e2e {
namespace {

// The README's first stage: the stage button, the tutorial's page, the first card; a dump as the
// deal begins (every card where it starts), one during it and one at the end.
std::vector<json> firstStage(TempDir& dir, const std::vector<std::string>& extra) {
    Session s(
        {dir.file(extra.empty() ? "moving.txt" : "still.txt"), "", 1136, 1, extra, "C.UTF-8", ""});
    std::vector<json> dumps;
    s.wait(0.5);
    s.tap(160, 266);
    s.wait(1.5);
    s.tap(160, 240);
    s.wait(0.8);
    dumps.push_back(s.dump());
    s.wait(0.4);
    dumps.push_back(s.dump());
    s.wait(1.8);
    s.tap(40, 82);
    s.wait(0.5);
    dumps.push_back(s.dump());
    EXPECT_EQ(s.finish(), 0);
    return dumps;
}

TEST(ReducedMotion, TheFirstStageEndsInTheSameDumpAndItsCardsFlyNoMore) {
    TempDir dir;
    const std::vector<json> moving = firstStage(dir, {});
    const std::vector<json> still = firstStage(dir, {"--reduced-motion"});
    ASSERT_EQ(moving.size(), 3u);
    ASSERT_EQ(still.size(), 3u);
    // The stores differ only by their files' names, which the dump does not show.
    EXPECT_EQ(still[2].dump(), moving[2].dump());
    // During the deal a card with motion may be on its way; without, each is where it started
    // or where it lands.
    const auto between = [](const std::vector<json>& run) {
        const json& start = run[0].at("cards");
        const json& now = run[1].at("cards");
        const json& end = run[2].at("cards");
        int n = 0;
        for (size_t i = 0; i < end.size() && i < start.size() && i < now.size(); ++i) {
            const auto at = [&](const json& c) {
                return c.at("x") == now[i].at("x") && c.at("y") == now[i].at("y");
            };
            if (!at(start[i]) && !at(end[i])) ++n;
        }
        return n;
    };
    ASSERT_EQ(moving[0].at("cards").size(), 16u);
    EXPECT_GT(between(moving), 0) << moving[1].at("cards").dump();
    EXPECT_EQ(between(still), 0) << still[1].at("cards").dump();
}

}  // namespace
}  // namespace e2e
