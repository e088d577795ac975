// What the engine is told about Tavro: its names, its two design areas and the rule that picks
// one for a view, and where an installed copy keeps its assets.
#pragma once

#include "engine/Product.h"
#include "engine/Types.h"

namespace product {

/// The tall design area (background type 1) and the short one (type 2), in points.
inline constexpr eng::Size kTallDesign{320, 568};
inline constexpr eng::Size kShortDesign{320, 480};

/// The launch rule: a frame strictly taller than 960 pixels shows the tall area, any other the
/// short one.
eng::Size designForFrameHeight(float frameHeightPx);

/// Tavro as the engine sees it: "tavro" in messages, the window titled "Tavro", the launch rule,
/// a desktop window nobody sized fitted to the tall area, a headless view of 640 x 1136 pixels,
/// and the assets installed in <prefix>/share/tavro/assets.
eng::ProductInfo tavro();

}  // namespace product
