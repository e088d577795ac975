// The message layer: banners, round outcomes, match results and the review dialog, stepped
// through simulated time on both screen heights.
#include <cmath>
#include <string>
#include <vector>

#include "engine/Text.h"
#include "ui/GameObject.h"
#include "ui_fixture.h"

using uitest::sourceOf;
using uitest::textOf;

namespace {

// Steps the message layer through its animations and checks where its pieces start, rest and
// disappear. A test makes a layer, calls one of its render or open methods, looks the pieces up by
// tag and advances simulated time between checks. The tags are the link between showing and
// putting away: 20 and 21 for round outcomes, 1 to 4 for a won match, 5 and 6 for a lost or drawn
// one, 29 for the review dialog. Times add up within a case, so changing one step shifts the
// checks after it. The last test covers the label helpers without a layer animation.
class GameObjectTest : public uitest::UiTest {
protected:
    // Called again for each case, so that lookups by tag see the pieces of that case alone. The
    // layer member then points to the new layer.
    GameObject* make(int bg) {
        open(bg);
        layer = add<GameObject>(1);
        return layer;
    }
    // Gives null when no piece has the tag, which is how the tests see that a piece is gone or has
    // not come yet.
    eng::Node* child(int tag) const { return layer->getChildByTag(tag); }
    /// The region of a piece in points (top-left origin of its picture).
    static eng::Rect region(const eng::Node* n) {
        // The cast gives null for a null node and for a node that is no sprite; the empty
        // rectangle then fails the comparison without a crash.
        auto* s = dynamic_cast<const eng::Sprite*>(n);
        if (!s) return {};
        // The sheet rectangle is in pixels, two to a point, so a piece 320 pixels wide is compared
        // as 160.
        const eng::Rect px = s->getSpriteFrame().pixelRect;
        return {px.origin.x / 2, px.origin.y / 2, px.size.width / 2, px.size.height / 2};
    }
    static void expectAt(const eng::Node* n, eng::Vec2 p) {
        // A failed ASSERT leaves this helper alone, and the calling test carries on after it.
        ASSERT_NE(n, nullptr);
        EXPECT_NEAR(n->getPositionX(), p.x, uitest::kTol);
        EXPECT_NEAR(n->getPositionY(), p.y, uitest::kTol);
    }
    GameObject* layer = nullptr;
};

TEST_F(GameObjectTest, InitTakesTheVisibleSize) {
    for (int bg : {1, 2}) {
        make(bg);
        EXPECT_EQ(layer->getContentSize(), eng::Size(320, bg == 1 ? 568 : 480));
        // These are the values before anything has been rendered.
        EXPECT_EQ(layer->getResultType(), 0);
        EXPECT_EQ(layer->getFinishType(), FinishKind::ComBeaten);
    }
}

// --- messages ---

TEST_F(GameObjectTest, MessagesFlyInRestAndLeaveAfterTwoSeconds) {
    // The height is given in sixteenths of the screen: 14 is 497 on the 568 screen and 2 is 71. A
    // turned message stands upside down, and mark tells whether a suit mark must be present.
    struct Case {
        int kind, suit;
        float ySixteenths;
        const char* text;
        bool mark;
        bool turned;
    };
    const Case cases[] = {
        {0, 0, 14, "あなたの先攻です", false, false},
        {1, 2, 14, "　　の先攻です", true, false},
        {2, 3, 2, "　　の先攻です", true, true},
        {3, 0, 15, "ステージを選んで下さい", false, false},
        {4, 0, 15, "ゲームの設定を行います", false, false},
    };
    for (int bg : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(bg) + " kind " + std::to_string(c.kind));
            make(bg);
            layer->renderMessage(static_cast<MessageKind>(c.kind), c.suit);
            eng::Node* f = child(GameObject::kTagMessage);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(sourceOf(layer, GameObject::kTagMessage), "frm/message_frame.png");
            // The prompts keep to the top edge of the short screen, clear of the option frame.
            const bool prompt = c.kind == 3 || c.kind == 4;
            // On the short screen 15 sixteenths would be 450, but the prompts sit at 480 - 26 =
            // 454. The tall screen keeps the plain fraction, 532.5.
            const float y = prompt && bg == 2 ? h - 26 : c.ySixteenths * h / 16;
            // The start is half a screen beyond the left edge, x -160, so the flight to the middle
            // covers one full width.
            expectAt(f, {-w / 2, y});
            EXPECT_EQ(f->getRotation(), c.turned ? 180 : 0);
            const eng::Size fs = f->getContentSize();
            bool label = false, mark = false;
            // Label and mark are told apart by type. The two flags record what was found, so a
            // label that is absent or a mark on the wrong kind fails after the loop.
            for (const auto& k : f->getChildren()) {
                if (auto* l = dynamic_cast<eng::Label*>(k.get())) {
                    EXPECT_EQ(l->getString(), c.text);
                    EXPECT_EQ(l->getPosition(), eng::Vec2(fs.width / 2, fs.height / 2));
                    EXPECT_EQ(l->getFontSize(), 18);
                    EXPECT_EQ(l->getFontName(), "HiraKakuProN-W6");
                    EXPECT_EQ(l->getColor(), eng::Color3B::white());
                    label = true;
                }
                if (auto* s = dynamic_cast<eng::Sprite*>(k.get())) {
                    EXPECT_EQ(s->getSourceName(), "card/mark_" + std::to_string(c.suit) + ".png");
                    // 40 points left of the middle is where the two leading full-width blanks of
                    // the text leave room.
                    EXPECT_EQ(s->getPosition(), eng::Vec2(fs.width / 2 - 40, fs.height / 2));
                    EXPECT_FLOAT_EQ(s->getScale(), 0.4f);
                    mark = true;
                }
            }
            EXPECT_TRUE(label);
            EXPECT_EQ(mark, c.mark);
            // The flight in takes 0.25 s, so this is 0.4 of its time and x is about 75.8.
            engine->advance(0.1);
            // Ease-out of rate 3: 0.4^(1/3) of the way after 0.4 of the time.
            EXPECT_NEAR(f->getPositionX(), -w / 2 + w * std::cbrt(0.4f), 0.01f);
            engine->advance(0.15);
            expectAt(f, {w / 2, y});
            // 1.75 s have passed since the message was shown, and it is still at rest; the flight
            // out fills the last quarter second.
            engine->advance(1.5);
            expectAt(f, {w / 2, y});
            engine->advance(0.1);
            EXPECT_GT(f->getPositionX(), w / 2);
            EXPECT_LT(f->getPositionX(), w / 2 + w * 0.4f * 0.4f);  // ease-in: slow at first
            // This brings the total to 2 s, when the message must have removed itself.
            engine->advance(0.15);
            EXPECT_EQ(child(GameObject::kTagMessage), nullptr);
        }
    }
}

