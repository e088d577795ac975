// The status panel (player panels, turn flags, win stars, stage and limit frames) and the data
// layer above it, on both screen heights.
#include <cmath>
#include <string>
#include <vector>

#include "ui/ParameterLayer.h"
#include "ui_fixture.h"

using uitest::sourceOf;
using uitest::textOf;

namespace {

// A panel whose count text the test sets itself, to any length.
class OpenPanel : public ParameterLayer {
public:
    using ParameterLayer::replaceText;
};

// Each test calls make() or open() before it touches a layer, and the loops do so again for every
// screen height or case, so no state carries over between cases. Expected positions are built from
// `h` and `m`, so one set of checks serves both heights.
class ParameterLayerTest : public uitest::UiTest {
protected:
    /// The count text lies right of the mark, `kTextGap` clear of it, and inside the rim; a text
    /// short enough stands where the panel centres it (5/8 across).
    static void expectBesideTheMark(eng::Node* f) {
        eng::Node* label = f->getChildByTag(ParameterLayer::kTagText);
        eng::Node* mark = f->getChildByTag(ParameterLayer::kTagLimitIcon);
        // A failed ASSERT here leaves only this helper, and the calling test runs on. Callers that
        // can't go on without the panel check it themselves first.
        ASSERT_TRUE(label && mark);
        const float width = f->getContentSize().width;
        // Content size ignores the node's own scale, so a label shrunk to fit is measured by its
        // drawn width. The position is taken as the label's centre, hence the half.
        const float half = label->getContentSize().width * label->getScale() / 2;
        const float markRight =
            mark->getPositionX() + mark->getContentSize().width * mark->getScale() / 2;
        const float left = label->getPositionX() - half, right = label->getPositionX() + half;
        // The 0.01 slack absorbs float rounding when a fitted text ends exactly on one of its two
        // bounds.
        EXPECT_GE(left + 0.01f, markRight + ParameterLayer::kTextGap);
        EXPECT_LE(right - 0.01f, width - ParameterLayer::kRimWidth);
        EXPECT_FLOAT_EQ(label->getPositionY(), f->getContentSize().height / 2);
        // This is the half width at full size, without the scale. It asks whether the text would
        // have fitted unshrunk, so a text that was shrunk needlessly can't excuse its own offset.
        const float natural = label->getContentSize().width / 2;
        // The centre is demanded only if both full-size edges fit around it. In a panel 100 wide
        // the centre is 62.5; a text that would cross a bound from there may stand elsewhere, and
        // only the bounds above apply to it.
        if (5 * width / 8 - natural >= markRight + ParameterLayer::kTextGap &&
            5 * width / 8 + natural <= width - ParameterLayer::kRimWidth) {
            EXPECT_FLOAT_EQ(label->getPositionX(), 5 * width / 8);
        }
    }

