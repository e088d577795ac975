// PNG pictures decoded straight into the frame's pixel format (into a picture's own copy, into a
// texture on the main thread, or into a texture by a worker) hold the same bytes as SDL_image's
// decode converted to that format, for every picture the game ships and for each kind of file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <png.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PngReader.h"
#include "engine/backend/SdlRenderer.h"

namespace {

namespace fs = std::filesystem;
using eng::Assets;
using eng::Image;
using eng::PixelTarget;
using eng::PngReader;

// What the game drew before: SDL_image's decode, converted to ARGB8888. nullptr when unreadable.
struct Reference {
    SDL_Surface* pixels = nullptr;
    bool opaque = false;
    explicit Reference(const std::string& file) {
        SDL_Surface* s = IMG_Load(file.c_str());
        if (!s) return;
        opaque = s->format->Amask == 0;
        pixels = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
    }
    ~Reference() {
        if (pixels) SDL_FreeSurface(pixels);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;
};

::testing::AssertionResult sameBytes(const SDL_Surface* ref, const void* pixels, int pitch) {
    if (!ref || !pixels) return ::testing::AssertionFailure() << "no pixels";
    const size_t row = static_cast<size_t>(ref->w) * 4;
    for (int y = 0; y < ref->h; ++y) {
        const auto* a =
            static_cast<const uint8_t*>(ref->pixels) + static_cast<size_t>(y) * ref->pitch;
        const auto* b = static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitch;
        const auto diff = std::mismatch(a, a + row, b);
        if (diff.first != a + row)
            return ::testing::AssertionFailure()
                   << "row " << y << " byte " << (diff.first - a) << ": " << int(*diff.first)
                   << " against " << int(*diff.second);
    }
    return ::testing::AssertionSuccess();
}

// The bytes a texture of the window's software renderer holds.
::testing::AssertionResult textureHolds(Image& img, const SDL_Surface* ref) {
    auto* t = static_cast<SDL_Texture*>(img.texture);
    if (!t) return ::testing::AssertionFailure() << "no texture";
    void* px = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &px, &pitch) != 0)
        return ::testing::AssertionFailure() << SDL_GetError();
    auto r = sameBytes(ref, px, pitch);
    SDL_UnlockTexture(t);
    return r;
}

// A kind of PNG file, written small with libpng.
struct Kind {
    const char* name;
    int colorType;
    int depth;
    bool interlaced = false;
    int transparent =
        0;  // 0 none, 1 one colour keyed (or one palette entry clear), 2 palette alphas
    bool gamma = false;  // a gAMA chunk far from sRGB
    int cutAt = 0;       // the file cut to this many bytes (damaged)
};

