// The option screens: the pause menu, the how-to pages, the start options, the stage select and
// the settings menu, touched where a player's finger would land.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Image.h"
#include "engine/core_fixture.h"
#include "lang/Lang.h"
#include "ui/GameObject.h"
#include "ui/FrameParts.h"
#include "ui/OptionLayer.h"
#include "ui/SettingsMenu.h"
#include "ui/Veil.h"
#include "ui_fixture.h"

using uitest::sourceOf;
using uitest::textOf;

namespace {

using Frame = OptionLayer::FrameTag;

// A button not chosen is dimmed, not darkened away: its label keeps its contrast on its face.
const eng::Color3B kGrey(190, 190, 190);
// White is the tint that leaves a picture in its own colours. In the tests below it marks the
// chosen button of a row, and also the pictures that are not part of any choice.
const eng::Color3B kWhite(255, 255, 255);

// The chosen button of a row wears a dark frame round its picture, the others none.
bool framed(const eng::Node* button) { return button && button->getChildByTag(9001) != nullptr; }

// Shared ground for the option screen tests. A test usually calls open(bg) for the view, then
// make() for a new layer, then opens a screen and advances the engine. The layer is reached by tag
// from there on, so a lookup follows whatever the layer holds at that moment.
class OptionLayerTest : public uitest::UiTest {
protected:
    // Replaces the remembered layer with a new one. A test that loops over views calls this again
    // after open(bg), and node pointers taken from the earlier layer must not be used past that
    // point.
    OptionLayer* make() {
        layer = add<OptionLayer>(3);
        return layer;
    }
    // Finds a screen's frame by its tag, or null when it is not there. While an old frame slides
    // out beside a new one with the same tag, this finds the old one; the test of a screen opened
    // again depends on that. It reads layer unchecked, so make() must come first.
    eng::Node* frame(Frame tag) const { return layer->getChildByTag(OptionLayer::tagOf(tag)); }
    // Looks among the direct children of the frame and gives null if either the frame or the
    // button is missing. Settings buttons lie one level deeper, inside a menu node, and need
    // settingItem() instead.
    eng::Node* button(Frame frameTag, int tag) const {
        eng::Node* f = frame(frameTag);
        return f ? f->getChildByTag(tag) : nullptr;
    }
    // Goes frame, then menu, then item, since the settings buttons are children of the menu.
    // Opening the menu again in another language builds new items, so a pointer from here does not
    // outlast a language change.
    eng::Node* settingItem(int tag) const {
        eng::Node* menu = button(Frame::Settings, OptionLayer::kTagSettingMenu);
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
    // Null until make() runs. The helpers above do not test it.
    OptionLayer* layer = nullptr;
};

// --- layer basics ---

TEST_F(OptionLayerTest, InitTakesTheVisibleSizeAndTheHowtoLayoutForBothScreens) {
    // The two views differ in height alone, 568 against 480 points at a width of 320. The frame
    // measures must come out the same for both, so the layout of the frames does not depend on the
    // view.
    for (int bg : {1, 2}) {
        open(bg);
        make();
        EXPECT_EQ(layer->getContentSize(), eng::Size(320, bg == 1 ? 568 : 480));
        EXPECT_EQ(layer->getFrameWidth(), 288);
        EXPECT_EQ(layer->getFrameHeight(), 405);
    }
}

// --- pause menu ---

struct PauseCase {
    // In stage mode the third button is the retry picture and the sound state does not show, so
    // one row covers it. In a match that same button shows the sound as on or off, which takes two
    // rows.
    bool stageMode;
    bool soundOn;
    const char* third;  // picture of the third button
};

// Follows the slide at its start, half time and end, then checks the four buttons in the frame's
// own coordinates. Those do not change while the frame moves, so they could be read at any point
// of the slide.
TEST_F(OptionLayerTest, PauseMenuSlidesToTheCentreWithItsFourButtons) {
    const PauseCase cases[] = {
        {true, true, "bt/button_b1.png"},
        {false, true, "title/button_t5.png"},
        {false, false, "title/button_t6.png"},
    };
    for (int bg : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(bg) + (c.stageMode ? " stage" : " match") +
                         (c.soundOn ? " on" : " off"));
            open(bg);
            make();
            layer->pauseMenu().open(c.soundOn, c.stageMode);
            eng::Node* f = frame(Frame::Pause);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(sourceOf(layer, 2), "frm/pause_frame2.png");
            // Before any time passes the frame's centre is one full view height above its resting
            // place: with h 568 it starts at 852 and comes down to 284.
            EXPECT_EQ(f->getPosition(), eng::Vec2(w / 2, 3 * h / 2));
            engine->advance(0.25);
            // Half way through the time the frame must be strictly between its two ends. The exact
            // height is left open here, so a change of easing does not break this test.
            EXPECT_GT(f->getPositionY(), h / 2);
            EXPECT_LT(f->getPositionY(), 3 * h / 2);
            engine->advance(0.25);
            EXPECT_NEAR(f->getPositionY(), h / 2, uitest::kTol);
            EXPECT_NEAR(f->getPositionX(), w / 2, uitest::kTol);
            EXPECT_EQ(layer->pauseMenu().soundOn(), c.soundOn);

            const eng::Size fs = f->getContentSize();
            const char* files[] = {"bt/button_h0.png", "bt/button_h1.png", c.third,
                                   "bt/button_h3.png"};
            for (int i = 0; i < 4; ++i) {
                eng::Node* b = f->getChildByTag(10 + i);
                ASSERT_NE(b, nullptr) << i;
                EXPECT_EQ(sourceOf(f, 10 + i), files[i]);
                // The buttons divide the frame's height in fifths, counted from the top: button 0
                // at 4/5, button 3 at 1/5. The lower two stand 4 points below their line.
                const float a = i < 2 ? 0.0f : -4.0f;
                EXPECT_NEAR(b->getPositionX(), fs.width / 2, uitest::kTol);
                EXPECT_NEAR(b->getPositionY(), (4 - i) * fs.height / 5 + a, uitest::kTol);
                EXPECT_FLOAT_EQ(b->getScale(), i == 3 ? 0.7f : 0.8f);
            }
        }
    }
}

// Tries each button in both modes, first beside it and then on it. The answer is the button's
// index from 0 to 3, which is its tag less 10, and the same index must appear in the log.
TEST_F(OptionLayerTest, PauseButtonsAnswerTheirCodesOnAndNoneBeside) {
    for (bool stageMode : {true, false}) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE((stageMode ? "stage button " : "match button ") + std::to_string(i));
            open(1);
            make();
            layer->pauseMenu().open(true, stageMode);
            engine->advance(0.5);
            eng::Node* b = button(Frame::Pause, 10 + i);
            ASSERT_NE(b, nullptr);
            // The capture starts after the menu has opened and come to rest, so the lines it holds
            // come from the presses alone. The two misses go first, because the log must still be
            // empty after them.
            eng::LogCapture log;
            EXPECT_EQ(layer->pauseMenu().press(justLeftOf(b), stageMode), PauseChoice::None);
            EXPECT_EQ(layer->pauseMenu().press(justAbove(b, 0.5f), stageMode), PauseChoice::None);
            EXPECT_TRUE(log.lines().empty());
            EXPECT_EQ(layer->pauseMenu().press(sceneCentre(b), stageMode),
                      static_cast<PauseChoice>(i));
            EXPECT_TRUE(log.has("pause_layer_touch:" + std::to_string(i)));
        }
    }
}

// A press must answer None both with no frame at all and with another screen in the middle of the
// view. The pause menu looks for its own frame and does not take a touch on the how-to frame as
// its own.
TEST_F(OptionLayerTest, PauseMenuAbsentAnswersNone) {
    make();
    EXPECT_EQ(layer->pauseMenu().press({w / 2, h / 2}, false), PauseChoice::None);
    layer->howTo().open(0, true);  // another screen does not count
    engine->advance(0.5);
    EXPECT_EQ(layer->pauseMenu().press({w / 2, h / 2}, false), PauseChoice::None);
}

