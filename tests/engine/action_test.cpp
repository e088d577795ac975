// Timed actions in simulated time: exact frames, leftover time, sequences, spawns, eases, the
// orbit-camera turn and remove-self.
#include <cmath>
#include <functional>

#include "core_fixture.h"
#include "engine/Action.h"

using namespace eng;
using coretest::CoreTest;

namespace {

class ActionTest : public CoreTest {
protected:
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Node> node;
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
        node = create<Node>();
        scene->addChild(node);
    }
    /// Steps frames until fn() is true; returns the frame number (1-based), or -1 after max.
    int framesUntil(const std::function<bool()>& fn, int max = 600) {
        for (int i = 1; i <= max; ++i) {
            dir.step(coretest::kFrame);
            if (fn()) return i;
        }
        return -1;
    }
};

}  // namespace

TEST_F(ActionTest, DelayThenCallbackFiresOnTheFrameTheDelayEnds) {
    struct Case {
        double delay;
        int frame;
    };
    for (const Case c :
         {Case{0.5, 30}, Case{0.25, 15}, Case{0.15, 9}, Case{1.0, 60}, Case{0.3, 18}}) {
        SCOPED_TRACE(c.delay);
        int fired = 0;
        node->runAction(sequence(delay(c.delay), callFunc([&] { ++fired; })));
        EXPECT_EQ(framesUntil([&] { return fired > 0; }), c.frame);
        frames(60);
        EXPECT_EQ(fired, 1);
    }
}

TEST_F(ActionTest, FloatDurationsDoNotCostAFrame) {
    // Callers often pass floats (0.15f is a little more than 0.15).
    int fired = 0;
    node->runAction(sequence(delay(0.15f), delay(0.15f), callFunc([&] { ++fired; })));
    EXPECT_EQ(framesUntil([&] { return fired > 0; }), 18);
}

TEST_F(ActionTest, LeftoverTimeFlowsIntoTheNextActionOfTheSequence) {
    int fired = 0;
    node->runAction(
        sequence(moveBy(0.1, {100, 0}), moveBy(0.1, {0, 100}), callFunc([&] { ++fired; })));
    dir.step(0.07);
    EXPECT_NEAR(node->getPositionX(), 70, 1e-3);
    dir.step(0.07);  // 0.1 done, 0.04 into the second move
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 40, 1e-3);
    dir.step(0.05);
    EXPECT_NEAR(node->getPositionY(), 90, 1e-3);
    EXPECT_EQ(fired, 0);
    dir.step(0.01);  // exactly 0.2 s in all
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(node->getPositionY(), 100, 1e-3);
}

TEST_F(ActionTest, CallbackAtTheEndRunsOnlyAfterEverythingBeforeIt) {
    std::vector<std::string> seen;
    node->runAction(sequence(
        moveTo(0.2, {50, 60}), fadeTo(0.1, 0), callFunc([&] {
            seen.push_back("end x=" + std::to_string(static_cast<int>(node->getPositionX())) +
                           " o=" + std::to_string(node->getOpacity()));
        })));
    frames(17);
    EXPECT_TRUE(seen.empty());
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"end x=50 o=0"}));
}

