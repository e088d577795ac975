#include "ui/ArrivalWait.h"

#include <algorithm>
#include <utility>

#include "engine/Arrivals.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/AssetNames.h"

namespace {

constexpr float kTick = 1.0f / 30.0f;
constexpr const char* kTickKey = "arrivalWait";
// Above every overlay the title or the table can show.
constexpr int kZOrder = 1000;

}  // namespace

bool ArrivalWait::ready() { return !eng::Arrivals::pendingBesides(assets::musicFiles()); }

ArrivalWait* ArrivalWait::of(const eng::Node& parent) {
    return parent.getChildByTag<ArrivalWait>(kTag);
}

bool ArrivalWait::runWhenHere(eng::Node& parent, std::function<void()> action) {
    if (ready()) {
        action();
        return true;
    }
    if (ArrivalWait* shown = of(parent)) {
        shown->action_ = std::move(action);
        return false;
    }
    auto wait = eng::create<ArrivalWait>();
    if (!wait) return false;
    wait->action_ = std::move(action);
    wait->build();
    parent.addChild(wait, kZOrder, kTag);
    eng::log("arrival_wait:%zu", eng::Arrivals::pendingCount());
    return false;
}

void ArrivalWait::build() {
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    // A dark track near the foot of the screen, clear of every button, and the
    // fill in the title's gold.
    // A colour layer is placed by its lower left corner.
    constexpr float kY = 36.0f, kBorder = 4.0f;
    auto track = eng::LayerColor::create({0, 0, 0}, 150);
    track->setContentSize({kBarWidth + 2 * kBorder, kBarHeight + 2 * kBorder});
    track->setPosition(visible.width / 2 - kBarWidth / 2 - kBorder, kY - kBarHeight / 2 - kBorder);
    addChild(track);
    fill_ = eng::LayerColor::create({242, 196, 80}, 255);
    fill_->setPosition(visible.width / 2 - kBarWidth / 2, kY - kBarHeight / 2);
    addChild(fill_);
    tick();
    schedule([this](float) { tick(); }, kTickKey, kTick);
}

void ArrivalWait::tick() {
    // The bar never runs backwards and shows a sliver from the start, so it is seen to wait.
    const float p = static_cast<float>(eng::Arrivals::progress());
    shown_ = std::max(shown_, std::max(p, 0.03f));
    fill_->setContentSize({kBarWidth * shown_, kBarHeight});
    if (!ready()) return;
    unschedule(kTickKey);
    std::function<void()> action = std::move(action_);
    // The wait goes before the action runs: the action may change the scene.
    auto self = shared_from_this();
    removeFromParent();
    eng::log("arrival_wait_done");
    if (action) action();
}
