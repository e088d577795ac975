// The turn cycle: start of play, the stage preview, a person's and the COM's turns, judging, the
// change of turn, the stage clock and the dispatch of touches by phase.
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "manager/GameManager.h"
#include "match/MainScene.h"
#include "table/MemoryCardsDealer.h"
#include "ui/GameObject.h"
#include "ui/OptionLayer.h"
#include "ui/ParameterLayer.h"

// Ties two named notices to the turn cycle: the DealOver order in carryOut dispatches READY_DONE,
// and FLIPED leads to onFlipped. Listeners are found by these exact strings, so the odd spelling
// has to match on both sides.
void MainScene::initCustomEvent() {
    auto& events = eng::EventDispatcher::getInstance();
    readyListener_ = events.addCustomListener(
        "READY_DONE", [this] { onReadyDone(); }, this);
    flipListener_ = events.addCustomListener(
        "FLIPED", [this] { onFlipped(); }, this);
}

void MainScene::onReadyDone() {
    const match::Orders orders = game_.dealt();
    // An empty list means the core has nothing to start on this notice, so input and music stay as
    // they are.
    if (orders.empty()) return;
    // Input is locked before the orders run, because one of them may open it again, as PlayStarts
    // does. Locking afterwards would undo that.
    inputEnabled = false;
    carryOut(orders);
    // The flag outlives a single deal, so later rounds don't restart the music. endMatch clears
    // it, and the deal after a match result starts the music again.
    if (!isBgmStarted) {
        isBgmStarted = true;
        GameManager::getInstance()->playBGM(true, 1);
    }
}

void MainScene::showTurnOrder() {
    if (!gameObject || state().isStageMode) return;
    // The banner comes with the deal and has gone when play starts, so that it never hides a
    // card the mover may touch.
    const double rest = match::kReadyDelay - 2 * kMessageSlide;
    // Against the COM, seat 0 is the person and a COM lead shows no banner. Between two people the
    // banner carries the leader's mark, and the far version is used when seat 1 leads face to
    // face.
    const int mover = state().leadPlayer;
    if (state().isVersusCom) {
        if (mover == 0) gameObject->renderMessage(MessageKind::YouGoFirst, state().marks[0], rest);
    } else if (mover == 1 && state().faceToFace) {
        gameObject->renderMessage(MessageKind::SuitGoesFirstFar, state().marks[1], rest);
    } else {
        gameObject->renderMessage(MessageKind::SuitGoesFirst, state().marks[mover], rest);
    }
}

void MainScene::runPlayerTurnTableSelect(eng::Touch& touch) {
    if (!inputEnabled || !dealer) return;
    carryOut(game_.touched(dealer->touchedFaceDownCard(touch.getLocationInView())));
}

void MainScene::onFlipped() { carryOut(game_.flipLanded()); }

// The elapsed time is ignored: each call takes one second off in the core, so the interval given
// by StartClock sets the pace.
void MainScene::tickStageClock(float) { carryOut(game_.tick()); }

// Orders run in list order, and one may start a list of its own. PlayOver, for example, carries
// out the end-of-play pauses before the next order here is reached.
void MainScene::carryOut(const match::Orders& orders) {
    for (const match::Order& o : orders) carryOut(o);
}

// What the game core decided, shown: the cards' animations, the sounds, the panels, the buttons.
void MainScene::carryOut(const match::Order& o) {
    using Kind = match::Order::Kind;
    switch (o.kind) {
        case Kind::ShowLimit: showLimit(); break;
        case Kind::PreviewUp:
            if (dealer)
                for (const table::Cell c : o.cells) dealer->showTurnUp(c);
            playSE(SoundEffect::Flip);
            popUpPassButton(true);
            break;
        case Kind::PreviewEnds:
            playSE(SoundEffect::Flip);
            popUpPassButton(false);
            break;
        case Kind::PlayStarts: showPlayStart(); break;
        case Kind::StartClock:
            // Scheduling again (a retry) only resets the interval: the clock never runs twice.
            schedule([this](float dt) { tickStageClock(dt); }, "scheduledTimer",
                     static_cast<float>(o.seconds));
            break;
        case Kind::MoverChanged:
            if (parameterLayer) parameterLayer->moveFlag(o.seat, state().faceToFace);
            break;
        case Kind::PersonMoves: letMove(true); break;
        case Kind::ComMoves: letMove(false); break;
        case Kind::Resumed:
            inputEnabled = true;
            buttonsArmed = true;
            setHelpButtonActive(true);
            break;
        case Kind::TurnUp:
            // The card test comes before front(), so an order with a negative card reads no cell
            // and just plays the sound.
            if (dealer && o.card >= 0) dealer->showTurnUp(o.cells.front());
            playSE(SoundEffect::Throw);
            break;
        case Kind::TurnDown:
            if (dealer) dealer->showTurnDown(o.cells);
            break;
        case Kind::Scored:
            // The count is read from the match state, where judge has already added the pair, so
            // the panel gets the round's total and not an increment.
            if (parameterLayer)
                parameterLayer->updateGainCardData(
                    o.seat, state().roundCards[o.seat][state().roundIndex], false);
            break;
        case Kind::TakePair: showTaken(o); break;
        case Kind::MissCounted:
            // The last argument names the kind of limit, 0 for misses and 1 for seconds, as in
            // showLimit.
            if (parameterLayer) parameterLayer->updateLimit(state().missCount, 0);
            break;
        case Kind::ClockTicked:
            if (parameterLayer) parameterLayer->updateLimit(state().timeLeft, 1);
            break;
        case Kind::PlayOver: showPlayEnd(o.round); break;
        case Kind::DealLines:
            schedule([this](float dt) { dealNextLine(dt); }, "dealNextLine",
                     static_cast<float>(o.seconds), static_cast<unsigned>(o.count));
            // The banner of who opens comes with the deal.
            showTurnOrder();
            break;
        case Kind::DealOver:
            // Closes the loop of the deal: the listener set up in initCustomEvent answers with
            // onReadyDone, which asks the core how play begins.
            eng::EventDispatcher::getInstance().dispatchCustomEvent("READY_DONE");
            break;
        case Kind::TouchesCount: inputEnabled = true; break;
        case Kind::TouchHint:
            // A player who has already tapped the outcome away gets no hint, even if this order
            // arrives later.
            if (!finishTouched && gameObject) gameObject->showTouchHint();
            break;
        case Kind::OfferRetry: offerRetry(); break;
        case Kind::OutcomeTaken: showOutcomeTaken(o.next); break;
        case Kind::NextDeal: dealNextRound(); break;
        case Kind::ShowResult: showMatchResult(o.round.winner); break;
        case Kind::ResultSettled: settleMatchResult(o.round.winner); break;
        case Kind::ControlsArmed:
            inputEnabled = true;
            // Retry and back each disarm the buttons on the first press and ignore further ones,
            // so they have to be armed again here before they respond.
            buttonsArmed = true;
            break;
        case Kind::DealFromScreen: startDealAfterScreen(); break;
        case Kind::After:
            // The cue is captured by value because the order may be gone when the delay ends. The
            // callback hands it to the core and carries out whatever comes back, which is how one
            // timed step leads to the next.
            if (o.ofPlay) {
                afterInPlay(o.seconds, [this, cue = o.cue] { carryOut(game_.cue(cue)); });
            } else {
                after(o.seconds, [this, cue = o.cue] { carryOut(game_.cue(cue)); });
            }
            break;
    }
}

