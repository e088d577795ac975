// The scene graph: nodes with a transform, children ordered by z-order, tags for lookup,
// timed actions and scheduler ticks. Nodes are shared-owned (std::shared_ptr): a node lives
// while its parent or another owner holds it. Always create nodes with eng::create<T>().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace eng {

class Action;
class Renderer;

/// A tick count meaning "until unscheduled".
inline constexpr unsigned kRepeatForever = 0;

/// Base of everything in a scene: transform, opacity, tint, visibility, children, actions, ticks.
class Node : public std::enable_shared_from_this<Node> {
public:
    using Ptr = std::shared_ptr<Node>;

    /// A node at (0, 0), anchored bottom left, scale 1, opaque, untinted, visible.
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    /// Second-phase set-up, run by eng::create<T>(); returns false when the node is unusable.
    virtual bool init();

    // --- transform (position places the anchor point; scale and rotation turn about it) ---
    /// Sets the position of the anchor point in the parent's space.
    void setPosition(Vec2 p);
    /// Sets the anchor point's position.
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    /// The anchor point's position in the parent's space.
    Vec2 getPosition() const { return position_; }
    /// Sets the x of the position.
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    /// Sets the y of the position.
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    /// The x of the position.
    float getPositionX() const { return position_.x; }
    /// The y of the position.
    float getPositionY() const { return position_.y; }
    /// Sets both scale factors.
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    /// Sets the x scale.
    void setScaleX(float s) { scaleX_ = s; }
    /// Sets the y scale.
    void setScaleY(float s) { scaleY_ = s; }
    /// The x scale (use getScaleX/getScaleY when they differ).
    float getScale() const { return scaleX_; }
    /// The x scale.
    float getScaleX() const { return scaleX_; }
    /// The y scale.
    float getScaleY() const { return scaleY_; }
    /// Rotation in degrees, clockwise on screen.
    void setRotation(float deg) { rotation_ = deg; }
    /// Rotation in degrees, clockwise on screen.
    float getRotation() const { return rotation_; }
    /// Narrowing factor of the orbit-camera turn (1 = flat, 0 = edge-on); drawn as an x scale.
    void setCameraScaleX(float f) { cameraScaleX_ = f; }
    /// The orbit-camera narrowing factor.
    float getCameraScaleX() const { return cameraScaleX_; }
    /// Normalised anchor (0,0 bottom left .. 1,1 top right); sprites and labels use the centre.
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    /// The normalised anchor.
    Vec2 getAnchorPoint() const { return anchor_; }
    /// Sets the node's own size in points (what it draws and hit-tests).
    void setContentSize(Size s) { contentSize_ = s; }
    /// The node's own size in points.
    Size getContentSize() const { return contentSize_; }

    // --- appearance ---
    /// Opacity 0-255; it multiplies into every child's.
    void setOpacity(uint8_t o) { opacity_ = o; }
    /// Opacity 0-255.
    uint8_t getOpacity() const { return opacity_; }
    /// Tint of this node's own drawing (not passed to children).
    void setColor(Color3B c) { color_ = c; }
    /// The tint of this node's own drawing.
    Color3B getColor() const { return color_; }
    /// Shows or hides the node with its children.
    void setVisible(bool v) { visible_ = v; }
    /// True unless hidden.
    bool isVisible() const { return visible_; }

    // --- tree ---
    /// Adds a child with z-order 0 and no tag (-1).
    void addChild(const Ptr& child);
    /// Adds a child with a z-order (higher draws above; equal ones in the order added).
    void addChild(const Ptr& child, int localZOrder);
    /// Adds a child with a z-order and a tag.
    void addChild(const Ptr& child, int localZOrder, int tag);
    /// The first child carrying the tag, or nullptr.
    Node* getChildByTag(int tag) const;
    /// The first child carrying the tag, cast to T (nullptr when absent or of another type).
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    /// Children in draw order (z-order, then order added).
    const std::vector<Ptr>& getChildren() const { return children_; }
    /// The parent, or nullptr.
    Node* getParent() const { return parent_; }
    /// Removes this node from its parent; with cleanup its actions and ticks stop (recursively).
    void removeFromParent(bool cleanup = true);
    /// Removes one child (no effect when it is not a child).
    void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with the tag, if any.
    void removeChildByTag(int tag, bool cleanup = true);
    /// Removes every child.
    void removeAllChildren(bool cleanup = true);
    /// Changes a child's z-order (it then draws after the others of equal z-order).
    void reorderChild(Node* child, int localZOrder);
    /// Changes this node's z-order within its parent.
    void setLocalZOrder(int z);
    /// The z-order within the parent.
    int getLocalZOrder() const { return localZOrder_; }
    /// Sets the tag (-1: none).
    void setTag(int t) { tag_ = t; }
    /// The tag.
    int getTag() const { return tag_; }
    /// Shared pointer to this node.
    Ptr self() { return shared_from_this(); }

