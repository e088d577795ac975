// The game scene's controller: set-up for the three game types and the 30 stages, the deal, the
// turn cycle, the end of a round, stage or match, and the in-match buttons, menus and sounds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Node.h"
#include "manager/GameManager.h"
#include "manager/SoundEffect.h"
#include "match/Game.h"

namespace table {
class Board;
}

namespace eng {
class Image;
class JsonWriter;
class Scene;
}  // namespace eng

class MemoryCardsDealer;
class GameObject;
class ParameterLayer;
class OptionLayer;
enum class FinishKind : int;

class MainScene : public eng::Layer {
public:
    /// A banner's flight in, and out again.
    static constexpr double kMessageSlide = 0.25;

    /// Tags of the button menus.
    static constexpr int kTagPassButton = 3;
    /// The skip button's size where the board leaves it room.
    static constexpr float kPassButtonScale = 0.7f;
    static constexpr int kTagHelpButton = 4;
    static constexpr int kTagActionButton = 5;

    MainScene();
    /// A scene named "main" whose only child is a MainScene.
    static std::shared_ptr<eng::Scene> createScene();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    /// The pictures the first turn of a deal shows: the panels and the banner (also the prompt
    /// over an option screen).
    std::vector<std::string> picturesForPlay() const;
    /// Cards on the board of the current size (16, 20, 26 or 30).
    int boardCardCount() const { return game_.match().boardCardCount(); }
    /// The rules' state of the match being played.
    const match::MatchState& state() const { return game_.state(); }

    /// The match state for the scripted runner and bug reports.
    void dumpState(eng::JsonWriter& w);

    /// What the scene is and shows, read only: the runner's dump, the focus ring and tests read
    /// it; they change it only as a player does.
    class View {
    public:
        explicit View(const MainScene& scene) : s_(scene) {}
        const match::MatchState& state() const { return s_.state(); }
        /// The board's rules as the core plays them.
        const table::Board& board() const { return s_.game_.board(); }
        MemoryCardsDealer* dealer() const { return s_.dealer; }
        GameObject* gameObject() const { return s_.gameObject; }
        ParameterLayer* parameterLayer() const { return s_.parameterLayer; }
        OptionLayer* optionLayer() const { return s_.optionLayer; }
        /// Touches reach the table and the screens.
        bool inputEnabled() const { return s_.inputEnabled; }
        /// The action bar (retry, back) is up.
        bool buttonBarUp() const { return s_.buttonBarUp; }
        /// The in-match buttons answer.
        bool buttonsArmed() const { return s_.buttonsArmed; }
        int dealtLines() const { return s_.dealtLines; }
        bool isSimpleCardType() const { return s_.isSimpleCardType; }
        bool isOptionScreen() const { return s_.isOptionScreen; }
        Layout layout() const { return s_.layout; }
        int tutorialFlags() const { return s_.tutorialFlags; }
        bool isSoundOn() const { return s_.isSoundOn; }
        bool isBgmStarted() const { return s_.isBgmStarted; }
        bool isSeLoaded() const { return s_.isSeLoaded; }
        int howToOpen() const { return s_.howToOpen; }

    private:
        const MainScene& s_;
    };
    View view() const { return View(*this); }

private:
    // --- set-up and the deal ---
    void initGameData(char lead);
    void dealInitialCard();
    void dealNextLine(float dt);

    // --- the turn cycle ---
    void initCustomEvent();
    void onReadyDone();
    void onFlipped();
    /// Who moves first in a match's round, a banner over the deal.
    void showTurnOrder();
    void runPlayerTurnTableSelect(eng::Touch& touch);
    void tickStageClock(float dt);
    bool onTouchBegan(eng::Touch& touch);

    // --- the end of play ---
    void endMatch();
    void leaveMatchResult();
    void resetGame(bool alternate, bool keepRound);
    /// Action button A: the same stage again, or a new match.
    void pushRetryButton();
    /// Action button B: back to the title.
    void pushBackButton();