TEST_F(GameObjectTest, UnknownMessageKindShowsNothing) {
    make(1);
    // 5 and -1 lie just outside the known kinds 0 to 4, one on each side.
    layer->renderMessage(static_cast<MessageKind>(5), 0);
    layer->renderMessage(static_cast<MessageKind>(-1), 0);
    EXPECT_TRUE(layer->getChildren().empty());
}

// --- round outcomes ---

struct FinishCase {
    // The suit matters for kinds 4 and 5, where it picks the row of the suit sheet: suit 2 starts
    // at y 128, suit 3 at 192.
    int kind, suit;
    const char* leftFile;
    eng::Rect leftRegion;
    // Left means the piece with tag 20, not a side of the screen: in kind 5 it comes in from the
    // right edge and rests at 268.
    float leftFrom, leftTo, leftY;
    const char* rightFile;  // nullptr: no right piece
    eng::Rect rightRegion;
    float rightFrom, rightTo, rightY;  // y relative to h/2
    bool turned;
};

// Kinds 0 to 3 each use a row 64 points high, cut into two halves of 160. Resting at 80 and 240,
// the halves meet in the middle of the screen. Kind 5 is kind 4 turned round for the opposite
// player, so its x values are mirrored: 320 - 52 = 268 and 320 - 212 = 108. Kind 6 is a single
// piece resting at 160.
TEST_F(GameObjectTest, FinishPiecesComeToRestFromTheEdges) {
    // x values for w = 320 (both heights); y relative to h/2.
    const FinishCase cases[] = {
        {0,
         0,
         "str/clear_text.png",
         {0, 0, 160, 64},
         -160,
         80,
         0,
         "str/clear_text.png",
         {160, 0, 160, 64},
         480,
         240,
         0,
         false},
        {1,
         0,
         "str/clear_text.png",
         {0, 64, 160, 64},
         -160,
         80,
         0,
         "str/clear_text.png",
         {160, 64, 160, 64},
         480,
         240,
         0,
         false},
        {2,
         0,
         "str/clear_text.png",
         {0, 128, 160, 64},
         -160,
         80,
         0,
         "str/clear_text.png",
         {160, 128, 160, 64},
         480,
         240,
         0,
         false},
        {3,
         0,
         "str/clear_text.png",
         {0, 192, 160, 64},
         -160,
         80,
         0,
         "str/clear_text.png",
         {160, 192, 160, 64},
         480,
         240,
         0,
         false},
        {4,
         2,
         "str/suit_text.png",
         {0, 128, 160, 64},
         -160,
         52,
         0,
         "str/clear_text.png",
         {160, 0, 160, 64},
         480,
         212,
         -8,
         false},
        {5,
         3,
         "str/suit_text.png",
         {0, 192, 160, 64},
         480,
         268,
         0,
         "str/clear_text.png",
         {160, 0, 160, 64},
         -160,
         108,
         0,
         true},
        {6, 0, "str/clear_text.png", {0, 256, 160, 64}, -160, 160, 0, nullptr, {}, 0, 0, 0, false},
    };
    for (int bg : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(bg) + " kind " + std::to_string(c.kind));
            make(bg);
            layer->renderFinish(static_cast<FinishKind>(c.kind), c.suit);
            // The layer has to remember the kind, because putAwayFinish is given none and yet
            // treats the kinds differently.
            EXPECT_EQ(layer->getFinishType(), static_cast<FinishKind>(c.kind));
            eng::Node* l = child(20);
            eng::Node* r = child(21);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(sourceOf(layer, 20), c.leftFile);
            EXPECT_EQ(region(l), c.leftRegion);
            expectAt(l, {c.leftFrom, h / 2 + c.leftY});
            EXPECT_EQ(l->getRotation(), c.turned ? 180 : 0);
            // A case without a right file expects tag 21 to be absent, not merely hidden.
            if (c.rightFile) {
                ASSERT_NE(r, nullptr);
                EXPECT_EQ(sourceOf(layer, 21), c.rightFile);
                EXPECT_EQ(region(r), c.rightRegion);
                expectAt(r, {c.rightFrom, h / 2 + c.rightY});
                EXPECT_EQ(r->getRotation(), c.turned ? 180 : 0);
            } else {
                EXPECT_EQ(r, nullptr);
            }
            // Both pieces arrive together, 0.2 s after the call.
            engine->advance(0.2);
            expectAt(l, {c.leftTo, h / 2 + c.leftY});
            if (r) expectAt(r, {c.rightTo, h / 2 + c.rightY});
        }
    }
}

