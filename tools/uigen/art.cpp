#include "art.h"

#include "words.h"

#include <cmath>
#include <vector>

namespace ui {

namespace {
// Strokes the path wide in the outline colour, then fills it: an outline outside the shape only.
void outlined(Canvas& c, const PathFn& path, Rgba fill, Rgba outline, double ow) {
    cairo_t* cr = c.cr;
    if (ow > 0) {
        cairo_new_path(cr);
        path(cr);
        setColour(cr, outline);
        cairo_set_line_width(cr, ow * 2);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    path(cr);
    setColour(cr, fill);
    cairo_fill(cr);
}

void capsule(cairo_t* cr, double x, double y, double w, double h) {
    roundRect(cr, x, y, w, h, w / 2);
}
}  // namespace

bool suitIsRed(int suit) { return suit == 1 || suit == 3; }
Rgba suitColour(int suit) { return suitIsRed(suit) ? pal::red : pal::ink; }

void suitPath(cairo_t* cr, int suit, double cx, double cy, double size) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size, size);
    switch (suit) {
        case 0:  // spade
            cairo_move_to(cr, 0, -0.5);
            cairo_curve_to(cr, 0.12, -0.34, 0.5, -0.14, 0.5, 0.1);
            cairo_curve_to(cr, 0.5, 0.28, 0.37, 0.37, 0.24, 0.37);
            cairo_curve_to(cr, 0.15, 0.37, 0.08, 0.33, 0.04, 0.26);
            cairo_curve_to(cr, 0.05, 0.37, 0.1, 0.45, 0.2, 0.5);
            cairo_line_to(cr, -0.2, 0.5);
            cairo_curve_to(cr, -0.1, 0.45, -0.05, 0.37, -0.04, 0.26);
            cairo_curve_to(cr, -0.08, 0.33, -0.15, 0.37, -0.24, 0.37);
            cairo_curve_to(cr, -0.37, 0.37, -0.5, 0.28, -0.5, 0.1);
            cairo_curve_to(cr, -0.5, -0.14, -0.12, -0.34, 0, -0.5);
            cairo_close_path(cr);
            break;
        case 1:  // heart
            cairo_move_to(cr, 0, 0.46);
            cairo_curve_to(cr, -0.12, 0.32, -0.5, 0.1, -0.5, -0.17);
            cairo_curve_to(cr, -0.5, -0.37, -0.36, -0.47, -0.24, -0.47);
            cairo_curve_to(cr, -0.12, -0.47, -0.03, -0.41, 0, -0.3);
            cairo_curve_to(cr, 0.03, -0.41, 0.12, -0.47, 0.24, -0.47);
            cairo_curve_to(cr, 0.36, -0.47, 0.5, -0.37, 0.5, -0.17);
            cairo_curve_to(cr, 0.5, 0.1, 0.12, 0.32, 0, 0.46);
            cairo_close_path(cr);
            break;
        case 2: {  // club: three leaves and a flared stem, all wound the same way
            const double r = 0.215;
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, -0.26, r, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, -0.265, 0.07, r, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.265, 0.07, r, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0.0, 0.16, 0, 2 * M_PI);
            cairo_move_to(cr, -0.05, 0.05);
            cairo_line_to(cr, 0.05, 0.05);
            cairo_curve_to(cr, 0.05, 0.3, 0.1, 0.44, 0.2, 0.5);
            cairo_line_to(cr, -0.2, 0.5);
            cairo_curve_to(cr, -0.1, 0.44, -0.05, 0.3, -0.05, 0.05);
            cairo_close_path(cr);
            break;
        }
        default:  // diamond, sides slightly drawn in
            cairo_move_to(cr, 0, -0.5);
            cairo_curve_to(cr, 0.12, -0.3, 0.24, -0.15, 0.38, 0);
            cairo_curve_to(cr, 0.24, 0.15, 0.12, 0.3, 0, 0.5);
            cairo_curve_to(cr, -0.12, 0.3, -0.24, 0.15, -0.38, 0);
            cairo_curve_to(cr, -0.24, -0.15, -0.12, -0.3, 0, -0.5);
            cairo_close_path(cr);
            break;
    }
    cairo_restore(cr);
}

