#include "app/SceneChange.h"

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "manager/AssetNames.h"
#include "manager/GameManager.h"
#include "match/MainScene.h"
#include "ui/TitleScene.h"

namespace {

// Listeners of the scene going are dropped; the new scene is made with its pictures decoding on
// workers, not on the frame of the tap, and slides in.
void slideIn(std::shared_ptr<eng::Scene> (*make)(), eng::Transition transition) {
    eng::EventDispatcher::getInstance().removeAllEventListeners();
    std::shared_ptr<eng::Scene> scene;
    {
        eng::DecodeWhileSliding offTheTapFrame;
        scene = make();
    }
    eng::Director::getInstance().replaceScene(scene, transition, 0.5);
}

}  // namespace

void SceneNavigator::showMatch() {
    // A sheet drawn as one picture is decoded while the game scene slides in, for the first
    // match; of a cut one, the back as the deal starts and the faces in play when a card first
    // turns. The other style's go when it is left.
    const bool simple = StoreKey::readInt(StoreKey::SimpleCardType) != 0;
    eng::SpriteFrameCache& sheets = eng::SpriteFrameCache::getInstance();
    sheets.releaseSheet(assets::cardSheet(!simple));
    sheets.decodeAhead(assets::cardSheet(simple));
    slideIn(&MainScene::createScene, eng::Transition::SlideInFromRight);
}

void SceneNavigator::showTitle() {
    slideIn(&TitleScene::createScene, eng::Transition::SlideInFromLeft);
}

SceneNavigator& sceneNavigator() {
    static SceneNavigator navigator;
    return navigator;
}
