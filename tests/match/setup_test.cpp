// The game scene as it is made: the scene and its layers, the settings it reads, each game type's
// first screen, all thirty stages, and the deal.
#include <set>

#include "match/MatchDriver.h"

namespace {

using matchtest::MatchDriver;
using matchtest::seen;

TEST(Setup, TheSceneIsNamedMainAndHoldsTheControllerWithItsLayersInOrder) {
    MatchDriver d(seen(1));
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getSceneName(), "main");
    ASSERT_EQ(scene->getChildren().size(), 1u);
    MainScene& m = d.m();
    ASSERT_NE(m.view().dealer(), nullptr);
    ASSERT_NE(m.view().gameObject(), nullptr);
    ASSERT_NE(m.view().parameterLayer(), nullptr);
    ASSERT_NE(m.view().optionLayer(), nullptr);
    // The dealer with its cards lies lowest and the option layer on top, so a menu can cover
    // everything drawn by the other three. The message and panel layers start level at 1.
    EXPECT_EQ(m.view().dealer()->getLocalZOrder(), 0);
    EXPECT_EQ(m.view().gameObject()->getLocalZOrder(), 1);
    EXPECT_EQ(m.view().parameterLayer()->getLocalZOrder(), 1);
    EXPECT_EQ(m.view().optionLayer()->getLocalZOrder(), 3);
    // The background is drawn first, under everything.
    auto* bg = dynamic_cast<eng::Sprite*>(m.getChildren().front().get());
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getSourceName(), "bg/back_ground1.jpg");
    EXPECT_EQ(bg->getPosition(), eng::Vec2(160, 284));
    EXPECT_NE(m.getChildByTag(MainScene::kTagPassButton), nullptr);
    EXPECT_NE(m.getChildByTag(MainScene::kTagHelpButton), nullptr);
    // Pass and help buttons exist from the start, while the action buttons are made only when a
    // result needs them, so their tag must find nothing yet.
    EXPECT_EQ(m.getChildByTag(MainScene::kTagActionButton), nullptr);
    // One listener per name: a second one would have each notice handled twice, and the turn logic
    // counts the flip notices to know when both cards are up.
    EXPECT_EQ(eng::EventDispatcher::getInstance().customListenerCount("READY_DONE"), 1u);
    EXPECT_EQ(eng::EventDispatcher::getInstance().customListenerCount("FLIPED"), 1u);
}

TEST(Setup, TheShortScreenUsesTheSecondBackgroundAndTheShortPanel) {
    auto s = seen(0);
    s.frameHeight = 960;
    MatchDriver d(s);
    EXPECT_EQ(d.m().view().layout(), Layout::Short);
    auto* bg = dynamic_cast<eng::Sprite*>(d.m().getChildren().front().get());
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getSourceName(), "bg/back_ground2.jpg");
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    // A frame 960 high is 480 design points, half as with the tall screen's 1136 and 568. The
    // limit panel hangs 12 points under that top edge, at 468.
    EXPECT_EQ(d.m().view().parameterLayer()->getChildByTag(1)->getPositionY(), 480 - 12);
    d.takePair();
    // Stage 1 deals 4 lines of 4 cards, so one taken pair leaves 14 of 16.
    EXPECT_EQ(d.m().view().dealer()->getRemainCount(), 14);
}

TEST(Setup, StoredSettingsAreReadWithTheirDefaults) {
    struct Case {
        std::map<std::string, int> ints;
        bool simple;
        int strength, speed;
    };
    // The first case stores neither number and so reads both defaults. The second stores 4 and 0,
    // which shows that a stored 0 is a real value and is not mistaken for a missing one.
    for (const Case& c :
         {Case{{}, false, 1, 1},
          Case{{{StoreKey::ComStrength, 4}, {StoreKey::FlipSpeed, 0}}, true, 4, 0}}) {
        auto s = seen(1);
        for (const auto& [k, v] : c.ints) s.ints[k] = v;
        // The card type is written in both cases, so its own default is not covered here; the next
        // test reads it.
        s.bools[StoreKey::SimpleCardType] = c.simple;
        MatchDriver d(s);
        EXPECT_EQ(d.m().state().comStrength, c.strength);
        EXPECT_EQ(d.m().state().flipSpeed, c.speed);
        EXPECT_EQ(d.m().view().isSimpleCardType(), c.simple);
        EXPECT_EQ(d.m().view().tutorialFlags(), 3);
    }
}

