// The end of play: a stage cleared or lost, a round of a match, the match result, the next deal,
// retry, rematch, back, the review request and the advertisement requests.
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "manager/GameManager.h"
#include "match/MainScene.h"
#include "table/MemoryCardsDealer.h"
#include "ui/GameObject.h"
#include "ui/ParameterLayer.h"

void MainScene::endGame(bool show) {
    GameManager* manager = GameManager::getInstance();
    if (!show) {
        inputEnabled = false;
        finishTouched = true;
        if (!isStageMode) {
            if (dealer) dealer->putAwayFieldCard(true);
            if (gameObject) gameObject->putAwayFinish(0);
            const bool decided =
                roundIndex == 2 ||
                (roundIndex == 1 && roundResults[0] == roundResults[1] && roundResults[0] != 0);
            if (decided) {
                endRound(true);
            } else {
                if (parameterLayer) parameterLayer->putAwayParamData(0, 0, faceToFace);
                const uint32_t serial = playSerial;
                after(0.5, [this, serial] {
                    if (serial != playSerial) return;
                    if (parameterLayer) parameterLayer->reset(false);
                    resetGame(true, false);
                });
            }
            return;
        }
        if (isStageCleared != 1) return;  // the retry and back buttons carry on
        if (dealer) dealer->putAwayFieldCard(true);
        if (gameObject) gameObject->putAwayFinish(0);
        if (stageNumber >= kStageCount) {
            if (eng::Store::getInstance().getBoolForKey(StoreKey::ReviewDone,
                                                        StoreKey::ReviewDoneDefault)) {
                manager->backToTitleScene();
            } else {
                inputEnabled = true;
                phase = ReviewDialog;
                if (gameObject) gameObject->popUpReviewDialog(true);
            }
            return;
        }
        ++stageNumber;
        if (parameterLayer) parameterLayer->popUpLimit(false);
        setStageParameter(stageNumber);
        const uint32_t serial = playSerial;
        after(1.0, [this, serial] {
            if (serial == playSerial) resetGame(true, false);
        });
        return;
    }

    // Play has ended once; whatever a turn still had pending is over with it.
    if (phase == Finish || phase == MatchResult || phase == ReviewDialog) return;
    inputEnabled = false;
    phase = Finish;
    ++playSerial;
    heldJudging = false;
    heldTurnChange = 0;
    setHelpButtonVisible(false);

    if (isStageMode) {
        if (isTimeLimit) unschedule("scheduledTimer");
        if (isStageCleared == 1) {
            if (gameObject) {
                if (stageNumber >= kStageCount) {
                    gameObject->renderResult(11);
                } else {
                    gameObject->renderFinish(2, 0);
                }
            }
            playSE(3);
            manager->saveClearStage(stageNumber);
            manager->displayBottomAd(true);
        } else {
            if (gameObject) gameObject->renderFinish(3, 0);
            playSE(4);
            const uint32_t serial = playSerial;
            after(1.0, [this, serial] {
                if (serial != playSerial) return;
                popUpActionButton(true, 0);
                if (eng::random32() % 3 == 0) GameManager::getInstance()->loadInterstitialAd();
            });
        }
    } else {
        const int s = roundIndex;
        const int c0 = roundCards[0][s];
        const int c1 = roundCards[1][s];
        auto earlierWins = [this, s](int8_t result) {
            int k = 0;
            for (int i = 0; i < s; ++i) k += roundResults[i] == result ? 1 : 0;
            return static_cast<char>(k);
        };
        if (c0 > c1) {
            roundResults[s] = 1;
            if (parameterLayer) parameterLayer->updateWinData(0, earlierWins(1), faceToFace);
            if (gameObject) gameObject->renderFinish(isVersusCom ? 0 : 4, marks[0]);
            playSE(3);
        } else if (c0 < c1) {
            roundResults[s] = -1;
            if (parameterLayer) parameterLayer->updateWinData(1, earlierWins(-1), faceToFace);
            if (gameObject)
                gameObject->renderFinish(isVersusCom ? 1 : (faceToFace ? 5 : 4), marks[1]);
            playSE(isVersusCom ? 4 : 3);
        } else {
            roundResults[s] = 0;
            if (gameObject) gameObject->renderFinish(6, 0);
            playSE(3);
        }
        if (isVersusCom) manager->displayBottomAd(true);
    }
    const uint32_t serial = playSerial;
    after(0.5, [this, serial] {
        if (serial == playSerial) inputEnabled = true;
    });
}

