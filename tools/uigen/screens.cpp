// Full-screen pictures: the table backgrounds and the title screens.
#include "art.h"
#include "uigen.h"
#include "words.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Eases from 0 to 1 as x goes from e0 to e1, with zero slope at both ends so that shading shows no
// visible edge. The clamp holds the result at 0 or 1 outside that range: smooth(0, 0.45, 0.225) is
// 0.5 and smooth(0, 0.45, 0.6) is 1. e0 and e1 must differ, because their difference is the
// divisor.
double smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Green baize: a slightly lighter middle, darker edges, fine felt grain and a soft mottle.
void paintBaize(Canvas& c, unsigned seed) {
    // The pixels are written directly below, so cairo must first finish pending drawing. The
    // matching cairo_surface_mark_dirty at the end tells it that the memory has changed.
    cairo_surface_flush(c.surface);
    const int pw = cairo_image_surface_get_width(c.surface),
              ph = cairo_image_surface_get_height(c.surface);
    // The stride is in bytes and may exceed 4 * pw because of row padding, so rows are found
    // through it and never through the width.
    const int stride = cairo_image_surface_get_stride(c.surface);
    unsigned char* d = cairo_image_surface_get_data(c.surface);
    const Rgba light = mix(pal::table, hex(0x2e8a5a), 0.45);
    for (int y = 0; y < ph; ++y) {
        for (int x = 0; x < pw; ++x) {
            // Pixel centres mapped to fractions of the picture, which makes the shading fit either
            // height. Subtracting 0.48 puts the brightest point slightly above the middle.
            const double u = (x + 0.5) / pw - 0.5, v = (y + 0.5) / ph - 0.48;
            // The weight 1.6 makes the light fall off faster sideways. Half way down, the side
            // edges are at about 0.63, while a bottom corner reaches about 0.82, past the 0.78
            // where the dark edge colour has its full 95% share.
            const double dist = std::sqrt(u * u * 1.6 + v * v);
            Rgba col = mix(light, pal::table, smooth(0.0, 0.45, dist));
            col = mix(col, pal::tableDark, smooth(0.36, 0.78, dist) * 0.95);
            const double mottle =
                valueNoise(x, y, 90, seed) * 0.6 + valueNoise(x, y, 23, seed + 1) * 0.4 - 0.5;
            const double grain = hashNoise(x, y, seed + 2) - 0.5;
            // Felt fibres: short streaks along one direction.
            const double fibre =
                valueNoise(x * 0.35 + y * 0.9, y * 0.35 - x * 0.9, 2.2, seed + 3) - 0.5;
            // One factor scales all three channels, so the texture changes the brightness of the
            // green and not its hue.
            const double k = 1 + mottle * 0.07 + grain * 0.06 + fibre * 0.05;
            // Rounds first and clamps while the value is still a long. Without the clamp a bright
            // pixel, say 260, would wrap to 4 when narrowed to a byte.
            auto px = [&](double ch) {
                return (unsigned char)std::clamp(std::lround(ch * k * 255), 0L, 255L);
            };
            // The row offset is added in bytes before the cast, and x then counts whole 32-bit
            // pixels. Alpha is fully opaque, so the colour needs no premultiplying.
            uint32_t* p = reinterpret_cast<uint32_t*>(d + y * stride) + x;
            *p = 0xff000000u | (uint32_t(px(col.r)) << 16) | (uint32_t(px(col.g)) << 8) | px(col.b);
        }
    }
    cairo_surface_mark_dirty(c.surface);
}

// A dashed gold stitch line across the table.
void stitch(Canvas& c, double y) {
    // Strokes the line twice with the same dash and width: first a dark copy 0.6 lower as the
    // shadow, then the gold on top, so that each gold dash has its own shadow.
    cairo_t* cr = c.cr;
    const double dash[2] = {4, 3};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, 0, y + 0.6);
    cairo_line_to(cr, c.w, y + 0.6);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, c.w, y);
    setColour(cr, {pal::gold.r, pal::gold.g, pal::gold.b, 0.55});
    cairo_stroke(cr);
    // The dash pattern stays in the cairo context, so it is cleared here; otherwise later strokes
    // on the same canvas would come out dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Darker bands along the top (status panels) and the bottom (button bar), as if the baize were padded.
void rails(Canvas& c, double top, double bottom) {
    cairo_t* cr = c.cr;
    // The band runs 6 units past top to fade out softly. With top = 33 the gradient is 39 long and
    // its middle stop sits at 33/39, about 0.85: the dark thins slowly to 0.22 down to the band's
    // edge, then drops to nothing.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, top + 6);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0.05, 0.02, 0.45);
    cairo_pattern_add_color_stop_rgba(g, top / (top + 6), 0, 0.05, 0.02, 0.22);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0.05, 0.02, 0.0);
    cairo_rectangle(cr, 0, 0, c.w, top + 6);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so ours is released at once and g
    // can be reused for the bottom band.
    cairo_pattern_destroy(g);
    // The same band upside down. With bottom = 44 it is 50 high, and the fade fills its first
    // 6/50, or 0.12.
    g = cairo_pattern_create_linear(0, c.h - bottom - 6, 0, c.h);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0.05, 0.02, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 6 / (bottom + 6), 0, 0.05, 0.02, 0.2);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0.05, 0.02, 0.4);
    cairo_rectangle(cr, 0, c.h - bottom - 6, c.w, bottom + 6);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    stitch(c, top + 1.5);
    stitch(c, c.h - bottom - 1.5);
}

