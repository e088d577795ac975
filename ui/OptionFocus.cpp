#include "ui/OptionFocus.h"

#include "engine/Sprite.h"
#include "engine/Store.h"
#include "lang/Lang.h"
#include "manager/GameManager.h"
#include "ui/Announcements.h"
#include "ui/OptionLayer.h"

namespace focus {

namespace {

void addChildren(std::vector<eng::FocusTarget>& out, eng::Node* frame, int firstTag, int lastTag) {
    if (!frame) return;
    for (int tag = firstTag; tag <= lastTag; ++tag)
        if (eng::Node* n = frame->getChildByTag(tag)) out.push_back(eng::FocusTarget::of(n, tag));
}

// Names the targets added since `from` by their ids.
template <class Namer>
void nameFrom(std::vector<eng::FocusTarget>& out, size_t from, Namer namer) {
    for (size_t i = from; i < out.size(); ++i) out[i].name = namer(out[i].id);
}

// A settings button by its tag: its row, value and whether it is the stored choice.
std::string settingName(int tag) {
    using say::Choice;
    const int strength = StoreKey::readInt(StoreKey::ComStrength);
    if (tag >= 20 && tag <= 24)
        return say::choice(Choice::ComStrength, tag - 19, tag - 20 == strength);
    if (tag >= 4 && tag <= 6) {
        static constexpr int kCards[3] = {16, 20, 30};
        return say::choice(Choice::BoardCards, kCards[tag - 4],
                           tag - 4 == StoreKey::readInt(StoreKey::FieldType));
    }
    if (tag == 7 || tag == 8) {
        const int simple = StoreKey::readInt(StoreKey::SimpleCardType) != 0 ? 1 : 0;
        return say::choice(Choice::FaceStyle, tag - 7, tag - 7 == simple);
    }
    if (tag >= 9 && tag <= 11)
        return say::choice(Choice::FlipSpeed, tag - 9,
                           tag - 9 == StoreKey::readInt(StoreKey::FlipSpeed));
    if (tag == 30 || tag == 31)
        return say::choice(Choice::Language, tag - 30,
                           lang::languages()[tag - 30] == lang::language());
    return say::button(tag == 1 ? say::Button::CloseTopRight : say::Button::Close);
}

}  // namespace

void addPauseTargets(std::vector<eng::FocusTarget>& out, const OptionLayer& layer) {
    const size_t from = out.size();
    addChildren(out, layer.frameOnShow(OptionLayer::FrameTag::Pause), 10, 13);
    GameManager* gm = GameManager::getInstance();
    const bool stage = gm->getGameType() == 0;
    const bool soundOn = gm->getSoundOn();
    nameFrom(out, from, [stage, soundOn](int id) {
        switch (id) {
            case 10: return say::button(say::Button::HowTo);
            case 11: return say::button(say::Button::BackToTitle);
            case 12: return stage ? say::button(say::Button::Retry) : say::soundButton(soundOn);
            default: return say::button(say::Button::Resume);
        }
    });
}

void addHowtoTargets(std::vector<eng::FocusTarget>& out, const OptionLayer& layer) {
    eng::Node* frame = layer.frameOnShow(OptionLayer::FrameTag::HowTo);
    if (!frame) return;
    // The frame rather than the page picture: the picture is replaced at each page, the frame
    // stays, and so does the ring.
    out.push_back(eng::FocusTarget::of(frame, OptionLayer::tagOf(OptionLayer::FrameTag::HowTo)));
    out.back().name = say::button(say::Button::TurnPage);
    addChildren(out, frame, 2, 2);
    if (out.back().id == 2) out.back().name = say::button(say::Button::Close);
}

void addSettingTargets(std::vector<eng::FocusTarget>& out, const OptionLayer& layer) {
    eng::Node* frame = layer.frameOnShow(OptionLayer::FrameTag::Settings);
    if (!frame) return;
    const size_t from = out.size();
    eng::addMenuTargets(out, frame->getChildByTag<eng::Menu>(OptionLayer::kTagSettingMenu));
    addChildren(out, frame, 1, 2);
    nameFrom(out, from, settingName);
}

void addOptionScreenTargets(std::vector<eng::FocusTarget>& out, const OptionLayer& layer,
                            bool stageSelect, int clearedStages) {
    eng::Node* frame = layer.frameOnShow(OptionLayer::FrameTag::Options);
    if (stageSelect) {
        // Stages above the one after the last cleared are locked.
        const int open = clearedStages < 0 ? 0 : (clearedStages > 29 ? 29 : clearedStages);
        const size_t from = out.size();
        addChildren(out, frame, 10, 10 + open);
        nameFrom(out, from, [clearedStages](int id) {
            return say::stageButton(id - 9, id - 10 < clearedStages);
        });
    } else {
        addChildren(out, frame, 10, 17);
    }
}

void addReviewTargets(std::vector<eng::FocusTarget>& out, eng::Node* dialog) {
    if (!dialog) return;
    const eng::Size s = dialog->getContentSize();
    out.push_back(eng::FocusTarget::ofPart(dialog, {0, 0, s.width / 2, s.height / 2}, 1));
    out.back().name = say::button(say::Button::Review);
    out.push_back(eng::FocusTarget::ofPart(dialog, {s.width / 2, 0, s.width / 2, s.height / 2}, 2));
    out.back().name = say::button(say::Button::Later);
}

}  // namespace focus
