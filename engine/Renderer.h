// What a drawing backend must do: draw image regions as transformed, tinted quads and fill quads
// with a colour into a frame,
// present it and write it to a PNG. SDL2 implements it for a window and for an offscreen surface.
#pragma once

#include <string>

#include "engine/Types.h"

namespace eng {

class Image;

class Renderer {
public:
    virtual ~Renderer() = default;
    /// Starts a frame: clears the whole view (the letterbox borders stay this colour).
    virtual void beginFrame() = 0;
    /// Limits what the rest of the frame draws to a rectangle in view pixels (origin top left):
    /// the design area, so that nothing slides in over a letterbox border.
    virtual void clipTo(Rect /*viewPx*/) {}
    /// Draws the pixel region src of an image onto the quad given by its corners in view pixels
    /// (bottom-left, bottom-right, top-right, top-left of the region), modulated by colour/alpha.
    virtual void drawImage(Image& image, Rect srcPx, const Vec2 quad[4], Color4B color) = 0;
    /// Fills the quad (corners as for drawImage) with one colour, blended by its alpha: a veil.
    virtual void fillRect(const Vec2 quad[4], Color4B color) = 0;
    /// Finishes the frame (shows it on a window).
    virtual void endFrame() = 0;
    /// Writes the last drawn frame to a PNG file (for a window, one drawn after keepFrames).
    virtual bool savePng(const std::string& path) = 0;
    /// Keeps every frame from now on readable for savePng; a window otherwise draws straight to
    /// the screen.
    virtual void keepFrames() {}
    /// The output size in pixels.
    virtual Size outputSize() const = 0;
    /// Resizes the output (window resized).
    virtual void resize(int widthPx, int heightPx) = 0;
};

}  // namespace eng
