// The title scene: the title picture and its menu of six buttons (three game types, how-to,
// settings, sound), the how-to and settings overlays opened over it, and the review invitation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Events.h"
#include "engine/Node.h"
#include "ui/ReviewDialog.h"

namespace eng {
class Menu;
class MenuItemImage;
}  // namespace eng

class TitleScene : public eng::Layer {
public:
    /// Tags of the layer's children.
    enum Tag : int {
        kTagBackground = 0,
        kTagMenu = 1,
        kTagSettingLayer = 11,
        kTagHowToLayer = 12,
        kTagReviewVeil = ReviewDialog::kTagVeil,
        kTagReviewDialog = ReviewDialog::kTagDialog,
        kTagNoSoundNote = 40,
        kTagUnsavedNotice = 41,
    };
    /// What a touch on the sound switch says while there is no sound device.
    static constexpr const char* kNoSoundText = "音を出せる装置がありません";
    /// The strip along the top while progress will not be saved: another running copy of the
    /// game holds the store, or the store cannot be written at all.
    static constexpr const char* kInUseText[2] = {"Tavroはほかのウィンドウでも開いています。",
                                                  "このウィンドウでの進み具合は保存されません。"};
    static constexpr const char* kUnsavedText[2] = {
        "進み具合を保存できません。", "設定とクリアしたステージは、終了すると消えます。"};
    static constexpr float kNoticeHeight = 32.0f;
    /// The size of those notes' text, in points.
    static constexpr float kNotePoints = 11.0f;
    /// Tag of the sound button inside the menu.
    static constexpr int kTagSoundButton = 11;
    /// Tags of the other menu buttons (the keyboard's focus reports them): the game types 0-2
    /// are 20-22, then settings and how-to.
    static constexpr int kTagGameButton = 20;
    static constexpr int kTagSettingButton = 23;
    static constexpr int kTagHowToButton = 24;
    /// What is open over the menu.
    enum OverlayState : int8_t {
        kOverlayNone = 0,
        kOverlaySetting = 1,
        kOverlayHowTo = 2,
        kOverlayReview = 3
    };

    /// A scene named "title" holding one TitleScene layer.
    static std::shared_ptr<eng::Scene> createScene();

    bool init() override;
    /// The entry transition is over: title music, entry count, perhaps the review invitation.
    void onEnterTransitionDidFinish() override;

    bool onTouchBegan(eng::Touch& touch);
    /// The back key closes what is open over the menu, as its close control or later button
    /// would; on the menu itself it does nothing.
    void onBackKey();

    /// Builds the menu of six buttons for the background type.
    void addMenu();
    /// The background picture of the background type.
    void addBackground();
    /// Draws the background and the menu again in the language now shown (chosen in the
    /// settings, which stay open).
    void showLanguage();
    /// Waits for the pictures of a language chosen before they came, then shows it.
    void waitForLanguage();
    /// Enables or disables the whole menu.
    void setMenuEnabled(bool active);
    /// Runs the action of a button now, or once the files its screen needs have arrived (the
    /// menu rests meanwhile, under a bar that shows how far they are).
    void whenReady(std::function<void()> action);
    /// Starts a match of the game type.
    void startGame(int8_t type);
    /// The sound switch: flips the sound, stores it and shows the other picture; without a sound
    /// device it switches nothing and says why under the button.
    void toggleSound();
    /// Opens the how-to pages (with their close button) over the menu.
    void openHowTo();
    /// Slides the how-to pages away and removes them 0.5 s later.
    void closeHowTo();
    /// Opens the settings menu over the menu.
    void openSettings();
    /// Slides the settings menu away and removes it 0.5 s later.
    void closeSettings();
    /// Grows the review invitation in over the menu.
    void openReviewDialog();
    /// A touch while the review invitation is open; on a button the menu comes back.
    ReviewAnswer runReviewDialog(eng::Touch& touch);

    // Read-outs for the runner's dump and for tests.
    bool getSoundButtonOn() const { return soundButtonOn; }
    int8_t getOverlayState() const { return overlayState; }
    bool getTouchActive() const { return touchActive; }
    /// True while an overlay's close has started and its removal is still pending.
    bool isClosingOverlay() const { return closingTag != 0; }
    eng::Menu* getMenu() const;

protected:
    eng::MenuItemImage* soundButton() const;
    /// Shows the switch as the setting stands and as far as there is sound at all.
    void showSoundButton();
    void showNoSoundNote();
    /// The strip that tells that progress will not be saved, unless closed this run.
    void showUnsavedNotice();
    /// Closes that strip when p lies on it.
    bool closeUnsavedNoticeAt(eng::Vec2 p);
    /// Removes the overlay with the tag once its slide is over and gives the menu back.
    void closeOverlay(int tag);
    /// The menu answers again once the review invitation closes.
    void closeReviewOverlay();

    int bgType = 1;
    bool soundButtonOn = true;
    int8_t overlayState = kOverlayNone;
    bool touchActive = true;
    // The overlay whose close is pending (0 = none). A second close of the same overlay during its
    // slide would queue a second removal that could take down an overlay opened right after.
    int closingTag = 0;
    ReviewDialog review{*this};
};
