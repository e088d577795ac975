/*
 * Turns the reported platform and the frame's pixel height into a design area and a few game-wide
 * facts, starts the title with them, and writes the game's state as JSON for the scripted runner.
 * Launch has two steps: applicationDidOpenFiles settles the language, then
 * applicationDidFinishLaunching gets a LaunchChoice, applies it to the Director and the
 * GameManager, and runs the title scene last, when the facts and card sheets are in place. The
 * launch rules are free functions that work on their arguments and return a value. dumpState reads
 * the engine's singletons and the running scene, and remembers between calls only how much
 * recorded audio it has reported.
 */
#include "app/AppDelegate.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/Product.h"
#include "app/SceneChange.h"
#ifndef __EMSCRIPTEN__
#include "app/TavroIcon.h"
#endif
#include "engine/Announce.h"
#include "engine/Arrivals.h"
#include "engine/Audio.h"
#include "engine/Events.h"
#include "engine/Focus.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Store.h"
#include "lang/Lang.h"
#include "manager/AssetNames.h"
#include "manager/GameManager.h"
#include "manager/Language.h"
#include "manager/SoundEffect.h"
#include "match/MainScene.h"
#include "match/MatchFocus.h"
#include "ui/ArrivalWait.h"
#include "ui/TitleScene.h"

namespace {

// Background type 1 goes with the tall design area, 2 with the short one.
int bgTypeOf(eng::Size design) { return design == product::kTallDesign ? 1 : 2; }

}  // namespace

// Each row fills a fresh LaunchChoice, so a field that a row does not mention keeps its default
// from the struct. An Android frame of 1136 px gives the 320 x 568 area and bgType 1; one of
// exactly 960 px gives 320 x 480 and bgType 2.
LaunchChoice choosePlatformSettings(eng::Platform platform, float frameHeightPx) {
    LaunchChoice c;
    switch (platform) {
        case eng::Platform::Android:
            c.setsView = true;
            c.design = product::designForFrameHeight(frameHeightPx);
            // The background type is derived from the area just chosen, not from the height again,
            // so the two cannot disagree if the height rule changes.
            c.bgType = bgTypeOf(c.design);
            c.isiOS = false;
            break;
        case eng::Platform::IPhone:
            c.logsFrameHeight = true;
            c.setsView = true;
            // Above 960 px the tall area; both shorter bands (up to 960 and up to 480) get the
            // short one.
            c.design = product::designForFrameHeight(frameHeightPx);
            c.bgType = bgTypeOf(c.design);
            c.isiOS = true;
            break;
        case eng::Platform::IPad:
            c.logsFrameHeight = true;
            c.setsView = true;
            c.design = product::kTallDesign;
            c.bgType = 1;
            c.isiOS = true;
            break;
        default:
            // With setsView false the launch code never reads design, so it stays unset here;
            // bgType and isiOS are still handed to the game manager.
            c.setsView = false;
            c.bgType = 1;
            c.isiOS = true;
            break;
    }
    return c;
}

// Only the three desktops are mapped; every other value passes through unchanged, so a platform
// the table does not know still reaches its default row.
eng::Platform platformForLaunch(eng::Platform reported) {
    switch (reported) {
        case eng::Platform::Linux:
        case eng::Platform::Windows:
        case eng::Platform::Mac: return eng::Platform::Android;
        default: return reported;
    }
}

LaunchChoice chooseLaunchSettings(eng::Platform reported, float frameHeightPx,
                                  bool frameHeightChosen) {
    const bool desktop = reported == eng::Platform::Linux || reported == eng::Platform::Windows ||
                         reported == eng::Platform::Mac;
    // The Android row is asked first for the fields that do not depend on height (setsView, isiOS,
    // no height log), then the area and its background type are overwritten together. A 768 px
    // window would come back from the table as 320 x 480 with type 2 and leaves here as 320 x 568
    // with type 1. With the height chosen, the same 768 px keeps the short area.
    if (desktop && !frameHeightChosen) {
        LaunchChoice c = choosePlatformSettings(eng::Platform::Android, frameHeightPx);
        c.design = product::kTallDesign;
        c.bgType = 1;
        return c;
    }
    return choosePlatformSettings(platformForLaunch(reported), frameHeightPx);
}

bool isJapaneseLanguage(eng::Language reported) {
    // A definite answer from the engine is final: reported English returns false without asking
    // for the preferred locale.
    if (reported != eng::Language::Other) { return reported == eng::Language::Japanese; }
    // Nobody told the engine the system's language: the user's preferred locale decides.
    return eng::systemLanguage() == eng::Language::Japanese;
}

AppDelegate::AppDelegate() : eng::Application(product::tavro()) {}

