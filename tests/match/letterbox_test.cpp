// A screen of other proportions than the table (a tablet, a phone held sideways): the stage's
// panels slide in from the table's edges after the deal, and nothing of them shows over the
// black borders beside the table while they move.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <string>

#include <unistd.h>

#include "engine/Renderer.h"
#include "match/MatchDriver.h"

namespace {

using matchtest::MatchDriver;

// The darkest-to-brightest channel sum of the brightest pixel of a column of a PNG, and whether
// it could be read.
struct Column {
    bool read = false;
    int brightest = 0;
};
Column column(const std::string& file, int x) {
    Column c;
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return c;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return c;
    c.read = true;
    for (int y = 0; y < s->h; ++y) {
        const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        c.brightest = std::max(c.brightest,
                               static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)));
    }
    SDL_FreeSurface(s);
    return c;
}

// How far, in design points, a panel reaches past the table's left or right edge (0 inside).
float overhang(const eng::Node& panel) {
    const eng::Size size = panel.getContentSize();
    const float left = panel.convertToWorldSpace({0, 0}).x;
    const float right = panel.convertToWorldSpace({size.width, 0}).x;
    const float width = eng::Director::getInstance().getVisibleSize().width;
    return std::max({0.0f, -std::min(left, right), std::max(left, right) - width});
}

TEST(Letterbox, TheStagePanelsSlideInWithoutCrossingTheBorders) {
    MatchDriver d(MatchDriver::stage(1));
    // A screen wider than the table: borders of 130 px at the left and the right.
    const int w = 900, h = 1136;
    eng::Director::getInstance().setFrameSize(w, h);
    d.engine.renderer().resize(w, h);
    const int border = static_cast<int>(std::lround(eng::Director::getInstance().getViewOffset().x));
    ASSERT_EQ(border, 130);
    // Named by the process too: another run of this test on the machine writes its own file.
    const std::string file = testing::TempDir() + "/tavro_letterbox_" + MatchDriver::testName() +
                             "_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(d.waitFor(
        [&] {
            return d.m().view().parameterLayer()->getChildByTag(ParameterLayer::kTagLimitFrame);
        },
        3.0, "the stage panels"));
    float widest = 0;
    int shots = 0;
    // Until the panels are at rest inside the table (the slide is a quarter of a second).
    int atRest = 0;
    for (int i = 0; i < 180 && atRest < 5; ++i) {
        const eng::Node* limit =
            d.m().view().parameterLayer()->getChildByTag(ParameterLayer::kTagLimitFrame);
        const eng::Node* stage =
            d.m().view().parameterLayer()->getChildByTag(ParameterLayer::kTagStageFrame);
        ASSERT_TRUE(limit && stage);
        const float out = std::max(overhang(*limit), overhang(*stage));
        widest = std::max(widest, out);
        if (out == 0 && shots > 0) ++atRest;
        if (out > 0) {
            ASSERT_TRUE(d.engine.shot(file));
            ++shots;
            for (int x : {0, border / 2, border - 1, w - border, w - border / 2, w - 1}) {
                const Column c = column(file, x);
                ASSERT_TRUE(c.read);
                EXPECT_EQ(c.brightest, 0) << "column " << x << " at frame " << i;
            }
            // The table itself is drawn up to its edges.
            EXPECT_GT(column(file, border).brightest, 0);
            EXPECT_GT(column(file, w - border - 1).brightest, 0);
        }
        d.frames(1);
    }
    std::remove(file.c_str());
    // The panels did reach past the table while they slid, so the borders were put to the test.
    EXPECT_GT(widest, 20.0f);
    EXPECT_GE(shots, 4);
}

}  // namespace