    // `bg` picks the screen: 1 is the tall one (568), 2 the short one (480). A call replaces
    // `panel`, so nodes fetched before it belong to the former layer and must be looked up again.
    ParameterLayer* make(int bg) {
        open(bg);
        panel = add<ParameterLayer>(1);
        panel->setIsShortSize(bg == 2);
        m = bg == 2 ? 12.0f : 16.0f;
        return panel;
    }
    // Gives null for an absent tag, which is how the tests see that a node has gone. Tags 1 and 2
    // mean the two player panels after renderParamData but the limit and stage frames after
    // renderLimit; the flags are 3 and 4.
    eng::Node* child(int tag) const { return panel->getChildByTag(tag); }
    /// The stars (untagged sprites of the star picture) on the layer.
    std::vector<eng::Node*> stars() const {
        // Stars carry no tag, so the picture name finds them. The result keeps the order of the
        // layer's children, and tests that index into it rely on stars being added in call order.
        std::vector<eng::Node*> out;
        for (const auto& c : panel->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(c.get());
                s && s->getSourceName() == "card/clear_star.png")
                out.push_back(s);
        return out;
    }
    ParameterLayer* panel = nullptr;
    // The panel's distance from the screen edge: 16 on the tall screen, 12 on the short one.
    // make() sets it, and the expected y values and font sizes follow it.
    float m = 16;
};

TEST_F(ParameterLayerTest, InitTakesTheVisibleSize) {
    for (int bg : {1, 2}) {
        make(bg);
        EXPECT_EQ(panel->getContentSize(), eng::Size(320, bg == 1 ? 568 : 480));
        EXPECT_EQ(panel->margin(), m);
        EXPECT_EQ(panel->getLimitCount(), 0);
    }
}

TEST_F(ParameterLayerTest, PlayerPanelsSlideInToTheirEdges) {
    // `fromX` and `toX` are the panel's x before and after the slide. The two seats mirror each
    // other on a 320 wide screen: -60 to 60 and 380 to 260, both 120 points.
    struct Case {
        int bg;
        int player;
        bool faceToFace;
        float fromX, toX;
        bool bottom;
    };
    const Case cases[] = {
        {1, 0, false, -60, 60, false}, {1, 1, false, 380, 260, false}, {1, 1, true, 380, 260, true},
        {2, 0, false, -60, 60, false}, {2, 1, false, 380, 260, false}, {2, 1, true, 380, 260, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bg) + " player " + std::to_string(c.player) +
                     (c.faceToFace ? " f2f" : ""));
        make(c.bg);
        ASSERT_TRUE(panel->renderParamData(static_cast<char>(c.player), 2, c.faceToFace));
        // The tag is the player number plus one, because both panels live on the same layer.
        eng::Node* f = child(c.player + 1);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(sourceOf(panel, c.player + 1), "frm/data_frame_blank.png");
        // On the tall screen this is 568 - 16 = 552 at the top or 16 at the bottom; on the short
        // one 468 or 12. Only seat 1 in the face-to-face layout sits at the bottom.
        const float y = c.bottom ? m : h - m;
        EXPECT_EQ(f->getPosition(), eng::Vec2(c.fromX, y));
        EXPECT_EQ(f->getRotation(), c.faceToFace ? 180 : 0);
        // 0.1 s is 0.4 of the 0.25 s slide. The panel has moved 7.68 points by then, where an even
        // slide would have covered 48, so this moment tells the easing apart from none.
        engine->advance(0.1);
        // Ease-in of rate 3: 0.4^3 of the 120-point slide after 0.4 of its time.
        EXPECT_NEAR(std::abs(f->getPositionX() - c.fromX), 120 * 0.064f, 0.01f);
        engine->advance(0.15);
        EXPECT_NEAR(f->getPositionX(), c.toX, uitest::kTol);
        EXPECT_EQ(f->getPositionY(), y);

        const eng::Size fs = f->getContentSize();
        auto* label = f->getChildByTag<eng::Label>(1);
        ASSERT_NE(label, nullptr);
        // The starting text uses a full-width zero, while later counts are written with ordinary
        // digits, so the two strings must not be merged into one constant.
        EXPECT_EQ(label->getString(), "０枚");
        EXPECT_EQ(label->getPosition(), eng::Vec2(5 * fs.width / 8, fs.height / 2));
        EXPECT_EQ(label->getFontSize(), m);
        EXPECT_EQ(label->getColor(), eng::Color3B::white());
        // The flag makes a missing mark fail the test; the checks inside the loop alone would pass
        // if no sprite matched.
        bool mark = false;
        for (const auto& k : f->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(k.get());
                s && s->getSourceName() == "card/mark_2.png") {
                mark = true;
                EXPECT_EQ(s->getPosition(), eng::Vec2(fs.width / 4, fs.height / 2));
                EXPECT_FLOAT_EQ(s->getScale(), c.bg == 2 ? 0.2f : 0.3f);
            }
        EXPECT_TRUE(mark);
    }
}

