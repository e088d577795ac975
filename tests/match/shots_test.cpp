// Pictures of the game scene in play, for a person to look at: set TAVRO_MATCH_SHOTS to a folder
// and the run writes match_stage.png, match_com.png, match_face_to_face.png and pictures of the
// preview with its skip button, a lost stage with its buttons and the pause menu there; the
// crowded moments (results, face to face, the preview and a lost stage) on the short screen too;
// on both design areas the veiled pause menu, the veiled review request and a button held down,
// and the help button greyed during the deal after a retry.
#include <cstdlib>

#include "match/MatchDriver.h"
#include "ui/shot_language.h"

namespace {

// The initialiser runs before main, so the environment is registered before any test starts.
// GoogleTest owns the object from then on, and nothing here may delete it.
const auto* const kShotLanguage = ::testing::AddGlobalTestEnvironment(new uitest::ShotLanguage);

using matchtest::MatchDriver;
using matchtest::seen;

// An unset variable and an empty one both give an empty string, which the tests take as the sign
// to skip. The null check has to stay, because a std::string must not be built from a null
// pointer. The folder is returned as given, so each caller adds the slash.
std::string shotDir() {
    const char* dir = std::getenv("TAVRO_MATCH_SHOTS");
    return dir ? dir : "";
}

TEST(Shots, AStageInPlay) {
    // GTEST_SKIP returns from the test body, so an ordinary run without the folder never builds a
    // driver here.
    if (shotDir().empty()) GTEST_SKIP() << "TAVRO_MATCH_SHOTS not set";
    MatchDriver d(MatchDriver::stage(11));
    ASSERT_TRUE(d.openStage(11));
    ASSERT_TRUE(d.waitForPlayerInput(1.0));
    d.takePair();
    d.takePair();
    d.missTurn();
    d.advance(0.5);
    auto [a, b] = d.missPositions();
    // Only the first card of a pair that does not match is tapped, so the picture catches a turn
    // half done, with one card up.
    d.tapCard(a);
    d.advance(0.4);
    EXPECT_TRUE(d.engine.shot(shotDir() + "/match_stage.png"));
}

TEST(Shots, AComMatchInPlay) {
    if (shotDir().empty()) GTEST_SKIP() << "TAVRO_MATCH_SHOTS not set";
    MatchDriver d(seen(1));
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    d.takePair();
    d.missTurn();
    // The player's miss has passed the turn on, so this waits on the state for two chosen cards
    // instead of guessing how long the computer takes. The 0.35 s that follow give the cards time
    // to turn before the picture.
    ASSERT_TRUE(d.waitFor([&] { return d.m().state().chosenCount == 2; }, 3.0));
    d.advance(0.35);
    EXPECT_TRUE(d.engine.shot(shotDir() + "/match_com.png"));
}

TEST(Shots, AFaceToFaceMatch) {
    if (shotDir().empty()) GTEST_SKIP() << "TAVRO_MATCH_SHOTS not set";
    MatchDriver d(seen(2));
    // The taps below need the options frame in front, so the phase is checked first. The last of
    // the three taps leads on to the deal, which is why player input is awaited right after it.
    ASSERT_TRUE(d.waitForPhase(match::OptionScreen, 0.1));
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 11));
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 14));
    ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15));
    ASSERT_TRUE(d.waitForPlayerInput(3.0));
    // The miss between the two pairs hands the turn over, so each seat has taken a pair by the
    // time of the picture.
    d.takePair();
    d.missTurn();
    d.takePair();
    d.advance(0.5);
    d.tapCard(d.pairPositions().front().first);
    d.advance(0.4);
    EXPECT_TRUE(d.engine.shot(shotDir() + "/match_face_to_face.png"));
}

TEST(Shots, AComMatchOnTheShortScreen) {
    if (shotDir().empty()) GTEST_SKIP() << "TAVRO_MATCH_SHOTS not set";
    auto s = seen(1);
    // Changes to the setup must come before the driver is built from it.
    s.frameHeight = 960;
    s.ints[StoreKey::FieldType] = 2;
    MatchDriver d(s);
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    d.takePair();
    d.advance(0.5);
    d.tapCard(d.pairPositions().front().first);
    d.advance(0.4);
    EXPECT_TRUE(d.engine.shot(shotDir() + "/match_com_short.png"));
}

