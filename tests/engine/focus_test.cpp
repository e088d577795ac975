// The keyboard's focus ring: shown by the first arrow key, moved to the nearest target that way,
// pressing with a touch at the target's centre, put away by a real touch that it leaves alone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Focus.h"
#include "engine/Headless.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace {

using eng::KeyCode;

// A scene with a layer that records every touch it is given, and a ring over the targets that the
// test names.
class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<eng::HeadlessEngine>(640, 1136);
        auto scene = eng::create<eng::Scene>();
        layer = eng::create<eng::Layer>();
        scene->addChild(layer);
        auto listener = std::make_shared<eng::TouchListener>();
        listener->onTouchBegan = [this](eng::Touch& t) {
            touches.push_back(t.getLocation());
            return true;
        };
        eng::EventDispatcher::getInstance().addTouchListener(listener, layer.get());
        ring = eng::FocusRing::create([this] {
            std::vector<eng::FocusTarget> out;
            for (size_t i = 0; i < boxes.size(); ++i)
                if (boxes[i]) out.push_back(eng::FocusTarget::of(boxes[i].get(), ids[i]));
            return out;
        });
        layer->addChild(ring, 1000);
        eng::Director::getInstance().runWithScene(scene);
    }

    // A 40 x 30 box centred at (x, y), reported as id.
    eng::Node* box(float x, float y, int id) {
        auto n = eng::create<eng::Node>();
        n->setContentSize({40, 30});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(x, y);
        layer->addChild(n);
        boxes.push_back(n);
        ids.push_back(id);
        return n.get();
    }
    // A three by three grid, ids 1-9 from the bottom left, row by row.
    void grid() {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                box(80.0f + 80 * col, 150.0f + 100 * row, 1 + col + 3 * row);
    }
    std::optional<int> focus() { return ring->focusId(); }

    std::unique_ptr<eng::HeadlessEngine> engine;
    std::shared_ptr<eng::Layer> layer;
    std::shared_ptr<eng::FocusRing> ring;
    std::vector<std::shared_ptr<eng::Node>> boxes;
    std::vector<int> ids;
    std::vector<eng::Vec2> touches;
};

TEST_F(FocusTest, TheFirstArrowShowsTheRingOnTheFirstTargetAndTheNextOnesMoveIt) {
    grid();
    EXPECT_EQ(focus(), std::nullopt);
    EXPECT_EQ(eng::FocusRing::inRunningScene(), ring.get());
    engine->key(KeyCode::Right);
    EXPECT_EQ(focus(), 1);  // shown where it starts, not moved
    const struct {
        KeyCode key;
        int from, to;
    } moves[] = {
        {KeyCode::Right, 1, 2}, {KeyCode::Right, 2, 3}, {KeyCode::Right, 3, 3},  // the edge holds
        {KeyCode::Up, 3, 6},    {KeyCode::Up, 6, 9},    {KeyCode::Up, 9, 9},
        {KeyCode::Left, 9, 8},  {KeyCode::Down, 8, 5},  {KeyCode::Left, 5, 4},
        {KeyCode::Left, 4, 4},  {KeyCode::Down, 4, 1},  {KeyCode::Down, 1, 1},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.from);
        ASSERT_EQ(focus(), m.from);
        engine->key(m.key);
        EXPECT_EQ(focus(), m.to);
    }
    // Other keys leave it where it is; the ring needs no listener of the game's.
    engine->key(KeyCode::Other);
    engine->key(KeyCode::Back);
    EXPECT_EQ(focus(), 1);
    EXPECT_EQ(eng::EventDispatcher::getInstance().keyboardListenerCount(), 0u);
    EXPECT_EQ(eng::EventDispatcher::getInstance().touchListenerCount(), 1u);
}

TEST_F(FocusTest, TheNextInLineBeatsANearerOneOffToTheSide) {
    box(100, 100, 1);
    box(180, 160, 2);  // near, but up and to the right
    box(220, 100, 3);  // in line, farther
    engine->key(KeyCode::Down);
    engine->key(KeyCode::Right);
    EXPECT_EQ(focus(), 3);
    engine->key(KeyCode::Up);
    EXPECT_EQ(focus(), 2);
}

