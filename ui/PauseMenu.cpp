#include "ui/PauseMenu.h"

#include <string>

#include "engine/Announce.h"
#include "engine/Log.h"
#include "manager/GameManager.h"
#include "ui/Announcements.h"
#include "ui/FrameParts.h"
#include "ui/OptionLayer.h"

using namespace frameparts;

namespace {
constexpr int kFirstButtonTag = 10;
constexpr int kThirdButton = 2;
}  // namespace

void PauseMenu::open(bool soundOn, bool stageMode) {
    soundOn_ = soundOn;
    const eng::Size vs = visibleSize();
    eng::Sprite* frame = layer_.addFrame(OptionLayer::FrameTag::Pause, "frm/pause_frame2.png",
                                         {vs.width / 2, 3 * vs.height / 2});
    if (!frame) return;
    const eng::Size fs = frame->getContentSize();
    for (int i = 0; i < 4; ++i) {
        std::string file;
        if (i != kThirdButton)
            file = numbered("bt/button_h", i);
        else if (stageMode)
            file = "bt/button_b1.png";
        else
            file = soundImage(soundOn);
        const float a = i < 2 ? 0.0f : -4.0f;
        eng::Node* button = place(frame, file, {fs.width / 2, (4 - i) * fs.height / 5 + a},
                                  i == 3 ? 0.7f : 0.8f, kFirstButtonTag + i);
        if (i == kThirdButton && !stageMode) tintSoundSwitch(button);
    }
    layer_.slideIn(frame, true);
    eng::Announcer::announce(say::screenOpened(say::Screen::Pause));
}

PauseChoice PauseMenu::press(eng::Vec2 point, bool stageMode) {
    eng::Node* frame = layer_.readyFrame(OptionLayer::FrameTag::Pause);
    if (!frame) return PauseChoice::None;
    const eng::Vec2 p = frame->convertToNodeSpace(point);
    for (int i = 0; i < 4; ++i) {
        if (!hits(frame, kFirstButtonTag + i, p)) continue;
        if (i == kThirdButton && !stageMode) flipSound(frame);
        eng::log("pause_layer_touch:%d", i);
        return static_cast<PauseChoice>(i);
    }
    return PauseChoice::None;
}

void PauseMenu::flipSound(eng::Node* frame) {
    // Without a sound device there is nothing to switch; the setting stays as the player chose.
    if (!eng::Audio::getInstance().canPlay()) return;
    soundOn_ = !soundOn_;
    if (auto* button = frame->getChildByTag<eng::Sprite>(kFirstButtonTag + kThirdButton))
        button->setTexture(soundImage(soundOn_));
    // Stored at once; the game scene's music, not the title's.
    GameManager::getInstance()->soundSwitch(soundOn_, true, false);
}
