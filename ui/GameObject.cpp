/*
 * Slides pictures and text over the layer in three groups: a turn or prompt banner, the outcome of
 * a round and the result of a match. Pieces enter as children under fixed tags, and the put-away
 * methods look them up by those tags instead of keeping pointers. renderFinish, renderResult and
 * renderDuelResult also store the kind they were given, and putAwayFinish and putAwayResult choose
 * the way out from it, so showing has to come before putting away. A banner differs: it leaves by
 * itself after its rest, unless putAwayMessage sends it off sooner.
 */
#include "ui/GameObject.h"

#include <string>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "lang/Lang.h"
#include "manager/AssetNames.h"
#include "manager/GameManager.h"
#include "manager/Language.h"

namespace {

// One rate for all the eased slides here, so pieces that move together speed up and slow down
// alike.
constexpr float kEaseRate = 3.0f;

// Indexed by the number of a MessageKind, so the order must follow that enum, and a new entry also
// needs the range check in renderMessage widened. The two suit entries are the same text, because
// the far one differs in place and rotation alone.
constexpr const char* kMessages[] = {
    "あなたの先攻です",       "　　の先攻です",         "　　の先攻です",
    "ステージを選んで下さい", "ゲームの設定を行います",
};

constexpr const char* kMessageFrameFile = "frm/message_frame.png";

}  // namespace

// Names the same constant that renderMessage loads, so the list and the banner cannot drift apart.
std::vector<std::string> GameObject::bannerPictures() { return {kMessageFrameFile}; }

// Content size is the width before scaling, so this can be worked out in one step: 295 points in a
// room of 236 gives a scale of 0.8, which lowers the text's height as well. A label that fits
// keeps the scale it has.
void GameObject::fitWidth(eng::Label& label, float room) {
    const float width = label.getContentSize().width;
    if (width > room) label.setScale(room / width);
}

// Expects both nodes to be placed and scaled already, in the same parent's space and centred on
// their positions. renderMessage therefore calls it after fitWidth.
void GameObject::placeMarkBefore(eng::Label& label, eng::Sprite& mark) {
    // The mark stands in the gap the message's leading blanks leave (two full-width spaces in
    // Japanese). Where it would reach into the text there (blanks of another width), the blanks
    // give way: the text moves right and the mark and the text are centred together.
    const std::string& text = label.getString();
    // Counts bytes, not characters: a full-width space takes three bytes in UTF-8. At the end of
    // the text both comparisons fail, so a text of blanks alone ends the loop too.
    size_t start = 0;
    while (true) {
        if (text.compare(start, 1, " ") == 0) {
            start += 1;
        } else if (text.compare(start, 3, "\u3000") == 0) {
            start += 3;
        } else {
            break;
        }
    }
    const float scale = label.getScale();
    const float whole = label.getContentSize().width * scale;
    const std::string rest = text.substr(start);
    // Measured at the label's own font and size, then scaled, so that it can be compared with the
    // width of the whole text.
    const float restWidth =
        eng::measureText(rest, label.getFontName(), label.getFontSize()).width * scale;
    const float markWidth = mark.getContentSize().width * mark.getScale();
    const float centre = label.getPositionX();
    // The text's right edge less the width without blanks. If each character is 18 points wide,
    // seven with two leading blanks make 126 and 90, so the text starts 27 points left of centre.
    // A mark 26 wide standing 40 left of centre ends just there and fits.
    const float textStart = centre - whole / 2 + (whole - restWidth);
    // Half a point of slack: the Japanese mark has always ended right where its text begins.
    if (mark.getPositionX() + markWidth / 2 <= textStart + 0.5f) return;
    // Left edge of mark, gap and text taken as one group. With a mark of 26, a gap of 4 and text
    // of 100 the group is 130 wide: it starts 65 left of centre, the mark's middle is at -52 and
    // the text's middle at +15.
    const float left = centre - (markWidth + kMarkGap + restWidth) / 2;
    label.setString(rest);
    label.setPositionX(left + markWidth + kMarkGap + restWidth / 2);
    mark.setPositionX(left + markWidth / 2);
}

