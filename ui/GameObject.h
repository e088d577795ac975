// The message layer over the table: turn-order and prompt banners, round outcomes, match
// results, the last-stage celebration and the store-review dialog. The pieces are regions cut
// from pre-drawn text pictures; they fly in from the edges and out again when asked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Node.h"
#include "ui/ReviewDialog.h"

namespace eng {
class Label;
class Sprite;
}

/// The banners of renderMessage.
enum class MessageKind : int {
    YouGoFirst = 0,        ///< "you move first", against the COM
    SuitGoesFirst = 1,     ///< the suit's holder moves first, read from the near side
    SuitGoesFirstFar = 2,  ///< the same turned for the far player, face to face, at the bottom
    ChooseStage = 3,       ///< prompt over the stage select
    SetUpGame = 4,         ///< prompt over the start options
};

/// The round outcomes of renderFinish (and getFinishType).
enum class FinishKind : int {
    ComBeaten = 0,  ///< a round won against the COM
    ComWon = 1,     ///< a round lost against the COM
    StageCleared = 2,
    StageFailed = 3,
    SuitWon = 4,     ///< a two-player round, won by the holder of a suit
    SuitWonFar = 5,  ///< the same turned for the far player, face to face
    Drawn = 6,
};

class GameObject : public eng::Layer {
public:
    /// Children by tag.
    enum Tag : int {
        kTagBanner = 1,       ///< won match: banner (or the strip, face-to-face)
        kTagStrip = 2,        ///< won match: strip (or the banner, face-to-face)
        kTagWordLeft = 3,     ///< victory word left half, last-stage word, or winner word
        kTagWordRight = 4,    ///< victory word right half, or the winner's suit mark
        kTagPictureLeft = 5,  ///< lost / drawn picture, left half
        kTagPictureRight = 6,
        kTagMessage = 7,  ///< message frame
        kTagFinishLeft = 20,
        kTagFinishRight = 21,
        kTagTouchHint = 22,  ///< "touch for what comes next", under an outcome
        kTagReviewVeil = ReviewDialog::kTagVeil,  ///< dims the table behind the review dialog
        kTagReviewDialog = ReviewDialog::kTagDialog,
    };

    /// The pictures of a message banner (the suit mark that one may show is a panel's too).
    static std::vector<std::string> bannerPictures();
    /// The banners' text size in points.
    static constexpr float kMessagePoints = 18;
    /// The message band's room for its text, between the suit ornaments at its ends.
    static constexpr float kMessageRoom = 236;
    /// The suit mark of "goes first": its share of the mark picture and its gap to the text.
    static constexpr float kMarkScale = 0.4f;
    static constexpr float kMarkGap = 4;

    bool init() override;

    /// How long a banner rests in the middle, unless its caller says otherwise.
    static constexpr double kMessageRest = 1.5;
    /// A banner that flies in (0.25 s), rests and flies out (0.25 s); suit is used by the two
    /// suit banners.
    void renderMessage(MessageKind kind, int suit, double rest = kMessageRest);
    /// Any banner still on show flies out now (the prompt of an option screen that is closing).
    void putAwayMessage();
    /// The round outcome; suit is used by the two suit outcomes.
    void renderFinish(FinishKind kind, int suit);
    /// Takes the round outcome away, and its hint.
    void putAwayFinish();
    /// The hint under an outcome that a touch goes on from; fades in.
    void showTouchHint();
    /// The hint's text.
    static constexpr const char* kTouchHintText = "タッチして次へ";
    /// The match outcome: 1 won, 0 lost, -1 draw against the COM, 11 last stage cleared.
    void renderResult(int kind);
    /// The outcome of a two-player match won by the player holding `suit`.
    void renderDuelResult(int kind, char suit, bool faceToFace);
    /// The word part of a result: 2 victory word, 11 last-stage word, 0 lost, -1 drawn.
    void renderResultString(int kind);
    /// Greys the lost picture (kind 0 or below).
    void renderResultEffect(int kind);
    /// Takes the match outcome away.
    void putAwayResult();
    /// Grows the review dialog in over the table.
    void openReviewDialog() { review.open(); }
    /// Shrinks the open review dialog away.
    void closeReviewDialog() { review.close(); }
    /// A touch on the open dialog.
    ReviewAnswer runReviewDialog(eng::Touch& touch) { return review.answer(touch.getLocation()); }
    /// True while the dialog is still growing in: it answers no touches yet.
    bool isReviewDialogArriving() const { return review.isArriving(); }
    /// The back key on the review dialog: its later button. True when it closed the dialog.
    bool declineReviewDialog() { return review.decline(); }

    char getResultType() const { return resultType; }
    FinishKind getFinishType() const { return finishType; }

protected:
    /// A region of a picture (points, top-left origin) placed at p and added with a tag; nullptr
    /// when the picture is missing.
    eng::Sprite* addPiece(const char* file, float x, float y, float w, float h, eng::Vec2 p,
                          int tag, bool turned);
    /// Slides the child with the tag by delta over `seconds` (ease-in 3) after `wait`, then removes it.
    void sendAway(int tag, eng::Vec2 delta, double seconds, double wait);
    /// Narrows a label that is wider than `room` points to that width.
    static void fitWidth(eng::Label& label, float room);
    /// Puts the mark in front of the label's text, in the room its leading blanks leave.
    static void placeMarkBefore(eng::Label& label, eng::Sprite& mark);

    char resultType = 0;
    FinishKind finishType = FinishKind::ComBeaten;
    ReviewDialog review{*this};
};