TEST(Shots, ThePreviewWithItsSkipButton) {
    if (shotDir().empty()) GTEST_SKIP() << "TAVRO_MATCH_SHOTS not set";
    MatchDriver d(MatchDriver::stage(17));
    ASSERT_TRUE(d.openStage(17));
    // Long enough for the cards to turn up (at stage 9 they are all up 0.35 s after the skip
    // button appears) and short enough to stay inside the preview.
    d.advance(0.6);
    EXPECT_TRUE(d.engine.shot(shotDir() + "/match_preview.png"));
}

TEST(Shots, ALostStageWithItsButtons) {
    if (shotDir().empty()) GTEST_SKIP() << "TAVRO_MATCH_SHOTS not set";
    MatchDriver d(MatchDriver::stage(25));
    ASSERT_TRUE(d.loseStageTwentyFive());
    // The buttons come up about 1 s after the loss, so 1.25 s leaves them a moment to settle.
    d.advance(1.25);
    EXPECT_TRUE(d.engine.shot(shotDir() + "/match_lost.png"));
}

TEST(Shots, ThePauseMenu) {
    if (shotDir().empty()) GTEST_SKIP() << "TAVRO_MATCH_SHOTS not set";
    MatchDriver d(seen(1));
    ASSERT_TRUE(d.waitForPlayerInput(2.0));
    d.keyBack();
    d.advance(0.6);
    EXPECT_TRUE(d.engine.shot(shotDir() + "/match_pause.png"));
}

TEST(Shots, VeilsPressedAndGreyedButtonsOnBothScreens) {
    if (shotDir().empty()) GTEST_SKIP() << "TAVRO_MATCH_SHOTS not set";
    // Each block in the loop has its own scope, so one driver is gone before the next is built and
    // no two games run at once.
    for (float frame : {1136.0f, 960.0f}) {
        // 1136 gives "tall", while 960 is not greater than 960 and gives "short". The area goes
        // into each file name, so the second pass does not overwrite the first.
        const std::string area = frame > 960 ? "tall" : "short";
        {
            auto s = seen(1);
            s.frameHeight = frame;
            MatchDriver d(s);
            ASSERT_TRUE(d.waitForPlayerInput(2.0));
            d.takePair();
            d.keyBack();
            d.advance(0.6);
            EXPECT_TRUE(d.engine.shot(shotDir() + "/match_pause_veil_" + area + ".png"));
        }
        {
            auto s = MatchDriver::stage(30);
            s.frameHeight = frame;
            MatchDriver d(s);
            ASSERT_TRUE(d.openStage(30));
            ASSERT_TRUE(d.tapMenuItem(MainScene::kTagPassButton));
            ASSERT_TRUE(d.waitForPlayerInput(3.0));
            // Clears the board pair by pair. The phase is tested as well as the pairs, because
            // taking the last pair ends the player's turn.
            while (!d.pairPositions().empty() && d.m().state().phase == match::PlayerTurn)
                d.takePair();
            // Input is shut for a moment after the finish. A tap sent at once would be lost and
            // the review request would not open.
            d.advance(0.5);
            d.tap({160, 300});
            d.advance(0.4);
            EXPECT_TRUE(d.engine.shot(shotDir() + "/match_review_veil_" + area + ".png"));
        }
        {
            auto s = MatchDriver::stage(25);
            s.frameHeight = frame;
            MatchDriver d(s);
            ASSERT_TRUE(d.loseStageTwentyFive());
            d.advance(1.25);
            // The retry button held down (left of the bar), beside the back button at rest.
            eng::Node* bar = d.m().getChildByTag(MainScene::kTagActionButton);
            ASSERT_NE(bar, nullptr);
            // The button's position is relative to the bar, while the touch is given in world
            // coordinates, so it is converted through the bar.
            const eng::Vec2 at = bar->convertToWorldSpace(bar->getChildByTag(1)->getPosition());
            // A touch that begins and does not end keeps the button in its pressed look while the
            // picture is taken.
            d.engine.touchBegan(at.x, at.y);
            d.advance(0.1);
            EXPECT_TRUE(d.engine.shot(shotDir() + "/match_pressed_" + area + ".png"));
            // The touch ends 200 units to the right of where it began, away from the button, so
            // that it is not left open when the driver goes.
            d.engine.touchEnded(at.x + 200, at.y);
        }
        {
            auto s = seen(0);
            s.frameHeight = frame;
            MatchDriver d(s);
            ASSERT_TRUE(d.waitForPlayerInput(2.0));
            d.keyBack();
            d.advance(0.6);
            ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Pause, 12));  // retry
            // The picture has to fall inside the deal, while the help button is still greyed. A
            // longer wait would run on into play.
            d.advance(1.0);
            EXPECT_TRUE(d.engine.shot(shotDir() + "/match_retry_deal_" + area + ".png"));
        }
    }
}