void AppDelegate::applicationDidOpenFiles() {
    // Three sources are passed on: the language asked for on this run, which may be empty, the
    // stored choice and the system's preferred locales. The result is shown at once, before
    // applicationDidFinishLaunching builds a scene with texts in it.
    language::show(language::atLaunch(languageOption_, language::stored(),
                                      eng::preferredLocales()));
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::getInstance();
    // The view (the window titled "Tavro", or the offscreen surface of a headless run) already
    // exists: the engine makes it before it launches us, so no second one is made here.
#ifndef __EMSCRIPTEN__
    // A browser page takes its icons from its manifest: the picture does not travel in the game.
    setWindowIcon(kTavroIconPng, kTavroIconPngSize);
#endif
    // The interval is in seconds, so this asks for 60 frames a second.
    director.setAnimationInterval(1.0 / 60.0);

    // The rules compare pixels of the real frame, so the frame size is used here and not the
    // design size, which is only set further down from the choice it leads to.
    const eng::Size frame = director.getFrameSize();
    const LaunchChoice choice =
        chooseLaunchSettings(director.getTargetPlatform(), frame.height, frameHeightChosen_);
    if (choice.logsFrameHeight) { eng::log("framesize_height_%f", frame.height); }
    if (choice.setsView) {
        director.setDesignResolutionSize(choice.design.width, choice.design.height);
    }

    // This fact follows the system's language alone. languageOption_ and the stored choice play no
    // part, so it can differ from the language the texts are shown in.
    const bool japanese = isJapaneseLanguage(director.getCurrentLanguage());

    GameManager* manager = GameManager::getInstance();
    // The facts go in before the title scene is created, so that code run during its creation
    // already finds them set.
    manager->setBgType(choice.bgType);
    manager->setIsiOS(choice.isiOS);
    manager->setIsJapanese(japanese);
#ifdef __EMSCRIPTEN__
    // The page tells a player whose progress it cannot keep, above the game.
    manager->setTellsUnsavedProgress(false);
#endif
    // The manager gets a plain pointer. The navigator is a function-local static, so it lives
    // until the program ends and nobody has to delete it.
    GameManager::setNavigator(&sceneNavigator());

    // Both card styles are registered whatever the stored setting says, because the style is read
    // afresh each time a match is shown. SceneNavigator::showMatch then releases the sheet of the
    // style not in use.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(assets::kNormalCardSheet);
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(assets::kSimpleCardSheet);

    director.runWithScene(TitleScene::createScene());
    return true;
}

std::vector<std::string> AppDelegate::firstFramePictures() const {
    // A chosen height may lead to the short area, and the list below is for the tall one, so
    // nothing is named in that case.
    if (frameHeightChosen_) { return {}; }
    // Bit value 2 of the setting flag picks the sound button's picture, whatever the other bits
    // hold: a flag of 1 names button_t5, a flag of 3 names button_t6. With nothing stored, the
    // default flag decides.
    const int flag = eng::Store::getInstance().getIntegerForKey(StoreKey::SettingFlag,
                                                                StoreKey::SettingFlagDefault);
    return {"title/title_1.jpg",   "title/button_t0.png",
            "title/button_t1.png", "title/button_t2.png",
            "title/button_t3.png", (flag & 2) == 0 ? "title/button_t5.png" : "title/button_t6.png",
            "bt/button_h8.png"};
}

// The list does not depend on settings: both card styles, both backgrounds and both pictures of
// the sound button are in it, as the player can switch between them after launch.
std::vector<std::string> AppDelegate::requiredAssets() const {
    // Every file the title and a first match draw and play: the sheets and their textures, the
    // backgrounds, the title's buttons, the table's buttons, status panel and messages, the
    // tutorial's first pages, the effects and the music (the Ogg set: the desktop and the browser
    // take it). The option screens and dialogs, opened on request, are left out: without their
    // pictures they do not open, and the game goes on.
    std::vector<std::string> files = {"Quorvel-0001-default.plist",
                                      "Quorvel-0001-default.png",
                                      "SimpleType-0001-default.plist",
                                      "SimpleType-0001-default.png",
                                      "bg/back_ground1.jpg",
                                      "bg/back_ground2.jpg",
                                      "title/title_1.jpg",
                                      "title/title_2.jpg",
                                      "title/button_t0.png",
                                      "title/button_t1.png",
                                      "title/button_t2.png",
                                      "title/button_t3.png",
                                      "title/button_t5.png",
                                      "title/button_t6.png",
                                      "bt/button_h8.png",
                                      "bt/button_b1.png",
                                      "bt/button_b2.png",
                                      "bt/button_h1.png",
                                      "bt/button_v2.png",
                                      "bt/help.png",
                                      "frm/data_frame_blank.png",
                                      "frm/message_frame.png",
                                      "card/clear_star.png",
                                      "card/clock.png",
                                      "card/flag.png",
                                      "card/hand.png",
                                      "str/clear_text.png",
                                      "str/draw.png",
                                      "str/lose.png",
                                      "str/suit_text.png",
                                      "str/victory.png",
                                      "str/winner.png",
                                      "howto/howto0.png",
                                      "howto/howto1.png",
                                      "ogg/title.ogg",
                                      "ogg/main.ogg"};
    // The names of the four suit marks come from the same helper module as the sheet names, so
    // they are not spelled out a second time here.
    for (int suit = 0; suit < 4; ++suit) { files.push_back(assets::markFile(suit)); }
    for (SoundEffect e :
         {SoundEffect::Throw, SoundEffect::Flip, SoundEffect::Matching, SoundEffect::Finish,
          SoundEffect::Worst, SoundEffect::Victory, SoundEffect::GameOver}) {
        // The false asks for the effects that go with the Ogg music listed above, not for the AAC
        // ones.
        files.push_back(soundEffectFile(e, false));
    }
    return files;
}

