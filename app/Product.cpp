/*
 * Fills in the product record that the application's constructor hands to the engine; build macros
 * supply the version and the absolute asset path when defined.
 */
#include "app/Product.h"

#ifndef TAVRO_VERSION
#define TAVRO_VERSION "0"
#endif

namespace product {

eng::Size designForFrameHeight(float frameHeightPx) {
    return frameHeightPx > 960 ? kTallDesign : kShortDesign;
}

eng::ProductInfo tavro() {
    eng::ProductInfo p;
    p.name = "tavro";
    p.version = TAVRO_VERSION;
    p.title = "Tavro";
    // Stores the function itself, so the rule can be applied to a height known later.
    p.designForFrameHeight = designForFrameHeight;
    p.windowDesign = kTallDesign;
    p.headlessFrame = {640, 1136};
    p.installedAssets = "share/tavro/assets";
    p.dataOrganisation = "tavro";
    p.dataApplication = "tavro";
#ifdef TAVRO_INSTALLED_ASSETS
    p.installedAssetsAbsolute = TAVRO_INSTALLED_ASSETS;
#endif
    return p;
}

}  // namespace product
