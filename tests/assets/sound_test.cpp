// The sound files: format, length, level, clean edges, and a seamless loop for the match music.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Pcm {
    bool ok = false;
    int rate = 0, channels = 0, bits = 0;
    std::vector<float> mono;  // channels averaged, -1..1
    std::vector<float> left, right;
    double seconds() const { return rate ? double(mono.size()) / rate : 0; }
};

std::string assetPath(const std::string& name) { return std::string(TAVRO_ASSET_DIR) + "/" + name; }

uint32_t le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

Pcm readWav(const std::string& path) {
    Pcm pcm;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
    if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
        std::string(d.begin() + 8, d.begin() + 12) != "WAVE")
        return pcm;
    size_t pos = 12;
    int format = 0;
    while (pos + 8 <= d.size()) {
        std::string id(d.begin() + long(pos), d.begin() + long(pos) + 4);
        uint32_t len = le32(&d[pos + 4]);
        const unsigned char* body = &d[pos + 8];
        if (pos + 8 + len > d.size()) return pcm;
        if (id == "fmt ") {
            format = le16(body);
            pcm.channels = le16(body + 2);
            pcm.rate = int(le32(body + 4));
            pcm.bits = le16(body + 14);
        } else if (id == "data" && format == 1 && pcm.bits == 16 && pcm.channels > 0) {
            size_t frames = len / (2u * pcm.channels);
            for (size_t i = 0; i < frames; ++i) {
                double l = int16_t(le16(body + 2 * (i * pcm.channels))) / 32768.0;
                double r =
                    int16_t(le16(body + 2 * (i * pcm.channels + pcm.channels - 1))) / 32768.0;
                pcm.left.push_back(float(l));
                pcm.right.push_back(float(r));
                pcm.mono.push_back(float((l + r) / 2));
            }
            pcm.ok = true;
        }
        pos += 8 + len + (len & 1);
    }
    return pcm;
}

Pcm readOgg(const std::string& path) {
    Pcm pcm;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return pcm;
    vorbis_info* vi = ov_info(&vf, -1);
    pcm.rate = int(vi->rate);
    pcm.channels = vi->channels;
    int section = 0;
    for (;;) {
        float** buf = nullptr;
        long n = ov_read_float(&vf, &buf, 4096, &section);
        if (n <= 0) {
            pcm.ok = n == 0;
            break;
        }
        for (long i = 0; i < n; ++i) {
            float l = buf[0][i], r = buf[pcm.channels - 1][i];
            pcm.left.push_back(l);
            pcm.right.push_back(r);
            pcm.mono.push_back((l + r) / 2);
        }
    }
    ov_clear(&vf);
    return pcm;
}

Pcm readSound(const std::string& name) {
    return name.ends_with(".wav") ? readWav(assetPath(name)) : readOgg(assetPath(name));
}

double peak(const Pcm& p) {
    double m = 0;
    for (size_t i = 0; i < p.left.size(); ++i)
        m = std::max({m, double(std::fabs(p.left[i])), double(std::fabs(p.right[i]))});
    return m;
}

double rms(const std::vector<float>& v, size_t from, size_t to) {
    double acc = 0;
    for (size_t i = from; i < to; ++i) acc += double(v[i]) * v[i];
    return to > from ? std::sqrt(acc / double(to - from)) : 0;
}

// Mean power of the 50 ms windows within 30 dB of the loudest one, in dB: a loudness that
// compares a short snap fairly with a long jingle.
double loudnessDb(const Pcm& p) {
    size_t win = size_t(p.rate / 20);
    std::vector<double> pw;
    for (size_t s = 0; s < p.mono.size(); s += win) {
        size_t e = std::min(p.mono.size(), s + win);
        double acc = 0;
        for (size_t i = s; i < e; ++i)
            acc += 0.5 * (double(p.left[i]) * p.left[i] + double(p.right[i]) * p.right[i]);
        pw.push_back(acc / double(e - s));
    }
    double mx = *std::max_element(pw.begin(), pw.end()), sum = 0;
    int n = 0;
    for (double w : pw)
        if (w > mx * 1e-3) {
            sum += w;
            ++n;
        }
    return 10 * std::log10(sum / n);
}

struct SoundCase {
    const char* name;
    double minSec, maxSec;
    bool effect;  // judged for even loudness with the other effects
    bool loops;
};

