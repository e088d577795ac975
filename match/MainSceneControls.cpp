// The controls beside the cards: the skip, action and help buttons, the pause menu and its how-to
// pages, the back key, the option screen before the first deal, the tutorial and the effects.
#include <algorithm>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/GameManager.h"
#include "match/MainScene.h"
#include "match/MatchTable.h"
#include "table/MemoryCardsDealer.h"
#include "ui/GameObject.h"
#include "ui/OptionLayer.h"
#include "ui/ParameterLayer.h"

namespace {

// The bottom bar and the help button draw above every overlay.
constexpr int kButtonZ = 4;

// Passes the same picture twice, so the button has no separate pressed look. Gives null when the
// picture cannot be made into an item, before scale or position is touched.
std::shared_ptr<eng::MenuItemImage> makeButton(const char* image, float scale, eng::Vec2 pos,
                                               eng::MenuItemImage::Callback cb) {
    auto item = eng::MenuItemImage::create(image, image, std::move(cb));
    if (!item) return nullptr;
    item->setScale(scale);
    item->setPosition(pos);
    return item;
}

}  // namespace

void MainScene::setPassButton() {
    const float w = eng::Director::getInstance().getVisibleSize().width;
    auto menu = eng::Menu::create();
    menu->addItem(makeButton("bt/button_v2.png", kPassButtonScale,
                             eng::Vec2(w / 2, -static_cast<float>(buttonOffset)),
                             [this](eng::MenuItemImage*) { pushPassButton(); }));
    menu->setVisible(false);
    addChild(menu, kButtonZ, kTagPassButton);
}

float MainScene::passButtonFit() const {
    auto* menu = getChildByTag(kTagPassButton);
    if (!menu || menu->getChildren().empty() || !dealer) return 1.0f;
    const eng::Node& item = *menu->getChildren().front();
    float lowest = eng::Director::getInstance().getVisibleSize().height;
    for (const match::CardCell& cell : match::boardCells(*dealer)) {
        if (!cell.card || cell.state < 0 || !cell.card->getParent()) continue;
        const eng::Rect box = cell.card->getBoundingBox();
        lowest = std::min(lowest,
                          cell.card->getParent()->convertToWorldSpace({box.minX(), box.minY()}).y);
    }
    // Where its top edge comes to rest at full size; a point is left below the lowest card.
    const float top = static_cast<float>(buttonOffset) +
                      item.getContentSize().height * kPassButtonScale / 2;
    return std::clamp((lowest - 1.0f) / top, 0.5f, 1.0f);
}

void MainScene::popUpPassButton(bool up) {
    auto* menu = getChildByTag(kTagPassButton);
    if (up) {
        if (buttonBarUp) return;
        buttonBarUp = true;
        buttonsArmed = true;
        // On a board that reaches low the button is smaller and rests lower, clear of the cards.
        const float fit = passButtonFit();
        passButtonTravel = static_cast<float>(buttonOffset) * (1.0f + fit);
        const float travel = passButtonTravel;
        if (menu && !menu->getChildren().empty())
            menu->getChildren().front()->setScale(kPassButtonScale * fit);
        if (menu) {
            menu->setVisible(true);
            menu->runAction(eng::sequence(
                eng::show(), eng::easeOut(eng::moveBy(0.25, eng::Vec2(0, travel)), 3.0f)));
        }
        return;
    }
    if (!buttonBarUp) return;
    buttonBarUp = false;
    if (menu)
        menu->runAction(eng::sequence(
                            eng::easeIn(eng::moveBy(0.25, eng::Vec2(0, -passButtonTravel)), 3.0f),
                                      eng::hide()));
}

void MainScene::pushPassButton() {
    // Only the preview itself can be skipped: a press while the button is still going down after
    // the preview closed on its own would turn the cards over a second time.
    if (!buttonsArmed || state().phase != match::Deal) return;
    buttonsArmed = false;
    carryOut(game_.skipPreview());
    popUpPassButton(false);
}

