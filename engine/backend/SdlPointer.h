// The mouse and the fingers as the engine's touches, shared by the desktop and browser windows.
#pragma once

#include <map>

#include <SDL.h>

#include "engine/Events.h"
#include "engine/Types.h"

namespace eng {

class SdlPointer {
public:
    /// Feeds one SDL mouse or finger event to the dispatcher; true when a touch reached it.
    /// toPixels maps the mouse's window coordinates to view pixels; finger positions are
    /// normalised to the drawable, whose size in pixels is given.
    template <class ToPixels>
    bool handle(const SDL_Event& e, EventDispatcher& ev, Size drawable, ToPixels toPixels) {
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                // Touch screens also send synthetic mouse events; the finger events carry them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    return false;
                mouseDown_ = true;
                ev.touchBegan(kMouseTouchId, toPixels(static_cast<float>(e.button.x),
                                                      static_cast<float>(e.button.y)));
                return true;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
                ev.touchMoved(kMouseTouchId, toPixels(static_cast<float>(e.motion.x),
                                                      static_cast<float>(e.motion.y)));
                return true;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !mouseDown_)
                    return false;
                mouseDown_ = false;
                ev.touchEnded(kMouseTouchId, toPixels(static_cast<float>(e.button.x),
                                                      static_cast<float>(e.button.y)));
                return true;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: return handleFinger(e, ev, drawable);
            default: return false;
        }
    }

private:
    static constexpr int kMouseTouchId = 0;

    bool handleFinger(const SDL_Event& e, EventDispatcher& ev, Size drawable) {
        const Vec2 p{e.tfinger.x * drawable.width, e.tfinger.y * drawable.height};
        if (e.type == SDL_FINGERDOWN) {
            const int id = nextFinger_++;
            if (nextFinger_ > 1000000) nextFinger_ = 1;
            fingers_[e.tfinger.fingerId] = id;
            ev.touchBegan(id, p);
            return true;
        }
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) return false;
        if (e.type == SDL_FINGERMOTION) {
            ev.touchMoved(it->second, p);
        } else {
            const int id = it->second;
            fingers_.erase(it);
            ev.touchEnded(id, p);
        }
        return true;
    }

    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
};

}  // namespace eng
