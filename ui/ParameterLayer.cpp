#include "ui/ParameterLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "lang/Lang.h"
#include "manager/AssetNames.h"
#include "manager/Language.h"

namespace {

constexpr const char* kFrameFile = "frm/data_frame_blank.png";
constexpr const char* kFlagFile = "card/flag.png";
constexpr const char* kHandFile = "card/hand.png";
constexpr const char* kClockFile = "card/clock.png";
constexpr float kFlagOffset = 32.0f;

// The clock reads minutes and seconds; a count that ran below zero reads 0:00.
std::string clockText(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}

// The miss that ends a stage is one over its allowance: the count stops at the limit.
std::string missText(int used, int limit) {
    if (used > limit) used = limit;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d", used, limit);
    return buf;
}

}  // namespace

std::vector<std::string> ParameterLayer::picturesForPlay(bool stageMode, const int8_t marks[2]) {
    if (stageMode) return {kFrameFile, kHandFile, kClockFile};
    return {kFrameFile, assets::markFile(marks[0]), assets::markFile(marks[1]), kFlagFile};
}

bool ParameterLayer::init() {
    if (!eng::Layer::init()) return false;
    setContentSize(eng::Director::getInstance().getVisibleSize());
    return true;
}

eng::Sprite* ParameterLayer::addFrame(eng::Vec2 p, int tag) {
    auto frame = eng::Sprite::create(kFrameFile);
    if (!frame) return nullptr;
    frame->setPosition(p);
    addChild(frame, 0, tag);
    return frame.get();
}

void ParameterLayer::putText(eng::Node* frame, const char* text, eng::Vec2 p, int tag) {
    auto label = eng::Label::createWithSystemFont(text, language::labelFont(), margin());
    if (!label) return;
    label->setPosition(p);
    label->setTextColor(eng::Color3B::white());
    frame->addChild(label, 0, tag);
}

void ParameterLayer::replaceText(eng::Node* frame, const char* text) {
    const eng::Size fs = frame->getContentSize();
    frame->removeChildByTag(kTagText);
    putText(frame, text, {5 * fs.width / 8, fs.height / 2}, kTagText);
    eng::Node* label = frame->getChildByTag(kTagText);
    eng::Node* icon = frame->getChildByTag(kTagLimitIcon);
    if (!label || !icon) return;
    // The text stays right of the icon and inside the rim, however long it reads: centred where
    // it always was while it fits, then moved right, and past the room only made narrower.
    const float iconRight =
        icon->getPositionX() + icon->getContentSize().width * icon->getScale() / 2;
    const float left = iconRight + kTextGap, right = fs.width - kRimWidth;
    float width = label->getContentSize().width;
    if (width > right - left) {
        label->setScale((right - left) / width);
        width = right - left;
    }
    const float x = std::clamp(label->getPositionX(), left + width / 2, right - width / 2);
    label->setPositionX(x);
}

bool ParameterLayer::renderParamData(char player, char mark, bool faceToFace) {
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height, m = margin();
    const float x0 = player == 0 ? -3 * w / 16 : 19 * w / 16;
    const float y = faceToFace ? m : h - m;
    eng::Sprite* frame = addFrame({x0, y}, player + 1);
    if (!frame) return false;
    const eng::Size fs = frame->getContentSize();
    if (auto icon = eng::Sprite::create(assets::markFile(mark))) {
        icon->setPosition(fs.width / 4, fs.height / 2);
        icon->setScale(isShortSize ? 0.2f : 0.3f);
        frame->addChild(icon, 0, kTagLimitIcon);
    }
    replaceText(frame, lang::tr("０枚"));
    if (faceToFace) frame->setRotation(180);
    const float dx = player == 0 ? 6 * w / 16 : -6 * w / 16;
    frame->runAction(eng::easeIn(eng::moveBy(0.25, {dx, 0}), 3.0f));
    return true;
}

bool ParameterLayer::updateGainCardData(char player, char count, bool total) {
    eng::Node* frame = getChildByTag(player + 1);
    if (!frame) return false;
    char buf[32];
    const char* format = total ? lang::trn("計%d枚", "計%d枚", static_cast<unsigned long>(count))
                               : lang::trn("%d枚", "%d枚", static_cast<unsigned long>(count));
    std::snprintf(buf, sizeof buf, format, static_cast<int>(count));
    replaceText(frame, buf);
    return true;
}

float ParameterLayer::winStarX(char player, char starIndex) const {
    const float w = eng::Director::getInstance().getVisibleSize().width;
    // The stars stand in the gap between the panels, between the two spots where the turn flag
    // rests: each player's on its own half, from its own side in, a point apart, so that they
    // can be counted and are seen to be whose.
    const float flagHalf = kFlagPicturePoints * flagScale() / 2 + 1;  // a point off the flag
    const float left = w / 2 - 44 + flagHalf, right = w / 2 + 36 - flagHalf;
    const float step = kStarPoints + 1;
    return player == 0 ? left + kStarPoints / 2 + starIndex * step
                       : right - kStarPoints / 2 - starIndex * step;
}

bool ParameterLayer::updateWinData(char player, char starIndex, bool faceToFace) {
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    const float h = vs.height, m = margin();
    const float x = winStarX(player, starIndex);
    auto star = eng::Sprite::create("card/clear_star.png");
    if (!star) return false;
    if (player == 1 && faceToFace) {
        star->setRotation(180);
        star->setPosition(x, m);
    } else {
        star->setPosition(x, h - m);
    }
    star->setOpacity(0);
    star->setScale(1.0f);
    addChild(star);
    const float scale = kStarPoints / kStarPicturePoints;
    star->runAction(
        eng::spawn(eng::fadeIn(0.2), eng::rotateBy(0.2, 360), eng::scaleTo(0.2, scale)));
    return true;
}

