#include "ui/ReviewDialog.h"

#include "engine/Action.h"
#include "engine/Announce.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "manager/GameManager.h"
#include "ui/Announcements.h"
#include "ui/Veil.h"

namespace {
constexpr double kGrowSeconds = 0.25;
constexpr float kEaseRate = 3.0f;
}  // namespace

void ReviewDialog::open() {
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    auto dialog = eng::Sprite::create("frm/review_dialog.png");
    if (!dialog) return;
    if (auto v = veil::create()) host_.addChild(v, 0, kTagVeil);
    dialog->setPosition(vs.width / 2, vs.height / 2);
    dialog->setScale(0);
    host_.addChild(dialog, 0, kTagDialog);
    arriving_ = dialog;
    eng::Announcer::announce(say::screenOpened(say::Screen::Review));
    dialog->runAction(eng::sequence(eng::easeOut(eng::scaleTo(kGrowSeconds, 1.0f), kEaseRate),
                                    eng::callFunc([this] { arriving_.reset(); })));
}

void ReviewDialog::close() {
    eng::Node* dialog = openDialog();
    if (!dialog) return;
    if (auto* v = host_.getChildByTag(kTagVeil)) {
        v->setTag(-1);  // on its way out
        veil::lift(v, kGrowSeconds);
    }
    closing_ = dialog->self();
    arriving_.reset();
    dialog->runAction(
        eng::sequence(eng::easeIn(eng::scaleTo(kGrowSeconds, 0.0f), kEaseRate), eng::removeSelf()));
}

eng::Node* ReviewDialog::openDialog() const {
    const eng::Node* closing = closing_.lock().get();
    for (const auto& c : host_.getChildren())
        if (c->getTag() == kTagDialog && c.get() != closing) return c.get();
    return nullptr;
}

bool ReviewDialog::isArriving() const {
    eng::Node* dialog = openDialog();
    return dialog && arriving_.lock().get() == dialog;
}

ReviewAnswer ReviewDialog::answer(eng::Vec2 point) {
    eng::Node* dialog = openDialog();
    if (!dialog || isArriving()) return ReviewAnswer::None;
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    if (!dialog->getBoundingBox().containsPoint(host_.convertToNodeSpace(point))) {
        eng::log("out_of_dialog_area");
        return ReviewAnswer::None;
    }
    if (point.y > vs.height / 2) {
        eng::log("in_dialog_area");
        return ReviewAnswer::None;
    }
    if (point.x > vs.width / 2) return decline() ? ReviewAnswer::Later : ReviewAnswer::None;
    eng::log("dialog_button_jump_to_review");
    close();
    GameManager::getInstance()->jumpToReview();
    return ReviewAnswer::Review;
}

bool ReviewDialog::decline() {
    if (!openDialog() || isArriving()) return false;
    eng::log("dialog_button_after");
    close();
    return true;
}
