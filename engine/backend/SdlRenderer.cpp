#include "engine/backend/SdlRenderer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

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
    software_ = true;
}

namespace {

RendererChoice& choice() {
    static RendererChoice c = RendererChoice::Auto;
    return c;
}

bool contains(std::string hay, const char* needle) {
    for (char& c : hay) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hay.find(needle) != std::string::npos;
}

// Without any GPU device node, OpenGL can only be a software rasteriser: no need to start one
// just to read its name.
bool noGpuDevice() {
    std::error_code ec;
    for (const char* dir : {"/dev/dri"}) {
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().filename().string().rfind("render", 0) == 0 ||
                e.path().filename().string().rfind("card", 0) == 0)
                return false;
    }
    return !std::filesystem::exists("/dev/nvidia0", ec);
}

// The name the OpenGL driver of the current context reports, or "" when it is not OpenGL.
std::string glRendererName(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return {};
    if (std::string(info.name).rfind("opengl", 0) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace

void SdlRenderer::setChoice(RendererChoice c) { choice() = c; }

bool SdlRenderer::isSoftwareGl(const std::string& glRenderer) {
    return contains(glRenderer, "llvmpipe") || contains(glRenderer, "softpipe") ||
           contains(glRenderer, "swrast") || contains(glRenderer, "software rasterizer");
}

namespace {

// The accelerated renderer of the choice, or none: never for the framebuffer, and not a software
// OpenGL when the choice was left to us (sdlChose: SDL's own variable named a driver).
SDL_Renderer* openAccelerated(SDL_Window* window, RendererChoice c, bool sdlChose) {
    const Uint32 accelerated =
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
    if (c == RendererChoice::Framebuffer) return nullptr;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, accelerated);
    if (!renderer) log("renderer_accelerated_error:%s", SDL_GetError());
    if (renderer && c == RendererChoice::Auto && !sdlChose) {
        // A software OpenGL costs far more than SDL's plain framebuffer for the same pictures.
        const std::string gl = glRendererName(renderer);
        if (SdlRenderer::isSoftwareGl(gl)) {
            log("renderer_software_gl:%s", gl.c_str());
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    }
    return renderer;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Window* window) : window_(window) {
    // A driver named in SDL's own variable is SDL's business; otherwise the choice is ours.
    const char* sdlDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
#ifdef __EMSCRIPTEN__
    // A page always draws through WebGL: SDL's window framebuffer there has the canvas's CSS
    // size, not its device pixels, and the page has no GPU device node to look for.
    RendererChoice c = RendererChoice::Gpu;
#else
    RendererChoice c = choice();
#endif
    if (c == RendererChoice::Auto && !(sdlDriver && *sdlDriver) && noGpuDevice()) {
        log("renderer_no_gpu");
        c = RendererChoice::Framebuffer;
    }
    renderer_ = openAccelerated(window, c, sdlDriver && *sdlDriver);
#ifdef __EMSCRIPTEN__
    if (!renderer_) {
        // Without WebGL: SDL's window framebuffer has the canvas's CSS size, so a frame of the
        // canvas's device pixels is drawn offscreen and put on the canvas whole (endFrame).
        int w = 0, h = 0;
        emscripten_get_canvas_element_size("#canvas", &w, &h);
        width_ = std::max(w, 1);
        height_ = std::max(h, 1);
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!renderer_) {
            log("renderer_error:%s", SDL_GetError());
            return;
        }
        log("renderer_page_canvas:%dx%d", width_, height_);
        software_ = true;
        return;
    }
#else
    if (!renderer_) {
        // The window's own framebuffer, not one emulated through OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
#endif
    if (!renderer_) {
        log("renderer_error:%s", SDL_GetError());
        return;
    }
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    SDL_RendererInfo info{};
    software_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    makeTarget();
}

namespace {

// SDL clears a new texture's memory, and on a 15 MB sheet its first touch of every page costs the
// main thread several milliseconds (more on a busy machine). A worker can touch them first: the
// texture made on a later frame is then given that memory by SDL's allocator.
SDL_malloc_func sdlMalloc = nullptr;
// The browser build hooks nothing: some of these go unused there.
[[maybe_unused]] SDL_calloc_func sdlCalloc = nullptr;
[[maybe_unused]] SDL_realloc_func sdlRealloc = nullptr;
SDL_free_func sdlFree = nullptr;
bool memoryHooked = false;
std::atomic<void*> readyBlock{nullptr};
std::atomic<size_t> readyBytes{0};
thread_local bool takingReadyBlock = false;  // the main thread, inside the making of the texture

[[maybe_unused]] void* SDLCALL hookedMalloc(size_t n) {
    if (takingReadyBlock) {
        // SDL asks for the pixels and a few bytes to align them.
        if (void* p = readyBlock.exchange(nullptr, std::memory_order_acq_rel)) {
            const size_t bytes = readyBytes.load(std::memory_order_acquire);
            if (n <= bytes && n + 512 >= bytes) return p;
            readyBlock.store(p, std::memory_order_release);
        }
    }
    return sdlMalloc(n);
}

// Room for SDL's alignment of the pixels it asks for.
size_t blockBytes(const Image& image) {
    return static_cast<size_t>(image.widthPx()) * 4 * static_cast<size_t>(image.heightPx()) + 256;
}

void dropReadyBlock() {
    if (void* p = readyBlock.exchange(nullptr, std::memory_order_acq_rel)) sdlFree(p);
}

}  // namespace

void prepareTextureMemoryOffTheMainThread() {
#ifndef __EMSCRIPTEN__
    // Only before SDL holds any memory: what it frees later must come from the same allocator.
    if (memoryHooked || SDL_GetNumAllocations() > 0) return;
    SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
    memoryHooked = SDL_SetMemoryFunctions(hookedMalloc, sdlCalloc, sdlRealloc, sdlFree) == 0;
#endif
}

SdlRenderer::~SdlRenderer() {
    if (preparer_.joinable()) preparer_.join();
    if (memoryHooked) dropReadyBlock();
    // Images outlive renderers in the asset cache: take our textures back from them first.
    dropAllTextures();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (veiledCopy_) SDL_FreeSurface(veiledCopy_);
}

void SdlRenderer::keepFrames() {
    // A frame drawn offscreen is readable as it is.
    if (keepFrames_ || !window_ || surface_) return;
    keepFrames_ = true;
    makeTarget();
}

void SdlRenderer::makeTarget() {
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    // Only a frame that must be read back is drawn into a texture first: otherwise every frame
    // would pay a copy of the whole view.
    if (!keepFrames_) return;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) &&
        width_ > 0 && height_ > 0)
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    width_, height_);
}

