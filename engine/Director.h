// The director: the running scene, scene transitions, the design resolution and its fit on the
// view, simulated time and the frame step, platform facts. There is one director per process.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace eng {

class Action;
class Renderer;

/// Platforms the game can ask about.
enum class Platform {
    Android,
    IPhone,
    IPad,
    Linux,
    Windows,
    Mac,
    Web,
    Other
};
/// System languages the game can ask about.
enum class Language {
    Japanese,
    English,
    Other
};
/// Scene transitions.
enum class Transition {
    None,
    SlideInFromLeft,
    SlideInFromRight
};

class Director {
public:
    /// The one director.
    static Director& getInstance();

    // --- scenes ---
    /// Runs the first scene at once; its entry-finished handler runs too.
    void runWithScene(std::shared_ptr<Scene> scene);
    /// Replaces the running scene; with a slide the new scene moves in over `duration` seconds,
    /// then its entry-finished handler runs and the old scene is released.
    void replaceScene(std::shared_ptr<Scene> scene, Transition t = Transition::None,
                      double duration = 0.5);
    /// The scene that runs (the incoming one during a transition); nullptr before the first.
    Scene* getRunningScene() const;
    /// True while a transition runs.
    bool isInTransition() const;

    // --- view and design area ---
    /// Sets the view's frame size in pixels and refits the design area.
    void setFrameSize(float widthPx, float heightPx);
    /// The view's frame size in pixels.
    Size getFrameSize() const { return frameSize_; }
    /// Sets the design resolution; the whole design area is shown, scaled uniformly, letterboxed.
    void setDesignResolutionSize(float w, float h);
    /// The design area in points.
    Size getDesignResolutionSize() const { return designSize_; }
    /// The visible size in design points (the design area).
    Size getVisibleSize() const { return designSize_; }
    /// The visible area's origin in design points (always 0, 0).
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    /// Pixels per design point on the view.
    float getViewScale() const { return viewScale_; }
    /// The letterbox offset of the design area inside the view, in pixels.
    Vec2 getViewOffset() const { return viewOffset_; }
    /// Converts view coordinates (pixels, origin top left) to scene points (origin bottom left).
    Vec2 convertToGL(Vec2 view) const;
    /// Converts scene points to view coordinates.
    Vec2 convertToUI(Vec2 scene) const;

    // --- time ---
    /// Seconds per frame of the frame loop.
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    /// Seconds per frame of the frame loop.
    double getAnimationInterval() const { return animationInterval_; }
    /// Stops the frame loop (the application went to the background): time stands still.
    void stopAnimation() { animating_ = false; }
    /// Restarts the frame loop.
    void startAnimation() { animating_ = true; }
    /// False while the frame loop is stopped (in the background).
    bool isAnimating() const { return animating_; }
    /// Advances the game by dt seconds: actions, then ticks, then transitions. No effect while
    /// the frame loop is stopped.
    void step(double dt);
    /// Simulated seconds since start (sum of the steps taken).
    double getTotalTime() const { return totalTime_; }
    /// True when some action runs, a tick is due or a transition runs (the loop must keep drawing).
    bool hasActiveWork() const;
    /// Seconds until the next tick is due (a large value when none).
    double secondsUntilNextTick() const;
    /// Draws the current frame with the renderer.
    void drawScene(Renderer& r);

    // --- platform ---
    /// The platform the game runs on (tests may set it).
    Platform getTargetPlatform() const { return platform_; }
    /// Sets the platform the game is told it runs on.
    void setTargetPlatform(Platform p) { platform_ = p; }
    /// The system language (Other until the application sets it).
    Language getCurrentLanguage() const { return language_; }
    /// Sets the system language the game is told.
    void setCurrentLanguage(Language l) { language_ = l; }

    /// Drops the scenes, actions, ticks and listeners (between tests).
    void reset();

    // Used by Node for actions and ticks.
    /// Starts an action on a node (Node::runAction).
    void addAction(Node* target, const std::shared_ptr<Action>& a);
    /// Stops every action of a node.
    void removeActionsOf(Node* target);
    /// Stops one action of a node.
    void removeAction(Node* target, Action* a);
    /// Number of actions still running on a node.
    size_t actionCountOf(const Node* target) const;
    /// Schedules a tick of a node under a key (Node::schedule).
    void addTick(Node* target, std::function<void(float)> fn, const std::string& key,
                 float interval, unsigned ticks);
    /// Removes a node's tick with the key.
    void removeTick(Node* target, const std::string& key);
    /// Removes every tick of a node.
    void removeTicksOf(Node* target);
    /// True when the node has a tick with the key.
    bool hasTick(const Node* target, const std::string& key) const;

private:
    Director() = default;
    void refit();
    void finishTransition();
    struct ActionEntry;
    struct TickEntry;
    // The three parts of a step, in this order; the actions and ticks as they were when it began.
    void stepActions(const std::vector<std::shared_ptr<ActionEntry>>& actions, double dt);
    void stepTicks(const std::vector<std::shared_ptr<TickEntry>>& ticks, double dt);
    void stepTransition(double dt);
    std::vector<std::shared_ptr<ActionEntry>> actions_;
    std::vector<std::shared_ptr<TickEntry>> ticks_;
    std::shared_ptr<Scene> running_, outgoing_;
    Transition transition_ = Transition::None;
    double transitionTime_ = 0, transitionDuration_ = 0;
    // No area of its own: the program (its product, a test's headless engine) sets both.
    Size frameSize_;
    Size designSize_;
    float viewScale_ = 1.0f;
    Vec2 viewOffset_;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    double totalTime_ = 0;
    Platform platform_ = Platform::Linux;
    Language language_ = Language::Other;
};

}  // namespace eng
