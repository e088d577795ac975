// Small readers for the asset checks: PNG size from the header, pixels through SDL2_image.
#pragma once

#include <SDL_image.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace assettest {

struct PngSize {
    bool ok = false;
    int w = 0, h = 0;
};

// Reads width and height from the IHDR chunk, which must follow the signature.
inline PngSize readPngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return {};
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (b[i] != sig[i]) return {};
    if (std::string(reinterpret_cast<char*>(b + 12), 4) != "IHDR") return {};
    auto be32 = [&](int o) {
        return int(b[o]) << 24 | int(b[o + 1]) << 16 | int(b[o + 2]) << 8 | int(b[o + 3]);
    };
    return {true, be32(16), be32(20)};
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Loads an image as 32-bit RGBA (byte order R, G, B, A in memory).
inline Surface loadRgba(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return nullptr;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return Surface(conv);
}

struct Rgba {
    uint8_t r, g, b, a;
};

inline Rgba pixel(const SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace assettest
