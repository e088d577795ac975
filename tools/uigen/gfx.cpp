/*
 * Draws text, soft shadows and rounded shapes with cairo and Pango, and encodes finished canvases
 * as PNG or JPEG. A Canvas is addressed in points and holds two pixels per point. Drawing
 * functions add to its surface; the save methods encode that surface in memory and hand the bytes
 * to store(), which picks the path from the output folder and the current language. Text measuring
 * and drawing share makeLayout(), so a width measured beforehand matches what is drawn later. The
 * output folder is shared state and has to be set before the first save.
 */
#include "gfx.h"

#include <jpeglib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "words.h"

namespace ui {

namespace {
std::string gOutDir = ".";

// Does not return, so callers carry on without an error path. std::exit does not unwind the stack,
// so destructors of the callers' local objects do not run.
void die(const std::string& msg) {
    std::fprintf(stderr, "uigen: %s\n", msg.c_str());
    std::exit(1);
}

// Binary mode keeps the bytes exact for the comparison in store(). A file that cannot be opened
// gives an empty string, which differs from any encoded picture.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The source language's pictures go straight into the output folder. Another language's go
// under lang/<code>/, and only those that differ from the source language's: the game falls
// back to the source picture for the rest.
void store(const std::string& rel, const std::string& bytes) {
    closePicture(rel);
    namespace fs = std::filesystem;
    fs::path p = fs::path(gOutDir) / rel;
    if (!isSourceLanguage()) {
        const fs::path own = fs::path(gOutDir) / "lang" / language() / rel;
        // The comparison needs the source language's picture to be on disk already, so that
        // language has to be generated first. If the source picture is missing, the language's own
        // copy is written.
        if (fs::exists(p) && slurp(p) == bytes) {
            // An earlier run may have left a copy that is now the same as the source picture;
            // removing it lets the fallback apply. Nothing happens if there is no such file.
            fs::remove(own);
            return;
        }
        p = own;
    }
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) die("cannot write " + p.string());
}

// Cairo hands over the PNG in consecutive chunks, so each is appended. The closure is the string
// that savePng() passes in.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Fixed font options so every machine hints and antialiases alike.
void fixFontOptions(PangoContext* ctx) {
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    // With metric hinting on, glyph advances would be rounded to whole pixels, and a text's width
    // would no longer follow its size closely when drawText() scales it.
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(ctx, fo);
    cairo_font_options_destroy(fo);
}

// Digits and signs read alike in every language: set in the Japanese face, they leave a picture
// that holds nothing else (a level's number, the help button's "?") the same in every language,
// so no language needs a copy of it.
const char* faceFor(const std::string& text) {
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so a sign such as "★" also
    // selects the language's face, while "12" or "?" does not. The unsigned type keeps isalpha()
    // within its valid range.
    for (unsigned char ch : text)
        if (std::isalpha(ch) || ch >= 0x80) return fontFamily();
    return "Noto Sans CJK JP";
}

// The caller owns the returned layout and releases it with g_object_unref. The default face is
// evaluated at each call, so it follows the current language.
PangoLayout* makeLayout(cairo_t* cr, double size, double letterSpacing,
                        const char* face = fontFamily()) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    fixFontOptions(pango_layout_get_context(layout));
    // The layout must be told that its context changed, or it may go on using what it worked out
    // with the old font options.
    pango_layout_context_changed(layout);
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, face);
    pango_font_description_set_weight(fd, PANGO_WEIGHT_BOLD);
    // An absolute size is in the canvas's own units and does not depend on a screen resolution, as
    // a size in typographic points would.
    pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    // Setting markup on a layout replaces its attribute list, this spacing included;
    // drawParagraph() therefore asks for a spacing of 0.
    if (letterSpacing != 0) {
        PangoAttrList* al = pango_attr_list_new();
        pango_attr_list_insert(al, pango_attr_letter_spacing_new(int(letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, al);
        pango_attr_list_unref(al);
    }
    return layout;
}

// Three box passes approximate a Gaussian.
void boxBlurAlpha(std::vector<float>& a, int w, int h, int r) {
    // A radius of 0 leaves the mask sharp.
    if (r < 1) return;
    std::vector<float> tmp(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            // A running sum over 2r + 1 pixels makes the cost independent of the radius. Positions
            // past an edge repeat the edge pixel: with r = 1 the row 0, 0, 9 becomes 0, 3, 6.
            double acc = 0;
            for (int x = -r; x <= r; ++x) acc += a[y * w + std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                tmp[y * w + x] = float(acc / (2 * r + 1));
                acc += a[y * w + std::min(x + r + 1, w - 1)] - a[y * w + std::max(x - r, 0)];
            }
        }
        // The columns are read from tmp and written back to a, so each pass starts from the result
        // of the one before and the final result ends up in a.
        for (int x = 0; x < w; ++x) {
            double acc = 0;
            for (int y = -r; y <= r; ++y) acc += tmp[std::clamp(y, 0, h - 1) * w + x];
            for (int y = 0; y < h; ++y) {
                a[y * w + x] = float(acc / (2 * r + 1));
                acc += tmp[std::min(y + r + 1, h - 1) * w + x] - tmp[std::max(y - r, 0) * w + x];
            }
        }
    }
}
}  // namespace

