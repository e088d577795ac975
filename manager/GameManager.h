// The process-wide game manager: run-wide facts, every persistent key, music, advertisements and
// the review page, and the two scene changes.
#pragma once

#include <cstdint>

#include "table/Layout.h"

class Navigator;

/// Every key of the key/value store with its default. Every reader and writer uses these.
namespace StoreKey {
inline constexpr const char* SettingFlag = "settingFlag";  // int bit set, bit 1 = sound off
inline constexpr int SettingFlagDefault = 0;
inline constexpr const char* ComStrength = "ComStrength";  // int 0-4
inline constexpr int ComStrengthDefault = 1;
inline constexpr const char* FieldType = "FieldType";  // int 0-2: FieldType + 4 lines
inline constexpr int FieldTypeDefault = 1;
inline constexpr const char* FlipSpeed = "FlipSpeed";  // int 0-2
inline constexpr int FlipSpeedDefault = 1;
inline constexpr const char* SimpleCardType = "SimpleCardType";  // bool
inline constexpr bool SimpleCardTypeDefault = false;
inline constexpr const char* TutorialFlag = "tutorialFlag";  // int bit set
inline constexpr int TutorialFlagDefault = 0;
inline constexpr const char* ClearStage = "ClearStage";  // int 0-30
inline constexpr int ClearStageDefault = 0;
inline constexpr const char* StartUpCount = "StartUpCount";  // int
inline constexpr int StartUpCountDefault = 0;
inline constexpr const char* ReviewDone = "reviewDone";  // bool
inline constexpr bool ReviewDoneDefault = false;

/// The stored integer under one of the integer keys above (SimpleCardType reads as 0 or 1), or the
/// key's default when it is absent or outside the values the game can use (a line is logged).
int readInt(const char* key);
}  // namespace StoreKey

/// The settings saveOtherSetting stores, by their key.
enum class OtherSetting : int8_t {
    ComStrength,     ///< "ComStrength"
    FieldType,       ///< "FieldType"
    FlipSpeed,       ///< "FlipSpeed"
    SimpleCardType,  ///< "SimpleCardType" (any value but 0 is true)
};

class GameManager {
public:
    /// The instance, created and initialised on first use; lives until the process ends.
    static GameManager* getInstance();

    /// Sets the run-wide defaults and reads the sound switch from "settingFlag".
    void initialize();

    bool getIsiOS();
    void setIsiOS(bool v);
    bool getIsJapanese();
    void setIsJapanese(bool v);
    int getBgType();
    void setBgType(int v);
    /// The background type as the design area it stands for.
    Layout getLayout() { return static_cast<Layout>(getBgType()); }
    bool getSoundOn();
    int getGameType();
    /// Sets the game type directly (the title's scene change does this; tests that open the
    /// game scene without the title use it too).
    void setGameType(int type) { gameType = type; }

    /// Counts a title entry; true when the review invitation is due now.
    bool countStartUp(int8_t interval);
    /// Stores the stage as cleared when it is higher than the stored one.
    void saveClearStage(int stage);
    /// Sets or clears one bit of "settingFlag", keeping the others.
    void saveSettingFlag(int8_t bit, bool set);
    /// Sets one bit of "tutorialFlag".
    void saveTutorialFlag(int bit);
    /// Stores one of the settings; a kind it does not know stores nothing.
    void saveOtherSetting(OtherSetting setting, int8_t value);
    /// Starts (play) or stops the title music (type 0) or the game music (other types).
    void playBGM(bool play, int type);
    /// Turns sound on or off, optionally storing it; inTitle picks the title music.
    void soundSwitch(bool on, bool save, bool inTitle);
    /// Requests the banner view from the host, once per process.
    void loadBottomAd();
    /// Asks the host for a full-screen advertisement.
    void loadInterstitialAd();
    /// Shows or hides the banner.
    void displayBottomAd(bool show);
    /// Records "reviewDone" and asks the host to open the store page.
    void jumpToReview();

    /// Into a match of the game type: hides the banner, stops the title music, then asks the
    /// navigator for the match.
    void moveToMainScene(int type);
    /// Back to the title scene: unloads the match's effects, shows the banner, then asks the
    /// navigator for the title.
    void backToTitleScene();
    /// Installs what carries out the scene changes (the application does at launch; it is not
    /// owned and outlives every scene change). It survives resetForTests().
    static void setNavigator(Navigator* navigator);

    /// Forgets the instance (tests only: the next getInstance makes a fresh one).
    static void resetForTests();

    /// Whether the game itself tells the player, on the title, that progress will not be saved
    /// (a browser page says it around the game instead).
    bool getTellsUnsavedProgress() const { return tellsUnsavedProgress; }
    void setTellsUnsavedProgress(bool v) { tellsUnsavedProgress = v; }
    /// The player closed that notice: it stays away for the rest of the run.
    bool getUnsavedNoticeClosed() const { return unsavedNoticeClosed; }
    void setUnsavedNoticeClosed() { unsavedNoticeClosed = true; }

protected:
    GameManager() = default;
    virtual ~GameManager() = default;

    static GameManager* mGameManager;
    static Navigator* navigator_;

    bool adsEnabled = true;
    bool isiOS = false;
    bool isJapanese = false;
    int bgType = 1;
    bool soundOn = true;
    bool isLoadedAd = false;
    int gameType = 0;
    bool tellsUnsavedProgress = true;
    bool unsavedNoticeClosed = false;
};
