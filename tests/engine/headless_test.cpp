// The headless engine: reset on start, simulated time, taps and the back key through the input
// path, and shots whose pixels show what a player would see.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Headless.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "platform_fixture.h"

namespace {

using platformtest::TempDir;

// A picture of 40 x 40 px in four quadrants: red top left, green top right, blue bottom left,
// white bottom right; and a plain white one.
void writeQuadrants(const std::string& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            px[y * (s->pitch / 4) + x] = y < 20 ? (x < 20 ? 0xFFFF0000u : 0xFF00FF00u)
                                                : (x < 20 ? 0xFF0000FFu : 0xFFFFFFFFu);
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

void writeWhite(const std::string& file, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 255, 255));
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

struct Shot {
    SDL_Surface* s = nullptr;
    explicit Shot(const std::string& file) {
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Shot() {
        if (s) SDL_FreeSurface(s);
    }
    /// 0xRRGGBB at a view pixel.
    uint32_t rgb(int x, int y) const {
        return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFFu;
    }
};

class HeadlessTest : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        writeQuadrants(dir.file("quad.png"));
        writeWhite(dir.file("white.png"), 640, 1136);
    }
    void TearDown() override { eng::Assets::clearCache(); }
    std::shared_ptr<eng::Scene> runScene() {
        auto scene = eng::create<eng::Scene>();
        eng::Director::getInstance().runWithScene(scene);
        return scene;
    }
};

TEST_F(HeadlessTest, StartsFromACleanDirectorWithTheFrameAtTwoPixelsAPoint) {
    const struct {
        float w, h, designW, designH;
    } cases[] = {{640, 1136, 320, 568},
                 {640, 960, 320, 480},
                 {480, 800, 240, 400},
                 {1080, 1920, 540, 960},
                 {641, 961, 320.5f, 480.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        {
            eng::HeadlessEngine a(c.w, c.h);
            runScene();
            a.advance(1);
        }
        eng::HeadlessEngine e(c.w, c.h);
        eng::Director& d = eng::Director::getInstance();
        EXPECT_EQ(d.getRunningScene(), nullptr);
        EXPECT_EQ(d.getTotalTime(), 0.0);
        EXPECT_EQ(d.getFrameSize(), eng::Size(c.w, c.h));
        EXPECT_EQ(d.getDesignResolutionSize(), eng::Size(c.designW, c.designH));
        EXPECT_NE(eng::Audio::getInstance().nullBackend(), nullptr);
        EXPECT_EQ(&e.audio(), eng::Audio::getInstance().nullBackend());
    }
    // Unless the design is given; and the asset folder defaults to the build's.
    eng::HeadlessEngine e(640, 1136, {320, 480});
    EXPECT_EQ(eng::Director::getInstance().getDesignResolutionSize(), eng::Size(320, 480));
    EXPECT_EQ(platformtest::fs::canonical(eng::Assets::root()),
              platformtest::fs::canonical(TAVRO_ASSET_DIR));
}

TEST_F(HeadlessTest, AdvanceStepsWholeFramesOfASixtiethOfASecond) {
    eng::HeadlessEngine e(640, 1136, {}, dir.path().string());
    auto scene = runScene();
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "t", 0.0f);  // every frame
    const struct {
        double seconds;
        int frames;
    } cases[] = {{0.5, 30}, {0.15, 9}, {1.0 / 60, 1}, {0.008, 0}, {0.009, 1}, {2.0, 120}};
    for (const auto& c : cases) {
        ticks = 0;
        const double before = eng::Director::getInstance().getTotalTime();
        e.advance(c.seconds);
        EXPECT_EQ(ticks, c.frames) << c.seconds;
        EXPECT_NEAR(eng::Director::getInstance().getTotalTime() - before, c.frames / 60.0, 1e-9);
    }
}