void SdlRenderer::dropAllTextures() {
    // A worker may still be writing into a texture: let it finish first.
    std::vector<Image*> filling;
    for (auto& [img, target] : filling_) filling.push_back(img);
    for (Image* img : filling) img->waitForDecode();
    filling_.clear();
    for (auto& [key, sc] : scaled_) SDL_DestroyTexture(sc.texture);
    scaled_.clear();
    scaledBytes_ = 0;
    scaledSeen_.clear();
    for (Image* img : textures_) {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(img->texture));
        img->texture = nullptr;
        img->textureOwner = nullptr;
        img->freeTexture = nullptr;
    }
    textures_.clear();
}

void SdlRenderer::dropScaled(Image* image) {
    const ScaledKey lo{image, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    for (auto it = scaled_.lower_bound(lo);
         it != scaled_.end() && std::get<0>(it->first) == image;) {
        SDL_DestroyTexture(it->second.texture);
        scaledBytes_ -= it->second.bytes;
        it = scaled_.erase(it);
    }
    for (auto it = scaledSeen_.lower_bound(lo);
         it != scaledSeen_.end() && std::get<0>(it->first) == image;)
        it = scaledSeen_.erase(it);
}

SDL_Texture* SdlRenderer::scaledFor(Image& image, const SDL_Rect& src, int w, int h) {
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    const ScaledKey key{&image, src.x, src.y, src.w, src.h, w, h};
    if (noteScaled_) drawnScaled_.push_back(key);
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.lastFrame = frame_;
        return it->second.texture;
    }
    // Only a size that held since the last frame is worth a copy (not a turn or a zoom).
    auto seen = scaledSeen_.find(key);
    if (seen == scaledSeen_.end() || seen->second + 1 < frame_) {
        scaledSeen_[key] = frame_;
        return nullptr;
    }
    scaledSeen_.erase(seen);
    SDL_Texture* t = nullptr;
    // The region's pixels: from the decoded picture, or read back from the texture that holds
    // them once the picture's own copy is freed.
    SDL_Surface* from = image.hasOwnPixels() ? image.surface() : nullptr;
    SDL_Texture* tex = static_cast<SDL_Texture*>(image.texture);
    void* locked = nullptr;
    int pitch = 0;
    SDL_Rect at = src;
    if (!from && tex && image.textureOwner == this &&
        SDL_LockTexture(tex, nullptr, &locked, &pitch) == 0) {
        from = SDL_CreateRGBSurfaceWithFormatFrom(locked, image.widthPx(), image.heightPx(), 32,
                                                  pitch, SDL_PIXELFORMAT_ARGB8888);
    } else {
        locked = nullptr;
        if (!from) from = image.surface();
    }
    if (from)
        t = (src.w == 1 && src.h == 1) ? filledCopy(from, at, w, h) : stretchedCopy(from, at, w, h);
    if (locked) {
        if (from) SDL_FreeSurface(from);
        SDL_UnlockTexture(tex);
    }
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    scaledBytes_ += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    scaled_[key] = Scaled{t, frame_, static_cast<size_t>(w) * static_cast<size_t>(h) * 4};
    trimScaled(key);
    return t;
}

SDL_Texture* SdlRenderer::copyInto(int w, int h, const std::function<bool(SDL_Surface*)>& fill) {
    // Made straight in the texture's own memory: no second w x h copy to hand over.
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!t || SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    const bool ok = s && fill(s);
    if (s) SDL_FreeSurface(s);
    SDL_UnlockTexture(t);
    if (ok) return t;
    SDL_DestroyTexture(t);
    return nullptr;
}

