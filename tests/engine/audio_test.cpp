// Audio before its device is open: what is kept, what is dropped, and what goes straight through.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Arrivals.h"
#include "engine/Audio.h"
#include "engine/Notice.h"
#include "engine/backend/Backend.h"
#include "platform_fixture.h"

namespace {

// A device that records what reaches it and knows how long each effect plays.
class Device : public eng::NullAudio {
public:
    std::map<std::string, double> lengths;
    void preloadMusic(const std::string& file) override { calls.push_back("music_preload " + file); }
    double effectSeconds(const std::string& file) override {
        auto it = lengths.find(file);
        return it == lengths.end() ? 0 : it->second;
    }
};

struct Clock {
    double t = 0;
};

TEST(DeferredAudio, TheMusicAskedForBeforeTheDeviceOpensPlaysWhenItOpens) {
    Clock clock;
    eng::DeferredAudio audio([&] { return clock.t; });
    audio.setMusicVolume(0.4f);
    audio.playMusic("ogg/title.ogg", false);
    EXPECT_TRUE(audio.isMusicPlaying());  // as the game asked, though nothing sounds yet
    clock.t = 2.0;
    auto device = std::make_unique<Device>();
    Device* d = device.get();
    audio.attach(std::move(device));
    EXPECT_EQ(d->calls,
              (std::vector<std::string>{"music_volume 0.40", "music_play ogg/title.ogg loop=0"}));
    EXPECT_TRUE(audio.isMusicPlaying());
    // From now on every request goes straight to the device.
    audio.stopMusic(true);
    EXPECT_EQ(d->calls.back(), "music_stop");
    EXPECT_FALSE(audio.isMusicPlaying());
}

// Music made ready ahead reaches the device: kept until it opens, at once afterwards, and a file
// still on its way once it arrives.
TEST(DeferredAudio, MusicLoadedAheadReachesTheDeviceWhenItOpensOrItsFileArrives) {
    Clock clock;
    auto deferred = std::make_unique<eng::DeferredAudio>([&] { return clock.t; });
    eng::DeferredAudio* audio = deferred.get();
    eng::Audio& engine = eng::Audio::getInstance();
    engine.setBackend(std::move(deferred));
    eng::Arrivals::reset();
    eng::Arrivals::expect({"ogg/later.ogg"});
    engine.preloadBackgroundMusic("ogg/main.ogg");
    engine.preloadBackgroundMusic("ogg/main.ogg");
    engine.preloadBackgroundMusic("ogg/later.ogg");
    auto device = std::make_unique<Device>();
    Device* d = device.get();
    audio->attach(std::move(device));
    EXPECT_EQ(d->calls, std::vector<std::string>{"music_preload ogg/main.ogg"});
    engine.preloadBackgroundMusic("ogg/title.ogg");
    EXPECT_EQ(d->calls.back(), "music_preload ogg/title.ogg");
    eng::Arrivals::arrived({"ogg/later.ogg"});
    EXPECT_EQ(d->calls.back(), "music_preload ogg/later.ogg");
    EXPECT_EQ(d->calls.size(), 3u);
    eng::Arrivals::reset();
    engine.setBackend(nullptr);
}

TEST(DeferredAudio, MusicStoppedOrReplacedBeforeTheDeviceOpensIsNotPlayedLate) {
    const struct {
        const char* what;
        bool stop;
        std::vector<std::string> expected;
    } cases[] = {
        {"stopped", true, {}},
        {"replaced", false, {"music_play ogg/main.ogg loop=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::DeferredAudio audio([] { return 0.0; });
        audio.playMusic("ogg/title.ogg", false);
        if (c.stop)
            audio.stopMusic(false);
        else
            audio.playMusic("ogg/main.ogg", true);
        auto device = std::make_unique<Device>();
        Device* d = device.get();
        audio.attach(std::move(device));
        EXPECT_EQ(d->calls, c.expected);
    }
}

TEST(DeferredAudio, AnEffectStillWithinItsLengthPlaysLateAndAnOlderOneIsDropped) {
    Clock clock;
    eng::DeferredAudio audio([&] { return clock.t; });
    audio.setEffectsVolume(0.5f);
    audio.preloadEffect("audio/SE_flip.wav");
    audio.preloadEffect("audio/SE_gone.wav");
    audio.unloadEffect("audio/SE_gone.wav");
    audio.playEffect("audio/SE_long.wav", false, 1.0f, 0.0f, 1.0f);  // at 0.0, lasts 1.0
    clock.t = 0.2;
    audio.playEffect("audio/SE_short.wav", false, 1.0f, 0.0f, 1.0f);  // at 0.2, lasts 0.1
    clock.t = 0.35;
    audio.playEffect("audio/SE_flip.wav", false, 1.0f, 0.0f, 1.0f);  // at 0.35, lasts 0.3
    EXPECT_EQ(audio.pendingEffects(), 3u);
    clock.t = 0.5;
    auto device = std::make_unique<Device>();
    device->lengths = {
        {"audio/SE_long.wav", 1.0}, {"audio/SE_short.wav", 0.1}, {"audio/SE_flip.wav", 0.3}};
    Device* d = device.get();
    audio.attach(std::move(device));
    EXPECT_EQ(d->calls, (std::vector<std::string>{
                            "effect_volume 0.50", "effect_preload audio/SE_flip.wav",
                            "effect_play audio/SE_long.wav", "effect_play audio/SE_flip.wav"}));
    EXPECT_EQ(audio.pendingEffects(), 0u);
}

TEST(DeferredAudio, WithoutADeviceEverythingIsDroppedQuietly) {
    eng::DeferredAudio audio([] { return 0.0; });
    audio.playMusic("ogg/title.ogg", true);
    audio.playEffect("audio/SE_flip.wav", false, 1.0f, 0.0f, 1.0f);
    audio.attach(nullptr);
    EXPECT_TRUE(audio.isAttached());
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("ogg/main.ogg", true);
    audio.playEffect("audio/SE_flip.wav", false, 1.0f, 0.0f, 1.0f);
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.pendingEffects(), 0u);
}

// Whether anything can be heard: hopeful while the device opens, then as it turned out.
TEST(DeferredAudio, CanPlayUntilItIsKnownThatNoDeviceOpened) {
    for (bool device : {true, false}) {
        SCOPED_TRACE(device ? "a device" : "none");
        eng::DeferredAudio audio([] { return 0.0; });
        EXPECT_TRUE(audio.canPlay());
        audio.attach(device ? std::make_unique<Device>() : nullptr);
        EXPECT_EQ(audio.canPlay(), device);
        audio.attach(std::make_unique<Device>());  // a second attach changes nothing
        EXPECT_EQ(audio.canPlay(), device);
    }
}

TEST(DeferredAudio, ABurstBeforeTheDeviceOpensKeepsOnlyItsNewestEffects) {
    eng::DeferredAudio audio([] { return 0.0; });
    for (int i = 0; i < 100; ++i) audio.playEffect("audio/SE_flip.wav", false, 1, 0, 1);
    EXPECT_EQ(audio.pendingEffects(), 32u);
}

// The real mixer on SDL's dummy driver: a sound it cannot load is named once, with the reason.
TEST(SdlAudio, ASoundThatCannotBeLoadedIsNamedOnceWithTheReason) {
    std::vector<std::string> told;
    eng::Notice::setSink([&](const std::string& t) { told.push_back(t); });
    auto audio = eng::createSdlAudio();
    if (!audio) {
        eng::Notice::setSink({});
        GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    }
    platformtest::TempDir dir;
    const std::string wav = dir.file("cut.wav"), ogg = dir.file("cut.ogg"),
                      missing = dir.file("gone.ogg");
    platformtest::writeFile(wav, std::string("RIFF\x24\x08\0\0WAVEfmt ", 16));
    platformtest::writeFile(ogg, "OggS\0\x02 and then nothing");
    for (int round = 0; round < 2; ++round) {
        audio->playEffect(wav, false, 1, 0, 1);
        audio->playMusic(ogg, false);
        audio->playMusic(missing, true);
    }
    audio.reset();
    eng::Notice::setSink({});
    ASSERT_EQ(told.size(), 3u);
    const struct {
        std::string file;
        const char* reason;
    } expected[] = {{wav, ""}, {ogg, ""}, {missing, "(No such file or directory)"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].file);
        EXPECT_EQ(told[i].rfind("cannot load the sound '" + expected[i].file + "' (", 0), 0u)
            << told[i];
        EXPECT_NE(told[i].find(expected[i].reason), std::string::npos) << told[i];
        // A reason is given: more than the empty brackets.
        EXPECT_EQ(told[i].find("()"), std::string::npos) << told[i];
    }
}

}  // namespace
