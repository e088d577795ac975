#include "engine/Director.h"

#include "engine/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Events.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace eng {

namespace {
constexpr double kEps = 1e-6;
constexpr double kNoTick = 1e9;

// Intervals arrive as floats (0.15f); whole microseconds keep a float's rounding from
// costing a frame over a long run of ticks.
double snapInterval(float s) {
    return s <= 0 ? 0.0 : std::round(static_cast<double>(s) * 1e6) / 1e6;
}

// Drops the removed entries. Their last references go only after the list is consistent again:
// a released action or tick may free nodes whose destructors come back here.
template <class V>
void sweep(V& v) {
    V dead;
    for (auto& e : v)
        if (e->removed) dead.push_back(e);
    if (dead.empty()) return;
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& e) { return e->removed; }), v.end());
}
}  // namespace

struct Director::ActionEntry {
    std::weak_ptr<Node> weak;
    Node* target = nullptr;
    std::shared_ptr<Action> action;
    bool removed = false;
};

struct Director::TickEntry {
    std::weak_ptr<Node> weak;
    Node* target = nullptr;
    std::function<void(float)> fn;
    std::string key;
    double interval = 0;
    unsigned ticksLeft = 0;  // 0 = forever
    double elapsed = 0;      // since the last change of interval
    unsigned fired = 0;      // ticks since the last change of interval
    bool removed = false;
    double nextDue() const { return interval * (fired + 1) - elapsed; }
};

Director& Director::getInstance() {
    // Never destroyed: nodes released at exit still reach the director from their destructors.
    static Director* d = new Director();
    return *d;
}

// --- scenes ---

void Director::runWithScene(std::shared_ptr<Scene> scene) {
    if (!scene) return;
    if (running_ || outgoing_) {
        replaceScene(std::move(scene), Transition::None);
        return;
    }
    running_ = std::move(scene);
    running_->setPosition(0, 0);
    std::shared_ptr<Scene> keep = running_;
    keep->onEnter();
    keep->onEnterTransitionDidFinish();
}

void Director::replaceScene(std::shared_ptr<Scene> scene, Transition t, double duration) {
    if (!scene) return;
    if (!running_) {
        runWithScene(std::move(scene));
        return;
    }
    // A transition still under way ends now, so only one scene ever leaves at a time.
    if (outgoing_ || transition_ != Transition::None) finishTransition();
    if (scene == running_) return;
    outgoing_ = running_;
    running_ = std::move(scene);
    transition_ = t;
    transitionTime_ = 0;
    transitionDuration_ = duration < 0 ? 0 : duration;
    EventDispatcher::getInstance().setInputEnabled(false);
    if (t == Transition::None) {
        // The switch itself waits for the next step: the caller (often a callback of the old
        // scene) must be able to finish while its scene is still alive.
        return;
    }
    const float w = designSize_.width;
    running_->setPosition(t == Transition::SlideInFromLeft ? -w : w, 0);
    outgoing_->setPosition(0, 0);
    std::shared_ptr<Scene> keep = running_;
    keep->onEnter();
}

Scene* Director::getRunningScene() const { return running_.get(); }

bool Director::isInTransition() const { return outgoing_ != nullptr; }

void Director::finishTransition() {
    if (!outgoing_) return;
    std::shared_ptr<Scene> old = std::move(outgoing_);
    std::shared_ptr<Scene> now = running_;
    const Transition t = transition_;
    outgoing_.reset();
    transition_ = Transition::None;
    transitionTime_ = transitionDuration_ = 0;
    if (old->isRunning()) old->onExit();
    old->cleanup();
    old.reset();  // released: the old scene and everything only it held go now
    Assets::releaseUnused();
    SpriteFrameCache::getInstance().releaseUnheld();
    if (!now) return;
    now->setPosition(0, 0);
    EventDispatcher::getInstance().setInputEnabled(true);
    if (t == Transition::None && !now->isRunning()) now->onEnter();
    now->onEnterTransitionDidFinish();
}

// --- view ---

void Director::setFrameSize(float widthPx, float heightPx) {
    frameSize_ = {widthPx, heightPx};
    refit();
}

