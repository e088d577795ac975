#include "ui/TitleScene.h"

#include <cstdio>
#include <string>

#include "engine/Action.h"
#include "engine/Announce.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "engine/Text.h"
#include "lang/Lang.h"
#include "manager/AppPlatform.h"
#include "manager/AssetNames.h"
#include "manager/GameManager.h"
#include "manager/Language.h"
#include "ui/Announcements.h"
#include "ui/ArrivalWait.h"
#include "ui/FrameParts.h"
#include "ui/OptionLayer.h"
#include "ui/SettingsMenu.h"
#include "ui/TitleFocus.h"

namespace {

using frameparts::soundImage;
using frameparts::tintSoundSwitch;
constexpr double kOverlayCloseDelay = 0.5;

}  // namespace

std::shared_ptr<eng::Scene> TitleScene::createScene() {
    auto scene = eng::create<eng::Scene>();
    scene->setSceneName("title");
    if (auto layer = eng::create<TitleScene>()) {
        scene->addChild(layer);
        addTitleFocusRing(layer);
    }
    return scene;
}

bool TitleScene::init() {
    if (!eng::Layer::init()) { return false; }

    auto listener = std::make_shared<eng::TouchListener>();
    listener->onTouchBegan = [this](eng::Touch& t) { return onTouchBegan(t); };
    eng::EventDispatcher::getInstance().addTouchListener(listener, this);
    auto keys = std::make_shared<eng::KeyboardListener>();
    keys->onKeyReleased = [this](eng::KeyCode k) {
        if (k == eng::KeyCode::Back) onBackKey();
    };
    eng::EventDispatcher::getInstance().addKeyboardListener(keys, this);

    overlayState = kOverlayNone;
    touchActive = true;
    bgType = GameManager::getInstance()->getBgType();

    addBackground();

    const int flag = StoreKey::readInt(StoreKey::SettingFlag);
    soundButtonOn = (flag & 2) == 0;

    addMenu();
    // Known only once the first frame is out: the switch then shows that it has nothing to do.
    eng::EventDispatcher::getInstance().addCustomListener(
        eng::Audio::kNoDeviceEvent, [this] { showSoundButton(); }, this);
    showUnsavedNotice();
    // The settings' headings and the title's own notes would open the font on the main thread,
    // on the frame of the touch; a worker opens it while the title shows.
    eng::openFontsAhead(language::labelFont(), {SettingsMenu::kHeadingPoints, kNotePoints},
                        eng::Director::getInstance().getViewScale());
    GameManager::getInstance()->loadBottomAd();
    return true;
}

void TitleScene::addBackground() {
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    char name[32];
    std::snprintf(name, sizeof name, "title/title_%d.jpg", bgType);
    if (auto bg = eng::Sprite::create(name)) {
        bg->setPosition(visible.width / 2, visible.height / 2);
        addChild(bg, 0, kTagBackground);
    }
}

void TitleScene::showLanguage() {
    if (!ArrivalWait::ready()) {
        waitForLanguage();
        return;
    }
    // The background and the menu in the new language's pictures, in their places in the child
    // order (below the settings, which stay open over them); the menu rests as it did.
    const bool enabled = getMenu() && getMenu()->isEnabled();
    removeChildByTag(kTagBackground);
    removeChildByTag(kTagMenu);
    addBackground();
    addMenu();
    if (eng::Node* bg = getChildByTag(kTagBackground)) bg->setLocalZOrder(-2);
    if (eng::Node* menu = getChildByTag(kTagMenu)) menu->setLocalZOrder(-1);
    setMenuEnabled(enabled);
    // The notes say it in the new language too.
    removeChildByTag(kTagNoSoundNote);
    if (getChildByTag(kTagUnsavedNotice)) {
        removeChildByTag(kTagUnsavedNotice);
        showUnsavedNotice();
    }
}

void TitleScene::waitForLanguage() {
    // A language chosen in the browser mid-visit brings its pictures after the choice: the bar
    // shows that they are coming (a tap in the meantime waits under it as ever), and the title
    // and the settings over it are drawn again in that language once they are here.
    constexpr const char* kKey = "languagePictures";
    if (!ArrivalWait::of(*this)) ArrivalWait::runWhenHere(*this, [] {});
    schedule(
        [this](float) {
            if (!ArrivalWait::ready()) return;
            unschedule(kKey);
            showLanguage();
            if (auto* layer = getChildByTag<OptionLayer>(kTagSettingLayer)) layer->settings().redraw();
        },
        kKey, 1.0f / 30.0f);
}