// Until applicationWillEnterForeground runs, the dump's "animating" field reads false.
void AppDelegate::applicationDidEnterBackground() { eng::Director::getInstance().stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance().startAnimation();
}

namespace {

void dumpStore(eng::JsonWriter& w) {
    const eng::Store& store = eng::Store::getInstance();
    // Keys are grouped by the type they are read with. A new stored key has to be added to the
    // matching list, or the dump will not show it.
    const char* intKeys[] = {StoreKey::SettingFlag, StoreKey::ComStrength,  StoreKey::FieldType,
                             StoreKey::FlipSpeed,   StoreKey::TutorialFlag, StoreKey::ClearStage,
                             StoreKey::StartUpCount};
    const char* boolKeys[] = {StoreKey::SimpleCardType, StoreKey::ReviewDone};
    w.beginObject("store");
    for (const char* k : intKeys) {
        // A key without a value is left out, so a reader can tell "never stored" from a stored 0.
        // The fallback arguments here and below therefore never show up in the dump, and an empty
        // store gives an empty object.
        if (store.hasKey(k)) { w.value(k, store.getIntegerForKey(k, 0)); }
    }
    for (const char* k : boolKeys) {
        if (store.hasKey(k)) { w.value(k, store.getBoolForKey(k, false)); }
    }
    if (store.hasKey(language::kStoreKey)) {
        w.value(language::kStoreKey, store.getStringForKey(language::kStoreKey));
    }
    w.endObject();
}

void dumpTitle(eng::JsonWriter& w, const TitleScene& title) {
    w.beginObject("title");
    w.value("overlayState", static_cast<int>(title.getOverlayState()));
    w.value("touchActive", title.getTouchActive());
    w.value("soundButtonOn", title.getSoundButtonOn());
    // The menu may be null: menuEnabled is then false and "buttons" is still written, as an empty
    // array.
    eng::Menu* menu = title.getMenu();
    w.value("menuEnabled", menu != nullptr && menu->isEnabled());
    w.value("unsavedNotice", title.getChildByTag(TitleScene::kTagUnsavedNotice) != nullptr);
    if (const ArrivalWait* wait = ArrivalWait::of(title)) {
        w.value("waiting", static_cast<double>(wait->shownProgress()));
    }
    w.beginArray("overlays");
    // Open overlays are recognised by their child tags, in this fixed order and not in the order
    // they were opened. The array is empty when none is open.
    for (int tag : {static_cast<int>(TitleScene::kTagSettingLayer),
                    static_cast<int>(TitleScene::kTagHowToLayer),
                    static_cast<int>(TitleScene::kTagReviewDialog)}) {
        if (title.getChildByTag(tag)) { w.element(tag); }
    }
    w.endArray();
    w.beginArray("buttons");
    if (menu) {
        for (const auto& child : menu->getChildren()) {
            auto* item = dynamic_cast<eng::MenuItemImage*>(child.get());
            // Children of the menu that are not image items are skipped, so the array can be
            // shorter than the menu's child list.
            if (!item) { continue; }
            w.beginObject();
            const eng::Sprite* normal = item->getNormalImage();
            // An item without a normal picture gets an empty name, so every button entry has the
            // same fields.
            w.value("image", normal ? normal->getSourceName() : std::string());
            w.value("x", item->getPositionX());
            w.value("y", item->getPositionY());
            w.value("scale", item->getScale());
            w.value("tag", item->getTag());
            w.endObject();
        }
    }
    w.endArray();
    w.endObject();
}

// Returns the first direct child of the scene that is a T, or null when there is none or no scene;
// deeper descendants are not searched. The pointer is borrowed from the scene's child list, so it
// must not be kept beyond the child's life.
template <class T>
T* findLayer(eng::Scene* scene) {
    if (!scene) { return nullptr; }
    for (const auto& child : scene->getChildren()) {
        if (auto* t = dynamic_cast<T*>(child.get())) { return t; }
    }
    return nullptr;
}

// Where the previous dump stopped reading the recorded audio requests.
size_t g_audioSeen = 0;

// Where the keyboard's focus ring is: on a card (its cell) or a button (its tag), null while it
// is hidden.
void dumpFocus(eng::JsonWriter& w) {
    eng::FocusRing* ring = eng::FocusRing::inRunningScene();
    // A missing ring and a ring that is on nothing both end up as an empty optional, and so as a
    // null "focus".
    if (const auto on = ring ? ring->focusOn() : std::nullopt) {
        const bool card = on->group == focus::kCardGroup;
        w.beginObject("focus");
        w.value("kind", card ? "card" : "button");
        // The same id means two things, so the key's name changes with the kind: a card writes its
        // cell as "grid", anything outside the card group writes "tag".
        w.value(card ? "grid" : "tag", on->id);
        w.endObject();
    } else {
        w.null("focus");
    }
}

// The sound requests since the last dump, and the music playing (headless runs only).
void dumpAudio(eng::JsonWriter& w) {
    eng::NullAudio* audio = eng::Audio::getInstance().nullBackend();
    if (!audio) { return; }
    // A list shorter than the mark must have been emptied since the last dump, so reading restarts
    // at its beginning. Otherwise only the new tail is written: with a mark of 12 and 15 recorded
    // calls, entries 12 to 14.
    if (g_audioSeen > audio->calls.size()) { g_audioSeen = 0; }
    w.beginArray("audio");
    for (size_t i = g_audioSeen; i < audio->calls.size(); ++i) {
        w.value(nullptr, audio->calls[i]);
    }
    w.endArray();
    // Dumping moves the mark, so a second dump with no request in between writes an empty array.
    g_audioSeen = audio->calls.size();
    w.value("music", audio->isMusicPlaying() ? audio->currentMusic : std::string());
}

}  // namespace

