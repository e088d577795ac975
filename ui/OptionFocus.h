// What the keyboard's focus ring can stand on in the option screens and the review dialog: each
// button as the owner's hit test finds it, reported by its tag.
#pragma once

#include <vector>

#include "engine/Focus.h"

class OptionLayer;

namespace focus {

/// Pause menu: its four buttons (tags 10-13).
void addPauseTargets(std::vector<eng::FocusTarget>& out, const OptionLayer& layer);
/// How-to pages: the page, that is the whole frame (tag 1; a press turns the page), and the close
/// button (tag 2) when the frame has one.
void addHowtoTargets(std::vector<eng::FocusTarget>& out, const OptionLayer& layer);
/// Settings menu: its value buttons (their tags) and its two close controls (tags 1 and 2).
void addSettingTargets(std::vector<eng::FocusTarget>& out, const OptionLayer& layer);
/// Stage select: the open stages (tags 10 up to 10 + cleared stages). Start options: the eight
/// buttons (tags 10-17).
void addOptionScreenTargets(std::vector<eng::FocusTarget>& out, const OptionLayer& layer,
                            bool stageSelect, int clearedStages);
/// Review dialog: its lower-left (review, id 1) and lower-right (later, id 2) quarters.
void addReviewTargets(std::vector<eng::FocusTarget>& out, eng::Node* dialog);

}  // namespace focus