void drawSuitBadge(Canvas& c, int suit, double cx, double cy, double size, double rim,
                   cairo_line_join_t join) {
    auto p = [&](cairo_t* k) { suitPath(k, suit, cx, cy, size); };
    softShadow(c,
               [&](cairo_t* k) {
                   p(k);
                   cairo_set_line_width(k, rim * 2);
                   cairo_set_line_join(k, join);
                   cairo_stroke_preserve(k);
               },
               size * 0.05, 0, size * 0.04, {0, 0, 0, 0.45});
    cairo_t* cr = c.cr;
    const cairo_line_join_t before = cairo_get_line_join(cr);
    cairo_set_line_join(cr, join);
    outlined(c, p, suitColour(suit), pal::white, rim);
    cairo_set_line_join(cr, before);
    // A soft highlight on the upper left gives the sign some body.
    cairo_save(cr);
    p(cr);
    cairo_clip(cr);
    cairo_pattern_t* g =
        cairo_pattern_create_linear(cx - size / 2, cy - size / 2, cx + size / 3, cy + size / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.18);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double ro, double ri, double rot) {
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + rot + i * M_PI / 5;
        const double r = i % 2 ? ri : ro;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void drawGoldStar(Canvas& c, double cx, double cy, double r, bool shadow) {
    cairo_t* cr = c.cr;
    auto p = [&](cairo_t* k) { starPath(k, cx, cy, r, r * 0.48); };
    if (shadow)
        softShadow(c,
                   [&](cairo_t* k) {
                       p(k);
                       cairo_set_line_width(k, r * 0.16);
                       cairo_stroke_preserve(k);
                   },
                   r * 0.08, 0, r * 0.06, {0, 0, 0, 0.45});
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    p(cr);
    setColour(cr, hex(0x7a4f0e));
    cairo_set_line_width(cr, r * 0.16);
    cairo_stroke(cr);
    p(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx, cy - r, cx, cy + r);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.93, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0.55, 0xf2 / 255.0, 0xb9 / 255.0, 0x3b / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0xc7 / 255.0, 0x82 / 255.0, 0x1c / 255.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Bevel: the facets towards the light are brighter.
    for (int i = 0; i < 5; ++i) {
        const double a0 = -M_PI / 2 + i * 2 * M_PI / 5;
        const double a1 = a0 + M_PI / 5;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * std::cos(a0), cy + r * std::sin(a0));
        cairo_line_to(cr, cx + r * 0.48 * std::cos(a1), cy + r * 0.48 * std::sin(a1));
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 0.9, i < 2 || i == 4 ? 0.28 : 0.0);
        cairo_fill(cr);
    }
}

namespace bstyle {
ButtonStyle gold() { return {hex(0xf7d27a), hex(0xc98a1e), hex(0x7d500e), hex(0x6b400a)}; }
ButtonStyle red() { return {hex(0xea6a55), hex(0xa92b1f), hex(0x6a1810), hex(0x5e140c)}; }
ButtonStyle green() { return {hex(0x4fb07a), hex(0x1a6040), hex(0x0c3a24), hex(0x0b3521)}; }
ButtonStyle blue() { return {hex(0x62a6e8), hex(0x2a62a8), hex(0x163a6a), hex(0x132f57)}; }
ButtonStyle cream() {
    return {hex(0xfffbef), hex(0xe8d9b0), hex(0x9c7430), hex(0x8a6428), pal::ink};
}
ButtonStyle grey() { return {hex(0xb8bcc0), hex(0x6c7278), hex(0x3a3e42), hex(0x2e3236)}; }
ButtonStyle purple() { return {hex(0xa884d8), hex(0x6a44a0), hex(0x3c2466), hex(0x341e5a)}; }
}  // namespace bstyle

void drawButtonAt(Canvas& c, double x, double y, double w, double h, const ButtonStyle& st,
                  const std::string& label, double fontSize, const IconFn& icon, double radius,
                  const std::string& subLabel) {
    cairo_t* cr = c.cr;
    const double bx = x + 2, by = y + 1.5, bw = w - 4, bh = h - 6;
    const double r = radius < 0 ? bh / 2 : radius;
    auto body = [&](cairo_t* k) { roundRect(k, bx, by, bw, bh, r); };
    softShadow(c, body, 2.2, 0, 2.6, {0, 0, 0, 0.5});
    body(cr);
    setColour(cr, st.border);
    cairo_fill(cr);
    const double in = 1.7;
    roundRect(cr, bx + in, by + in, bw - 2 * in, bh - 2 * in, std::max(0.0, r - in));
    cairo_pattern_t* g = cairo_pattern_create_linear(0, by, 0, by + bh);
    cairo_pattern_add_color_stop_rgb(g, 0, st.top.r, st.top.g, st.top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, st.bottom.r, st.bottom.g, st.bottom.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Gloss over the upper part.
    const double gin = in + 1.6;
    roundRect(cr, bx + gin, by + gin, bw - 2 * gin, bh * 0.44, std::max(0.0, r - gin));
    g = cairo_pattern_create_linear(0, by + gin, 0, by + gin + bh * 0.44);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.06);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    double textLeft = bx + r * 0.6, textRight = bx + bw - r * 0.6;
    if (icon) {
        const double isz = bh * 0.62;
        const double icx = bx + std::max(r, bh / 2) * 0.95 + 2;
        icon(c, icx, by + bh / 2, isz, st);
        textLeft = icx + isz / 2 + 2;
    }
    TextStyle ts;
    ts.size = fontSize;
    ts.fill = st.text;
    ts.outline = st.textOutline;
    ts.outlineW = st.text.r > 0.9 && st.text.g > 0.9 ? std::max(2.0, fontSize * 0.2) : 0;
    ts.maxWidth = textRight - textLeft;
    double cy = by + bh / 2 + 0.5;
    if (!subLabel.empty()) cy -= fontSize * 0.28;
    // A label of several words too long for one line takes two, at the size two lines fill the
    // button with, when that reads larger than the one line shrunk to fit; only then does it
    // shrink (and the fit check hears of it).
    const double oneLine = textWidth(label, fontSize);
    if (subLabel.empty() && breaksAtSpaces() && label.find(' ') != std::string::npos &&
        oneLine > ts.maxWidth) {
        size_t best = std::string::npos;
        double bestWidth = 0;
        for (size_t at = label.find(' '); at != std::string::npos; at = label.find(' ', at + 1)) {
            const double w = std::max(textWidth(label.substr(0, at), 1),
                                      textWidth(label.substr(at + 1), 1));
            if (best == std::string::npos || w < bestWidth) best = at, bestWidth = w;
        }
        const double twoLines = std::min({fontSize, bh * 0.4, ts.maxWidth / bestWidth});
        const double shrunk = fontSize * ts.maxWidth / oneLine;
        if (twoLines <= shrunk) best = std::string::npos;
        if (best != std::string::npos) {
        TextStyle line = ts;
        line.size = std::min(fontSize, bh * 0.4);
        line.outlineW = ts.outlineW > 0 ? std::max(2.0, line.size * 0.2) : 0;
        const double mid = (textLeft + textRight) / 2, half = line.size * 0.56;
        drawText(c, label.substr(0, best), mid, cy - half, line);
        drawText(c, label.substr(best + 1), mid, cy + half, line);
        return;
        }
    }
    drawText(c, label, (textLeft + textRight) / 2, cy, ts);
    if (!subLabel.empty()) {
        TextStyle s2 = ts;
        s2.size = fontSize * 0.48;
        s2.outlineW = ts.outlineW * 0.6;
        drawText(c, subLabel, (textLeft + textRight) / 2, cy + fontSize * 0.78, s2);
    }
}