// Kinds 1 and 3 fall off the bottom one piece after the other; the rest slide out to the right
// together.
TEST_F(GameObjectTest, PutAwayFinishDropsLossesAndSlidesTheRestRight) {
    struct Case {
        int kind;
        bool drops;
    };
    const Case cases[] = {{0, false}, {1, true},  {2, false}, {3, true},
                          {4, false}, {5, false}, {6, false}};
    for (int bg : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(bg) + " kind " + std::to_string(c.kind));
            make(bg);
            layer->renderFinish(static_cast<FinishKind>(c.kind), 1);
            engine->advance(0.2);
            eng::Node* l = child(20);
            eng::Node* r = child(21);
            const eng::Vec2 l0 = l->getPosition();
            // Kind 6 has no right piece, so its position is replaced by a default that no later
            // check uses.
            const eng::Vec2 r0 = r ? r->getPosition() : eng::Vec2();
            layer->putAwayFinish();
            engine->advance(0.25);
            // The fall runs from the middle to 128 points below the bottom edge. On the tall
            // screen that is 284 + 128 = 412, so an eighth of it is 51.5.
            if (c.drops) {
                // Ease-in of rate 3: 1/8 of the fall after half the time; the right piece waits.
                EXPECT_NEAR(l->getPositionY(), l0.y - (h / 2 + 128) / 8, 0.01f);
                EXPECT_EQ(l->getPositionX(), l0.x);
                EXPECT_EQ(r->getPosition(), r0);
            } else {
                // The slide covers one screen width with the same ease: half the time gives 0.5
                // cubed, an eighth, or 40 points.
                EXPECT_NEAR(l->getPositionX(), l0.x + w / 8, 0.01f);
                EXPECT_EQ(l->getPositionY(), l0.y);
                if (r) { EXPECT_NEAR(r->getPositionX(), r0.x + w / 8, 0.01f); }
            }
            engine->advance(0.25);
            EXPECT_EQ(child(20), nullptr);
            // The right piece starts falling 0.25 s after the left. When the left one is gone it
            // is therefore halfway through its time and needs another 0.25 s.
            if (c.drops) {
                ASSERT_NE(child(21), nullptr);
                EXPECT_NEAR(r->getPositionY(), r0.y - (h / 2 + 128) / 8, 0.01f);
                engine->advance(0.25);
            }
            EXPECT_EQ(child(21), nullptr);
        }
    }
}

