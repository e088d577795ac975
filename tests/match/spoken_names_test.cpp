// Every element the focus ring can reach in a match has a spoken name of its own, on every
// screen of the match: the cards, the preview's skip, the pause button and menu, the stage
// select, the start options, an outcome's buttons and a match's result.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/Focus.h"
#include "match/MatchDriver.h"
#include "match/MatchFocus.h"
#include "ui/Announcements.h"

namespace {

using matchtest::MatchDriver;
using matchtest::Setup;

struct ScreenCase {
    const char* screen;
    std::function<Setup()> setup;
    std::function<bool(MatchDriver&)> reach;  // brings the screen in front
    std::function<std::string()> oneName;     // a name the screen must hold
};

Setup duel() {
    Setup s = matchtest::seen(2);
    return s;
}

const ScreenCase kScreens[] = {
    {"a stage's cards", [] { return matchtest::seen(0); },
     [](MatchDriver& d) { return d.waitForPlayerInput(); }, [] { return say::button(say::Button::Pause); }},
    {"a preview's skip", [] { return MatchDriver::stage(25); },
     [](MatchDriver& d) { return d.openStage(25); }, [] { return say::button(say::Button::Skip); }},
    {"the pause menu", [] { return matchtest::seen(0); },
     [](MatchDriver& d) {
         return d.waitForPlayerInput() && d.tapMenuItem(MainScene::kTagHelpButton) &&
                d.waitForPhase(match::Pause) && (d.advance(0.6), true);
     },
     [] { return say::button(say::Button::BackToTitle); }},
    {"the stage select", [] { return MatchDriver::stage(3); },
     [](MatchDriver& d) { return d.waitForPhase(match::OptionScreen) && (d.advance(0.6), true); },
     [] { return say::stageButton(2, true); }},
    {"the start options", duel,
     [](MatchDriver& d) { return d.waitForPhase(match::OptionScreen) && (d.advance(0.6), true); },
     [] { return say::button(say::Button::Start); }},
    {"a lost stage", [] { return MatchDriver::stage(25); },
     [](MatchDriver& d) { return d.loseStageTwentyFive() && (d.advance(2), true); }, [] { return say::button(say::Button::Retry); }},
    {"a match's result", [] { return matchtest::seen(1); },
     [](MatchDriver& d) { return (d.playUntilMatchResult(), d.advance(2), true); }, [] { return say::button(say::Button::Retry); }},
};

TEST(SpokenNames, EveryTargetOfEveryMatchScreenHasANameOfItsOwn) {
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.screen);
        MatchDriver d(c.setup());
        ASSERT_TRUE(c.reach(d)) << d.where();
        const std::vector<eng::FocusTarget> targets = focus::matchTargets(d.m());
        ASSERT_FALSE(targets.empty()) << d.where();
        std::set<std::string> names;
        for (const eng::FocusTarget& t : targets) {
            EXPECT_FALSE(t.name.empty()) << "target " << t.id;
            EXPECT_TRUE(names.insert(t.name).second) << t.name;
        }
        EXPECT_TRUE(names.count(c.oneName())) << c.oneName();
    }
}

}  // namespace