TEST_F(ParameterLayerTest, CountTextsReplaceTheZeroAndAbsentPanelsRefuse) {
    make(1);
    // Called before any panel exists, so the update has nothing to write into and must return
    // false.
    EXPECT_FALSE(panel->updateGainCardData(0, 2, false));
    panel->renderParamData(0, 0, false);
    panel->renderParamData(1, 1, false);
    struct Step {
        int player, count;
        bool total;
        const char* text;
    };
    // The steps run in order on the same two panels, so each one must replace what an earlier step
    // left there. The `total` flag puts 計 in front of the count.
    const Step steps[] = {{0, 2, false, "2枚"},
                          {1, 4, false, "4枚"},
                          {0, 12, false, "12枚"},
                          {0, 26, true, "計26枚"},
                          {1, 0, true, "計0枚"}};
    for (const auto& s : steps) {
        ASSERT_TRUE(panel->updateGainCardData(static_cast<char>(s.player),
                                              static_cast<char>(s.count), s.total));
        eng::Node* f = child(s.player + 1);
        EXPECT_EQ(textOf(f, 1), s.text);
        // Counting the labels catches an old text left lying under the new one, which the lookup
        // by tag would not show.
        int labels = 0;
        for (const auto& k : f->getChildren())
            labels += dynamic_cast<eng::Label*>(k.get()) != nullptr;
        EXPECT_EQ(labels, 1);
        // No time has passed, so the panel is still at its starting place off the screen. That
        // doesn't matter here, because the label and mark positions are relative to the panel.
        expectBesideTheMark(f);
    }
}

// However long a count reads (the English "12 cards in all"), it keeps clear of the panel's
// mark and inside its rim; a short one stays where the panel centres it.
TEST_F(ParameterLayerTest, ACountOfAnyLengthKeepsClearOfTheMarkAndInsideTheRim) {
    for (int bg : {1, 2}) {
        SCOPED_TRACE(bg);
        open(bg);
        // This local hides the fixture's open(), so the call to open(bg) has to stay above it in
        // the loop body.
        auto* open = add<OpenPanel>(1);
        open->setIsShortSize(bg == 2);
        open->renderParamData(0, 0, false);
        eng::Node* f = open->getChildByTag(1);
        ASSERT_NE(f, nullptr);
        // The texts go from short to long on one panel, covering both a text that may stay centred
        // and one that has to give way to the mark and the rim.
        const char* texts[] = {"0", "0 cards", "12 cards in all", "38 cards in all, a long count"};
        for (const char* text : texts) {
            SCOPED_TRACE(text);
            open->replaceText(f, text);
            expectBesideTheMark(f);
        }
    }
}

TEST_F(ParameterLayerTest, WinStarsSpinInBetweenThePanelsForBothMargins) {
    // Each player's stars on its own half of the gap between the flag spots, from its own side
    // in: tall screen x 135.8, 148.8 (seat 0) and 176.2, 163.2 (seat 1); short 131, 144 and
    // 181, 168.
    struct Case {
        int player, starIndex;
        bool faceToFace;
        float tallX, shortX;
        bool bottom;
    };
    // The seats mirror about x = 156, halfway between the flag spots at 116 and 196: 135.8 + 176.2
    // and 131 + 181 both give 312. A player's second star stands 13 points further in than the
    // first.
    const Case cases[] = {
        {0, 0, false, 135.8f, 131.0f, false}, {0, 1, false, 148.8f, 144.0f, false},
        {1, 0, false, 176.2f, 181.0f, false}, {1, 1, false, 163.2f, 168.0f, false},
        {0, 1, true, 148.8f, 144.0f, false},  {1, 0, true, 176.2f, 181.0f, true},
        {1, 1, true, 163.2f, 168.0f, true},
    };
    for (int bg : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(bg) + " p" + std::to_string(c.player) + " i" +
                         std::to_string(c.starIndex) + (c.faceToFace ? " f2f" : ""));
            // A fresh layer for each case keeps the star count at exactly one.
            make(bg);
            ASSERT_TRUE(panel->updateWinData(static_cast<char>(c.player),
                                             static_cast<char>(c.starIndex), c.faceToFace));
            auto s = stars();
            ASSERT_EQ(s.size(), 1u);
            eng::Node* star = s[0];
            EXPECT_EQ(star->getTag(), -1);
            EXPECT_NEAR(star->getPositionX(), bg == 1 ? c.tallX : c.shortX, 1e-3);
            EXPECT_EQ(star->getPositionY(), c.bottom ? m : h - m);
            // The star starts at the angle its seat reads it from and ends one full turn later, so
            // seat 1 face to face goes from 180 to 540 and still faces that player.
            const float turned = c.bottom ? 180.0f : 0.0f;
            EXPECT_EQ(star->getRotation(), turned);
            EXPECT_EQ(star->getOpacity(), 0);
            EXPECT_FLOAT_EQ(star->getScale(), 1.0f);
            // In 0.2 s the star goes from transparent and full size to opaque and 0.1875 of its
            // size. The values checked above are those before the first step of time.
            engine->advance(0.2);
            EXPECT_EQ(star->getOpacity(), 255);
            EXPECT_NEAR(star->getScale(), 12.0f / 64, 1e-4);
            EXPECT_NEAR(star->getRotation(), turned + 360, 1e-3);
        }
    }
}