// Writes into an object the runner has already opened. Every object and array begun here or in a
// helper is ended again on the same path, which keeps the following fields at the top level.
void AppDelegate::dumpState(eng::JsonWriter& w) {
    eng::Director& director = eng::Director::getInstance();
    const eng::Size design = director.getDesignResolutionSize();
    w.beginObject("design");
    w.value("width", design.width);
    w.value("height", design.height);
    w.endObject();
    w.value("language", std::string(lang::language()));
    w.value("inTransition", director.isInTransition());
    w.value("animating", director.isAnimating());
    // Only while the browser still fetches part of the game behind its title.
    if (const size_t pending = eng::Arrivals::pendingCount()) {
        w.value("assetsPending", static_cast<long long>(pending));
    }

    eng::EventDispatcher& events = eng::EventDispatcher::getInstance();
    w.beginObject("listeners");
    // A scene change removes all listeners before the next scene is made, so these counts do not
    // add up over the scenes visited.
    w.value("touch", static_cast<long long>(events.touchListenerCount()));
    w.value("keyboard", static_cast<long long>(events.keyboardListenerCount()));
    w.value("custom", static_cast<long long>(events.customListenerCount()));
    w.endObject();

    dumpAudio(w);

    GameManager* manager = GameManager::getInstance();
    w.beginObject("manager");
    w.value("bgType", manager->getBgType());
    w.value("isiOS", manager->getIsiOS());
    w.value("isJapanese", manager->getIsJapanese());
    w.value("soundOn", manager->getSoundOn());
    w.value("gameType", manager->getGameType());
    w.endObject();

    dumpStore(w);

    dumpFocus(w);

    // What was last said aloud, oldest first: a blind player's view of the game.
    w.beginArray("announcements");
    for (const eng::Announcement& a : eng::Announcer::recent()) {
        w.beginObject(nullptr);
        w.value("seq", a.seq);
        w.value("text", a.text);
        w.value("assertive", a.urgency == eng::Urgency::Assertive);
        w.endObject();
    }
    w.endArray();

    eng::Scene* scene = director.getRunningScene();
    // A layer that is not in the running scene is simply not found, and its fields are left out.
    // The title's go into an object of their own; the match writes its fields itself.
    if (auto* title = findLayer<TitleScene>(scene)) { dumpTitle(w, *title); }
    if (auto* match = findLayer<MainScene>(scene)) { match->dumpState(w); }
}
