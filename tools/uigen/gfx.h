// Drawing helpers for the UI art generator: a 2x canvas in points, text, soft shadows, output.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <functional>
#include <string>

namespace ui {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB to a colour.
Rgba hex(unsigned rgb, double a = 1.0);
Rgba mix(Rgba a, Rgba b, double t);
void setColour(cairo_t* cr, Rgba c);

// The shared palette (the card sheets use the same one).
namespace pal {
inline const Rgba table = {0x1f / 255.0, 0x6b / 255.0, 0x45 / 255.0};
inline const Rgba tableDark = {0x12 / 255.0, 0x4a / 255.0, 0x2f / 255.0};
inline const Rgba cream = {0xf7 / 255.0, 0xf0 / 255.0, 0xdc / 255.0};
inline const Rgba gold = {0xd9 / 255.0, 0xa4 / 255.0, 0x41 / 255.0};
inline const Rgba red = {0xc0 / 255.0, 0x39 / 255.0, 0x2b / 255.0};
inline const Rgba ink = {0x2b / 255.0, 0x2b / 255.0, 0x2b / 255.0};
inline const Rgba white = {1, 1, 1};
}  // namespace pal

// A transparent image drawn in points at content scale 2.
class Canvas {
public:
    Canvas(double wPt, double hPt);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr = nullptr;
    cairo_surface_t* surface = nullptr;
    double w, h;

    // Writes under the output folder (sub-folders created as needed).
    void savePng(const std::string& rel) const;
    void saveJpeg(const std::string& rel, int quality = 92) const;
};

void setOutputDir(const std::string& dir);
const std::string& outputDir();

using PathFn = std::function<void(cairo_t*)>;

// A blurred copy of the path's fill, offset by (dx, dy) points, painted in colour.
void softShadow(Canvas& c, const PathFn& path, double blurPt, double dx, double dy, Rgba colour);

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);

struct TextStyle {
    double size = 20;
    Rgba fill = pal::white;
    cairo_pattern_t* fillPattern = nullptr;  // overrides fill when set (user space)
    Rgba outline{0, 0, 0, 0};
    double outlineW = 0;        // full stroke width in points
    Rgba outline2{0, 0, 0, 0};  // optional second, wider outline outside the first
    double outline2W = 0;
    Rgba shadow{0, 0, 0, 0};
    double shadowDy = 0;
    double shadowBlur = 0;
    int align = 0;             // -1: x is the left edge, 0: centre, 1: right edge
    double maxWidth = 0;       // shrink the size until the line fits
    double letterSpacing = 0;  // points
};

// One line of text; y is the middle of the em box, so Japanese lines sit level with each other.
// Returns the width drawn.
double drawText(Canvas& c, const std::string& text, double x, double y, const TextStyle& st);
double textWidth(const std::string& text, double size, double letterSpacing = 0);
// Stops the run when a face the pictures use is not the one fontconfig gives.
void requireFace();

// Wrapped paragraph (Pango markup allowed) from its top-left corner; returns its height.
double drawParagraph(Canvas& c, const std::string& markup, double x, double y, double width,
                     double size, Rgba colour, double lineSpacing = 1.0, int align = -1);

// Deterministic hash noise in [0, 1).
double hashNoise(int x, int y, unsigned seed);
// Smooth value noise in [0, 1) at the given cell size.
double valueNoise(double x, double y, double cell, unsigned seed);

}  // namespace ui
