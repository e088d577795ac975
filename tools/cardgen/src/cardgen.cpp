// Builds the two card sprite sheets: the classic faces rendered from an SVG deck, and our own
// simple faces drawn with cairo. Usage: cardgen <deck.svg|svgz> <output dir>
#include "draw.h"

#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace cardgen;

namespace {

constexpr int kCardW = 200;
constexpr int kCardH = 300;
constexpr int kGap = 4;  // transparent gutter so filtering never bleeds a neighbour in
constexpr int kColumns = 10;
constexpr double kCorner = 14.0;
const char* kFont = "Noto Sans CJK JP Bold";

const char kSuitLetters[4] = {'s', 'h', 'c', 'd'};
const Suit kSuits[4] = {Suit::Spade, Suit::Heart, Suit::Club, Suit::Diamond};

// Frame names in sheet order: the four suits, then the back and the two jokers.
std::vector<std::string> frameNames(const char* suffix) {
    std::vector<std::string> names;
    char buf[32];
    for (char s : kSuitLetters)
        for (int r = 1; r <= 13; ++r) {
            std::snprintf(buf, sizeof buf, "%c%02d%s.png", s, r, suffix);
            names.push_back(buf);
        }
    for (const char* base : {"z01", "x01", "x03"}) {
        std::snprintf(buf, sizeof buf, "%s%s.png", base, suffix);
        names.push_back(buf);
    }
    return names;
}

// A card slot: cairo is translated to the card's top-left; the card is kCardW x kCardH.
using CardPainter = std::function<void(cairo_t*, int index)>;

bool buildSheet(const std::string& dir, const std::string& base, const char* suffix,
                const CardPainter& paint) {
    std::vector<std::string> names = frameNames(suffix);
    int rows = (int(names.size()) + kColumns - 1) / kColumns;
    int texW = kColumns * (kCardW + kGap) + kGap;
    int texH = rows * (kCardH + kGap) + kGap;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, texW, texH);
    cairo_t* cr = cairo_create(sheet);
    std::vector<Frame> frames;
    for (size_t i = 0; i < names.size(); ++i) {
        // The back (after the 52 faces) takes the first place: a deal needs it before any face,
        // and the game reads a sheet's rows from the top only as far as the frames it wants.
        const size_t slot = i < 52 ? i + 1 : i == 52 ? 0 : i;
        int x = kGap + int(slot % kColumns) * (kCardW + kGap);
        int y = kGap + int(slot / kColumns) * (kCardH + kGap);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rectangle(cr, 0, 0, kCardW, kCardH);
        cairo_clip(cr);
        paint(cr, int(i));
        cairo_restore(cr);
        frames.push_back({names[i], x, y, kCardW, kCardH});
    }
    cairo_destroy(cr);
    std::string png = base + ".png";
    bool ok = cairo_surface_write_to_png(sheet, (dir + "/" + png).c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    ok = ok && writePlist(dir + "/" + base + ".plist", png, texW, texH, frames);
    if (!ok) std::fprintf(stderr, "cardgen: cannot write %s in %s\n", base.c_str(), dir.c_str());
    return ok;
}

// The thin rim every card gets, so a white card still reads against the green table.
void cardRim(cairo_t* cr, Rgb color, double alpha) {
    roundedRect(cr, 1.0, 1.0, kCardW - 2.0, kCardH - 2.0, kCorner - 1.0);
    cairo_set_line_width(cr, 2.0);
    setColor(cr, color, alpha);
    cairo_stroke(cr);
}

void cardClip(cairo_t* cr) {
    roundedRect(cr, 0, 0, kCardW, kCardH, kCorner);
    cairo_clip(cr);
}

// ---- card backs -------------------------------------------------------------------------

// A woven lattice of diamonds with small rosettes, in two tones of the field colour plus gold.
void latticeField(cairo_t* cr, double x0, double y0, double w, double h, Rgb field, Rgb line,
                  Rgb accent) {
    cairo_save(cr);
    cairo_rectangle(cr, x0, y0, w, h);
    cairo_clip(cr);
    cairo_pattern_t* grad =
        cairo_pattern_create_radial(x0 + w / 2, y0 + h / 2, 10, x0 + w / 2, y0 + h / 2, h * 0.7);
    Rgb light = mix(field, {1, 1, 1}, 0.12), dark = mix(field, {0, 0, 0}, 0.3);
    cairo_pattern_add_color_stop_rgb(grad, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(grad, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, grad);
    cairo_paint(cr);
    cairo_pattern_destroy(grad);

    const double step = 18.0;
    double cx = x0 + w / 2, cy = y0 + h / 2;
    cairo_set_line_width(cr, 1.6);
    setColor(cr, line, 0.75);
    for (double d = -h * 2; d <= h * 2; d += step) {
        cairo_move_to(cr, cx + d - h, cy - h);
        cairo_line_to(cr, cx + d + h, cy + h);
        cairo_move_to(cr, cx + d + h, cy - h);
        cairo_line_to(cr, cx + d - h, cy + h);
    }
    cairo_stroke(cr);
    // Rosettes at every second crossing, dots at the others.
    for (int j = -12; j <= 12; ++j)
        for (int i = -8; i <= 8; ++i) {
            double px = cx + i * step, py = cy + j * step;
            if (((i + j) & 1) != 0) continue;
            if (((i / 2 + j / 2) & 1) == 0) {
                setColor(cr, accent, 0.9);
                starPath(cr, px, py, 4.6, 2.0, 0);
                cairo_fill(cr);
            } else {
                setColor(cr, line, 0.95);
                cairo_arc(cr, px, py, 1.8, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        }
    cairo_restore(cr);
}

void paintBack(cairo_t* cr, Rgb field, Rgb line, Rgb accent, bool simpleStyle) {
    cairo_save(cr);
    cardClip(cr);
    setColor(cr, kCream);
    cairo_paint(cr);
    const double m = 11.0;  // cream border
    double fw = kCardW - 2 * m, fh = kCardH - 2 * m;
    roundedRect(cr, m, m, fw, fh, 7);
    cairo_save(cr);
    cairo_clip(cr);
    latticeField(cr, m, m, fw, fh, field, line, accent);
    cairo_restore(cr);
    // Double gold line just inside the cream border.
    roundedRect(cr, m + 4, m + 4, fw - 8, fh - 8, 5);
    cairo_set_line_width(cr, 2.0);
    setColor(cr, accent);
    cairo_stroke(cr);
    roundedRect(cr, m, m, fw, fh, 7);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, mix(field, {0, 0, 0}, 0.35));
    cairo_stroke(cr);

    double cx = kCardW / 2.0, cy = kCardH / 2.0;
    if (!simpleStyle) {
        // Oval medallion with the four suits around a star.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 1.0, 1.3);
        cairo_arc(cr, 0, 0, 46, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, kCream);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 4.0);
        setColor(cr, accent);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 1.0, 1.3);
        cairo_arc(cr, 0, 0, 39, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_line_width(cr, 1.5);
        setColor(cr, field);
        cairo_stroke(cr);
        const double r = 24;
        setColor(cr, kInk);
        fillSuit(cr, Suit::Spade, cx, cy - r * 1.25, 20);
        fillSuit(cr, Suit::Club, cx, cy + r * 1.25, 20);
        setColor(cr, field);
        fillSuit(cr, Suit::Heart, cx - r, cy, 20);
        fillSuit(cr, Suit::Diamond, cx + r, cy, 20);
        setColor(cr, accent);
        starPath(cr, cx, cy, 11, 4.5);
        cairo_fill(cr);
    } else {
        // Rounded square badge with a single large star: plainer, like the simple faces.
        roundedRect(cr, cx - 40, cy - 40, 80, 80, 18);
        setColor(cr, kCream);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 4);
        setColor(cr, accent);
        cairo_stroke(cr);
        setColor(cr, field);
        starPath(cr, cx, cy + 2, 30, 12.5);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cardRim(cr, mix(field, {0, 0, 0}, 0.5), 0.9);
}

// ---- classic faces from the SVG deck ------------------------------------------------------

// The deck lays its cards out in a 13 x 5 grid: clubs, diamonds, hearts, spades, then
// the black joker, the red joker and the back.
struct Deck {
    RsvgHandle* handle = nullptr;
    double docW = 0, docH = 0;

    bool load(const char* path) {
        GError* err = nullptr;
        GFile* file = g_file_new_for_path(path);
        handle = rsvg_handle_new_from_gfile_sync(file, RSVG_HANDLE_FLAGS_NONE, nullptr, &err);
        g_object_unref(file);
        if (!handle) {
            std::fprintf(stderr, "cardgen: cannot load %s: %s\n", path, err ? err->message : "?");
            return false;
        }
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &docW, &docH)) return false;
        return true;
    }

