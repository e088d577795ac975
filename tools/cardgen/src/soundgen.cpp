// Synthesises every sound effect and both music tracks of the game.
// Usage: soundgen <asset dir> [--report] [--ogg-quality Q]
// Writes audio/*.wav (16-bit PCM mono) and ogg/*.ogg (Vorbis stereo, fixed stream serial so the
// bytes are the same on every run). Everything is additive/FM synthesis with envelopes and a
// small Freeverb-style room; no samples are used.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Nine recipe functions each build one sound or tune in a floating-point stereo Mix by calling
// note, noise and drum renderers, which all add their samples through Mix::add. Score strings and
// chord symbols pass through small parsers into the same note renderer. Recipes that use reverb
// apply it after the notes, and fades, where used, come last. main walks a table of outputs, runs
// each recipe, sets its level with master and hands the mix to the WAV or Ogg writer. A recipe
// shares no state with another: its mix and its random generator, if it has one, are local.
constexpr int kRate = 44100;
// One full turn in radians; oscillators advance their phase by kTwoPi * frequency / kRate per
// sample.
constexpr double kTwoPi = 6.283185307179586;

// Deterministic noise: the same file must come out on every build.
struct Rng {
    uint32_t s;
    // The xorshift step maps zero to zero, so a zero seed would give silence instead of noise; it
    // is replaced by 1.
    explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Keeps the top 24 bits and scales by 2^-24, so the result lies in [0, 1) and 1.0 itself
    // cannot occur. bipolar() stretches this to [-1, 1).
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }
    double bipolar() { return uniform() * 2.0 - 1.0; }
};

// A stereo mix. A circular mix wraps every write, so tails that run past the end land at the
// start: that is what makes the match music loop without a seam.
struct Mix {
    // Both channels have the same length, fixed at construction; size() reads the left one for
    // both.
    std::vector<float> l, r;
    bool circular = false;
    explicit Mix(size_t n, bool loop = false) : l(n, 0.f), r(n, 0.f), circular(loop) {}
    size_t size() const { return l.size(); }
    void add(long i, double v, double pan) {
        if (circular) {
            long n = long(size());
            // The remainder of a negative number is negative in C++, so n is added before the
            // second remainder. With n = 100, i = -3 becomes 97 and i = 205 becomes 5. A circular
            // mix therefore needs at least one frame.
            i = ((i % n) + n) % n;
        } else if (i < 0 || i >= long(size())) {
            // On a straight mix, samples before the start or past the end are dropped. Recipes
            // rely on this: a note's release may run past the buffer without any length check by
            // the caller.
            return;
        }
        // Constant-power pan, pan in [-1, 1].
        double a = (pan + 1.0) * 0.25 * 3.141592653589793;
        // The two gains are cos and sin of one angle, so their squares sum to 1. Pan -1 gives
        // angle 0 and left only; pan 0 gives 45 degrees and about 0.707 in each channel. Samples
        // are added, so renderers can overlap freely.
        l[size_t(i)] += float(v * std::cos(a));
        r[size_t(i)] += float(v * std::sin(a));
    }
};

