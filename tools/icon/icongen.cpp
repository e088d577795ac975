// Draws Tavro's application icon: two cards on the green table, one face down with the gold
// lattice back, one turned up showing a red heart. Writes the PNG and, for the window icon that
// the program sets itself, a header with the same PNG's bytes.
//
//   icongen <out.png> <out-header.h> [size]
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Components run from 0 to 1, the range cairo takes, so the constants below write each colour as
// its hex byte over 255: 0x6b / 255.0 is about 0.42.
struct Rgb {
    double r, g, b;
};
constexpr Rgb kTable{0x1f / 255.0, 0x6b / 255.0, 0x45 / 255.0};
constexpr Rgb kTableDark{0x12 / 255.0, 0x4a / 255.0, 0x2f / 255.0};
constexpr Rgb kCream{0xf7 / 255.0, 0xf0 / 255.0, 0xdc / 255.0};
constexpr Rgb kGold{0xd9 / 255.0, 0xa4 / 255.0, 0x41 / 255.0};
constexpr Rgb kRed{0xc0 / 255.0, 0x39 / 255.0, 0x2b / 255.0};
constexpr Rgb kNavy{0x1d / 255.0, 0x2f / 255.0, 0x5e / 255.0};

void colour(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Adds a closed outline to the current path and paints nothing. The new sub-path keeps cairo from
// drawing a line from an earlier point to the first arc. The arcs run clockwise from the top right
// corner, and cairo joins each to the next with the straight side. r must not exceed half the
// shorter side.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double s) {
    // Two lobes and a point, in a unit box scaled by s around (cx, cy).
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_move_to(cr, 0, 0.35);
    cairo_curve_to(cr, -0.05, 0.28, -0.5, 0.05, -0.5, -0.18);
    cairo_curve_to(cr, -0.5, -0.42, -0.22, -0.5, 0, -0.28);
    cairo_curve_to(cr, 0.22, -0.5, 0.5, -0.42, 0.5, -0.18);
    cairo_curve_to(cr, 0.5, 0.05, 0.05, 0.28, 0, 0.35);
    cairo_close_path(cr);
    // Restoring brings back the transform but keeps the path, so the caller can fill it at once
    // and any later line width is not scaled by s.
    cairo_restore(cr);
}

// One card with its centre at (cx, cy), turned by deg; faceUp shows the heart, else the back.
void card(cairo_t* cr, double cx, double cy, double w, double h, double deg, bool faceUp) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, deg * M_PI / 180.0);
    // From here on the origin is the card's centre and all sizes are fractions of w or h, so the
    // card looks the same at each icon size.
    const double r = w * 0.1;
    // Shadow.
    roundRect(cr, -w / 2 + w * 0.04, -h / 2 + w * 0.06, w, h, r);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    // Body.
    roundRect(cr, -w / 2, -h / 2, w, h, r);
    colour(cr, kCream);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, w * 0.025);
    colour(cr, faceUp ? kGold : kNavy);
    cairo_stroke(cr);
    if (faceUp) {
        heart(cr, 0, h * 0.03, w * 0.72);
        colour(cr, kRed);
        cairo_fill(cr);
        // Corner pips.
        heart(cr, -w * 0.3, -h * 0.36, w * 0.18);
        // The source is still red here, since heart() changes nothing on the context that outlasts
        // its own save and restore.
        cairo_fill(cr);
        heart(cr, w * 0.3, h * 0.36, w * 0.18);
        cairo_fill(cr);
    } else {
        const double m = w * 0.1;
        roundRect(cr, -w / 2 + m, -h / 2 + m, w - 2 * m, h - 2 * m, r * 0.6);
        colour(cr, kNavy);
        cairo_fill_preserve(cr);
        // Clipping to the inner panel lets the lattice lines below overshoot it freely. cairo_clip
        // also clears the path, so the lines start from an empty one.
        cairo_clip(cr);
        colour(cr, kGold, 0.85);
        cairo_set_line_width(cr, w * 0.035);
        const double step = w * 0.16;
        // Each step adds one rising and one falling diagonal that cross at (0, t). At size 256, w
        // is 107.5, h is 153.6 and step is 17.2, which gives 18 of each. They are stroked together
        // after the loop, so the translucent gold does not get denser where lines cross.
        for (double t = -h; t < h; t += step) {
            cairo_move_to(cr, -w, t - w);
            cairo_line_to(cr, w, t + w);
            cairo_move_to(cr, -w, t + w);
            cairo_line_to(cr, w, t - w);
        }
        cairo_stroke(cr);
        cairo_reset_clip(cr);
    }
    cairo_restore(cr);
}