TEST_F(GameObjectTest, PutAwaysSkipAbsentPieces) {
    make(1);
    // Nothing has been shown yet, so both calls must cope with an empty layer.
    layer->putAwayFinish();
    layer->putAwayResult();
    layer->renderFinish(FinishKind::Drawn, 0);  // left piece only
    engine->advance(0.2);
    // Removing the piece by hand leaves neither 20 nor 21 for putAwayFinish to find.
    layer->removeChildByTag(20);
    layer->putAwayFinish();
    layer->renderResult(-1);
    // By 0.75 s both halves of the picture have landed, so taking away the left one leaves the
    // right one at rest.
    engine->advance(0.75);
    layer->removeChildByTag(5);
    layer->putAwayResult();
    engine->advance(0.5);
    ASSERT_NE(child(6), nullptr);  // the right half waits half a second
    // The right half keeps its own delay although the left is gone: 0.5 s of waiting, then 0.5 s
    // of falling.
    engine->advance(0.5);
    EXPECT_TRUE(layer->getChildren().empty());
}

// --- match results ---

TEST_F(GameObjectTest, WonResultsBringBannerStripAndWords) {
    // Kind 1 is the ordinary win and kind 11 the win on the last stage, with its banner at 58
    // above the middle, not 96.
    struct Case {
        int kind;
        float bannerY, stripY, wordY;  // above the middle of the screen
    };
    // The last stage's pieces stand closer, inside the review dialog that follows them.
    for (int bg : {1, 2}) {
        for (Case c : {Case{1, 96, -48, 0}, Case{11, 58, -44, -6}}) {
            SCOPED_TRACE(std::to_string(bg) + " kind " + std::to_string(c.kind));
            make(bg);
            layer->renderResult(c.kind);
            EXPECT_EQ(layer->getResultType(), c.kind);
            eng::Node* banner = child(1);
            eng::Node* strip = child(2);
            EXPECT_EQ(region(banner), eng::Rect(0, 0, 256, 96));
            EXPECT_EQ(region(strip), eng::Rect(0, 176, 256, 32));
            expectAt(banner, {-w / 2, h / 2 + c.bannerY});
            // The strip starts at x 480 and the banner at -160, so the two cross the same distance
            // from opposite sides.
            expectAt(strip, {3 * w / 2, h / 2 + c.stripY});
            engine->advance(0.15);
            EXPECT_EQ(child(3), nullptr);  // the words follow 0.2 s later
            engine->advance(0.05);
            ASSERT_NE(child(3), nullptr);
            // The banner and strip need 0.25 s in total, so they arrive while the words are still
            // on their way.
            engine->advance(0.05);
            expectAt(banner, {w / 2, h / 2 + c.bannerY});
            expectAt(strip, {w / 2, h / 2 + c.stripY});
            // 0.4 s have now passed, and the words, which set out at 0.2 s, are at rest too.
            engine->advance(0.15);
            // The ordinary win has its words in two halves of 128 that meet in the middle, with
            // centres at 96 and 224. The last stage uses one piece of 256, so tag 4 stays empty.
            if (c.kind == 1) {
                EXPECT_EQ(sourceOf(layer, 3), "str/victory.png");
                EXPECT_EQ(region(child(3)), eng::Rect(0, 96, 128, 96));
                EXPECT_EQ(region(child(4)), eng::Rect(128, 96, 128, 96));
                expectAt(child(3), {w / 2 - 64, h / 2});
                expectAt(child(4), {w / 2 + 64, h / 2});
            } else {
                EXPECT_EQ(sourceOf(layer, 3), "str/winner.png");
                EXPECT_EQ(region(child(3)), eng::Rect(0, 128, 256, 64));
                expectAt(child(3), {w / 2, h / 2 + c.wordY});
                EXPECT_EQ(child(4), nullptr);
            }
            layer->putAwayResult();
            engine->advance(0.25);
            // Halfway through leaving, the banner is moving right and the words left, back the way
            // they came from neither side being shared.
            EXPECT_GT(child(1)->getPositionX(), w / 2);
            EXPECT_LT(child(3)->getPositionX(), c.kind == 1 ? w / 2 - 64 : w / 2);
            engine->advance(0.25);
            EXPECT_TRUE(layer->getChildren().empty());
        }
    }
}

