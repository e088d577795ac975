// The keyboard's focus ring on the title: the menu, or the buttons of the overlay in front.
#pragma once

#include <memory>
#include <vector>

#include "engine/Focus.h"

class TitleScene;

namespace focus {

/// What can be pressed on the title now.
std::vector<eng::FocusTarget> titleTargets(TitleScene& title);

}  // namespace focus

/// Adds the focus ring to the layer, above everything the layer holds.
void addTitleFocusRing(const std::shared_ptr<TitleScene>& title);
