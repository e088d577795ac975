// The end of play: a stage cleared or lost, a round of a match, the match result, the next deal,
// retry, rematch, back, the review request and the advertisement requests.
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "manager/AppPlatform.h"
#include "manager/GameManager.h"
#include "match/MainScene.h"
#include "table/MemoryCardsDealer.h"
#include "ui/GameObject.h"
#include "ui/ParameterLayer.h"

namespace {

// The advertisement roll draws from a stream of its own, so asking for an advertisement moves no
// later shuffle or COM choice of a seeded run.
eng::RandomStream& adRoll() {
    // Seeded with a fixed number and kept while the program runs, so the rolls go on from one lost
    // stage to the next instead of starting over.
    static eng::RandomStream stream(1);
    return stream;
}

}  // namespace

// --- the outcome on display ---

void MainScene::showPlayEnd(const match::RoundOutcome& round) {
    // Play has ended once; whatever a turn still had pending is over with it.
    const match::Orders pauses = game_.endPlay();
    if (pauses.empty()) return;
    inputEnabled = false;
    ++playSerial;
    setHelpButtonVisible(false);
    if (state().isStageMode) {
        showStageEnd();
    } else {
        showRoundEnd(round);
    }
    carryOut(pauses);
}

void MainScene::showStageEnd() {
    GameManager* manager = GameManager::getInstance();
    if (state().isTimeLimit) unschedule("scheduledTimer");
    if (state().isStageCleared != 1) {
        if (gameObject) gameObject->renderFinish(FinishKind::StageFailed, 0);
        playSE(SoundEffect::Worst);
        return;
    }
    if (gameObject) {
        if (state().stageNumber >= match::kStageCount) {
            gameObject->renderResult(11);
        } else {
            gameObject->renderFinish(FinishKind::StageCleared, 0);
        }
    }
    playSE(SoundEffect::Finish);
    manager->saveClearStage(state().stageNumber);
    manager->displayBottomAd(true);
}

void MainScene::offerRetry() {
    popUpActionButton(true);
    // Asks for an advertisement when the roll divides by three, so on average at one lost stage in
    // three.
    if (adRoll().next() % 3 == 0) GameManager::getInstance()->loadInterstitialAd();
}

// The COM is tested before the seating, so the seating matters just between two people. A win by
// seat 1 gives ComWon against the COM, SuitWonFar face to face and SuitWon side by side.
FinishKind MainScene::roundFinishKind(int winner) const {
    if (winner < 0) return FinishKind::Drawn;
    if (state().isVersusCom) return winner == 0 ? FinishKind::ComBeaten : FinishKind::ComWon;
    // Face to face, the far player's outcome is turned to face them.
    return winner == 1 && state().faceToFace ? FinishKind::SuitWonFar : FinishKind::SuitWon;
}

void MainScene::showRoundEnd(const match::RoundOutcome& outcome) {
    const int winner = match::seatOf(outcome.winner);
    const FinishKind finish = roundFinishKind(winner);
    if (winner >= 0 && parameterLayer)
        parameterLayer->updateWinData(static_cast<char>(winner),
                                      static_cast<char>(outcome.earlierWins), state().faceToFace);
    if (gameObject) gameObject->renderFinish(finish, winner >= 0 ? state().marks[winner] : 0);
    playSE(finish == FinishKind::ComWon ? SoundEffect::Worst : SoundEffect::Finish);
    if (state().isVersusCom) GameManager::getInstance()->displayBottomAd(true);
}

// --- the player taps the outcome away ---

void MainScene::leavePlayEnd() {
    inputEnabled = false;
    finishTouched = true;
    carryOut(game_.outcomeTaken());
}