TEST_F(GameObjectTest, LostPictureFallsAndGreysButADrawDoesNot) {
    // Lost and drawn pictures move alike; the greys flag is the one difference in behaviour
    // between the two cases.
    struct Case {
        int kind;
        const char* file;
        bool greys;
    };
    for (int bg : {1, 2}) {
        for (Case c : {Case{0, "str/lose.png", true}, Case{-1, "str/draw.png", false}}) {
            SCOPED_TRACE(std::to_string(bg) + " kind " + std::to_string(c.kind));
            make(bg);
            layer->renderResult(c.kind);
            EXPECT_EQ(layer->getResultType(), c.kind);
            eng::Node* l = child(5);
            eng::Node* r = child(6);
            EXPECT_EQ(sourceOf(layer, 5), c.file);
            EXPECT_EQ(region(l), eng::Rect(0, 0, 128, 128));
            EXPECT_EQ(region(r), eng::Rect(128, 0, 128, 128));
            // The halves are 128 high, so a centre at h + 128 puts them wholly above the screen.
            expectAt(l, {w / 2 - 64, h + 128});
            expectAt(r, {w / 2 + 64, h + 128});
            engine->advance(0.25);
            EXPECT_EQ(r->getPositionY(), h + 128);  // the right half starts 0.25 s later
            // The left half has fallen for 0.5 s and lands now; the right one started 0.25 s later
            // and lands at 0.75 s.
            engine->advance(0.25);
            expectAt(l, {w / 2 - 64, h / 2});
            engine->advance(0.25);
            expectAt(r, {w / 2 + 64, h / 2});
            engine->advance(0.75);  // 1.5 s after the picture appeared
            EXPECT_EQ(l->getColor(), eng::Color3B::white());
            // 2 s after the picture appeared the greying is under way, so red must lie strictly
            // between its start of 255 and its end of 100.
            engine->advance(0.5);
            if (c.greys) {
                EXPECT_LT(l->getColor().r, 255);
                EXPECT_GT(l->getColor().r, 100);
            }
            // The greying runs from 1.5 s to 2.5 s, so the final colour can be compared exactly
            // from here on.
            engine->advance(0.5);
            const eng::Color3B want = c.greys ? eng::Color3B(100, 100, 100) : eng::Color3B::white();
            EXPECT_EQ(l->getColor(), want);
            EXPECT_EQ(r->getColor(), want);

            layer->putAwayResult();
            // The left half is gone after 0.5 s, while the right one has not yet moved from its
            // place.
            engine->advance(0.5);
            EXPECT_EQ(child(5), nullptr);
            ASSERT_NE(child(6), nullptr);
            expectAt(child(6), {w / 2 + 64, h / 2});
            engine->advance(0.5);
            EXPECT_EQ(child(6), nullptr);
        }
    }
}