    // The ace of spades carries the artist's credit in tiny print under the pip; at card size it
    // is an unreadable smudge, so the face goes without it (the credit stays in LICENSES.md).
    static constexpr const char* kCreditLine = "#text11840";

    // Paints the face's white over what element `ref` would draw, in the deck's own space.
    bool blank(cairo_t* cr, const char* ref, const RsvgRectangle& viewport) const {
        RsvgRectangle ink{}, logical{};
        GError* err = nullptr;
        if (!rsvg_handle_get_geometry_for_layer(handle, ref, &viewport, &ink, &logical, &err)) {
            std::fprintf(stderr, "cardgen: %s: %s\n", ref, err ? err->message : "?");
            return false;
        }
        const double pad = 1.0;
        cairo_rectangle(cr, ink.x - pad, ink.y - pad, ink.width + 2 * pad, ink.height + 2 * pad);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        return true;
    }

    // Renders element `id` found in grid cell (col, row) to fill the whole card.
    bool render(cairo_t* cr, const std::string& id, int col, int row) const {
        const double cellW = docW / 13.0, cellH = docH / 5.0;
        // Skip the deck's own outline; our rim is drawn on top instead.
        const double inset = 2.2;
        double sx = kCardW / (cellW - 2 * inset), sy = kCardH / (cellH - 2 * inset);
        cairo_save(cr);
        cardClip(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, sx, sy);
        cairo_translate(cr, -(col * cellW + inset), -(row * cellH + inset));
        RsvgRectangle viewport{0, 0, docW, docH};
        GError* err = nullptr;
        std::string ref = "#" + id;
        bool ok = rsvg_handle_render_layer(handle, cr, ref.c_str(), &viewport, &err);
        if (!ok) std::fprintf(stderr, "cardgen: %s: %s\n", id.c_str(), err ? err->message : "?");
        if (ok && id == "spade_1") ok = blank(cr, kCreditLine, viewport);
        cairo_restore(cr);
        cardRim(cr, {0.25, 0.25, 0.25}, 0.85);
        return ok;
    }
};