bool GameObject::init() {
    if (!eng::Layer::init()) return false;
    setContentSize(eng::Director::getInstance().getVisibleSize());
    return true;
}

// The pointer returned is borrowed: the layer's child list keeps the sprite alive. Callers check
// it for null before they start an action on it.
eng::Sprite* GameObject::addPiece(const char* file, float x, float y, float w, float h, eng::Vec2 p,
                                  int tag, bool turned) {
    auto s = eng::Sprite::create(file, eng::Rect(x, y, w, h));
    if (!s) return nullptr;
    s->setPosition(p);
    // Turned before it moves, so it reads the right way up from the far side all the way in.
    if (turned) s->setRotation(180);
    addChild(s, 0, tag);
    return s.get();
}

// A tag with no child is passed over, so callers can name pieces that this outcome never had, such
// as the right half of a drawn round.
void GameObject::sendAway(int tag, eng::Vec2 delta, double seconds, double wait) {
    eng::Node* n = getChildByTag(tag);
    if (!n) return;
    auto move = eng::easeIn(eng::moveBy(seconds, delta), kEaseRate);
    if (wait > 0)
        n->runAction(eng::sequence(eng::delay(wait), move, eng::removeSelf()));
    else
        n->runAction(eng::sequence(move, eng::removeSelf()));
}

void GameObject::renderMessage(MessageKind message, int suit, double rest) {
    const int kind = static_cast<int>(message);
    // Keeps the index inside kMessages; a kind outside it shows nothing.
    if (kind < 0 || kind > 4) return;
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height;
    float y = 14 * h / 16;
    // The prompts over the option frame; on the short screen they keep to the top edge, clear
    // of the frame.
    if (message == MessageKind::ChooseStage || message == MessageKind::SetUpGame)
        y = GameManager::getInstance()->getBgType() == 2 ? h - 26 : 15 * h / 16;
    const bool farSide = message == MessageKind::SuitGoesFirstFar;
    // The near banner's height seen from the opposite edge: on a height of 480, 420 becomes 60.
    if (farSide) y = 2 * h / 16;

    auto frame = eng::Sprite::create(kMessageFrameFile);
    if (!frame) return;
    frame->setPosition(-w / 2, y);
    // The label and the mark are children of the frame and turn with it, so their places below are
    // the same for both sides.
    if (farSide) frame->setRotation(180);
    const eng::Size fs = frame->getContentSize();

    auto label =
        eng::Label::createWithSystemFont(lang::tr(kMessages[kind]), language::labelFont(),
                                         kMessagePoints);
    if (label) {
        label->setPosition(fs.width / 2, fs.height / 2);
        label->setTextColor(eng::Color3B::white());
        fitWidth(*label, kMessageRoom);
        frame->addChild(label);
    }
    if (message == MessageKind::SuitGoesFirst || farSide) {
        if (auto mark = eng::Sprite::create(assets::markFile(suit))) {
            mark->setScale(kMarkScale);
            // Set before placeMarkBefore, which reads this position to see whether the mark
            // reaches into the text. Without a label the mark simply stays here.
            mark->setPosition(fs.width / 2 - 40, fs.height / 2);
            if (label) placeMarkBefore(*label, *mark);
            frame->addChild(mark);
        }
    }
    addChild(frame, 0, kTagMessage);
    // Two moves of one screen width each: with a width of 320 the frame's middle goes from -160 to
    // 160, rests, then goes on to 480 and is removed.
    frame->runAction(
        eng::sequence(eng::easeOut(eng::moveBy(0.25, {w, 0}), kEaseRate), eng::delay(rest),
                      eng::easeIn(eng::moveBy(0.25, {w, 0}), kEaseRate), eng::removeSelf()));
}

