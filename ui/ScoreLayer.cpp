#include "ui/ScoreLayer.h"

#include "engine/Action.h"
#include "engine/Director.h"

bool ScoreLayer::init() {
    if (!eng::Layer::init()) return false;
    setContentSize(eng::Director::getInstance().getVisibleSize());
    return true;
}

bool ScoreLayer::popUpData(bool show, const int8_t* keep) {
    if (show == dataShown) return true;
    dataShown = show;
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    const float w = vs.width, h = vs.height;
    const eng::Vec2 offsets[4] = {{-w / 4, 0}, {w / 4, 0}, {0, -h / 8}, {-w / 4, 0}};
    for (int i = 0; i < 4; ++i) {
        eng::Node* panel = getChildByTag(kTagFirstPanel + i);
        if (!panel || (keep && keep[i] != 0)) continue;
        const eng::Vec2 by = show ? offsets[i] : offsets[i] * -1.0f;
        panel->runAction(show ? eng::easeOut(eng::moveBy(0.25, by), 3.0f)
                              : eng::easeIn(eng::moveBy(0.25, by), 3.0f));
    }
    return true;
}
