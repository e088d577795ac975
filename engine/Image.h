// Decoded images and the asset folder. Images are decoded once (SDL_image) and kept in a cache;
// the renderer turns them into textures when they are first drawn.
#pragma once

#include <memory>
#include <string>

#include "engine/Types.h"

struct SDL_Surface;

namespace eng {

/// A decoded image in memory.
class Image {
public:
    explicit Image(SDL_Surface* surface, std::string path);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    int widthPx() const;
    int heightPx() const;
    SDL_Surface* surface() const { return surface_; }
    const std::string& path() const { return path_; }
    /// Renderer-owned texture handle, created lazily by the backend.
    void* texture = nullptr;
    void* textureOwner = nullptr;
    /// Called when the image dies, so the backend can free its texture.
    void (*freeTexture)(Image&) = nullptr;

private:
    SDL_Surface* surface_;
    std::string path_;
};

/// The asset folder and the image cache.
class Assets {
public:
    /// Sets the folder that asset names are relative to.
    static void setRoot(const std::string& dir);
    static const std::string& root();
    /// Full path of an asset name.
    static std::string path(const std::string& name);
    /// True when the asset file exists.
    static bool exists(const std::string& name);
    /// The decoded image of an asset (cached); nullptr + log line "image_load_error:%s" when missing.
    static std::shared_ptr<Image> image(const std::string& name);
    /// Drops every cached image.
    static void clearCache();
};

/// Content scale: pixels per design point of the authored images (2).
inline constexpr float kContentScale = 2.0f;

}  // namespace eng
