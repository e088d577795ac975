#include "ui/OptionLayer.h"

#include "engine/Action.h"
#include "engine/Sprite.h"
#include "ui/FrameParts.h"
#include "ui/Veil.h"

namespace {
constexpr float kEaseRate = 3.0f;
constexpr const char* kDecodeTick = "decode_wait";

bool slides(OptionLayer::FrameTag frame) {
    return frame == OptionLayer::FrameTag::Pause || frame == OptionLayer::FrameTag::HowTo ||
           frame == OptionLayer::FrameTag::Settings;
}

bool anyDecoding(const std::vector<std::shared_ptr<eng::Image>>& pictures) {
    for (const auto& p : pictures)
        if (p->isDecoding()) return true;
    return false;
}
}  // namespace

bool OptionLayer::init() {
    if (!eng::Layer::init()) return false;
    setContentSize(frameparts::visibleSize());
    frameWidth = 288;
    frameHeight = 405;
    return true;
}

eng::Sprite* OptionLayer::addFrame(FrameTag frame, const char* file, eng::Vec2 position) {
    decoding_.reset();
    if (slides(frame)) decoding_ = std::make_unique<eng::DecodeWhileSliding>();
    auto picture = eng::Sprite::create(file);
    if (!picture) {
        decoding_.reset();
        return nullptr;
    }
    picture->setPosition(position);
    addChild(picture, 0, tagOf(frame));
    return picture.get();
}

eng::Node* OptionLayer::shownFrame(FrameTag frame) const {
    for (const auto& c : getChildren()) {
        if (c->getTag() != tagOf(frame)) continue;
        bool isLeaving = false;
        for (const auto& l : leaving) isLeaving = isLeaving || l.lock() == c;
        if (!isLeaving) return c.get();
    }
    return nullptr;
}

void OptionLayer::putAwayFrame(FrameTag tag) {
    eng::Node* frame = shownFrame(tag);
    if (!frame) return;
    // From now on the frame only slides away: it answers no touches and a second put-away leaves
    // it alone, so a screen opened again at once is the one that counts.
    std::erase_if(leaving, [](const std::weak_ptr<eng::Node>& l) { return l.expired(); });
    leaving.push_back(frame->self());
    if (auto* menu = frame->getChildByTag<eng::Menu>(kTagSettingMenu)) menu->setEnabled(false);
    frame->unschedule(kDecodeTick);
    frame->stopAllActions();  // one still sliding in turns back from where it is
    frame->runAction(eng::sequence(
        eng::easeIn(eng::moveBy(0.5, {0, frameparts::visibleSize().height}), kEaseRate),
        eng::removeSelf()));
    updateVeil();
}

bool OptionLayer::isFrameReady(FrameTag tag) const { return readyFrame(tag) != nullptr; }

eng::Node* OptionLayer::readyFrame(FrameTag tag) const {
    eng::Node* frame = shownFrame(tag);
    if (!frame) return nullptr;
    for (const auto& a : arriving)
        if (a.lock().get() == frame) return nullptr;
    return frame;
}

void OptionLayer::slideIn(eng::Node* frame, bool eased) {
    std::erase_if(arriving, [](const std::weak_ptr<eng::Node>& a) { return a.expired(); });
    arriving.push_back(frame->self());
    std::vector<std::shared_ptr<eng::Image>> pictures;
    if (decoding_) pictures = decoding_->gathered();
    decoding_.reset();  // the decodes start
    std::weak_ptr<eng::Node> weak = frame->self();
    auto slide = [this, weak, eased] {
        auto f = weak.lock();
        if (!f) return;
        eng::IntervalPtr move = eng::moveBy(0.5, {0, -frameparts::visibleSize().height});
        if (eased) move = eng::easeOut(move, kEaseRate);
        f->runAction(eng::sequence(
            move, eng::callFunc([this, weak] {
                auto f = weak.lock();
                std::erase_if(arriving, [&](const std::weak_ptr<eng::Node>& a) {
                    return a.expired() || a.lock() == f;
                });
                if (auto* menu = f ? f->getChildByTag<eng::Menu>(kTagSettingMenu) : nullptr)
                    menu->setEnabled(true);
            })));
    };
    if (!anyDecoding(pictures)) {
        slide();  // nothing decoding (decoded already, or decoded when first drawn)
    } else {
        // Out of sight above the screen until its pictures are there, then down.
        auto waited = std::make_shared<float>(0.0f);
        frame->schedule(
            [frame, pictures, waited, slide](float dt) {
                *waited += dt;
                if (anyDecoding(pictures) && *waited < kDecodeWait) return;
                const auto go = slide;  // the tick, and what it holds, goes next
                eng::Node* f = frame;
                f->unschedule(kDecodeTick);
                go();
            },
            kDecodeTick, 0.0f);
    }
    updateVeil();
}

void OptionLayer::updateVeil() {
    const bool wanted = shownFrame(FrameTag::Pause) || shownFrame(FrameTag::HowTo) ||
                        shownFrame(FrameTag::Settings);
    auto* shown = getChildByTag<eng::LayerColor>(kTagVeil);
    if (!shown) {
        if (!wanted) return;
        auto made = eng::LayerColor::create(eng::Color3B::black(), 0);
        if (!made) return;
        addChild(made, -1, kTagVeil);
        shown = made.get();
    }
    // It comes with the screen and goes with it: faster in than the slide, as slow out. It stays
    // (see-through) for the next screen.
    shown->stopAllActions();
    shown->runAction(eng::fadeTo(wanted ? 0.25 : 0.5, wanted ? veil::kOpacity : 0));
}
