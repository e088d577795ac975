#include "engine/Audio.h"

#include <algorithm>
#include <cstdio>

#include "engine/Arrivals.h"

namespace eng {

namespace {
std::string volumeLine(const char* what, float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %.2f", what, static_cast<double>(v));
    return buf;
}
}  // namespace

void NullAudio::playMusic(const std::string& file, bool loop) {
    calls.push_back("music_play " + file + " loop=" + (loop ? "1" : "0"));
    currentMusic = file;
    currentLoop = loop;
    playing_ = true;
}

void NullAudio::stopMusic(bool release) {
    calls.push_back("music_stop");
    playing_ = false;
    if (release) currentMusic.clear();
}

void NullAudio::setMusicVolume(float v) { calls.push_back(volumeLine("music_volume", v)); }

void NullAudio::preloadEffect(const std::string& file) {
    calls.push_back("effect_preload " + file);
    if (std::find(preloaded.begin(), preloaded.end(), file) == preloaded.end())
        preloaded.push_back(file);
}

void NullAudio::unloadEffect(const std::string& file) {
    calls.push_back("effect_unload " + file);
    preloaded.erase(std::remove(preloaded.begin(), preloaded.end(), file), preloaded.end());
}

void NullAudio::playEffect(const std::string& file, bool /*loop*/, float /*pitch*/, float /*pan*/,
                           float /*gain*/) {
    calls.push_back("effect_play " + file);
}

void NullAudio::setEffectsVolume(float v) { calls.push_back(volumeLine("effect_volume", v)); }

// --- DeferredAudio ---

namespace {
// A burst of effects asked for before the device opens keeps only its newest ones.
constexpr size_t kMaxPendingEffects = 32;
}  // namespace

DeferredAudio::DeferredAudio(std::function<double()> now) : now_(std::move(now)) {}

void DeferredAudio::attach(std::unique_ptr<AudioBackend> device) {
    if (attached_) return;
    attached_ = true;
    device_ = std::move(device);
    auto effects = std::move(effects_);
    effects_.clear();
    if (!device_) return;
    AudioBackend& d = *device_;
    if (musicVolume_ >= 0) d.setMusicVolume(musicVolume_);
    if (effectsVolume_ >= 0) d.setEffectsVolume(effectsVolume_);
    for (const auto& f : musicPreloads_) d.preloadMusic(f);
    musicPreloads_.clear();
    for (const auto& f : preloads_) d.preloadEffect(f);
    preloads_.clear();
    if (musicWanted_) d.playMusic(music_, musicLoop_);
    const double t = now_ ? now_() : 0;
    for (const auto& e : effects) {
        // A sound that would already have finished is not worth hearing late.
        if (e.loop || t - e.at < d.effectSeconds(e.file))
            d.playEffect(e.file, e.loop, e.pitch, e.pan, e.gain);
    }
}

void DeferredAudio::playMusic(const std::string& file, bool loop) {
    if (attached_) {
        if (device_) device_->playMusic(file, loop);
        return;
    }
    music_ = file;
    musicLoop_ = loop;
    musicWanted_ = true;
}

void DeferredAudio::stopMusic(bool release) {
    if (attached_) {
        if (device_) device_->stopMusic(release);
        return;
    }
    musicWanted_ = false;
    if (release) music_.clear();
}

bool DeferredAudio::isMusicPlaying() const {
    if (attached_) return device_ && device_->isMusicPlaying();
    return musicWanted_;
}

void DeferredAudio::setMusicVolume(float v) {
    if (attached_) {
        if (device_) device_->setMusicVolume(v);
        return;
    }
    musicVolume_ = v;
}

void DeferredAudio::preloadMusic(const std::string& file) {
    if (attached_) {
        if (device_) device_->preloadMusic(file);
        return;
    }
    if (std::find(musicPreloads_.begin(), musicPreloads_.end(), file) == musicPreloads_.end())
        musicPreloads_.push_back(file);
}

void DeferredAudio::preloadEffect(const std::string& file) {
    if (attached_) {
        if (device_) device_->preloadEffect(file);
        return;
    }
    if (std::find(preloads_.begin(), preloads_.end(), file) == preloads_.end())
        preloads_.push_back(file);
}

void DeferredAudio::unloadEffect(const std::string& file) {
    if (attached_) {
        if (device_) device_->unloadEffect(file);
        return;
    }
    preloads_.erase(std::remove(preloads_.begin(), preloads_.end(), file), preloads_.end());
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                  [&](const Effect& e) { return e.file == file; }),
                   effects_.end());
}

void DeferredAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                               float gain) {
    if (attached_) {
        if (device_) device_->playEffect(file, loop, pitch, pan, gain);
        return;
    }
    if (effects_.size() >= kMaxPendingEffects) effects_.erase(effects_.begin());
    effects_.push_back({file, loop, pitch, pan, gain, now_ ? now_() : 0});
}

void DeferredAudio::setEffectsVolume(float v) {
    if (attached_) {
        if (device_) device_->setEffectsVolume(v);
        return;
    }
    effectsVolume_ = v;
}

double DeferredAudio::effectSeconds(const std::string& file) {
    return device_ ? device_->effectSeconds(file) : 0;
}

// --- Audio ---

Audio& Audio::getInstance() {
    // Never destroyed: a backend torn down after SDL_mixer has quit at exit would crash.
    static Audio* a = new Audio();
    return *a;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> b) { backend_ = std::move(b); }

AudioBackend& Audio::backend() {
    if (!backend_) backend_ = std::make_unique<NullAudio>();
    return *backend_;
}

NullAudio* Audio::nullBackend() { return dynamic_cast<NullAudio*>(&backend()); }

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    if (!Arrivals::isPending(file)) {
        awaitedMusic_.clear();
        backend().playMusic(file, loop);
        return;
    }
    // What plays now gives way to the music asked for, which is heard once its file is here.
    if (backend().isMusicPlaying()) backend().stopMusic(true);
    const bool waiting = !awaitedMusic_.empty();
    awaitedMusic_ = file;
    awaitedLoop_ = loop;
    if (waiting) return;  // the waiting function reads the newest request
    Arrivals::whenHere({file}, [this] { startAwaitedMusic(); });
}

void Audio::startAwaitedMusic() {
    if (awaitedMusic_.empty()) return;
    if (Arrivals::isPending(awaitedMusic_)) {
        // Other music was asked for meanwhile, and its file is not here either.
        Arrivals::whenHere({awaitedMusic_}, [this] { startAwaitedMusic(); });
        return;
    }
    const std::string file = std::move(awaitedMusic_);
    awaitedMusic_.clear();
    backend().playMusic(file, awaitedLoop_);
}

void Audio::preloadBackgroundMusic(const std::string& file) {
    if (!Arrivals::isPending(file)) {
        backend().preloadMusic(file);
        return;
    }
    Arrivals::whenHere({file}, [this, file] { backend().preloadMusic(file); });
}

void Audio::stopBackgroundMusic(bool release) {
    awaitedMusic_.clear();
    backend().stopMusic(release);
}

void Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (Arrivals::isPending(file)) return;
    backend().playEffect(file, loop, pitch, pan, gain);
}

}  // namespace eng
