// The pause menu of a match: how-to, back to the title, the sound switch (or retry in stage
// mode) and resume, one above the other in a frame that slides down over the table.
#pragma once

#include "engine/Types.h"

class OptionLayer;

namespace eng {
class Node;
}

/// The buttons of the pause menu, top to bottom.
enum class PauseChoice : int {
    None = -1,
    HowTo = 0,
    BackToTitle = 1,
    SoundOrRetry =
        2,  ///< the sound switch in a match (flipped and stored at once), retry in stage mode
    Resume = 3,
};

class PauseMenu {
public:
    explicit PauseMenu(OptionLayer& layer) : layer_(layer) {}

    /// Slides the menu in; its third button is retry in stage mode, else the sound switch.
    void open(bool soundOn, bool stageMode);
    /// A touch on the menu at rest: the button under it, or None.
    PauseChoice press(eng::Vec2 point, bool stageMode);

    bool soundOn() const { return soundOn_; }

private:
    void flipSound(eng::Node* frame);

    OptionLayer& layer_;
    bool soundOn_ = true;
};