TEST(Shots, AMatchResult) {
    if (shotDir().empty()) GTEST_SKIP() << "TAVRO_MATCH_SHOTS not set";
    MatchDriver d(seen(1));
    d.playUntilMatchResult();
    d.advance(2.5);
    EXPECT_TRUE(d.engine.shot(shotDir() + "/match_result.png"));
}

/// The frame heights of the tall and the short screen, with the file name ending of each.
const std::pair<float, const char*> kScreens[] = {{1136.0f, ""}, {960.0f, "_short"}};

TEST(Shots, FaceToFaceMatchesOnBothScreens) {
    if (shotDir().empty()) GTEST_SKIP() << "TAVRO_MATCH_SHOTS not set";
    // The tall screen adds nothing to the name and the short one adds "_short", as in
    // match_face_to_face_turn.png and match_face_to_face_turn_short.png.
    for (auto [height, tail] : kScreens) {
        auto s = seen(2);
        s.frameHeight = height;
        MatchDriver d(s);
        ASSERT_TRUE(d.waitForPhase(match::OptionScreen, 0.1));
        ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 12));
        ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 14));
        ASSERT_TRUE(d.tapFrameChild(OptionLayer::FrameTag::Options, 15));
        ASSERT_TRUE(d.waitForPlayerInput(3.0));
        // A pair for the seat that leads, then a miss hands the turn over.
        d.takePair();
        d.missTurn();
        d.advance(0.5);
        EXPECT_TRUE(d.engine.shot(shotDir() + "/match_face_to_face_turn" + tail + ".png"));
        // The same match is played on from the turn just pictured, so one driver serves both
        // pictures.
        d.playUntilMatchResult();
        d.advance(2.5);
        EXPECT_TRUE(d.engine.shot(shotDir() + "/match_result_face_to_face" + tail + ".png"));
    }
}

// The names end in "_short" so that these pictures lie beside those of the tall screen from the
// tests above instead of replacing them.
TEST(Shots, CrowdedMomentsOnTheShortScreen) {
    if (shotDir().empty()) GTEST_SKIP() << "TAVRO_MATCH_SHOTS not set";
    {
        auto s = seen(1);
        s.frameHeight = 960;
        MatchDriver d(s);
        d.playUntilMatchResult();
        d.advance(2.5);
        EXPECT_TRUE(d.engine.shot(shotDir() + "/match_result_short.png"));
    }
    {
        auto s = MatchDriver::stage(17);
        s.frameHeight = 960;
        MatchDriver d(s);
        ASSERT_TRUE(d.openStage(17));
        d.advance(0.6);
        EXPECT_TRUE(d.engine.shot(shotDir() + "/match_preview_short.png"));
    }
    {
        auto s = MatchDriver::stage(25);
        s.frameHeight = 960;
        MatchDriver d(s);
        ASSERT_TRUE(d.loseStageTwentyFive());
        d.advance(1.25);
        EXPECT_TRUE(d.engine.shot(shotDir() + "/match_lost_short.png"));
    }
}

}  // namespace
