#include "engine/backend/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/backend/Backend.h"

namespace eng {

SdlRenderer::SdlRenderer(int widthPx, int heightPx) : width_(widthPx), height_(heightPx) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        log("renderer_error:%s", SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) log("renderer_error:%s", SDL_GetError());
}

SdlRenderer::SdlRenderer(SDL_Window* window) : window_(window) {
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                   SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        log("renderer_accelerated_error:%s", SDL_GetError());
        renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        log("renderer_error:%s", SDL_GetError());
        return;
    }
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    makeTarget();
}

SdlRenderer::~SdlRenderer() {
    // Images outlive renderers in the asset cache: take our textures back from them first.
    for (Image* img : textures_) {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(img->texture));
        img->texture = nullptr;
        img->textureOwner = nullptr;
        img->freeTexture = nullptr;
    }
    textures_.clear();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::makeTarget() {
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) && width_ > 0 &&
        height_ > 0)
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
}

void SdlRenderer::freeTexture(Image& image) {
    auto* self = static_cast<SdlRenderer*>(image.textureOwner);
    if (self) self->textures_.erase(&image);
    SDL_DestroyTexture(static_cast<SDL_Texture*>(image.texture));
    image.texture = nullptr;
    image.textureOwner = nullptr;
    image.freeTexture = nullptr;
}

SDL_Texture* SdlRenderer::textureFor(Image& image) {
    if (image.texture && image.textureOwner == this) return static_cast<SDL_Texture*>(image.texture);
    if (image.texture && image.freeTexture) image.freeTexture(image);  // made by another renderer
    if (!image.surface()) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, image.surface());
    if (!t) {
        log("texture_error:%s:%s", image.path().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    image.texture = t;
    image.textureOwner = this;
    image.freeTexture = &SdlRenderer::freeTexture;
    textures_.insert(&image);
    return t;
}

void SdlRenderer::beginFrame() {
    if (!renderer_) return;
    if (target_) SDL_SetRenderTarget(renderer_, target_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::drawImage(Image& image, Rect srcPx, const Vec2 quad[4], Color4B color) {
    if (!renderer_ || color.a == 0) return;
    SDL_Texture* t = textureFor(image);
    if (!t) return;
    const float iw = static_cast<float>(image.widthPx()), ih = static_cast<float>(image.heightPx());
    if (iw <= 0 || ih <= 0) return;
    const float u0 = srcPx.origin.x / iw, u1 = (srcPx.origin.x + srcPx.size.width) / iw;
    const float v0 = srcPx.origin.y / ih, v1 = (srcPx.origin.y + srcPx.size.height) / ih;
    const SDL_Color c{color.r, color.g, color.b, color.a};
    // Corners: bottom-left, bottom-right, top-right, top-left; the image's rows run top down.
    const SDL_Vertex v[4] = {
        {{quad[0].x, quad[0].y}, c, {u0, v1}},
        {{quad[1].x, quad[1].y}, c, {u1, v1}},
        {{quad[2].x, quad[2].y}, c, {u1, v0}},
        {{quad[3].x, quad[3].y}, c, {u0, v0}},
    };
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, t, v, 4, idx, 6);
}

void SdlRenderer::endFrame() {
    if (!renderer_ || !window_) return;
    if (target_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::represent() {
    if (!renderer_ || !window_ || !target_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

bool SdlRenderer::savePng(const std::string& path) {
    if (!renderer_) return false;
    if (surface_) {
        if (IMG_SavePNG(surface_, path.c_str()) != 0) {
            log("shot_error:%s:%s", path.c_str(), SDL_GetError());
            return false;
        }
        return true;
    }
    if (!target_) {
        log("shot_error:%s:no_frame_copy", path.c_str());
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    SDL_SetRenderTarget(renderer_, target_);
    const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    SDL_SetRenderTarget(renderer_, nullptr);
    bool ok = rc == 0 && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log("shot_error:%s:%s", path.c_str(), SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

Size SdlRenderer::outputSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

void SdlRenderer::resize(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0 || (widthPx == width_ && heightPx == height_)) return;
    width_ = widthPx;
    height_ = heightPx;
    if (window_) {
        makeTarget();
        return;
    }
    // Offscreen: a new surface and software renderer; textures belong to the old renderer.
    for (Image* img : textures_) {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(img->texture));
        img->texture = nullptr;
        img->textureOwner = nullptr;
        img->freeTexture = nullptr;
    }
    textures_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) log("renderer_error:%s", SDL_GetError());
}

std::unique_ptr<Renderer> createOffscreenRenderer(int widthPx, int heightPx) {
    return std::make_unique<SdlRenderer>(widthPx, heightPx);
}

}  // namespace eng