void GameObject::putAwayMessage() {
    const float w = eng::Director::getInstance().getVisibleSize().width;
    // Goes through all the children, since more than one banner can carry the tag when a new one
    // comes before the last has left.
    for (const auto& c : getChildren()) {
        if (c->getTag() != kTagMessage) continue;
        // With its tag gone, a second call passes this banner over instead of starting its exit
        // again.
        c->setTag(-1);  // on its way out
        // This also drops the removal at the end of the banner's first sequence, so the new
        // sequence needs its own.
        c->stopAllActions();
        // Moves to a fixed place, not by a distance, because the banner may have been stopped
        // anywhere on its way.
        c->runAction(eng::sequence(
            eng::easeIn(eng::moveTo(0.25, {3 * w / 2, c->getPositionY()}), kEaseRate),
            eng::removeSelf()));
    }
}

void GameObject::renderFinish(FinishKind finish, int suit) {
    // Kept for putAwayFinish, which lets lost outcomes fall and sends the others off sideways.
    finishType = finish;
    const int kind = static_cast<int>(finish);
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height;
    const float y = h / 2;
    auto slide = [](eng::Sprite* s, float toX) {
        if (s) s->runAction(eng::easeOut(eng::moveTo(0.2, {toX, s->getPositionY()}), kEaseRate));
    };

    // The first four outcomes are the rows of one picture.
    if (kind >= 0 && kind <= 3) {
        // Each row is 64 points high, so kind 2 is cut from 128 down. Its halves, 160 wide, stop
        // at a quarter and three quarters of the width: on 320 that is 80 and 240, and they meet
        // in the middle.
        const float row = 64.0f * kind;
        slide(addPiece("str/clear_text.png", 0, row, 160, 64, {-w / 2, y}, kTagFinishLeft, false),
              w / 4);
        slide(addPiece("str/clear_text.png", 160, row, 160, 64, {3 * w / 2, y}, kTagFinishRight,
                       false),
              3 * w / 4);
    } else if (finish == FinishKind::SuitWon) {
        slide(addPiece("str/suit_text.png", 0, 64.0f * suit, 160, 64, {-w / 2, y}, kTagFinishLeft,
                       false),
              w / 4 - 28);
        // The same region that ComBeaten shows as its right half; the suit's name takes the place
        // of the left one.
        slide(addPiece("str/clear_text.png", 160, 0, 160, 64, {3 * w / 2, y - 8}, kTagFinishRight,
                       false),
              3 * w / 4 - 28);
    } else if (finish == FinishKind::SuitWonFar) {
        // Mirrored for the player across the device: the suit name comes in from the right.
        slide(addPiece("str/suit_text.png", 0, 64.0f * suit, 160, 64, {3 * w / 2, y},
                       kTagFinishLeft, true),
              3 * w / 4 + 28);
        slide(addPiece("str/clear_text.png", 160, 0, 160, 64, {-w / 2, y}, kTagFinishRight, true),
              w / 4 + 28);
    } else {
        // The fifth row, as a single piece in the middle. Nothing is added under kTagFinishRight.
        slide(addPiece("str/clear_text.png", 0, 256, 160, 64, {-w / 2, y}, kTagFinishLeft, false),
              w / 2);
    }
}

void GameObject::showTouchHint() {
    // Calling again while a hint is up changes nothing. putAwayFinish clears the tag, so a new
    // hint can come while the old one still fades.
    if (getChildByTag(kTagTouchHint)) return;
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    auto label = eng::Label::createWithSystemFont(lang::tr(kTouchHintText), language::labelFont(), 14);
    if (!label) return;
    // Under the outcome's pieces (and the last stage's strip), over the empty table.
    label->setPosition(vs.width / 2, vs.height / 2 - 72);
    label->setTextColor(eng::Color3B::white());
    label->setOpacity(0);
    addChild(label, 0, kTagTouchHint);
    label->runAction(eng::fadeIn(0.25));
}