    // --- lifecycle: called when the node's scene starts or stops running ---
    /// The node's scene started running (children after the node).
    virtual void onEnter();
    /// The node's scene stopped running, or the node left it.
    virtual void onExit();
    /// Called on a scene (and its subtree) when its entry transition has finished.
    virtual void onEnterTransitionDidFinish();
    /// True while the node is part of the running scene (or a scene in transition).
    bool isRunning() const { return running_; }

    // --- actions ---
    /// Starts a timed action on this node; returns it.
    Action* runAction(const std::shared_ptr<Action>& action);
    /// Stops every action of this node.
    void stopAllActions();
    /// Stops one action.
    void stopAction(Action* action);
    /// Number of actions still running on this node.
    size_t getNumberOfRunningActions() const;

    // --- scheduler ---
    /// Calls fn(dt) every `interval` seconds, the first time one interval from now, `ticks` times
    /// in all (kRepeatForever: until unscheduled). Scheduling a key already scheduled on this node
    /// only updates its interval and tick count; it never adds a second tick.
    void schedule(std::function<void(float)> fn, const std::string& key, float interval,
                  unsigned ticks = kRepeatForever);
    /// Removes the tick with the key (no effect when absent).
    void unschedule(const std::string& key);
    /// Removes every tick of this node.
    void unscheduleAll();
    /// True when a tick with the key is scheduled on this node.
    bool isScheduled(const std::string& key) const;
    /// Stops actions and ticks of this node and of all its descendants.
    void cleanup();

    // --- geometry ---
    /// Transform from this node's own space into its parent's.
    Affine nodeToParentTransform() const;
    /// Transform from this node's own space into scene space.
    Affine nodeToWorldTransform() const;
    /// The rectangle this node covers, in its parent's space (axis-aligned).
    Rect getBoundingBox() const;
    /// Converts a point from scene space into this node's own space.
    Vec2 convertToNodeSpace(Vec2 scenePoint) const;
    /// Converts a point from this node's own space into scene space.
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // --- drawing ---
    /// Draws this node's own content; `world` maps its own space into scene points.
    virtual void draw(Renderer& r, const Affine& world, uint8_t opacity);
    /// Draws this node and its children in z-order.
    void visit(Renderer& r, const Affine& parentWorld, uint8_t parentOpacity);
    /// A short type name for dumps and logs.
    virtual std::string typeName() const { return "Node"; }

protected:
    friend class Director;
    void sortChildrenIfNeeded();
    void setRunningRecursive(bool running, bool callHandlers);

    Vec2 position_;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    float cameraScaleX_ = 1.0f;
    Vec2 anchor_;
    Size contentSize_;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool visible_ = true;
    bool running_ = false;
    bool transitionFinished_ = false;  // entry transition over: late children get that handler too
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    int tag_ = -1;
    Node* parent_ = nullptr;
    std::vector<Ptr> children_;
    bool childrenDirty_ = false;
};

/// A full-size layer: sits at its origin with its content size (the visible size by default).
class Layer : public Node {
public:
    bool init() override;
    std::string typeName() const override { return "Layer"; }
};

/// The root of a scene graph; the director runs one at a time.
class Scene : public Node {
public:
    bool init() override;
    std::string typeName() const override { return "Scene"; }
    /// A short name for dumps ("title", "main", ...).
    void setSceneName(std::string n) { sceneName_ = std::move(n); }
    /// The scene's name ("title", "main") for dumps and tests.
    const std::string& getSceneName() const { return sceneName_; }

private:
    std::string sceneName_ = "scene";
};

/// Creates a node of type T and runs its init(); returns nullptr (and frees it) when init fails.
template <class T, class... Args>
std::shared_ptr<T> create(Args&&... args) {
    auto n = std::make_shared<T>(std::forward<Args>(args)...);
    if (!n->init()) return nullptr;
    return n;
}

}  // namespace eng
