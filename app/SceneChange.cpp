#include "app/SceneChange.h"

#include "engine/Director.h"
#include "engine/Events.h"
#include "match/MainScene.h"
#include "ui/TitleScene.h"

void SceneNavigator::showMatch() {
    eng::EventDispatcher::getInstance().removeAllEventListeners();
    eng::Director::getInstance().replaceScene(MainScene::createScene(),
                                              eng::Transition::SlideInFromRight, 0.5);
}

void SceneNavigator::showTitle() {
    eng::EventDispatcher::getInstance().removeAllEventListeners();
    eng::Director::getInstance().replaceScene(TitleScene::createScene(),
                                              eng::Transition::SlideInFromLeft, 0.5);
}

SceneNavigator& sceneNavigator() {
    static SceneNavigator navigator;
    return navigator;
}