// Equal temperament around note 69 = 440 Hz: note 81 gives 880 Hz and note 60 about 261.6 Hz.
// Fractional notes work too.
double midiFreq(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// ---- instruments -------------------------------------------------------------------------
// Each renders one note from time `t0` (seconds) of nominal length `dur` into the mix.

enum class Inst {
    EPiano,
    Pluck,
    Bell,
    Pad,
    Bass,
    Brass,
    Aww,
    Flute
};

// Release time after the note's nominal end, per instrument.
double releaseOf(Inst inst) {
    switch (inst) {
        case Inst::EPiano: return 0.35;
        case Inst::Pluck: return 0.25;
        case Inst::Bell: return 1.2;
        case Inst::Pad: return 0.8;
        case Inst::Bass: return 0.12;
        case Inst::Brass: return 0.12;
        case Inst::Aww: return 0.18;
        case Inst::Flute: return 0.15;
    }
    return 0.1;
}

// Cubic ease with zero slope at both ends, which avoids audible corners in envelopes. The clamp
// lets callers pass times before or after the ramp: an argument such as (t - 0.15) / 0.2 simply
// stays at 0 until 0.15 s. An input of 0.25 gives 0.156.
double smoothStep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

// Gain of the note-off release: 1 until dur, then a smooth fall to 0 over rel seconds.
double releaseGain(double t, double dur, double rel) {
    if (t <= dur) return 1.0;
    return 1.0 - smoothStep((t - dur) / rel);
}

// Synthesises a note sample by sample for dur plus the instrument's release time, then adds it to
// whatever is already in the mix. note is a MIDI number and glide a pitch change in semitones,
// eased in over dur and held through the release. Each instrument computes v from the running
// phase and its own attack and decay; the shared release envelope, gain and pan are applied at the
// end.
void renderNote(Mix& mix, Inst inst, double t0, double dur, double note, double gain, double pan,
                double glide = 0.0) {
    const double rel = releaseOf(inst);
    const double len = dur + rel;
    const long start = long(std::lround(t0 * kRate));
    const long count = long(len * kRate);
    double f0 = midiFreq(note);
    // Phase is accumulated rather than computed as frequency times t, because glide and vibrato
    // change the frequency while the note sounds. Multiplying a changing frequency by t would make
    // the waveform jump.
    double phase = 0, phase2 = 0, phase3 = 0, phaseB = 0;
    for (long i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        double env = releaseGain(t, dur, rel);
        double f = f0;
        // The pitch factor is 2^(semitones / 12). With glide -1.2 it ends at 2^-0.1, about 0.933,
        // so note 64 sags from 329.6 Hz to about 307.5 Hz. The lower limit on dur avoids a
        // division by zero.
        if (glide != 0.0)
            f = f0 * std::pow(2.0, glide * smoothStep(t / std::max(dur, 1e-3)) / 12.0);
        double v = 0;
        switch (inst) {
            case Inst::EPiano: {
                // Two-operator FM: a mellow tine whose brightness fades quickly.
                double idx = 1.4 * std::exp(-t * 5.0) + 0.25;
                // Carrier and modulator share this one phase, a 1:1 ratio, so the sidebands fall
                // on harmonics of the note. The index starts at 1.65 and settles at 0.25, which is
                // the brightness fading.
                phase += kTwoPi * f / kRate;
                double mod = std::sin(phase) * idx;
                v = std::sin(phase + mod) * std::exp(-t * 1.6);
                v += 0.08 * std::sin(phase * 14.0) * std::exp(-t * 28.0);  // bell-like strike
                // The 4 ms linear attack makes the first sample zero, so the note cannot start
                // with a step. The other instruments have a ramp of their own for the same reason.
                v *= std::min(1.0, t / 0.004);
                break;
            }
            case Inst::Pluck: {
                // Additive string: upper partials die away faster than the fundamental.
                phase += kTwoPi * f / kRate;
                // Partial k decays at 2.2 + 1.6k per second: 3.8 for the fundamental, 13.4 for the
                // seventh. The small k-squared term stretches upper partials slightly sharp, about
                // 1.5 percent at k = 7, like a stiff string.
                for (int k = 1; k <= 7; ++k)
                    v += std::sin(phase * k * (1.0 + 0.0003 * k * k)) / std::pow(k, 1.4) *
                         std::exp(-t * (2.2 + 1.6 * k));
                v *= std::min(1.0, t / 0.003) * 0.8;
                break;
            }
            case Inst::Bell: {
                phase += kTwoPi * f / kRate;
                double idx = 1.8 * std::exp(-t * 6.0) + 0.2;
                // The modulator runs at 3.5 times the carrier; this non-integer ratio puts
                // sidebands between the harmonics and gives the metallic colour. The index falls
                // from 2.0 towards 0.2, so the clang dies before the tone does.
                v = std::sin(phase + idx * std::sin(phase * 3.5)) * std::exp(-t * 3.0);
                v += 0.35 * std::sin(phase * 2.0) * std::exp(-t * 4.5);
                v *= std::min(1.0, t / 0.002);
                break;
            }
            case Inst::Pad: {
                // Three slightly detuned soft saws (few partials) with a slow swell.
                double att = smoothStep(t / 0.35);
                for (int d = 0; d < 3; ++d) {
                    double det = 1.0 + (d - 1) * 0.0035;
                    // Each detuned voice needs its own accumulated phase, since the three run at
                    // 0.9965, 1 and 1.0035 times the pitch and drift apart. That drift is the slow
                    // beating of the pad. The division by 3 below keeps their sum at the level of
                    // one voice.
                    double& ph = d == 0 ? phase : d == 1 ? phase2 : phase3;
                    ph += kTwoPi * f * det / kRate;
                    for (int k = 1; k <= 5; ++k) v += std::sin(ph * k) / (k * k * 0.9 + 0.1) / 3.0;
                }
                v *= att * 0.55;
                break;
            }
            case Inst::Bass: {
                phase += kTwoPi * f / kRate;
                v = std::sin(phase) + 0.25 * std::sin(2 * phase) * std::exp(-t * 6) +
                    0.08 * std::sin(3 * phase) * std::exp(-t * 9);
                // After a 6 ms attack the level eases from full towards 0.55, giving a firm start
                // and a quieter sustain.
                v *= std::min(1.0, t / 0.006) * (0.55 + 0.45 * std::exp(-t * 3.0));
                break;
            }
            case Inst::Brass: {
                // Brightness rises with the breath, then settles; gentle vibrato later on.
                double b = 0.25 + 0.5 * smoothStep(t / 0.05) - 0.15 * smoothStep((t - 0.05) / 0.3);
                double vib =
                    1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t) * smoothStep((t - 0.15) / 0.2);
                phase += kTwoPi * f * vib / kRate;
                double amp = 1.0;
                // Partial k gets strength b^(k-1) / k, so the fundamental stays fixed while b
                // alone opens or closes the upper partials.
                for (int k = 1; k <= 10; ++k) {
                    v += std::sin(phase * k) * amp / k;
                    amp *= b;
                }
                v *= smoothStep(t / 0.025) * 0.9;
                break;
            }
            case Inst::Aww: {
                // A muted horn with a slow "wah": brightness opens and closes on each note.
                double w = std::sin(3.14159 * std::clamp(t / std::max(dur, 0.05), 0.0, 1.0));
                double b = 0.15 + 0.4 * w;
                double vib = 1.0 + 0.006 * std::sin(kTwoPi * 4.8 * t) * smoothStep((t - 0.1) / 0.2);
                phase += kTwoPi * f * vib / kRate;
                double amp = 1.0;
                for (int k = 1; k <= 8; ++k) {
                    v += std::sin(phase * k) * amp / k;
                    amp *= b;
                }
                v *= smoothStep(t / 0.04) * 0.9;
                break;
            }
            case Inst::Flute: {
                // Vibrato fades in between 0.2 s and 0.5 s, so short notes stay straight.
                double vib = 1.0 + 0.003 * std::sin(kTwoPi * 5.0 * t) * smoothStep((t - 0.2) / 0.3);
                phase += kTwoPi * f * vib / kRate;
                v = std::sin(phase) + 0.18 * std::sin(2 * phase) + 0.05 * std::sin(3 * phase);
                v *= smoothStep(t / 0.05);
                break;
            }
        }
        (void)phaseB;
        mix.add(start + i, v * env * gain, pan);
    }
}

// ---- noise, for the card sounds ---------------------------------------------------------

// Chamberlin state-variable filter, band-pass output.
struct Svf {
    double low = 0, band = 0;
    // Runs one sample through the filter; the state in low and band carries over, so use a
    // separate Svf per noise source. q is damping: a larger value gives a wider, flatter band.
    double process(double in, double cutoff, double q) {
        // The cap limits f to about 1.18. This structure stays stable while f*f + 2*f*q is below
        // 4, so cutoff and q must be raised together with care. The shaker, at 7500 Hz and q 1.3,
        // already reaches about 3.7.
        double f = 2.0 * std::sin(3.141592653589793 * std::min(cutoff, kRate * 0.2) / kRate);
        double high = in - low - q * band;
        band += f * high;
        low += f * band;
        return band;
    }
};

