#include "table/Card.h"

#include <cstdio>

#include "engine/Action.h"
#include "engine/Events.h"
#include "engine/Sprite.h"

namespace {

// Where both sides sit inside the 100 x 150 card.
constexpr eng::Vec2 kSideCentre{50.0f, 75.0f};

void postFlipped() { eng::EventDispatcher::getInstance().dispatchCustomEvent("FLIPED"); }

}  // namespace

bool Card::init() {
    if (!eng::Layer::init()) return false;
    faceShown = false;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    setContentSize(eng::Size(100.0f, 150.0f));
    return true;
}

std::string Card::backFrameName(bool simple) { return simple ? "z01s.png" : "z01.png"; }

std::string Card::faceFrameName(int n, bool simple) {
    char suit;
    int rank;
    if (n <= 13) {
        suit = 's';
        rank = n;
    } else if (n <= 26) {
        suit = 'h';
        rank = n - 13;
    } else if (n <= 39) {
        suit = 'c';
        rank = n - 26;
    } else if (n > 52) {
        // The two jokers are drawn as x01 and x03.
        suit = 'x';
        rank = n == 53 ? 1 : 3;
    } else {
        suit = 'd';
        rank = n - 39;
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "%c%02d%s.png", suit, rank, simple ? "s" : "");
    return buf;
}

void Card::addBack(bool simple) {
    // Without the sheet loaded there is no sprite: the card stays usable, just invisible.
    auto back = eng::Sprite::createWithSpriteFrameName(backFrameName(simple));
    if (!back) return;
    back->setScale(1.0f);
    back->setPosition(kSideCentre);
    addChild(back, kZBack, kTagBack);
}

void Card::addFace(int faceNumber, bool simple) {
    cardID = faceNumber - 1;
    auto face = eng::Sprite::createWithSpriteFrameName(faceFrameName(faceNumber, simple));
    if (!face) return;
    face->setPosition(kSideCentre);
    face->setScale(1.0f);
    face->setVisible(false);
    addChild(face, kZFace, kTagFace);
}

void Card::setBackSide() { addBack(false); }
void Card::setBackSideSimple() { addBack(true); }
void Card::setFaceSide(int faceNumber) { addFace(faceNumber, false); }
void Card::setFaceSideSimple(int faceNumber) { addFace(faceNumber, true); }

void Card::turnOut(float d, bool notify) {
    // The faces in play are decoded off the main thread while the first card turns: its face
    // shows from half-way through.
    if (auto* face = dynamic_cast<eng::Sprite*>(getChildByTag(kTagFace)))
        eng::SpriteFrameCache::getInstance().decodeSheetAheadOf(face->getSourceName());
    auto next = eng::callFunc([this, d, notify] { turnIn(d, notify); });
    eng::Node* shown = getChildByTag(faceShown ? kTagFace : kTagBack);
    if (shown) {
        shown->runAction(eng::sequence(eng::orbitCamera(d, 1, 0, 0, 90, 0, 0), eng::hide(), next));
    } else {
        // A missing side still takes its time, so the notice comes when the game expects it.
        runAction(eng::sequence(eng::delay(d), next));
    }
}

void Card::turnIn(float d, bool notify) {
    eng::Node* other = getChildByTag(faceShown ? kTagBack : kTagFace);
    if (other) {
        // Up at once, edge-on, so the frame that hides one side already draws the other.
        other->setVisible(true);
        other->setCameraScaleX(0.0f);
        std::vector<eng::ActionPtr> steps{eng::show(), eng::orbitCamera(d, 1, 0, 270, 90, 0, 0)};
        if (notify) steps.push_back(eng::callFunc(postFlipped));
        other->runAction(eng::sequence(std::move(steps)));
    } else if (notify) {
        runAction(eng::sequence(eng::delay(d), eng::callFunc(postFlipped)));
    }
    faceShown = !faceShown;
}

void Card::flipWithCall(float d) { turnOut(d, true); }
void Card::flip(float d) { turnOut(d, false); }

void Card::fadeOut(float duration, float endScale) {
    if (eng::Node* shown = getChildByTag(faceShown ? kTagFace : kTagBack))
        shown->runAction(eng::spawn(eng::scaleTo(duration, endScale), eng::fadeOut(duration)));
    if (eng::Node* other = getChildByTag(faceShown ? kTagBack : kTagFace)) other->setVisible(false);
}