// The third button has one code, SoundOrRetry, for both of its meanings, and the mode passed to
// press() decides what happens. In stage mode it must not touch the game's sound flag, the
// picture, the audio engine or the store.
TEST_F(OptionLayerTest, RetryInStageModeLeavesTheSoundAlone) {
    make();
    layer->pauseMenu().open(true, true);
    engine->advance(0.5);
    auto& audio = engine->audio();
    // The count is taken after the menu has opened, so a sound played while opening would not be
    // blamed on the press.
    const size_t callsBefore = audio.calls.size();
    EXPECT_EQ(layer->pauseMenu().press(sceneCentre(button(Frame::Pause, 12)), true),
              PauseChoice::SoundOrRetry);
    EXPECT_TRUE(GameManager::getInstance()->getSoundOn());
    EXPECT_TRUE(layer->pauseMenu().soundOn());
    EXPECT_EQ(sourceOf(frame(Frame::Pause), 12), "bt/button_b1.png");
    EXPECT_EQ(audio.calls.size(), callsBefore);
    EXPECT_EQ(storedInFile(StoreKey::SettingFlag), "");
}

// One press must change four things together: the menu's own state, the game manager's flag, the
// button's picture and the stored flag. A second press must bring all four back, leaving the flag
// value 0 with the bit cleared.
TEST_F(OptionLayerTest, SoundButtonInAMatchSwitchesAndTwiceRestores) {
    make();
    layer->pauseMenu().open(true, false);
    engine->advance(0.5);
    // The point is taken once and used for both presses. It holds because the picture that
    // replaces the old one stands in the same place under the same tag.
    const eng::Vec2 at = sceneCentre(button(Frame::Pause, 12));

    EXPECT_EQ(layer->pauseMenu().press(at, false), PauseChoice::SoundOrRetry);
    EXPECT_FALSE(layer->pauseMenu().soundOn());
    EXPECT_FALSE(GameManager::getInstance()->getSoundOn());
    EXPECT_EQ(sourceOf(frame(Frame::Pause), 12), "title/button_t6.png");
    EXPECT_EQ(storedInFile(StoreKey::SettingFlag), "2");  // bit 1: sound off, stored at once

    EXPECT_EQ(layer->pauseMenu().press(at, false), PauseChoice::SoundOrRetry);
    EXPECT_TRUE(layer->pauseMenu().soundOn());
    EXPECT_TRUE(GameManager::getInstance()->getSoundOn());
    EXPECT_EQ(sourceOf(frame(Frame::Pause), 12), "title/button_t5.png");
    EXPECT_EQ(storedInFile(StoreKey::SettingFlag), "0");
}

// --- how-to pages ---

TEST_F(OptionLayerTest, HowtoFrameSlidesInWithItsPageAndCloseButton) {
    for (int bg : {1, 2}) {
        open(bg);
        make();
        layer->howTo().open(10, true);
        eng::Node* f = frame(Frame::HowTo);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(sourceOf(layer, 1), "frm/setting_frame.png");
        EXPECT_EQ(f->getPosition(), eng::Vec2(w / 2, 3 * h / 2));
        eng::Node* page = f->getChildByTag(20);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(sourceOf(f, 20), "howto/howto10.png");
        EXPECT_EQ(page->getOpacity(), 0);
        // The middle of the 288 by 405 frame. The close button at (280, 397) is 8 points in from
        // the right and top edges of the same frame.
        EXPECT_EQ(page->getPosition(), eng::Vec2(144, 202.5f));
        eng::Node* close = f->getChildByTag(2);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(sourceOf(f, 2), "bt/close.png");
        EXPECT_EQ(close->getPosition(), eng::Vec2(280, 397));
        EXPECT_FLOAT_EQ(close->getScale(), 0.6f);
        engine->advance(0.25);
        EXPECT_EQ(page->getOpacity(), 255);
        EXPECT_NEAR(f->getPositionY(), h, uitest::kTol);  // no easing: half way at half time
        engine->advance(0.25);
        EXPECT_NEAR(f->getPositionY(), h / 2, uitest::kTol);
    }
}

// Without the button, a touch at the corner where it would sit must not close the pages. The
// corner is computed from the frame and not from the button, so that the same point serves both
// cases.
TEST_F(OptionLayerTest, HowtoCloseButtonAnswersOnlyWhenItExists) {
    for (bool withClose : {true, false}) {
        SCOPED_TRACE(withClose ? "with close" : "without close");
        open(1);
        make();
        EXPECT_FALSE(layer->howTo().closeTouched({w / 2, h / 2}));  // no frame yet
        layer->howTo().open(0, withClose);
        engine->advance(0.5);
        eng::Node* f = frame(Frame::HowTo);
        // Where the close button sits (or would sit): the frame's top-right corner.
        const eng::Vec2 corner = f->convertToWorldSpace({280, 397});
        // The last two points are 30 points below and 30 points left of the button's centre. They
        // catch a touch area that has grown well past the small picture.
        const std::vector<eng::Vec2> elsewhere = {{w / 2, h / 2},
                                                  f->convertToWorldSpace({10, 10}),
                                                  {corner.x, corner.y - 30},
                                                  {corner.x - 30, corner.y}};
        EXPECT_EQ(layer->howTo().closeTouched(corner), withClose);
        for (auto p : elsewhere) EXPECT_FALSE(layer->howTo().closeTouched(p)) << p.x << "," << p.y;
    }
}

// turnPage() answers false when it has turned to a further page and true when the sequence is at
// its end. The two sequences are 0 to 1 and 10 to 11; from page 1 it must not run on to page 2.
TEST_F(OptionLayerTest, PageUpWalksEachTwoPageSequenceOnce) {
    struct Case {
        int first;
    };
    for (Case c : {Case{0}, Case{10}}) {
        SCOPED_TRACE(c.first);
        open(1);
        make();
        layer->howTo().open(c.first, false);
        engine->advance(0.5);
        eng::Node* f = frame(Frame::HowTo);
        ASSERT_NE(f->getChildByTag(c.first + 10), nullptr);

        EXPECT_FALSE(layer->howTo().turnPage());
        EXPECT_EQ(layer->howTo().page(), c.first + 1);
        EXPECT_EQ(f->getChildByTag(c.first + 11),
                  nullptr);  // the new page waits for the old to fade
        // A page turn takes two fades of 0.25 seconds, one after the other. After the first the
        // old page is gone and the new one exists; after the second the new one is fully opaque.
        // The page number has already changed at the moment of the call.
        engine->advance(0.25);
        EXPECT_EQ(f->getChildByTag(c.first + 10), nullptr);
        ASSERT_NE(f->getChildByTag(c.first + 11), nullptr);
        EXPECT_EQ(sourceOf(f, c.first + 11), "howto/howto" + std::to_string(c.first + 1) + ".png");
        engine->advance(0.25);
        EXPECT_EQ(f->getChildByTag(c.first + 11)->getOpacity(), 255);

        // At the last page the number stays and the picture is not faded out. The half second that
        // follows is long enough for a wrongly started fade to have removed it.
        EXPECT_TRUE(layer->howTo().turnPage());
        EXPECT_EQ(layer->howTo().page(), c.first + 1);
        engine->advance(0.5);
        EXPECT_NE(f->getChildByTag(c.first + 11), nullptr);
    }
}

// --- start options ---