TEST_F(GameObjectTest, ResultEffectGreysOnlyForLostKinds) {
    for (int kind : {1, 0, -1}) {
        make(1);
        // The picture is the same one in each round, so the colour depends on the kind handed to
        // the effect alone.
        layer->renderResultString(0);
        engine->advance(1.0);
        layer->renderResultEffect(kind);
        engine->advance(1.0);
        // Called directly, the effect greys the picture for -1 as well, whereas renderResult(-1)
        // leaves its picture white.
        const eng::Color3B want = kind <= 0 ? eng::Color3B(100, 100, 100) : eng::Color3B::white();
        EXPECT_EQ(child(5)->getColor(), want) << kind;
        EXPECT_EQ(child(6)->getColor(), want) << kind;
    }
}

// The face-to-face layout is the normal one turned by 180 degrees about the middle: the word rests
// at 320 - 132 = 188 and the mark at 320 - 256 = 64. Tag 1 stays the upper piece, so the banner
// and the strip change tags between the layouts.
TEST_F(GameObjectTest, DuelResultsForBothLayouts) {
    struct Case {
        bool faceToFace;
        int suit;
        eng::Rect first;  // region of tag 1
        eng::Vec2 firstFrom, firstTo;
        eng::Rect second;
        eng::Vec2 secondFrom, secondTo;
        // Word and mark lie on the middle line, so their x values are enough; they enter from
        // opposite edges.
        float wordFrom, wordTo, markFrom, markTo;
    };
    // Positions relative to h/2 in y; w = 320.
    const Case cases[] = {
        {false,
         0,
         {0, 0, 256, 96},
         {-160, 88},
         {160, 88},
         {0, 176, 256, 32},
         {480, -48},
         {160, -48},
         -160,
         132,
         480,
         256},
        {false,
         3,
         {0, 0, 256, 96},
         {-160, 88},
         {160, 88},
         {0, 176, 256, 32},
         {480, -48},
         {160, -48},
         -160,
         132,
         480,
         256},
        {true,
         1,
         {0, 176, 256, 32},
         {-160, 48},
         {160, 48},
         {0, 0, 256, 96},
         {480, -88},
         {160, -88},
         480,
         188,
         -160,
         64},
    };
    for (int bg : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(bg) + (c.faceToFace ? " f2f" : " normal") + " suit " +
                         std::to_string(c.suit));
            make(bg);
            // The suit goes in as a small number, not as a character such as '1'.
            layer->renderDuelResult(1, static_cast<char>(c.suit), c.faceToFace);
            EXPECT_EQ(layer->getResultType(), 1);
            const float turn = c.faceToFace ? 180 : 0;
            EXPECT_EQ(region(child(1)), c.first);
            EXPECT_EQ(region(child(2)), c.second);
            expectAt(child(1), {c.firstFrom.x, h / 2 + c.firstFrom.y});
            expectAt(child(2), {c.secondFrom.x, h / 2 + c.secondFrom.y});
            EXPECT_EQ(child(1)->getRotation(), turn);
            EXPECT_EQ(child(2)->getRotation(), turn);
            // The word and the mark appear 0.2 s after the call, and at this moment they still
            // stand at their starting points.
            engine->advance(0.2);
            ASSERT_NE(child(3), nullptr);
            ASSERT_NE(child(4), nullptr);
            EXPECT_EQ(sourceOf(layer, 3), "str/winner.png");
            EXPECT_EQ(region(child(3)), eng::Rect(0, 0, 192, 64));
            // The marks lie side by side in squares of 64, so suit 3 is cut from x 192.
            EXPECT_EQ(region(child(4)), eng::Rect(64.0f * c.suit, 64, 64, 64));
            expectAt(child(3), {c.wordFrom, h / 2});
            expectAt(child(4), {c.markFrom, h / 2});
            EXPECT_EQ(child(3)->getRotation(), turn);
            EXPECT_EQ(child(4)->getRotation(), turn);
            engine->advance(0.2);
            expectAt(child(1), {c.firstTo.x, h / 2 + c.firstTo.y});
            expectAt(child(2), {c.secondTo.x, h / 2 + c.secondTo.y});
            expectAt(child(3), {c.wordTo, h / 2});
            expectAt(child(4), {c.markTo, h / 2});
            layer->putAwayResult();
            engine->advance(0.5);
            EXPECT_TRUE(layer->getChildren().empty());
        }
    }
}