// A short filtered noise burst: the snap of card stock. `bright` sets the band centre.
void renderSnap(Mix& mix, Rng& rng, double t0, double gain, double bright, double pan,
                double length = 0.05) {
    // Both filters hear the same noise sample: one at the bright centre for the snap, the other at
    // 0.35 of it for some body. Feeding them separate draws would also shift the random sequence
    // for everything rendered afterwards.
    Svf svf, svf2;
    long start = long(std::lround(t0 * kRate));
    long count = long(length * kRate);
    for (long i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        // The decay constant is 22 percent of the length, so the burst has fallen to about 1
        // percent when the loop ends and needs no fade of its own.
        double env = std::min(1.0, t / 0.0015) * std::exp(-t / (length * 0.22));
        double n = rng.bipolar();
        double v = svf.process(n, bright * (1.0 - 0.35 * t / length), 0.9);
        v += 0.5 * svf2.process(n, bright * 0.35, 1.2);
        mix.add(start + i, v * env * gain, pan);
    }
}

// Air moved by a card: band-passed noise whose centre sweeps from f1 to f2.
void renderSwish(Mix& mix, Rng& rng, double t0, double length, double f1, double f2, double gain,
                 double pan) {
    Svf svf;
    long start = long(std::lround(t0 * kRate));
    long count = long(length * kRate);
    for (long i = 0; i < count; ++i) {
        double x = double(i) / count;
        // Raising x to 0.6 moves the peak forward to about 31 percent of the length, and the
        // envelope is squared on use, so the swish swells quickly and trails off softly.
        double env = std::sin(3.141592653589793 * std::pow(x, 0.6));
        // Geometric sweep, even to the ear: from 5200 to 1600 Hz the midpoint is about 2884 Hz,
        // not 3400. Both ends must be above zero.
        double fc = f1 * std::pow(f2 / f1, x);
        mix.add(start + i, svf.process(rng.bipolar(), fc, 1.1) * env * env * gain, pan);
    }
}

// Soft brushed shaker for the music's off-beats.
void renderShaker(Mix& mix, Rng& rng, double t0, double gain, double pan) {
    Svf svf;
    long start = long(std::lround(t0 * kRate));
    long count = long(0.07 * kRate);
    for (long i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        // A 12 ms eased attack in place of a snap's 1.5 ms makes this a brush, not a click.
        double env = smoothStep(t / 0.012) * std::exp(-t / 0.018);
        mix.add(start + i, svf.process(rng.bipolar(), 7500.0, 1.3) * env * gain, pan);
    }
}

// A timpani-like low hit with a slight downward pitch.
void renderDrum(Mix& mix, double t0, double note, double gain) {
    long start = long(std::lround(t0 * kRate));
    long count = long(0.9 * kRate);
    double f = midiFreq(note), phase = 0;
    for (long i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        // Pitch starts 25 percent high and drops back with a time constant of about 33 ms, which
        // reads as the strike on the skin.
        phase += kTwoPi * f * (1.0 + 0.25 * std::exp(-t * 30)) / kRate;
        double v = (std::sin(phase) + 0.3 * std::sin(phase * 1.5) * std::exp(-t * 8)) *
                   std::exp(-t * 3.5) * std::min(1.0, t / 0.003);
        mix.add(start + i, v * gain, 0.0);
    }
}

// ---- reverb ------------------------------------------------------------------------------

struct Comb {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0;
    // Reads the oldest sample before overwriting it, so the delay equals the buffer length. store
    // is a one-pole low-pass inside the feedback path: high frequencies fade sooner than low ones,
    // as in a real room. The buffer must be sized before the first call, and feedback must stay
    // below 1 or the echoes grow.
    float process(float in, float feedback, float damp) {
        float out = buf[pos];
        store = out * (1 - damp) + store * damp;
        buf[pos] = in + store * feedback;
        pos = (pos + 1) % buf.size();
        return out;
    }
};

// Smears echoes in time with a delay and a fixed coefficient of 0.5, thickening the comb output
// without a strong tone of its own. Like Comb, it needs a sized buffer before use.
struct Allpass {
    std::vector<float> buf;
    size_t pos = 0;
    float process(float in) {
        float b = buf[pos];
        buf[pos] = in + b * 0.5f;
        pos = (pos + 1) % buf.size();
        return b - in;
    }
};