// Makes a new bar each time it is called, since popUpActionButton removes the old one after its
// slide down. The two buttons sit at 5/16 and 11/16 of the width, equally far from the middle: at
// a width of 320 that is 100 and 220.
void MainScene::setActionButton() {
    const float w = eng::Director::getInstance().getVisibleSize().width;
    const float y = -static_cast<float>(buttonOffset);
    auto menu = eng::Menu::create();
    menu->addItem(makeButton(state().isStageMode ? "bt/button_b1.png" : "bt/button_b2.png", 0.7f,
                             eng::Vec2(5 * w / 16, y),
                             [this](eng::MenuItemImage*) { pushRetryButton(); }),
                  1);
    menu->addItem(makeButton("bt/button_h1.png", 0.7f, eng::Vec2(11 * w / 16, y),
                             [this](eng::MenuItemImage*) { pushBackButton(); }),
                  2);
    addChild(menu, kButtonZ, kTagActionButton);
    // The bar starts below the edge and rises at once, unlike the skip button, which is built
    // hidden and raised later.
    menu->runAction(eng::sequence(
        eng::show(), eng::easeOut(eng::moveBy(0.25, eng::Vec2(0, actionBarTravel())), 3.0f)));
}

// Serves both the rise and the fall of the bar, so the two cancel out as long as the seating and
// the layout stay the same while the bar is up.
float MainScene::actionBarTravel() const {
    const float travel = 2.0f * static_cast<float>(buttonOffset);
    // Face to face, the far player's panel lies along the bottom edge: the bar rests above it
    // (the panel's edge margin twice over), so that player's total stays in sight.
    if (!state().faceToFace) return travel;
    // With buttonOffset at 21 this gives 42 + 32 = 74 in the tall layout and 42 + 24 = 66 in the
    // short one, so the buttons rest at y = 53 or 45 instead of 21.
    return travel + 2.0f * (layout == Layout::Short ? 12.0f : 16.0f);
}

// Raises a newly built bar or sends the present one away for good. It shares buttonBarUp with the
// skip button, so one of the two must be down before the other can rise.
void MainScene::popUpActionButton(bool up) {
    if (up) {
        if (buttonBarUp) return;
        buttonBarUp = true;
        buttonsArmed = true;
        setActionButton();
        return;
    }
    if (!buttonBarUp) return;
    buttonBarUp = false;
    if (auto* menu = getChildByTag<eng::Menu>(kTagActionButton)) {
        // It is on its way out: no longer the bar that a new one would be looked up as.
        menu->setTag(-1);
        // The buttons stop answering as soon as the slide down begins, though they can still be
        // seen for a quarter of a second.
        menu->setEnabled(false);
        menu->runAction(
            eng::sequence(eng::easeIn(eng::moveBy(0.25, eng::Vec2(0, -actionBarTravel())), 3.0f),
                          eng::removeSelf()));
    }
}

// The help button does not slide: it stays in its corner and is shown or hidden. It starts hidden,
// as nobody can move until the deal is over.
void MainScene::setHelpButton() {
    auto menu = eng::Menu::create();
    menu->addItem(makeButton("bt/help.png", 0.5f, eng::Vec2(16, 16),
                             [this](eng::MenuItemImage*) { pushHelpButton(); }));
    menu->setVisible(false);
    addChild(menu, kButtonZ, kTagHelpButton);
}

void MainScene::setHelpButtonVisible(bool visible) {
    if (auto* menu = getChildByTag(kTagHelpButton)) menu->setVisible(visible);
    if (visible) setHelpButtonActive(state().phase == match::PlayerTurn);
}

void MainScene::setHelpButtonActive(bool active) {
    auto* menu = getChildByTag<eng::Menu>(kTagHelpButton);
    if (!menu) return;
    // Greyed like the options not chosen, so a button that cannot act does not look as if it could.
    menu->setEnabled(active);
    // The colour is set on each item, while the enabling above is set on the menu as a whole.
    for (const auto& c : menu->getChildren())
        if (auto* item = dynamic_cast<eng::MenuItemImage*>(c.get()))
            item->setColor(active ? eng::Color3B::white() : eng::Color3B(100, 100, 100));
}