TEST_F(OptionLayerTest, StartOptionsShowTheDefaultsAtTheirPlaces) {
    for (int bg : {1, 2}) {
        open(bg);
        make();
        layer->startOptions().open();
        eng::Node* f = frame(Frame::Options);
        ASSERT_NE(f, nullptr);
        // A little low on the short screen, below the prompt.
        EXPECT_EQ(f->getPosition(), eng::Vec2(w / 2, bg == 2 ? h / 2 - 14 : h / 2));
        const float fw = f->getContentSize().width, fh = f->getContentSize().height;
        // Places are in the frame's own coordinates, as fractions of its size with a fixed shift.
        // Button 10, for instance, is 8 points left of the first quarter and button 12 is 8 points
        // right of the third, which widens the gaps in that row.
        struct Row {
            int tag;
            const char* file;
            eng::Vec2 p;
            float scale;
            eng::Color3B colour;
        };
        const Row rows[] = {
            {1, "card/mark_0.png", {fw / 3, 4 * fh / 5}, 1, kWhite},
            {2, "card/mark_1.png", {2 * fw / 3, 4 * fh / 5}, 1, kWhite},
            {10, "bt/button_o4.png", {fw / 4 - 8, 3 * fh / 5 - 30}, 0.7f, kGrey},
            {11, "bt/button_o5.png", {fw / 2, 3 * fh / 5 - 30}, 0.7f, kWhite},
            {12, "bt/button_o6.png", {3 * fw / 4 + 8, 3 * fh / 5 - 30}, 0.7f, kGrey},
            {13, "bt/button_v0.png", {fw / 3, 2 * fh / 5 - 35}, 0.5f, kWhite},
            {14, "bt/button_v1.png", {2 * fw / 3, 2 * fh / 5 - 35}, 0.5f, kGrey},
            {15, "bt/button_v2.png", {fw / 2, fh / 5 - 35}, 0.7f, kWhite},
            {16, "bt/button_v3.png", {fw / 3, 4 * fh / 5 - 45}, 0.5f, kWhite},
            {17, "bt/button_v3.png", {2 * fw / 3, 4 * fh / 5 - 45}, 0.5f, kWhite},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.tag);
            eng::Node* n = f->getChildByTag(r.tag);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(sourceOf(f, r.tag), r.file);
            EXPECT_NEAR(n->getPositionX(), r.p.x, uitest::kTol);
            EXPECT_NEAR(n->getPositionY(), r.p.y, uitest::kTol);
            EXPECT_FLOAT_EQ(n->getScale(), r.scale);
            EXPECT_EQ(n->getColor(), r.colour);
        }
        // The heading picture is looked up by its file name among all the children. The flag
        // therefore fails both when the picture is missing and when it is not in the middle of the
        // frame.
        bool headings = false;
        for (const auto& c : f->getChildren()) {
            auto* s = dynamic_cast<eng::Sprite*>(c.get());
            if (s && s->getSourceName() == "frm/option_index.png")
                headings = s->getPosition() == eng::Vec2(fw / 2, fh / 2);
        }
        EXPECT_TRUE(headings);
    }
}

// Each press builds on the one before, so the order of the steps matters. The two rows are
// independent: a touch in 10 to 12 must leave 13 and 14 as they were, and the other way round.
TEST_F(OptionLayerTest, StartOptionTintsFollowTouches) {
    // Touches in order; after each, the tints of tags 10-14 (board lines, then layouts).
    struct Step {
        int tag;  // button touched (0: a point inside the frame on no button)
        // The answer expected from press(): the tag less 9, or 0 when no button was hit. Button 14
        // answers 5.
        int code;
        const char* tints;  // G grey, W white, for tags 10..14
    };
    // Step two touches button 14, so its row goes from WG to GW while GWG for 10 to 12 stays.
    // Buttons 15 to 17 answer with a code but mark nothing. The last step touches 11 a second
    // time, and the chosen button must stay chosen rather than switch off.
    const Step steps[] = {
        {0, 0, "GWGWG"},  {14, 5, "GWGGW"}, {10, 1, "WGGGW"}, {12, 3, "GGWGW"}, {13, 4, "GGWWG"},
        {15, 6, "GGWWG"}, {16, 7, "GGWWG"}, {17, 8, "GGWWG"}, {11, 2, "GWGWG"}, {11, 2, "GWGWG"},
    };
    make();
    layer->startOptions().open();
    eng::Node* f = frame(Frame::Options);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tag);
        const eng::Vec2 p =
            s.tag ? sceneCentre(f->getChildByTag(s.tag)) : f->convertToWorldSpace({10, 10});
        EXPECT_EQ(static_cast<int>(layer->startOptions().press(p)), s.code);
        for (int t = 10; t <= 14; ++t) {
            EXPECT_EQ(f->getChildByTag(t)->getColor(), s.tints[t - 10] == 'G' ? kGrey : kWhite)
                << "tag " << t;
            // The tint and the dark frame must agree on which button is chosen. Checking both
            // after each touch catches a frame left behind on the button that was chosen before.
            EXPECT_EQ(framed(f->getChildByTag(t)), s.tints[t - 10] == 'W') << "tag " << t;
        }
    }
}

// Each button answers on its picture and nothing beside it; the two small mark-change buttons
// answer a finger's touch around their picture: 44 points each way.
TEST_F(OptionLayerTest, StartOptionButtonsAnswerNothingBesideThem) {
    // Probes each button at its centre and just inside and just outside its four sides. Every
    // probe is a real press that may move the choice, but that changes tints and frames, not the
    // places measured here.
    make();
    layer->startOptions().open();
    eng::Node* f = frame(Frame::Options);
    for (int tag = 10; tag <= 17; ++tag) {
        SCOPED_TRACE(tag);
        eng::Node* b = f->getChildByTag(tag);
        const eng::Rect box = b->getBoundingBox();
        // Tags 16 and 17 are the two mark-change buttons. Their reach is half of 44, so 22 points
        // from the centre; the other buttons reach to half of their picture's size.
        const bool fingerSized = tag >= 16;
        const float reachX = fingerSized ? 22.0f : box.size.width / 2;
        const float reachY = fingerSized ? 22.0f : box.size.height / 2;
        if (fingerSized) {
            // If the picture itself were 44 points or more, the probes below would pass without
            // any widened touch area. This stops the test from proving nothing after a change of
            // picture or scale.
            ASSERT_LT(box.size.width, 40.0f);  // the picture alone is smaller than a finger
        }
        // The box is in the frame's coordinates, while press() takes a scene point, so each probe
        // is converted on the way.
        const auto at = [&](float dx, float dy) {
            return static_cast<int>(layer->startOptions().press(
                inParentToScene(b, {box.midX() + dx, box.midY() + dy})));
        };
        EXPECT_EQ(at(0, 0), tag - 9);
        // The first pair names its type, and the bare braces after it take that type. One of dx
        // and dy is zero in each pair, so a probe crosses one side of the box at a time.
        for (const auto& [dx, dy] : {std::pair{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f},
                                     {0.0f, 1.0f}}) {
            // For a finger-sized button, 21.5 points from the centre must still answer and 23 must
            // not. The margins keep the probe off the edge itself, where rounding in the
            // conversion could decide either way.
            EXPECT_EQ(at(dx * (reachX - 0.5f), dy * (reachY - 0.5f)), tag - 9) << dx << "," << dy;
            EXPECT_EQ(at(dx * (reachX + 1.0f), dy * (reachY + 1.0f)), 0) << dx << "," << dy;
        }
    }
}