// --- review dialog ---

TEST_F(GameObjectTest, ReviewDialogGrowsInAndShrinksAway) {
    make(1);
    layer->closeReviewDialog();  // nothing to close
    EXPECT_EQ(child(29), nullptr);
    layer->openReviewDialog();
    eng::Node* d = child(29);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(sourceOf(layer, 29), "frm/review_dialog.png");
    EXPECT_EQ(d->getPosition(), eng::Vec2(w / 2, h / 2));
    // The dialog is already a child at scale 0, so its presence does not mean that it can be seen
    // yet.
    EXPECT_EQ(d->getScale(), 0);
    engine->advance(0.25);
    EXPECT_FLOAT_EQ(d->getScale(), 1);
    layer->closeReviewDialog();
    engine->advance(0.1);
    EXPECT_GT(d->getScale(), 0.5f);  // ease-in: slow at first
    // Shrinking takes 0.25 s, and the node is removed at its end.
    engine->advance(0.15);
    EXPECT_EQ(child(29), nullptr);
}

TEST_F(GameObjectTest, ReviewDialogAreasAnswerTheirCodes) {
    struct Case {
        const char* name;
        // Half the dialog is 140 by 110, so an offset of 120 upwards or 150 to the left is just
        // outside it.
        float dx, dy;  // from the centre (w/2, h/2); the dialog is 280 x 220
        ReviewAnswer result;
        const char* line;
        bool closes;
    };
    // The lower half is split into two buttons at the centre. The exact centre counts as the left
    // one, Review; half a point to the right gives Later, and half a point up hits no button.
    const Case cases[] = {
        {"outside", 0, 120, ReviewAnswer::None, "out_of_dialog_area", false},
        {"outside left", -150, -50, ReviewAnswer::None, "out_of_dialog_area", false},
        {"upper part", 0, 50, ReviewAnswer::None, "in_dialog_area", false},
        {"just above the middle", -60, 0.5f, ReviewAnswer::None, "in_dialog_area", false},
        {"exact centre", 0, 0, ReviewAnswer::Review, "dialog_button_jump_to_review", true},
        {"review button", -70, -60, ReviewAnswer::Review, "dialog_button_jump_to_review", true},
        {"later button", 70, -60, ReviewAnswer::Later, "dialog_button_after", true},
        {"just right of the middle", 0.5f, -60, ReviewAnswer::Later, "dialog_button_after", true},
    };
    for (int bg : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(bg) + " " + c.name);
            make(bg);
            layer->openReviewDialog();
            // The dialog has finished growing by now, so the touch meets it at full size.
            engine->advance(0.25);
            eng::LogCapture log;
            eng::Touch t = touchAt({w / 2 + c.dx, h / 2 + c.dy});
            EXPECT_EQ(layer->runReviewDialog(t), c.result);
            EXPECT_TRUE(log.has(c.line));
            // The host is called once for Review and not at all for the other answers.
            EXPECT_EQ(log.count("host_call:jumpToReview"),
                      c.result == ReviewAnswer::Review ? 1 : 0);
            // The stored flag is read from the file, so it must have been written out by the time
            // the answer is returned. Later leaves it empty.
            EXPECT_EQ(storedInFile(StoreKey::ReviewDone),
                      c.result == ReviewAnswer::Review ? "true" : "");
            engine->advance(0.25);
            // Both buttons close the dialog; a touch elsewhere, inside or outside, leaves it open.
            EXPECT_EQ(child(29) == nullptr, c.closes);
        }
    }
}

