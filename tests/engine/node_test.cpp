// The scene graph: z-order, tags, lifecycle, clean-up, ownership and geometry.
#include <cmath>

#include "core_fixture.h"
#include "engine/Action.h"

using namespace eng;
using coretest::CoreTest;
using coretest::Probe;
using coretest::ProbeLayer;

namespace {

using Journal = std::shared_ptr<std::vector<std::string>>;

// Tests hand one journal to several probes, so entries from different nodes land in a single list
// and their relative order can be compared. An entry reads name:event, and a draw adds the opacity
// it was given, as in root:draw:128.
Journal newJournal() { return std::make_shared<std::vector<std::string>>(); }

// Cuts each draw entry at its first colon, so mid:draw:64 becomes mid; enter, finish and exit
// entries are passed over. A probe's name must therefore hold no colon.
std::vector<std::string> drawsOf(const Journal& j) {
    std::vector<std::string> out;
    for (const auto& s : *j)
        if (s.find(":draw:") != std::string::npos) out.push_back(s.substr(0, s.find(':')));
    return out;
}

// Compares with a tolerance, since turned and scaled boxes come out of float arithmetic and need
// not be exact.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

class NodeTest : public CoreTest {};

}  // namespace

// Children with a negative z-order draw before their parent and the others after it. Equals keep
// the order they were added in: b and e at -1, then root, a and d at 0, c and f at 2.
TEST_F(NodeTest, ChildrenDrawByZOrderThenArrivalAndReorderMovesAfterEquals) {
    auto j = newJournal();
    auto root = coretest::probe<Probe>("root", j);
    struct Add {
        const char* name;
        int z;
    };
    const Add adds[] = {{"a", 0}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -1}, {"f", 2}};
    std::map<std::string, std::shared_ptr<Probe>> nodes;
    for (const auto& a : adds) {
        nodes[a.name] = coretest::probe<Probe>(a.name, j);
        root->addChild(nodes[a.name], a.z);
    }
    coretest::RecordingRenderer r;
    root->visit(r, Affine(), 255);
    EXPECT_EQ(drawsOf(j), (std::vector<std::string>{"b", "e", "root", "a", "d", "c", "f"}));

    // Reordering to the same z-order puts the child after its equals.
    root->reorderChild(nodes["a"].get(), 0);
    // Set on the child, not through the parent, yet the parent's order must follow: e goes from
    // before root to the very end.
    nodes["e"]->setLocalZOrder(3);
    j->clear();
    root->visit(r, Affine(), 255);
    EXPECT_EQ(drawsOf(j), (std::vector<std::string>{"b", "root", "d", "a", "c", "f", "e"}));
    // The child list itself is in drawing order too, so b at -1 is first and e at 3 last.
    EXPECT_EQ(root->getChildren().front().get(), nodes["b"].get());
    EXPECT_EQ(root->getChildren().back().get(), nodes["e"].get());
}

// The opacity passed to visit() is multiplied by each node's own on the way down. A hidden node
// cuts off its whole subtree, so "under" is not drawn although it is itself visible.
TEST_F(NodeTest, InvisibleSubtreesAreSkippedAndOpacityMultipliesDown) {
    auto j = newJournal();
    auto root = coretest::probe<Probe>("root", j);
    auto mid = coretest::probe<Probe>("mid", j);
    auto leaf = coretest::probe<Probe>("leaf", j);
    auto hidden = coretest::probe<Probe>("hidden", j);
    auto underHidden = coretest::probe<Probe>("under", j);
    root->addChild(mid);
    mid->addChild(leaf);
    root->addChild(hidden);
    hidden->addChild(underHidden);
    hidden->setVisible(false);
    root->setOpacity(128);
    mid->setOpacity(128);
    // Tint is the node's own: it does not reach the children's drawing (nor their colour).
    mid->setColor({10, 20, 30});
    coretest::RecordingRenderer r;
    root->visit(r, Affine(), 255);
    // 128 * 128 / 255 is about 64.25, drawn as 64; the leaf has full opacity of its own and so
    // keeps its parent's 64.
    EXPECT_EQ(*j, (std::vector<std::string>{"root:draw:128", "mid:draw:64", "leaf:draw:64"}));
    EXPECT_EQ(leaf->getColor(), Color3B::white());
}

TEST_F(NodeTest, TagsFindTypedChildrenAndRemoveByTag) {
    auto root = create<Node>();
    auto layer = create<Layer>();
    auto plain = create<Node>();
    root->addChild(layer, 0, 7);
    root->addChild(plain, 0, 8);
    EXPECT_EQ(root->getChildByTag(7), layer.get());
    EXPECT_EQ(root->getChildByTag<Layer>(7), layer.get());
    EXPECT_EQ(root->getChildByTag<Layer>(8), nullptr);  // there, but not a layer
    EXPECT_EQ(root->getChildByTag(9), nullptr);
    root->removeChildByTag(9);  // absent: nothing happens
    EXPECT_EQ(root->getChildren().size(), 2u);
    // The test's own pointer keeps the layer alive after this, so its cleared parent can be
    // checked.
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(root->getChildren().size(), 1u);
}

