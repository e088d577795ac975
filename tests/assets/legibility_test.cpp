// Text drawn into the pictures stands out from what it is drawn on: on the green table panel of
// the rules page every colour the text is written in (a colour that fills many pixels; the
// glyphs' soft edges are blends, each of few pixels) has a contrast of at least 4.5:1 with the
// panel. The little panels of the COM page's first step write their counts as tall as the page's
// small print, and the suit marks end inside their pictures (no edge cuts a rim or a shadow).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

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

// The rows (in pixels) between the first and the last that hold near-white ink in a region.
int inkHeight(const SDL_Surface* s, int x0, int y0, int x1, int y1) {
    int top = -1, bottom = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba p = pixel(s, x, y);
            if (p.r < 215 || p.g < 215 || p.b < 215) continue;
            if (top < 0) top = y;
            bottom = y;
            break;
        }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST(Legibility, TheHowToPageNumbersStandOutFromThePage) {
    for (const char* name : {"howto10", "howto11"}) {
        SCOPED_TRACE(name);
        auto page = loadRgba(std::string(TAVRO_ASSET_DIR) + "/howto/" + name + ".png");
        ASSERT_TRUE(page);
        // The number ("1/2") stands at the page's lower right corner, on the page's cream.
        const Rgba paper{0xff, 0xfc, 0xf2, 255};
        const int w = page->w, h = page->h;
        std::map<uint32_t, int> colours;
        int ink = 0;
        for (int y = h - 2 * 22; y < h - 2 * 6; ++y)
            for (int x = w - 2 * 34; x < w - 2 * 10; ++x) {
                const Rgba p = pixel(page.get(), x, y);
                if (p.a < 255 || distance(p, paper) < 60) continue;
                ++ink;
                ++colours[uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b];
            }
        ASSERT_GT(ink, 20) << "no number there";
        int inks = 0;
        for (const auto& [rgb, n] : colours) {
            if (n * 10 < ink) continue;  // a blend at a glyph's edge
            ++inks;
            const Rgba c{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
            EXPECT_GE(contrast(c, paper), 4.5) << std::hex << rgb;
        }
        EXPECT_GE(inks, 1);
    }
}

TEST(Legibility, TheComPagesLittlePanelsWriteTheirCountsLegibly) {
    auto page = loadRgba(std::string(TAVRO_ASSET_DIR) + "/howto/howto1.png");
    ASSERT_TRUE(page);
    // The first step's picture box: points 14-100 across, 44-110 down; each panel's count stands
    // right of its suit sign, in the box's upper half (the flag and the arrow are below).
    for (const auto& [name, x0, x1] : {std::tuple{"6枚", 34, 56}, {"4枚", 76, 98}}) {
        SCOPED_TRACE(name);
        const int h = inkHeight(page.get(), 2 * x0, 2 * 48, 2 * x1, 2 * 76);
        EXPECT_GE(h, 2 * 7) << "the count is " << h / 2.0 << " points tall";
    }
}

TEST(Pictures, TheSuitMarksEndInsideTheirPictures) {
    for (int suit = 0; suit < 4; ++suit) {
        SCOPED_TRACE(suit);
        auto mark =
            loadRgba(std::string(TAVRO_ASSET_DIR) + "/card/mark_" + std::to_string(suit) + ".png");
        ASSERT_TRUE(mark);
        const int w = mark->w, h = mark->h;
        int touching = 0;
        for (int i = 0; i < w; ++i)
            touching += (pixel(mark.get(), i, 0).a > 0) + (pixel(mark.get(), i, h - 1).a > 0);
        for (int i = 0; i < h; ++i)
            touching += (pixel(mark.get(), 0, i).a > 0) + (pixel(mark.get(), w - 1, i).a > 0);
        EXPECT_EQ(touching, 0) << "pixels of the mark on its picture's edge";
        // Still a mark of its size: it reaches within a tenth of the picture of each edge.
        int left = w, right = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (pixel(mark.get(), x, y).a > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_GE(right - left, w * 3 / 5);
    }
}

}  // namespace
