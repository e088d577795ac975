#include "draw.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>

namespace cardgen {

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

namespace {

// Suit shapes are authored in a box from -1 to 1 (y down) and scaled by half the size.
void heartPath(cairo_t* cr) {
    cairo_move_to(cr, 0, -0.52);
    cairo_curve_to(cr, -0.08, -0.86, -0.34, -0.98, -0.56, -0.98);
    cairo_curve_to(cr, -0.86, -0.98, -1.0, -0.72, -1.0, -0.44);
    cairo_curve_to(cr, -1.0, 0.06, -0.48, 0.42, 0, 0.98);
    cairo_curve_to(cr, 0.48, 0.42, 1.0, 0.06, 1.0, -0.44);
    cairo_curve_to(cr, 1.0, -0.72, 0.86, -0.98, 0.56, -0.98);
    cairo_curve_to(cr, 0.34, -0.98, 0.08, -0.86, 0, -0.52);
    cairo_close_path(cr);
}

void diamondPath(cairo_t* cr) {
    // Gently concave sides read as a playing-card diamond rather than a plain rhombus.
    cairo_move_to(cr, 0, -1.0);
    cairo_curve_to(cr, 0.22, -0.62, 0.46, -0.3, 0.76, 0);
    cairo_curve_to(cr, 0.46, 0.3, 0.22, 0.62, 0, 1.0);
    cairo_curve_to(cr, -0.22, 0.62, -0.46, 0.3, -0.76, 0);
    cairo_curve_to(cr, -0.46, -0.3, -0.22, -0.62, 0, -1.0);
    cairo_close_path(cr);
}

void stemPath(cairo_t* cr, double top) {
    cairo_move_to(cr, -0.07, top);
    cairo_curve_to(cr, -0.1, 0.72, -0.26, 0.9, -0.48, 1.0);
    cairo_line_to(cr, 0.48, 1.0);
    cairo_curve_to(cr, 0.26, 0.9, 0.1, 0.72, 0.07, top);
    cairo_close_path(cr);
}

void spadePath(cairo_t* cr) {
    cairo_move_to(cr, 0, -1.0);
    cairo_curve_to(cr, -0.42, -0.5, -1.0, -0.2, -1.0, 0.26);
    cairo_curve_to(cr, -1.0, 0.56, -0.78, 0.74, -0.54, 0.74);
    cairo_curve_to(cr, -0.32, 0.74, -0.14, 0.62, -0.06, 0.46);
    cairo_line_to(cr, 0.06, 0.46);
    cairo_curve_to(cr, 0.14, 0.62, 0.32, 0.74, 0.54, 0.74);
    cairo_curve_to(cr, 0.78, 0.74, 1.0, 0.56, 1.0, 0.26);
    cairo_curve_to(cr, 1.0, -0.2, 0.42, -0.5, 0, -1.0);
    cairo_close_path(cr);
}

}  // namespace

void fillSuit(cairo_t* cr, Suit suit, double cx, double cy, double size) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size / 2, size / 2);
    cairo_new_path(cr);
    switch (suit) {
        case Suit::Heart:
            heartPath(cr);
            cairo_fill(cr);
            break;
        case Suit::Diamond:
            diamondPath(cr);
            cairo_fill(cr);
            break;
        case Suit::Spade:
            spadePath(cr);
            cairo_fill(cr);
            stemPath(cr, 0.3);
            cairo_fill(cr);
            break;
        case Suit::Club:
            // Each lobe is filled on its own so overlapping windings never cut holes.
            cairo_arc(cr, 0, -0.5, 0.44, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, -0.5, 0.16, 0.44, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, 0.5, 0.16, 0.44, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, 0, 0.02, 0.26, 0, 2 * M_PI);
            cairo_fill(cr);
            stemPath(cr, 0.2);
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + rotation + i * M_PI / 5;
        double r = (i % 2 == 0) ? outer : inner;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

double drawText(cairo_t* cr, const std::string& text, const std::string& font, double px, double cx,
                double cy, double maxWidth) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(font.c_str());
    pango_font_description_set_absolute_size(desc, px * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    double sx = 1.0;
    if (maxWidth > 0 && ink.width > maxWidth) sx = maxWidth / ink.width;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, sx, 1.0);
    // Centre on the ink box so digits and letters sit optically in the middle.
    cairo_move_to(cr, -(ink.x + ink.width / 2.0), -(ink.y + ink.height / 2.0));
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    pango_font_description_free(desc);
    g_object_unref(layout);
    return ink.width * sx;
}

void drawTextLeft(cairo_t* cr, const std::string& text, const std::string& font, double px,
                  double x, double cy) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string(font.c_str());
    pango_font_description_set_absolute_size(desc, px * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    cairo_move_to(cr, x, cy - (logical.y + logical.height / 2.0));
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(desc);
    g_object_unref(layout);
}

bool writePlist(const std::string& path, const std::string& textureName, int texW, int texH,
                const std::vector<Frame>& frames) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                    "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n");
    for (const Frame& fr : frames) {
        std::fprintf(
            f,
            "        <key>%s</key>\n        <dict>\n"
            "            <key>frame</key>\n            <string>{{%d,%d},{%d,%d}}</string>\n"
            "            <key>offset</key>\n            <string>{0,0}</string>\n"
            "            <key>rotated</key>\n            <false/>\n"
            "            <key>sourceColorRect</key>\n            <string>{{0,0},{%d,%d}}</string>\n"
            "            <key>sourceSize</key>\n            <string>{%d,%d}</string>\n"
            "        </dict>\n",
            fr.name.c_str(), fr.x, fr.y, fr.w, fr.h, fr.w, fr.h, fr.w, fr.h);
    }
    std::fprintf(f,
                 "    </dict>\n    <key>metadata</key>\n    <dict>\n"
                 "        <key>format</key>\n        <integer>2</integer>\n"
                 "        <key>realTextureFileName</key>\n        <string>%s</string>\n"
                 "        <key>size</key>\n        <string>{%d,%d}</string>\n"
                 "        <key>textureFileName</key>\n        <string>%s</string>\n"
                 "    </dict>\n</dict>\n</plist>\n",
                 textureName.c_str(), texW, texH, textureName.c_str());
    return std::fclose(f) == 0;
}

}  // namespace cardgen