SDL_Texture* SdlRenderer::stretchedCopy(SDL_Surface* from, const SDL_Rect& src, int w, int h) {
    return copyInto(w, h, [&](SDL_Surface* out) {
        SDL_Rect at = src;
        // The stretch reads only the region, so pixels already in the texture format are read
        // where they are; others are converted into a copy of the region first.
        if (from->format->format == SDL_PIXELFORMAT_ARGB8888)
            return SDL_SoftStretchLinear(from, &at, out, nullptr) == 0;
        SDL_Surface* region =
            SDL_CreateRGBSurfaceWithFormat(0, src.w, src.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!region) return false;
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
        const bool ok = SDL_BlitSurface(from, &at, region, nullptr) == 0 &&
                        SDL_SoftStretchLinear(region, nullptr, out, nullptr) == 0;
        SDL_FreeSurface(region);
        return ok;
    });
}

SDL_Texture* SdlRenderer::filledCopy(SDL_Surface* from, const SDL_Rect& src, int w, int h) {
    // One pixel stretched is that pixel everywhere (a colour layer's veil): filled, not scaled.
    if (from->format->BytesPerPixel != 4 || src.x < 0 || src.y < 0 || src.x >= from->w ||
        src.y >= from->h)
        return stretchedCopy(from, src, w, h);
    Uint32 pixel = 0;
    std::memcpy(&pixel, static_cast<const Uint8*>(from->pixels) + src.y * from->pitch + src.x * 4,
                sizeof pixel);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(pixel, from->format, &r, &g, &b, &a);
    return copyInto(w, h, [&](SDL_Surface* out) {
        return SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, r, g, b, a)) == 0;
    });
}

void SdlRenderer::trimScaled(const ScaledKey& keep) {
    // Least recently drawn first, never the copy just made.
    while (scaledBytes_ > scaledBudget_ && scaled_.size() > 1) {
        auto oldest = scaled_.end();
        for (auto it = scaled_.begin(); it != scaled_.end(); ++it)
            if (it->first != keep &&
                (oldest == scaled_.end() || it->second.lastFrame < oldest->second.lastFrame))
                oldest = it;
        if (oldest == scaled_.end()) break;
        SDL_DestroyTexture(oldest->second.texture);
        scaledBytes_ -= oldest->second.bytes;
        scaled_.erase(oldest);
    }
}

void SdlRenderer::setScaledBudget(size_t bytes) {
    scaledBudget_ = bytes;
    if (!scaled_.empty()) trimScaled(scaled_.begin()->first);
}

void SdlRenderer::freeTexture(Image& image) {
    image.waitForDecode();  // no worker writes into it any more
    if (!image.texture) return;
    auto* self = static_cast<SdlRenderer*>(image.textureOwner);
    if (self) {
        self->filling_.erase(&image);
        self->textures_.erase(&image);
        self->dropScaled(&image);
    }
    SDL_DestroyTexture(static_cast<SDL_Texture*>(image.texture));
    image.texture = nullptr;
    image.textureOwner = nullptr;
    image.freeTexture = nullptr;
}

void SdlRenderer::adopt(Image& image, SDL_Texture* t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    image.texture = t;
    image.textureOwner = this;
    image.freeTexture = &SdlRenderer::freeTexture;
    textures_.insert(&image);
}

SDL_Texture* SdlRenderer::lockedTexture(Image& image, PixelTarget& target) {
    if (image.widthPx() <= 0 || image.heightPx() <= 0) return nullptr;
    // A streaming texture of the software renderer is a surface whose pixels the lock hands out
    // as they are, in the frame's own format.
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                          image.widthPx(), image.heightPx());
    if (!t) return nullptr;
    if (SDL_LockTexture(t, nullptr, &target.pixels, &target.pitch) != 0) {
        SDL_DestroyTexture(t);
        target = {};
        return nullptr;
    }
    return t;
}

PixelTarget SdlRenderer::pixelTarget(Image& image) {
    PixelTarget target;
    if (!renderer_ || !software_ || image.texture) return target;
    if (memoryHooked && preparedFor_ != &image) {
        // First asked: a worker touches the texture's memory; asked again on a later frame, the
        // texture is made in it.
        if (preparer_.joinable()) preparer_.join();
        dropReadyBlock();  // made for a picture that never came back for it
        preparedFor_ = &image;
        const size_t bytes = blockBytes(image);
        preparer_ = std::thread([bytes] {
            auto* p = static_cast<unsigned char*>(sdlMalloc(bytes));
            if (!p) return;
            for (size_t at = 0; at < bytes; at += 4096) p[at] = 0;
            readyBytes.store(bytes, std::memory_order_release);
            readyBlock.store(p, std::memory_order_release);
        });
        return PixelTarget{nullptr, -1};
    }
    if (preparer_.joinable()) preparer_.join();
    preparedFor_ = nullptr;
    takingReadyBlock = true;
    SDL_Texture* t = lockedTexture(image, target);
    takingReadyBlock = false;
    if (memoryHooked) dropReadyBlock();  // not taken
    if (!t) return {};
    adopt(image, t);
    filling_[&image] = target;
    return target;
}

