// The start options of a two-player match: each player's suit mark with its change button, the
// number of lines (three buttons), the layout (side by side or face to face) and the start
// button, in the frame the stage select also uses.
#pragma once

#include "engine/Types.h"

class OptionLayer;

/// The buttons of the start options.
enum class StartOption : int {
    None = 0,
    FourLines,
    FiveLines,
    SixLines,
    SideBySide,
    FaceToFace,
    Start,
    FirstPlayerSuit,   ///< the next suit for the first player
    SecondPlayerSuit,  ///< the next suit for the second player
};

class StartOptions {
public:
    explicit StartOptions(OptionLayer& layer) : layer_(layer) {}

    void open();
    /// A touch on the screen at rest: the button under it, or None. A lines or layout button
    /// becomes the chosen one of its row.
    StartOption press(eng::Vec2 point);
    /// Replaces one player's suit mark.
    void showSuit(char player, char suit);

private:
    OptionLayer& layer_;
};

/// The frame's height on the screen; on the short screen it sits a little low, so that the
/// prompt above it is seen whole.
float optionFrameY(const eng::Size& visible);