TEST_F(HeadlessTest, TapsArriveAtTheirDesignPointsThroughTheLetterboxedView) {
    // 640 x 1000: the 320 x 568 area is scaled by 1000/568 and centred with side borders.
    eng::HeadlessEngine e(640, 1000, {320, 568}, dir.path().string());
    auto scene = runScene();
    auto layer = eng::create<eng::Layer>();
    scene->addChild(layer);
    std::vector<eng::Vec2> began, ended;
    auto l = std::make_shared<eng::TouchListener>();
    l->onTouchBegan = [&](eng::Touch& t) {
        began.push_back(t.getLocation());
        return true;
    };
    l->onTouchEnded = [&](eng::Touch& t) { ended.push_back(t.getLocation()); };
    eng::EventDispatcher::getInstance().addTouchListener(l, layer.get());
    int backs = 0;
    auto k = std::make_shared<eng::KeyboardListener>();
    k->onKeyReleased = [&](eng::KeyCode c) { backs += c == eng::KeyCode::Back; };
    eng::EventDispatcher::getInstance().addKeyboardListener(k, layer.get());

    for (eng::Vec2 p :
         {eng::Vec2(160, 284), eng::Vec2(0, 0), eng::Vec2(320, 568), eng::Vec2(37.5f, 500.25f)}) {
        began.clear();
        ended.clear();
        e.tap(p);
        ASSERT_EQ(began.size(), 1u);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_NEAR(began[0].x, p.x, 1e-3);
        EXPECT_NEAR(began[0].y, p.y, 1e-3);
        EXPECT_NEAR(ended[0].x, p.x, 1e-3);
    }
    e.keyBack();
    EXPECT_EQ(backs, 1);
}

TEST_F(HeadlessTest, AShotIsAPngOfTheFrameSize) {
    const struct { float w, h; } cases[] = {{640, 1136}, {640, 960}, {750, 1334}, {320, 480}};
    for (const auto& c : cases) {
        eng::HeadlessEngine e(c.w, c.h, {}, dir.path().string());
        auto scene = runScene();
        auto s = eng::Sprite::create("white.png");
        s->setPosition(160, 240);
        scene->addChild(s);
        const std::string file = dir.file("shot.png");
        ASSERT_TRUE(e.shot(file));
        Shot shot(file);
        ASSERT_NE(shot.s, nullptr);
        EXPECT_EQ(shot.s->w, static_cast<int>(c.w));
        EXPECT_EQ(shot.s->h, static_cast<int>(c.h));
        EXPECT_EQ(shot.rgb(static_cast<int>(c.w) / 2, static_cast<int>(c.h) / 2), 0xFFFFFFu);
    }
}

TEST_F(HeadlessTest, ShotsShowPicturesTheRightWayRoundUnderEveryTransform) {
    eng::HeadlessEngine e(640, 1136, {}, dir.path().string());
    auto scene = runScene();
    auto s = eng::Sprite::create("quad.png");  // 20 x 20 points
    ASSERT_NE(s, nullptr);
    scene->addChild(s);
    // View pixel of the centre is (320, 568); the sprite is 160 px wide at scale 4.
    const uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0x000000;
    const struct {
        const char* what;
        float scaleX, scaleY, rotation, camera;
        uint32_t tl, tr, bl, br;  // colours 40 px from the centre, on screen
    } cases[] = {
        {"plain", 4, 4, 0, 1, R, G, B, W},
        {"quarter turn clockwise", 4, 4, 90, 1, B, R, W, G},
        {"half turn", 4, 4, 180, 1, W, B, G, R},
        {"mirrored", -4, 4, 0, 1, G, R, W, B},
        {"upside down", 4, -4, 0, 1, B, W, R, G},
        {"narrowed by a turn", 4, 4, 0, 0.2f, K, K, K, K},
        {"scaled unevenly", 4, 1.5f, 0, 1, K, K, K, K},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s->setPosition(160, 284);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setRotation(c.rotation);
        s->setCameraScaleX(c.camera);
        // Several shots: the first ones draw the scaled picture directly, later ones from a
        // pre-scaled copy; both must look the same.
        for (int i = 0; i < 3; ++i) {
            const std::string file = dir.file("t" + std::to_string(i) + ".png");
            ASSERT_TRUE(e.shot(file));
            Shot shot(file);
            ASSERT_NE(shot.s, nullptr);
            EXPECT_EQ(shot.rgb(280, 528), c.tl) << "shot " << i;
            EXPECT_EQ(shot.rgb(360, 528), c.tr) << "shot " << i;
            EXPECT_EQ(shot.rgb(280, 608), c.bl) << "shot " << i;
            EXPECT_EQ(shot.rgb(360, 608), c.br) << "shot " << i;
            if (c.camera < 1) { EXPECT_NE(shot.rgb(320, 528), K); }
        }
    }
}

