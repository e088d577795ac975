// The store-review invitation, shown over the title and over the last stage's result: a veil
// dims what lies behind, the dialog grows in, and its lower half holds two buttons, review on
// the left (the centre counts as left) and later on the right. The dialog and its veil are
// children of the host layer.
#pragma once

#include <memory>

#include "engine/Node.h"

/// Where a touch on the review dialog landed.
enum class ReviewAnswer {
    None,    ///< not on a button, no dialog, or the dialog still growing in
    Review,  ///< the review page was asked for
    Later,   ///< not now
};

class ReviewDialog {
public:
    /// Tags of the two children in the host.
    static constexpr int kTagVeil = 28;
    static constexpr int kTagDialog = 29;

    /// The host is the layer that owns this helper and holds the dialog.
    explicit ReviewDialog(eng::Node& host) : host_(host) {}

    /// Lays the veil and grows the dialog in; its buttons answer once it is full size.
    void open();
    /// Lifts the veil and shrinks the open dialog away; nothing when none is open.
    void close();
    /// A touch at the scene point: logs where it fell, and on a button closes the dialog (for
    /// review it also records the review and asks the host for the store page).
    ReviewAnswer answer(eng::Vec2 point);
    /// The back key: the same as the later button, once the dialog is full size. True when it
    /// closed the dialog.
    bool decline();

    /// The dialog that is open and not yet closing, or nullptr.
    eng::Node* openDialog() const;
    /// True while the open dialog still grows in.
    bool isArriving() const;

private:
    eng::Node& host_;
    // The dialog once its close has started: it shrinks for a moment but answers no more
    // touches, so a second tap cannot open the review page twice.
    std::weak_ptr<eng::Node> closing_;
    // The dialog while it grows in.
    std::weak_ptr<eng::Node> arriving_;
};