TEST_F(ParameterLayerTest, EachPlayersStarsCanBeCountedAndStandOnItsSideClearOfTheFlag) {
    for (int bg : {1, 2}) {
        SCOPED_TRACE(bg);
        make(bg);
        panel->renderFlag(0, false);
        // 0.3 s outlasts the flag's 0.25 s fade and move, so the boxes measured are those of a
        // flag at rest.
        engine->advance(0.3);
        eng::Node* flag = child(ParameterLayer::kTagFlagA);
        ASSERT_NE(flag, nullptr);
        // The box is stored by value before the flag moves on, so it keeps the first spot while
        // the same node is measured again at the second.
        const eng::Rect spot0 = sceneBox(flag);
        panel->moveFlag(1, false);
        engine->advance(0.3);
        const eng::Rect spot1 = sceneBox(flag);
        for (int p : {0, 1})
            for (int i : {0, 1}) panel->updateWinData(char(p), char(i), false);
        engine->advance(0.3);
        auto s = stars();
        ASSERT_EQ(s.size(), 4u);  // seat 0's two, then seat 1's two
        std::vector<eng::Rect> box;
        for (eng::Node* star : s) box.push_back(sceneBox(star));
        // Each star is held against both flag spots and then only against the later stars, so four
        // stars give six pairs and none is compared with itself.
        for (size_t a = 0; a < box.size(); ++a) {
            EXPECT_FALSE(overlap(box[a], spot0)) << a;
            EXPECT_FALSE(overlap(box[a], spot1)) << a;
            for (size_t b = a + 1; b < box.size(); ++b)
                EXPECT_FALSE(overlap(box[a], box[b])) << a << b;
        }
        // Seat 0's stars on the left, nearer its panel; seat 1's on the right.
        EXPECT_LT(std::max(box[0].maxX(), box[1].maxX()), std::min(box[2].minX(), box[3].minX()));
    }
}

TEST_F(ParameterLayerTest, StarsKeepClearOfThePanelsInEveryLayout) {
    // A decided match: two stars each (the most one player can hold, and more than a match
    // gives out, so every spot is drawn), the totals in the panels, after the panels of a
    // later round have slid in over the stars of the earlier ones.
    for (int bg : {1, 2}) {
        for (bool f2f : {false, true}) {
            SCOPED_TRACE(std::to_string(bg) + (f2f ? " f2f" : ""));
            make(bg);
            // The stars go in before the panels, so the panels slide in while the stars already
            // stand at their places.
            for (int p : {0, 1})
                for (int i : {0, 1}) panel->updateWinData(char(p), char(i), f2f);
            panel->renderParamData(0, 0, false);
            panel->renderParamData(1, 1, f2f);
            panel->renderFlag(0, f2f);
            engine->advance(0.5);
            // 127 is the largest count a signed char can hold, so this is about as wide as a total
            // can get here.
            panel->updateGainCardData(0, 127, true);
            panel->updateGainCardData(1, 60, true);
            auto s = stars();
            ASSERT_EQ(s.size(), 4u);
            for (int tag : {1, 2}) {
                eng::Node* frame = child(tag);
                ASSERT_NE(frame, nullptr);
                const eng::Node* text = frame->getChildByTag(ParameterLayer::kTagText);
                ASSERT_NE(text, nullptr);
                const eng::Rect textBox = sceneBox(text);
                EXPECT_GT(textBox.size.width, 30.0f);  // "計127枚" has been measured
                for (eng::Node* star : s) {
                    const eng::Rect starBox = sceneBox(star);
                    EXPECT_FALSE(overlap(starBox, textBox)) << "star at " << star->getPositionX();
                    // Checking the whole frame is stricter than checking its text: a star must not
                    // reach even the empty part of a panel.
                    EXPECT_FALSE(overlap(starBox, sceneBox(frame)))
                        << "star at " << star->getPositionX() << " under panel " << tag;
                    EXPECT_GE(starBox.minX(), 0.0f);
                    EXPECT_LE(starBox.maxX(), w);
                }
            }
        }
    }
}