// Takes 0xRRGGBB: 0x8a5c14 gives 138/255, 92/255 and 20/255.
Rgba hex(unsigned rgb, double a) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

// Blends all four channels in a straight line: t = 0 gives a, t = 1 gives b. Values of t outside 0
// to 1 are not clamped.
Rgba mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

void setColour(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void setOutputDir(const std::string& dir) { gOutDir = dir; }
const std::string& outputDir() { return gOutDir; }

// A canvas of 168 by 48 points gets 336 by 96 pixels. The scale of 2 set below lets all drawing
// code keep to points.
Canvas::Canvas(double wPt, double hPt) : w(wPt), h(hPt) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::lround(wPt * 2)),
                                         int(std::lround(hPt * 2)));
    cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void Canvas::savePng(const std::string& rel) const {
    cairo_surface_flush(surface);
    // The picture is encoded into memory first because store() must compare the whole of it before
    // deciding whether to write a file.
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        die("cannot encode " + rel);
    store(rel, bytes);
}

void Canvas::saveJpeg(const std::string& rel, int quality) const {
    cairo_surface_flush(surface);
    const int pw = cairo_image_surface_get_width(surface),
              ph = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = pw;
    cinfo.image_height = ph;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and optimised
    // coding come after, since this call would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(pw * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are stride bytes apart, which may be more than the pixels need. Each pixel is one
        // native-endian 32-bit word, so the shifts below hold for either byte order.
        const uint32_t* src =
            reinterpret_cast<const uint32_t*>(data + cinfo.next_scanline * stride);
        for (int x = 0; x < pw;
             ++x) {  // backgrounds are opaque, so premultiplication does not matter
            row[x * 3] = (src[x] >> 16) & 255;
            row[x * 3 + 1] = (src[x] >> 8) & 255;
            row[x * 3 + 2] = src[x] & 255;
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The library may move the buffer as it grows, and the final address and size are only set by
    // jpeg_finish_compress. The buffer comes from malloc and belongs to this function, hence the
    // free() after copying.
    const std::string bytes(reinterpret_cast<const char*>(mem), memSize);
    std::free(mem);
    store(rel, bytes);
}

// Fills the path into an alpha mask, blurs it and paints the colour through it. Only the shadow is
// drawn, so callers draw the shape itself afterwards, on top.
void softShadow(Canvas& c, const PathFn& path, double blurPt, double dx, double dy, Rgba colour) {
    const int pw = cairo_image_surface_get_width(c.surface),
              ph = cairo_image_surface_get_height(c.surface);
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, pw, ph);
    cairo_t* mc = cairo_create(m);
    cairo_matrix_t mat;
    cairo_get_matrix(c.cr, &mat);
    // Copying the canvas's transform lets the path callback use the same coordinates here as on
    // the canvas; the offset is then in points too.
    cairo_set_matrix(mc, &mat);
    cairo_translate(mc, dx, dy);
    path(mc);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_fill(mc);
    cairo_destroy(mc);
    cairo_surface_flush(m);
    const int stride = cairo_image_surface_get_stride(m);
    unsigned char* d = cairo_image_surface_get_data(m);
    std::vector<float> a(size_t(pw) * ph);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) a[y * pw + x] = d[y * stride + x];
    // Converts the blur from points to a pixel radius for the three passes: 2.5 points give 2.5 *
    // 2 / 1.7 = 2.94, so 3 pixels. Below about 0.43 points it rounds to 0 and the shadow stays
    // sharp.
    boxBlurAlpha(a, pw, ph, int(std::lround(blurPt * 2 / 1.7)));
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x)
            d[y * stride + x] = (unsigned char)std::clamp(std::lround(a[y * pw + x]), 0L, 255L);
    // Cairo must be told that the pixels were changed behind its back before the surface is used
    // again.
    cairo_surface_mark_dirty(m);
    cairo_save(c.cr);
    // The mask is already in pixels; under the canvas's own transform it would be scaled by two
    // once more.
    cairo_identity_matrix(c.cr);
    setColour(c.cr, colour);
    cairo_mask_surface(c.cr, m, 0, 0);
    cairo_restore(c.cr);
    cairo_surface_destroy(m);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the arcs overlap. At the limit the short
    // ends become half circles.
    r = std::min({r, w / 2, h / 2});
    // Starts a separate outline without clearing the current path, so no line joins it to an
    // earlier point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void requireFace() {
    // Every face any language uses: the language row names each language in its own face.
    for (const char* face : {"Noto Sans CJK JP", "Noto Sans"}) {
        PangoFontMap* map = pango_cairo_font_map_get_default();
        PangoContext* ctx = pango_font_map_create_context(map);
        PangoFontDescription* fd = pango_font_description_new();
        pango_font_description_set_family(fd, face);
        pango_font_description_set_weight(fd, PANGO_WEIGHT_BOLD);
        // Pango substitutes a similar face when the wanted one is missing, so success here proves
        // nothing; the loaded font is asked for its family instead. If no font loads, the name
        // stays empty and the check below fails.
        PangoFont* font = pango_font_map_load_font(map, ctx, fd);
        PangoFontDescription* got = font ? pango_font_describe(font) : nullptr;
        const std::string family = got ? pango_font_description_get_family(got) : "";
        if (got) pango_font_description_free(got);
        if (font) g_object_unref(font);
        pango_font_description_free(fd);
        g_object_unref(ctx);
        // Another face would draw other pictures on another machine.
        if (family != face)
            die(std::string("the face ") + face + " is not installed (found \"" + family +
                "\"; fonts-noto-cjk and fonts-noto-core have the faces)");
    }
}