// Players count from 0 and their marks carry tags 1 and 2, so showSuit(0, 2) puts mark_2 under tag
// 1. The call made before the screen opens must neither fail nor be remembered.
TEST_F(OptionLayerTest, ChangeOptionSuitReplacesOnlyThatPlayersMark) {
    make();
    layer->startOptions().showSuit(0, 2);  // no screen: nothing happens
    layer->startOptions().open();
    eng::Node* f = frame(Frame::Options);
    const float fw = f->getContentSize().width, fh = f->getContentSize().height;
    layer->startOptions().showSuit(1, 3);
    layer->startOptions().showSuit(0, 2);
    EXPECT_EQ(sourceOf(f, 1), "card/mark_2.png");
    EXPECT_EQ(sourceOf(f, 2), "card/mark_3.png");
    EXPECT_EQ(f->getChildByTag(1)->getPosition(), eng::Vec2(fw / 3, 4 * fh / 5));
    EXPECT_EQ(f->getChildByTag(2)->getPosition(), eng::Vec2(2 * fw / 3, 4 * fh / 5));
    // A new mark laid over the old one could still satisfy the lookups by tag. Counting the mark
    // pictures shows that the old ones were really removed.
    int marks = 0;
    for (const auto& c : f->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(c.get());
            s && s->getSourceName().rfind("card/mark_", 0) == 0)
            ++marks;
    EXPECT_EQ(marks, 2);
}

// The prompt belongs to a different layer than the frame, so the two boxes are compared in scene
// coordinates. Both views are tried with both screens, since the frame's lower place on the short
// view has to leave room for the prompt without pushing the frame off the bottom.
TEST_F(OptionLayerTest, ThePromptsAreSeenWholeAboveTheOptionFrame) {
    for (int bg : {1, 2}) {
        for (bool stages : {false, true}) {
            SCOPED_TRACE(std::to_string(bg) + (stages ? " stage select" : " start options"));
            open(bg);
            auto* messages = add<GameObject>(1);
            make();
            stages ? layer->stageSelect().open(0) : layer->startOptions().open();
            messages->renderMessage(stages ? MessageKind::ChooseStage : MessageKind::SetUpGame, 0);
            engine->advance(0.5);  // the prompt has come to rest
            eng::Node* prompt = messages->getChildByTag(GameObject::kTagMessage);
            ASSERT_NE(prompt, nullptr);
            const eng::Rect p = sceneBox(prompt), f = sceneBox(frame(Frame::Options));
            EXPECT_FALSE(overlap(p, f)) << p.minY() << " " << f.maxY();
            EXPECT_LE(p.maxY(), h);
            EXPECT_GE(f.minY(), 0.0f);
        }
    }
}

// --- stage select ---

// What stands on stage n's icon at p in the stage select: its number, the star below it, or
// the lock.
struct IconMarks {
    bool label = false, star = false, lock = false;
};
// The marks are siblings of the icon, not its children, so they are recognised by picture and
// place. Positions are compared exactly, which means the caller has to compute p the same way the
// screen does. A label at p with the wrong number or font size counts as no label.
IconMarks marksOn(eng::Node* frame, eng::Vec2 p, int n) {
    IconMarks m;
    for (const auto& c : frame->getChildren()) {
        if (auto* l = dynamic_cast<eng::Label*>(c.get()); l && l->getPosition() == p)
            m.label = l->getString() == std::to_string(n) && l->getFontSize() == 20;
        auto* s = dynamic_cast<eng::Sprite*>(c.get());
        if (!s) continue;
        if (s->getSourceName() == "card/clear_star.png" &&
            s->getPosition() == eng::Vec2(p.x, p.y - StageSelect::kStarDrop))
            m.star = true;
        if (s->getSourceName() == "card/stage_rock.png" && s->getPosition() == p) m.lock = true;
    }
    return m;
}

// The cases are none cleared, some cleared, all but the last, and all thirty. With 3 cleared,
// stages 1 to 3 show a star, 4 is open without one and 5 is locked. With 30 cleared there is no
// further stage to open and no lock remains.
TEST_F(OptionLayerTest, StageSelectOpensStagesUpToOneAfterTheLastCleared) {
    for (int cleared : {0, 3, 29, 30}) {
        SCOPED_TRACE(cleared);
        // Odd counts run on the short view and even ones on the tall view, so both places of the
        // frame are covered without doubling the cases.
        open(cleared % 2 ? 2 : 1);
        // The count goes both into the store and into open(). The picture is drawn from the
        // argument, while a touch is judged by the store, so the two have to agree for this test.
        eng::Store::getInstance().setIntegerForKey(StoreKey::ClearStage, cleared);
        make();
        layer->stageSelect().open(cleared);
        eng::Node* f = frame(Frame::Options);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getPosition(), eng::Vec2(w / 2, cleared % 2 ? h / 2 - 14 : h / 2));
        const float fw = f->getContentSize().width, fh = f->getContentSize().height;
        for (int n = 1; n <= 30; ++n) {
            SCOPED_TRACE(n);
            const int i = n - 1;
            eng::Node* icon = f->getChildByTag(10 + i);
            ASSERT_NE(icon, nullptr);
            // Five icons to a row, filled from the left, with the first row at the bottom. Stage 7
            // has i 6, so it stands in column 2 of row 2, at (2 * fw / 6, 2 * fh / 7). The
            // division i / 5 is meant to drop the remainder.
            const eng::Vec2 p((i % 5 + 1) * fw / 6, (i / 5 + 1) * fh / 7);
            EXPECT_EQ(icon->getPosition(), p);
            EXPECT_FLOAT_EQ(icon->getScale(), 0.8f);
            const IconMarks marks = marksOn(f, p, n);
            // This name hides the fixture's open() for the rest of the loop body. An open stage
            // answers its own number; a locked one answers 0, the same as a miss.
            const bool open = n <= cleared + 1;
            EXPECT_EQ(marks.label, open);
            EXPECT_EQ(marks.star, n <= cleared);
            EXPECT_EQ(marks.lock, !open);
            EXPECT_EQ(layer->stageSelect().touchedStage(sceneCentre(icon)), open ? n : 0);
            EXPECT_EQ(layer->stageSelect().touchedStage(justLeftOf(icon, 0.5f)), 0);
        }
    }
}

// Clearing 29 stages gives the fullest picture that still has an open stage without a star. Star,
// number and icon boxes are all in the frame's coordinates, so they can be compared directly.
TEST_F(OptionLayerTest, TheClearStarsLeaveTheNumbersWholeAndTheRowBelowClear) {
    for (int bg : {1, 2}) {
        SCOPED_TRACE(bg);
        open(bg);
        make();
        layer->stageSelect().open(29);
        eng::Node* f = frame(Frame::Options);
        ASSERT_NE(f, nullptr);
        std::vector<eng::Rect> stars, numbers, icons;
        for (const auto& c : f->getChildren()) {
            if (dynamic_cast<eng::Label*>(c.get())) numbers.push_back(c->getBoundingBox());
            auto* s = dynamic_cast<eng::Sprite*>(c.get());
            if (s && s->getSourceName() == "card/clear_star.png")
                stars.push_back(s->getBoundingBox());
            if (s && s->getSourceName() == "card/stage_icon.png")
                icons.push_back(s->getBoundingBox());
        }
        // The counts come first because the loops below would pass with nothing to compare if a
        // picture were renamed.
        ASSERT_EQ(stars.size(), 29u);
        ASSERT_EQ(numbers.size(), 30u);
        // Boxes that merely share an edge do not count as meeting, since all four comparisons are
        // strict.
        auto meets = [](const eng::Rect& a, const eng::Rect& b) {
            return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() &&
                   b.minY() < a.maxY();
        };
        for (const auto& star : stars) {
            for (const auto& number : numbers)
                EXPECT_FALSE(meets(star, number))
                    << star.minY() << "-" << star.maxY() << " / " << number.minY() << "-"
                    << number.maxY();
            // Only its own icon, never the one of the row below.
            int iconsMet = 0;
            // Each overlap adds one. The expected total of 1 means the star does lie on its own
            // icon, so neither a star floating free nor one reaching the next row passes.
            for (const auto& icon : icons) iconsMet += meets(star, icon);
            EXPECT_EQ(iconsMet, 1) << star.minY() << "-" << star.maxY() << " icons "
                                   << icons[0].minY() << "-" << icons[0].maxY();
        }
    }
}

