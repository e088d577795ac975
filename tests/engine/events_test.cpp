// Touch, keyboard and custom-event dispatch: scene-graph priority, claiming, listeners of nodes
// that are not in the scene, and changes to the listeners while an event is being delivered.
#include "core_fixture.h"

using namespace eng;
using coretest::CoreTest;

namespace {

class EventsTest : public CoreTest {
protected:
    std::vector<std::string> heard;
    /// A touch listener on node that writes "<name>:began/moved/ended" and claims when asked.
    ListenerId listen(Node* node, const std::string& name, bool claim) {
        auto l = std::make_shared<TouchListener>();
        l->onTouchBegan = [this, name, claim](Touch&) {
            heard.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch&) { heard.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch&) { heard.push_back(name + ":ended"); };
        return events.addTouchListener(l, node);
    }
};

}  // namespace

TEST_F(EventsTest, TheNodeDrawnLastHearsFirstAndAClaimKeepsTheTouch) {
    struct Case {
        const char* what;
        int zA, zB;  // two layers of the scene
        bool claimA, claimB;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"b above, claims", 0, 1, true, true, {"b:began", "b:moved", "b:ended"}},
        {"a above, claims", 2, 1, true, true, {"a:began", "a:moved", "a:ended"}},
        {"b above, passes", 0, 1, true, false, {"b:began", "a:began", "a:moved", "a:ended"}},
        {"nobody claims", 0, 1, false, false, {"b:began", "a:began"}},
        {"equal z: added later is above", 0, 0, true, true, {"b:began", "b:moved", "b:ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.reset();
        heard.clear();
        auto scene = runScene();
        auto a = create<Layer>(), b = create<Layer>();
        scene->addChild(a, c.zA);
        scene->addChild(b, c.zB);
        listen(a.get(), "a", c.claimA);
        listen(b.get(), "b", c.claimB);
        touchBegan(10, 10);
        touchMoved(20, 20);
        touchEnded(20, 20);
        EXPECT_EQ(heard, c.expected);
    }
}

TEST_F(EventsTest, ChildrenDrawnBelowTheirParentHearAfterIt) {
    auto scene = runScene();
    auto parent = create<Layer>();
    auto below = create<Node>(), above = create<Node>();
    parent->addChild(below, -1);
    parent->addChild(above, 1);
    scene->addChild(parent);
    listen(below.get(), "below", false);
    listen(parent.get(), "parent", false);
    listen(above.get(), "above", false);
    listen(scene.get(), "scene", false);
    touchBegan(1, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"above:began", "parent:began", "below:began",
                                               "scene:began"}));
}

TEST_F(EventsTest, ListenersOfNodesOutsideTheRunningSceneHearNothing) {
    auto scene = runScene();
    auto inScene = create<Layer>(), removed = create<Layer>(), never = create<Layer>();
    scene->addChild(inScene);
    scene->addChild(removed, 5);
    listen(inScene.get(), "in", true);
    listen(removed.get(), "removed", true);
    listen(never.get(), "never", true);
    removed->removeFromParent();
    tap(5, 5);
    EXPECT_EQ(heard, (std::vector<std::string>{"in:began", "in:ended"}));

    // A claimer that leaves the scene before the touch ends hears no more of it.
    heard.clear();
    touchBegan(5, 5);
    inScene->removeFromParent();
    touchMoved(6, 6);
    touchEnded(6, 6);
    EXPECT_EQ(heard, std::vector<std::string>{"in:began"});
    EXPECT_EQ(events.touchListenerCount(), 3u);  // still registered, just deaf
}

