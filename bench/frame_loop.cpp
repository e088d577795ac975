// One frame of the loop (update + draw) headless at 640 x 1136 on the software renderer: a table
// of 30 card-sized sprites, 10 labels and running actions. Goal: at most 2 ms per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace {

namespace fs = std::filesystem;

// A card picture of 200 x 300 px: a light face with a dark border and transparent corners.
void writeCard(const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 300, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x) {
            // Corners are 6 px squares and the border is 4 px wide. They overlap, and the corner
            // is tested first, so the pixel at (2, 2) comes out transparent.
            const bool corner = (x < 6 || x >= 194) && (y < 6 || y >= 294);
            const bool border = x < 4 || x >= 196 || y < 4 || y >= 296;
            Uint32 c = corner ? 0x00000000u : border ? 0xFF202040u : 0xFFF0F0E8u;
            // Squares of 20 px alternate: (10, 10) has the even sum 0 and turns red, (25, 10) has
            // the sum 1 and stays light.
            if (!corner && !border && ((x / 20 + y / 20) % 2 == 0)) c = 0xFFC03030u;
            // The pitch counts bytes per row and may include padding, so the row offset comes from
            // it and not from the width.
            px[y * (s->pitch / 4) + x] = c;
        }
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

void writeBackground(const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF1E6E44u);
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

// Owns the temporary asset folder and the engine that reads it. The pictures must be on disk
// before the scene's sprites are created from them.
struct Table {
    fs::path dir;
    std::unique_ptr<eng::HeadlessEngine> engine;

    Table() {
        // The process id keeps runs at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("tavro-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir / "bg");
        writeCard(dir / "card.png");
        const fs::path realBg = fs::path(TAVRO_ASSET_DIR) / "bg" / "back_ground1.jpg";
        std::error_code ec;
        // A plain picture of the same name stands in when the real one is missing or cannot be
        // copied, so the scene loads either way.
        if (!fs::exists(realBg) || !fs::copy_file(realBg, dir / "bg" / "back_ground1.jpg", ec))
            writeBackground(dir / "bg" / "back_ground1.jpg");
        engine = std::make_unique<eng::HeadlessEngine>(640, 1136, eng::Size{}, dir.string());

        auto scene = eng::create<eng::Scene>();
        auto bg = eng::Sprite::create("bg/back_ground1.jpg");
        bg->setPosition(160, 284);
        scene->addChild(bg, -1);
        // Six lines of five cards, each drifting, some turning and fading, all for a long time.
        for (int i = 0; i < 30; ++i) {
            auto card = eng::Sprite::create("card.png");
            card->setScale(0.5f);
            card->setPosition(40.0f + 60.0f * static_cast<float>(i % 5),
                              80.0f + 85.0f * static_cast<float>(i / 5));
            // Lasting a million seconds, the actions cannot finish while frames are timed, so the
            // load stays constant. Card 0 runs all four kinds.
            card->runAction(eng::moveBy(1e6, {1e5f, 0}));
            if (i % 3 == 0) card->runAction(eng::rotateBy(1e6, 1e6f));
            if (i % 4 == 0) card->runAction(eng::orbitCamera(1e6, 1, 0, 0, 1e6f, 0, 0));
            if (i % 5 == 0) card->runAction(eng::fadeTo(1e6, 0));
            scene->addChild(card);
        }
        for (int i = 0; i < 10; ++i) {
            auto label = eng::Label::createWithSystemFont(
                "Player " + std::to_string(i + 1) + "  12 枚", "HiraKakuProN-W6", 14);
            label->setPosition(160, 20.0f + 52.0f * static_cast<float>(i));
            label->runAction(eng::tintTo(1e6, 0, 0, 0));
            scene->addChild(label, 2);
        }
        eng::Director::getInstance().runWithScene(scene);
        // Two frames run before timing starts, which keeps first-frame work out of the result.
        engine->frames(2);
    }
    ~Table() {
        // The engine goes before the picture cache and the files. The error code keeps a failed
        // removal from throwing out of the destructor.
        engine.reset();
        eng::Assets::clearCache();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_Frame(benchmark::State& state) {
    Table table;
    eng::Director& d = eng::Director::getInstance();
    eng::Renderer& r = table.engine->renderer();
    for (auto _ : state) {
        // A fixed step advances the actions equally in each iteration, however long the drawing
        // takes.
        d.step(1.0 / 60.0);
        d.drawScene(r);
    }
    state.SetLabel("30 sprites, 10 labels, 640x1136 software");
}

}  // namespace

BENCHMARK(BM_Frame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.3);

BENCHMARK_MAIN();