TEST_F(ParameterLayerTest, PanelsSlideOutAndGoAbsentOnesSkipped) {
    make(1);
    panel->renderParamData(1, 1, false);
    panel->updateWinData(0, 0, false);
    engine->advance(0.25);
    // The missing first panel must not keep the second from leaving. popUpLimit behaves
    // differently and stops at the first absent frame.
    panel->putAwayParamData();  // panel 0 is absent
    engine->advance(0.2);
    // The way out is 80 points, shorter than the 120 of the way in: after 0.2 of 0.25 s, 4/5 of 80
    // is 64.
    EXPECT_NEAR(child(2)->getPositionX(), 260 + 64, uitest::kTol);  // no easing: 4/5 of the way
    engine->advance(0.05);
    // Once the slide ends the panels are taken off the layer, which frees tags 1 and 2 for the
    // next frames.
    EXPECT_EQ(child(1), nullptr);
    EXPECT_EQ(child(2), nullptr);
    EXPECT_EQ(stars().size(), 1u);  // stars stay for the match

    panel->renderParamData(0, 0, false);
    panel->renderParamData(1, 1, false);
    engine->advance(0.25);
    panel->putAwayParamData();
    engine->advance(0.2);
    EXPECT_NEAR(child(1)->getPositionX(), 60 - 64, uitest::kTol);
    EXPECT_NEAR(child(2)->getPositionX(), 260 + 64, uitest::kTol);
    engine->advance(0.05);
    EXPECT_EQ(child(1), nullptr);
    EXPECT_EQ(child(2), nullptr);
}

// A row's y is an offset added to h - m or to -m, as its `FromTop` flag says. On the tall screen,
// 32 from the top gives 552 + 32 = 584, above the 568 edge, and 32 from the bottom gives -16 + 32
// = 16.
struct FlagCase {
    bool faceToFace;
    int lead;
    float ax, ay;  // ay, by relative: 'T' = h - m, given as offsets from h - m or from 0
    bool aFromTop;
    float aTurned;
    float bx, by;
    bool bFromTop;
};

TEST_F(ParameterLayerTest, FlagsStartWhereTheLeadPlayerLooksForBothMargins) {
    // y values: top-relative ones are added to h - m, bottom-relative ones to -m.
    const FlagCase cases[] = {
        {false, 0, 116, 0, true, 0, 204, 32, true},
        {false, 1, 196, 0, true, 180, 204, 32, true},
        {true, 0, 116, 0, true, 0, 204, 0, false},
        {true, 1, 116, 32, true, 180, 204, 32, false},
    };
    for (int bg : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(bg) + (c.faceToFace ? " f2f lead " : " lead ") +
                         std::to_string(c.lead));
            make(bg);
            panel->renderFlag(static_cast<char>(c.lead), c.faceToFace);
            eng::Node* a = child(3);
            eng::Node* b = child(4);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(sourceOf(panel, 3), "card/flag.png");
            EXPECT_EQ(sourceOf(panel, 4), "card/flag.png");
            EXPECT_EQ(a->getPosition(), eng::Vec2(c.ax, (c.aFromTop ? h - m : -m) + c.ay));
            EXPECT_EQ(b->getPosition(), eng::Vec2(c.bx, (c.bFromTop ? h - m : -m) + c.by));
            EXPECT_EQ(a->getRotation(), c.aTurned);
            EXPECT_EQ(b->getRotation(), 180);
            EXPECT_FLOAT_EQ(a->getScale(), bg == 2 ? 0.25f : 0.4f);
            EXPECT_EQ(a->getOpacity(), 0);
            // Both flags fade in over 0.25 s, so they are fully opaque only now.
            engine->advance(0.25);
            EXPECT_EQ(a->getOpacity(), 255);
            EXPECT_EQ(b->getOpacity(), 255);
        }
    }
}