TEST_F(HeadlessTest, TintAndOpacityShowInTheShot) {
    eng::HeadlessEngine e(640, 1136, {}, dir.path().string());
    auto scene = runScene();
    auto parent = eng::create<eng::Node>();
    scene->addChild(parent);
    auto s = eng::Sprite::create("quad.png");
    s->setScale(4);
    s->setPosition(160, 284);
    parent->addChild(s);
    const struct {
        eng::Color3B tint;
        uint8_t own, parentOpacity;
        uint32_t topLeft, bottomRight;
        int tolerance;
    } cases[] = {
        {{255, 255, 255}, 255, 255, 0xFF0000, 0xFFFFFF, 0},
        {{0, 0, 255}, 255, 255, 0x000000, 0x0000FF, 0},
        {{255, 128, 0}, 255, 255, 0xFF0000, 0xFF8000, 2},
        {{255, 255, 255}, 128, 255, 0x800000, 0x808080, 2},
        {{255, 255, 255}, 255, 128, 0x800000, 0x808080, 2},
        {{255, 255, 255}, 128, 128, 0x400000, 0x404040, 2},
        {{255, 255, 255}, 0, 255, 0x000000, 0x000000, 0},
    };
    const auto close = [](uint32_t a, uint32_t b, int tol) {
        for (int sh : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> sh) & 0xFF) - static_cast<int>((b >> sh) & 0xFF)) >
                tol)
                return false;
        return true;
    };
    for (const auto& c : cases) {
        s->setColor(c.tint);
        s->setOpacity(c.own);
        parent->setOpacity(c.parentOpacity);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(e.shot(dir.file("c.png")));
            Shot shot(dir.file("c.png"));
            EXPECT_PRED3(close, shot.rgb(280, 528), c.topLeft, c.tolerance)
                << std::hex << shot.rgb(280, 528);
            EXPECT_PRED3(close, shot.rgb(360, 608), c.bottomRight, c.tolerance)
                << std::hex << shot.rgb(360, 608);
        }
    }
}

TEST_F(HeadlessTest, AnOpaquePictureTurnedLeavesTheCornersAroundItClear) {
    writeWhite(dir.file("small.png"), 40, 40);  // no alpha channel
    eng::HeadlessEngine e(640, 1136, {}, dir.path().string());
    auto scene = runScene();
    auto s = eng::Sprite::create("small.png");
    s->setPosition(160, 284);
    scene->addChild(s);
    for (float scale : {4.0f, 1.0f}) {
        SCOPED_TRACE(scale);
        s->setScale(scale);
        s->setRotation(45);
        const int d = static_cast<int>(15 * scale);  // |dx| + |dy| beyond the turned square's reach
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(e.shot(dir.file("o.png")));
            Shot shot(dir.file("o.png"));
            EXPECT_EQ(shot.rgb(320, 568), 0xFFFFFFu);
            EXPECT_EQ(shot.rgb(320 + d, 568 + d), 0x000000u);
            EXPECT_EQ(shot.rgb(320 - d, 568 - d), 0x000000u);
            EXPECT_EQ(shot.rgb(320, 568 - static_cast<int>(25 * scale)),
                      0xFFFFFFu);  // near the top corner
        }
    }
}