// ---- simple faces -------------------------------------------------------------------------

Rgb suitColor(int suit) {
    // Hearts and diamonds red, spades and clubs near-black.
    return (suit == 1 || suit == 3) ? Rgb{0xd0 / 255.0, 0x2a / 255.0, 0x22 / 255.0} : kInk;
}

const char* rankText(int rank) {
    static const char* texts[14] = {"",  "A", "2", "3",  "4", "5", "6",
                                    "7", "8", "9", "10", "J", "Q", "K"};
    return texts[rank];
}

void simpleBase(cairo_t* cr, Rgb tint) {
    cairo_save(cr);
    cardClip(cr);
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, 0, kCardH);
    cairo_pattern_add_color_stop_rgb(grad, 0, 1.0, 0.996, 0.975);
    cairo_pattern_add_color_stop_rgb(grad, 1, 0.975, 0.955, 0.9);
    cairo_set_source(cr, grad);
    cairo_paint(cr);
    cairo_pattern_destroy(grad);
    // A soft inner frame in the suit colour.
    roundedRect(cr, 8, 8, kCardW - 16, kCardH - 16, 9);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, tint, 0.35);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paintSimpleFace(cairo_t* cr, int suit, int rank) {
    Rgb c = suitColor(suit);
    simpleBase(cr, c);
    setColor(cr, c);
    // The rank fills the upper half, the suit sign the lower half: both legible at 45 points.
    double rankPx = (rank == 10) ? 128 : 140;
    drawText(cr, rankText(rank), kFont, rankPx, kCardW / 2.0, 88, kCardW - 30);
    fillSuit(cr, kSuits[suit], kCardW / 2.0, 218, 112);
    // Small corner suit so the card also reads when partly covered by a fly-off animation.
    fillSuit(cr, kSuits[suit], 24, 24, 20);
    cairo_save(cr);
    cairo_translate(cr, kCardW - 24, kCardH - 24);
    cairo_rotate(cr, M_PI);
    fillSuit(cr, kSuits[suit], 0, 0, 20);
    cairo_restore(cr);
    cardRim(cr, {0.3, 0.3, 0.3}, 0.8);
}

