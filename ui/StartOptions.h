// The start options of a two-player match: each player's suit mark with its change button, the
// number of lines (three buttons), the layout (side by side or face to face) and the start
// button, in the frame the stage select also uses.
#pragma once

#include "engine/Types.h"

class OptionLayer;

class StartOptions {
public:
    explicit StartOptions(OptionLayer& layer) : layer_(layer) {}

    void open();
    /// A touch on the screen at rest: 0 none, or the button 1-8 (1-3 lines, 4-5 layout, 6 start,
    /// 7-8 a player's suit). A lines or layout button becomes the chosen one of its row.
    int press(eng::Vec2 point);
    /// Replaces one player's suit mark.
    void showSuit(char player, char suit);

private:
    OptionLayer& layer_;
};

/// The frame's height on the screen; on the short screen it sits a little low, so that the
/// prompt above it is seen whole.
float optionFrameY(const eng::Size& visible);