// Type 1 is the 568-high picture and any other value gives the 480-high one; the number also goes
// into the file name. The fixed seed makes repeated runs draw the same felt.
void background(int type) {
    const double h = type == 1 ? 568 : 480;
    Canvas c(320, h);
    paintBaize(c, 11);
    rails(c, 33, 44);
    c.saveJpeg("bg/back_ground" + std::to_string(type) + ".jpg");
}

void title(int type) {
    const double h = type == 1 ? 568 : 480;
    Canvas c(320, h);
    cairo_t* cr = c.cr;
    paintBaize(c, 29);
    // A warm spotlight behind the name.
    cairo_pattern_t* spot = cairo_pattern_create_radial(160, 150, 10, 160, 150, 200);
    cairo_pattern_add_color_stop_rgba(spot, 0, 1, 0.93, 0.6, 0.22);
    cairo_pattern_add_color_stop_rgba(spot, 1, 1, 0.93, 0.6, 0.0);
    cairo_set_source(cr, spot);
    cairo_paint(cr);
    cairo_pattern_destroy(spot);

    // The buttons' area (bottom part) gets a soft dark panel so the buttons stand out.
    const double btnTop = type == 1 ? 568 - 292 : 480 - 224;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, btnTop - 30, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0.04, 0.02, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 0.25, 0, 0.04, 0.02, 0.18);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0.04, 0.02, 0.4);
    cairo_rectangle(cr, 0, btnTop - 30, 320, h - btnTop + 30);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    // A fan of five cards above the name; the how-to button sits at the top right, so the fan
    // is centred a little to the left of it and kept below it.
    struct Fan {
        const char* rank;
        int suit;
    };
    const Fan fan[5] = {{"", 0}, {"K", 3}, {"A", 0}, {"Q", 1}, {"J", 2}};
    const double pivotX = 152, pivotY = type == 1 ? 240 : 218, cw = 50;
    const double spread[5] = {-34, -17, 0, 17, 34};
    const double radius = type == 1 ? 130 : 118;
    for (int i = 0; i < 5; ++i) {
        const double a = spread[i] * M_PI / 180;
        const double cx = pivotX + std::sin(a) * radius, cy = pivotY - std::cos(a) * radius;
        drawMiniCard(c, cx, cy, cw, spread[i], fan[i].rank, fan[i].suit);
    }

    // The name.
    const double nameY = type == 1 ? 190 : 176;
    cairo_pattern_t* goldText = cairo_pattern_create_linear(0, nameY - 34, 0, nameY + 30);
    cairo_pattern_add_color_stop_rgb(goldText, 0, 1.0, 0.96, 0.72);
    cairo_pattern_add_color_stop_rgb(goldText, 0.45, 0xf3 / 255.0, 0xc2 / 255.0, 0x4a / 255.0);
    cairo_pattern_add_color_stop_rgb(goldText, 1, 0xb8 / 255.0, 0x76 / 255.0, 0x16 / 255.0);
    TextStyle name;
    name.size = 84;
    name.fillPattern = goldText;
    name.outline = hex(0x5a2e08);
    name.outlineW = 7;
    name.outline2 = pal::cream;
    name.outline2W = 13;
    name.shadow = {0, 0, 0, 0.6};
    name.shadowDy = 5;
    name.shadowBlur = 5;
    name.letterSpacing = 1;
    drawText(c, "Tavro", 160, nameY, name);
    cairo_pattern_destroy(goldText);

    // Subtitle on a red ribbon, between two suit ornaments: a longer subtitle moves them out
    // and the ribbon's ends with them, up to the screen's edges.
    const double ry = nameY + 56;
    const std::string subtitle = tr("トランプ神経衰弱");
    const double ornament = 11, maxOffset = 160 - 26;
    const double offset =
        std::clamp(textWidth(subtitle, 19, 2) / 2 + ornament / 2 + 6, 96.0, maxOffset);
    const double end = offset + 12;  // the ribbon's square end, past the ornament
    auto ribbon = [&](cairo_t* k) {
        cairo_move_to(k, 160 - end, ry - 15);
        cairo_line_to(k, 160 + end, ry - 15);
        cairo_line_to(k, 160 + end + 10, ry);
        cairo_line_to(k, 160 + end, ry + 15);
        cairo_line_to(k, 160 - end, ry + 15);
        cairo_line_to(k, 160 - end - 10, ry);
        cairo_close_path(k);
    };
    softShadow(c, ribbon, 3, 0, 3, {0, 0, 0, 0.5});
    ribbon(cr);
    g = cairo_pattern_create_linear(0, ry - 15, 0, ry + 15);
    cairo_pattern_add_color_stop_rgb(g, 0, 0xd9 / 255.0, 0x4d / 255.0, 0x3c / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0x9a / 255.0, 0x24 / 255.0, 0x1a / 255.0);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, pal::gold);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    TextStyle sub;
    sub.size = 19;
    sub.fill = pal::cream;
    sub.outline = hex(0x5e140c);
    sub.outlineW = 3.5;
    sub.letterSpacing = 2;
    sub.maxWidth = 2 * (maxOffset - ornament / 2 - 6);
    drawText(c, subtitle, 160, ry, sub);
    for (int side = -1; side <= 1; side += 2) {
        suitPath(cr, side < 0 ? 1 : 0, 160 + side * offset, ry, ornament);
        setColour(cr, pal::gold);
        cairo_fill(cr);
    }

    // The table edge at the very bottom.
    stitch(c, h - 8);
    c.saveJpeg("title/title_" + std::to_string(type) + ".jpg");
}

}  // namespace

void makeBackgrounds() {
    background(1);
    background(2);
}

void makeTitles() {
    title(1);
    title(2);
}

}  // namespace ui
