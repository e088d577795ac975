#include "ui/SettingsMenu.h"

#include <string>

#include "engine/Announce.h"
#include "engine/Arrivals.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Text.h"
#include "lang/Lang.h"
#include "manager/AssetNames.h"
#include "manager/GameManager.h"
#include "manager/Language.h"
#include "ui/Announcements.h"
#include "ui/FrameParts.h"
#include "ui/OptionLayer.h"

using namespace frameparts;

namespace {

// A row's buttons are the menu items firstTag .. firstTag + count - 1; the stored value is the
// index of the chosen one.
struct RowLayout {
    int firstTag;
    int count;
};

constexpr RowLayout layoutOf(SettingRow row) {
    switch (row) {
        case SettingRow::ComStrength: return {20, 5};
        case SettingRow::FieldType: return {4, 3};
        case SettingRow::FaceStyle: return {7, 2};
        case SettingRow::FlipSpeed: return {9, 3};
        case SettingRow::Language: return {30, 2};
    }
    return {0, 0};
}

constexpr int kCloseTag = 1;
constexpr int kBottomCloseTag = 2;
// The language row's extra height at the frame's foot: the rows above keep their places under
// the top edge.
constexpr float kLanguageRow = 72;

// Marks button `chosen` of a row and greys the rest.
void markRow(eng::Node* menu, SettingRow row, int chosen) {
    const RowLayout r = layoutOf(row);
    for (int i = 0; i < r.count; ++i) {
        tint(menu->getChildByTag(r.firstTag + i), i == chosen ? kWhite : kGrey);
        markChosen(menu->getChildByTag(r.firstTag + i), i == chosen);
    }
}

// Greys every button of a row but the stored one, which keeps its own colours.
void greyRowBut(eng::Node* menu, SettingRow row, int stored) {
    const RowLayout r = layoutOf(row);
    for (int i = 0; i < r.count; ++i) {
        if (i != stored) tint(menu->getChildByTag(r.firstTag + i), kGrey);
        markChosen(menu->getChildByTag(r.firstTag + i), i == stored);
    }
}

void store(SettingButton b) {
    const auto value = static_cast<int8_t>(b.choice);
    switch (b.row) {
        case SettingRow::ComStrength: {
            eng::log("strength_button:%d", b.choice);
            eng::Store& s = eng::Store::getInstance();
            s.setIntegerForKey(StoreKey::ComStrength, b.choice);
            s.flush();
            break;
        }
        case SettingRow::FieldType:
            GameManager::getInstance()->saveOtherSetting(OtherSetting::FieldType, value);
            break;
        case SettingRow::FaceStyle:
            GameManager::getInstance()->saveOtherSetting(OtherSetting::SimpleCardType, value);
            break;
        case SettingRow::FlipSpeed:
            GameManager::getInstance()->saveOtherSetting(OtherSetting::FlipSpeed, value);
            break;
        case SettingRow::Language: language::choose(lang::languages()[b.choice]); break;
    }
}

// The stored choice of the language row: the language shown (the system's when none is stored).
int shownLanguageIndex() {
    const std::vector<std::string_view> all = lang::languages();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == lang::language()) return static_cast<int>(i);
    return 0;
}

}  // namespace

void SettingsMenu::open() {
    rowOffset_ = 24;
    const eng::Size vs = visibleSize();
    eng::Sprite* frame = layer_.addFrame(OptionLayer::FrameTag::Settings,
                                         "frm/setting_frame_tall.png",
                                         {vs.width / 2, 3 * vs.height / 2});
    if (!frame) return;
    fill(frame);
    // The buttons take touches once the frame is at rest.
    if (auto* menu = frame->getChildByTag<eng::Menu>(kTagMenu)) menu->setEnabled(false);
    layer_.slideIn(frame, false);
    eng::Announcer::announce(say::screenOpened(say::Screen::Settings));
}

void SettingsMenu::fill(eng::Sprite* frame) {
    const eng::Size fs = frame->getContentSize();
    // Plain pictures: the owner tests touches against them through closeTouched. A picture still
    // on its way (a language chosen in the browser brings its own after the choice) is left out
    // until its owner draws the menu again.
    auto plain = [&](const char* file, eng::Vec2 p, int tag) {
        if (!eng::Arrivals::isPending(file)) place(frame, file, p, 0.6f, tag);
    };
    plain("bt/close.png", {fs.width - 8, fs.height - 8}, kCloseTag);
    plain("bt/button_h3.png", {layer_.getFrameWidth() / 2, 28}, kBottomCloseTag);
    // Labels change at once, unless their language's face is still coming too.
    if (!eng::fontComing(language::labelFont())) addHeadings(frame);
    addButtons(frame);
    if (auto* menu = frame->getChildByTag<eng::Menu>(kTagMenu)) greyAllButStored(menu);
}

void SettingsMenu::showLanguage() {
    redraw();
    if (onLanguageChange_) onLanguageChange_();
}

void SettingsMenu::redraw() {
    eng::Node* frame = layer_.readyFrame(OptionLayer::FrameTag::Settings);
    auto* sprite = dynamic_cast<eng::Sprite*>(frame);
    if (!sprite) return;
    // Drawn again in the language now shown; the frame is at rest, so its buttons answer.
    sprite->removeAllChildren();
    fill(sprite);
    if (auto* menu = sprite->getChildByTag<eng::Menu>(kTagMenu)) menu->setEnabled(true);
}