SDL_Texture* SdlRenderer::finishFill(Image& image) {
    auto it = filling_.find(&image);
    SDL_Texture* t = static_cast<SDL_Texture*>(image.texture);
    if (it == filling_.end()) return t;
    const PixelTarget target = it->second;
    filling_.erase(it);
    // The file could not be written in directly: its pixels were decoded as usual.
    SDL_Surface* s = image.hasOwnPixels() ? image.surface() : nullptr;
    bool ok = !s;
    if (s && s->w == image.widthPx() && s->h == image.heightPx())
        ok = SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch,
                               SDL_PIXELFORMAT_ARGB8888, target.pixels, target.pitch) == 0;
    SDL_UnlockTexture(t);
    if (ok) return t;
    freeTexture(image);
    return nullptr;
}

SDL_Texture* SdlRenderer::textureFor(Image& image) {
    if (image.isOnPage()) {
        if (SDL_Texture* t = pageTexture(image)) return t;
        if (image.isOnPage()) return nullptr;  // more of it next frame
    }
    if (image.texture && image.textureOwner == this) {
        if (image.isDecoding()) return nullptr;  // a worker is writing its pixels
        if (SDL_Texture* t = finishFill(image)) return t;
    }
    if (image.texture && image.freeTexture) image.freeTexture(image);  // made by another renderer
    if (software_ && !image.hasOwnPixels() && image.decodesIntoTarget()) {
        // Straight into the texture: no copy of the pixels of the picture's own.
        PixelTarget target;
        if (SDL_Texture* t = lockedTexture(image, target)) {
            const bool ok = image.decodeInto(target);
            SDL_UnlockTexture(t);
            if (ok) {
                adopt(image, t);
                return t;
            }
            SDL_DestroyTexture(t);
        }
    }
    SDL_Surface* s = image.surface();
    if (!s) return nullptr;
    SDL_Texture* t = nullptr;
    if (software_ && s->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // The frame's own format, so every copy is a plain one. A streaming texture of the
        // software renderer is a surface whose pixels stay readable, for the pre-scaled copies.
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              s->w, s->h);
        if (t && SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
    } else if (software_) {
        if (SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
            t = SDL_CreateTextureFromSurface(renderer_, conv);
            SDL_FreeSurface(conv);
        }
    }
    if (!t) t = SDL_CreateTextureFromSurface(renderer_, s);
    if (!t) {
        log("texture_error:%s:%s", image.path().c_str(), SDL_GetError());
        return nullptr;
    }
    adopt(image, t);
    return t;
}

SDL_Texture* SdlRenderer::pageTexture(Image& image) {
    // The page's decoder holds straight RGBA (red first in memory), as an ABGR8888 texture takes
    // it; the software renderer reads its textures' pixels, which the page's copy has not. A
    // large picture goes in over several frames, a band of rows each, so that no frame waits
    // for all of it.
    PageDecoder* page = Assets::pageDecoder();
    SDL_Texture* t =
        image.textureOwner == this ? static_cast<SDL_Texture*>(image.texture) : nullptr;
    const bool fresh = !t;
    if (fresh && page && !software_) {
        if (image.texture && image.freeTexture) image.freeTexture(image);
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                              image.widthPx(), image.heightPx());
        if (t) adopt(image, t);
    }
    PageDecoder::Upload went = PageDecoder::Upload::Failed;
    if (t && page && SDL_GL_BindTexture(t, nullptr, nullptr) == 0) {
        went = page->uploadToBoundTexture(image.file(), fresh);
        SDL_GL_UnbindTexture(t);
    }
    if (went == PageDecoder::Upload::More) return nullptr;
    image.leftPage();
    if (went == PageDecoder::Upload::Done) return t;
    if (t) freeTexture(image);
    if (page) page->forget(image.file());
    return nullptr;
}

void SdlRenderer::upload(Image& image) {
    if (!renderer_ || !textureFor(image)) return;
    // The texture holds the pixels now; a picture file can give them again if ever needed.
    image.releasePixels();
}

