#include "ui/StartOptions.h"

#include "engine/Announce.h"
#include "manager/GameManager.h"
#include "ui/Announcements.h"
#include "ui/FrameParts.h"
#include "ui/OptionLayer.h"

using namespace frameparts;

namespace {

constexpr int kFirstButtonTag = 10;
constexpr int kButtonCount = 8;
// The two mark-change buttons (6 and 7) are small pictures: they take touches around them too.
constexpr int kFirstMarkButton = 6;

// The buttons 0-2 (lines) and 3-4 (layout) are rows of which one is chosen.
struct ChoiceRow {
    int first, last;
};
constexpr ChoiceRow kChoiceRows[] = {{0, 2}, {3, 4}};

// Tints the chosen button of its row white and the others grey.
void choose(eng::Node* frame, int button) {
    for (const ChoiceRow& row : kChoiceRows) {
        if (button < row.first || button > row.last) continue;
        for (int k = row.first; k <= row.last; ++k) {
            tint(frame->getChildByTag(kFirstButtonTag + k), k == button ? kWhite : kGrey);
            markChosen(frame->getChildByTag(kFirstButtonTag + k), k == button);
        }
    }
}

}  // namespace

float optionFrameY(const eng::Size& vs) {
    return GameManager::getInstance()->getBgType() == 2 ? vs.height / 2 - 14 : vs.height / 2;
}

void StartOptions::open() {
    const eng::Size vs = visibleSize();
    eng::Sprite* frame = layer_.addFrame(OptionLayer::FrameTag::Options, "frm/setting_frame.png",
                                         {vs.width / 2, optionFrameY(vs)});
    if (!frame) return;
    const eng::Size fs = frame->getContentSize();
    const float fw = fs.width, fh = fs.height;
    eng::Node* f = frame;

    place(f, "frm/option_index.png", {fw / 2, fh / 2}, 1.0f, -1);
    place(f, numbered("card/mark_", 0), {fw / 3, 4 * fh / 5}, 1.0f, 1);
    place(f, numbered("card/mark_", 1), {2 * fw / 3, 4 * fh / 5}, 1.0f, 2);
    const float linesY = 3 * fh / 5 - 30;
    tint(place(f, numbered("bt/button_o", 4), {fw / 4 - 8, linesY}, 0.7f, 10), kGrey);
    markChosen(place(f, numbered("bt/button_o", 5), {fw / 2, linesY}, 0.7f, 11), true);
    tint(place(f, numbered("bt/button_o", 6), {3 * fw / 4 + 8, linesY}, 0.7f, 12), kGrey);
    const float layoutY = 2 * fh / 5 - 35;
    markChosen(place(f, numbered("bt/button_v", 0), {fw / 3, layoutY}, 0.5f, 13), true);
    tint(place(f, numbered("bt/button_v", 1), {2 * fw / 3, layoutY}, 0.5f, 14), kGrey);
    place(f, numbered("bt/button_v", 2), {fw / 2, fh / 5 - 35}, 0.7f, 15);
    place(f, "bt/button_v3.png", {fw / 3, 4 * fh / 5 - 45}, 0.5f, 16);
    place(f, "bt/button_v3.png", {2 * fw / 3, 4 * fh / 5 - 45}, 0.5f, 17);
    eng::Announcer::announce(say::screenOpened(say::Screen::StartOptions));
}

StartOption StartOptions::press(eng::Vec2 point) {
    eng::Node* frame = layer_.readyFrame(OptionLayer::FrameTag::Options);
    if (!frame) return StartOption::None;
    const eng::Vec2 p = frame->convertToNodeSpace(point);
    for (int i = 0; i < kButtonCount; ++i) {
        const int tag = kFirstButtonTag + i;
        if (!(i >= kFirstMarkButton ? hitsFingerArea(frame, tag, p) : hits(frame, tag, p)))
            continue;
        choose(frame, i);
        return static_cast<StartOption>(i + 1);
    }
    return StartOption::None;
}

void StartOptions::showSuit(char player, char suit) {
    eng::Node* frame = layer_.shownFrame(OptionLayer::FrameTag::Options);
    if (!frame) return;
    const eng::Size fs = frame->getContentSize();
    frame->removeChildByTag(player + 1);
    place(frame, numbered("card/mark_", suit), {(player + 1) * fs.width / 3, 4 * fs.height / 5},
          1.0f, player + 1);
}
