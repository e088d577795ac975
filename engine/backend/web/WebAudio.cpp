// Music and effects in the browser, on Web Audio (tools/web/page/audio-library.js): an effect is
// started on the frame that asks for it, not on the next callback of a mixer, and the music plays
// without any call into the game. Sounds are decoded once, by the browser where it can; a sound
// it cannot decode is decoded here, by the game's own decoders (WAV by SDL, Ogg Vorbis by the
// stb_vorbis inside SDL_mixer).
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <emscripten.h>

#include "engine/Audio.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/backend/Backend.h"

extern "C" {
// audio-library.js
int tavro_audio_load(int id, const char* path);
void tavro_audio_unload(int id);
void tavro_audio_set_pcm(int id, int channels, int rate, int frames, const short* pcm);
int tavro_audio_play(int id, double gain, double pan);
void tavro_audio_music(int id, int loop);
int tavro_audio_music_playing();
void tavro_audio_volumes(double music, double effects);
double tavro_audio_seconds(int id);
// SDL_mixer's bundled decoder, built to read through SDL_RWops.
struct stb_vorbis;
struct stb_vorbis_info {
    unsigned int sample_rate;
    int channels;
    unsigned int setup_memory_required, setup_temp_memory_required, temp_memory_required;
    int max_frame_size;
};
stb_vorbis* stb_vorbis_open_rwops(SDL_RWops* rw, int closeOnFree, int* error, const void* alloc);
stb_vorbis_info stb_vorbis_get_info(stb_vorbis* f);
unsigned int stb_vorbis_stream_length_in_samples(stb_vorbis* f);
int stb_vorbis_get_samples_short_interleaved(stb_vorbis* f, int channels, short* buffer,
                                             int shorts);
void stb_vorbis_close(stb_vorbis* f);
}

namespace eng {

namespace {

class WebAudio;
WebAudio* g_audio = nullptr;

class WebAudio : public AudioBackend {
public:
    WebAudio() { g_audio = this; }
    ~WebAudio() override {
        tavro_audio_music(-1, 0);
        for (auto& [file, id] : ids_) tavro_audio_unload(id);
        g_audio = nullptr;
    }

    void playMusic(const std::string& file, bool loop) override {
        const int id = load(file);
        if (id < 0) {
            log("music_load_error:%s", file.c_str());
            tavro_audio_music(-1, 0);
            return;
        }
        tavro_audio_music(id, loop ? 1 : 0);
        music_ = file;
    }
    void stopMusic(bool release) override {
        tavro_audio_music(-1, 0);
        if (release && !music_.empty()) unloadEffect(music_);
        music_.clear();
    }
    bool isMusicPlaying() const override { return tavro_audio_music_playing() != 0; }
    void setMusicVolume(float v) override {
        musicVolume_ = std::clamp(v, 0.0f, 1.0f);
        tavro_audio_volumes(musicVolume_, effectsVolume_);
    }
    // The page decodes a sound whole: the music's buffer takes tens of milliseconds of the main
    // thread to come in, better spent before it is to play.
    void preloadMusic(const std::string& file) override {
        if (load(file) < 0) log("music_load_error:%s", file.c_str());
    }
    void preloadEffect(const std::string& file) override {
        if (load(file) < 0) log("effect_load_error:%s", file.c_str());
    }
    void unloadEffect(const std::string& file) override {
        auto it = ids_.find(file);
        if (it == ids_.end()) return;
        tavro_audio_unload(it->second);
        files_.erase(it->second);
        ids_.erase(it);
    }
    void playEffect(const std::string& file, bool loop, float pitch, float pan,
                    float gain) override {
        const int id = load(file);
        if (id < 0) {
            log("effect_load_error:%s", file.c_str());
            return;
        }
        (void)loop;  // nothing in the game loops an effect: each plays once
        if (pitch != 1.0f && !pitchLogged_) {
            // The effect plays at its own pitch.
            log("effect_pitch_ignored:%.2f", static_cast<double>(pitch));
            pitchLogged_ = true;
        }
        tavro_audio_play(id, gain, pan);
    }
    void setEffectsVolume(float v) override {
        effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
        tavro_audio_volumes(musicVolume_, effectsVolume_);
    }
    double effectSeconds(const std::string& file) override {
        auto it = ids_.find(file);
        return it == ids_.end() ? 0 : tavro_audio_seconds(it->second);
    }