void GameObject::putAwayFinish() {
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    if (eng::Node* hint = getChildByTag(kTagTouchHint)) {
        hint->setTag(-1);
        hint->runAction(eng::sequence(eng::fadeOut(0.25), eng::removeSelf()));
    }
    // The fall carries a piece from mid-height to 128 points below the bottom edge, and the right
    // half sets off a quarter of a second after the left.
    if (finishType == FinishKind::ComWon || finishType == FinishKind::StageFailed) {
        // A lost round or a failed stage drops out of sight.
        const eng::Vec2 fall(0, -(vs.height / 2 + 128));
        sendAway(kTagFinishLeft, fall, 0.5, 0);
        sendAway(kTagFinishRight, fall, 0.5, 0.25);
    } else {
        sendAway(kTagFinishLeft, {vs.width, 0}, 0.5, 0);
        sendAway(kTagFinishRight, {vs.width, 0}, 0.5, 0);
    }
}

void GameObject::renderResult(int kind) {
    resultType = static_cast<char>(kind);
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height;
    // Takes 1 and 11 together; 0 and -1 leave remainders of 0 and -1 and go to the other branch.
    if (kind % 10 == 1) {
        // The last stage's pieces stand closer together, so that the review dialog opened
        // over them hides the crown too, and the strip keeps below the word.
        const bool last = kind == 11;
        const float bannerY = last ? h / 2 + 58 : h / 2 + 96;
        const float stripY = last ? h / 2 - 44 : h / 2 - 48;
        if (auto* b =
                addPiece("str/victory.png", 0, 0, 256, 96, {-w / 2, bannerY}, kTagBanner, false))
            b->runAction(eng::easeOut(eng::moveBy(0.25, {w, 0}), kEaseRate));
        if (auto* s =
                addPiece("str/victory.png", 0, 176, 256, 32, {3 * w / 2, stripY}, kTagStrip, false))
            s->runAction(eng::easeOut(eng::moveBy(0.25, {-w, 0}), kEaseRate));
        // Results and words are numbered apart: a won match (1) asks for word 2, the last stage
        // keeps 11.
        const int word = kind == 11 ? 11 : 2;
        runAction(eng::sequence(eng::delay(0.2),
                                eng::callFunc([this, word] { renderResultString(word); })));
    } else {
        renderResultString(kind);
        // Both halves of the lost picture have landed after 0.75 seconds, so the greying starts on
        // pictures at rest. A draw is not greyed from here.
        if (kind == 0)
            runAction(
                eng::sequence(eng::delay(1.5), eng::callFunc([this] { renderResultEffect(0); })));
    }
}

void GameObject::renderResultString(int kind) {
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height;
    if (kind == 2) {
        // The halves are 128 wide and stop 64 points either side of the middle, so they join into
        // one word.
        if (auto* l =
                addPiece("str/victory.png", 0, 96, 128, 96, {-w / 2, h / 2}, kTagWordLeft, false))
            l->runAction(eng::easeOut(eng::moveBy(0.2, {w - 64, 0}), kEaseRate));
        if (auto* r = addPiece("str/victory.png", 128, 96, 128, 96, {3 * w / 2, h / 2},
                               kTagWordRight, false))
            r->runAction(eng::easeOut(eng::moveBy(0.2, {64 - w, 0}), kEaseRate));
    } else if (kind == 11) {
        if (auto* s = addPiece("str/winner.png", 0, 128, 256, 64, {3 * w / 2, h / 2 - 6},
                               kTagWordLeft, false))
            s->runAction(eng::easeOut(eng::moveBy(0.2, {-w, 0}), kEaseRate));
    } else if (kind == 0 || kind == -1) {
        const char* file = kind == 0 ? "str/lose.png" : "str/draw.png";
        // From 128 points above the top edge down to mid-height.
        const eng::Vec2 fall(0, -(h / 2 + 128));
        if (auto* l = addPiece(file, 0, 0, 128, 128, {w / 2 - 64, h + 128}, kTagPictureLeft, false))
            l->runAction(eng::easeOut(eng::moveBy(0.5, fall), kEaseRate));
        if (auto* r =
                addPiece(file, 128, 0, 128, 128, {w / 2 + 64, h + 128}, kTagPictureRight, false))
            r->runAction(
                eng::sequence(eng::delay(0.25), eng::easeOut(eng::moveBy(0.5, fall), kEaseRate)));
    }
}

