// The director: first scene, slide-in replacements and instant ones, input during a
// transition, the letterboxed view, drawing both scenes while they slide, reset.
#include "core_fixture.h"
#include "engine/Action.h"

using namespace eng;
using coretest::CoreTest;
using coretest::ProbeScene;

namespace {

using Journal = std::shared_ptr<std::vector<std::string>>;

class DirectorTest : public CoreTest {
protected:
    Journal j = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<ProbeScene> scene(const std::string& name) {
        auto s = coretest::probe<ProbeScene>(name, j);
        s->setSceneName(name);
        return s;
    }
};

}  // namespace

TEST_F(DirectorTest, TheFirstSceneEntersAndFinishesItsEntryAtOnce) {
    EXPECT_EQ(dir.getRunningScene(), nullptr);
    auto a = scene("a");
    dir.runWithScene(a);
    EXPECT_EQ(*j, (std::vector<std::string>{"a:enter", "a:finish"}));
    EXPECT_EQ(dir.getRunningScene(), a.get());
    EXPECT_TRUE(a->isRunning());
    EXPECT_FALSE(dir.isInTransition());
}

TEST_F(DirectorTest, SlideInMovesBothScenesThenReleasesTheOldOne) {
    struct Case {
        Transition t;
        float startX;
    };
    for (const Case c :
         {Case{Transition::SlideInFromLeft, -320}, Case{Transition::SlideInFromRight, 320}}) {
        SCOPED_TRACE(c.startX);
        dir.reset();
        j->clear();
        std::weak_ptr<Scene> oldWeak;
        {
            auto old = scene("old");
            oldWeak = old;
            dir.runWithScene(old);
        }
        int taps = 0;
        auto l = std::make_shared<TouchListener>();
        l->onTouchBegan = [&](Touch&) {
            ++taps;
            return true;
        };
        events.addTouchListener(l, dir.getRunningScene());
        auto neu = scene("new");
        j->clear();
        dir.replaceScene(neu, c.t);
        EXPECT_EQ(*j, std::vector<std::string>{"new:enter"});
        EXPECT_EQ(dir.getRunningScene(), neu.get());
        EXPECT_TRUE(dir.isInTransition());
        EXPECT_EQ(neu->getPositionX(), c.startX);

        frames(15);
        EXPECT_NEAR(neu->getPositionX(), c.startX / 2, 1e-3);
        EXPECT_NEAR(oldWeak.lock()->getPositionX(), -c.startX / 2, 1e-3);
        tap(160, 284);  // input is off while the scenes slide
        EXPECT_EQ(taps, 0);
        // Both scenes are drawn during the slide.
        coretest::RecordingRenderer r;
        j->clear();
        dir.drawScene(r);
        EXPECT_EQ(*j, (std::vector<std::string>{"old:draw:255", "new:draw:255"}));

        frames(14);
        EXPECT_TRUE(dir.isInTransition());
        j->clear();
        frames(1);  // 0.5 s
        EXPECT_EQ(*j, (std::vector<std::string>{"old:exit", "new:finish"}));
        EXPECT_TRUE(oldWeak.expired());
        EXPECT_FALSE(dir.isInTransition());
        EXPECT_EQ(neu->getPosition(), Vec2(0, 0));
        j->clear();
        dir.drawScene(r);
        EXPECT_EQ(*j, std::vector<std::string>{"new:draw:255"});
        EXPECT_EQ(r.frames, 2);
    }
}