const SoundCase kSounds[] = {
    {"audio/SE_throw.wav", 0.08, 0.2, true, false}, {"audio/SE_flip.wav", 0.2, 0.45, true, false},
    {"audio/matching.wav", 0.25, 0.6, true, false}, {"ogg/finish_se.ogg", 1.0, 2.0, true, false},
    {"ogg/worst_se.ogg", 1.0, 2.0, true, false},    {"ogg/victory.ogg", 2.0, 4.0, true, false},
    {"ogg/gameover_me.ogg", 2.0, 4.0, true, false}, {"ogg/title.ogg", 20.0, 31.0, false, false},
    {"ogg/main.ogg", 30.0, 41.0, false, true},
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class Sound : public testing::TestWithParam<SoundCase> {};

TEST_P(Sound, DecodesAtCdRateWithTheRightLengthAndNoClipping) {
    const SoundCase& c = GetParam();
    Pcm p = readSound(c.name);
    ASSERT_TRUE(p.ok) << c.name;
    EXPECT_EQ(p.rate, 44100);
    if (std::string(c.name).ends_with(".wav")) { EXPECT_EQ(p.bits, 16); }
    EXPECT_GE(p.seconds(), c.minSec);
    EXPECT_LE(p.seconds(), c.maxSec);
    double pk = peak(p);
    EXPECT_LT(pk, 0.97) << "clipped or too close to full scale";
    EXPECT_GT(pk, 0.2) << "too quiet to hear";
    if (!c.effect) {
        // Music peaks around -6 dBFS, under the effects that play over it.
        EXPECT_LT(20 * std::log10(pk), -4.5);
        EXPECT_GT(20 * std::log10(pk), -9.0);
    }
}

std::string soundTestName(const testing::TestParamInfo<SoundCase>& i) {
    std::string s = i.param.name;
    for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(AllSounds, Sound, testing::ValuesIn(kSounds), soundTestName);

std::vector<SoundCase> oneShots() {
    std::vector<SoundCase> out;
    for (const SoundCase& c : kSounds)
        if (!c.loops) out.push_back(c);
    return out;
}

class OneShot : public testing::TestWithParam<SoundCase> {};

// Sounds that do not loop start and end in silence, so nothing clicks.
TEST_P(OneShot, StartsAndEndsWithoutAClick) {
    const SoundCase& c = GetParam();
    Pcm p = readSound(c.name);
    ASSERT_TRUE(p.ok && p.mono.size() > 1000);
    EXPECT_LT(std::fabs(p.mono.front()), 0.01);
    EXPECT_LT(std::fabs(p.mono.back()), 0.01);
    size_t tail = size_t(p.rate / 200);  // the last 5 ms
    EXPECT_LT(rms(p.mono, p.mono.size() - tail, p.mono.size()), 0.004);
}

INSTANTIATE_TEST_SUITE_P(AllSounds, OneShot, testing::ValuesIn(oneShots()), soundTestName);

TEST(SoundLevels, EffectsAreEvenlyLoud) {
    std::vector<std::pair<std::string, double>> levels;
    for (const SoundCase& c : kSounds)
        if (c.effect) {
            Pcm p = readSound(c.name);
            ASSERT_TRUE(p.ok) << c.name;
            levels.emplace_back(c.name, loudnessDb(p));
        }
    auto [lo, hi] = std::minmax_element(levels.begin(), levels.end(),
                                        [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_LT(hi->second - lo->second, 3.0)
        << lo->first << " " << lo->second << " dB vs " << hi->first << " " << hi->second << " dB";
}

// The match music loops: played round, the wave runs from its last sample into its first as
// smoothly as it runs anywhere else (the curvature at the seam is an ordinary one, which a
// render that merely stops and restarts fails because the tails are missing at the start), and
// it neither fades out at the end nor in at the start.
TEST(MatchMusic, LoopsWithoutASeam) {
    Pcm p = readSound("ogg/main.ogg");
    ASSERT_TRUE(p.ok && p.mono.size() > size_t(p.rate));
    for (const std::vector<float>* ch : {&p.left, &p.right}) {
        const std::vector<float>& v = *ch;
        const long n = long(v.size());
        auto at = [&](long i) { return double(v[size_t(((i % n) + n) % n)]); };
        auto curvature = [&](long i) { return std::fabs(at(i + 1) - 2 * at(i) + at(i - 1)); };
        std::vector<double> all;
        for (long i = 1; i + 1 < n; ++i) all.push_back(curvature(i));
        std::sort(all.begin(), all.end());
        double usual = all[all.size() * 95 / 100];
        EXPECT_LE(curvature(n - 1), usual);
        EXPECT_LE(curvature(0), usual);
        RecordProperty(ch == &p.left ? "seam_left" : "seam_right",
                       std::to_string(std::max(curvature(n - 1), curvature(0))) +
                           " (95th percentile " + std::to_string(usual) + ")");
        size_t w = size_t(p.rate / 10);
        double head = rms(v, 0, w), end = rms(v, v.size() - w, v.size());
        double whole = rms(v, 0, v.size());
        EXPECT_GT(head, whole * 0.25);
        EXPECT_GT(end, whole * 0.25);
    }
}

// The title tune ends gracefully: its last second is much quieter than the tune.
TEST(TitleMusic, EndsWithAFadingChord) {
    Pcm p = readSound("ogg/title.ogg");
    ASSERT_TRUE(p.ok && p.mono.size() > size_t(3 * p.rate));
    size_t n = p.mono.size(), s = size_t(p.rate);
    EXPECT_LT(rms(p.mono, n - s, n), 0.3 * rms(p.mono, 0, n));
    EXPECT_GT(rms(p.mono, n - 3 * s, n - 2 * s), 0.1 * rms(p.mono, 0, n))
        << "the end should ring, not stop dead";
}

}  // namespace
