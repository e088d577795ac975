/*
 * Drives GameManager and checks what it leaves in the store file, the audio backend, the host and
 * the log. A test typically seeds the store file, which also resets the manager so that it starts
 * from the seeded values, then makes a call and reads the result back. fileInt and fileHas reopen
 * the store first, so a value that was set but not flushed does not count, while newFlushes shows
 * whether a call saved at all. The audio and log records grow from call to call, so tests clear
 * them before the step they check.
 */
#include <algorithm>
#include <climits>
#include <filesystem>
#include <vector>

#include "app_fixture.h"

namespace {

// The keys that must be absent on a fresh installation. A new store key is covered by that check
// once it is added here.
const char* const kAllKeys[] = {
    StoreKey::SettingFlag, StoreKey::ComStrength,    StoreKey::FieldType,
    StoreKey::FlipSpeed,   StoreKey::SimpleCardType, StoreKey::TutorialFlag,
    StoreKey::ClearStage,  StoreKey::StartUpCount,   StoreKey::ReviewDone,
};

// ---------------------------------------------------------------------------------------------
// Instance and fresh installation

TEST_F(ManagerTest, FreshInstallationReadsEveryDefaultAndWritesNothing) {
    GameManager* m = gm();
    EXPECT_TRUE(m->getSoundOn());
    EXPECT_EQ(m->getBgType(), 1);
    EXPECT_EQ(m->getGameType(), 0);
    EXPECT_FALSE(m->getIsJapanese());
    EXPECT_FALSE(m->getIsiOS());

    // What the settings menu and the game scene see on a fresh store.
    auto& s = store();
    // These reads bypass the manager and pass each key's own default, so they pin the default
    // constants.
    EXPECT_EQ(s.getIntegerForKey(StoreKey::ComStrength, StoreKey::ComStrengthDefault), 1);
    EXPECT_EQ(s.getIntegerForKey(StoreKey::FieldType, StoreKey::FieldTypeDefault), 1);
    EXPECT_EQ(s.getIntegerForKey(StoreKey::FlipSpeed, StoreKey::FlipSpeedDefault), 1);
    EXPECT_FALSE(s.getBoolForKey(StoreKey::SimpleCardType, StoreKey::SimpleCardTypeDefault));
    EXPECT_EQ(s.getIntegerForKey(StoreKey::ClearStage, StoreKey::ClearStageDefault), 0);
    EXPECT_EQ(s.getIntegerForKey(StoreKey::TutorialFlag, StoreKey::TutorialFlagDefault), 0);
    EXPECT_EQ(s.getIntegerForKey(StoreKey::SettingFlag, StoreKey::SettingFlagDefault), 0);
    EXPECT_EQ(s.getIntegerForKey(StoreKey::StartUpCount, StoreKey::StartUpCountDefault), 0);
    EXPECT_FALSE(s.getBoolForKey(StoreKey::ReviewDone, StoreKey::ReviewDoneDefault));

    // Creating the manager only reads.
    EXPECT_EQ(newFlushes(), 0);
    // Defaults stay implicit: the file appears with the first save, not with the first read.
    EXPECT_FALSE(std::filesystem::exists(storePath_));
    for (const char* k : kAllKeys) EXPECT_FALSE(s.hasKey(k)) << k;
    EXPECT_TRUE(audio_->calls.empty());
    EXPECT_TRUE(hostCalls_.empty());
}

TEST_F(ManagerTest, OneInstanceInitialisedOnceUntilReset) {
    GameManager* m = gm();
    // Each value set here differs from the one a fresh manager starts with, so a second
    // initialisation would show.
    m->setBgType(2);
    m->setIsiOS(true);
    m->setIsJapanese(true);
    m->setGameType(2);
    EXPECT_EQ(gm(), m);
    EXPECT_EQ(gm()->getBgType(), 2);  // getInstance did not initialise it again
    EXPECT_TRUE(gm()->getIsiOS());
    EXPECT_TRUE(gm()->getIsJapanese());
    EXPECT_EQ(gm()->getGameType(), 2);

    GameManager::resetForTests();
    EXPECT_EQ(gm()->getBgType(), 1);
    EXPECT_EQ(gm()->getGameType(), 0);
    EXPECT_FALSE(gm()->getIsJapanese());
}

TEST_F(ManagerTest, SoundSwitchStartsFromBitOneOfTheStoredFlag) {
    struct Case {
        int flag;
        bool soundOn;
    };
    // A set bit 1 means sound off. So 2, 3, 6 (binary 110) and -1, which has all bits set, start
    // silent, while 4 and INT_MIN have that bit clear and start with sound on.
    const Case cases[] = {{0, true}, {1, true},  {2, false},  {3, false},
                          {4, true}, {6, false}, {-1, false}, {INT_MIN, true}};
    for (const Case& c : cases) {
        // Seeding also resets the manager; without that, the instance of the previous case would
        // keep its old sound state.
        seedStore({{StoreKey::SettingFlag, c.flag}});
        EXPECT_EQ(gm()->getSoundOn(), c.soundOn) << "settingFlag " << c.flag;
    }
}

// ---------------------------------------------------------------------------------------------
// Title entries and the review invitation

TEST_F(ManagerTest, ReviewPromptOnThe31stAnd61stEntryOnly) {
    // A prompt is due when the count found before the entry is a positive multiple of the
    // interval. Entry 31 finds 30, entry 61 finds 60 and entry 91 finds 90.
    std::vector<int> prompted;
    for (int entry = 1; entry <= 100; ++entry) {
        if (gm()->countStartUp(30)) prompted.push_back(entry);
        // Read back right after the first entry, to show that the call itself saves the count.
        if (entry == 1) { EXPECT_EQ(fileInt(StoreKey::StartUpCount, -1), 1); }
    }
    EXPECT_EQ(prompted, (std::vector<int>{31, 61, 91}));
    EXPECT_EQ(fileInt(StoreKey::StartUpCount, -1), 100);
}

TEST_F(ManagerTest, ReviewPromptComesBackOnAStoredCountFromAnEarlierRun) {
    struct Case {
        int stored;
        bool prompt;
    };
    // The stored value is the number of earlier entries, so 30 prompts on what is now the 31st. 0
    // is a multiple of 30 as well but must not prompt, and -30 is taken as 0.
    const Case cases[] = {{0, false},  {29, false}, {30, true},
                          {31, false}, {60, true},  {-30, false}};
    for (const Case& c : cases) {
        seedStore({{StoreKey::StartUpCount, c.stored}});
        EXPECT_EQ(gm()->countStartUp(30), c.prompt) << "stored " << c.stored;
        // A negative count is no count: it reads as 0.
        EXPECT_EQ(fileInt(StoreKey::StartUpCount, INT_MIN), std::max(c.stored, 0) + 1);
    }
}

TEST_F(ManagerTest, NoPromptAfterReviewDoneWhileTheCountKeepsGrowing) {
    // With 29 stored this is the 30th entry, the last before a prompt would be due.
    seedStore({{StoreKey::StartUpCount, 29}});
    EXPECT_FALSE(gm()->countStartUp(30));
    gm()->jumpToReview();
    // These 70 entries take the count from 30 to 100 and pass 31, 61 and 91, where a prompt would
    // come had the review not been marked as done.
    for (int i = 0; i < 70; ++i) EXPECT_FALSE(gm()->countStartUp(30)) << "entry " << 31 + i;
    EXPECT_EQ(fileInt(StoreKey::StartUpCount, -1), 100);
    reopenStore();
    EXPECT_TRUE(store().getBoolForKey(StoreKey::ReviewDone, false));
}

TEST_F(ManagerTest, NonPositiveIntervalNeverPromptsAndStillCounts) {
    for (int8_t interval : {int8_t{0}, int8_t{-30}}) {
        // A bare remainder test would not do here: 30 % -30 is 0 and would prompt, and 30 % 0 is
        // undefined.
        seedStore({{StoreKey::StartUpCount, 30}});
        log_.clear();
        EXPECT_FALSE(gm()->countStartUp(interval));
        EXPECT_EQ(log_.count("count_start_up_interval_error:" + std::to_string(interval)), 1);
        EXPECT_EQ(fileInt(StoreKey::StartUpCount, -1), 31);
    }
}

TEST_F(ManagerTest, CountAtTheLargestIntStaysThere) {
    seedStore({{StoreKey::StartUpCount, INT_MAX}});
    // INT_MAX + 1 is signed overflow, which is undefined. A count that wrapped to a negative
    // number would also read as 0 in the next run and start again.
    gm()->countStartUp(30);
    EXPECT_EQ(fileInt(StoreKey::StartUpCount, -1), INT_MAX);
}

// ---------------------------------------------------------------------------------------------
// Records and settings

TEST_F(ManagerTest, EveryStoredIntegerIsReadThroughTheRangeOfItsKey) {
    struct Case {
        const char* key;
        int stored, reads;
    };
    // A value outside its range reads as the key's default, not as the nearest bound: ComStrength
    // 5 gives 1 and not 4, and ClearStage 31 gives 0 and not 30. The two flag keys hold bits, so
    // their extreme values come back unchanged.
    const Case cases[] = {
        {StoreKey::ComStrength, 0, 0},
        {StoreKey::ComStrength, 4, 4},
        {StoreKey::ComStrength, 5, 1},
        {StoreKey::ComStrength, -1, 1},
        {StoreKey::FieldType, 2, 2},
        {StoreKey::FieldType, 3, 1},
        {StoreKey::FieldType, -4, 1},
        {StoreKey::FieldType, INT_MAX, 1},
        {StoreKey::FlipSpeed, 0, 0},
        {StoreKey::FlipSpeed, 3, 1},
        {StoreKey::SimpleCardType, 1, 1},
        {StoreKey::SimpleCardType, 2, 0},
        {StoreKey::ClearStage, 30, 30},
        {StoreKey::ClearStage, 31, 0},
        {StoreKey::ClearStage, -1, 0},
        {StoreKey::StartUpCount, INT_MAX, INT_MAX},
        {StoreKey::StartUpCount, -1, 0},
        {StoreKey::SettingFlag, -1, -1},
        {StoreKey::SettingFlag, INT_MIN, INT_MIN},
        {StoreKey::TutorialFlag, 0x7fffffff, 0x7fffffff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        // seedStore adds to what the store already holds, so the keys of earlier cases are still
        // present and each case looks at its own key alone.
        seedStore({{c.key, c.stored}});
        log_.clear();
        EXPECT_EQ(StoreKey::readInt(c.key), c.reads);
        // A case counts as out of range when reads differs from stored, so an out-of-range case
        // needs a stored value other than the default.
        EXPECT_EQ(log_.count("store_value_out_of_range:" + std::string(c.key) + ":" +
                             std::to_string(c.stored)),
                  c.reads == c.stored ? 0 : 1);
    }
    // Absent keys read their defaults without a word.
    store().clear();
    // The clear before this is needed because seedStore keeps what is in memory: the table left
    // ComStrength at -1 and FieldType at INT_MAX, and both would log a line.
    seedStore({});
    log_.clear();
    EXPECT_EQ(StoreKey::readInt(StoreKey::ComStrength), 1);
    EXPECT_EQ(StoreKey::readInt(StoreKey::FieldType), 1);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(ManagerTest, AStoredClearStageOrCountOutsideItsRangeIsReplacedByTheNextSave) {
    seedStore({{StoreKey::ClearStage, 99}, {StoreKey::StartUpCount, -5}});
    // Compared with the raw 99, stage 3 would be no progress and the bad value would stay for
    // good. It is compared with 0, the value 99 reads as.
    gm()->saveClearStage(3);
    EXPECT_EQ(fileInt(StoreKey::ClearStage, -1), 3);
    // -5 reads as 0, so this entry is counted as the first.
    gm()->countStartUp(30);
    EXPECT_EQ(fileInt(StoreKey::StartUpCount, -1), 1);
}

TEST_F(ManagerTest, ClearStageOnlyGrows) {
    struct Case {
        int stored;
        int stage;
        int after;
        bool writes;
    };
    // A stage is saved when it is above the stored one. An equal or lower stage, such as 3 after 3
    // or 0 after 30, must not cause a flush either.
    const Case cases[] = {{5, 3, 5, false}, {2, 3, 3, true},    {3, 3, 3, false},
                          {0, 1, 1, true},  {29, 30, 30, true}, {30, 0, 30, false}};
    for (const Case& c : cases) {
        seedStore({{StoreKey::ClearStage, c.stored}});
        gm()->saveClearStage(c.stage);
        // seedStore takes a new base after its own flush, so this counts the flushes of
        // saveClearStage alone.
        EXPECT_EQ(newFlushes(), c.writes ? 1 : 0) << c.stored << "->" << c.stage;
        EXPECT_EQ(fileInt(StoreKey::ClearStage, -1), c.after) << c.stored << "->" << c.stage;
    }
}

TEST_F(ManagerTest, ClearStageOnAFreshStore) {
    gm()->saveClearStage(1);
    EXPECT_EQ(fileInt(StoreKey::ClearStage, -1), 1);
}

TEST_F(ManagerTest, SettingFlagChangesOneBitAndKeepsTheOthers) {
    struct Case {
        int stored;
        int8_t bit;
        bool set;
        int after;
    };
    // Bit numbers wrap at 32: 33 means bit 1, which turns 8 into 10, and -1 means bit 31, which
    // turns 0 into INT_MIN. Clearing bit 0 of -1 gives -2. Setting a set bit or clearing a clear
    // one keeps the value.
    const Case cases[] = {
        {5, 1, true, 7},  {7, 1, false, 5},  {0, 1, true, 2},        {2, 1, true, 2},
        {0, 1, false, 0}, {8, 33, true, 10}, {0, -1, true, INT_MIN}, {-1, 0, false, -2},
    };
    for (const Case& c : cases) {
        seedStore({{StoreKey::SettingFlag, c.stored}});
        log_.clear();
        gm()->saveSettingFlag(c.bit, c.set);
        // The line carries the whole new flag, not the bit, and is due even when the value stays
        // the same, as in 2 to 2.
        EXPECT_EQ(log_.count("save_settingFlag:" + std::to_string(c.after)), 1);
        // 12345 is not the result of any case, so a missing key cannot pass as a match.
        EXPECT_EQ(fileInt(StoreKey::SettingFlag, 12345), c.after)
            << c.stored << " bit " << int(c.bit) << " set " << c.set;
    }
}

TEST_F(ManagerTest, TutorialFlagBitsAreOnlySet) {
    // The steps build on each other through the file: bit 0 gives 1, bit 1 adds 2 to make 3, and
    // setting bit 0 again keeps 3.
    gm()->saveTutorialFlag(0);
    EXPECT_EQ(fileInt(StoreKey::TutorialFlag, -1), 1);
    gm()->saveTutorialFlag(1);
    EXPECT_EQ(fileInt(StoreKey::TutorialFlag, -1), 3);
    gm()->saveTutorialFlag(0);
    EXPECT_EQ(fileInt(StoreKey::TutorialFlag, -1), 3);
    gm()->saveTutorialFlag(34);  // bit 2
    EXPECT_EQ(fileInt(StoreKey::TutorialFlag, -1), 7);
}

TEST_F(ManagerTest, OtherSettingsByKind) {
    struct Case {
        OtherSetting kind;
        int8_t value;
        const char* key;
        int stored;
        // Null when the save must not log anything.
        const char* logLine;
    };
    // SimpleCardType is a yes-or-no setting: a value other than 0 counts as yes, so -5 is stored
    // as true.
    const Case cases[] = {
        {OtherSetting::ComStrength, 4, StoreKey::ComStrength, 4, nullptr},
        {OtherSetting::FieldType, 0, StoreKey::FieldType, 0, nullptr},
        {OtherSetting::FlipSpeed, 2, StoreKey::FlipSpeed, 2, "save_setting_speed:2"},
        {OtherSetting::SimpleCardType, 1, StoreKey::SimpleCardType, 1, "save_simple_type"},
        {OtherSetting::SimpleCardType, -5, StoreKey::SimpleCardType, 1, "save_simple_type"},
        {OtherSetting::SimpleCardType, 0, StoreKey::SimpleCardType, 0, "save_simple_type"},
    };
    for (const Case& c : cases) {
        seedStore({});
        log_.clear();
        gm()->saveOtherSetting(c.kind, c.value);
        // This reopens the store, so the getters below read what the file holds and not what the
        // manager left in memory.
        ASSERT_TRUE(fileHas(c.key)) << "kind " << int(c.kind);
        if (c.kind == OtherSetting::SimpleCardType) {
            // The default is the opposite of the expected value, so a missing or unreadable key
            // fails in both directions.
            EXPECT_EQ(store().getBoolForKey(c.key, !c.stored), c.stored != 0);
        } else {
            EXPECT_EQ(store().getIntegerForKey(c.key, -1), c.stored);
        }
        if (c.logLine) {
            EXPECT_EQ(log_.count(c.logLine), 1);
            EXPECT_EQ(log_.lines().size(), 1u);
        } else {
            EXPECT_TRUE(log_.lines().empty());
        }
    }
}

TEST_F(ManagerTest, UnknownSettingKindWritesNothing) {
    // A kind read back from somewhere that no version of the game wrote.
    for (int8_t kind : {int8_t{4}, int8_t{-1}, int8_t{127}}) {
        gm()->saveOtherSetting(static_cast<OtherSetting>(kind), 1);
    }
    EXPECT_EQ(newFlushes(), 0);
    // The temporary folder is new for each test, so a file here could come from these calls alone.
    EXPECT_FALSE(std::filesystem::exists(storePath_));
    EXPECT_TRUE(log_.lines().empty());
}

// ---------------------------------------------------------------------------------------------
// Music

TEST_F(ManagerTest, TitleMusicPlaysOnceGameMusicLoops) {
    struct Case {
        bool iOS;
        int type;
        const char* file;
        bool loop;
    };
    // Type 0 is the title music; other types, even -1, get the looping game music. The iOS flag
    // changes both the folder and the extension, from ogg/title.ogg to audio/title.aac.
    const Case cases[] = {
        {false, 0, "ogg/title.ogg", false},  {false, 1, "ogg/main.ogg", true},
        {false, 2, "ogg/main.ogg", true},    {false, -1, "ogg/main.ogg", true},
        {true, 0, "audio/title.aac", false}, {true, 1, "audio/main.aac", true},
    };
    for (const Case& c : cases) {
        audio_->calls.clear();
        gm()->setIsiOS(c.iOS);
        gm()->playBGM(true, c.type);
        std::string play = std::string("music_play ") + c.file + (c.loop ? " loop=1" : " loop=0");
        // The order is checked as well: both volumes are set before the music starts, and again at
        // each start.
        EXPECT_EQ(audio_->calls,
                  (std::vector<std::string>{"effect_volume 0.50", "music_volume 0.40", play}));
        EXPECT_EQ(audio_->currentMusic, c.file);
        EXPECT_EQ(audio_->currentLoop, c.loop);
    }
}

TEST_F(ManagerTest, StopReleasesTheMusic) {
    gm()->playBGM(true, 1);
    audio_->calls.clear();
    gm()->playBGM(false, 1);
    EXPECT_EQ(audio_->calls, (std::vector<std::string>{"music_stop"}));
    // The recorded call text "music_stop" does not tell whether the music was released, so the
    // fixture keeps that argument in a list of its own.
    EXPECT_EQ(audio_->releases, (std::vector<bool>{true}));
    EXPECT_FALSE(audio_->isMusicPlaying());
}

TEST_F(ManagerTest, PlayBGMDoesNothingWhileSoundIsOff) {
    seedStore({{StoreKey::SettingFlag, 2}});
    ASSERT_FALSE(gm()->getSoundOn());
    for (int type : {0, 1}) {
        gm()->playBGM(true, type);
        // The stop is ignored as well while sound is off, so music has to be stopped before the
        // sound state changes.
        gm()->playBGM(false, type);
    }
    EXPECT_TRUE(audio_->calls.empty());
}

TEST_F(ManagerTest, SoundOnWhileOnChangesNothing) {
    gm()->playBGM(true, 0);
    audio_->calls.clear();
    // The arguments are the wanted sound state, whether to save it, and whether the title screen
    // is showing.
    for (bool inTitle : {true, false}) gm()->soundSwitch(true, true, inTitle);
    EXPECT_TRUE(audio_->calls.empty());  // the music was not restarted
    EXPECT_EQ(audio_->currentMusic, "ogg/title.ogg");
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_EQ(newFlushes(), 0);
    // Saving was asked for, but without a change there is nothing to store.
    EXPECT_FALSE(fileHas(StoreKey::SettingFlag));
}

TEST_F(ManagerTest, SoundOffWhileOffChangesNothing) {
    seedStore({{StoreKey::SettingFlag, 2}});
    gm()->soundSwitch(false, true, true);
    EXPECT_TRUE(audio_->calls.empty());
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_EQ(newFlushes(), 0);
}

TEST_F(ManagerTest, TitleSoundButtonOffAndOnAgain) {
    // 5 has bits 0 and 2 set and bit 1 clear, so sound starts on. Switching off adds 2 to make 7
    // and switching on goes back to 5, which shows that the other bits survive.
    seedStore({{StoreKey::SettingFlag, 5}});
    gm()->playBGM(true, 0);
    audio_->calls.clear();

    gm()->soundSwitch(false, true, true);
    EXPECT_FALSE(gm()->getSoundOn());
    EXPECT_EQ(audio_->calls, (std::vector<std::string>{"music_stop"}));  // stopped while still on
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{"sound_off_call", "save_settingFlag:7"}));
    EXPECT_EQ(fileInt(StoreKey::SettingFlag, -1), 7);

    audio_->calls.clear();
    log_.clear();
    // playBGM does nothing while sound is off, so the state has to change before the music starts,
    // the reverse of the order when switching off.
    gm()->soundSwitch(true, true, true);
    EXPECT_TRUE(gm()->getSoundOn());
    EXPECT_EQ(audio_->calls, (std::vector<std::string>{"effect_volume 0.50", "music_volume 0.40",
                                                       "music_play ogg/title.ogg loop=0"}));
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{"sound_on_call", "save_settingFlag:5"}));
    EXPECT_EQ(fileInt(StoreKey::SettingFlag, -1), 5);
}

