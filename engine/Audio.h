// Music and sound effects. The backend plays them (SDL_mixer) or, headless, records what was asked.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

/// What an audio backend must do. Paths are asset names (relative to the asset folder).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Plays a music file from its start, once or looping; the music before stops.
    virtual void playMusic(const std::string& file, bool loop) = 0;
    /// Stops the music; with release its data is freed.
    virtual void stopMusic(bool release) = 0;
    /// True while music plays.
    virtual bool isMusicPlaying() const = 0;
    /// Music volume, 0 to 1.
    virtual void setMusicVolume(float v) = 0;
    /// Loads a music file ahead of its first play, where loading it takes long (a backend that
    /// decodes it whole); nothing otherwise.
    virtual void preloadMusic(const std::string& /*file*/) {}
    /// Loads an effect ahead of its first play.
    virtual void preloadEffect(const std::string& file) = 0;
    /// Frees a loaded effect.
    virtual void unloadEffect(const std::string& file) = 0;
    /// Plays an effect once or looping, with pitch, pan (-1 to 1) and gain.
    virtual void playEffect(const std::string& file, bool loop, float pitch, float pan,
                            float gain) = 0;
    /// Effects volume, 0 to 1.
    virtual void setEffectsVolume(float v) = 0;
    /// How long an effect plays, in seconds (0 when unknown or missing).
    virtual double effectSeconds(const std::string& /*file*/) { return 0; }
    /// False once it is known that nothing can be heard (no sound device could be opened).
    virtual bool canPlay() const { return true; }
};

/// A backend for the time before the audio device is open: the game never waits for the device.
/// Requests are kept until a device backend is attached: the music wanted then plays, volumes and
/// preloads are applied, and an effect still within its own length of being asked for plays
/// (older ones are dropped). Afterwards every request goes straight to the device backend.
class DeferredAudio : public AudioBackend {
public:
    /// now gives the time in seconds that effect requests are stamped with.
    explicit DeferredAudio(std::function<double()> now);
    /// Hands over to the opened device; nullptr = no device (requests are dropped from then on).
    void attach(std::unique_ptr<AudioBackend> device);
    /// True once a device backend was attached.
    bool isAttached() const { return attached_; }
    /// The attached device backend, or nullptr before.
    AudioBackend* device() const { return device_.get(); }
    /// Effects waiting for the device.
    size_t pendingEffects() const { return effects_.size(); }

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool release) override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float v) override;
    void preloadMusic(const std::string& file) override;
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    void playEffect(const std::string& file, bool loop, float pitch, float pan,
                    float gain) override;
    void setEffectsVolume(float v) override;
    double effectSeconds(const std::string& file) override;
    /// Hopeful until the device is known; false once none could be opened.
    bool canPlay() const override { return !attached_ || device_ != nullptr; }

private:
    struct Effect {
        std::string file;
        bool loop;
        float pitch, pan, gain;
        double at;
    };
    std::function<double()> now_;
    std::unique_ptr<AudioBackend> device_;
    bool attached_ = false;
    std::string music_;
    bool musicLoop_ = false, musicWanted_ = false;
    float musicVolume_ = -1, effectsVolume_ = -1;  // -1: never set
    std::vector<std::string> preloads_;
    std::vector<std::string> musicPreloads_;
    std::vector<Effect> effects_;
};

/// A backend that plays nothing and records every request, one line each, for tests:
/// "music_play <file> loop=0|1", "music_stop", "music_volume <v>", "effect_preload <file>",
/// "effect_unload <file>", "effect_play <file>", "effect_volume <v>" (v with two decimals).
class NullAudio : public AudioBackend {
public:
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool release) override;
    bool isMusicPlaying() const override { return playing_; }
    void setMusicVolume(float v) override;
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    void playEffect(const std::string& file, bool loop, float pitch, float pan,
                    float gain) override;
    void setEffectsVolume(float v) override;
    std::vector<std::string> calls;
    std::string currentMusic;
    bool currentLoop = false;
    std::vector<std::string> preloaded;

private:
    bool playing_ = false;
};

/// The game's audio engine; forwards to the installed backend (a NullAudio until one is set).
class Audio {
public:
    /// The custom event posted once it is known that no sound device could be opened.
    static constexpr const char* kNoDeviceEvent = "audio_no_device";

    /// The one audio engine.
    static Audio& getInstance();
    /// Installs a backend (the engine owns it).
    void setBackend(std::unique_ptr<AudioBackend> b);
    /// The installed backend (a NullAudio until one is set).
    AudioBackend& backend();
    /// The backend as NullAudio, or nullptr when another backend is installed.
    NullAudio* nullBackend();

    /// Plays a music file, once or looping; a file still on its way (Arrivals) starts when it
    /// arrives, unless other music or a stop was asked for meanwhile.
    void playBackgroundMusic(const std::string& file, bool loop);
    /// Stops the music (and any still awaited); with release its data is freed.
    void stopBackgroundMusic(bool release = false);
    /// True while music plays.
    bool isBackgroundMusicPlaying() { return backend().isMusicPlaying(); }
    /// Music volume, 0 to 1.
    void setBackgroundMusicVolume(float v) { backend().setMusicVolume(v); }
    /// Loads music ahead of its first play (see AudioBackend::preloadMusic); a file still on
    /// its way is loaded when it arrives.
    void preloadBackgroundMusic(const std::string& file);
    /// Loads an effect ahead of its first play.
    void preloadEffect(const std::string& file) { backend().preloadEffect(file); }
    /// Frees a loaded effect.
    void unloadEffect(const std::string& file) { backend().unloadEffect(file); }
    /// Plays an effect once (or looping) with pitch, pan and gain.
    /// An effect whose file is still on its way is not heard.
    void playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                    float pan = 0.0f, float gain = 1.0f);
    /// Effects volume, 0 to 1.
    void setEffectsVolume(float v) { backend().setEffectsVolume(v); }
    /// False once it is known that nothing can be heard: the sound switch then has nothing to
    /// switch (kNoDeviceEvent tells when that becomes known).
    bool canPlay() { return backend().canPlay(); }

    /// The music waiting for its file to arrive, empty for none.
    const std::string& awaitedMusic() const { return awaitedMusic_; }

private:
    void startAwaitedMusic();
    std::unique_ptr<AudioBackend> backend_;
    std::string awaitedMusic_;
    bool awaitedLoop_ = false;
};

}  // namespace eng
