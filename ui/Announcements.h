// Every line the game says aloud for a player who cannot see the screen: what a sighted player
// sees at that moment, as words. The engine's announcer carries them. The Japanese wording is
// here (Announcements.cpp), each line a msgid of the message catalogue under the context
// "spoken"; the English is in po/en.po.
#pragma once

#include <string>

namespace say {

enum class Lang { Japanese, English };

/// The language the game's texts are shown in now.
Lang current();

/// Who a line is about: the one player of a stage, the person against the COM, the COM, or one
/// of two people.
enum class Who { You, Com, Player1, Player2 };

/// A card's name: "Seven of hearts", "Red joker"; ids 0-51 by suit (spades, hearts, clubs,
/// diamonds) and rank (ace to king), 52 and 53 the jokers.
std::string cardName(int id, Lang l = current());
/// The ring on a card: its place in reading order (top line first) and how it lies; faceUpId is
/// the card shown, or -1 for a card face down.
std::string cardFocus(int number, int total, int row, int column, int faceUpId,
                      Lang l = current());
/// A card turned up: its name.
std::string turned(int id, Lang l = current());
/// A card the COM turned, with its place: "The COM turns card 5: seven of hearts".
std::string comTurned(int number, int id, Lang l = current());
/// A pair taken, by whom (nobody named in a stage), and the cards left on the board.
std::string pair(bool named, Who who, int cardsLeft, Lang l = current());
/// Two cards that do not pair; in a stage with a miss limit, the misses left (-1: no limit).
std::string miss(int missesLeft, Lang l = current());
/// The turn passes to someone.
std::string turnOf(Who who, Lang l = current());
/// The stage begins: its number and its limit (seconds or misses).
std::string stageStart(int stage, bool timeLimit, int limit, Lang l = current());
/// The preview: every card face up for a few seconds.
std::string preview(int seconds, Lang l = current());
/// The stage clock.
std::string secondsLeft(int seconds, Lang l = current());
/// The outcome of a stage.
std::string stageCleared(int stage, Lang l = current());
std::string stageLostTime(Lang l = current());
std::string stageLostMisses(Lang l = current());
/// The outcome of a round of a match: its winner (named) or a draw, and the cards each took.
std::string roundWon(int round, Who winner, int cardsWinner, int cardsOther, Lang l = current());
std::string roundDrawn(int round, int cards, Lang l = current());
/// The outcome of a match.
std::string matchWon(Who winner, Lang l = current());
std::string matchDrawn(Lang l = current());
/// A match begins: against the COM or of two people, and its first round.
std::string matchStart(bool versusCom, Lang l = current());
std::string roundStart(int round, Lang l = current());

/// The screens, by their titles.
enum class Screen {
    Title,
    Settings,
    HowTo,
    Pause,
    StageSelect,
    StartOptions,
    Review,
};
std::string screenOpened(Screen s, Lang l = current());
/// What a how-to page (0 and 1: the match's, 10 and 11: the title's) says, read out.
std::string howToText(int page, Lang l = current());
/// A how-to page on show, read out: with the screen's title when it opens ("How to play. Page
/// 1 of 2. ..."), else its number and text.
std::string howToPage(bool opening, int number, int count, int page, Lang l = current());
/// A page of the how-to pages or the tutorial: "Page 2 of 5".
std::string page(int number, int count, Lang l = current());

/// The buttons the ring reaches, each with what it does.
enum class Button {
    StageMode,
    VersusCom,
    TwoPlayers,
    Settings,
    Sound,
    HowTo,
    Close,
    CloseTopRight,
    TurnPage,
    Review,
    Later,
    Pause,
    Skip,
    Retry,
    BackToTitle,
    Resume,
    Start,
    GoOn,
    NextStage,
};
std::string button(Button b, Lang l = current());
/// The sound switch, with its state.
std::string soundButton(bool on, Lang l = current());
/// A button of a row of choices, with whether it is the chosen one: "COM strength 3, chosen".
enum class Choice {
    ComStrength,  ///< value 1-5
    BoardCards,   ///< value: the number of cards
    FaceStyle,    ///< value 0 drawn, 1 simple
    FlipSpeed,    ///< value 0 slow, 1 normal, 2 fast
    Seating,      ///< value 0 normal, 1 face to face
    Language,     ///< value: the index of the language (lang::languages()), named in itself
};
std::string choice(Choice c, int value, bool chosen, Lang l = current());
/// A player's suit mark on the start options (suit 0-3: spades, hearts, clubs, diamonds).
std::string suitButton(int player, int suit, Lang l = current());
/// A stage on the stage select.
std::string stageButton(int stage, bool cleared, Lang l = current());

}  // namespace say
