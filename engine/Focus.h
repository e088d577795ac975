// Keyboard play: a focus ring that the arrow keys move over what can be pressed on the screen in
// front, and that Enter or Space presses. The game names the targets of each screen through a
// source function; the ring knows nothing of the game. A press is a touch that begins and ends at
// the target's centre, so it does exactly what a finger there would do. The ring shows from the
// first arrow key on, in every scene, and hides at the next real touch.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Node.h"

namespace eng {

class Image;
class Menu;

/// Something the ring can stand on: the box of one node, the box round several, or a part of a
/// node given in its own space. The id is what the ring reports (a button's tag, a card's cell).
struct FocusTarget {
    std::vector<std::weak_ptr<Node>> nodes;
    std::optional<Rect> part;  ///< in the first node's own space; its whole box when absent
    int id = -1;
    /// Targets of one kind (the cards of a board, say): when the ring's target goes away, the
    /// nearest of its own kind takes over before any other.
    int group = 0;
    /// What a screen reader says when the ring comes onto it ("Settings button").
    std::string name;

    /// The box of a node.
    static FocusTarget of(Node* node, int id);
    /// A rectangle in the node's own space (one of several buttons drawn in one picture).
    static FocusTarget ofPart(Node* node, Rect part, int id);
    /// The box round every present node of the list (a message made of pieces).
    static FocusTarget around(std::initializer_list<Node*> nodes, int id);

    /// The target's box in scene points; false when its nodes are gone or hidden.
    bool sceneRect(Rect& out) const;
    /// The first node, or nullptr when it is gone.
    std::shared_ptr<Node> anchor() const { return nodes.empty() ? nullptr : nodes[0].lock(); }
};

/// True when the node and every node above it are visible and it is part of a running scene.
bool isOnShow(const Node* node);

/// Adds the enabled, visible items of a menu that is enabled and on show; an item without a tag
/// is reported by the menu's tag.
void addMenuTargets(std::vector<FocusTarget>& out, const Menu* menu);

class FocusRing : public Node {
public:
    using Source = std::function<std::vector<FocusTarget>()>;

    /// A ring over the targets that the source names at each moment. Add it to the scene or to
    /// one of its layers, above everything else, so that it draws on top.
    static std::shared_ptr<FocusRing> create(Source source);

    bool init() override;
    void onEnter() override;
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    std::string typeName() const override { return "FocusRing"; }

    /// The target the ring is on while it shows: its id and its group.
    struct On {
        int id;
        int group;
    };
    std::optional<On> focusOn();
    /// The id of the target the ring is on while it shows, or nothing.
    std::optional<int> focusId();
    /// The ring's box in scene points while it shows on a target.
    std::optional<Rect> focusRect();
    /// An arrow key: the first one shows the ring, the next ones move it to the nearest target
    /// that way.
    void move(KeyCode direction);
    /// Enter or Space: presses the target the ring is on (shows the ring when it is hidden).
    void press();

    /// Keyboard play is on (the ring shows) from an arrow key until the next touch, in every scene.
    static bool keyboardMode();
    /// Shows (true) or hides the ring in every scene.
    static void setKeyboardMode(bool on);
    /// The ring of the running scene, or nullptr.
    static FocusRing* inRunningScene();

private:
    /// Reads the targets again and keeps the ring on its target, or on the nearest one when its
    /// own went away (a card taken); on a new screen it starts at the first.
    void refresh();
    /// The source's targets that are on show now, with their boxes.
    void collectTargets();
    /// The index of the target the ring stood on last, or -1 when it is not among them.
    int findLastTarget() const;
    /// True when one of the targets stood on the screen the ring last saw.
    bool onLastScreen() const;
    /// The target nearest to where the ring stood, of the same group while one is left.
    int nearestToLast() const;
    /// Notes target i as the one the ring stands on.
    void remember(size_t i);
    /// Says the name of the target the ring stands on when it is not the one said last.
    void speak();
    /// Each frame while the ring shows: it follows its screen and names a new target at once.
    void follow();

    Source source_;
    std::vector<FocusTarget> targets_;
    std::vector<Rect> rects_;
    int current_ = -1;  // index into targets_
    // What the ring stood on last, also while the screen has nothing to press.
    std::weak_ptr<Node> lastNode_;
    int lastId_ = -1;
    int lastGroup_ = 0;
    std::optional<Rect> lastRect_;
    std::vector<std::weak_ptr<Node>> lastScreen_;  // the nodes of the last screen with targets
    std::weak_ptr<Node> spokenNode_;  // the target named last, while the ring shows
    int spokenId_ = -1;
    std::string spokenName_;
    // Follows the running scene every frame while keys lead (see follow).
    void followEveryFrame();
    bool spoken_ = false;
    bool pressed_ = false;  // pressed since its name was said
};

}  // namespace eng