// Measures on a throwaway one-pixel surface, as a layout needs a cairo context. One letter spacing
// is taken off as trailing; drawText() does the same, so the fit test and the drawing agree.
double textWidth(const std::string& text, double size, double letterSpacing) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    PangoLayout* l = makeLayout(cr, size, letterSpacing, faceFor(text));
    pango_layout_set_text(l, text.c_str(), -1);
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    g_object_unref(l);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return double(logical.width) / PANGO_SCALE - letterSpacing;
}

// Here y is the middle of the em box, not the baseline. Returns the width as drawn, after any
// shrinking, which callers use to place things beside the text.
double drawText(Canvas& c, const std::string& text, double x, double y, const TextStyle& st0) {
    TextStyle st = st0;
    if (st.maxWidth > 0) {
        double tw = textWidth(text, st.size, st.letterSpacing);
        if (tw > st.maxWidth) {
            // A text 150 wide with a limit of 120 gives k = 0.8: size 20 becomes 16, while an
            // outline of 4 only goes to about 3.58, because the square root keeps it from thinning
            // as fast as the letters.
            const double k = st.maxWidth / tw;
            noteFit(text, k, tw, st.maxWidth);
            st.size *= k;
            st.letterSpacing *= k;
            st.outlineW *= std::sqrt(k);
            st.outline2W *= std::sqrt(k);
        }
    }
    cairo_t* cr = c.cr;
    PangoLayout* l = makeLayout(cr, st.size, st.letterSpacing, faceFor(text));
    pango_layout_set_text(l, text.c_str(), -1);
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    const double tw = double(logical.width) / PANGO_SCALE - st.letterSpacing;
    // Taking this off below puts the baseline 0.38 em under y, half the difference of 0.88 and
    // 0.12. At size 50 that is 19 points.
    const double baseline = double(pango_layout_get_baseline(l)) / PANGO_SCALE;
    double left = st.align < 0 ? x : st.align > 0 ? x - tw : x - tw / 2;
    // The ideographic em box of the font runs from 0.88 em above the baseline to 0.12 below.
    const double top = y + 0.38 * st.size - baseline;

    auto path = [&](cairo_t* k) {
        cairo_move_to(k, left, top);
        pango_cairo_layout_path(k, l);
    };
    if (st.shadow.a > 0) {
        // A stroke lies half outside the letter's edge, so the shadow's shape must grow by half
        // the widest outline.
        const double spread = std::max(st.outlineW, st.outline2W) / 2;
        softShadow(
            c,
            [&](cairo_t* k) {
                path(k);
                if (spread > 0) {
                    cairo_set_line_width(k, spread * 2);
                    cairo_set_line_join(k, CAIRO_LINE_JOIN_ROUND);
                    // The path has to survive the stroke, because softShadow() fills it right
                    // after this callback.
                    cairo_stroke_preserve(k);
                }
            },
            st.shadowBlur, 0, st.shadowDy, st.shadow);
    }
    // Painted from the back forwards: wide outline, narrow outline, fill. The fill covers the
    // inner half of the strokes, so an outline of 4.5 shows 2.25 points. Each stroke consumes the
    // path, so it is built anew every time.
    if (st.outline2W > 0 && st.outline2.a > 0) {
        path(cr);
        setColour(cr, st.outline2);
        cairo_set_line_width(cr, st.outline2W);
        cairo_stroke(cr);
    }
    if (st.outlineW > 0 && st.outline.a > 0) {
        path(cr);
        setColour(cr, st.outline);
        cairo_set_line_width(cr, st.outlineW);
        cairo_stroke(cr);
    }
    path(cr);
    // The pattern's coordinates are those of the canvas, not relative to the text, and it is not
    // released here.
    if (st.fillPattern)
        cairo_set_source(cr, st.fillPattern);
    else
        setColour(cr, st.fill);
    cairo_fill(cr);
    g_object_unref(l);
    return tw;
}

