#include "manager/GameManager.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include <stdexcept>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "manager/AppPlatform.h"
#include "manager/AssetNames.h"
#include "manager/Navigator.h"
#include "manager/SoundEffect.h"

namespace {

constexpr int kSoundOffBit = 1;
constexpr float kEffectsVolume = 0.5f;
constexpr float kMusicVolume = 0.4f;

eng::Store& store() { return eng::Store::getInstance(); }

// The bit number of a bit argument: bit mod 32, always 0-31 (a negative argument counts back
// from the top bit instead of shifting by a negative amount).
int bitMask(int bit) {
    int n = ((bit % 32) + 32) % 32;
    return static_cast<int>(uint32_t{1} << n);
}

}  // namespace

int StoreKey::readInt(const char* key) {
    struct Range {
        const char* key;
        int def, lo, hi;
    };
    // Bit sets take any value; every other key only the values its readers can use.
    static const Range ranges[] = {
        {SettingFlag, SettingFlagDefault, INT_MIN, INT_MAX},
        {ComStrength, ComStrengthDefault, 0, 4},
        {FieldType, FieldTypeDefault, 0, 2},
        {FlipSpeed, FlipSpeedDefault, 0, 2},
        {SimpleCardType, SimpleCardTypeDefault ? 1 : 0, 0, 1},
        {TutorialFlag, TutorialFlagDefault, INT_MIN, INT_MAX},
        {ClearStage, ClearStageDefault, 0, 30},
        {StartUpCount, StartUpCountDefault, 0, INT_MAX},
    };
    for (const Range& r : ranges) {
        if (std::strcmp(r.key, key) != 0) continue;
        const int v = store().getIntegerForKey(key, r.def);
        if (v >= r.lo && v <= r.hi) return v;
        eng::log("store_value_out_of_range:%s:%d", key, v);
        return r.def;
    }
    eng::log("store_unknown_key:%s", key);
    return store().getIntegerForKey(key, 0);
}

GameManager* GameManager::mGameManager = nullptr;
Navigator* GameManager::navigator_ = nullptr;

GameManager* GameManager::getInstance() {
    if (!mGameManager) {
        mGameManager = new GameManager();
        mGameManager->initialize();
    }
    return mGameManager;
}

void GameManager::resetForTests() {
    delete mGameManager;
    mGameManager = nullptr;
}

void GameManager::initialize() {
    adsEnabled = true;
    bgType = 1;
    gameType = 0;
    isLoadedAd = false;
    isJapanese = false;
    int flag = StoreKey::readInt(StoreKey::SettingFlag);
    soundOn = (flag & bitMask(kSoundOffBit)) == 0;
}

bool GameManager::getIsiOS() { return isiOS; }
void GameManager::setIsiOS(bool v) { isiOS = v; }
bool GameManager::getIsJapanese() { return isJapanese; }
void GameManager::setIsJapanese(bool v) { isJapanese = v; }
int GameManager::getBgType() { return bgType; }
void GameManager::setBgType(int v) { bgType = v; }
bool GameManager::getSoundOn() { return soundOn; }
int GameManager::getGameType() { return gameType; }

bool GameManager::countStartUp(int8_t interval) {
    int count = StoreKey::readInt(StoreKey::StartUpCount);
    // An edited store could hold the largest int; the count then stays there instead of wrapping.
    store().setIntegerForKey(StoreKey::StartUpCount, count < INT_MAX ? count + 1 : count);
    store().flush();
    if (count <= 0) return false;
    if (interval <= 0) {
        eng::log("count_start_up_interval_error:%d", interval);
        return false;
    }
    if (count % interval != 0) return false;
    return !store().getBoolForKey(StoreKey::ReviewDone, StoreKey::ReviewDoneDefault);
}

void GameManager::saveClearStage(int stage) {
    int stored = StoreKey::readInt(StoreKey::ClearStage);
    if (stored >= stage) return;
    store().setIntegerForKey(StoreKey::ClearStage, stage);
    store().flush();
}

void GameManager::saveSettingFlag(int8_t bit, bool set) {
    int flag = StoreKey::readInt(StoreKey::SettingFlag);
    int mask = bitMask(bit);
    flag = set ? (flag | mask) : (flag & ~mask);
    eng::log("save_settingFlag:%d", flag);
    store().setIntegerForKey(StoreKey::SettingFlag, flag);
    store().flush();
}