void Director::setDesignResolutionSize(float w, float h) {
    designSize_ = {w, h};
    refit();
}

void Director::refit() {
    if (designSize_.width <= 0 || designSize_.height <= 0 || frameSize_.width <= 0 ||
        frameSize_.height <= 0) {
        viewScale_ = 1.0f;
        viewOffset_ = {};
        return;
    }
    viewScale_ =
        std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    viewOffset_ = {(frameSize_.width - designSize_.width * viewScale_) / 2,
                   (frameSize_.height - designSize_.height * viewScale_) / 2};
}

Vec2 Director::convertToGL(Vec2 view) const {
    const float s = viewScale_ > 0 ? viewScale_ : 1.0f;
    return {(view.x - viewOffset_.x) / s, designSize_.height - (view.y - viewOffset_.y) / s};
}

Vec2 Director::convertToUI(Vec2 scene) const {
    return {viewOffset_.x + scene.x * viewScale_,
            viewOffset_.y + (designSize_.height - scene.y) * viewScale_};
}

// --- time ---

void Director::step(double dt) {
    if (!animating_ || dt < 0) return;
    totalTime_ += dt;
    // Snapshots: whatever starts during this step starts consuming time at the next one.
    const auto actions = actions_;
    const auto ticks = ticks_;
    stepActions(actions, dt);
    stepTicks(ticks, dt);
    stepTransition(dt);
}

void Director::stepActions(const std::vector<std::shared_ptr<ActionEntry>>& actions, double dt) {
    for (const auto& e : actions) {
        if (e->removed) continue;
        std::shared_ptr<Node> target = e->weak.lock();  // alive while it steps
        if (!target) {
            e->removed = true;
            continue;
        }
        std::shared_ptr<Action> a = e->action;
        double left = a->step(dt);
        if (left >= 0 || a->isDone()) e->removed = true;
    }
    sweep(actions_);
}

namespace {

// Fires a tick once with that dt; the last of a counted tick removes it first.
template <class Entry>
void fireTick(Entry& e, float dt) {
    auto fn = e.fn;
    ++e.fired;
    if (e.ticksLeft > 0 && --e.ticksLeft == 0) e.removed = true;
    if (fn) fn(dt);
}

}  // namespace

void Director::stepTicks(const std::vector<std::shared_ptr<TickEntry>>& ticks, double dt) {
    for (const auto& e : ticks) {
        if (e->removed) continue;
        std::shared_ptr<Node> target = e->weak.lock();
        if (!target) {
            e->removed = true;
            continue;
        }
        e->elapsed += dt;
        if (e->interval <= 0) {
            fireTick(*e, static_cast<float>(dt));  // every frame
            continue;
        }
        // Catch up: a long step fires every interval that has elapsed, each with dt = interval.
        while (!e->removed && e->nextDue() <= kEps) fireTick(*e, static_cast<float>(e->interval));
    }
    sweep(ticks_);
}

void Director::stepTransition(double dt) {
    if (!outgoing_) return;
    if (transition_ == Transition::None) {
        finishTransition();
        return;
    }
    transitionTime_ += dt;
    const double p = transitionDuration_ <= 0 || reducedMotion()
                         ? 1.0
                         : std::min(1.0, transitionTime_ / transitionDuration_);
    const float w = designSize_.width;
    const float sign = transition_ == Transition::SlideInFromLeft ? 1.0f : -1.0f;
    const float moved = static_cast<float>(w * p) * sign;
    running_->setPosition(-sign * w + moved, 0);
    outgoing_->setPosition(moved, 0);
    if (transitionTime_ >= transitionDuration_ - kEps) finishTransition();
}

bool Director::hasActiveWork() const {
    if (outgoing_) return true;
    for (const auto& e : actions_)
        if (!e->removed) return true;
    return secondsUntilNextTick() <= kEps;
}

double Director::secondsUntilNextTick() const {
    double best = kNoTick;
    for (const auto& e : ticks_) {
        if (e->removed) continue;
        best = std::min(best, e->interval <= 0 ? 0.0 : std::max(0.0, e->nextDue()));
    }
    return best;
}