TEST_F(ManagerTest, SwitchInAMatchUsesTheGameMusic) {
    // No music was started in this test; the stop still goes to the backend.
    gm()->soundSwitch(false, true, false);
    EXPECT_EQ(audio_->calls, (std::vector<std::string>{"music_stop"}));
    audio_->calls.clear();
    gm()->soundSwitch(true, true, false);
    // The two volume calls come first, so the start is the last record.
    EXPECT_EQ(audio_->calls.back(), "music_play ogg/main.ogg loop=1");
    EXPECT_TRUE(audio_->currentLoop);
}

TEST_F(ManagerTest, SwitchWithoutSaveStoresNothing) {
    gm()->soundSwitch(false, false, true);
    gm()->soundSwitch(true, false, true);
    // Both switches take effect and are logged, but the save_settingFlag line that goes with a
    // save must be missing.
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{"sound_off_call", "sound_on_call"}));
    EXPECT_EQ(newFlushes(), 0);
    EXPECT_FALSE(fileHas(StoreKey::SettingFlag));
    // A new run starts with sound on, as stored.
    GameManager::resetForTests();
    EXPECT_TRUE(gm()->getSoundOn());
}

TEST_F(ManagerTest, SavedSoundOffHoldsInTheNextRun) {
    gm()->soundSwitch(false, true, true);
    // The store has to be reread before the manager is reset and created again, so that the new
    // one starts from the file.
    reopenStore();
    GameManager::resetForTests();
    EXPECT_FALSE(gm()->getSoundOn());
    gm()->playBGM(true, 0);
    EXPECT_EQ(audio_->calls, (std::vector<std::string>{"music_stop"}));  // the switch's own stop
}