// Stage 2 is drawn as open here but must answer 0, because with nothing cleared in the store just
// stage 1 may be played. Points off the icons, and a frame already removed, answer 0 as well.
TEST_F(OptionLayerTest, StageSelectAsksTheStoreNotTheScreen) {
    make();
    layer->stageSelect().open(5);  // drawn with five cleared, but the store says none
    eng::Node* f = frame(Frame::Options);
    EXPECT_EQ(layer->stageSelect().touchedStage(sceneCentre(f->getChildByTag(10))), 1);
    EXPECT_EQ(layer->stageSelect().touchedStage(sceneCentre(f->getChildByTag(11))), 0);
    EXPECT_EQ(layer->stageSelect().touchedStage({5, 5}), 0);
    layer->putAwayFrame(Frame::Options);
    engine->advance(0.5);
    EXPECT_EQ(layer->stageSelect().touchedStage({w / 2, h / 2}), 0);
}

// Putting away Pause and HowTo, which are not open, must do nothing, neither fail nor disturb the
// Options frame. That frame keeps its tag while it moves and is removed when the 0.5 second slide
// ends.
TEST_F(OptionLayerTest, PutAwayFrameSlidesUpThenRemovesAndSkipsAbsentTags) {
    make();
    layer->startOptions().open();
    eng::Node* f = frame(Frame::Options);
    layer->putAwayFrame(Frame::Pause);
    layer->putAwayFrame(Frame::HowTo);
    layer->putAwayFrame(Frame::Options);
    engine->advance(0.25);
    ASSERT_EQ(frame(Frame::Options), f);
    EXPECT_GT(f->getPositionY(), h / 2);
    EXPECT_LT(f->getPositionY(), h / 2 + h / 4);  // ease-in: slow at first
    engine->advance(0.25);
    EXPECT_EQ(frame(Frame::Options), nullptr);
}

// Covers the half second in which the leaving frame and the new one share a tag. Lookup by tag
// finds the old frame first, and touches must go to neither until the new one is alone and at
// rest.
TEST_F(OptionLayerTest, AScreenSlidingAwayGivesWayToTheOneOpenedAgain) {
    make();
    layer->pauseMenu().open(true, false);
    engine->advance(0.5);
    eng::Node* old = frame(Frame::Pause);
    layer->putAwayFrame(Frame::Pause);
    layer->putAwayFrame(Frame::Pause);  // a second close of the same menu adds no second slide
    layer->pauseMenu().open(true, false);
    engine->advance(0.25);
    ASSERT_EQ(frame(Frame::Pause), old);  // still there, still tagged, on its way out
    // The way out is one view height long, and at half time an ease-in of rate 3 has covered 0.5
    // cubed, or 1/8 of it. With h 568 that is 284 + 71 = 355. A second slide added by the second
    // close would put the frame elsewhere.
    EXPECT_NEAR(old->getPositionY(), h / 2 + h / 8, uitest::kTol);  // ease-in of rate 3, half time
    // The new menu, half way in, answers nothing yet, and the leaving one nothing any more.
    eng::Node* fresh = nullptr;
    // The new frame cannot be found through frame(), which still gives the old one, so it is
    // picked out as the other child with tag 2, the pause frame's tag.
    for (const auto& c : layer->getChildren())
        if (c->getTag() == 2 && c.get() != old) fresh = c.get();
    ASSERT_NE(fresh, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(layer->pauseMenu().press(sceneCentre(fresh->getChildByTag(10 + i)), false),
                  PauseChoice::None);
    EXPECT_EQ(layer->pauseMenu().press(sceneCentre(old->getChildByTag(13)), false),
              PauseChoice::None);
    engine->advance(0.25);
    EXPECT_EQ(frame(Frame::Pause), fresh);
    // At rest, it is the one that answers.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(layer->pauseMenu().press(sceneCentre(fresh->getChildByTag(10 + i)), false),
                  static_cast<PauseChoice>(i));

    // The settings buttons of a leaving settings menu take no more touches.
    layer->settings().open();
    engine->advance(0.5);
    eng::Node* item = settingItem(24);
    const eng::Vec2 at = sceneCentre(item);
    layer->putAwayFrame(Frame::Settings);
    // The tap comes at once after the close, while the button is still at the point taken before
    // it. So the tap is refused because the menu is leaving, not because it missed.
    engine->tap(at);
    EXPECT_FALSE(eng::Store::getInstance().hasKey(StoreKey::ComStrength));
    EXPECT_FALSE(
        layer->settings().closeTouched(sceneCentre(frame(Frame::Settings)->getChildByTag(1))));
}

// --- settings menu ---

TEST_F(OptionLayerTest, SettingsMenuSlidesInWithHeadingsCloseControlsAndFifteenButtons) {
    for (int bg : {1, 2}) {
        open(bg);
        make();
        layer->settings().open();
        eng::Node* f = frame(Frame::Settings);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(sourceOf(layer, OptionLayer::tagOf(Frame::Settings)), "frm/setting_frame_tall.png");
        EXPECT_EQ(layer->settings().rowOffset(), 24);
        EXPECT_EQ(f->getPosition(), eng::Vec2(w / 2, 3 * h / 2));
        engine->advance(0.5);
        EXPECT_NEAR(f->getPositionY(), h / 2, uitest::kTol);
        const float fw = f->getContentSize().width, fh = f->getContentSize().height;
        // The language row takes a 72-point strip at the foot: the four rows above stand where
        // they stood in the 405-point frame, counted from its top.
        ASSERT_EQ(fh, 405 + 72);
        // rh is the height the upper four rows are measured in and up is the strip below them. The
        // flip speed heading, for example, is at 405 / 5 + 42 + 72 = 195, and the language
        // heading, which sits in the strip, at 405 / 5 + 42 = 123.
        const float rh = 405, up = 72;
        EXPECT_EQ(sourceOf(f, 1), "bt/close.png");
        EXPECT_EQ(f->getChildByTag(1)->getPosition(), eng::Vec2(fw - 8, fh - 8));
        EXPECT_EQ(sourceOf(f, 2), "bt/button_h3.png");
        EXPECT_EQ(f->getChildByTag(2)->getPosition(), eng::Vec2(144, 28));

        const char* headings[] = {"COMの強さ", "対戦カード枚数", "トランプ表示形式",
                                  "対戦時めくる早さ", "言語"};
        const float headingY[] = {4 * rh / 5 + 42 + up, 3 * rh / 5 + 42 + up, 2 * rh / 5 + 42 + up,
                                  rh / 5 + 42 + up, rh / 5 + 42};
        // The headings have no tags, so they are found by their text. The count shows that all
        // five were met, since a missing heading would otherwise skip its checks in silence.
        int found = 0;
        for (const auto& c : f->getChildren()) {
            auto* l = dynamic_cast<eng::Label*>(c.get());
            if (!l) continue;
            for (int k = 0; k < 5; ++k) {
                if (l->getString() != headings[k]) continue;
                ++found;
                EXPECT_NEAR(l->getPositionX(), fw / 2, uitest::kTol) << headings[k];
                EXPECT_NEAR(l->getPositionY(), headingY[k], uitest::kTol) << headings[k];
                EXPECT_EQ(l->getColor(), eng::Color3B::black());
                EXPECT_EQ(l->getFontSize(), 18);
                EXPECT_EQ(l->getFontName(), "HiraKakuProN-W6");
            }
        }
        EXPECT_EQ(found, 5);

        auto* menu = f->getChildByTag<eng::Menu>(OptionLayer::kTagSettingMenu);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getPosition(), eng::Vec2(0, 0));
        struct Item {
            int tag;
            const char* file;
            eng::Vec2 p;
        };
        // The buttons of the upper rows add the row offset of 24 and the strip of 72; the language
        // buttons add the 24 alone. The strength row comes to 324 - 18 + 96 = 402, which is 36
        // points below its heading at 438.
        const float o = 24 + up;
        // The outer buttons and some middle ones are checked for picture and place. The remaining
        // ones are covered by the count of fifteen and the list of tags at the end.
        const Item items[] = {
            {20, "bt/difficulty_0.png", {fw / 6, 4 * rh / 5 - 18 + o}},
            {22, "bt/difficulty_2.png", {3 * fw / 6, 4 * rh / 5 - 18 + o}},
            {24, "bt/difficulty_4.png", {5 * fw / 6, 4 * rh / 5 - 18 + o}},
            {4, "bt/button_o4.png", {fw / 4 - 8, 3 * rh / 5 - 18 + o}},
            {6, "bt/button_o6.png", {3 * fw / 4 + 8, 3 * rh / 5 - 18 + o}},
            {7, "bt/button_o7.png", {fw / 3, 2 * rh / 5 - 18 + o}},
            {8, "bt/button_o8.png", {2 * fw / 3, 2 * rh / 5 - 18 + o}},
            {9, "bt/button_o1.png", {fw / 4 - 8, rh / 5 - 18 + o}},
            {10, "bt/button_o2.png", {fw / 2, rh / 5 - 18 + o}},
            {30, "bt/button_l0.png", {fw / 3, rh / 5 - 18 + 24}},
            {31, "bt/button_l1.png", {2 * fw / 3, rh / 5 - 18 + 24}},
        };
        for (const auto& it : items) {
            auto* item = menu->getChildByTag<eng::MenuItemImage>(it.tag);
            ASSERT_NE(item, nullptr) << it.tag;
            EXPECT_EQ(item->getNormalImage()->getSourceName(), it.file);
            EXPECT_EQ(item->getSelectedImage()->getSourceName(), it.file);
            EXPECT_NEAR(item->getPositionX(), it.p.x, uitest::kTol);
            EXPECT_NEAR(item->getPositionY(), it.p.y, uitest::kTol);
            EXPECT_FLOAT_EQ(item->getScale(), 0.75f);
        }
        EXPECT_EQ(menu->getChildren().size(), 15u);
        // The order the items entered the menu.
        std::vector<int> order;
        for (const auto& c : menu->getChildren()) order.push_back(c->getTag());
        EXPECT_EQ(order, (std::vector<int>{20, 21, 22, 23, 24, 4, 5, 6, 7, 8, 9, 10, 11, 30, 31}));
    }
}