TEST_F(GameObjectTest, NoDialogAnswersZeroAndAClosingOneTakesNoSecondTouch) {
    make(1);
    eng::LogCapture log;
    eng::Touch centre = touchAt({w / 2, h / 2});
    EXPECT_EQ(layer->runReviewDialog(centre), ReviewAnswer::None);
    // Without a dialog the touch must not even log that it fell outside.
    EXPECT_TRUE(log.lines().empty());

    layer->openReviewDialog();
    engine->advance(0.25);
    EXPECT_EQ(layer->runReviewDialog(centre), ReviewAnswer::Review);
    engine->advance(0.05);
    ASSERT_NE(child(29), nullptr);  // still shrinking
    // The node is still there while it shrinks, so its presence alone must not make it accept a
    // touch; otherwise the host would be called twice.
    EXPECT_EQ(layer->runReviewDialog(centre), ReviewAnswer::None);
    EXPECT_EQ(log.count("host_call:jumpToReview"), 1);
    engine->advance(0.2);
    EXPECT_EQ(child(29), nullptr);
}

}  // namespace

namespace {

// The message layer's helpers for its labels, open to the test.
class OpenMessages : public GameObject {
public:
    using GameObject::fitWidth;
    using GameObject::placeMarkBefore;
};

// "goes first" in any wording: the mark stands in the gap of the leading blanks where they hold
// it (the Japanese two full-width spaces: where it always stood), and otherwise before the text,
// clear of it, with both centred together; a text wider than the band is narrowed to its room.
TEST_F(GameObjectTest, TheFirstPlayersMarkKeepsClearOfTheTextInAnyWording) {
    make(1);
    struct Case {
        const char* text;
        bool staysInTheGap;
    };
    // The full-width blanks leave enough room for the mark where it stands. The plain spaces of
    // the second and third rows are too narrow, and the last row has none.
    const Case cases[] = {{"　　の先攻です", true},
                          {"      goes first", false},
                          {"  goes first", false},
                          {"goes first", false}};
    const float centre = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = eng::Label::createWithSystemFont(c.text, "", GameObject::kMessagePoints);
        auto mark = eng::Sprite::create("card/mark_1.png");
        ASSERT_TRUE(label && mark);
        label->setPosition(centre, 24);
        mark->setScale(GameObject::kMarkScale);
        // The mark begins 40 points left of the centre, the same offset that the message test
        // expects.
        mark->setPosition(centre - 40, 24);
        OpenMessages::placeMarkBefore(*label, *mark);
        // Positions are those of the centre, so the right edge is half the scaled width further
        // on.
        const float markRight =
            mark->getPositionX() + mark->getContentSize().width * mark->getScale() / 2;
        std::string rest = label->getString();
        // The leading blanks are stripped to get the visible words. A plain space is one byte and
        // the full-width one three in UTF-8, so erasing one byte of it would leave a broken
        // character.
        while (!rest.empty() && (rest[0] == ' ' || rest.rfind("\u3000", 0) == 0))
            rest.erase(0, rest[0] == ' ' ? 1 : 3);
        const float restWidth =
            eng::measureText(rest, label->getFontName(), label->getFontSize()).width;
        // The blanks take up the left part of the label, so the visible text starts its own width
        // before the label's right edge.
        const float textLeft =
            label->getPositionX() + label->getContentSize().width / 2 - restWidth;
        EXPECT_LE(markRight, textLeft + 0.5f);
        if (c.staysInTheGap) {
            // Where the gap holds the mark, neither the mark nor the text may change.
            EXPECT_FLOAT_EQ(mark->getPositionX(), centre - 40);
            EXPECT_EQ(label->getString(), c.text);
        } else {
            const float markLeft =
                mark->getPositionX() - mark->getContentSize().width * mark->getScale() / 2;
            const float textRight = label->getPositionX() + label->getContentSize().width / 2;
            // Otherwise the mark and the words are centred as one group: the midpoint between the
            // mark's left edge and the text's right edge stays at 150.
            EXPECT_NEAR((markLeft + textRight) / 2, centre, 0.5f);
        }
    }
    auto wide = eng::Label::createWithSystemFont(
        "A very long banner that no band of the game could ever hold", "", 18);
    OpenMessages::fitWidth(*wide, GameObject::kMessageRoom);
    // Narrowing works through the scale, so the label's size has to be multiplied by it to get the
    // width on screen.
    EXPECT_NEAR(wide->getContentSize().width * wide->getScale(), GameObject::kMessageRoom, 0.01f);
}

}  // namespace
