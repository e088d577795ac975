#include "ui/OptionLayer.h"

#include <initializer_list>
#include <string>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "manager/AssetNames.h"
#include "manager/GameManager.h"
#include "ui/Veil.h"

namespace {

constexpr float kEaseRate = 3.0f;
const eng::Color3B kGrey(100, 100, 100);
const eng::Color3B kWhite = eng::Color3B::white();

std::string numbered(const char* prefix, int n) {
    return std::string(prefix) + std::to_string(n) + ".png";
}

eng::Size visibleSize() { return eng::Director::getInstance().getVisibleSize(); }

// A sprite added to a parent at p with scale and tag; nullptr (nothing added) when the picture is missing.
eng::Sprite* place(eng::Node* parent, const std::string& file, eng::Vec2 p, float scale, int tag) {
    auto s = eng::Sprite::create(file);
    if (!s) return nullptr;
    s->setPosition(p);
    s->setScale(scale);
    parent->addChild(s, 0, tag);
    return s.get();
}

// True when the child with the tag exists and its box holds the point (in the parent's space).
bool hits(const eng::Node* parent, int tag, eng::Vec2 p) {
    const eng::Node* n = parent->getChildByTag(tag);
    return n && n->getBoundingBox().containsPoint(p);
}

// Menu buttons pass the tint on to their normal image at once; other nodes take it themselves.
void tint(eng::Node* n, eng::Color3B c) {
    if (auto* item = dynamic_cast<eng::MenuItemImage*>(n))
        item->setColor(c);
    else if (n)
        n->setColor(c);
}

// The setting rows: the key's stored value is index (first tag + index) of the row.
struct SettingRow {
    int firstTag;
    int count;
};
constexpr SettingRow kStrengthRow{20, 5};
constexpr SettingRow kFieldRow{4, 3};
constexpr SettingRow kFaceRow{7, 2};
constexpr SettingRow kSpeedRow{9, 3};

// Marks button `chosen` of a row and greys the rest.
void markRow(eng::Node* menu, SettingRow row, int chosen) {
    for (int i = 0; i < row.count; ++i)
        tint(menu->getChildByTag(row.firstTag + i), i == chosen ? kWhite : kGrey);
}

// Greys every button of a row but the stored one, which keeps its own colours.
void greyRowBut(eng::Node* menu, SettingRow row, int stored) {
    for (int i = 0; i < row.count; ++i)
        if (i != stored) tint(menu->getChildByTag(row.firstTag + i), kGrey);
}

}  // namespace

bool OptionLayer::init() {
    if (!eng::Layer::init()) return false;
    setContentSize(visibleSize());
    frameWidth = 288;
    frameHeight = 405;
    return true;
}

// --- pause menu ---

void OptionLayer::renderPauseFrame(bool soundOn, bool stageMode) {
    pauseSoundOn = soundOn;
    const eng::Size vs = visibleSize();
    auto frame = eng::Sprite::create("frm/pause_frame2.png");
    if (!frame) return;
    frame->setPosition(vs.width / 2, 3 * vs.height / 2);
    addChild(frame, 0, tagOf(FrameTag::Pause));
    const eng::Size fs = frame->getContentSize();
    for (int i = 0; i < 4; ++i) {
        std::string file;
        if (i != 2)
            file = numbered("bt/button_h", i);
        else if (stageMode)
            file = "bt/button_b1.png";
        else
            file = soundOn ? "title/button_t5.png" : "title/button_t6.png";
        const float a = i < 2 ? 0.0f : -4.0f;
        place(frame.get(), file, {fs.width / 2, (4 - i) * fs.height / 5 + a}, i == 3 ? 0.7f : 0.8f,
              10 + i);
    }
    slideIn(frame.get(), true);
}

int OptionLayer::checkPushButtonPause(eng::Vec2 point, bool stageMode) {
    eng::Node* frame = readyFrame(FrameTag::Pause);
    if (!frame) return -1;
    const eng::Vec2 p = frame->convertToNodeSpace(point);
    for (int i = 0; i < 4; ++i) {
        if (!hits(frame, 10 + i, p)) continue;
        if (i == 2 && !stageMode) {
            pauseSoundOn = !pauseSoundOn;
            auto* button = frame->getChildByTag<eng::Sprite>(12);
            if (button)
                button->setTexture(pauseSoundOn ? "title/button_t5.png" : "title/button_t6.png");
            // Stored at once; the game scene's music, not the title's.
            GameManager::getInstance()->soundSwitch(pauseSoundOn, true, false);
        }
        eng::log("pause_layer_touch:%d", i);
        return i;
    }
    return -1;
}