const Kind kKinds[] = {
    {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8},
    {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
    {"rgb16", PNG_COLOR_TYPE_RGB, 16},
    {"rgba8_interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
    {"rgb8_gamma", PNG_COLOR_TYPE_RGB, 8, false, 0, true},
    {"rgba16_gamma_interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, 0, true},
    {"rgb8_keyed", PNG_COLOR_TYPE_RGB, 8, false, 1},
    {"grey1", PNG_COLOR_TYPE_GRAY, 1},
    {"grey4", PNG_COLOR_TYPE_GRAY, 4},
    {"grey8", PNG_COLOR_TYPE_GRAY, 8},
    {"grey16_keyed", PNG_COLOR_TYPE_GRAY, 16, false, 1},
    {"grey_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
    {"palette4", PNG_COLOR_TYPE_PALETTE, 4},
    {"palette8_one_clear", PNG_COLOR_TYPE_PALETTE, 8, false, 1},
    {"palette8_alphas", PNG_COLOR_TYPE_PALETTE, 8, false, 2},
    // Damaged: cut inside the pixel data, or before it.
    {"rgba8_cut", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0, false, 120},
    {"rgba8_header_only", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0, false, 40},
};

int channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;  // palette indices
    }
}

// Samples that vary along x and y and between channels; alpha runs through clear, half and full.
unsigned sample(int x, int y, int c, int depth) {
    const unsigned max = (1u << depth) - 1;
    const unsigned v = static_cast<unsigned>(x * 37 + y * 91 + c * 53 + x * y * 7);
    return depth == 16 ? (v * 2654435761u) >> 16 : v % (max + 1);
}

bool writePng(const std::string& path, const Kind& k, int w, int h) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, k.depth, k.colorType,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    png_byte alphas[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] = {png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * i)};
        alphas[i] = k.transparent == 1 ? (i == 3 ? 0 : 255) : png_byte(i * 17);
    }
    if (k.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette, 16);
        if (k.transparent) png_set_tRNS(png, info, alphas, 16, nullptr);
    } else if (k.transparent) {
        png_color_16 key{};
        key.red = key.green = key.blue = key.gray =
            static_cast<png_uint_16>(sample(1, 1, 0, k.depth));
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (k.gamma) png_set_gAMA_fixed(png, info, 100000);
    png_write_info(png, info);
    const int n = channels(k.colorType);
    const int bytesPerRow = (w * n * k.depth + 7) / 8;
    std::vector<png_byte> row(static_cast<size_t>(bytesPerRow));
    for (int pass = 0, passes = k.interlaced ? png_set_interlace_handling(png) : 1; pass < passes;
         ++pass) {
        for (int y = 0; y < h; ++y) {
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < n; ++c) {
                    unsigned v = k.colorType == PNG_COLOR_TYPE_PALETTE ? (x + y) % 16
                                                                       : sample(x, y, c, k.depth);
                    if (k.transparent == 1 && k.colorType != PNG_COLOR_TYPE_PALETTE && x == 1 &&
                        y == 1)
                        v = sample(1, 1, 0, k.depth);  // the keyed colour, in every channel
                    const size_t bit = static_cast<size_t>((x * n + c) * k.depth);
                    if (k.depth == 16) {
                        row[bit / 8] = png_byte(v >> 8);
                        row[bit / 8 + 1] = png_byte(v);
                    } else if (k.depth == 8) {
                        row[bit / 8] = png_byte(v);
                    } else {
                        row[bit / 8] |= png_byte(v << (8 - k.depth - bit % 8));
                    }
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    if (k.cutAt > 0) fs::resize_file(path, static_cast<uintmax_t>(k.cutAt));
    return true;
}

class PictureDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tavro_decode_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Assets::setRoot(dir_.string());
    }
    void TearDown() override {
        Assets::setOnDecoded({});
        Assets::setPixelTarget({});
        Assets::clearCache();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(PictureDecodeTest, EachKindOfPngFileGivesSdlImagesPixelsWhicheverWayItIsDecoded) {
    constexpr int W = 13, H = 7;
    eng::SdlRenderer window(16, 16);  // the software renderer, as the framebuffer path has it
    ASSERT_TRUE(window.ok());
    int direct = 0;
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::string name = std::string(k.name) + ".png";
        const std::string file = (dir_ / name).string();
        ASSERT_TRUE(writePng(file, k, W, H));
        const Reference ref(file);
        const bool truecolour =
            k.colorType == PNG_COLOR_TYPE_RGB || k.colorType == PNG_COLOR_TYPE_RGB_ALPHA;
        const bool takes = truecolour && k.transparent == 0;
        const bool headerReads = takes && k.cutAt != 40;
        {
            // Read directly only where that is exactly SDL_image's reading.
            PngReader reader(file);
            EXPECT_EQ(reader.ok(), headerReads);
            if (reader.ok()) {
                EXPECT_EQ(reader.opaque(), ref.opaque);
                std::vector<uint8_t> px(W * 4 * H + 64, 0xAB);
                const bool read = reader.readInto(px.data(), W * 4 + 4);  // a wider pitch
                EXPECT_EQ(read, ref.pixels != nullptr);
                if (read) {
                    EXPECT_TRUE(sameBytes(ref.pixels, px.data(), W * 4 + 4));
                    ++direct;
                }
            }
        }
        // The picture's own copy, as a GPU renderer takes it.
        auto own = Assets::deferredImage(name);
        ASSERT_NE(own, nullptr);
        eng::LogCapture log;
        SDL_Surface* s = own->surface();
        EXPECT_EQ(s != nullptr, ref.pixels != nullptr);
        if (s && ref.pixels) {
            EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
            EXPECT_TRUE(sameBytes(ref.pixels, s->pixels, s->pitch));
            EXPECT_EQ(own->isOpaque(), ref.opaque);
        } else {
            EXPECT_TRUE(log.has("image_load_error:" + name));
        }
        // Drawn on the software renderer before anything decoded it: into its texture at once.
        Image drawn(name, W, H);
        const eng::Vec2 quad[4] = {{0, 16}, {13, 16}, {13, 9}, {0, 9}};
        window.beginFrame();
        window.drawImage(drawn, eng::Rect(0, 0, W, H), quad, {255, 255, 255, 255});
        EXPECT_EQ(drawn.isDecoded(), ref.pixels != nullptr);
        if (ref.pixels) {
            EXPECT_EQ(drawn.hasOwnPixels(),
                      !takes);  // no copy of its own where it went straight in
            EXPECT_TRUE(textureHolds(drawn, ref.pixels));
            EXPECT_EQ(drawn.isOpaque(), ref.opaque);
        }
        // Decoded ahead by a worker, as the window's renderer asks for it, over the window's
        // frames: the texture is made on the frame after the one that asked.
        const std::string aheadName = std::string("ahead_") + name;
        fs::copy_file(file, dir_ / aheadName);
        Assets::setOnDecoded([&](Image& img) { window.upload(img); });
        Assets::setPixelTarget([&](Image& img) { return window.pixelTarget(img); });
        auto ahead = Assets::deferredImage(aheadName);
        ASSERT_NE(ahead, nullptr);
        ahead->decodeAhead();
        EXPECT_TRUE(ahead->isDecoding());
        Assets::collectDecoded();
        EXPECT_EQ(ahead->texture, nullptr);
        Assets::collectDecoded();
        EXPECT_EQ(ahead->texture != nullptr, headerReads);  // made, locked, for the worker to fill
        Assets::finishDecoding();
        Assets::setOnDecoded({});
        Assets::setPixelTarget({});
        EXPECT_FALSE(ahead->isDecoding());
        EXPECT_EQ(ahead->isDecoded(), ref.pixels != nullptr);
        if (ref.pixels) {
            EXPECT_FALSE(ahead->hasOwnPixels());  // the texture holds them
            EXPECT_TRUE(textureHolds(*ahead, ref.pixels));
            EXPECT_EQ(ahead->isOpaque(), ref.opaque);
        } else {
            EXPECT_EQ(ahead->texture, nullptr);  // a texture of nothing is not kept
        }
        Assets::clearCache();  // before the renderer goes
    }
    EXPECT_EQ(direct, 7);
}

// A region of a reference picture, or nullptr.
SDL_Surface* cut(const SDL_Surface* whole, SDL_Rect at) {
    if (!whole) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, at.w, at.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(const_cast<SDL_Surface*>(whole), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(const_cast<SDL_Surface*>(whole), &at, out, nullptr);
    return out;
}

TEST_F(PictureDecodeTest, RegionsOfEachKindOfPngFileHoldThoseOfSdlImagesPixels) {
    constexpr int W = 13, H = 7;
    // Overlapping, at the corners, down to the last row.
    const SDL_Rect regions[] = {{0, 0, 5, 3}, {4, 2, 6, 5}, {12, 6, 1, 1}};
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::string name = std::string(k.name) + ".png";
        ASSERT_TRUE(writePng((dir_ / name).string(), k, W, H));
        const Reference ref((dir_ / name).string());
        // Each way: one region now, one pass for all off the main thread, and one pass now for a
        // region asked for with the others along.
        for (const int way : {0, 1, 2}) {
            SCOPED_TRACE(way);
            std::vector<std::shared_ptr<Image>> parts;
            std::vector<Image*> raw;
            for (const SDL_Rect& r : regions) {
                parts.push_back(std::make_shared<Image>(name + "#" + std::to_string(parts.size()),
                                                        name, r.x, r.y, r.w, r.h));
                raw.push_back(parts.back().get());
            }
            eng::LogCapture log;
            if (way == 1) {
                Image::decodeRegions(raw);
                for (Image* img : raw) EXPECT_TRUE(img->isDecoding());
            } else if (way == 2) {
                parts[0]->decodeAlongWith([&] { return raw; });
            }
            for (size_t i = 0; i < parts.size(); ++i) {
                if (way == 2 && i > 0) {
                    // Decoded by the first one's pass.
                    EXPECT_TRUE(parts[i]->hasOwnPixels() ||
                                log.has("image_load_error:" + parts[i]->path()));
                }
                SDL_Surface* s = parts[i]->surface();
                SDL_Surface* want = cut(ref.pixels, regions[i]);
                if (want) {
                    ASSERT_NE(s, nullptr);
                    EXPECT_EQ(s->w, regions[i].w);
                    EXPECT_EQ(s->h, regions[i].h);
                    EXPECT_TRUE(sameBytes(want, s->pixels, s->pitch));
                    EXPECT_EQ(parts[i]->isOpaque(), ref.opaque);
                    SDL_FreeSurface(want);
                } else if (!s || k.cutAt == 40 || regions[i].y + regions[i].h == H) {
                    // A damaged file: what its rows cannot give is told of once.
                    EXPECT_EQ(s, nullptr);
                    EXPECT_EQ(log.count("image_load_error:" + parts[i]->path()), 1);
                }
            }
        }
    }
}

TEST_F(PictureDecodeTest, ARendererThatMakesItsMemoryReadyFirstGetsThePictureOnALaterFrame) {
    constexpr int W = 9, H = 5;
    const Kind rgba{"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8};
    for (const bool waited : {false, true}) {
        SCOPED_TRACE(waited ? "waited for" : "frame by frame");
        const std::string name = waited ? "waited.png" : "frames.png";
        ASSERT_TRUE(writePng((dir_ / name).string(), rgba, W, H));
        const Reference ref((dir_ / name).string());
        ASSERT_NE(ref.pixels, nullptr);
        eng::SdlRenderer window(16, 16);
        int asked = 0;
        Assets::setOnDecoded([&](Image& img) { window.upload(img); });
        // The first time it asks to be asked again (its memory is being made ready).
        Assets::setPixelTarget([&](Image& img) {
            return ++asked == 1 ? PixelTarget{nullptr, -1} : window.pixelTarget(img);
        });
        auto img = Assets::deferredImage(name);
        ASSERT_NE(img, nullptr);
        img->decodeAhead();
        if (!waited) {
            Assets::collectDecoded();  // the frame that asked
            EXPECT_EQ(asked, 0);
            Assets::collectDecoded();  // the next: asked, and told to wait
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(img->texture, nullptr);
            EXPECT_TRUE(img->isDecoding());
            Assets::collectDecoded();  // the one after: the texture is made
            EXPECT_EQ(asked, 2);
            EXPECT_NE(img->texture, nullptr);
        }
        // Waited for at once, it is asked twice at once.
        Assets::finishDecoding();
        EXPECT_EQ(asked, 2);
        Assets::setOnDecoded({});
        Assets::setPixelTarget({});
        EXPECT_FALSE(img->hasOwnPixels());
        EXPECT_TRUE(textureHolds(*img, ref.pixels));
        img.reset();
        Assets::clearCache();  // before the renderer goes
    }
}

std::vector<std::string> shippedPngs() {
    std::vector<std::string> files;
    for (const fs::path& root :
         {fs::path(TAVRO_ASSET_DIR), fs::path(TAVRO_SOURCE_DIR) / "assets"}) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".png")
                files.push_back(it->path().string());
    }
    return files;
}

