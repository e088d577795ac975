// The application's scene changes between the title and a match.
#pragma once

#include "manager/Navigator.h"

/// Makes the new scene and slides it in. Every listener of the old scene is removed before the new
/// scene is made, so nothing of the old scene hears events afterwards.
class SceneNavigator final : public Navigator {
public:
    void showMatch() override;
    void showTitle() override;
};

/// The one navigator of the application, installed at launch.
SceneNavigator& sceneNavigator();
