// The scene changes the scenes ask for. The scenes sit below the application and know neither each
// other nor how a scene is made; the application, which knows every scene, implements this and
// installs it with GameManager::setNavigator().
#pragma once

class Navigator {
public:
    virtual ~Navigator() = default;
    /// Replaces the running scene with a new match, sliding in from the right.
    virtual void showMatch() = 0;
    /// Replaces the running scene with the title, sliding in from the left.
    virtual void showTitle() = 0;
};