TEST_F(PictureDecodeTest, EveryShippedPngDecodedDirectlyHoldsSdlImagesPixels) {
    const std::vector<std::string> files = shippedPngs();
    if (files.empty()) GTEST_SKIP() << "assets not generated (build the assets target)";
    std::vector<std::string> direct;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const Reference ref(file);
        ASSERT_NE(ref.pixels, nullptr);
        PngReader reader(file);
        if (!reader.ok()) continue;  // left to SDL_image
        EXPECT_EQ(reader.opaque(), ref.opaque);
        ASSERT_EQ(reader.widthPx(), ref.pixels->w);
        ASSERT_EQ(reader.heightPx(), ref.pixels->h);
        std::vector<uint8_t> px(static_cast<size_t>(reader.widthPx()) * 4 * reader.heightPx());
        ASSERT_TRUE(reader.readInto(px.data(), reader.widthPx() * 4));
        EXPECT_TRUE(sameBytes(ref.pixels, px.data(), reader.widthPx() * 4));
        direct.push_back(fs::path(file).filename().string());
    }
    // The card sheets, the biggest pictures by far, go straight into their textures.
    for (const char* sheet : {"Quorvel-0001-default.png", "SimpleType-0001-default.png"})
        EXPECT_NE(std::find(direct.begin(), direct.end(), sheet), direct.end()) << sheet;
}

}  // namespace