void MainScene::showLimit() {
    if (!parameterLayer) return;
    if (state().isTimeLimit) {
        parameterLayer->renderLimit(state().timeLimit, 1, state().stageNumber);
    } else {
        parameterLayer->renderLimit(state().missLimit, 0, state().stageNumber);
    }
    // The panel is filled before it pops up, so it doesn't appear with the previous stage's limit.
    parameterLayer->popUpLimit(true);
}

void MainScene::showPlayStart() {
    inputEnabled = true;
    // A stage has no seats to show, so it returns before the player panels. In a match the help
    // button is left to letMove.
    if (state().isStageMode) {
        setHelpButtonVisible(true);
        return;
    }
    if (parameterLayer) {
        parameterLayer->renderParamData(0, state().marks[0], false);
        // Seat 1 is the far seat, so its panel is the one that turns with faceToFace; seat 0
        // passes a fixed false.
        parameterLayer->renderParamData(1, state().marks[1], state().faceToFace);
        parameterLayer->renderFlag(state().currentPlayer, state().faceToFace);
    }
}

// Touches, buttons and help open and close together, so during the COM's turn a person can neither
// turn a card nor press retry or back.
void MainScene::letMove(bool person) {
    inputEnabled = person;
    buttonsArmed = person;
    setHelpButtonVisible(person);
}

void MainScene::showTaken(const match::Order& o) {
    // Stage mode is tested first, so faceToFace matters here just for matches.
    const TakeStyle style = state().isStageMode  ? TakeStyle::FadeInPlace
                            : state().faceToFace ? TakeStyle::FaceToFace
                                                 : TakeStyle::SideBySide;
    if (dealer) dealer->showTaken(o.cells, static_cast<int8_t>(o.seat), style);
    playSE(SoundEffect::Matching);
}

// Returns false while input is locked and true otherwise, even in phases that do nothing with the
// touch.
bool MainScene::onTouchBegan(eng::Touch& touch) {
    if (!inputEnabled) return false;
    switch (state().phase) {
        case match::PlayerTurn: runPlayerTurnTableSelect(touch); break;
        case match::Finish:
            if (!finishTouched) {
                // Set before leaving, so a second tap on the same outcome can't ask the core to
                // move on twice.
                finishTouched = true;
                leavePlayEnd();
            }
            break;
        case match::MatchResult: leaveMatchResult(); break;
        case match::OptionScreen: runStartOption(touch); break;
        case match::Pause:
            // The how-to pages lie over the pause menu within the same phase, so an open page
            // takes the touch first.
            if (howToOpen > 0) {
                runHowTo(touch);
            } else {
                runPauseMenu(touch);
            }
            break;
        case match::Tutorial: putAwayTutorial(); break;
        case match::ReviewDialog:
            // Touches are dropped while the dialog is still arriving, so a hasty tap doesn't count
            // as an answer.
            if (gameObject && gameObject->isReviewDialogArriving()) break;
            // Any answer but Review goes back to the title, and so does a missing gameObject,
            // which would otherwise leave the player stuck in this phase.
            if (!gameObject || gameObject->runReviewDialog(touch) != ReviewAnswer::Review)
                GameManager::getInstance()->backToTitleScene();
            break;
        default:  // Deal, PreviewClose, ComTurn
            break;
    }
    return true;
}
