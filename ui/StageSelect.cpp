#include "ui/StageSelect.h"

#include <string>

#include "engine/Announce.h"
#include "engine/Store.h"
#include "manager/AssetNames.h"
#include "manager/GameManager.h"
#include "manager/Language.h"
#include "ui/Announcements.h"
#include "ui/FrameParts.h"
#include "ui/OptionLayer.h"
#include "ui/StartOptions.h"

using namespace frameparts;

namespace {
constexpr int kStageCount = 30;
constexpr int kFirstIconTag = 10;
}  // namespace

void StageSelect::open(int clearStage) {
    const eng::Size vs = visibleSize();
    eng::Sprite* frame = layer_.addFrame(OptionLayer::FrameTag::Options, "frm/setting_frame.png",
                                         {vs.width / 2, optionFrameY(vs)});
    if (!frame) return;
    const eng::Size fs = frame->getContentSize();
    for (int n = 1; n <= kStageCount; ++n) {
        const int i = n - 1;
        const eng::Vec2 p((i % 5 + 1) * fs.width / 6, (i / 5 + 1) * fs.height / 7);
        place(frame, "card/stage_icon.png", p, 0.8f, kFirstIconTag + i);
        if (i > clearStage) {
            place(frame, "card/stage_rock.png", p, 0.5f, -1);
            continue;
        }
        if (i < clearStage)
            place(frame, "card/clear_star.png", {p.x, p.y - StageSelect::kStarDrop}, 0.3f, -1);
        if (auto label =
                eng::Label::createWithSystemFont(std::to_string(n), language::labelFont(), 20)) {
            label->setPosition(p);
            label->setTextColor(kWhite);
            frame->addChild(label);
        }
    }
    eng::Announcer::announce(say::screenOpened(say::Screen::StageSelect));
}

int StageSelect::touchedStage(eng::Vec2 point) const {
    eng::Node* frame = layer_.readyFrame(OptionLayer::FrameTag::Options);
    if (!frame) return 0;
    const eng::Vec2 p = frame->convertToNodeSpace(point);
    // The store decides what is open, not the screen: it may have changed since it was drawn.
    const int cleared = StoreKey::readInt(StoreKey::ClearStage);
    for (int i = 0; i < kStageCount; ++i) {
        if (!hits(frame, kFirstIconTag + i, p)) continue;
        if (i > cleared) continue;  // locked
        return i + 1;
    }
    return 0;
}