// --- how-to pages ---

void OptionLayer::renderHowtoFrame(int page, bool withClose) {
    howtoPage = page;
    const eng::Size vs = visibleSize();
    auto frame = eng::Sprite::create("frm/setting_frame.png");
    if (!frame) return;
    frame->setPosition(vs.width / 2, 3 * vs.height / 2);
    addChild(frame, 0, tagOf(FrameTag::HowTo));
    slideIn(frame.get(), false);
    if (withClose) place(frame.get(), "bt/close.png", {frameWidth - 8, frameHeight - 8}, 0.6f, 2);
    renderPage(page);
}

void OptionLayer::renderPage(int page) {
    eng::Node* frame = shownFrame(FrameTag::HowTo);
    if (!frame) return;
    if (eng::Sprite* pic = place(frame, numbered("howto/howto", page),
                                 {frameWidth / 2, frameHeight / 2}, 1.0f, howtoPage + 10)) {
        pic->setOpacity(0);
        pic->runAction(eng::fadeIn(0.25));
    }
}

bool OptionLayer::pageUp() {
    // A touch while the frame still slides in turns no page: the player has not seen this one.
    if (shownFrame(FrameTag::HowTo) && !isFrameReady(FrameTag::HowTo)) return false;
    // Each sequence is two pages long and starts at page 0 or page 10.
    if (!(howtoPage <= 0 || howtoPage == 10)) return true;
    if (eng::Node* frame = shownFrame(FrameTag::HowTo))
        if (eng::Node* shown = frame->getChildByTag(howtoPage + 10))
            shown->runAction(eng::sequence(eng::fadeOut(0.25), eng::removeSelf()));
    howtoPage += 1;
    runAction(eng::sequence(eng::delay(0.25), eng::callFunc([this] { renderPage(howtoPage); })));
    return false;
}

int OptionLayer::checkPushButtonHowto(eng::Vec2 point) {
    eng::Node* frame = readyFrame(FrameTag::HowTo);
    if (!frame) return -1;
    return hits(frame, 2, frame->convertToNodeSpace(point)) ? 1 : -1;
}

// --- start options and stage select ---

namespace {
// On the short screen the frame sits a little low, so that the prompt above it is seen whole.
float optionFrameY(const eng::Size& vs) {
    return GameManager::getInstance()->getBgType() == 2 ? vs.height / 2 - 14 : vs.height / 2;
}
}  // namespace

void OptionLayer::renderStartOption() {
    const eng::Size vs = visibleSize();
    auto frame = eng::Sprite::create("frm/setting_frame.png");
    if (!frame) return;
    frame->setPosition(vs.width / 2, optionFrameY(vs));
    addChild(frame, 0, tagOf(FrameTag::Options));
    const eng::Size fs = frame->getContentSize();
    const float fw = fs.width, fh = fs.height;
    eng::Node* f = frame.get();

    place(f, "frm/option_index.png", {fw / 2, fh / 2}, 1.0f, -1);
    place(f, numbered("card/mark_", 0), {fw / 3, 4 * fh / 5}, 1.0f, 1);
    place(f, numbered("card/mark_", 1), {2 * fw / 3, 4 * fh / 5}, 1.0f, 2);
    const float linesY = 3 * fh / 5 - 30;
    tint(place(f, numbered("bt/button_o", 4), {fw / 4 - 8, linesY}, 0.7f, 10), kGrey);
    place(f, numbered("bt/button_o", 5), {fw / 2, linesY}, 0.7f, 11);
    tint(place(f, numbered("bt/button_o", 6), {3 * fw / 4 + 8, linesY}, 0.7f, 12), kGrey);
    const float layoutY = 2 * fh / 5 - 35;
    place(f, numbered("bt/button_v", 0), {fw / 3, layoutY}, 0.5f, 13);
    tint(place(f, numbered("bt/button_v", 1), {2 * fw / 3, layoutY}, 0.5f, 14), kGrey);
    place(f, numbered("bt/button_v", 2), {fw / 2, fh / 5 - 35}, 0.7f, 15);
    place(f, "bt/button_v3.png", {fw / 3, 4 * fh / 5 - 45}, 0.5f, 16);
    place(f, "bt/button_v3.png", {2 * fw / 3, 4 * fh / 5 - 45}, 0.5f, 17);
}

