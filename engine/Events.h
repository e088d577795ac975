// Input and custom events. Touch and keyboard listeners are bound to a node and ordered by
// scene-graph priority: the node drawn on top hears first. A listener whose node is not in the
// running scene hears nothing. Custom events are posted by name, without data.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace eng {

class Node;

/// One touch; locations are in view coordinates (pixels, origin top left).
struct Touch {
    int id = 0;
    Vec2 viewLocation;
    /// The location in view coordinates.
    Vec2 getLocationInView() const { return viewLocation; }
    /// The location in scene coordinates (design points, origin bottom left).
    Vec2 getLocation() const;
};

/// Keys the game listens for: the back key (Escape, Backspace, Android back), the arrow keys and
/// the two press keys (Enter, also the keypad's, and Space).
enum class KeyCode {
    Back,
    Other,
    Left,
    Right,
    Up,
    Down,
    Enter,
    Space
};

/// A one-by-one touch listener: began returns true to claim the touch; moved and ended then go
/// to the claiming listener only.
struct TouchListener {
    /// A touch began; true claims it.
    std::function<bool(Touch&)> onTouchBegan;
    /// A claimed touch moved.
    std::function<void(Touch&)> onTouchMoved;
    /// A claimed touch ended.
    std::function<void(Touch&)> onTouchEnded;
    bool enabled = true;
};

/// A keyboard listener: every key pressed and released, as a KeyCode.
struct KeyboardListener {
    /// A key went down.
    std::function<void(KeyCode)> onKeyPressed;
    /// A key went up.
    std::function<void(KeyCode)> onKeyReleased;
    bool enabled = true;
};

/// A listener handle, for removing one listener.
using ListenerId = unsigned;

/// The global event dispatcher.
class EventDispatcher {
public:
    /// The one dispatcher.
    static EventDispatcher& getInstance();

    /// Adds a touch listener bound to a node (scene-graph priority).
    ListenerId addTouchListener(std::shared_ptr<TouchListener> l, Node* node);
    /// Adds a keyboard listener bound to a node.
    ListenerId addKeyboardListener(std::shared_ptr<KeyboardListener> l, Node* node);
    /// Adds a listener for a custom event name; with a node, it hears only while the node runs.
    ListenerId addCustomListener(const std::string& name, std::function<void()> fn,
                                 Node* node = nullptr);
    /// Posts a custom event: runs every listener of that name, in the order added.
    void dispatchCustomEvent(const std::string& name);
    /// Removes one listener.
    void removeListener(ListenerId id);
    /// Removes every listener bound to the node.
    void removeListenersForNode(Node* node);
    /// Removes every listener of every kind.
    void removeAllEventListeners();
    /// Number of listeners of each kind (for tests and dumps).
    size_t touchListenerCount() const;
    /// Number of keyboard listeners.
    size_t keyboardListenerCount() const;
    /// Number of custom listeners of a name (every name when empty).
    size_t customListenerCount(const std::string& name = "") const;

    // Called by the backend with view coordinates.
    /// A touch began at a view point (pixels, origin top left).
    void touchBegan(int id, Vec2 viewLocation);
    /// A touch moved.
    void touchMoved(int id, Vec2 viewLocation);
    /// A touch ended.
    void touchEnded(int id, Vec2 viewLocation);
    /// A key went down.
    void keyPressed(KeyCode k);
    /// A key went up.
    void keyReleased(KeyCode k);
    /// Watchers of input that are not listeners (the keyboard's focus ring): the touch watcher
    /// hears every touch that begins, before any listener, and claims none; the key watcher hears
    /// every key before the listeners do. Removing all listeners leaves them in place.
    void setTouchWatcher(std::function<void(int touchId)> fn) { touchWatcher_ = std::move(fn); }
    /// The key watcher (see above).
    void setKeyWatcher(std::function<void(KeyCode, bool pressed)> fn) {
        keyWatcher_ = std::move(fn);
    }
    /// Input is ignored while false (the director turns it off during scene transitions).
    void setInputEnabled(bool e) { inputEnabled_ = e; }

private:
    struct Entry;
    std::vector<std::shared_ptr<Entry>> sortedByPriority(int kind) const;
    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId nextId_ = 1;
    bool inputEnabled_ = true;
    std::function<void(int)> touchWatcher_;
    std::function<void(KeyCode, bool)> keyWatcher_;
    struct Claim {
        int touchId;
        std::shared_ptr<Entry> entry;
    };
    std::vector<Claim> claims_;
};

}  // namespace eng