void ParameterLayer::putAwayParamData() {
    const float w = eng::Director::getInstance().getVisibleSize().width;
    if (eng::Node* p0 = getChildByTag(kTagPanel0))
        p0->runAction(eng::sequence(eng::moveBy(0.25, {-w / 4, 0}), eng::removeSelf()));
    if (eng::Node* p1 = getChildByTag(kTagPanel1))
        p1->runAction(eng::sequence(eng::moveBy(0.25, {w / 4, 0}), eng::removeSelf()));
}

void ParameterLayer::renderFlag(char leadPlayer, bool faceToFace) {
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height, m = margin();
    struct Place {
        eng::Vec2 p;
        bool turned;
    };
    Place a, b;
    if (!faceToFace) {
        // One flag between the two top panels; B waits above the top edge.
        a = leadPlayer == 1 ? Place{{w / 2 + 36, h - m}, true} : Place{{w / 2 - 44, h - m}, false};
        b = {{w / 2 + 44, h - m + 32}, true};
    } else if (leadPlayer == 1) {
        // Each player has a flag at the far edge; only the mover's is on screen.
        a = {{w / 2 - 44, h - m + 32}, true};
        b = {{w / 2 + 44, 32 - m}, true};
    } else {
        a = {{w / 2 - 44, h - m}, false};
        b = {{w / 2 + 44, -m}, true};
    }
    const float scale = flagScale();
    for (auto [place, tag] : {std::pair{a, int(kTagFlagA)}, std::pair{b, int(kTagFlagB)}}) {
        auto flag = eng::Sprite::create(kFlagFile);
        if (!flag) continue;
        flag->setPosition(place.p);
        flag->setScale(scale);
        if (place.turned) flag->setRotation(180);
        flag->setOpacity(0);
        addChild(flag, 0, tag);
        flag->runAction(eng::fadeIn(0.25));
    }
}

void ParameterLayer::moveFlag(char nextPlayer, bool faceToFace) {
    if (!faceToFace) {
        eng::Node* a = getChildByTag(kTagFlagA);
        if (!a) return;
        const float dx = nextPlayer == 1 ? 80.0f : -80.0f;
        a->runAction(eng::sequence(eng::moveBy(0.25, {dx, 0}),
                                   eng::callFunc([a] { a->setRotation(a->getRotation() + 180); })));
        return;
    }
    // The same 32 points that renderFlag keeps a waiting flag off screen by, on either screen.
    const float dy = nextPlayer == 0 ? -kFlagOffset : kFlagOffset;
    for (int tag : {int(kTagFlagA), int(kTagFlagB)})
        if (eng::Node* f = getChildByTag(tag)) f->runAction(eng::moveBy(0.25, {0, dy}));
}

bool ParameterLayer::renderLimit(int limit, char limitType, char stage) {
    if (limitType == 0) limitCount = limit;
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height, m = margin();
    bool ok = true;
    if (eng::Sprite* sf = addFrame({-3 * w / 16, h - m}, kTagStageFrame)) {
        const eng::Size fs = sf->getContentSize();
        char buf[32];
        std::snprintf(buf, sizeof buf, "STAGE %d", static_cast<int>(stage));
        putText(sf, buf, {fs.width / 2, fs.height / 2}, -1);
    } else {
        ok = false;
    }
    if (eng::Sprite* lf = addFrame({19 * w / 16, h - m}, kTagLimitFrame)) {
        const eng::Size fs = lf->getContentSize();
        if (auto icon = eng::Sprite::create(limitType == 0 ? kHandFile : kClockFile)) {
            icon->setPosition(fs.width / 4, fs.height / 2);
            icon->setScale(isShortSize ? 0.2f : 0.25f);
            lf->addChild(icon, 0, kTagLimitIcon);
        }
        const std::string text = limitType == 0 ? missText(0, limit) : clockText(limit);
        replaceText(lf, text.c_str());
    } else {
        ok = false;
    }
    return ok;
}

bool ParameterLayer::updateLimit(int value, char limitType) {
    eng::Node* frame = getChildByTag(kTagLimitFrame);
    if (!frame) return false;
    const std::string text = limitType != 0 ? clockText(value) : missText(value, limitCount);
    replaceText(frame, text.c_str());
    return true;
}

bool ParameterLayer::popUpLimit(bool in) {
    const float step = 6 * eng::Director::getInstance().getVisibleSize().width / 16;
    for (int tag : {int(kTagLimitFrame), int(kTagStageFrame)}) {
        eng::Node* frame = getChildByTag(tag);
        if (!frame) return false;
        // The limit frame lives at the right edge, the stage frame at the left.
        const float dx = (tag == kTagLimitFrame) == in ? -step : step;
        if (in)
            frame->runAction(eng::moveBy(0.25, {dx, 0}));
        else
            frame->runAction(eng::sequence(eng::moveBy(0.25, {dx, 0}), eng::removeSelf()));
    }
    return true;
}

void ParameterLayer::reset(bool all) {
    if (all) {
        removeAllChildren();
        return;
    }
    for (int tag : {int(kTagFlagA), int(kTagFlagB)})
        if (eng::Node* f = getChildByTag(tag))
            f->runAction(eng::sequence(eng::fadeOut(0.25), eng::removeSelf()));
}