TEST_F(HeadlessTest, TheLetterboxBordersStayBlack) {
    eng::HeadlessEngine e(640, 1000, {320, 568}, dir.path().string());
    auto scene = runScene();
    auto s = eng::Sprite::create("white.png");  // 320 x 568 points: the whole design area
    s->setPosition(160, 284);
    scene->addChild(s);
    ASSERT_TRUE(e.shot(dir.file("l.png")));
    Shot shot(dir.file("l.png"));
    const eng::Vec2 off = eng::Director::getInstance().getViewOffset();
    ASSERT_GT(off.x, 30);
    EXPECT_EQ(shot.rgb(static_cast<int>(off.x) - 3, 500), 0x000000u);
    EXPECT_EQ(shot.rgb(639 - static_cast<int>(off.x) + 3, 500), 0x000000u);
    EXPECT_EQ(shot.rgb(static_cast<int>(off.x) + 3, 500), 0xFFFFFFu);
    EXPECT_EQ(shot.rgb(320, 2), 0xFFFFFFu);
}

// A picture beyond the design area (a panel on its way in) is cut at the area's edge, on a
// screen wider and on one taller than the area; inside it, it shows up to the edge.
TEST_F(HeadlessTest, NothingIsDrawnOverTheLetterboxBorders) {
    struct Case {
        float w, h;
        bool sideBorders;
    };
    for (const Case c : {Case{900, 1136, true}, Case{640, 1400, false}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        eng::HeadlessEngine e(c.w, c.h, {320, 568}, dir.path().string());
        auto scene = runScene();
        // 320 x 568 points each: one half out at the left (or bottom), one at the right (or top).
        for (const eng::Vec2 at : c.sideBorders ? std::vector<eng::Vec2>{{0, 284}, {320, 284}}
                                                : std::vector<eng::Vec2>{{160, 0}, {160, 568}}) {
            auto s = eng::Sprite::create("white.png");
            s->setPosition(at);
            scene->addChild(s);
        }
        ASSERT_TRUE(e.shot(dir.file("c.png")));
        Shot shot(dir.file("c.png"));
        const eng::Vec2 off = eng::Director::getInstance().getViewOffset();
        const int ox = static_cast<int>(std::lround(off.x)),
                  oy = static_cast<int>(std::lround(off.y));
        const int W = static_cast<int>(c.w), H = static_cast<int>(c.h);
        if (c.sideBorders) {
            ASSERT_GT(ox, 50);
            for (int y = 0; y < H; y += 37) {
                EXPECT_EQ(shot.rgb(ox - 1, y), 0x000000u) << y;
                EXPECT_EQ(shot.rgb(0, y), 0x000000u) << y;
                EXPECT_EQ(shot.rgb(W - ox, y), 0x000000u) << y;
                EXPECT_EQ(shot.rgb(W - 1, y), 0x000000u) << y;
                EXPECT_EQ(shot.rgb(ox, y), 0xFFFFFFu) << y;
                EXPECT_EQ(shot.rgb(W - ox - 1, y), 0xFFFFFFu) << y;
            }
        } else {
            ASSERT_GT(oy, 50);
            for (int x = 0; x < W; x += 37) {
                EXPECT_EQ(shot.rgb(x, oy - 1), 0x000000u) << x;
                EXPECT_EQ(shot.rgb(x, 0), 0x000000u) << x;
                EXPECT_EQ(shot.rgb(x, H - oy), 0x000000u) << x;
                EXPECT_EQ(shot.rgb(x, H - 1), 0x000000u) << x;
                EXPECT_EQ(shot.rgb(x, oy), 0xFFFFFFu) << x;
                EXPECT_EQ(shot.rgb(x, H - oy - 1), 0xFFFFFFu) << x;
            }
        }
        eng::Assets::clearCache();
    }
}

}  // namespace