TEST_F(FocusTest, ATargetMoreToTheSideThanThatWayIsNotThatWay) {
    // A wide button and a small one well below and to its left: Left finds nothing, Down the
    // small one, which shares the wide one's columns.
    box(160, 213, 1)->setContentSize({220, 44});
    box(90, 106, 2)->setContentSize({126, 36});
    engine->key(KeyCode::Down);
    ASSERT_EQ(focus(), 1);
    engine->key(KeyCode::Left);
    EXPECT_EQ(focus(), 1);
    engine->key(KeyCode::Down);
    EXPECT_EQ(focus(), 2);
}

TEST_F(FocusTest, ARowOfTwoBelowARowOfThreeIsTheNextLineDown) {
    // A middle button, two wider ones half a button to each side one line below, and one right
    // under it two lines below: Down goes one line.
    box(144, 300, 1)->setContentSize({72, 39});
    box(96, 219, 2)->setContentSize({87, 39});
    box(192, 219, 3)->setContentSize({87, 39});
    box(144, 138, 4)->setContentSize({72, 39});
    engine->key(KeyCode::Down);
    ASSERT_EQ(focus(), 1);
    engine->key(KeyCode::Down);
    EXPECT_EQ(focus(), 2);
    engine->key(KeyCode::Down);
    EXPECT_EQ(focus(), 4);
}

TEST_F(FocusTest, EnterAndSpacePressWithATouchAtTheTargetsCentreAndTheRingStays) {
    grid();
    engine->key(KeyCode::Enter);  // hidden: shows the ring, presses nothing
    EXPECT_TRUE(touches.empty());
    EXPECT_EQ(focus(), 1);
    engine->key(KeyCode::Up);
    engine->key(KeyCode::Enter);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_NEAR(touches[0].x, 80, 0.01);
    EXPECT_NEAR(touches[0].y, 250, 0.01);
    engine->key(KeyCode::Right);
    engine->key(KeyCode::Space);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_NEAR(touches[1].x, 160, 0.01);
    EXPECT_NEAR(touches[1].y, 250, 0.01);
    EXPECT_EQ(focus(), 5);
}

TEST_F(FocusTest, ARealTouchHidesTheRingAndArrivesAsItWould) {
    grid();
    engine->key(KeyCode::Up);
    engine->key(KeyCode::Up);
    ASSERT_EQ(focus(), 4);
    engine->tap(300, 500);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_NEAR(touches[0].x, 300, 0.01);
    EXPECT_NEAR(touches[0].y, 500, 0.01);
    EXPECT_EQ(focus(), std::nullopt);
    EXPECT_FALSE(eng::FocusRing::keyboardMode());
    // Back at the next arrow, where it was.
    engine->key(KeyCode::Left);
    EXPECT_EQ(focus(), 4);
}

TEST_F(FocusTest, AGoneTargetHandsOverToTheNearestAndANewScreenStartsAtItsFirst) {
    grid();
    engine->key(KeyCode::Up);
    engine->key(KeyCode::Right);
    engine->key(KeyCode::Right);
    engine->key(KeyCode::Up);
    ASSERT_EQ(focus(), 6);  // (240, 250)
    boxes[5]->removeFromParent();
    boxes[5].reset();
    EXPECT_EQ(focus(), 5);        // (160, 250): nearer than 3 or 9
    boxes[4]->setVisible(false);  // hidden counts as gone
    const std::optional<int> next = focus();
    ASSERT_TRUE(next);
    EXPECT_TRUE(*next == 2 || *next == 4 || *next == 8) << *next;
    // Nothing to press: no focus, but the ring comes back on the same screen.
    std::vector<std::shared_ptr<eng::Node>> kept;
    kept.swap(boxes);
    std::vector<int> keptIds;
    keptIds.swap(ids);
    EXPECT_EQ(focus(), std::nullopt);
    boxes = kept;
    ids = keptIds;
    EXPECT_EQ(focus(), next);
    // A screen of new nodes starts at its first target.
    boxes.clear();
    ids.clear();
    box(100, 400, 70);
    box(100, 200, 71);
    EXPECT_EQ(focus(), 70);
}

