#include "engine/Audio.h"

#include <algorithm>
#include <cstdio>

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

}  // namespace eng