void drawButton(Canvas& c, const ButtonStyle& st, const std::string& label, double fontSize,
                const IconFn& icon, double radius, const std::string& subLabel) {
    drawButtonAt(c, 0, 0, c.w, c.h, st, label, fontSize, icon, radius, subLabel);
}

void drawRoundButtonAt(Canvas& c, double cx, double cy, double r, const ButtonStyle& st,
                       const IconFn& glyph) {
    cairo_t* cr = c.cr;
    auto disc = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_arc(k, cx, cy, r, 0, 2 * M_PI);
    };
    softShadow(c, disc, r * 0.1, 0, r * 0.09, {0, 0, 0, 0.5});
    disc(cr);
    setColour(cr, st.border);
    cairo_fill(cr);
    const double in = std::max(1.5, r * 0.07);
    cairo_arc(cr, cx, cy, r - in, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    cairo_pattern_add_color_stop_rgb(g, 0, st.top.r, st.top.g, st.top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, st.bottom.r, st.bottom.g, st.bottom.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_save(cr);
    cairo_translate(cr, cx, cy - r * 0.42);
    cairo_scale(cr, 1, 0.55);
    cairo_arc(cr, 0, 0, r * 0.72, 0, 2 * M_PI);
    cairo_restore(cr);
    g = cairo_pattern_create_linear(0, cy - r, 0, cy);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.05);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    if (glyph) glyph(c, cx, cy + r * 0.02, r * 1.1, st);
}

void drawRoundButton(Canvas& c, const ButtonStyle& st, const IconFn& glyph) {
    const double r = std::min(c.w, c.h) / 2 - std::min(c.w, c.h) * 0.06;
    drawRoundButtonAt(c, c.w / 2, c.h / 2 - r * 0.04, r, st, glyph);
}

void iconStar(Canvas& c, double cx, double cy, double s, const ButtonStyle& st) {
    outlined(
        c, [&](cairo_t* k) { starPath(k, cx, cy, s * 0.5, s * 0.23); }, pal::white, st.textOutline,
        s * 0.07);
    cairo_t* cr = c.cr;
    starPath(cr, cx, cy, s * 0.3, s * 0.14);
    setColour(cr, hex(0xffd75e));
    cairo_fill(cr);
}

void iconRobot(Canvas& c, double cx, double cy, double s, const ButtonStyle& st) {
    auto head = [&](cairo_t* k) {
        roundRect(k, cx - s * 0.42, cy - s * 0.24, s * 0.84, s * 0.62, s * 0.16);
        cairo_new_sub_path(k);
        cairo_arc(k, cx, cy - s * 0.42, s * 0.09, 0, 2 * M_PI);
        roundRect(k, cx - s * 0.035, cy - s * 0.4, s * 0.07, s * 0.2, s * 0.03);
        roundRect(k, cx - s * 0.52, cy - s * 0.02, s * 0.12, s * 0.22, s * 0.05);
        roundRect(k, cx + s * 0.4, cy - s * 0.02, s * 0.12, s * 0.22, s * 0.05);
    };
    outlined(c, head, pal::white, st.textOutline, s * 0.07);
    cairo_t* cr = c.cr;
    setColour(cr, st.textOutline);
    cairo_arc(cr, cx - s * 0.17, cy + s * 0.04, s * 0.085, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx + s * 0.17, cy + s * 0.04, s * 0.085, 0, 2 * M_PI);
    cairo_fill(cr);
    roundRect(cr, cx - s * 0.16, cy + s * 0.2, s * 0.32, s * 0.06, s * 0.03);
    cairo_fill(cr);
}