void MainScene::showOutcomeTaken(match::AfterOutcome next) {
    if (next == match::AfterOutcome::Stay) return;  // the retry and back buttons carry on
    if (dealer) dealer->putAwayFieldCard();
    if (gameObject) gameObject->putAwayFinish();
    switch (next) {
        case match::AfterOutcome::Stay: break;
        case match::AfterOutcome::LastStage: leaveLastStage(); break;
        case match::AfterOutcome::MatchResult: endMatch(); break;
        case match::AfterOutcome::NextStage:
            if (parameterLayer) parameterLayer->popUpLimit(false);
            break;
        case match::AfterOutcome::NextRound:
            if (parameterLayer) parameterLayer->putAwayParamData();
            break;
    }
}

void MainScene::leaveLastStage() {
    if (eng::Store::getInstance().getBoolForKey(StoreKey::ReviewDone,
                                                StoreKey::ReviewDoneDefault) ||
        !AppPlatform::hasStorePage()) {
        GameManager::getInstance()->backToTitleScene();
        return;
    }
    inputEnabled = true;
    game_.match().setPhase(match::ReviewDialog);
    if (gameObject) {
        // Above the panels, so that its veil dims the whole table.
        reorderChild(gameObject, 2);
        gameObject->openReviewDialog();
    }
}

void MainScene::dealNextRound() {
    // Between rounds the panels start afresh; between stages they keep their place.
    if (!state().isStageMode && parameterLayer) parameterLayer->reset(false);
    resetGame(true, false);
}

// --- the match result ---

void MainScene::endMatch() {
    inputEnabled = false;
    GameManager::getInstance()->displayBottomAd(false);

    const match::MatchOutcome outcome = game_.match().matchOutcome();
    if (parameterLayer) {
        parameterLayer->updateGainCardData(0, static_cast<char>(outcome.cards[0]), true);
        parameterLayer->updateGainCardData(1, static_cast<char>(outcome.cards[1]), true);
    }
    isBgmStarted = false;
    GameManager::getInstance()->playBGM(false, 1);
}

void MainScene::settleMatchResult(match::Winner winner) {
    inputEnabled = true;
    popUpActionButton(true);
    if (winner == match::Winner::Seat0) {
        playSE(SoundEffect::Victory);
    } else if (state().isVersusCom) {
        GameManager::getInstance()->loadInterstitialAd();
    }
}

void MainScene::showMatchResult(match::Winner winner) {
    if (!gameObject) return;
    // The result pictures of a match against the COM: 1 the person won, 0 the COM, -1 a draw.
    if (state().isVersusCom) {
        gameObject->renderResult(winner == match::Winner::Seat0   ? 1
                                 : winner == match::Winner::Seat1 ? 0
                                                                  : -1);
        if (winner == match::Winner::Seat1) playSE(SoundEffect::GameOver);
    } else if (winner == match::Winner::Nobody) {
        gameObject->renderResult(-1);
    } else {
        gameObject->renderDuelResult(1, state().marks[match::seatOf(winner)], state().faceToFace);
    }
}

void MainScene::leaveMatchResult() { GameManager::getInstance()->backToTitleScene(); }

void MainScene::resetGame(bool alternate, bool keepRound) {
    GameManager::getInstance()->displayBottomAd(false);
    initGameData(static_cast<char>(game_.match().nextDeal(alternate, keepRound)));
    if (dealer) {
        dealer->reset();
        dealer->initStockCardWithCut(boardCardCount(), layout, isSimpleCardType);
    }
    dealInitialCard();
}

void MainScene::pushRetryButton() {
    if (!buttonsArmed) return;
    buttonsArmed = false;
    popUpActionButton(false);
    setHelpButtonVisible(false);
    if (state().isStageMode) {
        if (gameObject) gameObject->putAwayFinish();
    } else {
        if (parameterLayer) parameterLayer->putAwayParamData();
        if (gameObject) gameObject->putAwayResult();
    }
    game_.match().retry();
    if (parameterLayer) parameterLayer->reset(true);
    resetGame(true, true);
}

// Shares buttonsArmed with the retry button, so whichever is pressed first wins and the other does
// nothing.
void MainScene::pushBackButton() {
    if (!buttonsArmed) return;
    buttonsArmed = false;
    GameManager::getInstance()->backToTitleScene();
}
