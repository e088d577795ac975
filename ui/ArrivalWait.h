// A tap whose screen needs files still on their way (the browser's first visit fetches the game
// behind its title) waits for them with a bar on the screen that fills as they arrive, then goes
// on as if the files had been there. Only the music may still be coming: it starts when it comes.
#pragma once

#include <functional>
#include <memory>

#include "engine/Node.h"

namespace eng {
class LayerColor;
}  // namespace eng

class ArrivalWait : public eng::Node {
public:
    /// Tag of the wait among its parent's children.
    static constexpr int kTag = 90;
    /// Width and height of the bar in design points.
    static constexpr float kBarWidth = 200.0f;
    static constexpr float kBarHeight = 8.0f;

    /// True when a screen can open now: no file it may need is on its way.
    static bool ready();
    /// Runs action now when ready(); otherwise shows the bar over parent (replacing a wait already
    /// there) and runs action once the files are here. True when it ran now.
    static bool runWhenHere(eng::Node& parent, std::function<void()> action);
    /// The wait shown over parent, or nullptr.
    static ArrivalWait* of(const eng::Node& parent);

    /// The bar's fill, 0 to 1, as drawn now.
    float shownProgress() const { return shown_; }

private:
    void build();
    void tick();
    std::function<void()> action_;
    std::shared_ptr<eng::LayerColor> fill_;
    float shown_ = 0.0f;
};