void iconTwoPeople(Canvas& c, double cx, double cy, double s, const ButtonStyle& st) {
    auto person = [&](double px, double py, double k) {
        return [=](cairo_t* q) {
            cairo_new_sub_path(q);
            cairo_arc(q, px, py - s * 0.2 * k, s * 0.17 * k, 0, 2 * M_PI);
            cairo_new_sub_path(q);
            cairo_arc(q, px, py + s * 0.34 * k, s * 0.3 * k, M_PI, 2 * M_PI);
            cairo_close_path(q);
        };
    };
    outlined(c, person(cx + s * 0.2, cy - s * 0.02, 0.9), hex(0xffe6a8), st.textOutline, s * 0.07);
    outlined(c, person(cx - s * 0.16, cy + s * 0.04, 1.0), pal::white, st.textOutline, s * 0.07);
}

void iconGear(Canvas& c, double cx, double cy, double s, const ButtonStyle& st) {
    auto gear = [&](cairo_t* k) {
        const int teeth = 8;
        const double ro = s * 0.5, ri = s * 0.38;
        for (int i = 0; i < teeth * 4; ++i) {
            const double a = i * 2 * M_PI / (teeth * 4);
            const double r = (i % 4 == 0 || i % 4 == 1) ? ro : ri;
            const double x = cx + r * std::cos(a - M_PI / (teeth * 4)),
                         y = cy + r * std::sin(a - M_PI / (teeth * 4));
            if (i == 0)
                cairo_move_to(k, x, y);
            else
                cairo_line_to(k, x, y);
        }
        cairo_close_path(k);
    };
    outlined(c, gear, pal::white, st.textOutline, s * 0.07);
    cairo_t* cr = c.cr;
    cairo_arc(cr, cx, cy, s * 0.16, 0, 2 * M_PI);
    setColour(cr, st.textOutline);
    cairo_fill(cr);
}

void iconSpeaker(Canvas& c, double cx, double cy, double s, const ButtonStyle& st, bool on) {
    const double x0 = cx - s * 0.42;
    auto spk = [&](cairo_t* k) {
        cairo_move_to(k, x0, cy - s * 0.14);
        cairo_line_to(k, x0 + s * 0.2, cy - s * 0.14);
        cairo_line_to(k, x0 + s * 0.46, cy - s * 0.38);
        cairo_line_to(k, x0 + s * 0.46, cy + s * 0.38);
        cairo_line_to(k, x0 + s * 0.2, cy + s * 0.14);
        cairo_line_to(k, x0, cy + s * 0.14);
        cairo_close_path(k);
    };
    outlined(c, spk, pal::white, st.textOutline, s * 0.07);
    cairo_t* cr = c.cr;
    const double ax = x0 + s * 0.5;
    if (on) {
        for (int i = 0; i < 2; ++i) {
            const double r = s * (0.2 + 0.18 * i);
            cairo_new_path(cr);
            cairo_arc(cr, ax, cy, r, -M_PI / 3.2, M_PI / 3.2);
            setColour(cr, st.textOutline);
            cairo_set_line_width(cr, s * 0.22);
            cairo_stroke_preserve(cr);
            setColour(cr, pal::white);
            cairo_set_line_width(cr, s * 0.09);
            cairo_stroke(cr);
        }
    } else {
        // A small cross close to the cone, so it keeps clear of a label that follows the icon.
        const double x1 = ax + s * 0.02, x2 = ax + s * 0.28, d = s * 0.13;
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            cairo_move_to(cr, x1, cy - d);
            cairo_line_to(cr, x2, cy + d);
            cairo_move_to(cr, x2, cy - d);
            cairo_line_to(cr, x1, cy + d);
            setColour(cr, pass ? hex(0xff6a5a) : st.textOutline);
            cairo_set_line_width(cr, pass ? s * 0.09 : s * 0.2);
            cairo_stroke(cr);
        }
    }
}

void iconQuestion(Canvas& c, double cx, double cy, double s, const ButtonStyle& st) {
    TextStyle ts;
    ts.size = s * 0.85;
    ts.fill = pal::white;
    ts.outline = st.textOutline;
    ts.outlineW = s * 0.13;
    drawText(c, "?", cx, cy + s * 0.02, ts);
}

void iconHouse(Canvas& c, double cx, double cy, double s, const ButtonStyle& st) {
    auto house = [&](cairo_t* k) {
        cairo_move_to(k, cx, cy - s * 0.46);
        cairo_line_to(k, cx + s * 0.5, cy - s * 0.02);
        cairo_line_to(k, cx + s * 0.34, cy - s * 0.02);
        cairo_line_to(k, cx + s * 0.34, cy + s * 0.42);
        cairo_line_to(k, cx - s * 0.34, cy + s * 0.42);
        cairo_line_to(k, cx - s * 0.34, cy - s * 0.02);
        cairo_line_to(k, cx - s * 0.5, cy - s * 0.02);
        cairo_close_path(k);
    };
    outlined(c, house, pal::white, st.textOutline, s * 0.07);
    cairo_t* cr = c.cr;
    roundRect(cr, cx - s * 0.1, cy + s * 0.1, s * 0.2, s * 0.32, s * 0.04);
    setColour(cr, st.textOutline);
    cairo_fill(cr);
}

