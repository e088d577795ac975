/*
 * Keeps one list of touch, keyboard and custom listeners and delivers input and named events to
 * them. Touches and keys go through a list ranked by the running scene's draw order, while custom
 * events go through a name-filtered snapshot in the order added. A touch that a listener accepts
 * is stored as a claim, and the later moves and the end of that touch are looked up there instead
 * of being ranked again. Callbacks may add or remove listeners during a dispatch, so each dispatch
 * works on shared entries and checks them again just before calling.
 */
#include "engine/Events.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Node.h"

namespace eng {

namespace {
enum Kind {
    kTouch = 0,
    kKeyboard = 1,
    kCustom = 2
};

// Numbers every node of the tree in draw order (children below, itself, children above).
void drawOrder(const Node* n, std::unordered_map<const Node*, size_t>& order) {
    // Relies on the children being listed with negative z first: the first loop stops at the first
    // child that is not negative.
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) drawOrder(kids[i].get(), order);
    // The right side is evaluated before the insertion, so numbering starts at 0. A root with
    // child A at z -1 and child B at z 0 gives A 0, the root 1 and B 2.
    order[n] = order.size();
    for (; i < kids.size(); ++i) drawOrder(kids[i].get(), order);
}
}  // namespace

// One record serves all three kinds; kind tells whether touch, keyboard, or name with fn is
// filled. The list, the claims and a running dispatch share the same entry, so setting removed
// silences it at once even in a snapshot already taken.
struct EventDispatcher::Entry {
    ListenerId id = 0;
    int kind = kTouch;
    std::shared_ptr<TouchListener> touch;
    std::shared_ptr<KeyboardListener> keyboard;
    std::string name;
    std::function<void()> fn;
    // Not owned, yet live() dereferences it, so a node's listeners must be removed before the node
    // is destroyed.
    Node* node = nullptr;
    bool removed = false;

    // A listener bound to a node hears only while that node is part of the running scene.
    bool live() const { return !removed && (!node || node->isRunning()); }
};

// Converted on each call with the director's current fit. With a 640x1136 frame and a 320x568
// design area the scale is 2, so view (100, 136) becomes (50, 500).
Vec2 Touch::getLocation() const { return Director::getInstance().convertToGL(viewLocation); }

EventDispatcher& EventDispatcher::getInstance() {
    // Never destroyed: nodes released at exit still unregister themselves here.
    static EventDispatcher* d = new EventDispatcher();
    return *d;
}

ListenerId EventDispatcher::addTouchListener(std::shared_ptr<TouchListener> l, Node* node) {
    // Ids count up from 1, so 0 tells the caller that nothing was added.
    if (!l) return 0;
    auto e = std::make_shared<Entry>();
    e->id = nextId_++;
    e->kind = kTouch;
    // The listener is shared, not copied: a caller that keeps its pointer can still switch enabled
    // later.
    e->touch = std::move(l);
    e->node = node;
    entries_.push_back(e);
    return e->id;
}

ListenerId EventDispatcher::addKeyboardListener(std::shared_ptr<KeyboardListener> l, Node* node) {
    if (!l) return 0;
    auto e = std::make_shared<Entry>();
    e->id = nextId_++;
    e->kind = kKeyboard;
    e->keyboard = std::move(l);
    e->node = node;
    entries_.push_back(e);
    return e->id;
}

ListenerId EventDispatcher::addCustomListener(const std::string& name, std::function<void()> fn,
                                              Node* node) {
    if (!fn) return 0;
    auto e = std::make_shared<Entry>();
    e->id = nextId_++;
    e->kind = kCustom;
    e->name = name;
    e->fn = std::move(fn);
    e->node = node;
    entries_.push_back(e);
    return e->id;
}

// Does not look at inputEnabled_, so custom events are delivered during scene transitions too.
void EventDispatcher::dispatchCustomEvent(const std::string& name) {
    // A snapshot: listeners may add or remove listeners (also themselves) while it runs.
    std::vector<std::shared_ptr<Entry>> snap;
    for (const auto& e : entries_)
        if (e->kind == kCustom && e->name == name) snap.push_back(e);
    for (const auto& e : snap) {
        // Checked here and not when the snapshot is taken, because an earlier callback may have
        // removed this entry or taken its node out of the scene.
        if (!e->live()) continue;
        auto fn = e->fn;
        fn();
    }
}

void EventDispatcher::removeListener(ListenerId id) {
    // Holds the last references until both lists are consistent: releasing a listener can free
    // what its callbacks captured, and a node destructor among that may call back into the
    // dispatcher.
    std::vector<std::shared_ptr<Entry>> dead;
    for (const auto& e : entries_)
        if (e->id == id) {
            e->removed = true;
            dead.push_back(e);
        }
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->removed; }),
        entries_.end());
    // Without its claim, a touch still held down finds no listener for its later moves and end.
    claims_.erase(std::remove_if(claims_.begin(), claims_.end(),
                                 [](const Claim& c) { return c.entry->removed; }),
                  claims_.end());
}

void EventDispatcher::removeListenersForNode(Node* node) {
    if (!node) return;
    std::vector<std::shared_ptr<Entry>> dead;
    for (const auto& e : entries_)
        if (e->node == node) {
            e->removed = true;
            dead.push_back(e);
        }
    // Claims refer only to entries still in the list, so when nothing matched there is no claim to
    // drop either.
    if (dead.empty()) return;
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->removed; }),
        entries_.end());
    claims_.erase(std::remove_if(claims_.begin(), claims_.end(),
                                 [](const Claim& c) { return c.entry->removed; }),
                  claims_.end());
}

