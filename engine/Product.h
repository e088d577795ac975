// What the engine is told about the program it runs: its names, which design area a view shows,
// and where its files live. The application fills one in and hands it to eng::Application; the
// engine itself knows nothing of the game.
#pragma once

#include <functional>
#include <string>

#include "engine/Types.h"

namespace eng {

struct ProductInfo {
    /// The program's name: it starts every message the runner prints ("NAME: ...") and the
    /// --version line, and stands in the usage line of --help.
    std::string name;
    /// The version the --version line shows.
    std::string version;
    /// The window's title.
    std::string title;
    /// The launch rule: the design area that a view of this frame height (pixels) shows. A window
    /// opened at a chosen frame height takes that area's proportions. Empty: always windowDesign.
    std::function<Size(float frameHeightPx)> designForFrameHeight;
    /// The design area that a window nobody sized is fitted to the display for.
    Size windowDesign;
    /// The view of a headless run, in pixels; --frame-height replaces its height.
    Size headlessFrame;
    /// Where an installed program finds its assets when none lie beside it: a folder relative to
    /// the one above the program's folder (<prefix>/bin/NAME beside <prefix>/SHARED), then an
    /// absolute folder (where the build installs them; empty for none).
    std::string installedAssets;
    std::string installedAssetsAbsolute;
    /// The user's data folder that holds the default store: SDL_GetPrefPath(organisation,
    /// application).
    std::string dataOrganisation;
    std::string dataApplication;

    /// The design area for a frame height by the launch rule.
    Size designFor(float frameHeightPx) const {
        return designForFrameHeight ? designForFrameHeight(frameHeightPx) : windowDesign;
    }
};

}  // namespace eng