// Write callback for cairo's PNG encoder, which may hand over the image in several pieces. Each
// piece is appended to the vector that closure points to.
cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icongen <out.png> <out-header.h> [size]\n");
        return 2;
    }
    // Text that is not a number makes atoi return 0, which the range check below turns away.
    const int size = argc > 3 ? std::atoi(argv[3]) : 256;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "icongen: size must be 16-1024\n");
        return 2;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    const double s = size;

    // The table: a rounded green square with a soft darker rim.
    cairo_pattern_t* felt =
        cairo_pattern_create_radial(s * 0.5, s * 0.42, s * 0.05, s * 0.5, s * 0.5, s * 0.72);
    // Brightening by 1.15 stays in range: the largest component, green, goes from 0.42 to about
    // 0.48.
    cairo_pattern_add_color_stop_rgb(felt, 0, kTable.r * 1.15, kTable.g * 1.15, kTable.b * 1.15);
    cairo_pattern_add_color_stop_rgb(felt, 1, kTableDark.r, kTableDark.g, kTableDark.b);
    roundRect(cr, s * 0.03, s * 0.03, s * 0.94, s * 0.94, s * 0.18);
    cairo_set_source(cr, felt);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up just the one made here.
    cairo_pattern_destroy(felt);

    const double cw = s * 0.42, ch = s * 0.6;
    // Order matters: the face-down card goes first so that the red heart's card overlaps it.
    card(cr, s * 0.36, s * 0.5, cw, ch, -12, false);
    card(cr, s * 0.62, s * 0.5, cw, ch, 10, true);

    cairo_destroy(cr);
    cairo_surface_flush(surface);

    // The image is encoded once into memory, and both output files are written from these same
    // bytes.
    std::vector<unsigned char> png;
    if (cairo_surface_write_to_png_stream(surface, collect, &png) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "icongen: PNG encoding failed\n");
        return 1;
    }
    cairo_surface_destroy(surface);

    std::ofstream pngOut(argv[1], std::ios::binary);
    pngOut.write(reinterpret_cast<const char*>(png.data()),
                 static_cast<std::streamsize>(png.size()));
    // A failed open shows up here too, because writing to an unopened stream leaves it in the
    // failed state.
    if (!pngOut) {
        std::fprintf(stderr, "icongen: cannot write %s\n", argv[1]);
        return 1;
    }

    std::ofstream h(argv[2]);
    h << "// Generated by tools/icon/icongen at build time, with the same bytes as the icon PNG.\n"
      << "#pragma once\n\n#include <cstddef>\n\n"
      << "inline constexpr unsigned char kTavroIconPng[] = {";
    for (size_t i = 0; i < png.size(); ++i) {
        if (i % 16 == 0) { h << "\n   "; }
        char buf[8];
        // Each entry such as " 0x89," is six characters plus the terminator, which fits the eight
        // bytes of buf. The comma after the last entry is legal in an initializer list.
        std::snprintf(buf, sizeof buf, " 0x%02x,", png[i]);
        h << buf;
    }
    h << "\n};\ninline constexpr std::size_t kTavroIconPngSize = sizeof(kTavroIconPng);\n";
    if (!h) {
        std::fprintf(stderr, "icongen: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("icongen: %s (%dx%d, %zu bytes) and %s\n", argv[1], size, size, png.size(),
                argv[2]);
    return 0;
}
