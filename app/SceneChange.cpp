// The two scene changes between the title and a match. Every listener of the old scene is
// removed before the new scene is made, so nothing of the old scene hears events afterwards.
#include "app/GameManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "match/MainScene.h"
#include "ui/TitleScene.h"

void GameManager::moveToMainScene(int type) {
    displayBottomAd(false);
    if (soundOn) { playBGM(false, 0); }
    gameType = type;
    eng::EventDispatcher::getInstance().removeAllEventListeners();
    eng::Director::getInstance().replaceScene(MainScene::createScene(),
                                              eng::Transition::SlideInFromRight, 0.5);
}

void GameManager::backToTitleScene() {
    if (soundOn) {
        // The game scene preloads exactly these two effects.
        eng::Audio::getInstance().unloadEffect("audio/SE_throw.wav");
        eng::Audio::getInstance().unloadEffect("audio/SE_flip.wav");
    }
    displayBottomAd(true);
    eng::EventDispatcher::getInstance().removeAllEventListeners();
    eng::Director::getInstance().replaceScene(TitleScene::createScene(),
                                              eng::Transition::SlideInFromLeft, 0.5);
}