void SdlRenderer::beginFrame() {
    if (!renderer_) return;
    ++frame_;
    // Copies not drawn for a second go; sizes seen once and not again are forgotten.
    if (frame_ % 60 == 0) {
        for (auto it = scaled_.begin(); it != scaled_.end();) {
            if (it->second.lastFrame + 60 < frame_) {
                SDL_DestroyTexture(it->second.texture);
                scaledBytes_ -= it->second.bytes;
                it = scaled_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = scaledSeen_.begin(); it != scaledSeen_.end();)
            it = it->second + 2 < frame_ ? scaledSeen_.erase(it) : std::next(it);
    }
    if (target_) SDL_SetRenderTarget(renderer_, target_);
    held_.clear();
    over_.clear();
    holdingOver_ = keptPending_ = false;
    holding_ = software_ && frameSurface() != nullptr;
    if (holding_) {
        held_.push_back(Held{});
        return;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

SDL_Surface* SdlRenderer::frameSurface() const {
    if (surface_) return surface_;
    return (!target_ && window_) ? SDL_GetWindowSurface(window_) : nullptr;
}

bool SdlRenderer::Held::sameAs(const Held& o) const {
    if (kind != o.kind || serial != o.serial || texture != o.texture) return false;
    if (color.r != o.color.r || color.g != o.color.g || color.b != o.color.b ||
        color.a != o.color.a)
        return false;
    for (int i = 0; i < 4; ++i)
        if (clip[i] != o.clip[i] || quad[i].x != o.quad[i].x || quad[i].y != o.quad[i].y)
            return false;
    return src.origin.x == o.src.origin.x && src.origin.y == o.src.origin.y &&
           src.size.width == o.src.size.width && src.size.height == o.src.size.height;
}

void SdlRenderer::applyClip(const int clip[4]) {
    const SDL_Rect r{clip[0], clip[1], clip[2], clip[3]};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::drawHeld(std::vector<Held>& list) {
    for (const Held& h : list) {
        switch (h.kind) {
        case Held::Clear:
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
            break;
        case Held::Clip: applyClip(h.clip); break;
        case Held::Fill: fillNow(h.quad, h.color); break;
        case Held::Picture:
            // The texture is asked for again: one made earlier in the frame may have gone.
            if (SDL_Texture* t = textureFor(*h.image)) drawNow(*h.image, t, h.src, h.quad, h.color);
            break;
        }
    }
    list.clear();
}

namespace {
// Copies one 32-bit surface of the same size into another, row by row (their pitches may differ).
void copyPixels(const SDL_Surface& from, SDL_Surface& to) {
    const auto row = static_cast<size_t>(from.w) * 4;
    for (int y = 0; y < from.h; ++y)
        std::memcpy(static_cast<Uint8*>(to.pixels) + y * to.pitch,
                    static_cast<const Uint8*>(from.pixels) + y * from.pitch, row);
}
}  // namespace

void SdlRenderer::forgetVeiled() {
    veiled_.clear();
    veiledKept_ = false;
    lastOver_.clear();
    lastSteady_ = false;
}

void SdlRenderer::putKept() {
    SDL_Surface* frame = frameSurface();
    if (!frame || !veiledCopy_ || frame->w != veiledCopy_->w || frame->h != veiledCopy_->h) return;
    SDL_RenderFlush(renderer_);
    copyPixels(*veiledCopy_, *frame);
}

void SdlRenderer::finishOver() {
    holdingOver_ = false;
    const bool sameOver =
        over_.size() == lastOver_.size() &&
        std::equal(over_.begin(), over_.end(), lastOver_.begin(),
                   [](const Held& a, const Held& b) { return a.sameAs(b); });
    const bool steady = keptPending_ && sameOver;
    if (steady && lastSteady_) {
        // The frame on show is this one: drawn from the same kept picture and the same drawing.
        for (const ScaledKey& k : overScaled_)
            if (auto it = scaled_.find(k); it != scaled_.end()) it->second.lastFrame = frame_;
        ++stillFrames_;
        over_.clear();
    } else {
        if (keptPending_) putKept();
        lastOver_ = over_;
        drawnScaled_.clear();
        noteScaled_ = true;
        drawHeld(over_);
        noteScaled_ = false;
        overScaled_ = drawnScaled_;
    }
    keptPending_ = false;
    lastSteady_ = steady;
}

void SdlRenderer::veilHeld() {
    holding_ = false;
    SDL_Surface* frame = frameSurface();
    const bool same =
        frame && frame->format->BytesPerPixel == 4 && veiled_.size() == held_.size() &&
        std::equal(held_.begin(), held_.end(), veiled_.begin(),
                   [](const Held& a, const Held& b) { return a.sameAs(b); });
    if (same && veiledKept_ && veiledCopy_ && veiledCopy_->w == frame->w &&
        veiledCopy_->h == frame->h && veiledCopy_->format->format == frame->format->format) {
        keptPending_ = true;
        holdingOver_ = true;
        // What the frame would have drawn stays as fresh in the pre-scaled copies.
        for (const ScaledKey& k : veiledScaled_)
            if (auto it = scaled_.find(k); it != scaled_.end()) it->second.lastFrame = frame_;
        for (auto it = held_.rbegin(); it != held_.rend(); ++it)
            if (it->kind == Held::Clip) {
                applyClip(it->clip);
                break;
            }
        ++veiledReuses_;
        held_.clear();
        return;
    }
    drawnScaled_.clear();
    noteScaled_ = true;
    std::vector<Held> drawn = held_;
    drawHeld(held_);
    noteScaled_ = false;
    holdingOver_ = true;
    if (!same) {
        // Kept only once drawn alike on two frames running: the pre-scaled copies are made by
        // then, so the kept picture is what every later frame would draw.
        veiled_ = std::move(drawn);
        veiledKept_ = false;
        return;
    }
    if (!frame || frame->format->BytesPerPixel != 4) return;
    if (!veiledCopy_ || veiledCopy_->w != frame->w || veiledCopy_->h != frame->h ||
        veiledCopy_->format->format != frame->format->format) {
        if (veiledCopy_) SDL_FreeSurface(veiledCopy_);
        veiledCopy_ =
            SDL_CreateRGBSurfaceWithFormat(0, frame->w, frame->h, 32, frame->format->format);
        if (!veiledCopy_) return;
    }
    SDL_RenderFlush(renderer_);
    copyPixels(*frame, *veiledCopy_);
    veiledScaled_ = drawnScaled_;
    veiledKept_ = true;
}

void SdlRenderer::clipTo(Rect viewPx) {
    if (!renderer_) return;
    // Whole pixels, the edges rounded as the design area's own edges are.
    const int x0 = static_cast<int>(std::lround(viewPx.minX()));
    const int y0 = static_cast<int>(std::lround(viewPx.origin.y));
    const int x1 = static_cast<int>(std::lround(viewPx.origin.x + viewPx.size.width));
    const int y1 = static_cast<int>(std::lround(viewPx.origin.y + viewPx.size.height));
    const SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (holding_ || holdingOver_) {
        Held h;
        h.kind = Held::Clip;
        h.clip[0] = clip.x;
        h.clip[1] = clip.y;
        h.clip[2] = clip.w;
        h.clip[3] = clip.h;
        (holding_ ? held_ : over_).push_back(h);
        return;
    }
    SDL_RenderSetClipRect(renderer_, &clip);
}

namespace {

bool near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// Two 8-bit lanes of products (each at most 255 * 255) divided by 255, rounding down: exact over
// that range, and with no carry from one lane into the other.
inline Uint32 div255Lanes(Uint32 t) {
    return ((t + 0x00010001u + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// GCC makes this loop wide only at its higher optimisation level; clang does at any.
#if defined(__GNUC__) && !defined(__clang__)
#define TAVRO_WIDE_LOOP __attribute__((optimize("O3")))
#else
#define TAVRO_WIDE_LOOP
#endif

// The colour blended over a rectangle of a 32-bit surface exactly as SDL's own blended fill does
// it (each term divided by 255 on its own), two channels to a multiplication, in a loop the
// compiler makes wide: SDL's fill goes pixel by pixel and costs a millisecond over a full window.
// False (nothing drawn) for a surface of another format.
TAVRO_WIDE_LOOP bool blendFill(SDL_Surface* s, const SDL_Rect& r, Color4B c) {
    if (!s || !s->pixels || s->format->BytesPerPixel != 4) return false;
    const Uint32 format = s->format->format;
    const bool alpha = format == SDL_PIXELFORMAT_ARGB8888;
    if (!alpha && format != SDL_PIXELFORMAT_RGB888) return false;
    const Uint32 a = c.a, inva = 255 - a;
    // The colour's share, red and blue in one word, alpha and green in another.
    const Uint32 rb = ((c.r * a / 255) << 16) | (c.b * a / 255);
    const Uint32 ag = ((alpha ? a : 0) << 16) | (c.g * a / 255);
    const Uint32 keep = alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;  // no alpha byte in a window's pixels
    const bool locked = SDL_MUSTLOCK(s);
    if (locked && SDL_LockSurface(s) != 0) return false;
    for (int y = r.y; y < r.y + r.h; ++y) {
        Uint32* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + r.x;
        for (int x = 0; x < r.w; ++x) {
            const Uint32 p = row[x];
            const Uint32 outRb = div255Lanes((p & 0x00FF00FFu) * inva) + rb;
            const Uint32 outAg = div255Lanes(((p >> 8) & 0x00FF00FFu) * inva) + ag;
            row[x] = (outRb | (outAg << 8)) & keep;
        }
    }
    if (locked) SDL_UnlockSurface(s);
    return true;
}
#undef TAVRO_WIDE_LOOP

// Colour and alpha of a draw, and how it blends.
void tint(SDL_Texture* t, Color4B color, SDL_BlendMode blend) {
    SDL_SetTextureColorMod(t, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t, color.a);
    SDL_SetTextureBlendMode(t, blend);
}

SDL_Rect wholePixels(Rect r) {
    return {static_cast<int>(std::lround(r.origin.x)), static_cast<int>(std::lround(r.origin.y)),
            static_cast<int>(std::lround(r.size.width)),
            static_cast<int>(std::lround(r.size.height))};
}

}  // namespace

// A quad that is a rectangle on screen, as SDL's copies take it: the box it has unturned, the
// turn about its centre and whether it is mirrored.
struct SdlRenderer::ScreenRect {
    Vec2 centre;
    float width = 0, height = 0;
    double angle = 0;  // degrees, y down: positive = clockwise, as SDL wants
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_FRect box() const {
        return {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
    }
};

bool SdlRenderer::asScreenRect(const Vec2 quad[4], ScreenRect& out) {
    const Vec2 e1 = quad[1] - quad[0];  // along the bottom edge
    const Vec2 e2 = quad[3] - quad[0];  // up the left edge
    const Vec2 opposite = quad[2] - quad[1];
    const bool parallelogram = near(opposite.x, e2.x) && near(opposite.y, e2.y);
    const float dot = e1.x * e2.x + e1.y * e2.y;
    const float len1 = std::sqrt(e1.x * e1.x + e1.y * e1.y),
                len2 = std::sqrt(e2.x * e2.x + e2.y * e2.y);
    if (!(parallelogram && len1 > 0 && len2 > 0 && std::fabs(dot) <= 1e-3f * len1 * len2))
        return false;
    out.centre = (quad[0] + quad[2]) * 0.5f;
    out.width = len1;
    out.height = len2;
    // The angle of the bottom edge on screen.
    out.angle = std::atan2(e1.y, e1.x) * 180.0 / 3.14159265358979323846;
    // Which way the left edge points relative to the bottom one: up on screen is normal; the
    // other way the picture is mirrored.
    const float cross = e1.x * e2.y - e1.y * e2.x;
    out.flip = cross < 0 ? SDL_FLIP_NONE : SDL_FLIP_VERTICAL;
    return true;
}

void SdlRenderer::drawImage(Image& image, Rect srcPx, const Vec2 quad[4], Color4B color) {
    if (!renderer_ || color.a == 0) return;
    // A picture still being decoded off the main thread is left out of this frame rather than
    // waited for.
    if (image.isDecoding() && !image.collect()) return;
    SDL_Texture* t = textureFor(image);
    if (!t) return;
    if (image.widthPx() <= 0 || image.heightPx() <= 0) return;
    if (holding_ || holdingOver_) {
        Held h;
        h.kind = Held::Picture;
        h.image = &image;
        h.serial = image.serial;
        h.texture = t;
        h.src = srcPx;
        std::copy(quad, quad + 4, h.quad);
        h.color = color;
        (holding_ ? held_ : over_).push_back(h);
        return;
    }
    drawNow(image, t, srcPx, quad, color);
}

void SdlRenderer::drawNow(Image& image, SDL_Texture* t, Rect srcPx, const Vec2 quad[4],
                          Color4B color) {
    // Quads that are rectangles (the usual case: no shear) go through the copy path, which the
    // software renderer does far faster than general triangles.
    ScreenRect rect;
    if (asScreenRect(quad, rect))
        drawRect(image, t, wholePixels(srcPx), rect, color);
    else
        drawTriangles(image, t, srcPx, quad, color);
}

void SdlRenderer::fillRect(const Vec2 quad[4], Color4B color) {
    if (!renderer_ || color.a == 0) return;
    if (holding_ || holdingOver_) {
        Held h;
        h.kind = Held::Fill;
        std::copy(quad, quad + 4, h.quad);
        h.color = color;
        (holding_ ? held_ : over_).push_back(h);
        // A see-through fill under the held drawing is a veil.
        if (holding_ && color.a < 255) veilHeld();
        return;
    }
    fillNow(quad, color);
}

void SdlRenderer::fillNow(const Vec2 quad[4], Color4B color) {
    // SDL fills a rectangle with one blend per pixel; a tinted copy of a stretched picture (what a
    // veil once was) goes through the software renderer's slowest blit.
    SDL_SetRenderDrawBlendMode(renderer_,
                               color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    ScreenRect rect;
    if (asScreenRect(quad, rect) && std::fabs(rect.angle) < 1e-4) {
        const SDL_FRect box = rect.box();
        if (software_) {
            // Whole pixels, as the pictures on the software renderer are drawn.
            SDL_Rect at{static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
                        static_cast<int>(std::lround(box.w)), static_cast<int>(std::lround(box.h))};
            // Straight into the frame's pixels once what is queued before is drawn: the
            // offscreen surface, or the window's own while frames go to the screen.
            SDL_Surface* frame = surface_ ? surface_
                                 : (!target_ && window_) ? SDL_GetWindowSurface(window_)
                                                         : nullptr;
            SDL_Rect clip{0, 0, frame ? frame->w : 0, frame ? frame->h : 0};
            if (SDL_RenderIsClipEnabled(renderer_)) {
                SDL_Rect set{};
                SDL_RenderGetClipRect(renderer_, &set);
                SDL_IntersectRect(&clip, &set, &clip);
            }
            if (color.a < 255 && frame && SDL_IntersectRect(&at, &clip, &at)) {
                SDL_RenderFlush(renderer_);
                if (blendFill(frame, at, color)) return;
            }
            SDL_RenderFillRect(renderer_, &at);
        } else {
            SDL_RenderFillRectF(renderer_, &box);
        }
        return;
    }
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const SDL_Vertex v[4] = {{{quad[0].x, quad[0].y}, c, {0, 0}},
                             {{quad[1].x, quad[1].y}, c, {0, 0}},
                             {{quad[2].x, quad[2].y}, c, {0, 0}},
                             {{quad[3].x, quad[3].y}, c, {0, 0}}};
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, corners, 6);
}

void SdlRenderer::drawRect(Image& image, SDL_Texture* t, const SDL_Rect& src,
                           const ScreenRect& rect, Color4B color) {
    // A picture without an alpha channel drawn fully opaque needs no blending.
    const bool opaque = image.isOpaque() && color.a == 255;
    tint(t, color, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_FRect dst = rect.box();
    if (std::fabs(rect.angle) >= 1e-4) {
        drawTurned(image, t, src, rect, color);
    } else if (rect.flip != SDL_FLIP_NONE) {
        SDL_RenderCopyExF(renderer_, t, &src, &dst, 0.0, nullptr, rect.flip);
    } else if (!software_) {
        SDL_RenderCopyF(renderer_, t, &src, &dst);  // the GPU keeps sub-pixel positions
    } else {
        drawUprightSoftware(image, t, src, dst, color, opaque);
    }
}

void SdlRenderer::drawUprightSoftware(Image& image, SDL_Texture* t, const SDL_Rect& src,
                                      const SDL_FRect& dst, Color4B color, bool opaque) {
    // Whole pixels, so that a copy of the drawn size is blitted one to one.
    const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
    const SDL_Rect at{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), w,
                      h};
    SDL_Texture* pre = (w != src.w || h != src.h) ? scaledFor(image, src, w, h) : nullptr;
    if (pre) {
        tint(pre, color, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer_, pre, nullptr, &at);
    } else {
        SDL_RenderCopy(renderer_, t, &src, &at);
    }
}

void SdlRenderer::drawTurned(Image& image, SDL_Texture* t, const SDL_Rect& src,
                             const ScreenRect& rect, Color4B color) {
    // Turned, the corners around the picture must stay see-through: always blended.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // A turning picture keeps its size: the pre-scaled copy spares the scaling step.
    const int w = static_cast<int>(std::lround(rect.width)),
              h = static_cast<int>(std::lround(rect.height));
    SDL_Texture* pre =
        (software_ && (w != src.w || h != src.h)) ? scaledFor(image, src, w, h) : nullptr;
    if (pre) {
        tint(pre, color, SDL_BLENDMODE_BLEND);
        const SDL_FRect at{rect.centre.x - w * 0.5f, rect.centre.y - h * 0.5f,
                           static_cast<float>(w), static_cast<float>(h)};
        SDL_RenderCopyExF(renderer_, pre, nullptr, &at, rect.angle, nullptr, rect.flip);
    } else {
        const SDL_FRect dst = rect.box();
        SDL_RenderCopyExF(renderer_, t, &src, &dst, rect.angle, nullptr, rect.flip);
    }
}

void SdlRenderer::drawTriangles(Image& image, SDL_Texture* t, Rect srcPx, const Vec2 quad[4],
                                Color4B color) {
    const float iw = static_cast<float>(image.widthPx()), ih = static_cast<float>(image.heightPx());
    const float u0 = srcPx.origin.x / iw, u1 = (srcPx.origin.x + srcPx.size.width) / iw;
    const float v0 = srcPx.origin.y / ih, v1 = (srcPx.origin.y + srcPx.size.height) / ih;
    const SDL_Color c{color.r, color.g, color.b, color.a};
    tint(t, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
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
    if (holding_) {
        // No veil this frame: what a later one keeps starts afresh.
        holding_ = false;
        drawHeld(held_);
        forgetVeiled();
    } else if (holdingOver_) {
        finishOver();
    }
    if (!renderer_ || !window_) return;
#ifdef __EMSCRIPTEN__
    if (surface_) {
        putOnCanvas();
        return;
    }
#endif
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
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    SDL_SetRenderTarget(renderer_, target_);
    const int rc =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    SDL_SetRenderTarget(renderer_, nullptr);
    bool ok = rc == 0 && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log("shot_error:%s:%s", path.c_str(), SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

Size SdlRenderer::outputSize() const {
    return {static_cast<float>(width_), static_cast<float>(height_)};
}

void SdlRenderer::resize(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0 || (widthPx == width_ && heightPx == height_)) return;
    width_ = widthPx;
    height_ = heightPx;
    forgetVeiled();
    if (window_ && !surface_) {
        if (keepFrames_) makeTarget();
        return;
    }
    // Offscreen: a new surface and software renderer; textures belong to the old renderer.
    dropAllTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) log("renderer_error:%s", SDL_GetError());
}

#ifdef __EMSCRIPTEN__
void SdlRenderer::putOnCanvas() {
    // The canvas's 2D context takes bytes in R, G, B, A order.
    const size_t bytes = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
    if (canvasPixels_.size() != bytes) canvasPixels_.assign(bytes, 0);
    if (SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_ARGB8888, surface_->pixels,
                          surface_->pitch, SDL_PIXELFORMAT_ABGR8888, canvasPixels_.data(),
                          width_ * 4) != 0)
        return;
    // clang-format off
    EM_ASM({
        var canvas = Module['canvas'];
        if (!canvas) return;
        var g = canvas.tavroContext2d || (canvas.tavroContext2d = canvas.getContext('2d'));
        if (!g) return;
        if (canvas.width !== $1 || canvas.height !== $2) return;
        g.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4), $1, $2), 0, 0);
    }, canvasPixels_.data(), width_, height_);
    // clang-format on
}
#endif

std::unique_ptr<Renderer> createOffscreenRenderer(int widthPx, int heightPx) {
    return std::make_unique<SdlRenderer>(widthPx, heightPx);
}

}  // namespace eng