TEST_F(ParameterLayerTest, FlagsMoveWithTheTurn) {
    struct Step {
        int next;
        float ax, ay, aTurn;  // flag A after the move (ay relative to h - m)
    };
    // Normal layout: flag A shuttles 80 points and turns round after each move.
    for (int bg : {1, 2}) {
        make(bg);
        panel->renderFlag(0, false);
        // Rotation adds up over the moves (180, 360, 540) and is never brought back under 360, so
        // expected angles must count the moves made.
        const Step steps[] = {{1, 196, 0, 180}, {0, 116, 0, 360}, {1, 196, 0, 540}};
        for (const auto& s : steps) {
            // The first move is asked for before any time has passed since renderFlag, so it must
            // work while the flags are still fading in.
            panel->moveFlag(static_cast<char>(s.next), false);
            engine->advance(0.1);
            EXPECT_EQ(child(3)->getRotation(), s.aTurn - 180);  // turns only when the move is over
            engine->advance(0.15);
            EXPECT_NEAR(child(3)->getPositionX(), s.ax, uitest::kTol);
            EXPECT_EQ(child(3)->getPositionY(), h - m);
            EXPECT_EQ(child(3)->getRotation(), s.aTurn);
            // Flag B stays parked through every move of the normal layout.
            EXPECT_EQ(child(4)->getPosition(), eng::Vec2(204, h - m + 32));
        }
    }
}

TEST_F(ParameterLayerTest, FaceToFaceFlagsSwapOnBothScreens) {
    // Player 1 leads, then the turn goes to player 0: flag A comes down 32 points onto the top
    // edge and flag B goes 32 points below the bottom edge, on the short screen as well.
    for (int bg : {1, 2}) {
        SCOPED_TRACE(bg);
        make(bg);
        panel->renderFlag(1, true);
        EXPECT_EQ(child(3)->getPositionY(), h - m + 32);
        EXPECT_EQ(child(4)->getPositionY(), 32 - m);
        // On the tall screen this takes flag A from 584 to 552 and flag B from 16 to -16. Both
        // move the same 32 points down, and the next call brings them back up.
        panel->moveFlag(0, true);
        engine->advance(0.25);
        EXPECT_NEAR(child(3)->getPositionY(), h - m, uitest::kTol);
        EXPECT_NEAR(child(4)->getPositionY(), -m, uitest::kTol);
        panel->moveFlag(1, true);
        engine->advance(0.25);
        EXPECT_NEAR(child(3)->getPositionY(), h - m + 32, uitest::kTol);
        EXPECT_NEAR(child(4)->getPositionY(), 32 - m, uitest::kTol);
        EXPECT_EQ(child(3)->getPositionX(), 116);
        EXPECT_EQ(child(4)->getPositionX(), 204);
    }
}

TEST_F(ParameterLayerTest, MoveFlagWithoutFlagsDoesNothing) {
    make(1);
    panel->moveFlag(1, false);
    panel->moveFlag(0, true);
    engine->advance(0.5);
    // A move without flags must not create them as a side effect.
    EXPECT_TRUE(panel->getChildren().empty());
}

