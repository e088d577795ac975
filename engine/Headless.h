// The headless engine for tests, tools and scripted runs: no window and no audio device; a
// software renderer on an offscreen surface (so shots work with no display), null audio, and
// simulated time in fixed 1/60 s frames.
#pragma once

#include <memory>
#include <string>

#include "engine/Events.h"
#include "engine/Types.h"

namespace eng {

class NullAudio;
class Renderer;

class HeadlessEngine {
public:
    /// Resets the director, listeners, frame cache and actions; sets the frame size in pixels and
    /// the design area (unless given, the frame at the sprite sheets' kContentScale pixels a
    /// point: 320 x 568 for 640 x 1136), the asset folder (TAVRO_ASSET_DIR of the build unless
    /// given) and null audio.
    HeadlessEngine(float frameWidthPx, float frameHeightPx, Size design = {},
                   const std::string& assetDir = "");
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    /// Advances simulated time by seconds, in whole 1/60 s frames (rounded to the nearest frame).
    void advance(double seconds);
    /// Advances by n frames of 1/60 s.
    void frames(int n);
    /// A touch that begins and ends at a design point (converted to view coordinates first).
    void tap(float x, float y);
    /// A tap at a design point.
    void tap(Vec2 p) { tap(p.x, p.y); }
    /// A touch that only begins at a design point (ended later with touchEnded).
    void touchBegan(float x, float y);
    /// Ends a touch at a design point.
    void touchEnded(float x, float y);
    /// The back key pressed and released.
    void keyBack();
    /// A key pressed and released.
    void key(KeyCode k);
    /// Draws the current frame and writes it to a PNG.
    bool shot(const std::string& path);
    /// The offscreen renderer.
    Renderer& renderer();
    /// The null audio backend that records every request.
    NullAudio& audio();

private:
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace eng