TEST_F(FocusTest, AGoneTargetHandsOverToOneOfItsOwnKindFirst) {
    std::vector<std::shared_ptr<eng::Node>> cards;
    std::vector<eng::FocusTarget> extra;
    ring = eng::FocusRing::create([&] {
        std::vector<eng::FocusTarget> out;
        for (size_t i = 0; i < cards.size(); ++i) {
            if (!cards[i]) continue;
            out.push_back(eng::FocusTarget::of(cards[i].get(), static_cast<int>(i)));
            out.back().group = 1;
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            out.push_back(eng::FocusTarget::of(boxes[i].get(), ids[i]));
        return out;
    });
    layer->addChild(ring, 1000);
    box(40, 40, 99);  // a button beside the first card
    for (float x : {60.0f, 200.0f}) {
        auto n = eng::create<eng::Node>();
        n->setContentSize({40, 60});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(x, 110);
        layer->addChild(n);
        cards.push_back(n);
    }
    engine->key(KeyCode::Up);
    ASSERT_EQ(ring->focusId(), 0);
    cards[0]->setVisible(false);    // turned up: no longer a target
    EXPECT_EQ(ring->focusId(), 1);  // the other card, though the button is nearer
    cards[1]->setVisible(false);
    EXPECT_EQ(ring->focusId(), 99);  // none of its kind left
}

TEST_F(FocusTest, TheRingIsDrawnRoundItsTarget) {
    grid();
    const std::string png = ::testing::TempDir() + "focus_ring.png";
    // An amber pixel of the view, which is 2 pixels a point with its origin at the top left.
    const auto amberAt = [&](eng::Vec2 scenePoint) {
        EXPECT_TRUE(engine->shot(png));
        SDL_Surface* loaded = IMG_Load(png.c_str());
        EXPECT_NE(loaded, nullptr);
        if (!loaded) return false;
        SDL_Surface* px = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        const eng::Vec2 v = eng::Director::getInstance().convertToUI(scenePoint);
        const Uint32 c = static_cast<const Uint32*>(
            px->pixels)[static_cast<int>(v.y) * (px->pitch / 4) + static_cast<int>(v.x)];
        SDL_FreeSurface(px);
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return r > 200 && g > 150 && b < 80;
    };
    // Target 1 at (80, 150) spans x 60..100: the band lies 1 to 5 points outside its edges.
    const eng::Vec2 band{60 - 3 + 2.5f, 150}, inside{80, 150}, farRight{110 + 3 - 2.5f, 150};
    EXPECT_FALSE(amberAt(band));
    engine->key(KeyCode::Up);
    EXPECT_TRUE(amberAt(band));
    EXPECT_TRUE(amberAt({100 + 3 - 2.5f, 150}));
    EXPECT_FALSE(amberAt(inside));
    EXPECT_FALSE(amberAt(farRight + eng::Vec2(40, 0)));
    engine->tap(300, 500);
    EXPECT_FALSE(amberAt(band));
}

}  // namespace

TEST_F(FocusTest, TheRingTakesFramesOnlyWhileKeysLeadIt) {
    grid();
    eng::Director& d = eng::Director::getInstance();
    // Nobody steers it: nothing of it is due, so an idle window sleeps.
    engine->advance(0.5);
    EXPECT_FALSE(d.hasActiveWork());
    // Keys lead: it follows the scene every frame.
    engine->key(KeyCode::Up);
    engine->advance(0.5);
    EXPECT_TRUE(d.hasActiveWork());
    // A real touch puts it away, and it stops following on the next frame.
    engine->tap(300, 500);
    engine->advance(0.5);
    EXPECT_FALSE(d.hasActiveWork());
    // And follows again at the next arrow.
    engine->key(KeyCode::Left);
    engine->advance(0.5);
    EXPECT_TRUE(d.hasActiveWork());
    EXPECT_NE(focus(), std::nullopt);
}