void GameObject::renderResultEffect(int kind) {
    if (kind > 0) return;
    for (int tag : {kTagPictureLeft, kTagPictureRight})
        if (eng::Node* n = getChildByTag(tag)) n->runAction(eng::tintTo(1.0, 100, 100, 100));
}

void GameObject::renderDuelResult(int kind, char suit, bool faceToFace) {
    // The kind does not change what is drawn here; putAwayResult reads it to choose the exit.
    resultType = static_cast<char>(kind);
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height;
    eng::Sprite* first;
    eng::Sprite* second;
    if (!faceToFace) {
        first = addPiece("str/victory.png", 0, 0, 256, 96, {-w / 2, h / 2 + 88}, kTagBanner, false);
        second =
            addPiece("str/victory.png", 0, 176, 256, 32, {3 * w / 2, h / 2 - 48}, kTagStrip, false);
    } else {
        // Face to face, strip and banner trade tags and their heights are mirrored about the
        // middle (+88 becomes -88, -48 becomes +48). The entry sides stay the same, so the two
        // slides below serve both layouts.
        first =
            addPiece("str/victory.png", 0, 176, 256, 32, {-w / 2, h / 2 + 48}, kTagBanner, true);
        second =
            addPiece("str/victory.png", 0, 0, 256, 96, {3 * w / 2, h / 2 - 88}, kTagStrip, true);
    }
    if (first) first->runAction(eng::easeOut(eng::moveBy(0.25, {w, 0}), kEaseRate));
    if (second) second->runAction(eng::easeOut(eng::moveBy(0.25, {-w, 0}), kEaseRate));

    // Everything is captured by value because the callback runs after this method has returned.
    runAction(eng::sequence(eng::delay(0.2), eng::callFunc([this, suit, faceToFace, w, h] {
                                auto slide = [](eng::Sprite* s, float toX) {
                                    if (s)
                                        s->runAction(eng::easeOut(
                                            eng::moveTo(0.2, {toX, s->getPositionY()}), kEaseRate));
                                };
                                const float wordFrom = faceToFace ? 3 * w / 2 : -w / 2;
                                const float markFrom = faceToFace ? -w / 2 : 3 * w / 2;
                                // The stops are fixed points, not shares of the width. Each pair
                                // adds up to 320 (132 and 188, 256 and 64), so one layout mirrors
                                // the other on a screen that wide.
                                slide(addPiece("str/winner.png", 0, 0, 192, 64, {wordFrom, h / 2},
                                               kTagWordLeft, faceToFace),
                                      faceToFace ? 188 : 132);
                                // The picture holds four marks; any other suit number has none to show.
                                if (suit >= 0 && suit <= 3)
                                    slide(addPiece("str/winner.png", 64.0f * suit, 64, 64, 64,
                                                   {markFrom, h / 2}, kTagWordRight, faceToFace),
                                          faceToFace ? 64 : 256);
                            })));
}

void GameObject::putAwayResult() {
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    // Stage wins and duels use the same four tags, so one set of exits serves both; the last stage
    // has no right word piece, and sendAway skips it.
    if (resultType > 0) {
        sendAway(kTagBanner, {vs.width, 0}, 0.5, 0);
        sendAway(kTagStrip, {vs.width, 0}, 0.5, 0);
        sendAway(kTagWordLeft, {-vs.width, 0}, 0.5, 0);
        sendAway(kTagWordRight, {-vs.width, 0}, 0.5, 0);
    } else {
        const eng::Vec2 fall(0, -(vs.height / 2 + 128));
        sendAway(kTagPictureLeft, fall, 0.5, 0);
        // Waits as long as the left half's fall lasts, so the halves drop one after the other.
        sendAway(kTagPictureRight, fall, 0.5, 0.5);
    }
}