void iconRetry(Canvas& c, double cx, double cy, double s, const ButtonStyle& st) {
    cairo_t* cr = c.cr;
    const double r = s * 0.32;
    const double a0 = -M_PI * 0.35, a1 = M_PI * 1.35;
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, a0, a1);
        setColour(cr, pass ? pal::white : st.textOutline);
        cairo_set_line_width(cr, pass ? s * 0.13 : s * 0.27);
        cairo_stroke(cr);
        // Arrow head at the start of the arc, pointing along it (clockwise reads as "again").
        const double ex = cx + r * std::cos(a0), ey = cy + r * std::sin(a0);
        const double hs = s * (pass ? 0.22 : 0.3);
        cairo_new_path(cr);
        cairo_move_to(cr, ex + hs * 0.9, ey + hs * 0.05);
        cairo_line_to(cr, ex - hs * 0.45, ey - hs * 0.65);
        cairo_line_to(cr, ex - hs * 0.35, ey + hs * 0.75);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void iconCross(Canvas& c, double cx, double cy, double s, const ButtonStyle& st) {
    cairo_t* cr = c.cr;
    const double d = s * 0.26;
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - d, cy - d);
        cairo_line_to(cr, cx + d, cy + d);
        cairo_move_to(cr, cx + d, cy - d);
        cairo_line_to(cr, cx - d, cy + d);
        setColour(cr, pass ? pal::white : st.textOutline);
        cairo_set_line_width(cr, pass ? s * 0.13 : s * 0.25);
        cairo_stroke(cr);
    }
}

void iconPause(Canvas& c, double cx, double cy, double s, const ButtonStyle& st) {
    auto bars = [&](cairo_t* k) {
        roundRect(k, cx - s * 0.25, cy - s * 0.28, s * 0.16, s * 0.56, s * 0.04);
        roundRect(k, cx + s * 0.09, cy - s * 0.28, s * 0.16, s * 0.56, s * 0.04);
    };
    outlined(c, bars, pal::white, st.textOutline, s * 0.06);
}

void iconPlay(Canvas& c, double cx, double cy, double s, const ButtonStyle& st) {
    auto tri = [&](cairo_t* k) {
        cairo_move_to(k, cx - s * 0.26, cy - s * 0.34);
        cairo_line_to(k, cx + s * 0.36, cy);
        cairo_line_to(k, cx - s * 0.26, cy + s * 0.34);
        cairo_close_path(k);
    };
    outlined(c, tri, pal::white, st.textOutline, s * 0.07);
}

void iconCards(Canvas& c, double cx, double cy, double s, const ButtonStyle& st) {
    drawMiniCard(c, cx - s * 0.12, cy + s * 0.02, s * 0.5, -14, "", 0, false);
    drawMiniCard(c, cx + s * 0.14, cy, s * 0.5, 10, "A", 1, false);
}

void drawCardBack(cairo_t* cr, double x, double y, double w, double h) {
    const double r = w * 0.09;
    roundRect(cr, x, y, w, h, r);
    setColour(cr, pal::cream);
    cairo_fill(cr);
    const double in = w * 0.08;
    cairo_save(cr);
    roundRect(cr, x + in, y + in, w - 2 * in, h - 2 * in, r * 0.6);
    cairo_clip(cr);
    setColour(cr, hex(0xa8281e));
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 1, 0.75, 0.6, 0.35);
    cairo_set_line_width(cr, std::max(0.4, w * 0.025));
    const double step = w * 0.16;
    for (double t = -h; t < w + h; t += step) {
        cairo_move_to(cr, x + t, y);
        cairo_line_to(cr, x + t + h, y + h);
        cairo_move_to(cr, x + t, y);
        cairo_line_to(cr, x + t - h, y + h);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // Gold diamond in the middle.
    const double mx = x + w / 2, my = y + h / 2;
    cairo_move_to(cr, mx, my - w * 0.22);
    cairo_line_to(cr, mx + w * 0.16, my);
    cairo_line_to(cr, mx, my + w * 0.22);
    cairo_line_to(cr, mx - w * 0.16, my);
    cairo_close_path(cr);
    setColour(cr, pal::gold);
    cairo_fill_preserve(cr);
    setColour(cr, hex(0x7a4f0e));
    cairo_set_line_width(cr, std::max(0.4, w * 0.02));
    cairo_stroke(cr);
}

