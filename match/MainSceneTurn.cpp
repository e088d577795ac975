// The turn cycle: start of play, the stage preview, a person's and the COM's turns, judging, the
// change of turn, the stage clock and the dispatch of touches by phase.
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "manager/GameManager.h"
#include "match/MainScene.h"
#include "match/MatchTable.h"
#include "table/MemoryCardsDealer.h"
#include "ui/GameObject.h"
#include "ui/OptionLayer.h"
#include "ui/ParameterLayer.h"

void MainScene::initCustomEvent() {
    auto& events = eng::EventDispatcher::getInstance();
    readyListener_ = events.addCustomListener(
        "READY_DONE", [this] { onReadyDone(); }, this);
    flipListener_ = events.addCustomListener(
        "FLIPED", [this] { onFlipped(); }, this);
}

void MainScene::onReadyDone() {
    if (state().phase != Deal) return;
    inputEnabled = false;
    if (state().isStageMode) {
        if (parameterLayer) {
            if (state().isTimeLimit) {
                parameterLayer->renderLimit(state().timeLimit, 1, state().stageNumber);
            } else {
                parameterLayer->renderLimit(state().missLimit, 0, state().stageNumber);
            }
            parameterLayer->popUpLimit(true);
        }
        if (state().previewTime > 0) {
            openPreview();
        } else {
            startGame();
        }
    } else {
        startGame();
    }
    if (!isBgmStarted) {
        isBgmStarted = true;
        GameManager::getInstance()->playBGM(true, 1);
    }
}

void MainScene::openPreview() {
    previewFlipsPending = 0;
    if (dealer) {
        for (int line = 0; line < state().lineCount; ++line) {
            const int n = match::cardsInLine(*dealer, line);
            for (int pos = 0; pos < n; ++pos) {
                const eng::Vec2 p(static_cast<float>(pos), static_cast<float>(line));
                if (dealer->flipFieldCard(p, 0, 0, state().turnCount) >= 0) ++previewFlipsPending;
            }
        }
    }
    playSE(SoundEffect::Flip);
    popUpPassButton(true);
    afterInPlay(state().previewTime, [this] {
        if (state().phase == Deal) closePreview();
    });
}

void MainScene::closePreview() {
    match_.closePreview();
    playSE(SoundEffect::Flip);
    popUpPassButton(false);
    // A card still turning up cannot be turned back yet: its two turns would cross and leave the
    // face showing. Skipped at once, the cards go back as soon as the last one is up.
    if (previewFlipsPending > 0) {
        previewCloseWaiting = true;
        return;
    }
    turnPreviewBack();
}

void MainScene::turnPreviewBack() {
    previewCloseWaiting = false;
    if (dealer) {
        for (int line = 0; line < state().lineCount; ++line) {
            const int n = match::cardsInLine(*dealer, line);
            for (int pos = 0; pos < n; ++pos) dealer->placeBackFieldSingleCard(pos, line);
        }
    }
    afterInPlay(0.3, &MainScene::startGame);
}

void MainScene::startGame() {
    match_.startPlay();
    inputEnabled = true;
    if (state().isStageMode) {
        setHelpButtonVisible(true);
        // Scheduling again (a retry) only resets the interval: the clock never runs twice.
        if (state().isTimeLimit)
            schedule([this](float dt) { tickStageClock(dt); }, "scheduledTimer", 1.0f);
        return;
    }
    if (parameterLayer) {
        parameterLayer->renderParamData(0, state().marks[0], false);
        parameterLayer->renderParamData(1, state().marks[1], state().faceToFace);
        parameterLayer->renderFlag(state().currentPlayer, state().faceToFace);
    }
    startNextTurn(false);
}

void MainScene::showTurnOrder() {
    if (!gameObject || state().isStageMode) return;
    // The banner comes with the deal and has gone when play starts, so that it never hides a
    // card the mover may touch.
    const double rest = kReadyDelay - 2 * kMessageSlide;
    const int mover = state().leadPlayer;
    if (state().isVersusCom) {
        if (mover == 0) gameObject->renderMessage(MessageKind::YouGoFirst, state().marks[0], rest);
    } else if (mover == 1 && state().faceToFace) {
        gameObject->renderMessage(MessageKind::SuitGoesFirstFar, state().marks[1], rest);
    } else {
        gameObject->renderMessage(MessageKind::SuitGoesFirst, state().marks[mover], rest);
    }
}

void MainScene::startNextTurn(bool change) {
    // The pause menu is open: the next turn waits for it to close, or the cards would take
    // touches from under the menu.
    if (state().phase == Pause) {
        heldTurnChange = change ? HeldTurn::Pass : HeldTurn::SameMover;
        return;
    }
    const int mover = state().currentPlayer;
    match_.endTurn(change);
    if (state().currentPlayer != mover && parameterLayer)
        parameterLayer->moveFlag(state().currentPlayer, state().faceToFace);
    if (state().phase == ComTurn) {
        inputEnabled = false;
        buttonsArmed = false;
        setHelpButtonVisible(false);
        afterInPlay(0.25, &MainScene::runComTurn);
        return;
    }
    inputEnabled = true;
    buttonsArmed = true;
    setHelpButtonVisible(true);
}

