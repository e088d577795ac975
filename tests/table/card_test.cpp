// The card on its own: frames of both styles, the turn-over with and without its notice, the
// fade-out of a taken card.
#include "table_fixture.h"

#include "engine/Action.h"
#include "engine/Image.h"

using namespace tabletest;

namespace {

// Puts single cards into the fixture's scene, moves the engine's clock forward by hand and reads
// the card's two side sprites between the steps. A turn has two halves of the given length: the
// side that is up narrows and is hidden, then the other side widens, so a flipWithCall(0.15f)
// gives its notice at 0.3 s. The tests stop the clock shortly before and at such moments, so the
// sums of the advance steps matter: a changed step shifts each later check in the same test.
class CardTest : public TableTest {
protected:
    /// A card of a face number, a child of the running scene.
    Card* makeCard(int faceNumber, bool simple = false) {
        // The local handle ends with this method, so the card lives on as a child of the scene.
        // The raw pointer handed back is good only while the scene holds the card.
        auto c = eng::create<Card>();
        if (simple) {
            c->setBackSideSimple();
            c->setFaceSideSimple(faceNumber);
        } else {
            c->setBackSide();
            c->setFaceSide(faceNumber);
        }
        c->setPosition(160, 284);
        scene->addChild(c);
        return c.get();
    }
};

// Faces count from 1 through four runs of 13 and then two x cards: 35 is 26 + 9, the ninth of the
// third run, hence c09. The simple style adds an s to the name.
struct FrameCase {
    int face;
    bool simple;
    const char* frame;
};

TEST_F(CardTest, FaceNumbersPickTheirFramesInBothStyles) {
    const FrameCase cases[] = {
        {1, false, "s01.png"},  {9, false, "s09.png"},  {10, false, "s10.png"},
        {13, false, "s13.png"}, {14, false, "h01.png"}, {22, false, "h09.png"},
        {23, false, "h10.png"}, {27, false, "c01.png"}, {39, false, "c13.png"},
        {40, false, "d01.png"}, {52, false, "d13.png"}, {53, false, "x01.png"},
        {54, false, "x03.png"}, {1, true, "s01s.png"},  {26, true, "h13s.png"},
        {35, true, "c09s.png"}, {48, true, "d09s.png"}, {53, true, "x01s.png"},
        {54, true, "x03s.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        Card* card = makeCard(c.face, c.simple);
        EXPECT_EQ(card->getCardID(), c.face - 1);
        // A missing frame has to end the test here, because the next check reads through the
        // pointer.
        ASSERT_NE(side(card, Card::kTagFace), nullptr) << "the sheet has no " << c.frame;
        EXPECT_EQ(side(card, Card::kTagFace)->getSourceName(), c.frame);
        EXPECT_EQ(side(card, Card::kTagBack)->getSourceName(), c.simple ? "z01s.png" : "z01.png");
    }
}

TEST_F(CardTest, NewCardShowsOnlyItsBack) {
    Card* card = makeCard(5);
    EXPECT_FALSE(card->isFaceShown());
    EXPECT_EQ(card->getContentSize(), eng::Size(100, 150));
    EXPECT_EQ(card->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    eng::Sprite* back = side(card, Card::kTagBack);
    eng::Sprite* face = side(card, Card::kTagFace);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(face->isVisible());
    // The face is ordered above the back, so with both visible it would cover the back. Which side
    // shows is therefore decided by visibility alone.
    EXPECT_EQ(back->getLocalZOrder(), 1);
    EXPECT_EQ(face->getLocalZOrder(), 2);
    EXPECT_EQ(back->getPosition(), eng::Vec2(50, 75));
    EXPECT_EQ(face->getPosition(), eng::Vec2(50, 75));
}

TEST_F(CardTest, FlipWithCallTurnsAboutItsVerticalAxisAndNotifiesOnce) {
    Card* card = makeCard(20);
    FlipCounter flips;
    eng::Sprite* back = side(card, Card::kTagBack);
    eng::Sprite* face = side(card, Card::kTagFace);
    card->flipWithCall(0.15f);

    engine->advance(0.1);  // part-way through the first half: the back narrows, still up
    EXPECT_TRUE(back->isVisible());
    // The wide range leaves the exact curve of the narrowing open; it only rules out a back that
    // has not started to turn or is already edge-on.
    EXPECT_LT(back->getCameraScaleX(), 0.9f);
    EXPECT_GT(back->getCameraScaleX(), 0.1f);
    EXPECT_FALSE(card->isFaceShown());

    engine->advance(0.05);  // 0.15 s: the back is edge-on and hidden, the face starts to turn in
    EXPECT_FALSE(back->isVisible());
    EXPECT_TRUE(face->isVisible());
    EXPECT_TRUE(card->isFaceShown());
    EXPECT_LT(face->getCameraScaleX(), 0.2f);
    EXPECT_EQ(flips.count, 0);

    // 0.15 + 0.1 = 0.25 s: the face is up but still widening, and the notice must wait for the end
    // of the second half.
    engine->advance(0.1);
    EXPECT_EQ(flips.count, 0);
    engine->advance(0.05);  // 0.3 s
    EXPECT_EQ(flips.count, 1);
    EXPECT_NEAR(face->getCameraScaleX(), 1.0f, 1e-3);
    engine->advance(1.0);
    EXPECT_EQ(flips.count, 1);
    // The card itself never narrows or moves: only its sides turn.
    EXPECT_EQ(card->getCameraScaleX(), 1.0f);
    EXPECT_EQ(card->getPosition(), eng::Vec2(160, 284));
}

TEST_F(CardTest, FlipOnAFaceUpCardBringsTheBackUpSilently) {
    Card* card = makeCard(53);
    FlipCounter flips;
    card->flipWithCall(0.15f);
    engine->advance(0.5);
    ASSERT_EQ(flips.count, 1);

    // This turn goes from face to back and has no notice, so the count must stay at the 1 left by
    // the turn before.
    card->flip(0.15f);
    // Only the first half has run. The sides change places at that point, so isFaceShown is
    // already false while the back is still widening.
    engine->advance(0.15);
    EXPECT_FALSE(card->isFaceShown());
    EXPECT_FALSE(side(card, Card::kTagFace)->isVisible());
    EXPECT_TRUE(side(card, Card::kTagBack)->isVisible());
    engine->advance(0.5);
    EXPECT_NEAR(side(card, Card::kTagBack)->getCameraScaleX(), 1.0f, 1e-3);
    EXPECT_EQ(flips.count, 1);
}

TEST_F(CardTest, FadeOutGrowsAndClearsTheFaceWhereTheCardLies) {
    Card* card = makeCard(7);
    card->flip(0.15f);
    engine->advance(0.5);
    ASSERT_TRUE(card->isFaceShown());

    card->fadeOut(0.25f, 2.0f);
    EXPECT_FALSE(side(card, Card::kTagBack)->isVisible());
    engine->advance(0.125);
    EXPECT_GT(side(card, Card::kTagFace)->getOpacity(), 0);
    EXPECT_LT(side(card, Card::kTagFace)->getOpacity(), 255);
    // 0.125 + 0.2 = 0.325 s, past the 0.25 s of the fade, so scale and opacity have reached their
    // end values. The growth is the face sprite's; the card's own scale stays 1.
    engine->advance(0.2);
    EXPECT_FLOAT_EQ(side(card, Card::kTagFace)->getScale(), 2.0f);
    EXPECT_EQ(side(card, Card::kTagFace)->getOpacity(), 0);
    EXPECT_FALSE(side(card, Card::kTagBack)->isVisible());
    EXPECT_EQ(card->getPosition(), eng::Vec2(160, 284));
    EXPECT_EQ(card->getScale(), 1.0f);
}

TEST_F(CardTest, CardWithoutItsSheetStillKeepsTheTurnTiming) {
    // The cache has to be emptied before the card is made, so that setting its sides finds no
    // frames and adds no children.
    eng::SpriteFrameCache::getInstance().removeAll();
    eng::LogCapture log;
    Card* card = makeCard(12);
    EXPECT_EQ(card->getCardID(), 11);
    EXPECT_TRUE(card->getChildren().empty());
    FlipCounter flips;
    card->flipWithCall(0.15f);
    // The turn has no sprites to move here, yet its notice still falls between 0.25 s and 0.3 s.
    engine->advance(0.25);
    EXPECT_EQ(flips.count, 0);
    engine->advance(0.05);
    EXPECT_EQ(flips.count, 1);
    EXPECT_TRUE(card->isFaceShown());
}

TEST_F(CardTest, ACardWhoseSheetIsDecodedMidTurnKeepsItsSizeAndTurnTiming) {
    Card* card = makeCard(5);
    eng::Sprite* face = side(card, Card::kTagFace);
    ASSERT_NE(face, nullptr);
    eng::Image* sheet = face->getSpriteFrame().image.get();  // the face's picture
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(sheet->isDecoded());
    // A copy taken before the decoding, to compare with the size afterwards.
    const eng::Size size = face->getContentSize();
    EXPECT_GT(size.width, 0);
    FlipCounter flips;
    card->flipWithCall(0.15f);
    engine->advance(0.2);
    EXPECT_FALSE(sheet->isDecoded());
    // The first drawing decodes the sheet half-way through the turn.
    ASSERT_TRUE(engine->shot((std::filesystem::temp_directory_path() /
                              ("tavro_card_" + std::to_string(::getpid()) + ".png"))
                                 .string()));
    EXPECT_TRUE(sheet->isDecoded());
    EXPECT_EQ(face->getContentSize(), size);
    engine->advance(0.05);
    // 0.2 + 0.05 = 0.25 s on the engine's clock. Taking the picture must neither use up turn time
    // nor restart the turn, so the notice is still due at 0.3 s.
    EXPECT_EQ(flips.count, 0);
    engine->advance(0.05);
    EXPECT_EQ(flips.count, 1);
    std::filesystem::remove(std::filesystem::temp_directory_path() /
                            ("tavro_card_" + std::to_string(::getpid()) + ".png"));
}

}  // namespace