// A decoder of the page's kind: the test says when each file is decoded, or that it failed.
class FakePageDecoder : public eng::PageDecoder {
public:
    void start(const std::string& file) override {
        ++starts[file];
        if (!state_.count(file)) state_[file] = 0;
    }
    int state(const std::string& file) override {
        auto it = state_.find(file);
        return it == state_.end() ? -1 : it->second;
    }
    void forget(const std::string& file) override {
        if (state_.erase(file)) ++forgotten[file];
    }
    Upload uploadToBoundTexture(const std::string& file, bool) override {
        ++uploads[file];
        return Upload::Failed;
    }
    void finish(const std::string& file, int result) { state_[file] = result; }
    std::map<std::string, int> starts, forgotten, uploads;

private:
    std::map<std::string, int> state_;
};

TEST_F(PictureDecodeTest, PicturesDecodedOnThePageAreCollectedWhenDoneAndNeverDecodedByTheGame) {
    constexpr int W = 11, H = 6;
    eng::SdlRenderer window(16, 16);
    ASSERT_TRUE(window.ok());
    // Where the page's decode ends: done, failed, or still going when the pixels are asked for.
    enum class End {
        Done,
        Failed,
        AskedFirst
    };
    for (const Kind& k : kKinds) {
        if (k.cutAt > 0) continue;  // damaged files: the game's own decoders tell of them
        for (const End end : {End::Done, End::Failed, End::AskedFirst}) {
            const std::string name =
                std::string(k.name) + "_" + std::to_string(static_cast<int>(end)) + ".png";
            SCOPED_TRACE(name);
            const std::string file = (dir_ / name).string();
            ASSERT_TRUE(writePng(file, k, W, H));
            const Reference ref(file);
            ASSERT_NE(ref.pixels, nullptr);
            FakePageDecoder page;
            int collected = 0;
            bool opaqueOnPage = false, onPage = false;
            Assets::setOnDecoded([&](Image& img) {
                ++collected;
                onPage = img.isOnPage();
                opaqueOnPage = img.isOpaque();  // before the renderer takes it
                window.upload(img);
            });
            Assets::setPageDecoder(&page);
            auto img = Assets::deferredImage(name);
            ASSERT_NE(img, nullptr);
            img->decodeAhead();
            EXPECT_EQ(page.starts[file], 1);
            EXPECT_TRUE(img->isDecoding());
            // Asked for while decoding on the page: left to it, not decoded here.
            EXPECT_EQ(Assets::image(name), img);
            Assets::collectDecoded();
            EXPECT_EQ(collected, 0);
            EXPECT_TRUE(img->isDecoding());
            EXPECT_FALSE(img->hasOwnPixels());
            if (end == End::AskedFirst) {
                // The pixels wanted now: the page's decode goes and the game decodes them.
                ASSERT_NE(img->surface(), nullptr);
                EXPECT_EQ(page.forgotten[file], 1);
                EXPECT_FALSE(img->isDecoding());
                EXPECT_TRUE(sameBytes(ref.pixels, img->surface()->pixels, img->surface()->pitch));
            } else {
                page.finish(file, end == End::Done ? 1 : -1);
                Assets::collectDecoded();
                EXPECT_FALSE(img->isDecoding());
                EXPECT_EQ(collected, end == End::Done ? 1 : 0);
                if (end == End::Done) {
                    // Its opacity from the file's header, as the game's decoders have it (a
                    // transparent colour never taken for opaque).
                    EXPECT_TRUE(onPage);
                    EXPECT_EQ(opaqueOnPage, ref.opaque && k.transparent == 0);
                    // The software renderer cannot take the page's picture: the game decodes
                    // it, and the page lets its copy go.
                    EXPECT_EQ(page.uploads[file], 0);
                    EXPECT_EQ(page.forgotten[file], 1);
                    EXPECT_FALSE(img->isOnPage());
                } else {
                    EXPECT_FALSE(img->isOnPage());
                    // Drawn, it is decoded by the game.
                    const eng::Vec2 quad[4] = {{0, 16}, {11, 16}, {11, 10}, {0, 10}};
                    window.beginFrame();
                    window.drawImage(*img, eng::Rect(0, 0, W, H), quad, {255, 255, 255, 255});
                }
                EXPECT_TRUE(textureHolds(*img, ref.pixels));
            }
            Assets::setPageDecoder(nullptr);
            Assets::setOnDecoded({});
            img.reset();
            Assets::clearCache();
        }
    }
}
