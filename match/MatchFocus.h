// The keyboard's focus ring in a match: the face-down cards and the buttons of what is in front.
#pragma once

#include <memory>
#include <vector>

#include "engine/Focus.h"

class MainScene;

namespace focus {

/// The focus group of the board's cards: a card taken hands the ring on to the nearest card
/// left, never to a button.
inline constexpr int kCardGroup = 1;

/// What can be pressed in the match now: a face-down card is reported by its grid index, a
/// button by its tag.
std::vector<eng::FocusTarget> matchTargets(MainScene& match);

}  // namespace focus

/// Adds the focus ring to the layer, above everything the layer holds.
void addMatchFocusRing(const std::shared_ptr<MainScene>& match);