TEST_F(ParameterLayerTest, LimitTexts) {
    // Type 0 counts up to a limit and reads "count/limit"; type 1 is a clock in seconds that reads
    // minutes and two-digit seconds.
    struct Case {
        int limit;
        int type;
        int stage;
        std::vector<int> updates;
        const char* first;  // the text renderLimit writes
        const char* last;   // after the updates
        const char* icon;
        int keptLimit;
    };
    // For the clock, 65 is 1 minute and 5 seconds, so "1:05". For the counter, 31 against a limit
    // of 30 is held at "30/30". The kept limit is 0 in the clock rows because a new layer starts
    // at 0 and a clock doesn't store its own limit.
    const Case cases[] = {
        {20, 0, 7, {3}, "0/20", "3/20", "card/hand.png", 20},
        {8, 0, 1, {1, 2, 8}, "0/8", "8/8", "card/hand.png", 8},
        {30, 0, 2, {30, 31}, "0/30", "30/30", "card/hand.png", 30},  // the losing miss
        {1, 0, 25, {2}, "0/1", "1/1", "card/hand.png", 1},
        {180, 1, 12, {65}, "3:00", "1:05", "card/clock.png", 0},
        {90, 1, 30, {60, 0}, "1:30", "0:00", "card/clock.png", 0},
        {45, 1, 3, {9}, "0:45", "0:09", "card/clock.png", 0},
        {30, 1, 9, {-3}, "0:30", "0:00", "card/clock.png", 0},  // a clock that overran reads 0:00
    };
    for (int bg : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(bg) + " " + c.first);
            make(bg);
            ASSERT_TRUE(
                panel->renderLimit(c.limit, static_cast<char>(c.type), static_cast<char>(c.stage)));
            eng::Node* limit = child(1);
            eng::Node* stage = child(2);
            ASSERT_NE(limit, nullptr);
            ASSERT_NE(stage, nullptr);
            EXPECT_EQ(panel->getLimitCount(), c.keptLimit);
            EXPECT_EQ(textOf(limit, 1), c.first);
            EXPECT_EQ(sourceOf(limit, 2), c.icon);
            EXPECT_FLOAT_EQ(limit->getChildByTag(2)->getScale(), bg == 2 ? 0.2f : 0.25f);
            const eng::Size fs = limit->getContentSize();
            EXPECT_EQ(limit->getChildByTag(2)->getPosition(),
                      eng::Vec2(fs.width / 4, fs.height / 2));
            bool stageText = false;
            // A label that doesn't match sets the flag back to false, so the last label found
            // decides. The size used is the limit frame's, so the check also relies on both frames
            // being equally large.
            for (const auto& k : stage->getChildren())
                if (auto* l = dynamic_cast<eng::Label*>(k.get()))
                    stageText = l->getString() == "STAGE " + std::to_string(c.stage) &&
                                l->getPosition() == eng::Vec2(fs.width / 2, fs.height / 2) &&
                                l->getFontSize() == m;
            EXPECT_TRUE(stageText);
            // Updates run in order and only the text after the last one is compared, but each of
            // them must be accepted.
            for (int v : c.updates) ASSERT_TRUE(panel->updateLimit(v, static_cast<char>(c.type)));
            EXPECT_EQ(textOf(limit, 1), c.last);
            EXPECT_EQ(limit->getChildByTag(1)->getPosition(),
                      eng::Vec2(5 * fs.width / 8, fs.height / 2));
        }
    }
}

TEST_F(ParameterLayerTest, TimeLimitKeepsTheMissLimit) {
    make(1);
    panel->renderLimit(12, 0, 4);
    // Removes the first pair of frames, so tag 1 below is the clock's frame alone. The stored
    // limit of 12 has to survive this as well as the new clock.
    panel->reset(true);
    panel->renderLimit(60, 1, 5);
    EXPECT_EQ(panel->getLimitCount(), 12);
    // The type passed here picks the text form, not the type the frame was made with, so a clock
    // frame can show "3/12".
    ASSERT_TRUE(panel->updateLimit(3, 0));
    EXPECT_EQ(textOf(child(1), 1), "3/12");
}

TEST_F(ParameterLayerTest, UpdateLimitWithoutTheFrameRefuses) {
    make(1);
    EXPECT_FALSE(panel->updateLimit(3, 0));
    EXPECT_FALSE(panel->updateLimit(30, 1));
    EXPECT_TRUE(panel->getChildren().empty());
}