void MainScene::runPlayerTurnTableSelect(eng::Touch& touch) {
    if (!inputEnabled || !dealer) return;
    const eng::Vec2 p = dealer->touchedFaceDownCard(touch.getLocationInView());
    if (p.x >= 0 && state().chosenCount <= 1) {
        const int id = dealer->flipFieldCard(p, 0, state().comStrength, state().turnCount);
        playSE(SoundEffect::Throw);
        match_.pick(dealer->getGridIndexFromPoint(p), id);
        return;
    }
    if (p.x < 0) {
        eng::log("out_of_area");
    } else {
        eng::log("card_unselectable");
    }
}

void MainScene::runComTurn() {
    if (!dealer) return;
    if (dealer->getRemainCount() < 2) {
        eng::log("remain_count_error");
        return;
    }
    comTurnCard(0);

    afterInPlay(0.5, [this] {
        if (dealer) comTurnCard(1);
    });
}

void MainScene::comTurnCard(int which) {
    const int g = match_.comPick(which, dealer->board());
    const int id = dealer->flipFieldCard(dealer->getPointFromGridIndex(g), 1, state().comStrength,
                                         state().turnCount);
    match_.comTurned(which, id);
    playSE(SoundEffect::Throw);
}

void MainScene::onFlipped() {
    if (previewFlipsPending > 0 && state().chosenCount == 0 &&
        (state().phase == Deal || state().phase == PreviewClose)) {
        if (--previewFlipsPending == 0 && previewCloseWaiting) turnPreviewBack();
        return;
    }
    // Only a notice for a card of this turn counts: the preview's own flips (which may still
    // arrive after the skip button closed it) and flips of play that is over are ignored.
    if (state().flipDoneCount >= state().chosenCount) return;
    if (state().phase != PlayerTurn && state().phase != ComTurn && state().phase != Pause) return;
    if (!match_.flipLanded()) return;
    if (state().phase == Pause) {
        heldJudging = true;  // judged when the menu closes
        return;
    }
    judgeTurnedCards();
}

void MainScene::judgeTurnedCards() {
    if (!dealer) return;
    switch (match_.judge()) {
        case match::Judgement::NotReady: return;
        case match::Judgement::Pair: takePair(); return;
        case match::Judgement::MissLimitPassed:
            if (parameterLayer) parameterLayer->updateLimit(state().missCount, 0);
            showPlayEnd();
            return;
        case match::Judgement::Miss: break;
    }
    if (state().isStageMode && !state().isTimeLimit && parameterLayer)
        parameterLayer->updateLimit(state().missCount, 0);
    if (state().isVersusCom) dealer->updateMemory(state().comStrength, state().turnCount);
    afterInPlay(match_.missShowTime(), [this] {
        if (!dealer) return;
        dealer->placeBackFieldCard(state().chosenPos);
        afterInPlay(0.3, &MainScene::finishMiss);
    });
}

void MainScene::takePair() {
    const int mover = state().currentPlayer;
    if (!state().isStageMode && parameterLayer)
        parameterLayer->updateGainCardData(mover, state().roundCards[mover][state().roundIndex],
                                           false);
    const TakeStyle style = state().isStageMode  ? TakeStyle::FadeInPlace
                            : state().faceToFace ? TakeStyle::FaceToFace
                                                 : TakeStyle::SideBySide;
    dealer->takeMatchingPair(state().chosenPos, static_cast<int8_t>(mover), style);
    playSE(SoundEffect::Matching);
    if (!match_.pairTaken(dealer->anyCardLeft())) {
        showPlayEnd();
        return;
    }
    if (state().isVersusCom) dealer->updateMemory(state().comStrength, state().turnCount);
    startNextTurn(false);
}

void MainScene::finishMiss() {
    match_.missTurnedBack();
    startNextTurn(true);
}

void MainScene::tickStageClock(float) {
    const match::Clock clock = match_.tick();
    if (clock == match::Clock::Stopped) return;
    if (parameterLayer) parameterLayer->updateLimit(state().timeLeft, 1);
    if (clock == match::Clock::RanOut) showPlayEnd();
}

bool MainScene::onTouchBegan(eng::Touch& touch) {
    if (!inputEnabled) return false;
    switch (state().phase) {
        case PlayerTurn: runPlayerTurnTableSelect(touch); break;
        case Finish:
            if (!finishTouched) {
                finishTouched = true;
                leavePlayEnd();
            }
            break;
        case MatchResult: leaveMatchResult(); break;
        case OptionScreen: runStartOption(touch); break;
        case Pause:
            if (howToOpen > 0) {
                runHowTo(touch);
            } else {
                runPauseMenu(touch);
            }
            break;
        case Tutorial: putAwayTutorial(); break;
        case ReviewDialog:
            if (gameObject && gameObject->isReviewDialogArriving()) break;
            if (!gameObject || gameObject->runReviewDialog(touch) != ReviewAnswer::Review)
                GameManager::getInstance()->backToTitleScene();
            break;
        default:  // Deal, PreviewClose, ComTurn
            break;
    }
    return true;
}