void SettingsMenu::addHeadings(eng::Sprite* frame) const {
    static const char* const kHeadings[] = {"COMの強さ", "対戦カード枚数", "トランプ表示形式",
                                            "対戦時めくる早さ", "言語"};
    // The first four rows stand as in a frame without the language row (405 points high).
    const float fh = frame->getContentSize().height - kLanguageRow;
    for (int k = 1; k <= 5; ++k) {
        auto label = eng::Label::createWithSystemFont(lang::tr(kHeadings[k - 1]),
                                                      language::labelFont(), kHeadingPoints);
        if (!label) continue;
        // The language row, in the added strip, keeps the others' gap between heading and buttons.
        const float y = k < 5 ? (5 - k) * fh / 5 + 18 + rowOffset_ + kLanguageRow
                              : fh / 5 - 18 + rowOffset_ + 36;
        label->setPosition(layer_.getFrameWidth() / 2, y);
        label->setTextColor(eng::Color3B::black());
        frameparts::fitWidth(*label, layer_.getFrameWidth() - 2 * kHeadingInset);
        frame->addChild(label);
    }
}

void SettingsMenu::addButtons(eng::Sprite* frame) {
    const eng::Size fs = frame->getContentSize();
    const float fw = fs.width, fh = fs.height - kLanguageRow;
    const float o = static_cast<float>(rowOffset_) + kLanguageRow;
    auto menu = eng::Menu::create();
    auto add = [&](const std::string& file, eng::Vec2 p, SettingButton b) {
        if (eng::Arrivals::isPending(file)) return;
        auto item =
            eng::MenuItemImage::create(file, file, [this, b](eng::MenuItemImage*) { press(b); });
        if (!item) return;
        item->setPosition(p);
        item->setScale(0.75f);
        menu->addItem(item, layoutOf(b.row).firstTag + b.choice);
    };
    for (int i = 0; i < 5; ++i)
        add(numbered("bt/difficulty_", i), {(i + 1) * fw / 6, 4 * fh / 5 - 18 + o},
            {SettingRow::ComStrength, i});
    const float thirds[3] = {fw / 4 - 8, fw / 2, 3 * fw / 4 + 8};
    for (int i = 0; i < 3; ++i)
        add(numbered("bt/button_o", 4 + i), {thirds[i], 3 * fh / 5 - 18 + o},
            {SettingRow::FieldType, i});
    add("bt/button_o7.png", {fw / 3, 2 * fh / 5 - 18 + o}, {SettingRow::FaceStyle, 0});
    add("bt/button_o8.png", {2 * fw / 3, 2 * fh / 5 - 18 + o}, {SettingRow::FaceStyle, 1});
    for (int i = 0; i < 3; ++i)
        add(numbered("bt/button_o", 1 + i), {thirds[i], fh / 5 - 18 + o},
            {SettingRow::FlipSpeed, i});
    add("bt/button_l0.png", {fw / 3, fh / 5 - 18 + o - kLanguageRow}, {SettingRow::Language, 0});
    add("bt/button_l1.png", {2 * fw / 3, fh / 5 - 18 + o - kLanguageRow},
        {SettingRow::Language, 1});
    menu->setPosition(0, 0);
    frame->addChild(menu, 0, kTagMenu);
}

eng::Node* SettingsMenu::shownMenu() const {
    eng::Node* frame = layer_.shownFrame(OptionLayer::FrameTag::Settings);
    return frame ? frame->getChildByTag(kTagMenu) : nullptr;
}

void SettingsMenu::press(SettingButton b) {
    const bool known = b.choice >= 0 && b.choice < layoutOf(b.row).count;
    if (known) store(b);
    eng::Node* menu = shownMenu();
    if (!menu) return;
    if (!known) {
        eng::log("button_push_error");
        return;
    }
    if (b.row == SettingRow::Language) {
        showLanguage();
        return;
    }
    markRow(menu, b.row, b.choice);
}

void SettingsMenu::greyAllButStored(eng::Node* menu) const {
    greyRowBut(menu, SettingRow::ComStrength, StoreKey::readInt(StoreKey::ComStrength));
    greyRowBut(menu, SettingRow::FieldType, StoreKey::readInt(StoreKey::FieldType));
    greyRowBut(menu, SettingRow::FaceStyle,
               StoreKey::readInt(StoreKey::SimpleCardType) != 0 ? 1 : 0);
    greyRowBut(menu, SettingRow::FlipSpeed, StoreKey::readInt(StoreKey::FlipSpeed));
    greyRowBut(menu, SettingRow::Language, shownLanguageIndex());
}

bool SettingsMenu::closeTouched(eng::Vec2 point) const {
    eng::Node* frame = layer_.readyFrame(OptionLayer::FrameTag::Settings);
    if (!frame) return false;
    const eng::Vec2 p = frame->convertToNodeSpace(point);
    return hits(frame, kCloseTag, p) || hits(frame, kBottomCloseTag, p);
}
