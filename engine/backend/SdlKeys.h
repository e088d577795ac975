// The keyboard as the engine's keys, shared by the desktop and browser windows.
#pragma once

#include <SDL.h>

#include "engine/Events.h"

namespace eng {

/// The keys the game hears by name; every other key is Other.
inline KeyCode keyCodeOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        default: return KeyCode::Other;
    }
}

/// Hands a key press or release to the dispatcher; held-key repeats are dropped (false).
inline bool forwardKey(const SDL_KeyboardEvent& key, EventDispatcher& ev) {
    if (key.repeat) return false;
    const KeyCode code = keyCodeOf(key.keysym.sym);
    if (key.type == SDL_KEYDOWN)
        ev.keyPressed(code);
    else
        ev.keyReleased(code);
    return true;
}

}  // namespace eng
