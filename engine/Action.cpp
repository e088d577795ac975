#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace eng {

namespace {

// Steps are compared with this slack so that 30 frames of 1/60 s make exactly 0.5 s.
constexpr double kEps = 1e-6;

// Durations often arrive as floats (0.15f); snap them to whole microseconds so a float's
// rounding never costs a frame.
double snapDuration(double d) { return d <= 0 ? 0.0 : std::round(d * 1e6) / 1e6; }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

bool g_reducedMotion = false;

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = std::round(lerp(static_cast<float>(a), static_cast<float>(b), t));
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

class MoveBy : public IntervalAction {
public:
    bool isMotion() const override { return true; }
    MoveBy(double d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->getPosition();
    }
    void update(float t) override { target_->setPosition(from_ + delta_ * t); }

private:
    Vec2 delta_, from_;
};

class MoveTo : public IntervalAction {
public:
    bool isMotion() const override { return true; }
    MoveTo(double d, Vec2 to) : IntervalAction(d), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->getPosition();
    }
    void update(float t) override {
        target_->setPosition(t >= 1.0f ? to_
                                       : Vec2(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t)));
    }

private:
    Vec2 to_, from_;
};

class ScaleTo : public IntervalAction {
public:
    bool isMotion() const override { return true; }
    ScaleTo(double d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        fromX_ = t->getScaleX();
        fromY_ = t->getScaleY();
    }
    void update(float t) override {
        target_->setScaleX(t >= 1.0f ? toX_ : lerp(fromX_, toX_, t));
        target_->setScaleY(t >= 1.0f ? toY_ : lerp(fromY_, toY_, t));
    }

private:
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

class FadeTo : public IntervalAction {
public:
    FadeTo(double d, uint8_t to) : IntervalAction(d), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->getOpacity();
    }
    void update(float t) override { target_->setOpacity(lerpByte(from_, to_, t)); }

private:
    uint8_t to_, from_ = 255;
};

class TintTo : public IntervalAction {
public:
    TintTo(double d, Color3B to) : IntervalAction(d), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->getColor();
        // A tint without duration shows at once (buttons greyed the moment it runs).
        if (duration_ <= 0) update(1.0f);
    }
    void update(float t) override {
        target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t),
                           lerpByte(from_.b, to_.b, t)});
    }

private:
    Color3B to_, from_;
};

class RotateBy : public IntervalAction {
public:
    bool isMotion() const override { return true; }
    RotateBy(double d, float deg) : IntervalAction(d), deg_(deg) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->getRotation();
    }
    void update(float t) override { target_->setRotation(from_ + deg_ * t); }

private:
    float deg_, from_ = 0;
};

class DelayTime : public IntervalAction {
public:
    explicit DelayTime(double d) : IntervalAction(d) {}
    void update(float) override {}
};

class OrbitCamera : public IntervalAction {
public:
    bool isMotion() const override { return true; }
    OrbitCamera(double d, float angleZ, float deltaZ)
        : IntervalAction(d), angleZ_(angleZ), deltaZ_(deltaZ) {}
    void update(float t) override {
        const double deg = angleZ_ + static_cast<double>(deltaZ_) * (t >= 1.0f ? 1.0 : t);
        double f = std::fabs(std::cos(deg * 3.14159265358979323846 / 180.0));
        // Exact at the quarter turns: edge-on is 0, flat is 1.
        if (f < 1e-6) f = 0.0;
        if (f > 1.0 - 1e-6) f = 1.0;
        target_->setCameraScaleX(static_cast<float>(f));
    }

private:
    float angleZ_, deltaZ_;
};

class Ease : public IntervalAction {
public:
    Ease(IntervalPtr inner, float rate, bool in)
        : IntervalAction(inner ? inner->duration() : 0), inner_(std::move(inner)), rate_(rate),
          in_(in) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        if (inner_) inner_->start(t);
    }
    void update(float t) override {
        if (!inner_) return;
        float e = t;
        if (t > 0.0f && t < 1.0f && rate_ > 0.0f) e = std::pow(t, in_ ? rate_ : 1.0f / rate_);
        inner_->update(e);
    }
    void stop() override {
        IntervalAction::stop();
        if (inner_) inner_->stop();
    }
    bool isMotion() const override { return inner_ && inner_->isMotion(); }

private:
    IntervalPtr inner_;
    float rate_;
    bool in_;
};

class Instant : public Action {
public:
    double step(double dt) override {
        if (!done_) {
            done_ = true;
            perform();
        }
        return dt;
    }
    virtual void perform() = 0;
};

class Show : public Instant {
public:
    explicit Show(bool v) : visible_(v) {}
    void perform() override { target_->setVisible(visible_); }

private:
    bool visible_;
};

class CallFunc : public Instant {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void perform() override {
        // A copy: the callback may stop (and so release) the action that holds it.
        auto fn = fn_;
        if (fn) fn();
    }

private:
    std::function<void()> fn_;
};

class RemoveSelf : public Instant {
public:
    void perform() override { target_->removeFromParent(true); }
};

