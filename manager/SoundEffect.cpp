#include "manager/SoundEffect.h"

const char* soundEffectFile(SoundEffect effect, bool isiOS) {
    switch (effect) {
        case SoundEffect::Throw: return "audio/SE_throw.wav";
        case SoundEffect::Flip: return "audio/SE_flip.wav";
        case SoundEffect::Matching: return "audio/matching.wav";
        case SoundEffect::Finish: return isiOS ? "audio/finish_se.caf" : "ogg/finish_se.ogg";
        case SoundEffect::Worst: return isiOS ? "audio/worst_se.caf" : "ogg/worst_se.ogg";
        case SoundEffect::Victory: return isiOS ? "audio/victory.caf" : "ogg/victory.ogg";
        case SoundEffect::GameOver: return isiOS ? "audio/gameover_me.caf" : "ogg/gameover_me.ogg";
    }
    return "";
}