void drawMiniCard(Canvas& c, double cx, double cy, double w, double angleDeg,
                  const std::string& rank, int suit, bool shadow, bool simple) {
    cairo_t* cr = c.cr;
    const double h = w * 1.5, r = w * 0.09;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angleDeg * M_PI / 180);
    if (shadow)
        softShadow(c, [&](cairo_t* k) { roundRect(k, -w / 2, -h / 2, w, h, r); }, w * 0.06,
                   w * 0.02, w * 0.05, {0, 0, 0, 0.45});
    if (rank.empty()) {
        drawCardBack(cr, -w / 2, -h / 2, w, h);
        roundRect(cr, -w / 2, -h / 2, w, h, r);
        cairo_set_source_rgba(cr, 0.3, 0.2, 0.1, 0.6);
        cairo_set_line_width(cr, std::max(0.4, w * 0.015));
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    roundRect(cr, -w / 2, -h / 2, w, h, r);
    setColour(cr, hex(0xfffdf6));
    cairo_fill_preserve(cr);
    setColour(cr, hex(0xb9ad8e));
    cairo_set_line_width(cr, std::max(0.4, w * 0.02));
    cairo_stroke(cr);
    const Rgba col = suitColour(suit);
    TextStyle ts;
    ts.fill = col;
    if (simple) {
        ts.size = w * 0.62;
        drawText(c, rank, 0, -h * 0.17, ts);
        suitPath(cr, suit, 0, h * 0.2, w * 0.5);
        setColour(cr, col);
        cairo_fill(cr);
    } else {
        ts.size = w * 0.3;
        drawText(c, rank, -w * 0.3, -h * 0.36, ts);
        suitPath(cr, suit, -w * 0.3, -h * 0.2, w * 0.18);
        setColour(cr, col);
        cairo_fill(cr);
        suitPath(cr, suit, w * 0.04, h * 0.06, w * 0.52);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawArrow(Canvas& c, double x0, double y0, double x1, double y1, Rgba colour, double width,
               double bend) {
    cairo_t* cr = c.cr;
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    const double qx = mx + nx * bend, qy = my + ny * bend;
    // Tangent at the end of the quadratic curve.
    double tx = x1 - qx, ty = y1 - qy;
    const double tl = std::hypot(tx, ty);
    tx /= tl;
    ty /= tl;
    const double hl = width * 3.0, hw = width * 2.2;
    const double ex = x1 - tx * hl * 0.6, ey = y1 - ty * hl * 0.6;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, x0 + (qx - x0) * 2 / 3, y0 + (qy - y0) * 2 / 3, ex + (qx - ex) * 2 / 3,
                   ey + (qy - ey) * 2 / 3, ex, ey);
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - tx * hl - ty * hw, y1 - ty * hl + tx * hw);
    cairo_line_to(cr, x1 - tx * hl + ty * hw, y1 - ty * hl - tx * hw);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void drawDataFrame(Canvas& c, double x, double y, double w, double h) {
    cairo_t* cr = c.cr;
    const double r = h * 0.36;
    softShadow(c, [&](cairo_t* k) { roundRect(k, x + 1, y + 1, w - 2, h - 2, r); }, 1.2, 0, 1.0,
               {0, 0, 0, 0.55});
    roundRect(cr, x + 1, y + 1, w - 2, h - 2, r);
    setColour(cr, hex(0xb07a22));
    cairo_fill(cr);
    roundRect(cr, x + 2.2, y + 2.2, w - 4.4, h - 4.4, r - 1.2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0x0e / 255.0, 0x3a / 255.0, 0x25 / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0x07 / 255.0, 0x24 / 255.0, 0x16 / 255.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Thin light line along the inner top edge.
    roundRect(cr, x + 3.2, y + 3.0, w - 6.4, h - 6.0, r - 2);
    cairo_set_source_rgba(cr, 1, 0.9, 0.6, 0.22);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
}

void drawFlag(Canvas& c, double cx, double cy, double s) {
    cairo_t* cr = c.cr;
    const double px = cx - s * 0.3, top = cy - s * 0.42, bottom = cy + s * 0.44;
    auto cloth = [&](cairo_t* k) {
        cairo_move_to(k, px, top + s * 0.04);
        cairo_curve_to(k, px + s * 0.25, top - s * 0.04, px + s * 0.45, top + s * 0.1,
                       px + s * 0.68, top + s * 0.03);
        cairo_line_to(k, px + s * 0.56, top + s * 0.24);
        cairo_line_to(k, px + s * 0.68, top + s * 0.47);
        cairo_curve_to(k, px + s * 0.45, top + s * 0.54, px + s * 0.25, top + s * 0.4, px,
                       top + s * 0.48);
        cairo_close_path(k);
    };
    auto pole = [&](cairo_t* k) {
        roundRect(k, px - s * 0.045, top, s * 0.09, bottom - top, s * 0.04);
        cairo_new_sub_path(k);
        cairo_arc(k, px, top - s * 0.02, s * 0.075, 0, 2 * M_PI);
    };
    softShadow(c,
               [&](cairo_t* k) {
                   cloth(k);
                   pole(k);
               },
               s * 0.04, 0, s * 0.04, {0, 0, 0, 0.5});
    outlined(c, cloth, pal::red, hex(0x4a0f08), s * 0.04);
    cloth(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(px, top, px + s * 0.7, top + s * 0.5);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.3);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    starPath(cr, px + s * 0.3, top + s * 0.23, s * 0.12, s * 0.055);
    setColour(cr, hex(0xffe08a));
    cairo_fill(cr);
    outlined(c, pole, pal::gold, hex(0x5a3a08), s * 0.03);
}

void drawPadlock(Canvas& c, double cx, double cy, double s) {
    cairo_t* cr = c.cr;
    softShadow(c,
               [&](cairo_t* k) {
                   roundRect(k, cx - s * 0.36, cy - s * 0.06, s * 0.72, s * 0.52, s * 0.1);
               },
               s * 0.05, 0, s * 0.05, {0, 0, 0, 0.5});
    // Shackle.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - s * 0.22, cy);
        cairo_line_to(cr, cx - s * 0.22, cy - s * 0.16);
        cairo_arc(cr, cx, cy - s * 0.16, s * 0.22, M_PI, 2 * M_PI);
        cairo_line_to(cr, cx + s * 0.22, cy);
        setColour(cr, pass ? hex(0xc9ced3) : hex(0x33383c));
        cairo_set_line_width(cr, pass ? s * 0.08 : s * 0.14);
        cairo_stroke(cr);
    }
    auto body = [&](cairo_t* k) {
        roundRect(k, cx - s * 0.36, cy - s * 0.06, s * 0.72, s * 0.52, s * 0.1);
    };
    outlined(c, body, pal::gold, hex(0x5a3a08), s * 0.035);
    body(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - s * 0.06, 0, cy + s * 0.46);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.97, 0.8, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.4, 0.2, 0, 0.3);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    setColour(cr, hex(0x3a2606));
    cairo_arc(cr, cx, cy + s * 0.14, s * 0.07, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, cx - s * 0.035, cy + s * 0.16);
    cairo_line_to(cr, cx + s * 0.035, cy + s * 0.16);
    cairo_line_to(cr, cx + s * 0.05, cy + s * 0.32);
    cairo_line_to(cr, cx - s * 0.05, cy + s * 0.32);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void drawHand(Canvas& c, double cx, double cy, double s) {
    cairo_t* cr = c.cr;
    auto hand = [&](cairo_t* k) {
        roundRect(k, cx - s * 0.25, cy - s * 0.06, s * 0.5, s * 0.5, s * 0.18);
        const double fx[4] = {-0.25, -0.12, 0.01, 0.14};
        const double ft[4] = {-0.28, -0.43, -0.46, -0.36};
        for (int i = 0; i < 4; ++i)
            capsule(k, cx + s * fx[i], cy + s * ft[i], s * 0.12, s * (0.3 - ft[i]) * 0.9);
        cairo_save(k);
        cairo_translate(k, cx + s * 0.2, cy + s * 0.16);
        cairo_rotate(k, 0.85);
        capsule(k, -s * 0.075, -s * 0.36, s * 0.15, s * 0.42);
        cairo_restore(k);
    };
    softShadow(c, hand, s * 0.05, 0, s * 0.05, {0, 0, 0, 0.5});
    outlined(c, hand, hex(0xfff3d6), hex(0x5a3a18), s * 0.05);
    // Finger creases.
    cairo_set_source_rgba(cr, 0.55, 0.35, 0.15, 0.5);
    cairo_set_line_width(cr, s * 0.02);
    for (double fx : {-0.13, 0.0, 0.13}) {
        cairo_move_to(cr, cx + s * fx, cy - s * 0.1);
        cairo_line_to(cr, cx + s * fx, cy + s * 0.04);
    }
    cairo_stroke(cr);
}

void drawClock(Canvas& c, double cx, double cy, double s) {
    cairo_t* cr = c.cr;
    const double r = s * 0.46;
    auto disc = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_arc(k, cx, cy, r, 0, 2 * M_PI);
    };
    softShadow(c, disc, s * 0.05, 0, s * 0.05, {0, 0, 0, 0.5});
    // Bells on top.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * r * 0.62, cy - r * 0.82);
        cairo_rotate(cr, side * 0.6);
        cairo_arc(cr, 0, 0, r * 0.3, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        cairo_restore(cr);
        setColour(cr, pal::gold);
        cairo_fill_preserve(cr);
        setColour(cr, hex(0x5a3a08));
        cairo_set_line_width(cr, s * 0.03);
        cairo_stroke(cr);
    }
    outlined(c, disc, pal::gold, hex(0x5a3a08), s * 0.035);
    cairo_arc(cr, cx, cy, r * 0.82, 0, 2 * M_PI);
    setColour(cr, hex(0xfffaf0));
    cairo_fill(cr);
    setColour(cr, pal::ink);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        const double r0 = i % 3 == 0 ? r * 0.58 : r * 0.66;
        cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
        cairo_line_to(cr, cx + r * 0.74 * std::cos(a), cy + r * 0.74 * std::sin(a));
    }
    cairo_set_line_width(cr, s * 0.035);
    cairo_stroke(cr);
    cairo_set_line_width(cr, s * 0.07);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx - r * 0.32, cy - r * 0.22);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.12, cy - r * 0.56);
    cairo_stroke(cr);
    setColour(cr, pal::red);
    cairo_set_line_width(cr, s * 0.025);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.45, cy + r * 0.3);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, s * 0.045, 0, 2 * M_PI);
    cairo_fill(cr);
}

}  // namespace ui