void GameManager::saveTutorialFlag(int bit) {
    int flag = StoreKey::readInt(StoreKey::TutorialFlag);
    store().setIntegerForKey(StoreKey::TutorialFlag, flag | bitMask(bit));
    store().flush();
}

void GameManager::saveOtherSetting(OtherSetting setting, int8_t value) {
    switch (setting) {
        case OtherSetting::ComStrength:
            store().setIntegerForKey(StoreKey::ComStrength, value);
            break;
        case OtherSetting::FieldType: store().setIntegerForKey(StoreKey::FieldType, value); break;
        case OtherSetting::FlipSpeed:
            eng::log("save_setting_speed:%d", value);
            store().setIntegerForKey(StoreKey::FlipSpeed, value);
            break;
        case OtherSetting::SimpleCardType:
            eng::log("save_simple_type");
            store().setBoolForKey(StoreKey::SimpleCardType, value != 0);
            break;
        default: return;
    }
    store().flush();
}

void GameManager::playBGM(bool play, int type) {
    if (!soundOn) return;
    const char* file = assets::musicFile(type, isiOS);
    auto& audio = eng::Audio::getInstance();
    if (play) {
        audio.setEffectsVolume(kEffectsVolume);
        audio.setBackgroundMusicVolume(kMusicVolume);
        // The title music plays once; the game music loops for the whole match.
        audio.playBackgroundMusic(file, type != 0);
        // The match's music is made ready while the title plays: the browser decodes it whole,
        // which would otherwise hold up the first turn.
        if (type == 0) audio.preloadBackgroundMusic(assets::musicFile(1, isiOS));
    } else {
        audio.stopBackgroundMusic(true);
    }
}

void GameManager::soundSwitch(bool on, bool save, bool inTitle) {
    int type = inTitle ? 0 : 1;
    if (on) {
        if (soundOn) return;
        eng::log("sound_on_call");
        soundOn = true;  // first, or playBGM would refuse
        playBGM(true, type);
        if (save) saveSettingFlag(kSoundOffBit, false);
    } else {
        if (!soundOn) return;
        eng::log("sound_off_call");
        playBGM(false, type);  // while sound is still on, so the music really stops
        soundOn = false;
        if (save) saveSettingFlag(kSoundOffBit, true);
    }
}

void GameManager::loadBottomAd() {
    if (!adsEnabled) return;
    eng::log(isJapanese ? "is_japanese" : "not_japanese");
    if (!isLoadedAd) {
        isLoadedAd = true;
        eng::log("Admob_loaded_loadBottomAd");
        AppPlatform::loadAdmobView();
    }
}

void GameManager::loadInterstitialAd() {
    if (adsEnabled) AppPlatform::showInterstitialAd();
}

void GameManager::displayBottomAd(bool show) {
    if (!adsEnabled) return;
    if (show) {
        AppPlatform::showBannerAd();
    } else {
        AppPlatform::hideBannerAd();
    }
}

void GameManager::jumpToReview() {
    // Stored before the host is asked, so it holds even when the host does nothing.
    store().setBoolForKey(StoreKey::ReviewDone, true);
    store().flush();
    AppPlatform::jumpToReview();
}

void GameManager::setNavigator(Navigator* navigator) { navigator_ = navigator; }

void GameManager::moveToMainScene(int type) {
    displayBottomAd(false);
    if (soundOn) { playBGM(false, 0); }
    gameType = type;
    if (!navigator_) { throw std::logic_error("GameManager: no navigator installed"); }
    navigator_->showMatch();
}

void GameManager::backToTitleScene() {
    if (soundOn) {
        // The game scene preloads exactly these two effects.
        eng::Audio::getInstance().unloadEffect(soundEffectFile(SoundEffect::Throw, isiOS));
        eng::Audio::getInstance().unloadEffect(soundEffectFile(SoundEffect::Flip, isiOS));
    }
    displayBottomAd(true);
    if (!navigator_) { throw std::logic_error("GameManager: no navigator installed"); }
    navigator_->showTitle();
}