class Sequence : public Action {
public:
    explicit Sequence(std::vector<ActionPtr> a) : actions_(std::move(a)) {
        actions_.erase(std::remove(actions_.begin(), actions_.end(), nullptr), actions_.end());
    }
    void start(Node* t) override {
        Action::start(t);
        index_ = 0;
        if (!actions_.empty()) actions_[0]->start(t);
    }
    double step(double dt) override {
        if (done_) return dt;
        while (index_ < actions_.size()) {
            // Hold it: a callback may stop this sequence and drop its last owner.
            ActionPtr a = actions_[index_];
            double left = a->step(dt);
            if (done_) return 0.0;  // stopped from inside (a callback, remove-self)
            if (left < 0) return -1.0;
            dt = left;
            if (++index_ < actions_.size()) actions_[index_]->start(target_);
        }
        done_ = true;
        return dt;
    }
    double duration() const override {
        double d = 0;
        for (const auto& a : actions_) d += a->duration();
        return d;
    }
    void stop() override {
        Action::stop();
        if (index_ < actions_.size()) actions_[index_]->stop();
    }

private:
    std::vector<ActionPtr> actions_;
    size_t index_ = 0;
};

class Spawn : public Action {
public:
    explicit Spawn(std::vector<ActionPtr> a) : actions_(std::move(a)) {
        actions_.erase(std::remove(actions_.begin(), actions_.end(), nullptr), actions_.end());
    }
    void start(Node* t) override {
        Action::start(t);
        for (auto& a : actions_) a->start(t);
    }
    double step(double dt) override {
        if (done_) return dt;
        bool allDone = true;
        double leftover = dt;  // what remains after the longest child that finished now
        auto snap = actions_;
        for (auto& a : snap) {
            if (a->isDone()) continue;
            double left = a->step(dt);
            if (done_) return 0.0;
            if (left < 0)
                allDone = false;
            else
                leftover = std::min(leftover, left);
        }
        if (!allDone) return -1.0;
        done_ = true;
        return leftover;
    }
    double duration() const override {
        double d = 0;
        for (const auto& a : actions_) d = std::max(d, a->duration());
        return d;
    }
    void stop() override {
        Action::stop();
        for (auto& a : actions_) a->stop();
    }

private:
    std::vector<ActionPtr> actions_;
};

}  // namespace

void Action::start(Node* target) {
    target_ = target;
    done_ = false;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0.0;
    firstStep_ = true;
}

double IntervalAction::step(double dt) {
    if (done_) return dt;
    firstStep_ = false;
    elapsed_ += dt;
    if (elapsed_ >= duration_ - kEps) {
        update(1.0f);
        done_ = true;
        return std::max(0.0, elapsed_ - duration_);
    }
    update(g_reducedMotion && isMotion() ? 1.0f : static_cast<float>(elapsed_ / duration_));
    return -1.0;
}

void setReducedMotion(bool on) { g_reducedMotion = on; }

bool reducedMotion() { return g_reducedMotion; }

IntervalPtr moveBy(double d, Vec2 delta) {
    return std::make_shared<MoveBy>(snapDuration(d), delta);
}
IntervalPtr moveTo(double d, Vec2 pos) { return std::make_shared<MoveTo>(snapDuration(d), pos); }
IntervalPtr scaleTo(double d, float s) { return std::make_shared<ScaleTo>(snapDuration(d), s, s); }
IntervalPtr scaleTo(double d, float sx, float sy) {
    return std::make_shared<ScaleTo>(snapDuration(d), sx, sy);
}
IntervalPtr fadeIn(double d) { return std::make_shared<FadeTo>(snapDuration(d), 255); }
IntervalPtr fadeOut(double d) { return std::make_shared<FadeTo>(snapDuration(d), 0); }
IntervalPtr fadeTo(double d, uint8_t opacity) {
    return std::make_shared<FadeTo>(snapDuration(d), opacity);
}
IntervalPtr tintTo(double d, uint8_t r, uint8_t g, uint8_t b) {
    return std::make_shared<TintTo>(snapDuration(d), Color3B(r, g, b));
}
IntervalPtr rotateBy(double d, float deg) {
    return std::make_shared<RotateBy>(snapDuration(d), deg);
}
IntervalPtr delay(double d) { return std::make_shared<DelayTime>(snapDuration(d)); }
IntervalPtr orbitCamera(double d, float, float, float angleZ, float deltaZ, float, float) {
    return std::make_shared<OrbitCamera>(snapDuration(d), angleZ, deltaZ);
}
IntervalPtr easeIn(IntervalPtr inner, float rate) {
    return std::make_shared<Ease>(std::move(inner), rate, true);
}
IntervalPtr easeOut(IntervalPtr inner, float rate) {
    return std::make_shared<Ease>(std::move(inner), rate, false);
}
ActionPtr show() { return std::make_shared<Show>(true); }
ActionPtr hide() { return std::make_shared<Show>(false); }
ActionPtr callFunc(std::function<void()> fn) { return std::make_shared<CallFunc>(std::move(fn)); }
ActionPtr removeSelf() { return std::make_shared<RemoveSelf>(); }
ActionPtr sequence(std::vector<ActionPtr> actions) {
    return std::make_shared<Sequence>(std::move(actions));
}
ActionPtr spawn(std::vector<ActionPtr> actions) {
    return std::make_shared<Spawn>(std::move(actions));
}

}  // namespace eng