// ---------------------------------------------------------------------------------------------
// Advertisements and the review page

TEST_F(ManagerTest, BannerViewRequestedOncePerProcess) {
    gm()->loadBottomAd();
    gm()->loadBottomAd();
    EXPECT_EQ(hostCalls_, (std::vector<std::string>{"loadAdmobView"}));
    // The language line comes with each call, the loaded line with the one request to the host.
    // Other tests load the banner too, so this also relies on SetUp resetting the manager.
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{"not_japanese", "Admob_loaded_loadBottomAd",
                                                      "not_japanese"}));
}

TEST_F(ManagerTest, BannerLogNamesTheLanguage) {
    gm()->setIsJapanese(true);
    gm()->loadBottomAd();
    EXPECT_EQ(log_.count("is_japanese"), 1);
    EXPECT_EQ(log_.count("not_japanese"), 0);
}

TEST_F(ManagerTest, BannerAndInterstitialGoToTheHostEveryTime) {
    // Unlike loading the banner, showing it is passed on each time, even when it was shown just
    // before.
    gm()->displayBottomAd(true);
    gm()->displayBottomAd(true);
    gm()->displayBottomAd(false);
    gm()->loadInterstitialAd();
    EXPECT_EQ(hostCalls_, (std::vector<std::string>{"showBannerAd", "showBannerAd", "hideBannerAd",
                                                    "displayInterstitial"}));
    EXPECT_EQ(newFlushes(), 0);
}

TEST_F(ManagerTest, ReviewIsStoredBeforeTheHostIsAsked) {
    bool storedAtCall = false;
    int flushesAtCall = -1;
    // The hook runs inside jumpToReview, at the moment the host is asked, so it sees whether the
    // mark was already stored by then. A check after the call could not tell the order.
    host_->onCall = [&](const char*) {
        storedAtCall = store().getBoolForKey(StoreKey::ReviewDone, false);
        flushesAtCall = newFlushes();
    };
    gm()->jumpToReview();
    EXPECT_EQ(hostCalls_, (std::vector<std::string>{"jumpToReview"}));
    EXPECT_TRUE(storedAtCall);
    // The mark is already in the file at this point, so it holds even if the game is ended while
    // the review page is open.
    EXPECT_EQ(flushesAtCall, 1);
    reopenStore();
    EXPECT_TRUE(store().getBoolForKey(StoreKey::ReviewDone, false));
}

}  // namespace