// The tags whose buttons show their own colours; every other settings button must be grey.
void expectChosen(eng::Node* menu, std::vector<int> chosen) {
    for (int tag : {20, 21, 22, 23, 24, 4, 5, 6, 7, 8, 9, 10, 11}) {
        auto* item = menu->getChildByTag<eng::MenuItemImage>(tag);
        ASSERT_NE(item, nullptr);
        const bool own = std::find(chosen.begin(), chosen.end(), tag) != chosen.end();
        EXPECT_EQ(item->getNormalImage()->getColor(), own ? kWhite : kGrey) << "tag " << tag;
        EXPECT_EQ(framed(item), own) << "tag " << tag;
    }
}

// A stored value picks the button whose tag is the row's first tag plus the value: strength 4
// gives 24, field 2 gives 6, speed 0 gives 9. The face style is a yes or no, with 7 for false and
// 8 for true. The marks must be right as soon as the menu opens, before it has slid in.
TEST_F(OptionLayerTest, SettingsMenuOpensWithTheStoredValuesChosen) {
    struct Case {
        int strength, field, speed;
        bool simple;
        bool fresh;  // nothing stored
        std::vector<int> chosen;
    };
    // In the first case nothing is written, so its zeros are not used and the defaults show:
    // strength, field and speed 1, face style false. The largest int in the last case must be
    // rejected by its range, since adding a tag offset to it would overflow.
    const Case cases[] = {
        {0, 0, 0, false, true, {21, 5, 7, 10}},
        {4, 2, 0, true, false, {24, 6, 8, 9}},
        {0, 0, 2, false, false, {20, 4, 7, 11}},
        // Values the menu has no button for read as the defaults: one button chosen in each row.
        {5, -1, 3, false, false, {21, 5, 7, 10}},
        {-1, 252, 2147483647, false, false, {21, 5, 7, 10}},
    };
    for (const auto& c : cases) {
        open(1);
        if (!c.fresh) {
            auto& s = eng::Store::getInstance();
            s.setIntegerForKey(StoreKey::ComStrength, c.strength);
            s.setIntegerForKey(StoreKey::FieldType, c.field);
            s.setIntegerForKey(StoreKey::FlipSpeed, c.speed);
            s.setBoolForKey(StoreKey::SimpleCardType, c.simple);
        }
        make();
        layer->settings().open();
        expectChosen(settingItem(20)->getParent(), c.chosen);
    }
}

// Each tap must reach the file at once and move the mark in its own row, with the other rows
// unchanged. The taps add up, so every expected list contains the results of the taps before it.
TEST_F(OptionLayerTest, SettingsButtonsStoreAtOnceAndMarkTheirRow) {
    // Taps in order, each on a button's place on screen (the menu takes the touch).
    struct Tap {
        int tag;
        const char* key;
        const char* stored;
        std::vector<int> chosen;  // after the tap
    };
    const Tap taps[] = {
        {24, StoreKey::ComStrength, "4", {24, 5, 7, 10}},
        {20, StoreKey::ComStrength, "0", {20, 5, 7, 10}},
        {6, StoreKey::FieldType, "2", {20, 6, 7, 10}},
        {4, StoreKey::FieldType, "0", {20, 4, 7, 10}},
        {8, StoreKey::SimpleCardType, "true", {20, 4, 8, 10}},
        {7, StoreKey::SimpleCardType, "false", {20, 4, 7, 10}},
        {11, StoreKey::FlipSpeed, "2", {20, 4, 7, 11}},
        {9, StoreKey::FlipSpeed, "0", {20, 4, 7, 9}},
        {9, StoreKey::FlipSpeed, "0", {20, 4, 7, 9}},  // the chosen one again
        {22, StoreKey::ComStrength, "2", {22, 4, 7, 9}},
    };
    for (int bg : {1, 2}) {
        SCOPED_TRACE(bg);
        // The second round begins from the defaults again: its first tap expects 5, 7 and 10
        // although the first round ended on 4, 7 and 9.
        open(bg);
        make();
        layer->settings().open();
        engine->advance(0.5);
        // One menu pointer serves for all the taps, because a choice in these rows marks the
        // existing buttons anew and does not rebuild the menu.
        eng::Node* menu = settingItem(20)->getParent();
        for (const auto& t : taps) {
            SCOPED_TRACE(t.tag);
            // Counted before each tap, so that a tap on the button already chosen also has to
            // write. There the stored value alone could not show that anything happened.
            const int flushes = eng::Store::getInstance().flushCount();
            engine->tap(sceneCentre(settingItem(t.tag)));
            EXPECT_EQ(storedInFile(t.key), t.stored);
            EXPECT_GT(eng::Store::getInstance().flushCount(), flushes);
            expectChosen(menu, t.chosen);
        }
        EXPECT_NE(frame(Frame::Settings), nullptr);  // stored while the screen is still open
    }
}

