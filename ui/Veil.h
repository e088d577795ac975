// The veil a modal overlay lays over what it blocks: black, part see-through, so the buttons
// behind no longer look live.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Action.h"
#include "engine/Sprite.h"

namespace veil {

/// Opacity of a veil at rest.
inline constexpr uint8_t kOpacity = 110;

/// A veil over the visible area that fades in over 0.25 s.
inline std::shared_ptr<eng::LayerColor> create() {
    auto v = eng::LayerColor::create(eng::Color3B::black(), 0);
    if (v) v->runAction(eng::fadeTo(0.25, kOpacity));
    return v;
}

/// Fades a veil out over `seconds` and removes it.
inline void lift(eng::Node* v, double seconds) {
    if (!v) return;
    v->stopAllActions();
    v->runAction(eng::sequence(eng::fadeTo(seconds, 0), eng::removeSelf()));
}

}  // namespace veil
