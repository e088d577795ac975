// Timed actions. Time is passed in: an action that finishes part-way through a frame hands the
// time left over to the next action of its sequence, so `delay 0.5 then callback` runs on the
// frame where 0.5 s have elapsed, never a frame late.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/Types.h"

namespace eng {

class Node;

/// A timed change of a node. Build actions with the factory functions below.
class Action {
public:
    virtual ~Action() = default;
    /// Binds the action to its target and records start values.
    virtual void start(Node* target);
    /// Advances by dt seconds. Returns the unused part of dt (>= 0) when the action has finished
    /// during this step, or a negative value while it is still running.
    virtual double step(double dt) = 0;
    /// Seconds the action lasts (0 for instant actions).
    virtual double duration() const { return 0.0; }
    /// True once the action has finished or was stopped.
    bool isDone() const { return done_; }
    /// Stops the action where it is (it does nothing more); called when it is removed from its node.
    virtual void stop() { done_ = true; }
    /// The node the action runs on (nullptr before start).
    Node* target() const { return target_; }
    /// Marks the action with a tag (-1: none).
    void setTag(int t) { tag_ = t; }
    /// The action's tag.
    int tag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    bool done_ = false;
    int tag_ = -1;
};

/// An action spread over a duration; subclasses implement update(t) with t from 0 to 1.
class IntervalAction : public Action {
public:
    /// An action lasting d seconds (a negative d lasts none).
    explicit IntervalAction(double d) : duration_(d < 0 ? 0 : d) {}
    void start(Node* target) override;
    double step(double dt) override;
    double duration() const override { return duration_; }
    /// Sets the state at progress t (0 = start, 1 = end).
    virtual void update(float t) = 0;
    /// True for a move, a slide, a turn or a growth: what reduced motion shows at its end.
    virtual bool isMotion() const { return false; }

protected:
    double duration_;
    double elapsed_ = 0.0;
    bool firstStep_ = true;
};

/// Reduced motion (the player's preference): every move, slide, turn and growth shows its end
/// from the frame it starts, and still lasts its whole duration, so that what follows it, the
/// game's timing and its results are exactly as with motion. Fades still fade.
void setReducedMotion(bool on);
bool reducedMotion();

using ActionPtr = std::shared_ptr<Action>;
using IntervalPtr = std::shared_ptr<IntervalAction>;

/// Moves the node by a delta over d seconds.
IntervalPtr moveBy(double d, Vec2 delta);
/// Moves the node to a position over d seconds.
IntervalPtr moveTo(double d, Vec2 pos);
/// Scales the node to s (both axes) over d seconds.
IntervalPtr scaleTo(double d, float s);
/// Scales the node to (sx, sy) over d seconds.
IntervalPtr scaleTo(double d, float sx, float sy);
/// Fades the opacity to 255 over d seconds.
IntervalPtr fadeIn(double d);
/// Fades the opacity to 0 over d seconds.
IntervalPtr fadeOut(double d);
/// Fades the opacity to a value over d seconds.
IntervalPtr fadeTo(double d, uint8_t opacity);
/// Tints the node to a colour over d seconds (d = 0: at once).
IntervalPtr tintTo(double d, uint8_t r, uint8_t g, uint8_t b);
/// Turns the node by deg degrees (clockwise) over d seconds.
IntervalPtr rotateBy(double d, float deg);
/// Waits d seconds.
IntervalPtr delay(double d);
/// The orbit-camera turn: the node turns about its vertical axis from angleZ to
/// angleZ + deltaZ degrees over d seconds, drawn as its width narrowing by |cos(angle)|.
/// Radius and the X angles are accepted for completeness and do not change the drawing.
IntervalPtr orbitCamera(double d, float radius, float deltaRadius, float angleZ, float deltaZ,
                        float angleX, float deltaX);
/// Runs the inner action with its progress eased in: t^rate.
IntervalPtr easeIn(IntervalPtr inner, float rate);
/// Runs the inner action with its progress eased out: t^(1/rate).
IntervalPtr easeOut(IntervalPtr inner, float rate);
/// Makes the node visible, at once.
ActionPtr show();
/// Hides the node, at once.
ActionPtr hide();
/// Calls fn, at once.
ActionPtr callFunc(std::function<void()> fn);
/// Removes the node from its parent (with clean-up), at once.
ActionPtr removeSelf();
/// Runs the actions one after another; leftover time flows into the next.
ActionPtr sequence(std::vector<ActionPtr> actions);
/// Runs the actions together; finishes when the longest has finished.
ActionPtr spawn(std::vector<ActionPtr> actions);

/// Variadic conveniences: sequence(a, b, c) and spawn(a, b).
template <class... A>
ActionPtr sequence(ActionPtr first, A... rest) {
    return sequence(std::vector<ActionPtr>{std::move(first), ActionPtr(std::move(rest))...});
}
template <class... A>
ActionPtr spawn(ActionPtr first, A... rest) {
    return spawn(std::vector<ActionPtr>{std::move(first), ActionPtr(std::move(rest))...});
}

}  // namespace eng