namespace ui {

double drawLettering(Canvas& c, const std::string& text, double x, double y, double size,
                     Letter scheme, int align, double maxWidth) {
    struct Scheme {
        unsigned top, mid, bottom, outline, rim;
    };
    Scheme s{};
    switch (scheme) {
        case Letter::Gold: s = {0xfff6c4, 0xf4c04a, 0xb8741a, 0x5a2e08, 0xfff7e0}; break;
        case Letter::Red: s = {0xffb4a0, 0xe8503c, 0x9c2216, 0x4a0c06, 0xfff4e6}; break;
        case Letter::Blue: s = {0xd6ecff, 0x6fa8e6, 0x2c5aa0, 0x0e2448, 0xeef6ff}; break;
        case Letter::Silver: s = {0xffffff, 0xdfe6ea, 0x98a6ae, 0x23323a, 0xffffff}; break;
        case Letter::Ink: s = {0x5a5a5a, 0x2f2f2f, 0x161616, 0xffffff, 0xd9a441}; break;
        case Letter::Green: s = {0xe2ffd8, 0x7fd08a, 0x2a8048, 0x0b3521, 0xf4fff0}; break;
    }
    double sz = size;
    if (maxWidth > 0) {
        // The rim is part of the lettering and stays inside the box too (the Japanese pictures
        // were drawn and reviewed with boxes that held the letters only).
        const double rim = std::max(2.5, size * 0.1) + std::max(3.0, size * 0.09);
        const double room = maxWidth - (isSourceLanguage() ? 0 : rim);
        const double tw = textWidth(text, size);
        if (tw > room) {
            sz = size * room / tw;
            noteFit(text, room / tw, tw, room);
        }
    }
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - sz * 0.45, 0, y + sz * 0.45);
    const Rgba a = hex(s.top), b = hex(s.mid), d = hex(s.bottom);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, b.r, b.g, b.b);
    cairo_pattern_add_color_stop_rgb(g, 1, d.r, d.g, d.b);
    TextStyle ts;
    ts.size = sz;
    ts.fillPattern = g;
    ts.outline = hex(s.outline);
    ts.outlineW = std::max(2.5, sz * 0.1);
    ts.outline2 = hex(s.rim);
    ts.outline2W = ts.outlineW + std::max(3.0, sz * 0.09);
    ts.shadow = {0, 0, 0, 0.55};
    ts.shadowDy = std::max(1.5, sz * 0.05);
    ts.shadowBlur = std::max(1.5, sz * 0.05);
    ts.align = align;
    // Keep the rim inside the given box when aligning to an edge.
    const double inset = ts.outline2W / 2;
    const double w = drawText(c, text, align < 0 ? x + inset : align > 0 ? x - inset : x, y, ts);
    cairo_pattern_destroy(g);
    return w;
}

