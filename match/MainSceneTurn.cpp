// The turn cycle: start of play, the stage preview, a person's and the COM's turns, judging, the
// change of turn, the stage clock and the dispatch of touches by phase.
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "manager/GameManager.h"
#include "match/MainScene.h"
#include "match/MatchTable.h"
#include "table/MemoryCardsDealer.h"
#include "table/PairRule.h"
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
    if (phase != Deal) return;
    inputEnabled = false;
    if (isStageMode) {
        if (parameterLayer) {
            if (isTimeLimit) {
                parameterLayer->renderLimit(timeLimit, 1, stageNumber);
            } else {
                parameterLayer->renderLimit(missLimit, 0, stageNumber);
            }
            parameterLayer->popUpLimit(true);
        }
        if (previewTime > 0) {
            runPreOpen(0, false);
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

void MainScene::runPreOpen(char, bool) {
    previewFlipsPending = 0;
    if (dealer) {
        for (int line = 0; line < lineCount; ++line) {
            const int n = match::cardsInLine(*dealer, line);
            for (int pos = 0; pos < n; ++pos) {
                const eng::Vec2 p(static_cast<float>(pos), static_cast<float>(line));
                if (dealer->flipFieldCard(p, 0, 0, turnCount) >= 0) ++previewFlipsPending;
            }
        }
    }
    playSE(1);
    popUpPassButton(true);
    const uint32_t serial = playSerial;
    after(previewTime, [this, serial] {
        if (serial == playSerial && phase == Deal) runCloseOpen();
    });
}

void MainScene::runCloseOpen() {
    phase = PreviewClose;
    flipDoneCount = 0;
    playSE(1);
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
        for (int line = 0; line < lineCount; ++line) {
            const int n = match::cardsInLine(*dealer, line);
            for (int pos = 0; pos < n; ++pos) dealer->placeBackFieldSingleCard(pos, line);
        }
    }
    afterInPlay(0.3, &MainScene::startGame);
}

void MainScene::startGame() {
    currentPlayer = leadPlayer;
    inputEnabled = true;
    phase = PlayerTurn;
    if (isStageMode) {
        setHelpButtonVisible(true);
        // Scheduling again (a retry) only resets the interval: the clock never runs twice.
        if (isTimeLimit) schedule([this](float dt) { scheduledTimer(dt); }, "scheduledTimer", 1.0f);
        return;
    }
    if (parameterLayer) {
        parameterLayer->renderParamData(0, 0, marks[0], false);
        parameterLayer->renderParamData(1, 0, marks[1], faceToFace);
        parameterLayer->renderFlag(currentPlayer, 0, faceToFace);
    }
    if (gameObject) {
        if (isVersusCom) {
            if (currentPlayer == 0) gameObject->renderMessage(0, 0, marks[0]);
        } else if (currentPlayer == 1 && faceToFace) {
            gameObject->renderMessage(2, 1, marks[1]);
        } else {
            gameObject->renderMessage(1, currentPlayer, marks[currentPlayer]);
        }
    }
    checkNextPlayer(false);
}

void MainScene::checkNextPlayer(bool change, float) {
    // The pause menu is open: the next turn waits for it to close, or the cards would take
    // touches from under the menu.
    if (phase == Pause) {
        heldTurnChange = change ? 2 : 1;
        return;
    }
    if (change && !isStageMode) {
        currentPlayer = currentPlayer == 0 ? 1 : 0;
        ++turnCount;
        if (parameterLayer) parameterLayer->moveFlag(currentPlayer, 0, faceToFace);
    }
    if (currentPlayer != 0 && isVersusCom) {
        inputEnabled = false;
        phase = ComTurn;
        buttonsArmed = false;
        setHelpButtonVisible(false);
        const uint32_t serial = playSerial;
        after(0.25, [this, serial] {
            if (serial == playSerial) runComTurn(0, 0);
        });
        return;
    }
    phase = PlayerTurn;
    inputEnabled = true;
    buttonsArmed = true;
    setHelpButtonVisible(true);
}

void MainScene::runPlayerTurnTableSelect(int, int, eng::Touch& touch) {
    if (!inputEnabled || !dealer) return;
    const eng::Vec2 p = dealer->checkFieldCardTouch(0, touch.getLocationInView());
    if (p.x >= 0 && chosenCount <= 1) {
        chosenCard[chosenCount] =
            static_cast<int8_t>(dealer->flipFieldCard(p, 0, comStrength, turnCount));
        playSE(0);
        chosenPos[chosenCount] = dealer->getGlidPosFromPoint(p);
        ++chosenCount;
        return;
    }
    if (p.x < 0) {
        eng::log("out_of_area");
    } else {
        eng::log("card_unselectable");
    }
}

void MainScene::runComTurn(int, int) {
    if (!dealer) return;
    if (dealer->getRemainCount() < 2) {
        eng::log("remain_count_error");
        return;
    }
    dealer->comCardSelect(0, comStrength, consecutivePairs, chosenPos);
    if (chosenPos[0] < 0) dealer->comRandomCardSelect(0, comStrength, 0, chosenPos);
    chosenCard[0] = static_cast<int8_t>(dealer->flipFieldCard(
        dealer->getPointFromGlidPos(chosenPos[0]), 1, comStrength, turnCount));
    playSE(0);
    chosenCount = 1;

    const uint32_t serial = playSerial;
    after(0.5, [this, serial] {
        if (serial != playSerial || !dealer) return;
        if (chosenPos[1] < 0) {
            dealer->comCardSelect(1, comStrength, consecutivePairs, chosenPos);
            if (chosenPos[1] < 0) dealer->comRandomCardSelect(1, comStrength, 0, chosenPos);
        }
        chosenCard[1] = static_cast<int8_t>(dealer->flipFieldCard(
            dealer->getPointFromGlidPos(chosenPos[1]), 1, comStrength, turnCount));
        playSE(0);
        chosenCount = 2;
    });
}

void MainScene::onFlipped() {
    if (previewFlipsPending > 0 && chosenCount == 0 && (phase == Deal || phase == PreviewClose)) {
        if (--previewFlipsPending == 0 && previewCloseWaiting) turnPreviewBack();
        return;
    }
    // Only a notice for a card of this turn counts: the preview's own flips (which may still
    // arrive after the skip button closed it) and flips of play that is over are ignored.
    if (flipDoneCount >= chosenCount) return;
    if (phase != PlayerTurn && phase != ComTurn && phase != Pause) return;
    ++flipDoneCount;
    if (flipDoneCount != 2) return;
    if (phase == Pause) {
        heldJudging = true;  // judged when the menu closes
        return;
    }
    checkCardMatching(false);
}

void MainScene::checkCardMatching(bool) {
    const int a = chosenCard[0];
    const int b = chosenCard[1];
    if (a < 0 || b < 0 || !dealer) return;

    if (::isPair(a, b)) {
        if (!isStageMode) {
            roundCards[currentPlayer][roundIndex] += 2;
            if (parameterLayer)
                parameterLayer->updateGainCardData(
                    currentPlayer, roundCards[currentPlayer][roundIndex], false, false);
        }
        const int8_t mode = isStageMode ? 0 : (faceToFace ? 1 : 2);
        dealer->recieveMatchingCard(chosenPos, currentPlayer, mode);
        playSE(5);
        if (dealer->checkRemain(true)) {
            chosenCount = 0;
            chosenPos[0] = chosenPos[1] = -1;
            chosenCard[0] = chosenCard[1] = -1;
            flipDoneCount = 0;
            ++consecutivePairs;
            if (isVersusCom) dealer->checkMemory(comStrength, currentPlayer == 1, turnCount);
            checkNextPlayer(false);
        } else {
            if (isStageMode) isStageCleared = 1;
            endGame(true);
        }
        return;
    }

    if (isStageMode && !isTimeLimit) {
        ++missCount;
        if (parameterLayer) parameterLayer->updateLimit(missCount, 0, false);
        if (missCount > missLimit) {
            isStageCleared = 0;
            endGame(true);
            return;
        }
    }
    if (isVersusCom) dealer->checkMemory(comStrength, currentPlayer == 1, turnCount);
    double d = 0.25;
    if (flipSpeed == 0) {
        d = (isStageMode && isTimeLimit) ? 0.5 : 1.0;
    } else if (flipSpeed == 1) {
        d = 0.5;
    }
    const uint32_t serial = playSerial;
    after(d, [this, serial] {
        if (serial != playSerial || !dealer) return;
        dealer->placeBackFieldCard(chosenPos);
        afterInPlay(0.3, &MainScene::finishMiss);
    });
}

void MainScene::finishMiss() {
    chosenCount = 0;
    chosenCard[0] = chosenCard[1] = -1;
    chosenPos[0] = chosenPos[1] = -1;
    flipDoneCount = 0;
    consecutivePairs = 0;
    checkNextPlayer(true);
}

void MainScene::scheduledTimer(float) {
    if (timeLeft > 0 && phase == PlayerTurn) {
        --timeLeft;
        if (parameterLayer) parameterLayer->updateLimit(timeLeft, 1, true);
        if (timeLeft == 0) {
            isStageCleared = 0;
            endGame(true);
        }
    }
}

bool MainScene::onTouchBegan(eng::Touch& touch) {
    if (!inputEnabled) return false;
    switch (phase) {
        case PlayerTurn: runPlayerTurnTableSelect(0, 0, touch); break;
        case Finish:
            if (!finishTouched) {
                finishTouched = true;
                endGame(false);
            }
            break;
        case MatchResult: endAward(touch); break;
        case OptionScreen: runStartOption(touch); break;
        case Pause:
            if (howToOpen > 0) {
                runHowTo(touch);
            } else {
                runHelp(touch);
            }
            break;
        case Tutorial: putAwayTurtorial(0); break;
        case ReviewDialog:
            if (!gameObject || gameObject->runReviewDialog(touch) != 1)
                GameManager::getInstance()->backToTitleScene();
            break;
        default:  // Deal, PreviewClose, ComTurn
            break;
    }
    return true;
}
