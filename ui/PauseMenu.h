// The pause menu of a match: how-to, back to the title, the sound switch (or retry in stage
// mode) and resume, one above the other in a frame that slides down over the table.
#pragma once

#include "engine/Types.h"

class OptionLayer;

namespace eng {
class Node;
}

class PauseMenu {
public:
    explicit PauseMenu(OptionLayer& layer) : layer_(layer) {}

    /// Slides the menu in; its third button is retry in stage mode, else the sound switch.
    void open(bool soundOn, bool stageMode);
    /// A touch on the menu at rest: -1 none, 0 how-to, 1 back to title, 2 sound switch (which it
    /// flips and stores at once) or retry in stage mode, 3 resume.
    int press(eng::Vec2 point, bool stageMode);

    bool soundOn() const { return soundOn_; }

private:
    void flipSound(eng::Node* frame);

    OptionLayer& layer_;
    bool soundOn_ = true;
};