namespace {
// Pango cuts a word that is wider than the line; a language with spaces must never see that.
void checkWordBreaks(PangoLayout* l, const std::string& markup) {
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    if (logical.width > pango_layout_get_width(l))
        noteOverflow(markup, "has a word wider than its line");
    // This is the text with its markup stripped; the line start indices are byte offsets into it,
    // not into the markup string.
    const char* text = pango_layout_get_text(l);
    const int lines = pango_layout_get_line_count(l);
    for (int i = 1; i < lines; ++i) {
        const int start = pango_layout_get_line_readonly(l, i)->start_index;
        if (start <= 0) continue;
        const unsigned char before = static_cast<unsigned char>(text[start - 1]);
        // A proper break follows a space, a newline or a hyphen. Any other byte before a line's
        // start means that the break fell inside a word.
        if (before != ' ' && before != '\n' && before != '-')
            noteOverflow(markup, "has a word cut at a line's end (\"" +
                                     std::string(text + start, text + std::min<int>(start + 12, int(std::strlen(text)))) +
                                     "\")");
    }
}
}  // namespace

// Unlike drawText(), x and y are the top left corner of the text's box, and nothing is shrunk to
// fit. Returns the laid-out height so that callers can check it against the room they have. The
// text is Pango markup, so a literal "&" or "<" must be escaped.
double drawParagraph(Canvas& c, const std::string& markup, double x, double y, double width,
                     double size, Rgba colour, double lineSpacing, int align) {
    cairo_t* cr = c.cr;
    PangoLayout* l = makeLayout(cr, size, 0);
    pango_layout_set_width(l, int(width * PANGO_SCALE));
    // Japanese texts mark where they may break themselves; a language with spaces breaks there.
    pango_layout_set_wrap(l, breaksAtSpaces() ? PANGO_WRAP_WORD : PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(l, align < 0   ? PANGO_ALIGN_LEFT
                                  : align > 0 ? PANGO_ALIGN_RIGHT
                                              : PANGO_ALIGN_CENTER);
    if (lineSpacing != 1.0) pango_layout_set_line_spacing(l, float(lineSpacing));
    pango_layout_set_markup(l, markup.c_str(), -1);
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    if (breaksAtSpaces()) checkWordBreaks(l, markup);
    cairo_move_to(cr, x, y);
    setColour(cr, colour);
    pango_cairo_show_layout(cr, l);
    const double hh = double(logical.height) / PANGO_SCALE;
    g_object_unref(l);
    return hh;
}

// Gives the same value in 0 up to but not including 1 for the same inputs: the low 24 bits divided
// by 2^24. Unsigned arithmetic wraps, so negative coordinates work too.
double hashNoise(int x, int y, unsigned seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xffffff) / double(0x1000000);
}

double valueNoise(double x, double y, double cell, unsigned seed) {
    const double fx = x / cell, fy = y / cell;
    // Rounding down, not towards zero, keeps cells even across the origin: -0.5 falls in cell -1
    // with a fraction of 0.5.
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    // Eases the fraction so that the slope is zero at cell borders and the grid does not show as
    // creases: 0.25 becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // Neighbouring cells share these corner values, which keeps the noise continuous from one cell
    // to the next.
    const double a = hashNoise(ix, iy, seed), b = hashNoise(ix + 1, iy, seed);
    const double c = hashNoise(ix, iy + 1, seed), d = hashNoise(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

}  // namespace ui