// A tap on a language stores it, switches the texts and the pictures, calls the callback once and
// draws the menu again. The second tap repeats the language already in use and must still do all
// of this.
TEST_F(OptionLayerTest, TheLanguageRowStoresItsChoiceAndDrawsTheMenuAgainInIt) {
    static const char* const kHeadings[] = {"COMの強さ", "対戦カード枚数", "トランプ表示形式",
                                            "対戦時めくる早さ", "言語"};
    // Each tap: the language button's tag, the file's value, the language then shown.
    const struct {
        int tag;
        const char* stored;
        const char* shown;
    } taps[] = {{31, "\"en\"", "en"}, {31, "\"en\"", "en"}, {30, "\"ja\"", "ja"}};
    make();
    int redrawn = 0;
    // Set before the menu opens. The counter is compared with its value before each tap, so a
    // callback that ran twice would fail as much as one that did not run.
    layer->settings().setOnLanguageChange([&redrawn] { ++redrawn; });
    layer->settings().open();
    engine->advance(0.5);
    expectChosen(settingItem(20)->getParent(), {21, 5, 7, 10});
    for (const auto& t : taps) {
        SCOPED_TRACE(t.tag);
        const int before = redrawn;
        engine->tap(sceneCentre(settingItem(t.tag)));
        EXPECT_EQ(storedInFile("Language"), t.stored);
        EXPECT_EQ(lang::language(), t.shown);
        EXPECT_EQ(eng::Assets::language(), std::string(t.shown) == "ja" ? "" : t.shown);
        EXPECT_EQ(redrawn, before + 1);
        // The menu anew: the chosen language marked, the other rows as stored, taking touches.
        eng::Node* menu = settingItem(20)->getParent();
        EXPECT_TRUE(static_cast<eng::Menu*>(menu)->isEnabled());
        expectChosen(menu, {21, 5, 7, 10});
        auto colourOf = [&](int tag) {
            return menu->getChildByTag<eng::MenuItemImage>(tag)->getNormalImage()->getColor();
        };
        EXPECT_EQ(colourOf(t.tag), kWhite);
        EXPECT_EQ(colourOf(t.tag == 30 ? 31 : 30), kGrey);
        // The headings in the language shown, in its face.
        const bool english = std::string(t.shown) == "en";
        // Both lists keep their order, so this checks the sequence of the headings as well as
        // their words. The Japanese text is the key of each translation, and tr() gives the key
        // itself back when it has no entry.
        std::vector<std::string> texts, want;
        for (const auto& c : frame(Frame::Settings)->getChildren()) {
            auto* l = dynamic_cast<eng::Label*>(c.get());
            if (!l) continue;
            texts.push_back(l->getString());
            EXPECT_EQ(l->getFontName(), english ? "Noto Sans:weight=bold" : "HiraKakuProN-W6");
        }
        // The loop variable hides the view height h inside this loop.
        for (const char* h : kHeadings) {
            want.push_back(lang::tr(h));
            if (english) {
                EXPECT_STRNE(lang::tr(h), h);  // an English text, not the fallback
            }
        }
        EXPECT_EQ(texts, want);
    }
    // The language is shared by the whole program, not held by the fixture. Without these two
    // calls the tests that look for Japanese headings would depend on what ran before them.
    lang::setLanguage("ja");
    eng::Assets::setLanguage("");
}

// The strength is the tag less 20, so button 23 logs and stores 3. The fallback of -1 in the read
// makes a value that was not stored differ from every real strength.
TEST_F(OptionLayerTest, StrengthButtonsLogTheirStrength) {
    make();
    layer->settings().open();
    engine->advance(0.5);
    eng::LogCapture log;
    engine->tap(sceneCentre(settingItem(23)));
    EXPECT_TRUE(log.has("strength_button:3"));
    EXPECT_EQ(eng::Store::getInstance().getIntegerForKey(StoreKey::ComStrength, -1), 3);
}

// Taps a corner of the frame, points beside two buttons and the close control. None may write to
// the store, and closeTouched() is true at the last point alone. The tap itself does not close the
// menu; the caller asks and then puts the frame away.
TEST_F(OptionLayerTest, TouchesOffTheButtonsChangeNothing) {
    make();
    layer->settings().open();
    engine->advance(0.5);
    eng::Node* f = frame(Frame::Settings);
    eng::Node* menu = settingItem(20)->getParent();
    const int flushes = eng::Store::getInstance().flushCount();
    for (eng::Vec2 p : {f->convertToWorldSpace({6, 6}), justLeftOf(settingItem(20)),
                        justAbove(settingItem(7)), sceneCentre(f->getChildByTag(1))}) {
        engine->tap(p);
        EXPECT_EQ(layer->settings().closeTouched(p), p == sceneCentre(f->getChildByTag(1)));
    }
    EXPECT_EQ(eng::Store::getInstance().flushCount(), flushes);
    expectChosen(menu, {21, 5, 7, 10});
}

// Calls press() directly, because no button on the screen could send these values: strength runs 0
// to 4, face style 0 to 1 and flip speed starts at 0. Each refused choice logs one line, and
// neither the store nor the marks may change.
TEST_F(OptionLayerTest, AChoiceARowDoesNotHaveOnlyLogs) {
    make();
    layer->settings().open();
    eng::Node* menu = settingItem(20)->getParent();
    eng::LogCapture log;
    for (SettingButton b :
         {SettingButton{SettingRow::ComStrength, 5}, SettingButton{SettingRow::FaceStyle, 2},
          SettingButton{SettingRow::FlipSpeed, -1}})
        layer->settings().press(b);
    EXPECT_EQ(log.count("button_push_error"), 3);
    EXPECT_FALSE(eng::Store::getInstance().hasKey(StoreKey::ComStrength));
    EXPECT_EQ(storedInFile(StoreKey::ComStrength), "");
    expectChosen(menu, {21, 5, 7, 10});
}

// Two controls close the menu, the cross at the corner under tag 1 and the button at the foot
// under tag 2. Everything else must answer false, including a settings button, the middle of the
// frame, and any point while no menu is there.
TEST_F(OptionLayerTest, SettingsCloseControlsAnswerOneAndElsewhereMinusOne) {
    for (int bg : {1, 2}) {
        open(bg);
        make();
        EXPECT_FALSE(layer->settings().closeTouched({w / 2, h / 2}));  // no screen
        layer->settings().open();
        engine->advance(0.5);
        eng::Node* f = frame(Frame::Settings);
        for (int tag : {1, 2}) {
            eng::Node* c = f->getChildByTag(tag);
            EXPECT_TRUE(layer->settings().closeTouched(sceneCentre(c))) << tag;
            EXPECT_FALSE(layer->settings().closeTouched(justLeftOf(c))) << tag;
        }
        EXPECT_FALSE(layer->settings().closeTouched(sceneCentre(settingItem(22))));
        EXPECT_FALSE(layer->settings().closeTouched({w / 2, h / 2}));
        layer->putAwayFrame(Frame::Settings);
        engine->advance(0.5);
        EXPECT_EQ(frame(Frame::Settings), nullptr);
        EXPECT_FALSE(layer->settings().closeTouched({w / 2, 100}));
    }
}

}  // namespace

// --- screens at rest, and the veil behind them ---

// A screen that slides in, and how it is asked about a touch on one of its controls.
struct ArrivalCase {
    const char* name;
    Frame tag;
    std::function<void(OptionLayer*)> render;
    int controlTag;                                      // a control of the frame
    std::function<int(OptionLayer*, eng::Vec2)> answer;  // its code for a touch there
    int none;                                            // the code for no control
};

