#include "ui/HowToPages.h"

#include "engine/Action.h"
#include "engine/Announce.h"
#include "engine/Image.h"
#include "ui/Announcements.h"
#include "ui/FrameParts.h"
#include "ui/OptionLayer.h"

using namespace frameparts;

namespace {
constexpr int kCloseTag = 2;
// A page picture's tag is its page number plus this.
constexpr int kPageTagBase = 10;
}  // namespace

void HowToPages::open(int page, bool withClose) {
    page_ = first_ = page;
    const eng::Size vs = visibleSize();
    eng::Sprite* frame = layer_.addFrame(OptionLayer::FrameTag::HowTo, "frm/setting_frame.png",
                                         {vs.width / 2, 3 * vs.height / 2});
    if (!frame) return;
    if (withClose)
        place(frame, "bt/close.png", {layer_.getFrameWidth() - 8, layer_.getFrameHeight() - 8},
              0.6f, kCloseTag);
    showPage(page);
    eng::Announcer::announce(say::howToPage(true, 1, pageCount(), page));
    // After its pictures are asked for: they decode before it slides.
    layer_.slideIn(frame, false);
}

void HowToPages::showPage(int page) {
    eng::Node* frame = layer_.shownFrame(OptionLayer::FrameTag::HowTo);
    if (!frame) return;
    const eng::Vec2 centre(layer_.getFrameWidth() / 2, layer_.getFrameHeight() / 2);
    if (eng::Sprite* pic =
            place(frame, numbered("howto/howto", page), centre, 1.0f, page_ + kPageTagBase)) {
        pic->setOpacity(0);
        pic->runAction(eng::fadeIn(0.25));
    }
    if (page != first_)
        eng::Announcer::announce(say::howToPage(false, page - first_ + 1, pageCount(), page));
    // In a window the page a touch turns to decodes meanwhile, not on the frame of the touch.
    if (page <= 0 || page == 10)
        nextPage_ = eng::Assets::prefetch({numbered("howto/howto", page + 1)});
    else
        nextPage_.clear();
}

bool HowToPages::turnPage() {
    constexpr auto kFrame = OptionLayer::FrameTag::HowTo;
    // A touch while the frame still slides in turns no page: the player has not seen this one.
    if (layer_.shownFrame(kFrame) && !layer_.isFrameReady(kFrame)) return false;
    // Each sequence is two pages long and starts at page 0 or page 10.
    if (!(page_ <= 0 || page_ == 10)) return true;
    if (eng::Node* frame = layer_.shownFrame(kFrame))
        if (eng::Node* shown = frame->getChildByTag(page_ + kPageTagBase))
            shown->runAction(eng::sequence(eng::fadeOut(0.25), eng::removeSelf()));
    page_ += 1;
    layer_.runAction(eng::sequence(eng::delay(0.25), eng::callFunc([this] { showPage(page_); })));
    return false;
}

bool HowToPages::closeTouched(eng::Vec2 point) const {
    eng::Node* frame = layer_.readyFrame(OptionLayer::FrameTag::HowTo);
    return frame && hits(frame, kCloseTag, frame->convertToNodeSpace(point));
}
