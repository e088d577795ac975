// Small cairo helpers shared by the card and contact-sheet generators.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace cardgen {

struct Rgb {
    double r, g, b;
};

// The palette both artwork generators share, so the game reads as one product.
inline constexpr Rgb kTableGreen{0x1f / 255.0, 0x6b / 255.0, 0x45 / 255.0};
inline constexpr Rgb kTableDark{0x12 / 255.0, 0x4a / 255.0, 0x2f / 255.0};
inline constexpr Rgb kCream{0xf7 / 255.0, 0xf0 / 255.0, 0xdc / 255.0};
inline constexpr Rgb kGold{0xd9 / 255.0, 0xa4 / 255.0, 0x41 / 255.0};
inline constexpr Rgb kDeepRed{0xc0 / 255.0, 0x39 / 255.0, 0x2b / 255.0};
inline constexpr Rgb kInk{0x2b / 255.0, 0x2b / 255.0, 0x2b / 255.0};

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
Rgb mix(Rgb a, Rgb b, double t);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

enum class Suit {
    Spade,
    Heart,
    Club,
    Diamond
};

// Fills a suit sign centred on (cx, cy) whose height is `size`, in the current source.
void fillSuit(cairo_t* cr, Suit suit, double cx, double cy, double size);

// Five-pointed star outline (path only).
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation = 0.0);

// Draws `text` with pango centred on (cx, cy); `px` is the font size in pixels.
// Returns the ink width actually drawn. maxWidth > 0 squeezes the text horizontally to fit.
double drawText(cairo_t* cr, const std::string& text, const std::string& font, double px, double cx,
                double cy, double maxWidth = 0.0);

// Draws `text` with its left edge at x and its vertical centre on cy.
void drawTextLeft(cairo_t* cr, const std::string& text, const std::string& font, double px,
                  double x, double cy);

struct Frame {
    std::string name;
    int x, y, w, h;
};

// Writes the property list our frame cache reads (format 2, rectangles in texture pixels).
bool writePlist(const std::string& path, const std::string& textureName, int texW, int texH,
                const std::vector<Frame>& frames);

}  // namespace cardgen