TEST_F(DirectorTest, AnInstantReplacementWaitsForTheNextStep) {
    auto a = scene("a");
    dir.runWithScene(a);
    std::weak_ptr<Scene> aWeak = a;
    auto b = scene("b");
    // Replaced from inside one of the old scene's own callbacks, which must be able to finish.
    bool finished = false;
    a->runAction(callFunc([&] {
        dir.replaceScene(b, Transition::None);
        auto still = aWeak.lock();
        finished = still && still->isRunning();
    }));
    a.reset();
    j->clear();
    frames(1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(*j, (std::vector<std::string>{"a:exit", "b:enter", "b:finish"}));
    EXPECT_TRUE(aWeak.expired());
    EXPECT_EQ(dir.getRunningScene(), b.get());
    EXPECT_FALSE(dir.isInTransition());
}

TEST_F(DirectorTest, ReplacingDuringASlideFinishesTheFirstSlide) {
    dir.runWithScene(scene("a"));
    auto b = scene("b"), c = scene("c");
    dir.replaceScene(b, Transition::SlideInFromRight);
    frames(10);
    j->clear();
    dir.replaceScene(c, Transition::SlideInFromLeft);
    EXPECT_EQ(*j, (std::vector<std::string>{"a:exit", "b:finish", "c:enter"}));
    frames(30);
    EXPECT_EQ(j->back(), "c:finish");
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(dir.getRunningScene(), c.get());
}

TEST_F(DirectorTest, ViewAndSceneCoordinatesUnderLetterboxing) {
    struct Case {
        float fw, fh, dw, dh, scale, offX, offY;
    };
    const Case cases[] = {
        {640, 1136, 320, 568, 2, 0, 0},
        {640, 960, 320, 480, 2, 0, 0},
        {640, 960, 320, 568, 960.0f / 568, (640 - 320 * 960.0f / 568) / 2,
         0},  // bars left and right
        {1080, 1920, 320, 568, 1080.0f / 320, 0,
         (1920 - 568 * 1080.0f / 320) / 2},  // bars top and bottom
        {768, 1024, 320, 480, 1024.0f / 480, (768 - 320 * 1024.0f / 480) / 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh << " for " << c.dw << "x" << c.dh);
        dir.setFrameSize(c.fw, c.fh);
        dir.setDesignResolutionSize(c.dw, c.dh);
        EXPECT_FLOAT_EQ(dir.getViewScale(), c.scale);
        EXPECT_NEAR(dir.getViewOffset().x, c.offX, 1e-3);
        EXPECT_NEAR(dir.getViewOffset().y, c.offY, 1e-3);
        EXPECT_EQ(dir.getVisibleSize(), Size(c.dw, c.dh));
        // The view's top-left corner of the design area is the scene's top-left point.
        Vec2 topLeft = dir.convertToGL({c.offX, c.offY});
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, c.dh, 1e-3);
        Vec2 bottomRight = dir.convertToGL({c.fw - c.offX, c.fh - c.offY});
        EXPECT_NEAR(bottomRight.x, c.dw, 1e-2);
        EXPECT_NEAR(bottomRight.y, 0, 1e-2);
        for (Vec2 p : {Vec2(0, 0), Vec2(160, 100), Vec2(c.dw, c.dh)}) {
            Vec2 back = dir.convertToGL(dir.convertToUI(p));
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
        // A touch reports its scene location through the same conversion.
        Touch t;
        t.viewLocation = dir.convertToUI({100, 200});
        EXPECT_NEAR(t.getLocation().x, 100, 1e-3);
        EXPECT_NEAR(t.getLocation().y, 200, 1e-3);
    }
}

TEST_F(DirectorTest, TotalTimeSumsTheSteps) {
    frames(30);
    dir.step(0.25);
    EXPECT_NEAR(dir.getTotalTime(), 0.75, 1e-9);
}

TEST_F(DirectorTest, ResetDropsScenesActionsTicksAndListeners) {
    auto a = scene("a");
    dir.runWithScene(a);
    a->runAction(delay(1));
    a->schedule([](float) {}, "k", 1.0f);
    events.addCustomListener("E", [] {});
    auto tl = std::make_shared<TouchListener>();
    events.addTouchListener(tl, a.get());
    frames(3);
    j->clear();
    dir.reset();
    EXPECT_EQ(*j, std::vector<std::string>{"a:exit"});
    EXPECT_EQ(dir.getRunningScene(), nullptr);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(a->isScheduled("k"));
    EXPECT_EQ(events.customListenerCount(), 0u);
    EXPECT_EQ(events.touchListenerCount(), 0u);
    EXPECT_EQ(dir.getTotalTime(), 0);
    EXPECT_FALSE(dir.hasActiveWork());
}