// A small Freeverb-style room. For a loop the input is fed twice and the second pass kept, so
// the reverb tail of the last bars is already sounding when the first bar comes round again.
void addReverb(Mix& mix, double wet, double room) {
    // Delay lengths in samples at 44100 Hz, about 25 to 37 ms for the combs. They are unequal so
    // that the echoes do not pile up on one pitch; a different kRate would change the room.
    static const int combLen[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int apLen[4] = {556, 441, 341, 225};
    const int spread = 23;
    std::vector<Comb> cl(8), cr(8);
    std::vector<Allpass> al(4), ar(4);
    for (int i = 0; i < 8; ++i) {
        cl[i].buf.assign(size_t(combLen[i]), 0.f);
        // The right channel's delays are 23 samples longer, so the same mono input yields two
        // different tails and the room sounds wide.
        cr[i].buf.assign(size_t(combLen[i] + spread), 0.f);
    }
    for (int i = 0; i < 4; ++i) {
        al[i].buf.assign(size_t(apLen[i]), 0.f);
        ar[i].buf.assign(size_t(apLen[i] + spread), 0.f);
    }
    // The room size sets the echo feedback: 0.55 gives 0.854. It has to stay below about 1.07,
    // where feedback would reach 1.
    const float fb = float(0.7 + 0.28 * room), damp = 0.3f;
    const size_t n = mix.size();
    // The wet signal is kept apart until both passes are done. Adding it to the mix inside the
    // loop would feed the first pass's reverb into the second. The second pass overwrites these
    // buffers but keeps the filter state, which is how the tail carries over the seam.
    std::vector<float> outL(n), outR(n);
    int passes = mix.circular ? 2 : 1;
    for (int p = 0; p < passes; ++p)
        for (size_t i = 0; i < n; ++i) {
            // The two channels are summed to mono and scaled down strongly, because eight
            // resonating combs are added together afterwards.
            float in = (mix.l[i] + mix.r[i]) * 0.015f;
            float sl = 0, sr = 0;
            for (int c = 0; c < 8; ++c) {
                sl += cl[c].process(in, fb, damp);
                sr += cr[c].process(in, fb, damp);
            }
            // Combs run in parallel and are summed; the all-pass stages run in series, each taking
            // the previous one's output.
            for (int a = 0; a < 4; ++a) {
                sl = al[a].process(sl);
                sr = ar[a].process(sr);
            }
            outL[i] = sl;
            outR[i] = sr;
        }
    for (size_t i = 0; i < n; ++i) {
        mix.l[i] += float(wet * outL[i]);
        mix.r[i] += float(wet * outR[i]);
    }
}

// ---- levels ------------------------------------------------------------------------------

double peakOf(const Mix& m) {
    // Largest absolute sample of either channel; an empty mix gives 0.
    double p = 0;
    for (size_t i = 0; i < m.size(); ++i)
        p = std::max({p, double(std::fabs(m.l[i])), double(std::fabs(m.r[i]))});
    return p;
}

// Loudness: mean power of the 50 ms windows that are not near-silent, in dBFS. This keeps a
// short snap and a long chime comparable, which a whole-file RMS would not.
double loudnessDb(const Mix& m) {
    // 2205 frames at 44100 Hz.
    const size_t win = kRate / 20;
    std::vector<double> powers;
    double maxPow = 0;
    // The second condition lets a sound shorter than one window through as a single partial
    // window, averaged over its real length. In longer sounds an incomplete last window is
    // ignored: 5000 frames give two windows and leave 590 frames out.
    for (size_t s = 0; s + win <= m.size() || (s == 0 && m.size() > 0); s += win) {
        size_t e = std::min(m.size(), s + win);
        double acc = 0;
        for (size_t i = s; i < e; ++i)
            acc += 0.5 * (double(m.l[i]) * m.l[i] + double(m.r[i]) * m.r[i]);
        double pw = acc / double(e - s);
        powers.push_back(pw);
        maxPow = std::max(maxPow, pw);
        if (e == m.size()) break;
    }
    double sum = 0;
    int count = 0;
    for (double pw : powers)
        if (pw > maxPow * 1e-3) {  // gate 30 dB below the loudest window
            sum += pw;
            ++count;
        }
    // Silence passes no window through the gate, since no power exceeds zero, and reports -200
    // instead of dividing by zero.
    return count ? 10.0 * std::log10(sum / count + 1e-20) : -200.0;
}

void scale(Mix& m, double g) {
    for (size_t i = 0; i < m.size(); ++i) {
        m.l[i] = float(m.l[i] * g);
        m.r[i] = float(m.r[i] * g);
    }
}

// Brings the sound to the target loudness, then makes sure the peak stays under the ceiling.
void master(Mix& m, double targetDb, double ceilingDb) {
    // Decibels to amplitude uses 20, not 10: a sound at -30 dB aimed at -18 is multiplied by about
    // 3.98. A silent mix gets a huge factor here but stays zero.
    scale(m, std::pow(10.0, (targetDb - loudnessDb(m)) / 20.0));
    double ceiling = std::pow(10.0, ceilingDb / 20.0);
    double p = peakOf(m);
    // The ceiling wins over the loudness target. If a peak reaches 1.19 after the first step and
    // the ceiling is -1 dB (0.891), everything is scaled by about 0.75 and the sound ends some 2.5
    // dB below its target. The whole mix is scaled, so the waveform is not clipped.
    if (p > ceiling) scale(m, ceiling / p);
}

// Short fades at both ends so a sound never starts or stops with a click.
void edgeFades(Mix& m, double inSec, double outSec) {
    size_t n = m.size();
    // Limiting both lengths to n keeps the loops inside a short buffer; the fades may then overlap
    // and multiply. A zero length skips its loop, so there is no division by zero.
    size_t fi = std::min(n, size_t(inSec * kRate)), fo = std::min(n, size_t(outSec * kRate));
    for (size_t i = 0; i < fi; ++i) {
        float g = float(smoothStep(double(i) / fi));
        m.l[i] *= g;
        m.r[i] *= g;
    }
    for (size_t i = 0; i < fo; ++i) {
        float g = float(smoothStep(double(i) / fo));
        // Counts backwards from the last frame, which gets gain 0. Call this after the reverb,
        // because the tail cut off by the end of the buffer is what needs fading.
        m.l[n - 1 - i] *= g;
        m.r[n - 1 - i] *= g;
    }
}

// ---- writers -----------------------------------------------------------------------------

int16_t toPcm(float v) {
    // Clamping comes before the conversion because an out-of-range value would wrap to the
    // opposite sign. Scaling by 32767 on both sides maps -1 to -32767, so -32768 is not used.
    double s = std::clamp(double(v), -1.0, 1.0) * 32767.0;
    return int16_t(std::lround(s));
}

void put32(FILE* f, uint32_t v) {
    // WAV fields are little-endian; splitting the value into bytes by hand gives that order on any
    // host.
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void put16(FILE* f, uint16_t v) {
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

// Writes a 44-byte header followed by the average of left and right for each frame. Returns false
// if the file cannot be opened or if closing it reports an error.
bool writeWavMono(const std::string& path, const Mix& m) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint32_t dataBytes = uint32_t(m.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts everything after its own 8-byte start: 36 further header bytes plus the
    // data. A mix of 1000 frames has 2000 data bytes and stores 2036 here.
    put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, kRate);
    // Bytes per second, then bytes per frame, then bits per sample. All three follow from one
    // 16-bit channel and must change together with it.
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, dataBytes);
    for (size_t i = 0; i < m.size(); ++i) put16(f, uint16_t(toPcm(0.5f * (m.l[i] + m.r[i]))));
    return std::fclose(f) == 0;
}

// Vorbis quality of the desktop build's music and jingles (about 128 kbit/s for stereo).
constexpr float kOggQuality = 0.4f;

// Encodes the mix as one Vorbis stream. Samples go to the analyser, finished blocks become
// packets, packets are collected into Ogg pages, and full pages are written out. The set-up calls
// depend on each other in this order, and the clean-up at the end releases them in reverse, with
// vi last because the encoder state refers to it.
bool writeOgg(const std::string& path, const Mix& m, int serial, float quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kRate, quality) != 0) {
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ARTIST", "Tavro");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet header, headerComm, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    // Flushing forces the three header packets out now, even if the page is not full, because
    // Vorbis requires audio data to start on a fresh page.
    while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, size_t(og.header_len), f);
        std::fwrite(og.body, 1, size_t(og.body_len), f);
    }
    const size_t chunk = 1024;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t n = std::min(chunk, m.size() - pos);
        if (n == 0) {
            // Writing zero samples tells the encoder that the input has ended. It then marks its
            // final packet, which produces the page that sets eos and stops the outer loop;
            // without this call the loop would not finish.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i) {
                // The encoder wants separate float channels. Clamping bounds its input to full
                // scale.
                buf[0][i] = std::clamp(m.l[pos + i], -1.f, 1.f);
                buf[1][i] = std::clamp(m.r[pos + i], -1.f, 1.f);
            }
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        // One chunk may complete no block or several, so each level is drained before more input
        // is offered.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                // Unlike the header flush, this yields a page once enough data has collected or
                // the stream ends, which keeps page overhead low.
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    std::fwrite(og.header, 1, size_t(og.header_len), f);
                    std::fwrite(og.body, 1, size_t(og.body_len), f);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0;
}