void MainScene::endRound(bool show) {
    if (!show) return;
    inputEnabled = false;
    phase = MatchResult;
    GameManager::getInstance()->displayBottomAd(false);

    int w0 = 0, w1 = 0, t0 = 0, t1 = 0;
    for (int i = 0; i < 3; ++i) {
        w0 += roundResults[i] == 1 ? 1 : 0;
        w1 += roundResults[i] == -1 ? 1 : 0;
        t0 += roundCards[0][i];
        t1 += roundCards[1][i];
    }
    int result;
    if (w0 != w1) {
        result = w0 > w1 ? 1 : 0;
    } else {
        result = t0 > t1 ? 1 : (t0 < t1 ? 0 : -1);
    }
    if (parameterLayer) {
        parameterLayer->updateGainCardData(0, static_cast<char>(t0), false, true);
        parameterLayer->updateGainCardData(1, static_cast<char>(t1), false, true);
    }
    isBgmStarted = false;
    GameManager::getInstance()->playBGM(false, 1);

    const uint32_t serial = playSerial;
    after(1.0, [this, serial, result] {
        if (serial != playSerial || !gameObject) return;
        if (isVersusCom) {
            gameObject->renderResult(result);
            if (result == 0) playSE(11);
        } else if (result == -1) {
            gameObject->renderResult(-1);
        } else {
            gameObject->renderDuelResult(1, marks[result == 1 ? 0 : 1], faceToFace);
        }
    });
    after(2.0, [this, serial, result] {
        if (serial != playSerial) return;
        inputEnabled = true;
        popUpActionButton(true, 1);
        if (result == 1) {
            playSE(10);
        } else if (isVersusCom) {
            GameManager::getInstance()->loadInterstitialAd();
        }
    });
}

void MainScene::endAward(eng::Touch&) { GameManager::getInstance()->backToTitleScene(); }

void MainScene::resetGame(bool alternate, bool keepRound) {
    GameManager::getInstance()->displayBottomAd(false);
    char lead = static_cast<char>(leadPlayer);
    if (alternate) {
        if (!keepRound && !isStageMode) ++roundIndex;
        lead = static_cast<char>((leadPlayer + 1) % 2);
    }
    initGameData(lead);
    if (dealer) {
        dealer->reset(true);
        dealer->initStockCardWithCut(4, boardCardCount(), bgType, isSimpleCardType);
    }
    dealInitialCard();
}

void MainScene::pushRetryButton() {
    if (!buttonsArmed) return;
    buttonsArmed = false;
    popUpActionButton(false, 0);
    setHelpButtonVisible(false);
    if (isStageMode) {
        if (gameObject) gameObject->putAwayFinish(0);
        missCount = 0;
        timeLeft = timeLimit;
    } else {
        if (parameterLayer) parameterLayer->putAwayParamData(0, 0, faceToFace);
        if (gameObject) gameObject->putAwayResult(true);
        roundIndex = 0;
        for (int i = 0; i < 3; ++i) {
            roundResults[i] = 0;
            roundCards[0][i] = roundCards[1][i] = 0;
        }
    }
    if (parameterLayer) parameterLayer->reset(true);
    resetGame(true, true);
}

void MainScene::pushBackButton() {
    if (!buttonsArmed) return;
    buttonsArmed = false;
    GameManager::getInstance()->backToTitleScene();
}