void TitleScene::addMenu() {
    eng::log("Title_bgType:%d", bgType);
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    const float top = bgType == 1 ? h * 30 / 64 : 200.0f;
    const float step = bgType == 1 ? h * 6 / 64 : 40.0f;
    const float s = bgType == 1 ? 1.0f : 0.9f;

    auto menu = eng::Menu::create();
    auto addButton = [&](const std::string& image, float x, float y, float scale,
                         std::function<void()> action, int tag = -1) {
        auto item =
            eng::MenuItemImage::create(image, image, [action](eng::MenuItemImage*) { action(); });
        if (!item) { return; }
        item->setPosition(x, y);
        item->setScale(scale);
        menu->addItem(item, tag);
    };

    addButton(
        "title/button_t0.png", w / 2, top, s, [this] { whenReady([this] { startGame(0); }); },
        kTagGameButton);
    addButton(
        "title/button_t1.png", w / 2, top - step, s, [this] { whenReady([this] { startGame(1); }); },
        kTagGameButton + 1);
    addButton(
        "title/button_t2.png", w / 2, top - 2 * step, s,
        [this] { whenReady([this] { startGame(2); }); }, kTagGameButton + 2);
    addButton(
        "title/button_t3.png", w * 9 / 32, top - 3 * step, s * 0.75f,
        [this] { whenReady([this] { openSettings(); }); }, kTagSettingButton);
    addButton(
        soundImage(soundButtonOn), w * 23 / 32, top - 3 * step, s * 0.75f,
        [this] { toggleSound(); }, kTagSoundButton);
    addButton(
        "bt/button_h8.png", w - 56, h - 56, 0.66f, [this] { whenReady([this] { openHowTo(); }); },
        kTagHowToButton);

    menu->setPosition(0, 0);
    addChild(menu, 0, kTagMenu);
    tintSoundSwitch(menu->getChildByTag(kTagSoundButton));
}

eng::Menu* TitleScene::getMenu() const { return getChildByTag<eng::Menu>(kTagMenu); }

void TitleScene::setMenuEnabled(bool active) {
    if (auto menu = getMenu()) { menu->setEnabled(active); }
}

void TitleScene::whenReady(std::function<void()> action) {
    // While the files come the menu rests; it is back before the action, which may close it.
    const bool now = ArrivalWait::runWhenHere(*this, [this, action] {
        setMenuEnabled(true);
        action();
    });
    if (!now) { setMenuEnabled(false); }
}

void TitleScene::startGame(int8_t type) { GameManager::getInstance()->moveToMainScene(type); }

eng::MenuItemImage* TitleScene::soundButton() const {
    auto menu = getMenu();
    return menu ? menu->getChildByTag<eng::MenuItemImage>(kTagSoundButton) : nullptr;
}

void TitleScene::showSoundButton() {
    if (auto* button = soundButton()) {
        button->setNormalImage(soundImage(soundButtonOn));
        tintSoundSwitch(button);
    }
}

void TitleScene::toggleSound() {
    // Without a device the setting is left as the player chose it, for a run that has one.
    if (!eng::Audio::getInstance().canPlay()) {
        showNoSoundNote();
        return;
    }
    soundButtonOn = !soundButtonOn;
    GameManager::getInstance()->soundSwitch(soundButtonOn, true, true);
    showSoundButton();
}

void TitleScene::showNoSoundNote() {
    eng::MenuItemImage* button = soundButton();
    if (!button) return;
    eng::Node* note = getChildByTag(kTagNoSoundNote);
    if (!note) {
        auto label = eng::Label::createWithSystemFont(lang::tr(kNoSoundText), language::labelFont(),
                                                      kNotePoints);
        if (!label) return;
        // Under the switch, over the empty table below the menu.
        const eng::Rect box = button->getBoundingBox();
        label->setPosition(box.midX(), box.minY() - 12);
        label->setTextColor(eng::Color3B::white());
        addChild(label, 1, kTagNoSoundNote);
        note = label.get();
    }
    note->stopAllActions();
    note->setOpacity(0);
    note->runAction(eng::sequence(eng::fadeIn(0.2), eng::delay(2.5), eng::fadeOut(0.3)));
}

void TitleScene::showUnsavedNotice() {
    GameManager* gm = GameManager::getInstance();
    const eng::Store::State state = eng::Store::getInstance().state();
    if (state == eng::Store::State::Saving || !gm->getTellsUnsavedProgress() ||
        gm->getUnsavedNoticeClosed())
        return;
    const bool inUse = state == eng::Store::State::InUse;
    const char* lines[2] = {inUse ? kInUseText[0] : kUnsavedText[0],
                            inUse ? kInUseText[1] : kUnsavedText[1]};
    const eng::Size vs = eng::Director::getInstance().getVisibleSize();
    // A strip along the top, above the title's art and clear of the how-to button; a touch on it
    // closes it.
    auto strip = eng::LayerColor::create(eng::Color3B::black(), 190);
    if (!strip) return;
    strip->setContentSize({vs.width, kNoticeHeight});
    strip->setPosition(0, vs.height - kNoticeHeight);
    for (int i = 0; i < 2; ++i) {
        auto label =
            eng::Label::createWithSystemFont(lang::tr(lines[i]), language::labelFont(), kNotePoints);
        if (!label) continue;
        label->setPosition(vs.width / 2, kNoticeHeight - 10 - 13 * i);
        label->setTextColor(eng::Color3B::white());
        strip->addChild(label);
    }
    addChild(strip, 2, kTagUnsavedNotice);
}

bool TitleScene::closeUnsavedNoticeAt(eng::Vec2 p) {
    eng::Node* strip = getChildByTag(kTagUnsavedNotice);
    if (!strip || !strip->getBoundingBox().containsPoint(p)) return false;
    removeChildByTag(kTagUnsavedNotice);
    GameManager::getInstance()->setUnsavedNoticeClosed();
    return true;
}

void TitleScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    eng::Announcer::announce(say::screenOpened(say::Screen::Title));
    GameManager::getInstance()->playBGM(true, 0);
    // The entry is counted everywhere; the invitation only where there is a store page to go to.
    if (GameManager::getInstance()->countStartUp(30) && AppPlatform::hasStorePage()) {
        whenReady([this] { openReviewDialog(); });
    }
}

// --- how-to pages ---

void TitleScene::openHowTo() {
    overlayState = kOverlayHowTo;
    touchActive = true;
    setMenuEnabled(false);
    if (auto layer = eng::create<OptionLayer>()) {
        layer->howTo().open(10, true);
        addChild(layer, 0, kTagHowToLayer);
        // Without its frame (its picture could not be loaded, and was named) nothing opened.
        if (!layer->frameOnShow(OptionLayer::FrameTag::HowTo)) { closeOverlay(kTagHowToLayer); }
    }
}

void TitleScene::closeHowTo() {
    if (closingTag == kTagHowToLayer) { return; }
    closingTag = kTagHowToLayer;
    if (auto layer = getChildByTag<OptionLayer>(kTagHowToLayer)) {
        layer->putAwayFrame(OptionLayer::FrameTag::HowTo);
    }
    runAction(eng::sequence(eng::delay(kOverlayCloseDelay),
                            eng::callFunc([this] { closeOverlay(kTagHowToLayer); })));
}

// --- settings menu ---

void TitleScene::openSettings() {
    overlayState = kOverlaySetting;
    touchActive = true;
    setMenuEnabled(false);
    if (auto layer = eng::create<OptionLayer>()) {
        layer->settings().open();
        layer->settings().setOnLanguageChange([this] { showLanguage(); });
        addChild(layer, 0, kTagSettingLayer);
        if (!layer->frameOnShow(OptionLayer::FrameTag::Settings)) {
            closeOverlay(kTagSettingLayer);
        }
    }
}

void TitleScene::closeSettings() {
    if (closingTag == kTagSettingLayer) { return; }
    closingTag = kTagSettingLayer;
    if (auto layer = getChildByTag<OptionLayer>(kTagSettingLayer)) {
        layer->putAwayFrame(OptionLayer::FrameTag::Settings);
    }
    runAction(eng::sequence(eng::delay(kOverlayCloseDelay),
                            eng::callFunc([this] { closeOverlay(kTagSettingLayer); })));
}

void TitleScene::closeOverlay(int tag) {
    closingTag = 0;
    overlayState = kOverlayNone;
    touchActive = false;
    setMenuEnabled(true);
    removeChildByTag(tag, true);
}

// --- review invitation ---

void TitleScene::openReviewDialog() {
    overlayState = kOverlayReview;
    setMenuEnabled(false);
    review.open();
    if (!review.openDialog()) { closeReviewOverlay(); }
}

void TitleScene::closeReviewOverlay() {
    touchActive = true;
    setMenuEnabled(true);
    overlayState = kOverlayNone;
}

ReviewAnswer TitleScene::runReviewDialog(eng::Touch& touch) {
    const ReviewAnswer answer = review.answer(touch.getLocation());
    // On a button the dialog closes itself.
    if (answer != ReviewAnswer::None) closeReviewOverlay();
    return answer;
}

// --- touches ---

bool TitleScene::onTouchBegan(eng::Touch& touch) {
    if (!touchActive) { return false; }
    const eng::Vec2 p = touch.getLocation();
    if (overlayState == kOverlayNone && closeUnsavedNoticeAt(p)) return true;
    switch (overlayState) {
        case kOverlaySetting:
            if (closingTag == 0) {
                if (auto layer = getChildByTag<OptionLayer>(kTagSettingLayer);
                    layer && layer->settings().closeTouched(p)) {
                    closeSettings();
                }
            }
            break;
        case kOverlayHowTo:
            if (closingTag == 0) {
                auto layer = getChildByTag<OptionLayer>(kTagHowToLayer);
                if (layer && (layer->howTo().closeTouched(p) || layer->howTo().turnPage())) {
                    closeHowTo();
                }
            }
            break;
        case kOverlayReview: runReviewDialog(touch); break;
        default: break;
    }
    return true;
}

void TitleScene::onBackKey() {
    if (closingTag != 0) return;
    // Like the close controls, only once the screen has come to rest.
    auto ready = [this](int tag, OptionLayer::FrameTag frame) {
        auto* layer = getChildByTag<OptionLayer>(tag);
        return layer && layer->isFrameReady(frame);
    };
    switch (overlayState) {
        case kOverlaySetting:
            if (ready(kTagSettingLayer, OptionLayer::FrameTag::Settings)) closeSettings();
            break;
        case kOverlayHowTo:
            if (ready(kTagHowToLayer, OptionLayer::FrameTag::HowTo)) closeHowTo();
            break;
        case kOverlayReview:
            if (review.decline()) closeReviewOverlay();
            break;
        default: break;
    }
}