void MainScene::pushHelpButton() {
    if (state().phase == match::PlayerTurn) openPauseMenu();
}

void MainScene::openPauseMenu() {
    if (state().phase == match::Pause) return;
    howToOpen = 0;
    game_.menuOpened();
    buttonsArmed = false;
    setHelpButtonActive(false);
    if (optionLayer) optionLayer->pauseMenu().open(isSoundOn, state().isStageMode);
}

void MainScene::resumePlay() { carryOut(game_.menuClosed()); }

void MainScene::runPauseMenu(eng::Touch& touch) {
    if (!optionLayer) return;
    switch (optionLayer->pauseMenu().press(touch.getLocation(), state().isStageMode)) {
        case PauseChoice::HowTo:
            howToOpen = 1;
            optionLayer->howTo().open(0, true);
            break;
        case PauseChoice::BackToTitle: GameManager::getInstance()->backToTitleScene(); break;
        case PauseChoice::SoundOrRetry:
            if (state().isStageMode) {
                optionLayer->putAwayFrame(OptionLayer::FrameTag::Pause);
                // The clock of the abandoned try would carry its part-second into the new one.
                unschedule("scheduledTimer");
                game_.match().retry();
                if (parameterLayer) parameterLayer->reset(true);
                resetGame(true, false);
            } else {
                isSoundOn = GameManager::getInstance()->getSoundOn();
                if (isSoundOn) {
                    isBgmStarted = true;
                    if (!isSeLoaded) loadSE();
                }
            }
            break;
        case PauseChoice::Resume:
            optionLayer->putAwayFrame(OptionLayer::FrameTag::Pause);
            inputEnabled = false;
            resumePlay();
            break;
        case PauseChoice::None: break;
    }
}

// A touch on the close area leaves at once without turning a page; any other touch turns one, and
// a true from turnPage also leaves. Either way play resumes directly instead of going back to the
// pause menu.
void MainScene::runHowTo(eng::Touch& touch) {
    if (!optionLayer) return;
    if (optionLayer->howTo().closeTouched(touch.getLocation()) || optionLayer->howTo().turnPage()) {
        optionLayer->putAwayFrame(OptionLayer::FrameTag::HowTo);
        optionLayer->putAwayFrame(OptionLayer::FrameTag::Pause);
        inputEnabled = false;
        resumePlay();
    }
}

void MainScene::onKeyReleased(eng::KeyCode key) {
    eng::log("key_release_check");
    if (key != eng::KeyCode::Back) return;
    switch (state().phase) {
        case match::PlayerTurn: openPauseMenu(); return;
        case match::Pause: backFromPause(); return;
        default: break;
    }
    // Elsewhere the back key does what a touch or the screen's own way back would, and only
    // when that would answer.
    if (!inputEnabled) return;
    switch (state().phase) {
        case match::OptionScreen:
            // The stage select and the start options have no button of their own to leave by:
            // the back key returns to the title, as the pause menu's title button does. Not once
            // the start has been chosen.
            inputEnabled = false;
            GameManager::getInstance()->backToTitleScene();
            break;
        case match::Finish:
            // A stage lost waits on its retry and back buttons: the back button's way. Any
            // other outcome is taken away as by a touch.
            if (state().isStageMode && state().isStageCleared != 1) {
                if (getChildByTag(kTagActionButton)) pushBackButton();
            } else if (!finishTouched) {
                leavePlayEnd();
            }
            break;
        case match::MatchResult:
            if (getChildByTag(kTagActionButton)) {
                pushBackButton();
            } else {
                inputEnabled = false;
                leaveMatchResult();
            }
            break;
        case match::Tutorial: putAwayTutorial(); break;
        case match::ReviewDialog:
            // Later, and back to the title as after a touch on that button.
            if (gameObject && gameObject->declineReviewDialog()) {
                inputEnabled = false;
                GameManager::getInstance()->backToTitleScene();
            }
            break;
        default: break;  // the deal, the preview closing, the COM's turn
    }
}

