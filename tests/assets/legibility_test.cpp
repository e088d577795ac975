// Text drawn into the pictures stands out from what it is drawn on: on the green table panel of
// the rules page every colour the text is written in (a colour that fills many pixels; the
// glyphs' soft edges are blends, each of few pixels) has a contrast of at least 4.5:1 with the
// panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "image_util.h"

namespace {

using assettest::loadRgba;
using assettest::pixel;
using assettest::Rgba;

double luminance(const Rgba& c) {
    auto lin = [](uint8_t v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(const Rgba& a, const Rgba& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int distance(const Rgba& a, const Rgba& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(Legibility, TheRulesPageTextOnTheTablePanelHasContrast) {
    auto page = loadRgba(std::string(TAVRO_ASSET_DIR) + "/howto/howto10.png");
    ASSERT_TRUE(page);
    // The panel (points 14-250 x 40-118 at two pixels a point); its text stands right of the
    // little cards and the tick, from x = 138 points.
    const Rgba panel{0x1f, 0x6b, 0x45, 255};
    ASSERT_LT(distance(pixel(page.get(), 2 * 240, 2 * 112), panel), 6);
    std::map<uint32_t, int> colours;
    int ink = 0;
    for (int y = 2 * 44; y < 2 * 114; ++y)
        for (int x = 2 * 138; x < 2 * 248; ++x) {
            const Rgba p = pixel(page.get(), x, y);
            if (distance(p, panel) < 120) continue;
            ++ink;
            ++colours[uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b];
        }
    ASSERT_GT(ink, 500);
    int inks = 0;
    for (const auto& [rgb, n] : colours) {
        if (n * 50 < ink) continue;  // a blend at a glyph's edge
        ++inks;
        const Rgba c{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
        EXPECT_GE(contrast(c, panel), 4.5) << "text colour " << std::hex << rgb << " on the panel";
    }
    EXPECT_GE(inks, 2);  // the text and its key words
}

}  // namespace