    // --- buttons, menus, tutorial, sound ---
    void setPassButton();
    void popUpPassButton(bool up);
    /// The skip button's size, as a share of its own, that keeps it below the lowest card.
    float passButtonFit() const;
    /// The skip button of the preview.
    void pushPassButton();
    void setActionButton();
    void popUpActionButton(bool up);
    /// How far the action bar rises from below the bottom edge to where it rests.
    float actionBarTravel() const;
    void setHelpButton();
    void setHelpButtonVisible(bool visible);
    /// The help button answers (true) or is greyed and does nothing (false); shown, it is active
    /// exactly in a person's turn.
    void setHelpButtonActive(bool active);
    void pushHelpButton();
    void openPauseMenu();
    void runPauseMenu(eng::Touch& touch);
    void runHowTo(eng::Touch& touch);
    void runStartOption(eng::Touch& touch);
    bool showTutorial();
    void putAwayTutorial();
    void onKeyReleased(eng::KeyCode key);
    /// The back key in the pause menu (and the how-to pages over it): both close, play resumes.
    void backFromPause();
    void loadSE();
    void playSE(SoundEffect effect);

    // --- fields, in this order ---
    MemoryCardsDealer* dealer = nullptr;
    GameObject* gameObject = nullptr;
    ParameterLayer* parameterLayer = nullptr;
    OptionLayer* optionLayer = nullptr;
    bool isSimpleCardType = false;
    bool isOptionScreen = false;
    Layout layout = Layout::Tall;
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
    /// How far the skip button rose, to go down by as much.
    float passButtonTravel = 42.0f;

    // --- the parts of init ---
    /// The game type's match with the stored settings (COM strength, flip speed, card style).
    void readSettings(match::GameType type);
    void listenForInput();
    void addBackground();
    /// The table, the messages, the panels and the option screens, in drawing order.
    void addLayers();
    /// The stage select, the start options or (no choice to make) nothing before the deal.
    void openFirstScreen(match::GameType type);
    /// Leaves the pause menu: play goes on 0.25 s later, with any step held while it was open.
    void resumePlay();
    /// Shows what the game core decided, in its order.
    void carryOut(const match::Orders& orders);
    void carryOut(const match::Order& order);
    /// The stage's limit panel rises.
    void showLimit();
    /// Play begins: touches count; in a match the panels show both seats and the mover.
    void showPlayStart();
    /// A person (true) or the COM moves: touches, the buttons and the help button follow.
    void letMove(bool person);
    /// A taken pair leaves the table, the way of the game type.
    void showTaken(const match::Order& order);
    /// The end of play is on display: the stage's or the round's outcome.
    void showPlayEnd(const match::RoundOutcome& round);
    void showStageEnd();
    void showRoundEnd(const match::RoundOutcome& outcome);
    /// The outcome shown for a round won by a seat (-1: drawn).
    FinishKind roundFinishKind(int winner) const;
    /// A lost stage offers its retry and back buttons.
    void offerRetry();
    /// The player tapped the outcome: the next round, stage or the match result.
    void leavePlayEnd();
    /// After the last stage: the review request, unless it was answered before.
    void leaveLastStage();
    void dealNextRound();
    void showMatchResult(match::Winner winner);
    void settleMatchResult(match::Winner winner);
    void showOutcomeTaken(match::AfterOutcome next);
    /// Runs fn after d seconds on this layer, unless play has moved on (a new deal or the end).
    void afterInPlay(double d, std::function<void()> fn);
    /// Runs fn after d seconds on this layer.
    void after(double d, std::function<void()> fn);
    void startDealAfterScreen();

    match::Game game_;
    /// Pictures decoded ahead for what comes next, held until it shows them.
    std::vector<std::shared_ptr<eng::Image>> picturesAhead_;
    eng::ListenerId readyListener_ = 0;
    eng::ListenerId flipListener_ = 0;
    eng::ListenerId touchListener_ = 0;
    eng::ListenerId keyListener_ = 0;
};