void OptionLayer::renderStageSelect(int clearStage) {
    const eng::Size vs = visibleSize();
    auto frame = eng::Sprite::create("frm/setting_frame.png");
    if (!frame) return;
    frame->setPosition(vs.width / 2, optionFrameY(vs));
    addChild(frame, 0, tagOf(FrameTag::Options));
    const eng::Size fs = frame->getContentSize();
    for (int n = 1; n <= 30; ++n) {
        const int i = n - 1;
        const eng::Vec2 p((i % 5 + 1) * fs.width / 6, (i / 5 + 1) * fs.height / 7);
        place(frame.get(), "card/stage_icon.png", p, 0.8f, 10 + i);
        if (i > clearStage) {
            place(frame.get(), "card/stage_rock.png", p, 0.5f, -1);
            continue;
        }
        // The star goes on first so that the number stays readable above it.
        if (i < clearStage) place(frame.get(), "card/clear_star.png", {p.x, p.y - 18}, 0.4f, -1);
        if (auto label =
                eng::Label::createWithSystemFont(std::to_string(n), assets::kLabelFont, 20)) {
            label->setPosition(p);
            label->setTextColor(kWhite);
            frame->addChild(label);
        }
    }
}

int OptionLayer::checkStartOptionButton(bool stageSelect, eng::Vec2 point) {
    eng::Node* frame = readyFrame(FrameTag::Options);
    if (!frame) return 0;
    const eng::Vec2 p = frame->convertToNodeSpace(point);
    const int cleared = eng::Store::getInstance().getIntegerForKey(StoreKey::ClearStage,
                                                                   StoreKey::ClearStageDefault);
    const int last = stageSelect ? 29 : 7;
    for (int i = 0; i <= last; ++i) {
        if (!hits(frame, 10 + i, p)) continue;
        if (stageSelect) {
            if (i > cleared) continue;  // locked
            return i + 1;
        }
        if (i <= 2) {
            for (int k = 0; k <= 2; ++k)
                tint(frame->getChildByTag(10 + k), k == i ? kWhite : kGrey);
        } else if (i <= 4) {
            for (int k = 3; k <= 4; ++k)
                tint(frame->getChildByTag(10 + k), k == i ? kWhite : kGrey);
        }
        return i + 1;
    }
    return 0;
}

void OptionLayer::changeOptionSuit(char player, char suit) {
    eng::Node* frame = shownFrame(FrameTag::Options);
    if (!frame) return;
    const eng::Size fs = frame->getContentSize();
    frame->removeChildByTag(player + 1);
    place(frame, numbered("card/mark_", suit), {(player + 1) * fs.width / 3, 4 * fs.height / 5},
          1.0f, player + 1);
}

eng::Node* OptionLayer::shownFrame(FrameTag frame) const {
    for (const auto& c : getChildren()) {
        if (c->getTag() != tagOf(frame)) continue;
        bool isLeaving = false;
        for (const auto& l : leaving) isLeaving = isLeaving || l.lock() == c;
        if (!isLeaving) return c.get();
    }
    return nullptr;
}

void OptionLayer::putAwayFrame(FrameTag tag) {
    eng::Node* frame = shownFrame(tag);
    if (!frame) return;
    // From now on the frame only slides away: it answers no touches and a second put-away leaves
    // it alone, so a screen opened again at once is the one that counts.
    std::erase_if(leaving, [](const std::weak_ptr<eng::Node>& l) { return l.expired(); });
    leaving.push_back(frame->self());
    if (auto* menu = frame->getChildByTag<eng::Menu>(kTagSettingMenu)) menu->setEnabled(false);
    frame->stopAllActions();  // one still sliding in turns back from where it is
    frame->runAction(eng::sequence(
        eng::easeIn(eng::moveBy(0.5, {0, visibleSize().height}), kEaseRate), eng::removeSelf()));
    updateVeil();
}