TEST_F(ActionTest, InstantActionsInARowRunInTheSameStepInOrder) {
    std::vector<std::string> seen;
    node->runAction(sequence(
        callFunc([&] { seen.push_back("a"); }), hide(),
        callFunc([&] { seen.push_back(node->isVisible() ? "b:visible" : "b:hidden"); }), show(),
        callFunc([&] { seen.push_back(node->isVisible() ? "c:visible" : "c:hidden"); })));
    EXPECT_TRUE(seen.empty());  // nothing before the first step
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b:hidden", "c:visible"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsStartedDuringAStepStartOnTheNextOne) {
    // The card turn-over: the second half is started by the first half's callback.
    int frameOfEnd = -1, frame = 0;
    auto other = create<Node>();
    scene->addChild(other);
    node->runAction(sequence(delay(0.15), hide(), callFunc([&] {
                                 other->runAction(sequence(show(), delay(0.15),
                                                           callFunc([&] { frameOfEnd = frame; })));
                             })));
    for (frame = 1; frame <= 40; ++frame) dir.step(coretest::kFrame);
    EXPECT_EQ(frameOfEnd, 18);

    // Run between frames: a 0.25 s action takes 15 more frames.
    node->runAction(moveBy(0.25, {10, 0}));
    frames(14);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnEndsWithItsLongestChild) {
    int fired = 0;
    node->runAction(sequence(spawn(moveBy(0.2, {100, 0}), fadeOut(0.5), callFunc([&] { ++fired; })),
                             callFunc([&] { fired += 10; })));
    frames(1);
    EXPECT_EQ(fired, 1);  // the instant child runs at once
    frames(11);           // 0.2 s
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_GT(node->getOpacity(), 0);
    frames(17);
    EXPECT_EQ(fired, 1);
    frames(1);  // 0.5 s
    EXPECT_EQ(fired, 11);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionTest, EasesBendProgressByTheirRate) {
    struct Case {
        const char* what;
        bool in;
        float rate;
        double at;
        float x;
    };
    const Case cases[] = {
        {"in 3 half way", true, 3, 0.5, 12.5f},
        {"out 3 half way", false, 3, 0.5, 100 * std::pow(0.5f, 1.0f / 3)},
        {"in 2 a quarter", true, 2, 0.25, 6.25f},
        {"out 2 a quarter", false, 2, 0.25, 50.0f},
        {"in 3 at the end", true, 3, 1.0, 100.0f},
        {"out 3 at the end", false, 3, 1.0, 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        node->setPosition(0, 0);
        auto inner = moveBy(1.0, {100, 0});
        node->runAction(c.in ? easeIn(inner, c.rate) : easeOut(inner, c.rate));
        dir.step(c.at);
        EXPECT_NEAR(node->getPositionX(), c.x, 1e-3);
        node->stopAllActions();
    }
    // An eased action in a sequence lasts as long as its inner one.
    int fired = 0;
    node->runAction(sequence(easeOut(moveBy(0.3, {1, 0}), 3), callFunc([&] { ++fired; })));
    EXPECT_EQ(framesUntil([&] { return fired > 0; }), 18);
}

TEST_F(ActionTest, EveryTimedChangeReachesItsTargetExactly) {
    struct Case {
        const char* what;
        std::function<IntervalPtr()> make;
        std::function<bool()> atEnd;
        std::function<bool()> halfWay;
    };
    const Case cases[] = {
        {"moveTo",
         [] {
             return moveTo(0.2, {40, -20});
         },
         [&] { return node->getPosition() == Vec2(40, -20); },
         [&] {
             return std::fabs(node->getPositionX() - 30) < 1e-3 &&
                    std::fabs(node->getPositionY() + 5) < 1e-3;
         }},
        {"moveBy",
         [] {
             return moveBy(0.2, {10, 10});
         },
         [&] { return node->getPosition() == Vec2(30, 20); },
         [&] { return std::fabs(node->getPositionX() - 25) < 1e-3; }},
        {"scaleTo", [] { return scaleTo(0.2, 3.0f); },
         [&] { return node->getScaleX() == 3 && node->getScaleY() == 3; },
         [&] { return std::fabs(node->getScaleX() - 2) < 1e-3; }},
        {"scaleTo xy", [] { return scaleTo(0.2, 2.0f, 0.0f); },
         [&] { return node->getScaleX() == 2 && node->getScaleY() == 0; },
         [&] { return std::fabs(node->getScaleY() - 0.5f) < 1e-3; }},
        {"fadeOut", [] { return fadeOut(0.2); }, [&] { return node->getOpacity() == 0; },
         [&] { return node->getOpacity() == 100; }},
        {"fadeIn", [] { return fadeIn(0.2); }, [&] { return node->getOpacity() == 255; },
         [&] { return std::abs(node->getOpacity() - 227.5) <= 0.5; }},
        {"fadeTo", [] { return fadeTo(0.2, 50); }, [&] { return node->getOpacity() == 50; },
         [&] { return node->getOpacity() == 125; }},
        {"tintTo", [] { return tintTo(0.2, 0, 100, 255); },
         [&] { return node->getColor() == Color3B(0, 100, 255); },
         [&] { return node->getColor() == Color3B(100, 150, 255); }},
        {"rotateBy", [] { return rotateBy(0.2, -90); },
         [&] { return std::fabs(node->getRotation() - -80) < 1e-3; },
         [&] { return std::fabs(node->getRotation() - -35) < 1e-3; }},
        {"delay", [] { return delay(0.2); }, [&] { return node->getPosition() == Vec2(20, 10); },
         [&] { return node->getPosition() == Vec2(20, 10); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        node->setPosition(20, 10);
        node->setScale(1);
        node->setOpacity(200);
        node->setColor({200, 200, 255});
        node->setRotation(10);
        node->runAction(c.make());
        frames(6);
        EXPECT_TRUE(c.halfWay());
        frames(5);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        frames(1);
        EXPECT_TRUE(c.atEnd());
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, MoveByCountsFromWhereTheNodeIsWhenItStarts) {
    node->setPosition(0, 0);
    node->runAction(sequence(delay(0.1), moveBy(0.1, {10, 5})));
    frames(3);
    node->setPosition(50, 50);  // moved by someone else before the move begins
    frames(9);
    EXPECT_EQ(node->getPosition(), Vec2(60, 55));
}

TEST_F(ActionTest, TintWithoutDurationShowsAtOnce) {
    node->runAction(tintTo(0, 128, 128, 128));
    EXPECT_EQ(node->getColor(), Color3B(128, 128, 128));  // before any step
    auto other = create<Node>();
    scene->addChild(other);
    other->runAction(sequence(tintTo(0, 1, 2, 3), delay(1)));
    EXPECT_EQ(other->getColor(), Color3B(1, 2, 3));
}

TEST_F(ActionTest, OrbitCameraNarrowsToEdgeOnAndWidensAgainOnTime) {
    struct Case {
        float angleZ, deltaZ, half, end;
    };
    const float diagonal = std::sqrt(0.5f);  // |cos 45°| = |cos 315°|
    const Case cases[] = {{0, 90, diagonal, 0.0f}, {270, 90, diagonal, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angleZ);
        node->setCameraScaleX(c.angleZ == 0 ? 1.0f : 0.0f);
        node->runAction(orbitCamera(0.2, 1, 0, c.angleZ, c.deltaZ, 0, 0));
        frames(6);
        EXPECT_NEAR(node->getCameraScaleX(), c.half, 1e-4);
        frames(5);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        EXPECT_NE(node->getCameraScaleX(), c.end);
        frames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getCameraScaleX(), c.end);  // exactly
    }
    // The bounding box narrows with it.
    node->setContentSize({100, 150});
    node->setCameraScaleX(0);
    EXPECT_NEAR(node->getBoundingBox().size.width, 0, 1e-4);
}

TEST_F(ActionTest, RemoveSelfRemovesWithCleanupAndEndsTheSequence) {
    std::weak_ptr<Node> weak = node;
    int after = 0, ticks = 0;
    node->schedule([&](float) { ++ticks; }, "t", 0.05f);
    node->runAction(rotateBy(1.0, 90));
    node->runAction(sequence(delay(0.1), removeSelf(), callFunc([&] { ++after; })));
    node.reset();
    frames(5);
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(scene->getChildren().size(), 1u);
    frames(1);
    EXPECT_TRUE(weak.expired());  // nobody else held it
    EXPECT_TRUE(scene->getChildren().empty());
    const int ticksThen = ticks;
    frames(30);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(ticks, ticksThen);
    EXPECT_FALSE(dir.hasActiveWork());
}

TEST_F(ActionTest, StoppingFromACallbackEndsTheRestOfTheSequence) {
    int after = 0;
    node->runAction(
        sequence(callFunc([&] { node->stopAllActions(); }), callFunc([&] { ++after; })));
    auto a = node->runAction(moveBy(1.0, {1, 0}));
    ASSERT_NE(a, nullptr);
    frames(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // stopAction stops one only.
    auto keep = delay(1), drop = delay(1);
    node->runAction(keep);
    node->runAction(drop);
    node->stopAction(drop.get());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_FALSE(keep->isDone());
    EXPECT_TRUE(drop->isDone());
    frames(60);
    EXPECT_TRUE(keep->isDone());
}

TEST_F(ActionTest, DurationsAddUpInSequencesAndTakeTheLongestInSpawns) {
    EXPECT_DOUBLE_EQ(sequence(delay(0.2), callFunc([] {}), moveBy(0.3, {}))->duration(), 0.5);
    EXPECT_DOUBLE_EQ(spawn(delay(0.2), fadeOut(0.35))->duration(), 0.35);
    EXPECT_DOUBLE_EQ(easeIn(moveBy(0.4, {}), 3)->duration(), 0.4);
}

namespace {

// One kind of action under reduced motion: how to make it, and what of the node it changes.
struct ReducedCase {
    const char* name;
    std::function<IntervalPtr()> make;
    std::function<float(const Node&)> read;
    float end;
    bool jumps;  // a fade still fades
};

const ReducedCase kReducedCases[] = {
    {"move to", [] { return moveTo(0.5, {100, 0}); }, [](const Node& n) { return n.getPosition().x; }, 100, true},
    {"move by", [] { return moveBy(0.5, {40, 0}); }, [](const Node& n) { return n.getPosition().x; }, 40, true},
    {"scale", [] { return scaleTo(0.5, 3.0f); }, [](const Node& n) { return n.getScaleX(); }, 3, true},
    {"rotate", [] { return rotateBy(0.5, 90); }, [](const Node& n) { return n.getRotation(); }, 90, true},
    {"eased move", [] { return easeOut(moveTo(0.5, {100, 0}), 3); },
     [](const Node& n) { return n.getPosition().x; }, 100, true},
    {"turn", [] { return orbitCamera(0.5, 1, 0, 0, 90, 0, 0); },
     [](const Node& n) { return n.getCameraScaleX(); }, 0, true},
    {"fade", [] { return fadeTo(0.5, 0); }, [](const Node& n) { return float(n.getOpacity()); }, 0, false},
};

}  // namespace

TEST_F(ActionTest, ReducedMotionShowsTheEndAtOnceAndKeepsTheDuration) {
    for (const ReducedCase& c : kReducedCases) {
        SCOPED_TRACE(c.name);
        setReducedMotion(true);
        auto n = create<Node>();
        scene->addChild(n);
        int done = 0;
        n->runAction(sequence(c.make(), callFunc([&] { ++done; })));
        dir.step(coretest::kFrame);
        EXPECT_EQ(c.read(*n) == c.end, c.jumps) << c.read(*n);
        // What follows comes when it would with motion: after 30 frames, not before.
        EXPECT_EQ(framesUntil([&] { return done > 0; }), 29);
        EXPECT_FLOAT_EQ(c.read(*n), c.end);
        setReducedMotion(false);
    }
}
