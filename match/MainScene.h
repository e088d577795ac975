// The game scene's controller: set-up for the three game types and the 30 stages, the deal, the
// turn cycle, the end of a round, stage or match, and the in-match buttons, menus and sounds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Events.h"
#include "engine/Node.h"

namespace eng {
class JsonWriter;
class Scene;
}  // namespace eng

class MemoryCardsDealer;
class GameObject;
class ParameterLayer;
class ScoreLayer;
class OptionLayer;

class MainScene : public eng::Layer {
public:
    /// Turn-cycle states (2 and 9 are not used).
    enum Phase : int8_t {
        Deal = 0,           ///< cards are being dealt, or the stage preview is showing
        PreviewClose = 1,   ///< the preview's cards are being turned back
        PlayerTurn = 3,     ///< a person may turn cards; in stage mode the whole stage
        ComTurn = 4,        ///< the COM is playing
        Finish = 5,         ///< the end of a round or a stage is on display
        MatchResult = 6,    ///< the result of a match is on display
        OptionScreen = 7,   ///< stage select or start options
        Pause = 8,          ///< pause menu, and the how-to pages opened from it
        Tutorial = 10,      ///< tutorial pages
        ReviewDialog = 11,  ///< the review request after the last stage
    };

    /// Tags of the button menus.
    static constexpr int kTagPassButton = 3;
    static constexpr int kTagHelpButton = 4;
    static constexpr int kTagActionButton = 5;

    /// One row of the stage table.
    struct StageRow {
        int8_t lines;
        int8_t cards;
        bool timeLimit;  ///< the limit is seconds; false: misses
        int limit;
        float preview;  ///< seconds of the preview, 0 for none
    };
    static constexpr int kStageCount = 30;
    /// The row of stage 1-30.
    static const StageRow& stageRow(int stage);

    /// A scene named "main" whose only child is a MainScene.
    static std::shared_ptr<eng::Scene> createScene();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    // --- set-up and the deal ---
    void initGameData(char lead);
    void setStageParameter(int stage);
    void dealInitialCard();
    void dealCardOnSceduled(float dt);
    /// Cards on the board of the current size (16, 20, 26 or 30).
    int boardCardCount() const;

    // --- the turn cycle ---
    void initCustomEvent();
    void onReadyDone();
    void onFlipped();
    void startGame();
    void checkNextPlayer(bool change, float unused = 0.0f);
    void runPlayerTurnTableSelect(int unusedA, int unusedB, eng::Touch& touch);
    void runComTurn(int unusedA, int unusedB);
    void checkCardMatching(bool unused);
    void runPreOpen(char unusedA, bool unusedB);
    void runCloseOpen();
    void scheduledTimer(float dt);
    bool onTouchBegan(eng::Touch& touch);

    // --- the end of play ---
    void endGame(bool show);
    void endRound(bool show);
    void endAward(eng::Touch& touch);
    void resetGame(bool alternate, bool keepRound);
    /// Action button A: the same stage again, or a new match.
    void pushRetryButton();
    /// Action button B: back to the title.
    void pushBackButton();

    // --- buttons, menus, tutorial, sound ---
    void setPassButton();
    void popUpPassButton(bool up);
    /// The skip button of the preview.
    void pushPassButton();
    void setActionButton(char unused);
    void popUpActionButton(bool up, int unused);
    /// How far the action bar rises from below the bottom edge to where it rests.
    float actionBarTravel() const;
    void setHelpButton();
    void setHelpButtonVisible(bool visible);
    void pushHelpButton();
    void showHelp(bool unused);
    void runHelp(eng::Touch& touch);
    void runHowTo(eng::Touch& touch);
    void runStartOption(eng::Touch& touch);
    bool showTutorial(char unused);
    void putAwayTurtorial(char unused);
    void onKeyReleased(eng::KeyCode key);
    void loadSE();
    void playSE(int id, bool unused = false);
    /// The sound file of an effect id, by platform; empty for an unknown id.
    static const char* seFile(int id, bool isiOS);

    /// The match state for the scripted runner and bug reports.
    void dumpState(eng::JsonWriter& w);

    // --- fields, in this order ---
    MemoryCardsDealer* dealer = nullptr;
    GameObject* gameObject = nullptr;
    ParameterLayer* parameterLayer = nullptr;
    ScoreLayer* scoreLayer = nullptr;
    OptionLayer* optionLayer = nullptr;
    int8_t phase = Deal;
    int8_t leadPlayer = 0;
    int8_t currentPlayer = 0;
    int8_t roundIndex = 0;
    int32_t turnCount = 0;
    int8_t isStageCleared = 0;
    int8_t dataPanelFlags[4] = {0, 0, 0, 0};
    int8_t lineCount = 5;
    bool isTwentySix = false;
    int8_t comStrength = 1;
    int32_t chosenPos[2] = {0, 0};
    int8_t chosenCard[2] = {-1, -1};
    int8_t chosenCount = 0;
    int8_t flipDoneCount = 0;
    int32_t flipSpeed = 1;
    int8_t marks[2] = {0, 1};
    int8_t roundResults[3] = {0, 0, 0};
    int8_t roundCards[2][3] = {{0, 0, 0}, {0, 0, 0}};
    int8_t consecutivePairs = 0;
    bool isTimeLimit = false;
    int8_t missLimit = 0;
    int8_t missCount = 0;
    int32_t timeLimit = 0;
    int32_t timeLeft = 0;
    bool isStageMode = false;
    bool isSimpleCardType = false;
    bool isVersusCom = false;
    bool faceToFace = false;
    bool isOptionScreen = false;
    int8_t stageNumber = 0;
    float previewTime = 0.0f;
    int8_t bgType = 1;
    bool inputEnabled = false;
    int8_t dealtLines = 0;
    bool buttonBarUp = false;
    bool buttonsArmed = true;
    bool finishTouched = false;
    int32_t tutorialFlags = 0;
    int32_t buttonOffset = 21;
    bool isSoundOn = true;
    bool isBgmStarted = false;
    bool isSeLoaded = false;
    int8_t howToOpen = 0;

    // Bookkeeping of the controller's own, not part of the game state above.
    /// Bumped by every deal and every end of play: a delayed step of a turn, of the preview or of
    /// the COM that finds another value belongs to play that is over and does nothing.
    uint32_t playSerial = 0;
    /// A judging (both cards turned) that came while the pause menu was open; run on resume.
    bool heldJudging = false;
    /// A change of turn that came due while the pause menu was open: 0 none, 1 same mover, 2 pass.
    int8_t heldTurnChange = 0;
    /// Preview cards still turning face up; a card is turned back only once it is up.
    int previewFlipsPending = 0;
    /// The preview was closed while some of its cards were still turning up.
    bool previewCloseWaiting = false;

private:
    /// Leaves the pause menu: play goes on 0.25 s later, with any step held while it was open.
    void resumePlay();
    /// The second half of a miss: the cards are back, the turn passes.
    void finishMiss();
    /// Runs fn after d seconds on this layer, unless play has moved on (a new deal or the end).
    void afterInPlay(double d, void (MainScene::*fn)());
    /// Runs fn after d seconds on this layer.
    void after(double d, std::function<void()> fn);
    void startDealAfterScreen();
    /// Turns every card of the preview back; play starts 0.3 s later.
    void turnPreviewBack();

    eng::ListenerId readyListener_ = 0;
    eng::ListenerId flipListener_ = 0;
    eng::ListenerId touchListener_ = 0;
    eng::ListenerId keyListener_ = 0;
};