bool OptionLayer::isFrameReady(FrameTag tag) const { return readyFrame(tag) != nullptr; }

eng::Node* OptionLayer::readyFrame(FrameTag tag) const {
    eng::Node* frame = shownFrame(tag);
    if (!frame) return nullptr;
    for (const auto& a : arriving)
        if (a.lock().get() == frame) return nullptr;
    return frame;
}

void OptionLayer::slideIn(eng::Node* frame, bool eased) {
    std::erase_if(arriving, [](const std::weak_ptr<eng::Node>& a) { return a.expired(); });
    arriving.push_back(frame->self());
    eng::IntervalPtr move = eng::moveBy(0.5, {0, -visibleSize().height});
    if (eased) move = eng::easeOut(move, kEaseRate);
    std::weak_ptr<eng::Node> weak = frame->self();
    frame->runAction(eng::sequence(
        move, eng::callFunc([this, weak] {
            auto f = weak.lock();
            std::erase_if(arriving, [&](const std::weak_ptr<eng::Node>& a) {
                return a.expired() || a.lock() == f;
            });
            if (auto* menu = f ? f->getChildByTag<eng::Menu>(kTagSettingMenu) : nullptr)
                menu->setEnabled(true);
        })));
    updateVeil();
}

void OptionLayer::updateVeil() {
    const bool wanted = shownFrame(FrameTag::Pause) || shownFrame(FrameTag::HowTo) ||
                        shownFrame(FrameTag::Settings);
    auto* shown = getChildByTag<eng::LayerColor>(kTagVeil);
    if (!shown) {
        if (!wanted) return;
        auto made = eng::LayerColor::create(eng::Color3B::black(), 0);
        if (!made) return;
        addChild(made, -1, kTagVeil);
        shown = made.get();
    }
    // It comes with the screen and goes with it: faster in than the slide, as slow out. It stays
    // (see-through) for the next screen.
    shown->stopAllActions();
    shown->runAction(eng::fadeTo(wanted ? 0.25 : 0.5, wanted ? veil::kOpacity : 0));
}

// --- settings menu ---

void OptionLayer::renderSettingFrame(int) {
    settingRowOffset = 24;
    const eng::Size vs = visibleSize();
    auto frame = eng::Sprite::create("frm/setting_frame.png");
    if (!frame) return;
    frame->setPosition(vs.width / 2, 3 * vs.height / 2);
    addChild(frame, 0, tagOf(FrameTag::Settings));
    const eng::Size fs = frame->getContentSize();
    // Plain pictures: the owner tests touches against them through checkPushButton.
    place(frame.get(), "bt/close.png", {fs.width - 8, fs.height - 8}, 0.6f, 1);
    place(frame.get(), "bt/button_h3.png", {frameWidth / 2, 28}, 0.6f, 2);
    renderIndex(frame.get());
    renderMenu(frame.get());
    renderNonActiveButton(true, 0, false);
    // The buttons take touches once the frame is at rest.
    if (auto* menu = frame->getChildByTag<eng::Menu>(kTagSettingMenu)) menu->setEnabled(false);
    slideIn(frame.get(), false);
}

void OptionLayer::renderIndex(eng::Sprite* frame) {
    if (!frame) return;
    static const char* const kHeadings[] = {"COMの強さ", "対戦カード枚数", "トランプ表示形式",
                                            "対戦時めくる早さ"};
    const eng::Size fs = frame->getContentSize();
    for (int k = 1; k <= 4; ++k) {
        auto label = eng::Label::createWithSystemFont(kHeadings[k - 1], assets::kLabelFont, 18);
        if (!label) continue;
        label->setPosition(fs.width / 2, (5 - k) * fs.height / 5 + 18 + settingRowOffset);
        label->setTextColor(eng::Color3B::black());
        frame->addChild(label);
    }
}

