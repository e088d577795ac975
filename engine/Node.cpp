/*
 * Keeps a tree of nodes sorted for drawing and passes lifecycle, transforms and opacity down it. A
 * parent owns its children through shared pointers, while the pointer back is raw and has to be
 * cleared whenever the two part. A child added to a running node is entered at once; a removed one
 * is exited, cleaned up if asked, then detached. Actions and ticks are handed to the Director with
 * the node as their owner. Drawing starts at visit(), which combines the parent's matrix and
 * opacity with the node's own before visiting the children.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Log.h"

namespace eng {

namespace {
// Global arrival counter: equal z-orders draw in the order children were added (or reordered).
unsigned g_arrival = 0;
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Nothing may keep calling into a dead node: its actions, ticks and listeners go with it.
    Director::getInstance().removeActionsOf(this);
    Director::getInstance().removeTicksOf(this);
    EventDispatcher::getInstance().removeListenersForNode(this);
    // A child held by another owner outlives this node; a stale parent_ would dangle and make
    // addChild() refuse the child later.
    for (auto& c : children_) c->parent_ = nullptr;
}

bool Node::init() { return true; }

void Node::setPosition(Vec2 p) { position_ = p; }

// Passes on the tag the child already carries, because the three-argument overload overwrites it.
void Node::addChild(const Ptr& child) { addChild(child, 0, child ? child->tag_ : -1); }

void Node::addChild(const Ptr& child, int localZOrder) {
    addChild(child, localZOrder, child ? child->tag_ : -1);
}

void Node::addChild(const Ptr& child, int localZOrder, int tag) {
    if (!child) {
        log("add_child_error:null");
        return;
    }
    if (child->parent_) {
        log("add_child_error:already_has_parent");
        return;
    }
    // The walk starts at this node, so adding a node to itself is refused too. A cycle would make
    // visit() recurse without end and the shared pointers keep each other alive.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child.get()) {
            log("add_child_error:cycle");
            return;
        }
    }
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = ++g_arrival;
    child->parent_ = this;
    // Kept sorted at all times: after every child of the same or lower z-order.
    auto it = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                               [](int z, const Ptr& c) { return z < c->localZOrder_; });
    // With children at z -1, 0, 0, 5, a new one at 0 goes in just before the 5.
    children_.insert(it, child);
    if (running_) {
        // The child is already in the list when its handlers run, and they may remove it again;
        // this copy keeps it alive until both calls return.
        Ptr keep = child;
        keep->onEnter();
        if (transitionFinished_) keep->onEnterTransitionDidFinish();
    }
}

// Looks at direct children only. When several share a tag, the first in draw order wins, and -1
// finds the first untagged child.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::removeFromParent(bool cleanupToo) {
    if (parent_) parent_->removeChild(this, cleanupToo);
}

void Node::removeChild(Node* child, bool cleanupToo) {
    if (!child || child->parent_ != this) return;
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const Ptr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    Ptr keep = *it;  // alive until we are done with it, whoever else lets go
    // Runs while parent_ is still set, so the handler can still reach its parent.
    if (keep->running_) keep->onExit();
    if (cleanupToo) keep->cleanup();
    // onExit may have rearranged the children: find it again.
    it = std::find(children_.begin(), children_.end(), keep);
    if (it != children_.end()) children_.erase(it);
    keep->parent_ = nullptr;
}

void Node::removeChildByTag(int tag, bool cleanupToo) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanupToo);
}

void Node::removeAllChildren(bool cleanupToo) {
    std::vector<Ptr> old;
    // Emptying the list first lets handlers add children without disturbing the loop; those
    // additions stay.
    old.swap(children_);
    for (auto& c : old) {
        if (c->running_) c->onExit();
        if (cleanupToo) c->cleanup();
        c->parent_ = nullptr;
    }
}

// Moves the child without calling onExit() or onEnter(). Even an unchanged z-order moves it: A, B,
// C all at 0 become B, C, A after reordering A to 0.
void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const Ptr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    Ptr keep = *it;
    children_.erase(it);
    keep->localZOrder_ = localZOrder;
    keep->orderOfArrival_ = ++g_arrival;
    auto pos = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                                [](int z, const Ptr& c) { return z < c->localZOrder_; });
    children_.insert(pos, keep);
}

// On a node without a parent the value lasts only until addChild(), which sets its own z-order (0
// by default).
void Node::setLocalZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZOrder_ = z;
}

void Node::sortChildrenIfNeeded() {
    // Children are kept in draw order on every insert; this only repairs an order set by hand.
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Ptr& a, const Ptr& b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

void Node::onEnter() {
    running_ = true;
    // A snapshot: handlers may add or remove children (added ones get onEnter from addChild).
    std::vector<Ptr> snap = children_;
    // Skips children that an earlier handler already entered or took away.
    for (auto& c : snap)
        if (!c->running_ && c->parent_ == this) c->onEnter();
}

void Node::onExit() {
    running_ = false;
    // Cleared so that the next entry delivers onEnterTransitionDidFinish() again.
    transitionFinished_ = false;
    std::vector<Ptr> snap = children_;
    for (auto& c : snap)
        if (c->running_ && c->parent_ == this) c->onExit();
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    std::vector<Ptr> snap = children_;
    for (auto& c : snap)
        if (c->parent_ == this && !c->transitionFinished_) c->onEnterTransitionDidFinish();
}

// With handlers, onEnter() or onExit() carries the change down, and nothing happens if the state
// already matches. Without them, the flags are set silently through the whole subtree.
void Node::setRunningRecursive(bool running, bool callHandlers) {
    if (callHandlers) {
        if (running && !running_)
            onEnter();
        else if (!running && running_)
            onExit();
        return;
    }
    running_ = running;
    if (!running) transitionFinished_ = false;
    for (auto& c : children_) c->setRunningRecursive(running, false);
}

// The returned pointer does not keep the action alive.
Action* Node::runAction(const std::shared_ptr<Action>& action) {
    if (!action) return nullptr;
    action->start(this);
    Director::getInstance().addAction(this, action);
    return action.get();
}

void Node::stopAllActions() { Director::getInstance().removeActionsOf(this); }

void Node::stopAction(Action* action) { Director::getInstance().removeAction(this, action); }

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().actionCountOf(this);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval,
                    unsigned ticks) {
    Director::getInstance().addTick(this, std::move(fn), key, interval, ticks);
}

void Node::unschedule(const std::string& key) { Director::getInstance().removeTick(this, key); }

void Node::unscheduleAll() { Director::getInstance().removeTicksOf(this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().hasTick(this, key);
}

// Event listeners are left in place; the destructor removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    std::vector<Ptr> snap = children_;
    for (auto& c : snap) c->cleanup();
}

// The rightmost step applies first: anchor offset, scale, rotation, position. For size 100x50,
// anchor (0.5, 0.5), scale 2 and position (200, 100), the point (0, 0) goes to (-50, -25), (-100,
// -50), then (100, 50).
Affine Node::nodeToParentTransform() const {
    Affine t = Affine::translate(position_.x, position_.y);
    if (rotation_ != 0.0f) t = t * Affine::rotate(rotation_);
    t = t * Affine::scale(scaleX_ * cameraScaleX_, scaleY_);
    t = t * Affine::translate(-anchor_.x * contentSize_.width, -anchor_.y * contentSize_.height);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

// Taking the extremes of all four corners covers rotation and negative scales: a 100x50 node
// turned by 90 degrees gives a box 50 wide and 100 high. Children are not counted.
Rect Node::getBoundingBox() const {
    Affine t = nodeToParentTransform();
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                             t.apply({contentSize_.width, contentSize_.height}),
                             t.apply({0, contentSize_.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const auto& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Needs non-zero scales on the node and its ancestors, as a flattened axis has no inverse.
Vec2 Node::convertToNodeSpace(Vec2 scenePoint) const {
    return nodeToWorldTransform().inverse().apply(scenePoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

void Node::draw(Renderer&, const Affine&, uint8_t) {}

void Node::visit(Renderer& r, const Affine& parentWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    sortChildrenIfNeeded();
    const Affine world = parentWorld * nodeToParentTransform();
    // Adding 127 rounds to the nearest value: 128 and 127 give 16383 / 255 = 64, where plain
    // division would give 63. Two opaque values stay at 255.
    const uint8_t opacity = static_cast<uint8_t>((parentOpacity * opacity_ + 127) / 255);
    size_t i = 0;
    // Children below zero draw behind the node's own content, the rest above it. Stopping at the
    // first non-negative z-order relies on the sorted list.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(r, world, opacity);
    draw(r, world, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(r, world, opacity);
}

// The visible size is read once here, so a later change does not resize the layer.
bool Layer::init() {
    if (!Node::init()) return false;
    anchor_ = {0, 0};
    contentSize_ = Director::getInstance().getVisibleSize();
    return true;
}

// With the anchor at zero, the scene's position places its bottom left corner.
bool Scene::init() {
    if (!Node::init()) return false;
    anchor_ = {0, 0};
    contentSize_ = Director::getInstance().getVisibleSize();
    return true;
}

}  // namespace eng
