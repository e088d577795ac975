#include "ui/TitleFocus.h"

#include "engine/Sprite.h"
#include "manager/GameManager.h"
#include "ui/Announcements.h"
#include "ui/OptionFocus.h"
#include "ui/OptionLayer.h"
#include "ui/TitleScene.h"

namespace focus {

namespace {

std::string titleButtonName(int tag) {
    using B = say::Button;
    switch (tag) {
        case TitleScene::kTagGameButton: return say::button(B::StageMode);
        case TitleScene::kTagGameButton + 1: return say::button(B::VersusCom);
        case TitleScene::kTagGameButton + 2: return say::button(B::TwoPlayers);
        case TitleScene::kTagSettingButton: return say::button(B::Settings);
        case TitleScene::kTagSoundButton:
            return say::soundButton(GameManager::getInstance()->getSoundOn());
        default: return say::button(B::HowTo);
    }
}

}  // namespace

std::vector<eng::FocusTarget> titleTargets(TitleScene& title) {
    std::vector<eng::FocusTarget> out;
    // An overlay whose close has begun answers nothing more; the menu comes back after it.
    if (title.isClosingOverlay()) return out;
    switch (title.getOverlayState()) {
        case TitleScene::kOverlayNone:
            eng::addMenuTargets(out, title.getMenu());
            for (auto& t : out) t.name = titleButtonName(t.id);
            break;
        case TitleScene::kOverlaySetting:
            if (auto* layer = title.getChildByTag<OptionLayer>(TitleScene::kTagSettingLayer))
                addSettingTargets(out, *layer);
            break;
        case TitleScene::kOverlayHowTo:
            if (auto* layer = title.getChildByTag<OptionLayer>(TitleScene::kTagHowToLayer))
                addHowtoTargets(out, *layer);
            break;
        case TitleScene::kOverlayReview:
            addReviewTargets(out, title.getChildByTag(TitleScene::kTagReviewDialog));
            break;
        default: break;
    }
    return out;
}

}  // namespace focus

void addTitleFocusRing(const std::shared_ptr<TitleScene>& title) {
    std::weak_ptr<TitleScene> weak = title;
    auto ring = eng::FocusRing::create([weak] {
        auto t = weak.lock();
        return t ? focus::titleTargets(*t) : std::vector<eng::FocusTarget>();
    });
    // Above the layer and everything it opens.
    if (ring && title) title->addChild(ring, 1000);
}
