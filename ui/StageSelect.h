// The stage select: the 30 stages in six rows of five; a stage above the one after the last
// cleared is locked, a cleared one has a star.
#pragma once

#include "engine/Types.h"

class OptionLayer;

class StageSelect {
public:
    explicit StageSelect(OptionLayer& layer) : layer_(layer) {}

    /// How far below its icon's centre a cleared stage's star sits, in points: under the number,
    /// clear of it.
    static constexpr float kStarDrop = 25;

    /// The 30 stages; those above clearStage + 1 are locked, those up to clearStage starred.
    void open(int clearStage);
    /// The stage 1-30 under a touch on the screen at rest, or 0 (none, or locked by the stored
    /// clear stage).
    int touchedStage(eng::Vec2 point) const;

private:
    OptionLayer& layer_;
};