// ---- a tiny score notation --------------------------------------------------------------
// "E5:3 D5:1 r:2 | ..." : note name with octave (C4 = middle C), length in steps; "r" rests;
// "|" is ignored (bar lines for the reader).

int noteNumber(const std::string& name) {
    static const std::map<char, int> base{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                          {'G', 7}, {'A', 9}, {'B', 11}};
    int n = base.at(name[0]);
    size_t i = 1;
    if (i < name.size() && name[i] == '#') {
        ++n;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        --n;
        ++i;
    }
    int octave = std::stoi(name.substr(i));
    return 12 * (octave + 1) + n;
}

// One entry of a parsed line; start and length are both in steps, which playLine turns into
// seconds.
struct Ev {
    double step;
    double len;
    int note;  // -1 = rest
};

// Start positions are running sums of the lengths, so rests are kept as entries and push later
// notes back. "E5:3 D5:1 r:2" gives note 76 at step 0, note 74 at step 3 and a rest at step 4. A
// note without a length throws.
std::vector<Ev> parseLine(std::string text) {
    // Bars become spaces before splitting because adjacent string literals in the tunes join as
    // "|E5:2" with no space between.
    std::replace(text.begin(), text.end(), '|', ' ');
    std::vector<Ev> evs;
    std::istringstream in(text);
    std::string tok;
    double pos = 0;
    while (in >> tok) {
        size_t colon = tok.find(':');
        std::string name = tok.substr(0, colon);
        double len = std::stod(tok.substr(colon + 1));
        evs.push_back({pos, len, name == "r" ? -1 : noteNumber(name)});
        pos += len;
    }
    return evs;
}

// Chord symbols: root name and quality -> MIDI notes around the given octave.
std::vector<int> chordNotes(const std::string& sym, int octave) {
    // The root takes two characters if the second is a sharp or flat, and the rest is the quality.
    // "G7" in octave 2 gives 43, 47, 50, 53; "Am" in octave 4 gives 69, 72, 76.
    std::string root = sym.substr(0, (sym.size() > 1 && (sym[1] == '#' || sym[1] == 'b')) ? 2 : 1);
    std::string q = sym.substr(root.size());
    int r = noteNumber(root + std::to_string(octave));
    // The major triad is also the result for a quality not listed below, so a misspelt one sounds
    // major instead of failing.
    std::vector<int> iv{0, 4, 7};
    if (q == "m") iv = {0, 3, 7};
    if (q == "7") iv = {0, 4, 7, 10};
    if (q == "m7") iv = {0, 3, 7, 10};
    if (q == "maj7") iv = {0, 4, 7, 11};
    if (q == "sus4") iv = {0, 5, 7};
    std::vector<int> out;
    for (int i : iv) out.push_back(r + i);
    return out;
}

std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w)
        if (w != "|") out.push_back(w);
    return out;
}

// Renders a score line starting at t0. legato shortens each note's nominal length to leave room
// before the next, while the instrument's release still rings into that gap. It changes no start
// time.
void playLine(Mix& mix, const std::string& line, Inst inst, double stepSec, double t0, double gain,
              double pan, int transpose = 0, double legato = 0.92) {
    for (const Ev& e : parseLine(line))
        if (e.note >= 0)
            renderNote(mix, inst, t0 + e.step * stepSec, e.len * stepSec * legato,
                       e.note + transpose, gain, pan);
}

// Accompaniment for a chord chart (one chord per bar): pad, bass on 1 and 3, and a light
// broken-chord figure in eighths.
struct Accomp {
    // Gains of the parts; a shaker of 0 leaves that part out.
    double pad = 0.10, bass = 0.32, arp = 0.10, shaker = 0.0;
    bool arpeggio = true;
};

