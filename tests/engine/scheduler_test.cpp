// Per-node ticks: first tick one interval after scheduling, counts, re-scheduling, removal from
// inside a tick, catch-up after a long step, and what the idle frame loop is told.
#include "core_fixture.h"
#include "engine/Action.h"

using namespace eng;
using coretest::CoreTest;

namespace {

// Ticks are checked by frame number rather than by time. At 60 frames per second an interval of
// 0.1 s is 6 frames, so the expected numbers can be worked out by hand.
class SchedulerTest : public CoreTest {
protected:
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Node> node;
    std::vector<int> fireFrames;
    int frame = 0;
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
        node = create<Node>();
        scene->addChild(node);
    }
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            // Raised before the step, so a tick fired by the ninth step records 9.
            ++frame;
            dir.step(coretest::kFrame);
        }
    }
    std::function<void(float)> recorder() {
        // Reads frame when the tick fires, not when it is scheduled, and holds a bare pointer to
        // the fixture.
        return [this](float) { fireFrames.push_back(frame); };
    }
};

}  // namespace

TEST_F(SchedulerTest, FirstTickComesOneIntervalAfterSchedulingThenEveryInterval) {
    struct Case {
        float interval;
        unsigned ticks;
        std::vector<int> frames;
    };
    // 0.15 s is 9 frames, so six ticks fit into 60 frames, while a count of 2 ends them at 18. The
    // 1 s case is due exactly on the last frame run.
    const Case cases[] = {
        {0.15f, kRepeatForever, {9, 18, 27, 36, 45, 54}},
        {1.0f, kRepeatForever, {60}},
        {0.15f, 2, {9, 18}},
        {0.5f, 1, {30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        fireFrames.clear();
        frame = 0;
        node->schedule(recorder(), "k", c.interval, c.ticks);
        run(60);
        EXPECT_EQ(fireFrames, c.frames);
        EXPECT_EQ(node->isScheduled("k"), c.ticks == kRepeatForever);
        // The node is shared by the cases, so an endless tick must go before the next one. For
        // counted ticks the key has already gone, and the call must accept that.
        node->unschedule("k");
        EXPECT_FALSE(node->isScheduled("k"));
    }
}

TEST_F(SchedulerTest, ReschedulingAKeyUpdatesItAndNeverAddsASecondTick) {
    node->schedule(recorder(), "k", 0.5f);
    // A second entry under the key would give {30, 30} below.
    node->schedule(recorder(), "k", 0.5f);
    run(30);
    EXPECT_EQ(fireFrames, std::vector<int>{30});
    // A new interval counts from the last tick.
    node->schedule(recorder(), "k", 0.25f, 2);
    // The last tick was at frame 30 and 0.25 s is 15 frames, hence 45 and 60. The count of 2 is
    // then used up and the key is gone.
    run(60);
    EXPECT_EQ(fireFrames, (std::vector<int>{30, 45, 60}));
    EXPECT_FALSE(node->isScheduled("k"));
    // Different keys and different nodes are separate ticks.
    auto other = create<Node>();
    scene->addChild(other);
    fireFrames.clear();
    node->schedule(recorder(), "a", 0.1f, 1);
    node->schedule(recorder(), "b", 0.1f, 1);
    // Shares its key with the first node's tick; if keys were global, one would replace the other
    // and only two would fire.
    other->schedule(recorder(), "a", 0.1f, 1);
    run(6);
    EXPECT_EQ(fireFrames.size(), 3u);
}

TEST_F(SchedulerTest, ATickCanUnscheduleItselfAndOthersSafely) {
    std::vector<std::string> seen;
    auto other = create<Node>();
    scene->addChild(other);
    node->schedule(
        [&](float) {
            seen.push_back("a");
            node->unschedule("a");
            other->unschedule("b");  // due in the same frame: it must not fire
        },
        "a", 0.1f);
    // Due in frame 6 like "a", so the check relies on "a" running first.
    other->schedule([&](float) { seen.push_back("b"); }, "b", 0.1f);
    node->schedule(
        [&](float) {
            seen.push_back("c");
            // This drops the entry of the tick now running, yet the next line still uses the
            // lambda's captures, so the callback must stay alive until it returns.
            node->unscheduleAll();
            node->schedule([&](float) { seen.push_back("d"); }, "d", 0.1f, 1);  // starts from now
        },
        "c", 0.2f);
    // "a" fires at frame 6 and "c" at 12; "d" then counts from 12 and is due at 18.
    run(12);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
    run(6);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_FALSE(dir.hasActiveWork());
}

TEST_F(SchedulerTest, ALongStepCatchesUpWithOneTickPerIntervalEachWithTheInterval) {
    std::vector<float> dts;
    node->schedule([&](float dt) { dts.push_back(dt); }, "k", 0.15f);
    dir.step(0.5);  // 3 intervals (0.45) and a bit
    ASSERT_EQ(dts.size(), 3u);
    for (float dt : dts) EXPECT_FLOAT_EQ(dt, 0.15f);
    // The sum lands on the boundary and 0.15f is slightly above 0.15, so a strict comparison could
    // miss this tick.
    dir.step(0.1);  // 0.6 in all: the fourth
    EXPECT_EQ(dts.size(), 4u);
    // A tick count caps the catch-up.
    node->schedule([&](float dt) { dts.push_back(dt); }, "capped", 0.1f, 2);
    // "k" reaches 1.6 s, which holds ten intervals, four of them already fired, so six are new.
    // "capped" has room for ten but stops at two.
    dir.step(1.0);
    EXPECT_EQ(dts.size(), 4u + 6u + 2u);
}

TEST_F(SchedulerTest, ATickScheduledDuringAStepCountsFromThatStep) {
    node->runAction(
        sequence(delay(0.1), callFunc([&] { node->schedule(recorder(), "late", 0.1f, 1); })));
    // The delay ends at frame 6 and the tick comes 6 frames later. Running on to 20 would also
    // expose a second tick at 18.
    run(20);
    EXPECT_EQ(fireFrames, std::vector<int>{12});
}

TEST_F(SchedulerTest, TheIdleLoopKnowsWhenTheNextTickIsDue) {
    EXPECT_FALSE(dir.hasActiveWork());
    // With no tick scheduled the wait is a huge number, not zero.
    EXPECT_GT(dir.secondsUntilNextTick(), 1e6);
    node->schedule(recorder(), "k", 1.0f);
    node->schedule(recorder(), "j", 0.5f);
    EXPECT_NEAR(dir.secondsUntilNextTick(), 0.5, 1e-6);
    EXPECT_FALSE(dir.hasActiveWork());  // nothing due yet, nothing moving
    run(12);
    EXPECT_NEAR(dir.secondsUntilNextTick(), 0.3, 1e-6);
    node->runAction(delay(0.1));
    EXPECT_TRUE(dir.hasActiveWork());
    run(6);
    EXPECT_FALSE(dir.hasActiveWork());
    // 0.6 s have passed: "j" fired at 0.5 and is next due at 1.0, together with "k", which leaves
    // 0.4.
    dir.step(0.3);
    EXPECT_EQ(fireFrames.size(), 1u);
    EXPECT_NEAR(dir.secondsUntilNextTick(), 0.4, 1e-6);
}

TEST_F(SchedulerTest, StoppedAnimationFreezesTimeTicksAndActions) {
    node->schedule(recorder(), "k", 0.1f);
    node->runAction(moveBy(0.2, {10, 0}));
    run(3);
    const double t = dir.getTotalTime();
    const float x = node->getPositionX();
    dir.stopAnimation();
    EXPECT_FALSE(dir.isAnimating());
    // Without the stop, this second would bring ten ticks and finish the move.
    run(60);
    EXPECT_EQ(dir.getTotalTime(), t);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_TRUE(fireFrames.empty());
    dir.startAnimation();
    // Six live frames make 0.1 s: one tick, and half of the 10 point move. The frame counter ran
    // on during the stop, so only the number of ticks is compared.
    run(3);  // resumes where it stood: nothing was reset
    EXPECT_EQ(fireFrames.size(), 1u);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-3);
    EXPECT_NEAR(dir.getTotalTime(), 0.1, 1e-9);
}