void Director::drawScene(Renderer& r) {
    r.beginFrame();
    // Scenes and panels slide in from beyond the design area: on a screen of other proportions
    // that would show over the borders.
    r.clipTo(Rect(viewOffset_.x, viewOffset_.y, designSize_.width * viewScale_,
                  designSize_.height * viewScale_));
    const Affine identity;
    // Keep both alive while drawing: nothing should change the tree here, but be safe.
    std::shared_ptr<Scene> old = outgoing_, now = running_;
    if (old && transition_ != Transition::None) old->visit(r, identity, 255);
    if (now && (transition_ != Transition::None || !old))
        now->visit(r, identity, 255);
    else if (old)
        old->visit(r, identity, 255);
    r.endFrame();
}

void Director::reset() {
    std::shared_ptr<Scene> old = std::move(outgoing_), now = std::move(running_);
    outgoing_.reset();
    running_.reset();
    transition_ = Transition::None;
    transitionTime_ = transitionDuration_ = 0;
    if (old && old->isRunning()) old->onExit();
    if (now && now->isRunning()) now->onExit();
    if (old) old->cleanup();
    if (now) now->cleanup();
    old.reset();
    now.reset();
    auto actions = std::move(actions_);
    auto ticks = std::move(ticks_);
    actions_.clear();
    ticks_.clear();
    for (auto& e : actions) {
        e->removed = true;
        if (e->action) e->action->stop();
    }
    for (auto& e : ticks) e->removed = true;
    actions.clear();
    ticks.clear();
    EventDispatcher::getInstance().removeAllEventListeners();
    EventDispatcher::getInstance().setInputEnabled(true);
    SpriteFrameCache::getInstance().removeAll();
    totalTime_ = 0;
    animating_ = true;
}

// --- actions and ticks, on behalf of nodes ---

void Director::addAction(Node* target, const std::shared_ptr<Action>& a) {
    if (!target || !a) return;
    auto e = std::make_shared<ActionEntry>();
    e->weak = target->weak_from_this();
    e->target = target;
    e->action = a;
    actions_.push_back(std::move(e));
}

void Director::removeActionsOf(Node* target) {
    for (auto& e : actions_) {
        if (e->target == target && !e->removed) {
            e->removed = true;
            e->action->stop();
        }
    }
    sweep(actions_);
}

void Director::removeAction(Node* target, Action* a) {
    for (auto& e : actions_) {
        if (e->target == target && e->action.get() == a && !e->removed) {
            e->removed = true;
            e->action->stop();
        }
    }
    sweep(actions_);
}

size_t Director::actionCountOf(const Node* target) const {
    size_t n = 0;
    for (const auto& e : actions_)
        if (e->target == target && !e->removed && !e->action->isDone()) ++n;
    return n;
}

void Director::addTick(Node* target, std::function<void(float)> fn, const std::string& key,
                       float interval, unsigned ticks) {
    if (!target) return;
    for (auto& e : ticks_) {
        if (e->target == target && e->key == key && !e->removed) {
            // Already scheduled: a new interval counts from the last tick, never a second tick.
            e->elapsed -= e->interval * e->fired;
            e->fired = 0;
            e->interval = snapInterval(interval);
            e->ticksLeft = ticks;
            return;
        }
    }
    auto e = std::make_shared<TickEntry>();
    e->weak = target->weak_from_this();
    e->target = target;
    e->fn = std::move(fn);
    e->key = key;
    e->interval = snapInterval(interval);
    e->ticksLeft = ticks;
    ticks_.push_back(std::move(e));
}

void Director::removeTick(Node* target, const std::string& key) {
    for (auto& e : ticks_)
        if (e->target == target && e->key == key) e->removed = true;
    sweep(ticks_);
}

void Director::removeTicksOf(Node* target) {
    for (auto& e : ticks_)
        if (e->target == target) e->removed = true;
    sweep(ticks_);
}

bool Director::hasTick(const Node* target, const std::string& key) const {
    for (const auto& e : ticks_)
        if (e->target == target && e->key == key && !e->removed) return true;
    return false;
}

}  // namespace eng