// Lays one chord per bar, from t0 on, so the chart's word count must match the number of bars the
// caller has allowed for.
void playChords(Mix& mix, Rng& rng, const std::vector<std::string>& chords, double barSec,
                double t0, const Accomp& a) {
    for (size_t b = 0; b < chords.size(); ++b) {
        double tb = t0 + b * barSec;
        std::vector<int> c = chordNotes(chords[b], 4);
        std::vector<int> low = chordNotes(chords[b], 2);
        // Keep pad voicings between E3 and E4 so chord changes move smoothly.
        for (int n : c) {
            // Folds each chord note into 52 to 64. For a C chord, 60, 64, 67 become 48, 52, 55,
            // and 48 is lifted to 60. The range spans a full octave, so the second loop cannot
            // push a note back below the first limit. The remainder by 3 then spreads the notes
            // left, centre and right.
            int v = n - 12;
            while (v < 52) v += 12;
            while (v > 64) v -= 12;
            renderNote(mix, Inst::Pad, tb, barSec * 0.98, v, a.pad, (v % 3 - 1) * 0.35);
        }
        int root = low[0];
        // Keeps the bass at A2 or lower: A stays at 45, while B drops from 47 to 35.
        if (root > 45) root -= 12;
        renderNote(mix, Inst::Bass, tb, barSec * 0.45, root, a.bass, 0.0);
        // The second bass note, at half the bar, is the fifth above the root and a little softer.
        renderNote(mix, Inst::Bass, tb + barSec * 0.5, barSec * 0.4, root + 7, a.bass * 0.8, 0.0);
        if (a.arpeggio) {
            static const int pattern[8] = {0, 1, 2, 1, 3, 1, 2, 1};
            std::vector<int> tones = c;
            // The figure uses four tones, so a triad gets its root an octave up as the fourth. C
            // then plays 60, 64, 67, 64, 72, 64, 67, 64.
            if (tones.size() < 4) tones.push_back(c[0] + 12);
            for (int i = 0; i < 8; ++i) {
                int n = tones[size_t(pattern[i]) % tones.size()];
                renderNote(mix, Inst::Pluck, tb + i * barSec / 8, barSec / 8 * 0.9, n,
                           a.arp * (i % 2 ? 0.8 : 1.0), (i % 2 ? 0.3 : -0.3));
            }
        }
        // Each hit is moved by up to 2 percent of an eighth, 6 ms in a 2.4 s bar, so the part does
        // not sound mechanical. The first may start slightly before t0; Mix::add drops or wraps
        // those samples. Odd eighths are the louder ones.
        if (a.shaker > 0)
            for (int i = 0; i < 8; ++i)
                renderShaker(mix, rng, tb + (i + 0.02 * rng.bipolar()) * barSec / 8,
                             a.shaker * (i % 2 ? 1.0 : 0.55), 0.25);
    }
}

// ---- the sounds --------------------------------------------------------------------------

Mix seThrow() {
    // The bass note's release would last until 0.175 s, past this buffer; the 30 ms fade hides the
    // cut.
    Mix m(size_t(0.12 * kRate));
    Rng rng(0x7417);
    renderSwish(m, rng, 0.0, 0.06, 5200, 1600, 0.55, 0.0);
    renderSnap(m, rng, 0.04, 1.0, 3200, 0.0, 0.05);
    renderNote(m, Inst::Bass, 0.04, 0.015, 50, 0.25, 0.0);  // the card landing on cloth
    edgeFades(m, 0.002, 0.03);
    return m;
}

Mix seFlip() {
    Mix m(size_t(0.30 * kRate));
    Rng rng(0xf11b);
    renderSwish(m, rng, 0.0, 0.26, 3000, 6500, 0.35, 0.0);
    double t = 0.01;
    // Nine snaps 22 to 34 ms apart, so the last starts between 0.186 and 0.282 s and still fits,
    // apart from a possible end under the fade.
    for (int i = 0; i < 9; ++i) {
        double g = 0.55 + 0.35 * rng.uniform();
        renderSnap(m, rng, t, g, 2600 + 1600 * rng.uniform(), rng.bipolar() * 0.5, 0.035);
        t += 0.022 + 0.012 * rng.uniform();
    }
    edgeFades(m, 0.002, 0.03);
    return m;
}

Mix seMatching() {
    Mix m(size_t(0.42 * kRate));
    // A rising fifth, C6 then G6, with a soft octave shimmer.
    renderNote(m, Inst::Bell, 0.0, 0.09, 84, 0.5, -0.15);
    // The bells would ring for over a second; the short buffer and the 80 ms fade keep the effect
    // brief.
    renderNote(m, Inst::Bell, 0.085, 0.2, 91, 0.55, 0.15);
    renderNote(m, Inst::EPiano, 0.085, 0.2, 79, 0.25, 0.0);
    addReverb(m, 0.6, 0.35);
    edgeFades(m, 0.001, 0.08);
    return m;
}

Mix jingleFinish() {
    Mix m(size_t(1.5 * kRate));
    Rng rng(0xf1a1);
    const double s = 0.085;  // a quick triplet step
    playLine(m, "G4:1 C5:1 E5:1 G5:2 E5:1 G5:1 C6:9", Inst::Brass, s, 0.0, 0.34, 0.1);
    playLine(m, "E4:1 G4:1 C5:1 E5:2 C5:1 E5:1 G5:9", Inst::Brass, s, 0.0, 0.22, -0.2);
    // Both lines hold seven steps before their long last note, so the chord, bass and drum land
    // with it at 0.595 s. Changing the run's length means changing this 7.
    double tEnd = 7 * s;
    for (int n : {48, 55, 60, 64}) renderNote(m, Inst::Pad, tEnd, 0.55, n, 0.12, 0.0);
    renderNote(m, Inst::Bass, tEnd, 0.5, 36, 0.45, 0.0);
    renderDrum(m, tEnd, 43, 0.35);
    // The bells climb in steps of four semitones: 84, 88, 92, 96, 100.
    for (int i = 0; i < 5; ++i)
        renderNote(m, Inst::Bell, tEnd + 0.05 + i * 0.06, 0.05, 84 + (i % 3) * 4 + (i / 3) * 12,
                   0.12, rng.bipolar() * 0.6);
    addReverb(m, 0.8, 0.5);
    edgeFades(m, 0.002, 0.25);
    return m;
}

