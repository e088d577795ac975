// Buttons (title/, bt/) and small icons (card/).
#include "art.h"
#include "uigen.h"
#include "words.h"

#include <cmath>
#include <string>

namespace ui {

namespace {
using namespace std::string_literals;

// Renders buttons and small icons, each on a new canvas of its final size that is then saved as
// one PNG. makeButtons holds the whole list of pictures and passes file names, styles, labels and
// glyphs to a few helpers that create the canvas, draw and save. Glyphs travel as IconFn values,
// so the shared drawing code picks the position and size and the glyph only scales to them. No
// picture depends on another, so the order of the calls does not matter.
void wide(const std::string& file, const ButtonStyle& st, const std::string& label,
          const IconFn& icon, double w = 168, double h = 48, double font = 19,
          const std::string& sub = "") {
    Canvas c(w, h);
    drawButton(c, st, label, font, icon, -1, sub);
    c.savePng(file);
}

// The canvas is square because the round body fills it; the glyph gets its centre, size and style
// from drawRoundButton.
void round(const std::string& file, double size, const ButtonStyle& st, const IconFn& glyph) {
    Canvas c(size, size);
    drawRoundButton(c, st, glyph);
    c.savePng(file);
}

// iconSpeaker takes one argument more than IconFn allows, so the flag is bound here. It is
// captured by value because the closure outlives this call.
IconFn speaker(bool on) {
    return [on](Canvas& c, double x, double y, double s, const ButtonStyle& st) {
        iconSpeaker(c, x, y, s, st, on);
    };
}

// Seen from above: the device, with both players below it (normal) or one at each end (face to face).
IconFn seating(bool faceToFace) {
    return [faceToFace](Canvas& c, double x, double y, double s, const ButtonStyle& st) {
        cairo_t* cr = c.cr;
        // Moves the device up to make room for two heads below it. Its body then ends at y +
        // 0.18s, while the outlined heads begin at y + 0.21s (0.4 - 0.14 - 0.05).
        const double dy = faceToFace ? 0 : -s * 0.12;
        roundRect(cr, x - s * 0.2, y + dy - s * 0.3, s * 0.4, s * 0.6, s * 0.07);
        setColour(cr, st.textOutline);
        cairo_fill(cr);
        roundRect(cr, x - s * 0.15, y + dy - s * 0.24, s * 0.3, s * 0.48, s * 0.04);
        setColour(cr, hex(0x9fe0b8));
        cairo_fill(cr);
        auto head = [&](double hx, double hy, Rgba fill) {
            // cairo_arc draws a line from the current point if there is one, so the path must
            // start empty.
            cairo_new_path(cr);
            cairo_arc(cr, hx, hy, s * 0.14, 0, 2 * M_PI);
            setColour(cr, st.textOutline);
            cairo_set_line_width(cr, s * 0.1);
            // The stroke is centred on the circle and the path is kept for the fill, which covers
            // the inner half. A dark ring of 0.05s stays visible outside the head.
            cairo_stroke_preserve(cr);
            setColour(cr, fill);
            cairo_fill(cr);
        };
        if (faceToFace) {
            head(x, y + s * 0.5, pal::white);
            head(x, y - s * 0.5, hex(0xffe6a8));
        } else {
            // The centres are 0.38s apart, exactly the width of one outlined head (2 x 0.19s), so
            // the two rings just touch.
            head(x - s * 0.19, y + s * 0.4, pal::white);
            head(x + s * 0.19, y + s * 0.4, hex(0xffe6a8));
        }
    };
}

// The rank must not be empty, or the back of the card would be drawn. The card leans by 6 degrees
// and has no shadow of its own.
IconFn miniCardIcon(bool simple) {
    return [simple](Canvas& c, double x, double y, double s, const ButtonStyle&) {
        drawMiniCard(c, x, y, s * 0.62, -6, "A", 0, false, simple);
    };
}

// level runs from 0 to 4 and indexes the styles directly. The file name keeps this zero-based
// number, while the digit on the button is level + 1.
void difficulty(int level) {
    static const ButtonStyle styles[5] = {bstyle::green(), bstyle::blue(), bstyle::gold(),
                                          bstyle::red(), bstyle::purple()};
    const ButtonStyle& st = styles[level];
    Canvas c(60, 56);
    // The label stays empty because the digit is drawn separately, higher up, to leave room for
    // the stars.
    drawButtonAt(c, 0, 0, 60, 56, st, "", 10, {}, 12);
    TextStyle ts;
    ts.size = 27;
    ts.outline = st.textOutline;
    ts.outlineW = 4.5;
    drawText(c, std::to_string(level + 1), 30, 22, ts);
    // Stars: one per level, in a row under the digit.
    const double r = 4.6, gap = 9.4;
    // Centres the row on x = 30. For level 2 it starts at 30 - 9.4 = 20.6, giving stars at 20.6,
    // 30 and 39.4.
    const double x0 = 30 - gap * level / 2.0;
    for (int i = 0; i <= level; ++i) {
        // The larger dark star goes first, so that it shows as a rim around the yellow one.
        starPath(c.cr, x0 + gap * i, 41, r + 1.4, (r + 1.4) * 0.5);
        setColour(c.cr, st.textOutline);
        cairo_fill(c.cr);
        starPath(c.cr, x0 + gap * i, 41, r, r * 0.48);
        setColour(c.cr, hex(0xffd75e));
        cairo_fill(c.cr);
    }
    c.savePng("bt/difficulty_" + std::to_string(level) + ".png");
}

void stageIcon() {
    Canvas c(56, 56);
    cairo_t* cr = c.cr;
    // Kept as a function of the context so the shadow and the solid tile share one shape.
    auto tile = [](cairo_t* k) { roundRect(k, 4, 3, 48, 48, 10); };
    softShadow(c, tile, 2, 0, 2.2, {0, 0, 0, 0.5});
    tile(cr);
    setColour(cr, hex(0x8a5c14));
    cairo_fill(cr);
    // Each layer is inset in the one before: 1.6 points of brown edge remain here, then 3.4 points
    // of gold around the green.
    roundRect(cr, 5.6, 4.6, 44.8, 44.8, 8.6);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 4, 0, 50);
    cairo_pattern_add_color_stop_rgb(g, 0, 0xf6 / 255.0, 0xcf / 255.0, 0x6e / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0xb9 / 255.0, 0x7c / 255.0, 0x1c / 255.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so ours can be dropped and g reused.
    cairo_pattern_destroy(g);
    roundRect(cr, 9, 8, 38, 38, 6.5);
    g = cairo_pattern_create_linear(0, 8, 0, 46);
    cairo_pattern_add_color_stop_rgb(g, 0, 0x2f / 255.0, 0x8c / 255.0, 0x5c / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0x12 / 255.0, 0x4a / 255.0, 0x2f / 255.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Faint card corners in the green, so the tile reads as part of the table.
    cairo_save(cr);
    // The clip keeps the pale band, the top 17 of 38 points, inside the green. Clipping uses up
    // the path, hence the new one below, and the restore lifts the clip again.
    roundRect(cr, 9, 8, 38, 38, 6.5);
    cairo_clip(cr);
    roundRect(cr, 9, 8, 38, 17, 6.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_fill(cr);
    cairo_restore(cr);
    c.savePng("card/stage_icon.png");
}

// The callbacks below use fixed coordinates meant for the default 64 points, so another size would
// need other numbers.
void icon(const std::string& file, const std::function<void(Canvas&)>& fn, double size = 64) {
    Canvas c(size, size);
    fn(c);
    c.savePng(file);
}
}  // namespace

void makeButtons() {
    // Title screen.
    wide("title/button_t0.png", bstyle::gold(), tr("ステージモード"), iconStar, 220, 44, 20);
    wide("title/button_t1.png", bstyle::red(), tr("COMと対戦"), iconRobot, 220, 44, 20);
    wide("title/button_t2.png", bstyle::blue(), tr("2人で対戦"), iconTwoPeople, 220, 44, 20);
    wide("title/button_t3.png", bstyle::cream(), tr("設定"), iconGear, 168, 48, 21);
    wide("title/button_t5.png", bstyle::green(), tr("サウンドON"), speaker(true), 168, 48, 18);
    // One point smaller than the ON label: the longer word then fits without being squeezed.
    wide("title/button_t6.png", bstyle::grey(), tr("サウンドOFF"), speaker(false), 168, 48, 17);

    // Menu buttons of the game scene.
    wide("bt/button_h0.png", bstyle::green(), tr("あそびかた"), iconQuestion);
    wide("bt/button_h1.png", bstyle::blue(), tr("タイトルへ"), iconHouse);
    wide("bt/button_h3.png", bstyle::red(), tr("とじる"), iconCross);
    wide("bt/button_b1.png", bstyle::gold(), tr("リトライ"), iconRetry);
    wide("bt/button_b2.png", bstyle::gold(), tr("match", "もう一度"), iconRetry);

    // Settings and start options.
    for (int i = 0; i < 5; ++i) difficulty(i);
    const char* speeds[3] = {"おそい", "ふつう", "はやい"};
    for (int i = 0; i < 3; ++i)
        wide("bt/button_o" + std::to_string(i + 1) + ".png", bstyle::blue(), tr(speeds[i]), {}, 96, 52,
             20);
    const int counts[3] = {16, 20, 30};
    for (int i = 0; i < 3; ++i)
        wide("bt/button_o" + std::to_string(i + 4) + ".png", bstyle::gold(),
             countText("%d枚", counts[i]), {}, 96, 52, 22);
    {
        // The two katakana words are set a size smaller than the button's, beside the card
        // they name.
        const ShrinkAllowance narrower(byScript(0.8, kFitFloor));
        wide("bt/button_o7.png", bstyle::green(), tr("ノーマル"), miniCardIcon(false), 116, 52, 18);
        wide("bt/button_o8.png", bstyle::green(), tr("シンプル"), miniCardIcon(true), 116, 52, 18);
    }
    wide("bt/button_v0.png", bstyle::blue(), tr("通常"), seating(false), 176, 60, 30);
    wide("bt/button_v1.png", bstyle::blue(), tr("対面"), seating(true), 176, 60, 30);
    // The language row: each language named in itself, the same in every language's pictures.
    // Each is set in its own language's face too, so that no language needs a copy of either.
    {
        const FaceOf japanese("ja");
        wide("bt/button_l0.png", bstyle::blue(), "日本語", {}, 116, 52, 20);
    }
    {
        const FaceOf english("en");
        wide("bt/button_l1.png", bstyle::blue(), "English", {}, 116, 52, 20);
    }
    // Both the start of a two-player match and the skip of a stage preview: "go on" fits both.
    wide("bt/button_v2.png", bstyle::red(), tr("すすむ"), iconPlay, 200, 56, 26);

    round("bt/button_v3.png", 52, bstyle::gold(),
          [](Canvas& c, double x, double y, double s, const ButtonStyle& st) {
              iconRetry(c, x, y, s * 0.95, st);
          });
    round("bt/button_h8.png", 64, bstyle::green(), iconQuestion);
    round("bt/help.png", 64, bstyle::gold(),
          [](Canvas& c, double x, double y, double s, const ButtonStyle& st) {
              iconPause(c, x, y, s * 0.95, st);
          });
    round("bt/close.png", 64, bstyle::red(),
          [](Canvas& c, double x, double y, double s, const ButtonStyle& st) {
              iconCross(c, x, y, s * 1.05, st);
          });

    // Icons.
    for (int s = 0; s < 4; ++s)
        icon("card/mark_" + std::to_string(s) + ".png",
             // A broad white rim: the panels show the mark at a fifth of its size on a dark frame.
             // Rim and shadow end inside the picture, round at the diamond's tips.
             [s](Canvas& c) { drawSuitBadge(c, s, 32, 30, 44, 5, CAIRO_LINE_JOIN_ROUND); });
    icon("card/hand.png", [](Canvas& c) { drawHand(c, 32, 33, 58); });
    icon("card/clock.png", [](Canvas& c) { drawClock(c, 32, 34, 58); });
    icon("card/flag.png", [](Canvas& c) { drawFlag(c, 30, 33, 58); });
    icon("card/clear_star.png", [](Canvas& c) { drawGoldStar(c, 32, 33, 28); });
    icon("card/stage_rock.png", [](Canvas& c) { drawPadlock(c, 32, 30, 60); });
    stageIcon();
}

}  // namespace ui
