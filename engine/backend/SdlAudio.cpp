// Music and effects on SDL_mixer.
// A browser build without threads opens the device on the main thread.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define ENG_AUDIO_THREAD 1
#include <atomic>
#include <thread>
#endif
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include <sys/stat.h>

#include <SDL.h>
#include <SDL_mixer.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#endif

#include "engine/Audio.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Notice.h"
#include "engine/backend/Backend.h"

#ifndef __EMSCRIPTEN__
// SDL_mixer and the codec libraries behind it take milliseconds to load and link at start-up,
// yet nothing needs them before the audio device opens after the first frame: they are loaded
// then.
namespace eng {
namespace {

// clang-format off
#define ENG_MIXER_FUNCTIONS(X) \
    X(Mix_Init) \
    X(Mix_Quit) \
    X(Mix_OpenAudio) \
    X(Mix_CloseAudio) \
    X(Mix_QuerySpec) \
    X(Mix_AllocateChannels) \
    X(Mix_LoadMUS) \
    X(Mix_FreeMusic) \
    X(Mix_PlayMusic) \
    X(Mix_HaltMusic) \
    X(Mix_PlayingMusic) \
    X(Mix_PausedMusic) \
    X(Mix_VolumeMusic) \
    X(Mix_LoadWAV) \
    X(Mix_FreeChunk) \
    X(Mix_PlayChannel) \
    X(Mix_HaltChannel) \
    X(Mix_GetChunk) \
    X(Mix_Volume) \
    X(Mix_SetPanning)
// clang-format on

struct Mixer {
#define ENG_MIXER_MEMBER(fn) decltype(&::fn) fn = nullptr;
    ENG_MIXER_FUNCTIONS(ENG_MIXER_MEMBER)
#undef ENG_MIXER_MEMBER
    std::string error;  // why it could not be loaded; empty when it was
};

const Mixer& mixer() {
    static const Mixer m = [] {
        Mixer api;
        void* lib = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
        if (!lib) {
            api.error = SDL_GetError();
            return api;
        }
#define ENG_MIXER_LOAD(fn)                                                                         \
    api.fn = reinterpret_cast<decltype(&::fn)>(SDL_LoadFunction(lib, #fn));                        \
    if (!api.fn && api.error.empty()) api.error = std::string("SDL_mixer has no ") + #fn;
        ENG_MIXER_FUNCTIONS(ENG_MIXER_LOAD)
#undef ENG_MIXER_LOAD
        return api;  // the library stays loaded for the life of the process
    }();
    return m;
}

}  // namespace
}  // namespace eng

#define Mix_Init mixer().Mix_Init
#define Mix_Quit mixer().Mix_Quit
#define Mix_OpenAudio mixer().Mix_OpenAudio
#define Mix_CloseAudio mixer().Mix_CloseAudio
#define Mix_QuerySpec mixer().Mix_QuerySpec
#define Mix_AllocateChannels mixer().Mix_AllocateChannels
#define Mix_LoadMUS mixer().Mix_LoadMUS
#define Mix_FreeMusic mixer().Mix_FreeMusic
#define Mix_PlayMusic mixer().Mix_PlayMusic
#define Mix_HaltMusic mixer().Mix_HaltMusic
#define Mix_PlayingMusic mixer().Mix_PlayingMusic
#define Mix_PausedMusic mixer().Mix_PausedMusic
#define Mix_VolumeMusic mixer().Mix_VolumeMusic
#define Mix_LoadWAV mixer().Mix_LoadWAV
#define Mix_FreeChunk mixer().Mix_FreeChunk
#define Mix_PlayChannel mixer().Mix_PlayChannel
#define Mix_HaltChannel mixer().Mix_HaltChannel
#define Mix_GetChunk mixer().Mix_GetChunk
#define Mix_Volume mixer().Mix_Volume
#define Mix_SetPanning mixer().Mix_SetPanning
#endif

namespace eng {

namespace {

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class SdlAudio : public AudioBackend {
public:
    ~SdlAudio() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [name, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& file, bool loop) override {
        // Starting replaces whatever plays.
        releaseMusic();
        const std::string full = Assets::path(file);
        const bool there = Assets::exists(file);
        music_ = there ? Mix_LoadMUS(full.c_str()) : nullptr;
        if (!music_) {
            log("music_load_error:%s", file.c_str());
            tellUnloadable(full, there);
            return;
        }
        // SDL_mixer plays once for 1, forever for -1.
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
            log("music_play_error:%s:%s", file.c_str(), Mix_GetError());
    }

    void stopMusic(bool release) override {
        Mix_HaltMusic();
        if (release) releaseMusic();
    }

    bool isMusicPlaying() const override {
        return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
    }

    void setMusicVolume(float v) override { Mix_VolumeMusic(mixVolume(v)); }

    void preloadEffect(const std::string& file) override { chunk(file); }

    void unloadEffect(const std::string& file) override {
        auto it = chunks_.find(file);
        if (it == chunks_.end()) return;
        if (it->second) {
            // Stop the channels still playing it before the sample goes.
            for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
                if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
            Mix_FreeChunk(it->second);
        }
        chunks_.erase(it);
    }

    void playEffect(const std::string& file, bool loop, float pitch, float pan,
                    float gain) override {
        Mix_Chunk* c = chunk(file);
        if (!c) return;
        if (pitch != 1.0f && !pitchLogged_) {
            // SDL_mixer has no pitch shift; the effect plays at its own pitch.
            log("effect_pitch_ignored:%.2f", static_cast<double>(pitch));
            pitchLogged_ = true;
        }
        const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (ch < 0) {
            log("effect_play_error:%s:%s", file.c_str(), Mix_GetError());
            return;
        }
        Mix_Volume(ch, mixVolume(effectsVolume_ * gain));
        const float p = std::clamp(pan, -1.0f, 1.0f);
        const auto left = static_cast<Uint8>(std::lround(255.0f * (p > 0 ? 1.0f - p : 1.0f)));
        const auto right = static_cast<Uint8>(std::lround(255.0f * (p < 0 ? 1.0f + p : 1.0f)));
        Mix_SetPanning(ch, left, right);
    }

    void setEffectsVolume(float v) override {
        effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
        Mix_Volume(-1, mixVolume(effectsVolume_));
    }

    double effectSeconds(const std::string& file) override {
        Mix_Chunk* c = chunk(file);
        int freq = 0, channels = 0;
        Uint16 format = 0;
        if (!c || Mix_QuerySpec(&freq, &format, &channels) == 0 || freq <= 0 || channels <= 0)
            return 0;
        const int bytes = SDL_AUDIO_BITSIZE(format) / 8;
        return bytes > 0 ? static_cast<double>(c->alen) / (freq * channels * bytes) : 0;
    }

private:
    static void tellUnloadable(const std::string& full, bool there) {
        struct stat st {};
        const std::string reason = there                            ? Mix_GetError()
                                   : ::stat(full.c_str(), &st) != 0 ? std::strerror(errno)
                                                                    : "not a file";
        Notice::once(full, "cannot load the sound '" + full + "' (" + reason + ")");
    }

    Mix_Chunk* chunk(const std::string& file) {
        if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
        const std::string full = Assets::path(file);
        const bool there = Assets::exists(file);
        Mix_Chunk* c = there ? Mix_LoadWAV(full.c_str()) : nullptr;
        if (!c) {
            // Told once; the failure is remembered so a missing file costs nothing later.
            log("effect_load_error:%s", file.c_str());
            tellUnloadable(full, there);
        }
        chunks_.emplace(file, c);
        return c;
    }

    void releaseMusic() {
        if (!music_) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }

    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    float effectsVolume_ = 1.0f;
    bool pitchLogged_ = false;
};

}  // namespace

namespace {

std::unique_ptr<AudioBackend> openSdlAudio(std::string& error);

// A game without sound says so where its player can read it, once a run.
void noDevice(const std::string& error) {
    log("audio_device_error:%s", error.c_str());
    Notice::once("audio_device",
                 "no sound device could be opened (" + error + "); the game plays without sound");
}

// Opening the device can take a tenth of a second (ALSA probes every card it knows), so a window
// opens it on a worker thread and the main thread only picks the result up.
struct Opener {
#ifdef ENG_AUDIO_THREAD
    std::thread worker;
    std::atomic<bool> done{false};
#else
    bool done = false;
#endif
    std::unique_ptr<AudioBackend> result;
    std::string error;
    bool started = false;
    bool taken = false;
};

Opener& opener() {
    static Opener* o = new Opener();
    return *o;
}

}  // namespace

void beginOpeningSdlAudio() {
    Opener& o = opener();
    if (o.started) return;
    o.started = true;
#ifdef ENG_AUDIO_THREAD
    o.worker = std::thread([&o] {
        o.result = openSdlAudio(o.error);
        o.done.store(true);
        // Wakes a frame loop that sleeps until the next event.
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
    });
#else
    o.result = openSdlAudio(o.error);
    o.done = true;
#endif
}

bool takeOpenedSdlAudio(std::unique_ptr<AudioBackend>& out) {
    Opener& o = opener();
    if (!o.started || !o.done || o.taken) return false;
    o.taken = true;
#ifdef ENG_AUDIO_THREAD
    if (o.worker.joinable()) o.worker.join();
#endif
    out = std::move(o.result);
    if (!out) noDevice(o.error);
    return true;
}

void finishOpeningSdlAudio() {
#ifdef ENG_AUDIO_THREAD
    Opener& o = opener();
    if (o.worker.joinable()) o.worker.join();
#endif
}

namespace {

// Frames per mixing buffer. A page mixes on its main thread, once per buffer, and each call
// costs the browser about the same however long the buffer is: 4096 frames (85 ms at 48 kHz)
// keep the page with its title music under 1 % of a core, where 1024 took 2 %.
#ifdef __EMSCRIPTEN__
constexpr int kMixFrames = 4096;
#else
constexpr int kMixFrames = 1024;
#endif

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// ALSA's own complaints (a machine with no sound card prints eight lines at every start) go to
// the debug log, not to the player's terminal.
void alsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    log("alsa:%s:%d:(%s) %s%s%s", file ? file : "", line, function ? function : "", text,
        err ? ": " : "", err ? std::to_string(err).c_str() : "");
}

// The same library SDL loads: its handler is one for the whole process.
void quietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
    if (set) set(&alsaToLog);
}
#endif

std::unique_ptr<AudioBackend> openSdlAudio(std::string& error) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    quietAlsa();
#endif
#ifndef __EMSCRIPTEN__
    if (!mixer().error.empty()) {
        error = mixer().error;
        return nullptr;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kMixFrames) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    return std::make_unique<SdlAudio>();
}

}  // namespace

std::unique_ptr<AudioBackend> createSdlAudio() {
    std::string error;
    auto audio = openSdlAudio(error);
    if (!audio) noDevice(error);
    return audio;
}

}  // namespace eng