// A value the game cannot use (an edited or damaged store) reads as if it were missing.
TEST(Setup, StoredSettingsOutsideTheirRangeReadAsTheDefault) {
    // The board's line count is the field type plus 4, so these values aim at that sum: -4 would
    // give no lines at all, 252 would give 256, which is 0 in eight bits, and 2147483644 is the
    // smallest int that overflows when 4 is added. 5 is one above the highest strength the test
    // before this one accepts.
    for (const int bad : {-4, -1, 5, 252, 2147483644, 2147483647}) {
        SCOPED_TRACE(bad);
        auto s = seen(1);
        // The card type goes in as an int here, not through the bools, so that it can hold
        // something that is neither 0 nor 1.
        for (const char* key : {StoreKey::ComStrength, StoreKey::FieldType, StoreKey::FlipSpeed,
                                StoreKey::SimpleCardType})
            s.ints[key] = bad;
        MatchDriver d(s);
        EXPECT_EQ(d.m().state().comStrength, StoreKey::ComStrengthDefault);
        EXPECT_EQ(d.m().state().flipSpeed, StoreKey::FlipSpeedDefault);
        EXPECT_EQ(d.m().view().isSimpleCardType(), StoreKey::SimpleCardTypeDefault);
        // The board of the default field type, every card on the screen.
        EXPECT_EQ(d.m().state().lineCount, StoreKey::FieldTypeDefault + 4);
        // Cards wait left of the screen until their line is dealt, so the positions mean something
        // only after the whole deal has slid in.
        d.advance(2.0);
        EXPECT_EQ(d.m().view().dealer()->getRemainCount(), 20);
        for (const auto& cell : d.cells()) {
            const eng::Vec2 p = match::centreInScene(*cell.card);
            EXPECT_TRUE(p.x > 0 && p.x < 320 && p.y > 0 && p.y < 568) << p.x << "," << p.y;
        }
    }
}

// What each game type shows first.
struct FirstScreen {
    const char* name;
    int gameType;
    int clearStage;
    int8_t phase;
    bool optionScreen;
    int stage;
    int lines;
};
// GoogleTest finds this overload by the argument's type and prints the name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const FirstScreen& c, std::ostream* os) { *os << c.name; }

class FirstScreens : public ::testing::TestWithParam<FirstScreen> {};

TEST_P(FirstScreens, EachGameTypeOpensWithItsScreen) {
    const FirstScreen& c = GetParam();
    auto s = seen(c.gameType);
    s.ints[StoreKey::ClearStage] = c.clearStage;
    MatchDriver d(s);
    EXPECT_EQ(d.m().state().phase, c.phase);
    EXPECT_EQ(d.m().view().isOptionScreen(), c.optionScreen);
    // An option screen needs touches at once, while a game type that goes straight to the deal
    // keeps them off until the cards are out.
    EXPECT_EQ(d.m().view().inputEnabled(), c.optionScreen);
    EXPECT_EQ(d.m().state().stageNumber, c.stage);
    EXPECT_EQ(d.m().state().lineCount, c.lines);
    EXPECT_EQ(d.m().state().isStageMode, c.gameType == 0);
    EXPECT_EQ(d.m().state().isVersusCom, c.gameType == 1);
    EXPECT_EQ(d.m().view().optionLayer()->getChildByTag(5) != nullptr, c.optionScreen);
    // The prompt over an option screen, or the turn order over a match's deal.
    EXPECT_EQ(d.m().view().gameObject()->getChildByTag(GameObject::kTagMessage) != nullptr,
              c.optionScreen || c.gameType == 1);
    // Who leads is fixed only for the stage mode and for the match against the COM. With two
    // people no leader is asserted, so a test of that type has to read the mover from the state.
    if (c.gameType != 2) { EXPECT_EQ(d.m().state().leadPlayer, 0); }
}