Mix jingleWorst() {
    Mix m(size_t(1.5 * kRate));
    // "Aww": three sighing steps down, the last one sagging in pitch.
    const double s = 0.26;
    renderNote(m, Inst::Aww, 0.0, s * 0.9, 67, 0.45, 0.0);
    renderNote(m, Inst::Aww, s, s * 0.9, 66, 0.45, 0.0);
    renderNote(m, Inst::Aww, 2 * s, s * 0.9, 65, 0.45, 0.0);
    // The same semitone descent, 67, 66, 65, 64, with the last note held longer and gliding down
    // 1.2 semitones.
    renderNote(m, Inst::Aww, 3 * s, 0.5, 64, 0.45, 0.0, -1.2);
    renderNote(m, Inst::Pad, 3 * s, 0.45, 48, 0.14, -0.3);
    renderNote(m, Inst::Pad, 3 * s, 0.45, 55, 0.10, 0.3);
    renderNote(m, Inst::Bass, 3 * s, 0.4, 36, 0.3, 0.0);
    addReverb(m, 0.7, 0.45);
    edgeFades(m, 0.002, 0.3);
    return m;
}

Mix jingleVictory() {
    Mix m(size_t(3.3 * kRate));
    Rng rng(0x51c7);
    const double s = 0.11;  // one step of the fanfare
    const char* melody =
        "G4:1 G4:1 G4:1 C5:3 | E5:2 D5:1 E5:1 G5:4 | A5:2 G5:1 E5:1 F5:2 D5:2 | C6:6";
    const char* harmony =
        "E4:1 E4:1 E4:1 G4:3 | C5:2 B4:1 C5:1 E5:4 | F5:2 E5:1 C5:1 A4:2 B4:2 | G5:6";
    playLine(m, melody, Inst::Brass, s, 0.0, 0.34, 0.1);
    playLine(m, harmony, Inst::Brass, s, 0.0, 0.2, -0.25);
    // Chords placed in steps of the melody: C under the first long note, F, G7, then home.
    const struct {
        double step;
        const char* chord;
        double steps;
    } chords[] = {{3, "C", 3}, {6, "C", 8}, {14, "F", 4}, {18, "G7", 4}, {22, "C", 7}};
    // The start steps follow from the note lengths above: the bars hold 6, 8 and 8 steps, so the
    // last chord falls on step 22, together with C6. Editing the melody's lengths means editing
    // this table.
    for (auto& c : chords) {
        for (int n : chordNotes(c.chord, 3))
            renderNote(m, Inst::Pad, c.step * s, c.steps * s, n, 0.09, 0.0);
        renderNote(m, Inst::Bass, c.step * s, std::min(c.steps * s, 0.45),
                   chordNotes(c.chord, 2)[0], 0.38, 0.0);
    }
    const double tEnd = 22 * s;
    renderDrum(m, 3 * s, 43, 0.3);
    renderDrum(m, tEnd, 36, 0.45);
    // Two runs of 84, 87, 90, 96; the extra 3 lifts the fourth bell to the octave.
    for (int i = 0; i < 8; ++i)
        renderNote(m, Inst::Bell, tEnd + 0.05 + i * 0.045, 0.04,
                   84 + (i % 4) * 3 + (i % 4 == 3 ? 3 : 0), 0.1, rng.bipolar() * 0.7);
    addReverb(m, 0.8, 0.55);
    edgeFades(m, 0.002, 0.3);
    return m;
}

Mix jingleGameOver() {
    Mix m(size_t(3.3 * kRate));
    const double s = 0.28;  // eighths at a slow tempo
    playLine(m, "E5:1 D5:1 C5:1 B4:1 | C5:1 A4:1 G#4:2 | A4:2.5", Inst::Flute, s, 0.0, 0.34, 0.0, 0,
             0.97);
    const struct {
        double step;
        const char* chord;
        double steps;
    } chords[] = {{0, "Am", 4}, {4, "Dm", 2}, {6, "E", 2}, {8, "Am", 2.6}};
    // Chords change at steps 0, 4, 6 and 8, with E under the melody's G sharp. Bass notes are
    // capped at 0.7 s so they do not drone under the longer chords.
    for (auto& c : chords) {
        for (int n : chordNotes(c.chord, 3))
            renderNote(m, Inst::Pad, c.step * s, c.steps * s, n, 0.1, 0.0);
        renderNote(m, Inst::Bass, c.step * s, std::min(c.steps * s, 0.7), chordNotes(c.chord, 2)[0],
                   0.3, 0.0);
    }
    playLine(m, "A3:1 C4:1 E4:1 C4:1 | A3:1 D4:1 B3:1 E4:1 | A3:3", Inst::Pluck, s, 0.0, 0.12,
             -0.3);
    addReverb(m, 0.9, 0.6);
    edgeFades(m, 0.002, 0.3);
    return m;
}

// Title tune, 120 bpm, plays once: two bars of intro, two phrases, a cadence and a held chord.
Mix musicTitle() {
    const double bar = 2.0, step = bar / 8;
    const int bars = 12;
    const double tail = 3.5;
    // Twelve bars of chart, one bar for the final chord and 3.5 s of ringing: 29.5 s in all.
    Mix m(size_t((bars * bar + bar + tail) * kRate));
    Rng rng(0x717e);
    std::vector<std::string> chords = splitWords("C F | C G Am F | C G F G | F G");
    Accomp a;
    a.pad = 0.08;
    a.arp = 0.09;
    a.shaker = 0.05;
    playChords(m, rng, chords, bar, 0.0, a);
    const char* tune =
        "C5:2 E5:2 G5:3 E5:1 | D5:2 G5:2 B5:3 A5:1 | C6:3 B5:1 A5:2 E5:2 | F5:2 A5:2 G5:2 F5:2 |"
        "E5:2 G5:2 C6:3 B5:1 | B5:2 A5:2 G5:2 D5:2 | A5:2 G5:2 F5:2 A5:2 | G5:6 r:2 |"
        "A5:2 G5:2 F5:2 E5:2 | D5:2 E5:2 F5:2 B4:2 | C5:8";
    // The tune enters after two bars and is eleven bars long, so its closing C5 falls on the final
    // chord at 24 s. The flute doubles it quietly an octave higher.
    playLine(m, tune, Inst::EPiano, step, 2 * bar, 0.32, 0.05);
    playLine(m, tune, Inst::Flute, step, 2 * bar, 0.07, -0.1, 12);
    // Intro bells, and the final chord that rings out.
    playLine(m, "G5:2 C6:2 E6:2 G6:2 | A5:2 C6:2 F6:2 A6:2", Inst::Bell, step, 0.0, 0.1, 0.4);
    double tf = bars * bar;
    for (int n : {48, 55, 60, 64, 67}) renderNote(m, Inst::Pad, tf, bar * 1.2, n, 0.1, 0.0);
    renderNote(m, Inst::Bass, tf, bar, 36, 0.35, 0.0);
    renderNote(m, Inst::Bell, tf + 0.1, 0.3, 84, 0.12, 0.2);
    renderNote(m, Inst::Pluck, tf, 1.0, 72, 0.15, -0.2);
    addReverb(m, 1.0, 0.6);
    edgeFades(m, 0.003, 2.0);
    return m;
}