void EventDispatcher::removeAllEventListeners() {
    auto dead = std::move(entries_);
    entries_.clear();
    claims_.clear();
    // Reaches the snapshots of a dispatch still under way. The id counter is not reset, so an old
    // id does not match a listener added later.
    for (auto& e : dead) e->removed = true;
}

// Counts what is registered, including listeners that are disabled or whose node is not running.
size_t EventDispatcher::touchListenerCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return e->kind == kTouch && !e->removed;
    }));
}

size_t EventDispatcher::keyboardListenerCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return e->kind == kKeyboard && !e->removed;
    }));
}

size_t EventDispatcher::customListenerCount(const std::string& name) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->kind == kCustom && !e->removed && (name.empty() || e->name == name);
    }));
}

std::vector<std::shared_ptr<EventDispatcher::Entry>>
EventDispatcher::sortedByPriority(int kind) const {
    std::unordered_map<const Node*, size_t> order;
    // When the scene is not running the map stays empty, and only listeners without a node are
    // returned.
    if (Scene* s = Director::getInstance().getRunningScene(); s && s->isRunning())
        drawOrder(s, order);
    // Example: a listener without a node, then one on a node numbered 0, then one on a node
    // numbered 2 get ranks 0, 1 and 3, and are returned in reverse.
    struct Ranked {
        std::shared_ptr<Entry> e;
        size_t rank;
        size_t added;
    };
    std::vector<Ranked> ranked;
    size_t added = 0;
    for (const auto& e : entries_) {
        ++added;
        if (e->kind != kind || !e->live()) continue;
        size_t rank = 0;  // listeners without a node hear after every node's
        if (e->node) {
            auto it = order.find(e->node);
            if (it == order.end()) continue;  // running, but not in the scene the player sees
            // The shift by one keeps the node drawn first, numbered 0, ahead of listeners without
            // a node.
            rank = it->second + 1;
        }
        ranked.push_back({e, rank, added});
    }
    // The node drawn last hears first; listeners of one node in the order added.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.rank != b.rank) return a.rank > b.rank;
        return a.added < b.added;
    });
    std::vector<std::shared_ptr<Entry>> out;
    out.reserve(ranked.size());
    for (auto& r : ranked) out.push_back(std::move(r.e));
    return out;
}

void EventDispatcher::touchBegan(int id, Vec2 viewLocation) {
    if (!inputEnabled_) return;
    // A new touch with a live id replaces the old one.
    claims_.erase(std::remove_if(claims_.begin(), claims_.end(),
                                 [&](const Claim& c) { return c.touchId == id; }),
                  claims_.end());
    // Runs before the listeners are ranked, so a listener the watcher adds can hear this same
    // touch.
    if (touchWatcher_) {
        auto watcher = touchWatcher_;  // it may replace itself
        watcher(id);
    }
    Touch t;
    t.id = id;
    t.viewLocation = viewLocation;
    for (const auto& e : sortedByPriority(kTouch)) {
        if (!e->live() || !e->touch->enabled || !e->touch->onTouchBegan) continue;
        auto listener = e->touch;  // alive through the callback
        if (listener->onTouchBegan(t)) {
            // The callback may have removed its own listener. The touch still counts as taken and
            // goes no further, but no claim is stored for a removed entry.
            if (!e->removed) claims_.push_back({id, e});
            break;
        }
    }
}

void EventDispatcher::touchMoved(int id, Vec2 viewLocation) {
    if (!inputEnabled_) return;
    auto it = std::find_if(claims_.begin(), claims_.end(),
                           [&](const Claim& c) { return c.touchId == id; });
    if (it == claims_.end()) return;
    // Copied out of the claim, since the callback may change claims_ and invalidate the iterator.
    std::shared_ptr<Entry> e = it->entry;
    if (!e->live() || !e->touch->enabled || !e->touch->onTouchMoved) return;
    Touch t;
    t.id = id;
    t.viewLocation = viewLocation;
    auto listener = e->touch;
    listener->onTouchMoved(t);
}

void EventDispatcher::touchEnded(int id, Vec2 viewLocation) {
    auto it = std::find_if(claims_.begin(), claims_.end(),
                           [&](const Claim& c) { return c.touchId == id; });
    if (it == claims_.end()) return;
    std::shared_ptr<Entry> e = it->entry;
    // Dropped before the input check, so a touch that ends while input is off leaves no claim
    // behind, and before the callback, which may itself change the claims.
    claims_.erase(it);
    if (!inputEnabled_) return;
    if (!e->live() || !e->touch->enabled || !e->touch->onTouchEnded) return;
    Touch t;
    t.id = id;
    t.viewLocation = viewLocation;
    auto listener = e->touch;
    listener->onTouchEnded(t);
}

// Keys are not claimed: every live, enabled listener with a handler hears the press, the topmost
// node first.
void EventDispatcher::keyPressed(KeyCode k) {
    if (!inputEnabled_) return;
    if (keyWatcher_) {
        auto watcher = keyWatcher_;
        watcher(k, true);
    }
    for (const auto& e : sortedByPriority(kKeyboard)) {
        if (!e->live() || !e->keyboard->enabled || !e->keyboard->onKeyPressed) continue;
        auto listener = e->keyboard;
        listener->onKeyPressed(k);
    }
}

// Not paired with the press: a listener added while the key is down hears only the release, and a
// release while input is off is lost.
void EventDispatcher::keyReleased(KeyCode k) {
    if (!inputEnabled_) return;
    if (keyWatcher_) {
        auto watcher = keyWatcher_;
        watcher(k, false);
    }
    for (const auto& e : sortedByPriority(kKeyboard)) {
        if (!e->live() || !e->keyboard->enabled || !e->keyboard->onKeyReleased) continue;
        auto listener = e->keyboard;
        listener->onKeyReleased(k);
    }
}

}  // namespace eng