void MainScene::backFromPause() {
    if (!optionLayer) return;
    if (howToOpen > 0) {
        optionLayer->putAwayFrame(OptionLayer::FrameTag::HowTo);
        optionLayer->putAwayFrame(OptionLayer::FrameTag::Pause);
    } else {
        optionLayer->putAwayFrame(OptionLayer::FrameTag::Pause);
    }
    inputEnabled = false;
    resumePlay();
}

void MainScene::runStartOption(eng::Touch& touch) {
    if (!optionLayer) return;
    bool start = false;
    if (state().isStageMode) {
        const int stage = optionLayer->stageSelect().touchedStage(touch.getLocation());
        if (stage <= 0) return;
        game_.match().setStage(stage);
        start = true;
    } else {
        const StartOption option = optionLayer->startOptions().press(touch.getLocation());
        switch (option) {
            case StartOption::None: return;
            case StartOption::FourLines: game_.match().setLines(4); break;
            case StartOption::FiveLines: game_.match().setLines(5); break;
            case StartOption::SixLines: game_.match().setLines(6); break;
            case StartOption::SideBySide: game_.match().setFaceToFace(false); break;
            case StartOption::FaceToFace: game_.match().setFaceToFace(true); break;
            case StartOption::Start: start = true; break;
            case StartOption::FirstPlayerSuit:
            case StartOption::SecondPlayerSuit: {
                const int seat = option == StartOption::FirstPlayerSuit ? 0 : 1;
                game_.match().nextMark(seat);
                optionLayer->startOptions().showSuit(static_cast<char>(seat),
                                                     static_cast<char>(state().marks[seat]));
                break;
            }
        }
    }
    if (!start) return;
    optionLayer->putAwayFrame(OptionLayer::FrameTag::Options);
    // The prompt goes with its screen, before the cards come.
    if (gameObject) gameObject->putAwayMessage();
    inputEnabled = false;
    carryOut(game_.optionsChosen());
}

bool MainScene::showTutorial() {
    if (!state().isStageMode && !state().isVersusCom) return false;
    const int k = state().isStageMode ? 0 : 1;
    if (tutorialFlags & (1 << k)) return false;
    const match::Orders pause = game_.tutorialOpened();
    tutorialFlags |= 1 << k;
    inputEnabled = false;
    GameManager::getInstance()->saveTutorialFlag(k);
    if (optionLayer) optionLayer->howTo().open(k, false);
    carryOut(pause);
    return true;
}

void MainScene::putAwayTutorial() {
    inputEnabled = false;
    buttonsArmed = false;
    if (optionLayer) optionLayer->putAwayFrame(OptionLayer::FrameTag::HowTo);
    carryOut(game_.tutorialClosed());
}

// With sound off nothing is loaded and isSeLoaded stays false; the pause menu's sound choice
// relies on that to load the effects later.
void MainScene::loadSE() {
    isSoundOn = GameManager::getInstance()->getSoundOn();
    if (!isSoundOn) return;
    isSeLoaded = true;
    const bool isiOS = GameManager::getInstance()->getIsiOS();
    eng::Audio::getInstance().preloadEffect(soundEffectFile(SoundEffect::Throw, isiOS));
    eng::Audio::getInstance().preloadEffect(soundEffectFile(SoundEffect::Flip, isiOS));
}

// Checks the scene's copy of the sound setting, not the stored one, so that copy must be refreshed
// whenever the setting changes.
void MainScene::playSE(SoundEffect effect) {
    if (!isSoundOn) return;
    const char* file = soundEffectFile(effect, GameManager::getInstance()->getIsiOS());
    eng::Audio::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}