// The touch point is taken anew at each step, so it is always on the moving control. A refusal
// therefore comes from the frame not being at rest and cannot be a miss.
TEST_F(OptionLayerTest, ScreensThatSlideInAnswerOnlyOnceTheyAreAtRest) {
    const ArrivalCase cases[] = {
        {"pause", Frame::Pause, [](OptionLayer* l) { l->pauseMenu().open(true, true); }, 13,
         [](OptionLayer* l, eng::Vec2 p) {
             return static_cast<int>(l->pauseMenu().press(p, true));
         },
         -1},
        {"how-to", Frame::HowTo, [](OptionLayer* l) { l->howTo().open(10, true); }, 2,
         [](OptionLayer* l, eng::Vec2 p) { return l->howTo().closeTouched(p) ? 1 : -1; }, -1},
        {"settings", Frame::Settings, [](OptionLayer* l) { l->settings().open(); }, 2,
         [](OptionLayer* l, eng::Vec2 p) { return l->settings().closeTouched(p) ? 1 : -1; }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(1);
        make();
        c.render(layer);
        // The control tried in the pause menu is tag 13, whose code is 3. The other two screens
        // answer 1 for a hit.
        const int atRest = c.tag == Frame::Pause ? 3 : 1;
        // Wherever the control is on its way down, a touch on it does nothing.
        for (int step = 0; step < 5; ++step) {
            EXPECT_FALSE(layer->isFrameReady(c.tag)) << step;
            EXPECT_EQ(c.answer(layer, sceneCentre(button(c.tag, c.controlTag))), c.none) << step;
            engine->advance(0.1);
        }
        // The five steps of 0.1 add up to the length of the slide. One further frame lets the
        // slide finish before the screen is expected to be ready.
        engine->frames(1);
        EXPECT_TRUE(layer->isFrameReady(c.tag));
        EXPECT_EQ(c.answer(layer, sceneCentre(button(c.tag, c.controlTag))), atRest);
    }
}

// turnPage() answers false both for a page turned and for a turn refused, so the page number has
// to tell them apart. After the slide it must still be 10, which shows that the early call was
// dropped and not kept for later. The same call at rest then moves to 11.
TEST_F(OptionLayerTest, HowToPagesTurnNoPageWhileTheFrameSlidesIn) {
    make();
    layer->howTo().open(10, true);
    engine->advance(0.2);
    EXPECT_FALSE(
        layer->howTo().turnPage());  // the first page stays: the player has not seen it yet
    engine->advance(0.4);
    EXPECT_EQ(layer->howTo().page(), 10);
    ASSERT_NE(button(Frame::HowTo, 20), nullptr);
    EXPECT_FALSE(layer->howTo().turnPage());
    EXPECT_EQ(layer->howTo().page(), 11);
}

// The first tap comes at 0.3 seconds, on the button but before the slide ends at 0.5, and must
// store nothing. The second comes at 0.55. Its point is computed again because the button has
// moved in between.
TEST_F(OptionLayerTest, SettingsButtonsTakeTouchesOnlyOnceTheFrameIsAtRest) {
    make();
    layer->settings().open();
    engine->advance(0.3);
    engine->tap(sceneCentre(settingItem(24)));
    EXPECT_FALSE(eng::Store::getInstance().hasKey(StoreKey::ComStrength));
    engine->advance(0.25);
    engine->tap(sceneCentre(settingItem(24)));
    EXPECT_EQ(eng::Store::getInstance().getIntegerForKey(StoreKey::ComStrength, -1), 4);
}

// Follows one veil through several screens: absent for the option screens, present from the moment
// the pause menu opens, shared with the how-to pages, and fading out when the last of them goes.
TEST_F(OptionLayerTest, AVeilDimsTheTableWhileAModalScreenIsOnShow) {
    make();
    // A fresh lookup at each use, so the test sees a veil that appears or is replaced rather than
    // an old pointer.
    auto veil = [&] { return layer->getChildByTag(OptionLayer::kTagVeil); };
    // The option screens before a deal are the screen itself: no veil over their prompt.
    layer->stageSelect().open(3);
    engine->advance(0.3);
    EXPECT_EQ(veil(), nullptr);
    layer->putAwayFrame(Frame::Options);
    engine->advance(0.6);

    layer->pauseMenu().open(true, false);
    ASSERT_NE(veil(), nullptr);
    EXPECT_LT(veil()->getLocalZOrder(), 0);  // below every frame
    EXPECT_EQ(veil()->getContentSize(), eng::Size(w, h));
    engine->advance(0.3);
    EXPECT_EQ(veil()->getOpacity(), veil::kOpacity);
    // The how-to pages over the pause menu: the same veil, no darker.
    layer->howTo().open(0, true);
    engine->advance(0.6);
    EXPECT_EQ(veil()->getOpacity(), veil::kOpacity);
    // The opacity of one node would not reveal a second veil laid over it, which would darken the
    // table twice. Counting the children by tag does.
    int veils = 0;
    for (const auto& c : layer->getChildren()) veils += c->getTag() == OptionLayer::kTagVeil;
    EXPECT_EQ(veils, 1);
    // It goes with the last of them.
    layer->putAwayFrame(Frame::HowTo);
    engine->advance(0.6);
    EXPECT_EQ(veil()->getOpacity(), veil::kOpacity);
    layer->putAwayFrame(Frame::Pause);
    engine->advance(0.25);
    EXPECT_GT(veil()->getOpacity(), 0);
    engine->advance(0.3);
    // The veil is still found here: after the fade it stays in the layer at opacity 0. Code that
    // asks whether a veil is showing must look at the opacity, not just at whether the node
    // exists.
    EXPECT_EQ(veil()->getOpacity(), 0);

    // Drawn: a black rectangle over the whole view at the veil's opacity, under the frame.
    layer->settings().open();
    engine->advance(0.6);
    coretest::RecordingRenderer r;
    eng::Director::getInstance().drawScene(r);
    // The first call recorded is the one drawn furthest back. The parentheses round the colour
    // below keep its commas from splitting the macro's arguments.
    ASSERT_FALSE(r.calls.empty());
    EXPECT_EQ(r.calls[0].color, (eng::Color4B{0, 0, 0, veil::kOpacity}));
}

namespace {

// A label of any length keeps to its room: one wider is narrowed to it, one within it is left
// at its size.
TEST(FrameParts, ALabelKeepsToItsRoomHoweverLongItReads) {
    // This test stands outside the fixture and brings its own engine, which has to exist before
    // the labels are made.
    eng::HeadlessEngine engine(640, 1136);
    struct Case {
        const char* text;
        float room;
    };
    const Case cases[] = {{"CPU Level", 232}, {"言語", 232}, {"Turn-back Speed", 60},
                          {"A heading no frame of the game could hold on one line", 232}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = eng::Label::createWithSystemFont(c.text, "", SettingsMenu::kHeadingPoints);
        ASSERT_NE(label, nullptr);
        label->setScale(0.5f);  // a scale left from before is replaced
        // The content size does not include the scale, so this is the full width even though the
        // label has just been halved. A width of 290 in a room of 232 would give a scale of 0.8,
        // and a width of 100 would give 1.
        const float natural = label->getContentSize().width;
        frameparts::fitWidth(*label, c.room);
        EXPECT_FLOAT_EQ(label->getScale(), natural > c.room ? c.room / natural : 1.0f);
        EXPECT_LE(natural * label->getScale(), c.room + 0.01f);
    }
}

// In every language the settings' headings stay inside the frame, clear of its rim.
TEST_F(OptionLayerTest, SettingsHeadingsKeepInsideTheFrameInEveryLanguage) {
    for (std::string_view code : lang::languages()) {
        SCOPED_TRACE(std::string(code));
        ASSERT_TRUE(lang::setLanguage(code));
        for (int bg : {1, 2}) {
            open(bg);
            make();
            layer->settings().open();
            eng::Node* f = frame(Frame::Settings);
            ASSERT_NE(f, nullptr);
            int headings = 0;
            for (const auto& c : f->getChildren()) {
                auto* l = dynamic_cast<eng::Label*>(c.get());
                if (!l) continue;
                ++headings;
                // Half of the width as drawn, with the scale that narrowed the label counted in.
                // The label is centred on its position, so this gives both of its ends.
                const float half = l->getContentSize().width * l->getScale() / 2;
                EXPECT_GE(l->getPositionX() - half, SettingsMenu::kHeadingInset - 0.01f);
                EXPECT_LE(l->getPositionX() + half,
                          f->getContentSize().width - SettingsMenu::kHeadingInset + 0.01f);
            }
            // Without this count a menu with no labels at all would pass the two checks above.
            EXPECT_EQ(headings, 5);
        }
    }
    // Puts back the language the texts are written in, since the setting outlives this test.
    lang::setLanguage(lang::kSource);
}

}  // namespace
