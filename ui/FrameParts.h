// The small pieces the option screens build their frames from.
#pragma once

#include <algorithm>
#include <string>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace frameparts {

/// The sound switch's pictures, on and off (the title's menu and the pause menu).
inline constexpr const char* kSoundOnImage = "title/button_t5.png";
inline constexpr const char* kSoundOffImage = "title/button_t6.png";

/// The buttons of a row of choices that are not chosen: dimmed, their labels still clear on
/// their faces.
inline const eng::Color3B kGrey(190, 190, 190);
inline const eng::Color3B kWhite = eng::Color3B::white();
/// The frame round the chosen button of a row: dark ink on the panel's cream, so the choice is
/// told by more than the buttons' brightness.
inline const eng::Color3B kChosenFrame(58, 31, 6);
inline constexpr int kTagChosenFrame = 9001;
/// The tint of a sound switch with nothing to switch (no sound device).
inline const eng::Color3B kNoSoundTint(150, 150, 150);

/// The sound switch's picture: off whenever nothing can be heard, whatever the setting says.
inline const char* soundImage(bool on) {
    return on && eng::Audio::getInstance().canPlay() ? kSoundOnImage : kSoundOffImage;
}

/// "prefix" + n + ".png".
inline std::string numbered(const char* prefix, int n) {
    return std::string(prefix) + std::to_string(n) + ".png";
}

inline eng::Size visibleSize() { return eng::Director::getInstance().getVisibleSize(); }

/// A label keeps to `room` points across, however long its language makes it: a wider one is
/// narrowed to that width, a shorter one is left as it is.
inline void fitWidth(eng::Label& label, float room) {
    const float width = label.getContentSize().width;
    label.setScale(width > room ? room / width : 1.0f);
}

/// A sprite added to a parent at p with scale and tag; nullptr (nothing added) when the
/// picture is missing.
inline eng::Sprite* place(eng::Node* parent, const std::string& file, eng::Vec2 p, float scale,
                          int tag) {
    auto s = eng::Sprite::create(file);
    if (!s) return nullptr;
    s->setPosition(p);
    s->setScale(scale);
    parent->addChild(s, 0, tag);
    return s.get();
}

/// True when the child with the tag exists and its box holds the point (in the parent's space).
inline bool hits(const eng::Node* parent, int tag, eng::Vec2 p) {
    const eng::Node* n = parent->getChildByTag(tag);
    return n && n->getBoundingBox().containsPoint(p);
}

/// The side of a touch area a finger finds without aiming, in points.
inline constexpr float kFingerSide = 44.0f;

/// The child's box grown about its centre to at least kFingerSide each way: a small picture
/// still takes a finger's touch.
inline eng::Rect fingerArea(const eng::Node* n) {
    const eng::Rect b = n->getBoundingBox();
    const float w = std::max(b.size.width, kFingerSide), h = std::max(b.size.height, kFingerSide);
    return {b.midX() - w / 2, b.midY() - h / 2, w, h};
}

/// hits, with the child's finger-sized area.
inline bool hitsFingerArea(const eng::Node* parent, int tag, eng::Vec2 p) {
    const eng::Node* n = parent->getChildByTag(tag);
    return n && fingerArea(n).containsPoint(p);
}

/// Gives a button the frame of the chosen one of its row (chosen), or takes it away.
inline void markChosen(eng::Node* button, bool chosen) {
    if (!button) return;
    button->removeChildByTag(kTagChosenFrame);
    if (!chosen) return;
    auto frame = eng::create<eng::Node>();
    if (!frame) return;
    // Sides of 2.5 points standing 2 points off the picture, whatever the button's scale.
    const float scale = button->getScale() > 0 ? button->getScale() : 1.0f;
    const float t = 2.5f / scale, gap = 2.0f / scale;
    const eng::Size cs = button->getContentSize();
    const float x0 = -gap - t, y0 = -gap - t, w = cs.width + 2 * (gap + t), h = cs.height + 2 * (gap + t);
    const eng::Rect sides[4] = {{x0, y0, w, t}, {x0, y0 + h - t, w, t}, {x0, y0, t, h}, {x0 + w - t, y0, t, h}};
    for (const eng::Rect& r : sides) {
        auto bar = eng::LayerColor::create(kChosenFrame, 255);
        if (!bar) continue;
        bar->setContentSize({r.size.width, r.size.height});
        bar->setPosition(r.origin.x, r.origin.y);
        frame->addChild(bar);
    }
    button->addChild(frame, 0, kTagChosenFrame);
}

/// Menu buttons pass the tint on to their normal image at once; other nodes take it themselves.
inline void tint(eng::Node* n, eng::Color3B c) {
    if (auto* item = dynamic_cast<eng::MenuItemImage*>(n))
        item->setColor(c);
    else if (n)
        n->setColor(c);
}

/// A sound switch shown dimmed while there is no sound device: it has nothing to switch.
inline void tintSoundSwitch(eng::Node* n) {
    tint(n, eng::Audio::getInstance().canPlay() ? kWhite : kNoSoundTint);
}

}  // namespace frameparts