    /// Decodes a sound the browser could not, and hands its samples to the page.
    void decodeHere(int id) {
        auto it = files_.find(id);
        if (it == files_.end()) return;
        const std::string path = Assets::path(it->second);
        const bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
        if (ogg) {
            decodeVorbis(id, path);
            return;
        }
        SDL_AudioSpec wav{};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) {
            log("effect_decode_error:%s", it->second.c_str());
            return;
        }
        SDL_AudioCVT cvt{};
        const int need = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16,
                                           wav.channels, wav.freq);
        if (need >= 0) {
            cvt.len = static_cast<int>(len);
            auto* work = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(len) * cvt.len_mult));
            if (work) {
                SDL_memcpy(work, buf, len);
                cvt.buf = work;
                if (need == 0 || SDL_ConvertAudio(&cvt) == 0) {
                    const int bytes = need == 0 ? static_cast<int>(len) : cvt.len_cvt;
                    tavro_audio_set_pcm(id, wav.channels, wav.freq,
                                        bytes / (2 * std::max<int>(wav.channels, 1)),
                                        reinterpret_cast<const short*>(work));
                }
                SDL_free(work);
            }
        }
        SDL_FreeWAV(buf);
    }

private:
    void decodeVorbis(int id, const std::string& path) {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        int error = 0;
        stb_vorbis* f = rw ? stb_vorbis_open_rwops(rw, 1, &error, nullptr) : nullptr;
        if (!f) {
            if (rw) SDL_RWclose(rw);
            log("effect_decode_error:%s", files_[id].c_str());
            return;
        }
        const stb_vorbis_info info = stb_vorbis_get_info(f);
        const int channels = std::max(info.channels, 1);
        const unsigned total = stb_vorbis_stream_length_in_samples(f);
        std::vector<short> pcm(static_cast<size_t>(total) * static_cast<size_t>(channels));
        size_t got = 0;
        while (got < total) {
            const int n = stb_vorbis_get_samples_short_interleaved(
                f, channels, pcm.data() + got * static_cast<size_t>(channels),
                static_cast<int>((total - got) * static_cast<size_t>(channels)));
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        stb_vorbis_close(f);
        if (got == 0) {
            log("effect_decode_error:%s", files_[id].c_str());
            return;
        }
        tavro_audio_set_pcm(id, channels, static_cast<int>(info.sample_rate), static_cast<int>(got),
                            pcm.data());
    }

    // The sound's id on the page, loading it the first time; -1 when there is no such file.
    int load(const std::string& file) {
        if (auto it = ids_.find(file); it != ids_.end()) return it->second;
        if (!Assets::exists(file)) return -1;
        const int id = nextId_++;
        if (!tavro_audio_load(id, Assets::path(file).c_str())) return -1;
        ids_.emplace(file, id);
        files_.emplace(id, file);
        return id;
    }

    std::map<std::string, int> ids_;
    std::map<int, std::string> files_;
    int nextId_ = 1;
    std::string music_;
    float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
    bool pitchLogged_ = false;
};

bool g_started = false, g_taken = false;

}  // namespace

// The page needs no device to be opened: the backend is there at once, its context waits for a
// gesture by itself.
void beginOpeningSdlAudio() { g_started = true; }

bool takeOpenedSdlAudio(std::unique_ptr<AudioBackend>& out) {
    if (!g_started || g_taken) return false;
    g_taken = true;
    out = createSdlAudio();
    return true;
}

void finishOpeningSdlAudio() {}

std::unique_ptr<AudioBackend> createSdlAudio() { return std::make_unique<WebAudio>(); }

}  // namespace eng

extern "C" EMSCRIPTEN_KEEPALIVE void tavro_audio_decode_here(int id) {
    if (eng::g_audio) eng::g_audio->decodeHere(id);
}