// Stage mode has two openings: with no stage cleared it deals stage 1 and its four lines directly,
// and with seven cleared it stops at the stage select, where the line count is still the five of a
// match without a stage.
INSTANTIATE_TEST_SUITE_P(
    GameTypes, FirstScreens,
    ::testing::Values(FirstScreen{"StageOneDirectly", 0, 0, match::Deal, false, 1, 4},
                      FirstScreen{"StageSelect", 0, 7, match::OptionScreen, true, 0, 5},
                      FirstScreen{"VersusCom", 1, 0, match::Deal, false, 0, 5},
                      FirstScreen{"StartOptions", 2, 0, match::OptionScreen, true, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Every stage's board, limit and preview, as the stage select deals it.
struct StageCase {
    int stage, lines, cards;
    bool time;
    int limit;
    float preview;
};
void PrintTo(const StageCase& c, std::ostream* os) { *os << "stage " << c.stage; }

class Stages : public ::testing::TestWithParam<StageCase> {};

TEST_P(Stages, TheStageSelectDealsTheStagesBoardWithItsLimitAndPreview) {
    const StageCase& c = GetParam();
    MatchDriver d(MatchDriver::stage(c.stage));
    // With nothing cleared before it, stage 1 is dealt without a stage select, so there is nothing
    // to choose.
    if (c.stage > 1) { ASSERT_TRUE(d.chooseStage(c.stage)); }
    EXPECT_EQ(d.m().state().stageNumber, c.stage);
    EXPECT_EQ(d.m().state().lineCount, c.lines);
    // Six lines can hold 26 or 30 cards, so the line count alone does not settle the board; this
    // flag tells the two apart.
    EXPECT_EQ(d.m().state().isTwentySix, c.cards == 26);
    EXPECT_EQ(d.m().state().isTimeLimit, c.time);
    if (c.time) {
        EXPECT_EQ(d.m().state().timeLimit, c.limit);
        EXPECT_EQ(d.m().state().timeLeft, c.limit);
    } else {
        EXPECT_EQ(d.m().state().missLimit, c.limit);
    }
    EXPECT_FLOAT_EQ(d.m().state().previewTime, c.preview);
    EXPECT_EQ(d.m().state().missCount, 0);
    // This moment is 0.1 s after the deal's end at 1.5 s. A running clock has not had its first
    // tick, so the panel still shows the full limit, and even the shortest preview, 5 s, is still
    // open.
    d.advance(1.6);
    EXPECT_EQ(d.cells().size(), static_cast<size_t>(c.cards));
    EXPECT_EQ(d.m().view().dealer()->getRemainCount(), c.cards);
    // The limit frame shows the stage's allowance.
    auto* limit = d.m().view().parameterLayer()->getChildByTag(1);
    ASSERT_NE(limit, nullptr);
    char text[16];
    if (c.time) {
        // The seconds are padded to two digits: a limit of 90 reads 1:30 and one of 45 reads 0:45.
        // A miss limit of 10 reads 0/10.
        std::snprintf(text, sizeof text, "%d:%02d", c.limit / 60, c.limit % 60);
    } else {
        std::snprintf(text, sizeof text, "0/%d", c.limit);
    }
    EXPECT_EQ(limit->getChildByTag<eng::Label>(1)->getString(), text);
    EXPECT_EQ(d.m().view().buttonBarUp(), c.preview > 0);
    // A preview holds the phase at Deal although all cards are out; without one the person's turn
    // has begun by now.
    EXPECT_EQ(d.m().state().phase, c.preview > 0 ? match::Deal : match::PlayerTurn);
}

INSTANTIATE_TEST_SUITE_P(
    AllThirty, Stages,
    ::testing::Values(StageCase{1, 4, 16, true, 180, 0}, StageCase{2, 4, 16, false, 30, 0},
                      StageCase{3, 5, 20, true, 180, 0}, StageCase{4, 5, 20, false, 30, 0},
                      StageCase{5, 4, 16, true, 60, 0}, StageCase{6, 4, 16, false, 15, 0},
                      StageCase{7, 5, 20, false, 15, 0}, StageCase{8, 5, 20, true, 90, 0},
                      StageCase{9, 4, 16, true, 45, 5}, StageCase{10, 4, 16, false, 10, 5},
                      StageCase{11, 6, 26, false, 30, 0}, StageCase{12, 5, 20, true, 60, 5},
                      StageCase{13, 6, 26, true, 120, 0}, StageCase{14, 4, 16, false, 7, 5},
                      StageCase{15, 5, 20, false, 10, 10}, StageCase{16, 6, 30, false, 30, 0},
                      StageCase{17, 6, 26, false, 20, 10}, StageCase{18, 6, 30, true, 120, 0},
                      StageCase{19, 6, 26, true, 60, 10}, StageCase{20, 4, 16, false, 3, 5},
                      StageCase{21, 6, 30, true, 60, 10}, StageCase{22, 5, 20, false, 5, 10},
                      StageCase{23, 6, 26, true, 45, 10}, StageCase{24, 6, 26, false, 15, 20},
                      StageCase{25, 4, 16, false, 1, 10}, StageCase{26, 6, 26, false, 10, 20},
                      StageCase{27, 6, 30, false, 10, 20}, StageCase{28, 5, 20, false, 1, 10},
                      StageCase{29, 6, 26, false, 5, 20}, StageCase{30, 6, 30, false, 5, 20}),
    [](const auto& info) { return "Stage" + std::to_string(info.param.stage); });

TEST(Deal, OneLinePerTickFromTheTopThenReadyDoneAfterOneAndAHalfSeconds) {
    struct Case {
        int gameType;
        int fieldType;
        int lines;
    };
    // Stage 1 deals its own four lines although field type 1 would give five, so the stored type
    // must not reach stage mode. Against the COM, type 2 gives 2 + 4 = 6 lines.
    for (const Case& c : {Case{0, 1, 4}, Case{1, 2, 6}}) {
        SCOPED_TRACE(c.lines);
        auto s = seen(c.gameType);
        s.ints[StoreKey::FieldType] = c.fieldType;
        MatchDriver d(s);
        EXPECT_EQ(d.m().state().phase, match::Deal);
        // The lines fall every 0.15 s from 0.15 s on. Starting at 0.1 s puts each check 0.1 s
        // after a tick and 0.05 s before the next (0.25, 0.40, 0.55), so frame rounding cannot
        // move a tick across a check.
        d.advance(0.1);
        EXPECT_EQ(d.m().view().dealtLines(), 0);
        for (int k = 1; k <= c.lines; ++k) {
            d.advance(0.15);
            EXPECT_EQ(d.m().view().dealtLines(), k);
            EXPECT_EQ(MatchDriver::effectCount("audio/SE_throw.wav"), k);
            // Lines come in from the top: line lines-k has started to move, the line below not yet.
            for (const auto& cell : d.cells()) {
                const float x = match::centreInScene(*cell.card).x;
                if (cell.line == c.lines - k &&
                    cell.pos == d.m().view().dealer()->getLineCardCount(cell.line) - 1) {
                    EXPECT_GT(x, -100.0f);
                }
                if (cell.line < c.lines - k) { EXPECT_FLOAT_EQ(x, -100.0f); }
            }
        }
        EXPECT_FALSE(d.m().isScheduled("dealNextLine"));
        // "READY_DONE" comes 1.5 s after the deal began.
        d.advance(1.45 - (0.1 + 0.15 * c.lines));
        EXPECT_EQ(d.m().state().phase, match::Deal);
        EXPECT_FALSE(d.m().view().isBgmStarted());
        d.advance(0.05);
        EXPECT_NE(d.m().state().phase, match::Deal);
        // The highest line came in first; once every card has slid in, each sits in its column.
        d.advance(0.5);
        EXPECT_EQ(d.m().view().dealtLines(), c.lines);
        // Half a column's width. Six lines have five columns, with centres at 32, 96, 160, 224 and
        // 288; smaller boards have four, at 40, 120, 200 and 280.
        const float s2 = c.lines == 6 ? 320.0f / 10 : 320.0f / 8;
        for (const auto& cell : d.cells()) {
            EXPECT_FLOAT_EQ(match::centreInScene(*cell.card).x, (2 * cell.pos + 1) * s2);
        }
        EXPECT_TRUE(d.m().view().isBgmStarted());
    }
}

TEST(Deal, ARunnerDumpListsEveryCardInGridOrderAtItsPlace) {
    MatchDriver d(seen(0));
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    d.tapCard(5);
    d.advance(0.4);
    const std::string dump = d.dump();
    // The miss limit and the time left are looked for by key alone, so their values are not
    // pinned; all the other entries must match with their values.
    for (const char* key :
         {"\"gameType\":0", "\"phase\":3", "\"currentPlayer\":0", "\"leadPlayer\":0", "\"stage\":1",
          "\"lineCount\":4", "\"isTwentySix\":false", "\"remain\":16", "\"missCount\":0",
          "\"isTimeLimit\":true", "\"roundIndex\":0", "\"roundResults\":[0,0,0]",
          "\"roundCards\":[[0,0,0],[0,0,0]]", "\"marks\":[0,1]", "\"faceToFace\":false",
          "\"inputEnabled\":true", "\"missLimit\":", "\"timeLeft\":"}) {
        EXPECT_NE(dump.find(key), std::string::npos) << key << " in " << dump;
    }
    const auto* five = d.cell(5);
    char card[160];
    std::snprintf(
        card, sizeof card,
        "{\"glid\":5,\"line\":1,\"pos\":1,\"id\":%d,\"state\":1,\"faceUp\":true,\"x\":120",
        five->card->getCardID());
    EXPECT_NE(dump.find(card), std::string::npos) << dump;
    EXPECT_NE(dump.find("{\"glid\":0,\"line\":0,\"pos\":0,"), std::string::npos);
    EXPECT_NE(dump.find("{\"glid\":15,\"line\":3,\"pos\":3,"), std::string::npos);
}

}  // namespace

namespace {

// Every picture the sprites under a node draw from.
void collectPictures(const eng::Node& node, std::set<std::string>& out) {
    if (const auto* sprite = dynamic_cast<const eng::Sprite*>(&node))
        if (!sprite->getSourceName().empty()) out.insert(sprite->getSourceName());
    for (const auto& child : node.getChildren()) collectPictures(*child, out);
}

// The names in shown that are not in asked.
std::vector<std::string> notAskedFor(const std::set<std::string>& shown,
                                     const std::vector<std::string>& asked) {
    // An empty result means that everything shown was asked for. Names that were asked for but are
    // not shown are no error, so the scene's list may be longer than one moment needs.
    std::vector<std::string> missing;
    for (const auto& name : shown)
        if (std::find(asked.begin(), asked.end(), name) == asked.end()) missing.push_back(name);
    return missing;
}

class PicturesAhead : public ::testing::TestWithParam<int> {};  // the game type

// In a window the scene has these decoded off the main thread while it slides in and while the
// cards are dealt: what is missing from its list is decoded on the frame that first shows it.
TEST_P(PicturesAhead, TheOptionPromptAndTheFirstTurnShowOnlyPicturesTheSceneAsksForAhead) {
    // Both heights are tried because the short screen has its own layout and may draw from other
    // pictures.
    for (const float height : {1136.0f, 960.0f}) {
        SCOPED_TRACE(height);
        auto s = seen(GetParam());
        s.frameHeight = height;
        s.ints[StoreKey::ClearStage] = 3;  // stage mode opens with the stage select
        MatchDriver d(s);
        MainScene& m = d.m();
        // A match against the COM has no option screen and goes on to the check of the first turn.
        if (m.view().isOptionScreen()) {
            d.advance(0.6);  // the prompt comes as the scene is in
            std::set<std::string> prompt;
            collectPictures(*m.view().gameObject(), prompt);
            // Guards the comparison after it, which an empty set would pass without having looked
            // at a single picture.
            EXPECT_FALSE(prompt.empty());
            // Comparing with an empty list, not just testing for emptiness, makes a failure print
            // the names that are missing.
            EXPECT_EQ(notAskedFor(prompt, m.picturesForPlay()), std::vector<std::string>{});
        }
        if (GetParam() == 0) { ASSERT_TRUE(d.chooseStage(2)); }
        if (GetParam() == 2) { ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15)); }
        ASSERT_TRUE(d.waitForPlayerInput(3.0));
        // The panels and the messages are gathered once input is open. The cards themselves hang
        // under the dealer and are not part of this check.
        std::set<std::string> play;
        collectPictures(*m.view().parameterLayer(), play);
        collectPictures(*m.view().gameObject(), play);
        EXPECT_FALSE(play.empty());
        EXPECT_EQ(notAskedFor(play, m.picturesForPlay()), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(GameTypes, PicturesAhead, ::testing::Values(0, 1, 2),
                         matchtest::gameTypeName);

}  // namespace