void drawPanel(Canvas& c, double x, double y, double w, double h, double r) {
    cairo_t* cr = c.cr;
    softShadow(c, [&](cairo_t* k) { roundRect(k, x, y, w, h, r); }, 2.5, 0, 2.5, {0, 0, 0, 0.5});
    roundRect(cr, x, y, w, h, r);
    setColour(cr, hex(0x7d500e));
    cairo_fill(cr);
    roundRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, r - 1.5);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + w * 0.4, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0xf8 / 255.0, 0xd8 / 255.0, 0x84 / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0xd9 / 255.0, 0xa4 / 255.0, 0x41 / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0xb0 / 255.0, 0x78 / 255.0, 0x22 / 255.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    const double in = 7;
    roundRect(cr, x + in, y + in, w - 2 * in, h - 2 * in, std::max(2.0, r - in));
    setColour(cr, hex(0x8a5c14));
    cairo_fill(cr);
    roundRect(cr, x + in + 1, y + in + 1, w - 2 * in - 2, h - 2 * in - 2,
              std::max(2.0, r - in - 1));
    g = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0xfc / 255.0, 0xf7 / 255.0, 0xe8 / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0xf1 / 255.0, 0xe6 / 255.0, 0xc8 / 255.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A fine inner line keeps the cream from looking flat.
    const double in2 = in + 4;
    roundRect(cr, x + in2, y + in2, w - 2 * in2, h - 2 * in2, std::max(2.0, r - in2));
    cairo_set_source_rgba(cr, 0.85, 0.64, 0.25, 0.55);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

void drawHeaderRibbon(Canvas& c, double cx, double cy, double w, double h, const std::string& text,
                      double size) {
    cairo_t* cr = c.cr;
    auto rib = [&](cairo_t* k) {
        const double e = h * 0.35;
        cairo_move_to(k, cx - w / 2, cy - h / 2);
        cairo_line_to(k, cx + w / 2, cy - h / 2);
        cairo_line_to(k, cx + w / 2 - e, cy);
        cairo_line_to(k, cx + w / 2, cy + h / 2);
        cairo_line_to(k, cx - w / 2, cy + h / 2);
        cairo_line_to(k, cx - w / 2 + e, cy);
        cairo_close_path(k);
    };
    softShadow(c, rib, 1.6, 0, 1.6, {0, 0, 0, 0.4});
    rib(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - h / 2, 0, cy + h / 2);
    cairo_pattern_add_color_stop_rgb(g, 0, 0x3a / 255.0, 0x9a / 255.0, 0x66 / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0x14 / 255.0, 0x52 / 255.0, 0x33 / 255.0);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, pal::gold);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    TextStyle ts;
    ts.size = size;
    ts.outline = hex(0x0b3521);
    ts.outlineW = size * 0.2;
    ts.maxWidth = w - h * 1.2;
    drawText(c, text, cx, cy, ts);
}

}  // namespace ui
