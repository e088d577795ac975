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

void SceneNavigator::showMatch() {
    // The cards of the chosen face style are decoded while the game scene slides in, for the
    // first match; later matches find them still there. The other style's go when it is left.
    const bool simple = StoreKey::readInt(StoreKey::SimpleCardType) != 0;
    eng::SpriteFrameCache& sheets = eng::SpriteFrameCache::getInstance();
    sheets.releaseSheet(assets::cardSheet(!simple));
    sheets.decodeAhead(assets::cardSheet(simple));
    eng::EventDispatcher::getInstance().removeAllEventListeners();
    std::shared_ptr<eng::Scene> scene;
    {
        eng::DecodeWhileSliding offTheTapFrame;
        scene = MainScene::createScene();
    }
    eng::Director::getInstance().replaceScene(scene, eng::Transition::SlideInFromRight, 0.5);
}

void SceneNavigator::showTitle() {
    eng::EventDispatcher::getInstance().removeAllEventListeners();
    std::shared_ptr<eng::Scene> scene;
    {
        eng::DecodeWhileSliding offTheTapFrame;
        scene = TitleScene::createScene();
    }
    eng::Director::getInstance().replaceScene(scene, eng::Transition::SlideInFromLeft, 0.5);
}

SceneNavigator& sceneNavigator() {
    static SceneNavigator navigator;
    return navigator;
}