TEST_F(EventsTest, DisabledInputAndDisabledListenersHearNothing) {
    auto scene = runScene();
    auto layer = create<Layer>();
    scene->addChild(layer);
    listen(layer.get(), "layer", true);
    events.setInputEnabled(false);
    tap(5, 5);
    EXPECT_TRUE(heard.empty());
    events.setInputEnabled(true);
    tap(5, 5);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(EventsTest, TouchesArriveInSceneCoordinatesUnderLetterboxing) {
    dir.setFrameSize(640, 960);  // the 568-high design area gets bars left and right
    auto scene = runScene();
    Vec2 got;
    auto l = std::make_shared<TouchListener>();
    l->onTouchBegan = [&](Touch& t) {
        got = t.getLocation();
        return true;
    };
    events.addTouchListener(l, scene.get());
    const float s = 960.0f / 568;
    events.touchBegan(0, {(640 - 320 * s) / 2 + 100 * s, (568 - 200) * s});
    EXPECT_NEAR(got.x, 100, 1e-3);
    EXPECT_NEAR(got.y, 200, 1e-3);
}

TEST_F(EventsTest, KeyboardListenersOfRunningNodesHearTheBackKey) {
    auto scene = runScene();
    auto layer = create<Layer>(), off = create<Layer>();
    scene->addChild(layer);
    std::vector<std::string> keys;
    for (auto [node, name] : {std::pair{layer.get(), "layer"}, std::pair{off.get(), "off"}}) {
        auto k = std::make_shared<KeyboardListener>();
        std::string n = name;
        k->onKeyReleased = [&keys, n](KeyCode c) {
            keys.push_back(n + (c == KeyCode::Back ? ":back" : ":other"));
        };
        events.addKeyboardListener(k, node);
    }
    events.keyPressed(KeyCode::Back);  // only the release is listened for here
    events.keyReleased(KeyCode::Back);
    events.keyReleased(KeyCode::Other);
    EXPECT_EQ(keys, (std::vector<std::string>{"layer:back", "layer:other"}));
    EXPECT_EQ(events.keyboardListenerCount(), 2u);
}

TEST_F(EventsTest, CustomEventsRunListenersInOrderAddedWhileTheirNodesRun) {
    auto scene = runScene();
    auto layer = create<Layer>(), off = create<Layer>();
    scene->addChild(layer);
    std::vector<std::string> seen;
    events.addCustomListener("FLIPED", [&] { seen.push_back("free"); });
    events.addCustomListener(
        "FLIPED", [&] { seen.push_back("layer"); }, layer.get());
    events.addCustomListener(
        "FLIPED", [&] { seen.push_back("off"); }, off.get());
    events.addCustomListener("READY_DONE", [&] { seen.push_back("ready"); });
    events.dispatchCustomEvent("FLIPED");
    EXPECT_EQ(seen, (std::vector<std::string>{"free", "layer"}));
    seen.clear();
    events.dispatchCustomEvent("READY_DONE");
    events.dispatchCustomEvent("NOBODY");
    EXPECT_EQ(seen, std::vector<std::string>{"ready"});
    EXPECT_EQ(events.customListenerCount("FLIPED"), 3u);
    EXPECT_EQ(events.customListenerCount(), 4u);
}

TEST_F(EventsTest, ListenersMayBeAddedAndRemovedWhileAnEventIsDelivered) {
    std::vector<std::string> seen;
    ListenerId second = 0, self = 0;
    self = events.addCustomListener("E", [&] {
        seen.push_back("first");
        events.removeListener(self);    // itself
        events.removeListener(second);  // one still to come: it must not run
        events.addCustomListener("E", [&] { seen.push_back("added"); });  // hears the next one
    });
    second = events.addCustomListener("E", [&] { seen.push_back("second"); });
    events.addCustomListener("E", [&] { seen.push_back("third"); });
    events.dispatchCustomEvent("E");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "third"}));
    seen.clear();
    events.dispatchCustomEvent("E");
    EXPECT_EQ(seen, (std::vector<std::string>{"third", "added"}));

    // Removing every listener from inside a listener.
    seen.clear();
    events.addCustomListener("F", [&] {
        seen.push_back("f1");
        events.removeAllEventListeners();
    });
    events.addCustomListener("F", [&] { seen.push_back("f2"); });
    events.dispatchCustomEvent("F");
    EXPECT_EQ(seen, std::vector<std::string>{"f1"});
    EXPECT_EQ(events.customListenerCount(), 0u);
}

TEST_F(EventsTest, RemoveAllEventListenersEndsEveryKindAndAnyClaim) {
    auto scene = runScene();
    listen(scene.get(), "scene", true);
    events.addKeyboardListener(std::make_shared<KeyboardListener>(), scene.get());
    events.addCustomListener("E", [] {});
    touchBegan(1, 1);
    events.removeAllEventListeners();
    touchEnded(1, 1);
    EXPECT_EQ(heard, std::vector<std::string>{"scene:began"});
    EXPECT_EQ(events.touchListenerCount() + events.keyboardListenerCount() +
                  events.customListenerCount(),
              0u);
}

TEST_F(EventsTest, ATouchListenerMayRemoveItsNodeWhileHandlingTheTouch) {
    auto scene = runScene();
    std::weak_ptr<Node> weak;
    {
        auto layer = create<Layer>();
        weak = layer;
        scene->addChild(layer);
        auto l = std::make_shared<TouchListener>();
        Node* raw = layer.get();
        l->onTouchBegan = [](Touch&) { return true; };
        l->onTouchEnded = [raw](Touch&) { raw->removeFromParent(); };
        events.addTouchListener(l, layer.get());
    }
    tap(1, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(events.touchListenerCount(), 0u);
    tap(1, 1);  // nothing left to hear it, nothing dangling
}
