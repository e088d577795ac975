// What a match says aloud for a player who cannot see the table: the cards under the focus ring
// by their place, each card turned, a pair or a miss, whose turn it is, the stage's limit and
// clock, and each round's and match's outcome. It watches the scene frame by frame and speaks as
// soon as the table shows the news, so the turn itself holds no word of it.
#pragma once

#include <memory>
#include <vector>

#include "engine/Focus.h"

class MainScene;

namespace voice {

/// Gives the match's focus targets their spoken names (the ones still without).
void nameMatchTargets(std::vector<eng::FocusTarget>& targets, MainScene& match);

}  // namespace voice

/// Adds the watcher that speaks for the match to the match's scene.
void addMatchVoice(const std::shared_ptr<MainScene>& match);