void paintSimpleJoker(cairo_t* cr, bool red) {
    Rgb c = red ? suitColor(1) : kInk;
    Rgb accent = red ? kGold : Rgb{0.55, 0.55, 0.6};
    simpleBase(cr, c);
    double cx = kCardW / 2.0;
    // A big star in a ring, then the word.
    cairo_arc(cr, cx, 112, 72, 0, 2 * M_PI);
    setColor(cr, mix(c, {1, 1, 1}, 0.86));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColor(cr, accent);
    cairo_stroke(cr);
    setColor(cr, c);
    starPath(cr, cx, 116, 64, 26);
    cairo_fill(cr);
    setColor(cr, accent);
    starPath(cr, cx, 116, 22, 9);
    cairo_fill(cr);
    setColor(cr, c);
    drawText(cr, "JOKER", kFont, 58, cx, 238, kCardW - 30);
    cardRim(cr, {0.3, 0.3, 0.3}, 0.8);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cardgen <deck.svg> <output dir>\n");
        return 2;
    }
    Deck deck;
    if (!deck.load(argv[1])) return 1;
    const std::string out = argv[2];

    static const char* deckSuits[4] = {"spade", "heart", "club", "diamond"};
    static const int deckRows[4] = {3, 2, 0, 1};
    static const char* deckRanks[14] = {"",  "1", "2", "3",  "4",    "5",     "6",
                                        "7", "8", "9", "10", "jack", "queen", "king"};
    bool ok = true;
    ok &= buildSheet(out, "Quorvel-0001-default", "", [&](cairo_t* cr, int i) {
        if (i < 52) {
            int suit = i / 13, rank = i % 13 + 1;
            std::string id = std::string(deckSuits[suit]) + "_" + deckRanks[rank];
            ok &= deck.render(cr, id, rank - 1, deckRows[suit]);
        } else if (i == 52) {
            paintBack(cr, {0.62, 0.12, 0.12}, {0.93, 0.78, 0.52}, kGold, false);
        } else if (i == 53) {
            ok &= deck.render(cr, "joker_red", 1, 4);
        } else {
            ok &= deck.render(cr, "joker_black", 0, 4);
        }
    });
    ok &= buildSheet(out, "SimpleType-0001-default", "s", [&](cairo_t* cr, int i) {
        if (i < 52)
            paintSimpleFace(cr, i / 13, i % 13 + 1);
        else if (i == 52)
            paintBack(cr, {0.11, 0.30, 0.58}, {0.72, 0.83, 0.95}, kCream, true);
        else
            paintSimpleJoker(cr, i == 53);
    });
    return ok ? 0 : 1;
}
