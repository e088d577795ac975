// One renderer over SDL_Renderer: accelerated with vsync on a window, or the software renderer
// on an offscreen surface for headless runs and benchmarks.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "engine/Image.h"
#include "engine/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Rect;
struct SDL_FRect;

namespace eng {

/// Which renderer a window gets: SDL's accelerated one unless its OpenGL is a software rasteriser
/// (Auto), always the accelerated one (Gpu), or SDL's plain framebuffer (Framebuffer).
enum class RendererChoice {
    Auto,
    Gpu,
    Framebuffer
};

class SdlRenderer : public Renderer {
public:
    /// The choice for windows opened from now on.
    static void setChoice(RendererChoice c);
    /// True for the name of a software OpenGL (llvmpipe, softpipe, swrast).
    static bool isSoftwareGl(const std::string& glRenderer);
    /// Draws into an offscreen ARGB surface with the software renderer.
    SdlRenderer(int widthPx, int heightPx);
    /// Draws into a window (accelerated + vsync, falling back to software).
    explicit SdlRenderer(SDL_Window* window);
    ~SdlRenderer() override;
    /// False when no renderer could be made.
    bool ok() const { return renderer_ != nullptr; }

    void beginFrame() override;
    void clipTo(Rect viewPx) override;
    void drawImage(Image& image, Rect srcPx, const Vec2 quad[4], Color4B color) override;
    void fillRect(const Vec2 quad[4], Color4B color) override;
    void endFrame() override;
    bool savePng(const std::string& path) override;
    void keepFrames() override;
    Size outputSize() const override;
    void resize(int widthPx, int heightPx) override;
    /// Shows the last frame again without drawing the scene (window exposed).
    void represent();
    /// Makes the texture of a picture that was just decoded, and frees the picture's own copy of
    /// the pixels (the texture holds them).
    void upload(Image& image);
    /// On the software renderer, a new texture of the picture's size, locked, for its pixels to
    /// be decoded straight into off the main thread; empty elsewhere. The texture is drawn once
    /// the decode is collected (upload).
    PixelTarget pixelTarget(Image& image);
    /// The most bytes the pre-scaled copies may take; beyond it the least recently drawn go.
    void setScaledBudget(size_t bytes);
    /// Bytes the pre-scaled copies take now.
    size_t scaledBytes() const { return scaledBytes_; }
    /// Number of pre-scaled copies held.
    size_t scaledCount() const { return scaled_.size(); }
    /// True for SDL's software renderer (offscreen or the framebuffer fallback).
    bool isSoftware() const { return software_; }
    /// Frames that showed the kept picture of what lies under a veil instead of drawing it.
    unsigned long veiledReuses() const { return veiledReuses_; }
    /// Frames with a veil that drew nothing at all: the same as the frame before, already shown.
    unsigned long stillFrames() const { return stillFrames_; }

private:
    static void freeTexture(Image& image);
    SDL_Texture* textureFor(Image& image);
    // A texture made from the picture the page's decoder holds; nullptr when it cannot be.
    SDL_Texture* pageTexture(Image& image);
    /// Hands a texture over to its picture.
    void adopt(Image& image, SDL_Texture* t);
    /// A locked texture of the picture's size in the frame's format, or nullptr.
    SDL_Texture* lockedTexture(Image& image, PixelTarget& target);
    /// Unlocks a texture decoded into, copying in the picture's own pixels when the decode had to
    /// make them instead; nullptr (and no texture) when there is no picture.
    SDL_Texture* finishFill(Image& image);
    void makeTarget();
    /// A copy of a region already scaled to w x h (software renderer only), or nullptr while the
    /// size is still changing from frame to frame.
    SDL_Texture* scaledFor(Image& image, const SDL_Rect& src, int w, int h);
    /// The region of from stretched to w x h, as a texture.
    SDL_Texture* stretchedCopy(SDL_Surface* from, const SDL_Rect& src, int w, int h);
    /// The same for a region of one pixel: a texture filled with it.
    SDL_Texture* filledCopy(SDL_Surface* from, const SDL_Rect& src, int w, int h);
    /// A w x h texture whose pixels fill writes (through a surface over them); nullptr when
    /// fill fails.
    SDL_Texture* copyInto(int w, int h, const std::function<bool(SDL_Surface*)>& fill);
    void dropScaled(Image* image);
    // drawImage's paths: a rectangle on screen through SDL's copies, any other quad as two
    // triangles.
    struct ScreenRect;
    /// True, with its rectangle in out, when the quad is a rectangle on screen (turned or not).
    static bool asScreenRect(const Vec2 quad[4], ScreenRect& out);
    void drawRect(Image& image, SDL_Texture* t, const SDL_Rect& src, const ScreenRect& rect,
                  Color4B color);
    /// Upright and unmirrored on the software renderer: whole pixels, a pre-scaled copy.
    void drawUprightSoftware(Image& image, SDL_Texture* t, const SDL_Rect& src,
                             const SDL_FRect& dst, Color4B color, bool opaque);
    void drawTurned(Image& image, SDL_Texture* t, const SDL_Rect& src, const ScreenRect& rect,
                    Color4B color);
    void drawTriangles(Image& image, SDL_Texture* t, Rect srcPx, const Vec2 quad[4], Color4B color);
    void dropAllTextures();
    // The software renderer holds a frame's drawing back until its first see-through fill (a
    // veil): while what lies under the veil is drawn alike frame after frame, a copy of it with
    // the veil laid over is put back instead (an overlay at rest pays for itself, not for the
    // whole table again). Anything drawn differently under it draws the frame afresh.
    struct Held {
        enum Kind : unsigned char { Clear, Clip, Picture, Fill };
        Kind kind = Clear;
        Image* image = nullptr;
        unsigned long long serial = 0;
        SDL_Texture* texture = nullptr;
        Rect src;
        Vec2 quad[4];
        Color4B color{};
        int clip[4] = {};
        bool sameAs(const Held& o) const;
    };
    /// The frame's pixels the software renderer draws into, or nullptr (a kept window frame).
    SDL_Surface* frameSurface() const;
    void drawNow(Image& image, SDL_Texture* t, Rect srcPx, const Vec2 quad[4], Color4B color);
    void fillNow(const Vec2 quad[4], Color4B color);
    void applyClip(const int clip[4]);
    /// Draws what was held back, in order, and forgets it.
    void drawHeld(std::vector<Held>& list);
    /// Puts the kept picture of what lies under the veil into the frame.
    void putKept();
    /// At the end of a frame with a veil: what lies over it drawn, or nothing when the frame
    /// already shows all of it.
    void finishOver();
    /// At a veil: puts back the kept picture when nothing under it changed, else draws and keeps.
    void veilHeld();
    void forgetVeiled();
    bool holding_ = false;
    std::vector<Held> held_;
    std::vector<Held> veiled_;         // what the kept picture shows
    bool veiledKept_ = false;          // veiledCopy_ holds it
    SDL_Surface* veiledCopy_ = nullptr;
    std::vector<std::tuple<Image*, int, int, int, int, int, int>> veiledScaled_, drawnScaled_;
    bool noteScaled_ = false;
    unsigned long veiledReuses_ = 0;
    // What a frame draws over its veil, held back too: a frame drawn exactly as the one before,
    // which was itself a repeat, is left as it is.
    bool holdingOver_ = false;
    bool keptPending_ = false;  // the kept picture goes in before what lies over it
    bool lastSteady_ = false;
    std::vector<Held> over_, lastOver_;
    std::vector<std::tuple<Image*, int, int, int, int, int, int>> overScaled_;
    unsigned long stillFrames_ = 0;
#ifdef __EMSCRIPTEN__
    /// A page without WebGL: the offscreen frame copied onto the canvas.
    void putOnCanvas();
    std::vector<unsigned char> canvasPixels_;
#endif

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen frame
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;  // the window's frame, once frames are kept for shots
    bool keepFrames_ = false;
    int width_ = 0, height_ = 0;
    std::unordered_set<Image*> textures_;
    std::map<Image*, PixelTarget> filling_;  // textures locked for a decode into them
    // The memory of the next big texture, being made ready by a worker, and for which picture.
    std::thread preparer_;
    const Image* preparedFor_ = nullptr;

    // The software renderer scales with blending pixel by pixel, far slower than a plain blended
    // copy, so region+size pairs drawn on two frames running get a pre-scaled texture.
    using ScaledKey =
        std::tuple<Image*, int, int, int, int, int, int>;  // image, src x y w h, dst w h
    struct Scaled {
        SDL_Texture* texture = nullptr;
        unsigned lastFrame = 0;
        size_t bytes = 0;
    };
    void trimScaled(const ScaledKey& keep);
    size_t scaledBytes_ = 0;
    size_t scaledBudget_ = 16u << 20;
    std::map<ScaledKey, Scaled> scaled_;
    std::map<ScaledKey, unsigned> scaledSeen_;
    unsigned frame_ = 0;
    bool software_ = false;
};

}  // namespace eng