// Match music, 100 bpm: 16 bars of exactly 2.4 s, rendered on a circular mix so it loops.
Mix musicMain() {
    const double bar = 2.4, step = bar / 8;
    const int bars = 16;
    // Rounding gives 1693440 frames. The length must equal the sixteen bars exactly, or the
    // wrapped tails and the next round would be out of time.
    Mix m(size_t(std::lround(bars * bar * kRate)), true);
    Rng rng(0x3a17);
    std::vector<std::string> chords = splitWords("C Am F G | C Em F G | Am Em F C | Dm G F G");
    Accomp a;
    a.pad = 0.07;
    a.arp = 0.08;
    a.bass = 0.28;
    a.shaker = 0.035;
    playChords(m, rng, chords, bar, 0.0, a);
    const char* tune =
        "E5:3 D5:1 C5:2 G4:2 | A4:2 C5:2 E5:4 | F5:3 E5:1 D5:2 C5:2 | D5:6 r:2 |"
        "E5:3 F5:1 G5:2 E5:2 | B4:2 E5:2 G5:4 | A5:3 G5:1 F5:2 E5:2 | D5:4 G4:2 B4:2 |"
        "C5:3 B4:1 A4:2 C5:2 | B4:2 G4:2 E5:4 | A4:2 C5:2 F5:2 E5:2 | E5:6 r:2 |"
        "D5:2 F5:2 A5:3 G5:1 | G5:2 F5:2 D5:4 | C5:2 D5:2 E5:2 F5:2 | D5:4 B4:2 D5:2";
    playLine(m, tune, Inst::EPiano, step, 0.0, 0.3, 0.05);
    // No edge fades follow: fading the ends would put a dip at the point where the loop joins.
    addReverb(m, 1.0, 0.55);
    return m;
}

struct Output {
    std::string path;
    // Recipe that builds the sound; main calls it just before mastering, so one mix is in memory
    // at a time.
    Mix (*make)();
    double loudnessDb;  // target
    double ceilingDb;
    bool ogg;
};

}  // namespace

// Exit status is 0 on success, 1 if an output could not be written and 2 for bad arguments. The
// audio and ogg folders must already exist under the asset directory, as opening a file does not
// create them.
int main(int argc, char** argv) {
    const char* usage = "usage: soundgen <asset dir> [--report] [--ogg-quality Q]\n";
    if (argc < 2) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    const std::string dir = argv[1];
    bool report = false;
    // The web build asks for a lower quality: its music travels over the network.
    float quality = kOggQuality;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--report") == 0) {
            report = true;
        } else if (std::strcmp(argv[i], "--ogg-quality") == 0 && i + 1 < argc) {
            char* end = nullptr;
            quality = std::strtof(argv[++i], &end);
            // end must have reached the end of the string, so "0.4x" is refused instead of being
            // read as 0.4.
            if (*end != '\0' || quality < -0.1f || quality > 1.0f) {
                std::fprintf(stderr, "soundgen: --ogg-quality takes -0.1 to 1\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    // Effects share one loudness so none jumps out; music sits lower, peaking near -6 dBFS.
    const Output outputs[] = {
        {"audio/SE_throw.wav", seThrow, -18.0, -1.0, false},
        {"audio/SE_flip.wav", seFlip, -18.0, -1.0, false},
        {"audio/matching.wav", seMatching, -18.0, -1.0, false},
        {"ogg/finish_se.ogg", jingleFinish, -18.0, -1.0, true},
        {"ogg/worst_se.ogg", jingleWorst, -18.0, -1.0, true},
        {"ogg/victory.ogg", jingleVictory, -18.0, -1.0, true},
        {"ogg/gameover_me.ogg", jingleGameOver, -18.0, -1.0, true},
        {"ogg/title.ogg", musicTitle, -20.0, -6.0, true},
        {"ogg/main.ogg", musicMain, -20.0, -6.0, true},
    };
    int serial = 0x54617600;  // fixed stream serials: identical bytes on every run
    bool ok = true;
    for (const Output& o : outputs) {
        Mix m = o.make();
        master(m, o.loudnessDb, o.ceilingDb);
        std::string path = dir + "/" + o.path;
        // The serial goes up for Ogg outputs alone, so the six streams get consecutive numbers in
        // table order. Reordering them changes the bytes of their files.
        bool written = o.ogg ? writeOgg(path, m, ++serial, quality) : writeWavMono(path, m);
        if (!written) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            // A failed output is remembered but does not stop the remaining ones.
            ok = false;
        }
        if (report) {
            // The jump from the last sample back to the first, which is what a listener would hear
            // as a click at the loop point. It is measured on the mastered mix, before Vorbis
            // encoding.
            double seam = 0;
            if (m.circular) {
                size_t n = m.size();
                seam = std::max(std::fabs(m.l[n - 1] - m.l[0]), std::fabs(m.r[n - 1] - m.r[0]));
            }
            std::printf("%-22s %6.3f s  peak %6.2f dBFS  loudness %6.2f dB%s\n", o.path.c_str(),
                        double(m.size()) / kRate, 20 * std::log10(peakOf(m) + 1e-12), loudnessDb(m),
                        m.circular ? (" seam step " + std::to_string(seam)).c_str() : "");
        }
    }
    return ok ? 0 : 1;
}