void OptionLayer::renderMenu(eng::Sprite* frame) {
    if (!frame) return;
    const eng::Size fs = frame->getContentSize();
    const float fw = fs.width, fh = fs.height;
    const float o = static_cast<float>(settingRowOffset);
    auto menu = eng::Menu::create();
    auto add = [&](const std::string& file, eng::Vec2 p, int8_t id, int tag) {
        auto item = eng::MenuItemImage::create(
            file, file, [this, id](eng::MenuItemImage*) { buttonOperation(id, false); });
        if (!item) return;
        item->setPosition(p);
        item->setScale(0.75f);
        menu->addItem(item, tag);
    };
    for (int i = 0; i < 5; ++i)
        add(numbered("bt/difficulty_", i), {(i + 1) * fw / 6, 4 * fh / 5 - 18 + o},
            static_cast<int8_t>(20 + i), 20 + i);
    const float thirds[3] = {fw / 4 - 8, fw / 2, 3 * fw / 4 + 8};
    for (int i = 0; i < 3; ++i)
        add(numbered("bt/button_o", 4 + i), {thirds[i], 3 * fh / 5 - 18 + o},
            static_cast<int8_t>(3 + i), 4 + i);
    add("bt/button_o7.png", {fw / 3, 2 * fh / 5 - 18 + o}, 6, 7);
    add("bt/button_o8.png", {2 * fw / 3, 2 * fh / 5 - 18 + o}, 7, 8);
    for (int i = 0; i < 3; ++i)
        add(numbered("bt/button_o", 1 + i), {thirds[i], fh / 5 - 18 + o},
            static_cast<int8_t>(8 + i), 9 + i);
    menu->setPosition(0, 0);
    frame->addChild(menu, 0, kTagSettingMenu);
}

void OptionLayer::buttonOperation(int8_t id, bool) {
    if (id >= 20 && id <= 24) {
        const int strength = id % 10;
        eng::log("strength_button:%d", strength);
        eng::Store& store = eng::Store::getInstance();
        store.setIntegerForKey(StoreKey::ComStrength, strength);
        store.flush();
    } else if (id >= 3 && id <= 5) {
        GameManager::getInstance()->saveOtherSetting(1, static_cast<int8_t>(id - 3));
    } else if (id == 6 || id == 7) {
        GameManager::getInstance()->saveOtherSetting(3, static_cast<int8_t>(id - 6));
    } else if (id >= 8 && id <= 10) {
        GameManager::getInstance()->saveOtherSetting(2, static_cast<int8_t>(id - 8));
    }
    renderNonActiveButton(false, id, false);
}

void OptionLayer::renderNonActiveButton(bool refreshAll, int8_t id, bool) {
    eng::Node* frame = shownFrame(FrameTag::Settings);
    eng::Node* menu = frame ? frame->getChildByTag(kTagSettingMenu) : nullptr;
    if (!menu) return;
    if (refreshAll) {
        const eng::Store& store = eng::Store::getInstance();
        greyRowBut(menu, kStrengthRow,
                   store.getIntegerForKey(StoreKey::ComStrength, StoreKey::ComStrengthDefault));
        greyRowBut(menu, kFieldRow,
                   store.getIntegerForKey(StoreKey::FieldType, StoreKey::FieldTypeDefault));
        greyRowBut(
            menu, kFaceRow,
            store.getBoolForKey(StoreKey::SimpleCardType, StoreKey::SimpleCardTypeDefault) ? 1 : 0);
        greyRowBut(menu, kSpeedRow,
                   store.getIntegerForKey(StoreKey::FlipSpeed, StoreKey::FlipSpeedDefault));
        return;
    }
    if (id <= 2) {
        eng::log("button_push_error");
    } else if (id >= 20 && id <= 24) {
        markRow(menu, kStrengthRow, id % 20);
    } else if (id <= 5) {
        markRow(menu, kFieldRow, id - 3);
    } else if (id <= 7) {
        markRow(menu, kFaceRow, id - 6);
    } else if (id <= 10) {
        markRow(menu, kSpeedRow, id - 8);
    }
}

int OptionLayer::checkPushButton(eng::Vec2 point) {
    eng::Node* frame = readyFrame(FrameTag::Settings);
    if (!frame) return -1;
    const eng::Vec2 p = frame->convertToNodeSpace(point);
    return hits(frame, 1, p) || hits(frame, 2, p) ? 1 : -1;
}