// Entering takes two passes over the tree, each parent first: every node hears enter before the
// first one hears finish. Nodes joined before the scene runs stay silent until then.
TEST_F(NodeTest, LifecycleReachesChildrenAndLateChildren) {
    auto j = newJournal();
    auto scene = coretest::probe<coretest::ProbeScene>("scene", j);
    auto a = coretest::probe<ProbeLayer>("a", j);
    auto a1 = coretest::probe<Probe>("a1", j);
    a->addChild(a1);
    scene->addChild(a);
    dir.runWithScene(scene);
    EXPECT_EQ(*j, (std::vector<std::string>{"scene:enter", "a:enter", "a1:enter", "scene:finish",
                                            "a:finish", "a1:finish"}));
    EXPECT_TRUE(a1->isRunning());

    // A child added to a running node enters at once (and hears the finished entry too).
    j->clear();
    auto late = coretest::probe<Probe>("late", j);
    a->addChild(late);
    EXPECT_EQ(*j, (std::vector<std::string>{"late:enter", "late:finish"}));
    EXPECT_TRUE(late->isRunning());

    j->clear();
    a->removeFromParent();
    EXPECT_EQ(*j, (std::vector<std::string>{"a:exit", "a1:exit", "late:exit"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(late->isRunning());

    // A node out of the scene gets no handlers when children come and go.
    j->clear();
    a->addChild(coretest::probe<Probe>("off", j));
    EXPECT_TRUE(j->empty());
}

// The work sits on the grandchild while the child is removed, so clean-up has to go down the
// subtree. Without clean-up nothing is paused: the detached grandchild goes on moving and ticking.
TEST_F(NodeTest, RemovingWithCleanupStopsActionsAndTicksOfTheWholeSubtree) {
    struct Case {
        bool cleanup;
        size_t actionsLeft;
        bool scheduled;
    };
    for (const Case c : {Case{true, 0, false}, Case{false, 1, true}}) {
        SCOPED_TRACE(c.cleanup);
        auto scene = runScene();
        auto parent = create<Node>();
        auto grandchild = create<Node>();
        auto child = create<Node>();
        child->addChild(grandchild);
        parent->addChild(child);
        scene->addChild(parent);
        int ticks = 0;
        grandchild->runAction(moveBy(1.0, {10, 0}));
        grandchild->schedule([&](float) { ++ticks; }, "t", 0.1f);
        // These frames must stay short of the 0.1 s interval, because the clean-up case expects no
        // tick at all; the twelve later ones must reach it in the other case.
        frames(3);
        child->removeFromParent(c.cleanup);
        EXPECT_EQ(grandchild->getNumberOfRunningActions(), c.actionsLeft);
        EXPECT_EQ(grandchild->isScheduled("t"), c.scheduled);
        // Taken after the removal, so that movement from the first three frames does not count.
        const float x = grandchild->getPositionX();
        frames(12);
        EXPECT_EQ(grandchild->getPositionX() > x, !c.cleanup);
        EXPECT_EQ(ticks > 0, !c.cleanup);
        // Both cases run in one test body, so the director is put back by hand, with its sizes set
        // again after the reset, before the next case starts.
        dir.reset();
        dir.setFrameSize(640, 1136);
        dir.setDesignResolutionSize(320, 568);
    }
}

// The weak pointer watches the node without keeping it alive, while the strong references go one
// by one: first the local n, then the graph's, then owner.
TEST_F(NodeTest, SharedOwnershipAndDeathTakesActionsTicksAndListenersAlong) {
    auto scene = runScene();
    std::weak_ptr<Node> weak;
    std::shared_ptr<Node> owner;
    {
        auto n = create<Node>();
        weak = n;
        scene->addChild(n);
    }
    ASSERT_FALSE(weak.expired());  // the graph holds it
    owner = weak.lock();
    weak.lock()->removeFromParent();
    EXPECT_FALSE(weak.expired());  // an owner still holds it
    // The action, the tick and both listeners are tied to a node that has no parent any more. None
    // of them may own it, or it would outlive owner.reset() below.
    owner->runAction(delay(1.0));
    owner->schedule([](float) {}, "k", 0.5f);
    auto tl = std::make_shared<TouchListener>();
    tl->onTouchBegan = [](Touch&) { return true; };
    events.addTouchListener(tl, owner.get());
    events.addCustomListener(
        "E", [] {}, owner.get());
    ASSERT_EQ(events.touchListenerCount(), 1u);
    owner.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(events.touchListenerCount(), 0u);
    EXPECT_EQ(events.customListenerCount("E"), 0u);
    // Covers the action and the tick, which have no count of their own once the node is gone.
    EXPECT_FALSE(dir.hasActiveWork());
    frames(40);  // nothing left refers to the dead node
}

TEST_F(NodeTest, AddingRefusesNullSecondParentsAndCycles) {
    auto a = create<Node>();
    auto b = create<Node>();
    auto c = create<Node>();
    a->addChild(b);
    b->addChild(c);
    a->addChild(nullptr);
    // Here a has no parent, so a check for a second parent would let this through; the ancestors
    // of c must be looked at as well.
    c->addChild(a);  // a cycle
    a->addChild(c);  // c already has a parent
    EXPECT_EQ(a->getChildren().size(), 1u);
    EXPECT_EQ(c->getParent(), b.get());
    EXPECT_TRUE(c->getChildren().empty());
    // One log line for each refused call: the null child, the cycle and the second parent.
    EXPECT_EQ(logs.lines().size(), 3u);
}

// The box is the upright rectangle around the transformed content, placed by its anchor. The
// scaled card is 100 * 0.6 = 60 by 150 * 0.6 = 90, so its corner is at 100 - 30 = 70 and 200 - 45
// = 155. A quarter turn swaps the sides to 150 by 100, with the corner at (25, 150).
TEST_F(NodeTest, BoundingBoxesInTheParentsSpace) {
    struct Case {
        const char* what;
        Vec2 anchor, pos;
        Size content;
        float sx, sy, rot, cam;
        Rect expected;
    };
    const Case cases[] = {
        {"layer at origin", {0, 0}, {0, 0}, {320, 568}, 1, 1, 0, 1, Rect(0, 0, 320, 568)},
        {"card by its centre, scaled",
         {0.5f, 0.5f},
         {100, 200},
         {100, 150},
         0.6f,
         0.6f,
         0,
         1,
         Rect(70, 155, 60, 90)},
        {"turned a quarter",
         {0.5f, 0.5f},
         {100, 200},
         {100, 150},
         1,
         1,
         90,
         1,
         Rect(25, 150, 150, 100)},
        {"half turned edge-on",
         {0.5f, 0.5f},
         {100, 200},
         {100, 150},
         1,
         1,
         0,
         0.5f,
         Rect(75, 125, 50, 150)},
        {"x and y scale", {0, 0}, {10, 20}, {10, 10}, 2, 3, 0, 1, Rect(10, 20, 20, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = create<Node>();
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.pos);
        n->setContentSize(c.content);
        n->setScaleX(c.sx);
        n->setScaleY(c.sy);
        n->setRotation(c.rot);
        // Narrows the width about the anchor and leaves the height: 0.5 makes the card 50 wide,
        // from x = 100 - 25 = 75.
        n->setCameraScaleX(c.cam);
        expectRect(n->getBoundingBox(), c.expected.origin.x, c.expected.origin.y,
                   c.expected.size.width, c.expected.size.height);
    }
}

TEST_F(NodeTest, ConversionBetweenSceneAndNodeSpace) {
    auto scene = runScene();
    auto outer = create<Layer>();
    outer->setPosition(50, 60);
    outer->setScale(2);
    auto card = create<Node>();
    card->setContentSize({100, 150});
    card->setAnchorPoint({0.5f, 0.5f});
    card->setPosition(20, 30);
    card->setRotation(90);  // clockwise: its +x points down the screen
    outer->addChild(card);
    scene->addChild(outer);

    // The card's centre in scene space: outer origin + 2 * (20, 30).
    Vec2 centre = card->convertToWorldSpace({50, 75});
    EXPECT_NEAR(centre.x, 90, 1e-3);
    EXPECT_NEAR(centre.y, 120, 1e-3);
    // One point to the card's right lies below the centre after the clockwise turn (scale 2).
    Vec2 right = card->convertToWorldSpace({51, 75});
    EXPECT_NEAR(right.x, 90, 1e-3);
    EXPECT_NEAR(right.y, 118, 1e-3);
    // Going to scene space and back must undo the turn, the scale and both offsets, for opposite
    // corners and a point off the centre.
    for (Vec2 p : {Vec2(0, 0), Vec2(100, 150), Vec2(13, 77)}) {
        Vec2 back = card->convertToNodeSpace(card->convertToWorldSpace(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

TEST_F(NodeTest, LayersAndScenesSpanTheVisibleArea) {
    // Set before the nodes are made; they are given no size here, so the 320 by 480 they report
    // comes from this resolution.
    dir.setDesignResolutionSize(320, 480);
    auto layer = create<Layer>();
    auto scene = create<Scene>();
    EXPECT_EQ(layer->getContentSize(), Size(320, 480));
    EXPECT_EQ(scene->getContentSize(), Size(320, 480));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(scene->getSceneName(), "scene");
}
