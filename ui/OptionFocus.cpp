#include "ui/OptionFocus.h"

#include "engine/Sprite.h"
#include "ui/OptionLayer.h"

namespace focus {

namespace {

void addChildren(std::vector<eng::FocusTarget>& out, eng::Node* frame, int firstTag, int lastTag) {
    if (!frame) return;
    for (int tag = firstTag; tag <= lastTag; ++tag)
        if (eng::Node* n = frame->getChildByTag(tag)) out.push_back(eng::FocusTarget::of(n, tag));
}

}  // namespace

void addPauseTargets(std::vector<eng::FocusTarget>& out, const OptionLayer& layer) {
    addChildren(out, layer.frameOnShow(OptionLayer::FrameTag::Pause), 10, 13);
}

void addHowtoTargets(std::vector<eng::FocusTarget>& out, const OptionLayer& layer) {
    eng::Node* frame = layer.frameOnShow(OptionLayer::FrameTag::HowTo);
    if (!frame) return;
    // The frame rather than the page picture: the picture is replaced at each page, the frame
    // stays, and so does the ring.
    out.push_back(eng::FocusTarget::of(frame, OptionLayer::tagOf(OptionLayer::FrameTag::HowTo)));
    addChildren(out, frame, 2, 2);
}

void addSettingTargets(std::vector<eng::FocusTarget>& out, const OptionLayer& layer) {
    eng::Node* frame = layer.frameOnShow(OptionLayer::FrameTag::Settings);
    if (!frame) return;
    eng::addMenuTargets(out, frame->getChildByTag<eng::Menu>(OptionLayer::kTagSettingMenu));
    addChildren(out, frame, 1, 2);
}

void addOptionScreenTargets(std::vector<eng::FocusTarget>& out, const OptionLayer& layer,
                            bool stageSelect, int clearedStages) {
    eng::Node* frame = layer.frameOnShow(OptionLayer::FrameTag::Options);
    if (stageSelect) {
        // Stages above the one after the last cleared are locked.
        const int open = clearedStages < 0 ? 0 : (clearedStages > 29 ? 29 : clearedStages);
        addChildren(out, frame, 10, 10 + open);
    } else {
        addChildren(out, frame, 10, 17);
    }
}

void addReviewTargets(std::vector<eng::FocusTarget>& out, eng::Node* dialog) {
    if (!dialog) return;
    const eng::Size s = dialog->getContentSize();
    out.push_back(eng::FocusTarget::ofPart(dialog, {0, 0, s.width / 2, s.height / 2}, 1));
    out.push_back(eng::FocusTarget::ofPart(dialog, {s.width / 2, 0, s.width / 2, s.height / 2}, 2));
}

}  // namespace focus