TEST_F(ParameterLayerTest, LimitFramesWaitOffScreenThenSlideInAndOut) {
    for (int bg : {1, 2}) {
        make(bg);
        panel->renderLimit(10, 0, 2);
        eng::Node* limit = child(1);
        eng::Node* stage = child(2);
        // The limit frame waits beyond the right edge and the stage frame beyond the left, at the
        // same two places player panels slide in from.
        EXPECT_EQ(limit->getPosition(), eng::Vec2(380, h - m));
        EXPECT_EQ(stage->getPosition(), eng::Vec2(-60, h - m));
        engine->advance(1.0);
        EXPECT_EQ(limit->getPositionX(), 380);  // nothing moves until asked
        ASSERT_TRUE(panel->popUpLimit(true));
        engine->advance(0.2);
        EXPECT_NEAR(limit->getPositionX(), 380 - 96, uitest::kTol);  // no easing: 4/5 of the way
        engine->advance(0.05);
        EXPECT_NEAR(limit->getPositionX(), 260, uitest::kTol);
        EXPECT_NEAR(stage->getPositionX(), 60, uitest::kTol);
        EXPECT_EQ(limit->getPositionY(), h - m);
        ASSERT_TRUE(panel->popUpLimit(false));
        // The way out covers the full 120 points here, so 4/5 of it is 96, against 64 for the
        // player panels.
        engine->advance(0.2);
        EXPECT_NEAR(child(1)->getPositionX(), 260 + 96, uitest::kTol);
        EXPECT_NEAR(child(2)->getPositionX(), 60 - 96, uitest::kTol);
        engine->advance(0.05);
        EXPECT_EQ(child(1), nullptr);
        EXPECT_EQ(child(2), nullptr);
    }
}

TEST_F(ParameterLayerTest, PopUpLimitStopsAtTheFirstAbsentFrame) {
    make(1);
    panel->renderLimit(10, 0, 2);
    panel->removeChildByTag(1);
    eng::Node* stage = child(2);
    // Tag 1 is handled before tag 2, so with the limit frame gone the call returns before it
    // reaches the stage frame.
    EXPECT_FALSE(panel->popUpLimit(true));
    engine->advance(0.5);
    EXPECT_EQ(stage->getPositionX(), -60);  // the stage frame stays put

    // Clears the stage frame left from the first half, so the next renderLimit doesn't leave two
    // children with tag 2.
    panel->reset(true);
    panel->renderLimit(10, 0, 2);
    panel->removeChildByTag(2);
    // False doesn't mean that nothing happened: the limit frame had already been started before
    // the missing stage frame was noticed, and it finishes its slide.
    EXPECT_FALSE(panel->popUpLimit(true));
    engine->advance(0.5);
    EXPECT_NEAR(child(1)->getPositionX(), 260, uitest::kTol);  // tag 1 came first
}

TEST_F(ParameterLayerTest, ResetClearsAllOrFadesTheFlags) {
    make(1);
    panel->renderParamData(0, 0, false);
    panel->renderParamData(1, 1, false);
    panel->renderFlag(0, false);
    panel->updateWinData(0, 0, false);
    // Lets the flags finish fading in, so an opacity below 255 further down can only come from the
    // fade out.
    engine->advance(0.25);
    panel->reset(false);
    // Partway through the 0.25 s fade the flags are still on the layer, with an opacity strictly
    // between the ends; they are removed when it is over.
    engine->advance(0.1);
    ASSERT_NE(child(3), nullptr);
    EXPECT_LT(child(3)->getOpacity(), 255);
    EXPECT_GT(child(3)->getOpacity(), 0);
    engine->advance(0.15);
    EXPECT_EQ(child(3), nullptr);
    EXPECT_EQ(child(4), nullptr);
    EXPECT_NE(child(1), nullptr);
    EXPECT_NE(child(2), nullptr);
    EXPECT_EQ(stars().size(), 1u);
    panel->reset(false);  // no flags left: nothing to do
    // The full reset takes effect at once: no time passes before the layer is checked for being
    // empty, and panels and stars go too.
    panel->reset(true);
    EXPECT_TRUE(panel->getChildren().empty());
}

}  // namespace
