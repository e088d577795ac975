// Frames and dialogs (frm/) and the picture texts (str/).
#include "art.h"
#include "uigen.h"
#include "words.h"

#include <cmath>

namespace ui {

namespace {

// Positions in these frames are given the way the game places children: y grows upwards from the
// frame's bottom edge. up() turns such a y into the picture's top-down y.
struct Up {
    double h;
    double operator()(double y) const { return h - y; }
};

void messageFrame() {
    Canvas c(300, 48);
    cairo_t* cr = c.cr;
    auto band = [](cairo_t* k) { roundRect(k, 3, 4, 294, 38, 19); };
    softShadow(c, band, 2.5, 0, 2.5, {0, 0, 0, 0.5});
    band(cr);
    setColour(cr, hex(0x8a5c14));
    cairo_fill(cr);
    roundRect(cr, 4.5, 5.5, 291, 35, 17.5);
    setColour(cr, pal::gold);
    cairo_fill(cr);
    roundRect(cr, 6.5, 7.5, 287, 31, 15.5);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 7.5, 0, 38.5);
    cairo_pattern_add_color_stop_rgba(g, 0, 0x16 / 255.0, 0x4a / 255.0, 0x30 / 255.0, 0.96);
    cairo_pattern_add_color_stop_rgba(g, 1, 0x08 / 255.0, 0x26 / 255.0, 0x18 / 255.0, 0.96);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    roundRect(cr, 8.5, 9, 283, 12, 6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    cairo_fill(cr);
    // Small suit ornaments at the ends, clear of the text in the middle.
    const int suits[2] = {1, 0};
    for (int i = 0; i < 2; ++i) {
        suitPath(cr, suits[i], i ? 280 : 20, 23, 10);
        setColour(cr, {pal::gold.r, pal::gold.g, pal::gold.b, 0.85});
        cairo_fill(cr);
    }
    c.savePng("frm/message_frame.png");
}

void dataFrame() {
    Canvas c(100, 24);
    drawDataFrame(c, 0, 0, 100, 24);
    c.savePng("frm/data_frame_blank.png");
}

void settingFrame() {
    Canvas c(288, 405);
    drawPanel(c, 2, 1.5, 284, 400, 18);
    c.savePng("frm/setting_frame.png");
    // The settings menu's own frame: 72 points taller at the foot for the language row, so the
    // other rows keep their places under the top edge and it still fits the short screen.
    Canvas tall(288, 477);
    drawPanel(tall, 2, 1.5, 284, 472, 18);
    tall.savePng("frm/setting_frame_tall.png");
}

void pauseFrame() {
    Canvas c(220, 280);
    drawPanel(c, 2, 1.5, 216, 275, 18);
    // Buttons sit at y = 224, 168, 108 and 52 (from the bottom); the heading takes the strip above them.
    // The ribbon keeps a clear 8 points above the first button's top edge (y = 36.8 from the top).
    drawHeaderRibbon(c, 110, 18, 150, 20, tr("ポーズ"), 14);
    c.savePng("frm/pause_frame2.png");
}

// Headings of the start-option screen; the marks, buttons and frame are drawn by the game.
void optionIndex() {
    Canvas c(288, 405);
    const Up up{405};
    const double fw = 288, fh = 405;
    TextStyle head;
    head.size = 16;
    head.fill = pal::ink;
    auto heading = [&](const std::string& text, double cx, double y, double lineHalf) {
        TextStyle boxed = head;
        boxed.maxWidth = 2 * (lineHalf - 14);  // the gold lines keep a stub either side
        const double tw = drawText(c, text, cx, up(y), boxed);
        cairo_t* cr = c.cr;
        setColour(cr, pal::gold);
        cairo_set_line_width(cr, 1.4);
        for (int side = -1; side <= 1; side += 2) {
            const double x0 = cx + side * (tw / 2 + 6), x1 = cx + side * lineHalf;
            cairo_move_to(cr, x0, up(y));
            cairo_line_to(cr, x1, up(y));
            cairo_stroke(cr);
            cairo_arc(cr, x1, up(y), 1.8, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    };
    // Players' marks: marks at (fw/3, 4fh/5) and (2fw/3, 4fh/5), change buttons 45 below them.
    TextStyle player = head;
    player.size = 15;
    player.maxWidth = fw / 3 - 8;  // the two names stand a third of the frame apart
    drawText(c, tr("プレイヤー1"), fw / 3, up(4 * fh / 5 + 50), player);
    drawText(c, tr("プレイヤー2"), 2 * fw / 3, up(4 * fh / 5 + 50), player);
    TextStyle vs;
    vs.size = 22;
    vs.fill = pal::red;
    vs.outline = pal::white;
    vs.outlineW = 3;
    drawText(c, "VS", fw / 2, up(4 * fh / 5), vs);
    // Between the two change buttons (fw/3 and 2fw/3, 45 below the marks), pointing at them.
    TextStyle hint = head;
    hint.size = 10;
    hint.fill = hex(0x6b5a3a);
    hint.maxWidth = fw / 3 - 34;  // between the two change buttons
    drawText(c, tr("◀ 変更 ▶"), fw / 2, up(4 * fh / 5 - 45), hint);
    // Board size: buttons at 3fh/5 - 30.
    heading(tr("カードの枚数"), fw / 2, 3 * fh / 5 + 7, 118);
    // Seating: buttons at 2fh/5 - 35.
    heading(tr("すわりかた"), fw / 2, 2 * fh / 5 + 4, 118);
    c.savePng("frm/option_index.png");
}

void reviewDialog() {
    const double W = 280, H = 220;
    Canvas c(W, H);
    drawPanel(c, 2, 1.5, W - 4, H - 5, 18);
    // Upper half: text only.
    for (int i = 0; i < 5; ++i) drawGoldStar(c, W / 2 + (i - 2) * 22, 26, 9, false);
    drawLettering(c, tr("レビューをお願いします"), W / 2, 55, 19, Letter::Red, 0, W - 40);
    const double plea =
        drawParagraph(c, tr("Tavroを気に入っていただけたら、\nストアで★をつけて応援してください！"),
                      16, 70, W - 32, 11.5, hex(0x4a3a22), 1.0, 0);
    if (70 + plea > 130) noteOverflow("the plea of frm/review_dialog.png", "runs into its buttons");
    // Lower half: one button either side of the centre line.
    drawButtonAt(c, 14, 134, 120, 52, bstyle::red(), tr("レビューする"), 15);
    drawButtonAt(c, 146, 134, 120, 52, bstyle::cream(), tr("あとで"), 16);
    c.savePng("frm/review_dialog.png");
}

// --- str/ ---

void victory() {
    Canvas c(256, 208);
    cairo_t* cr = c.cr;
    // Banner (0, 0, 256, 96): a crown over a red ribbon.
    auto ribbon = [](cairo_t* k) {
        cairo_move_to(k, 6, 52);
        cairo_curve_to(k, 80, 44, 176, 44, 250, 52);
        cairo_line_to(k, 240, 70);
        cairo_line_to(k, 250, 88);
        cairo_curve_to(k, 176, 80, 80, 80, 6, 88);
        cairo_line_to(k, 16, 70);
        cairo_close_path(k);
    };
    softShadow(c, ribbon, 2.5, 0, 2.5, {0, 0, 0, 0.5});
    ribbon(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 46, 0, 88);
    cairo_pattern_add_color_stop_rgb(g, 0, 0xe2 / 255.0, 0x55 / 255.0, 0x42 / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0x96 / 255.0, 0x22 / 255.0, 0x18 / 255.0);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColour(cr, pal::gold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    TextStyle vt;
    vt.size = 22;
    vt.fill = hex(0xfff3c8);
    vt.outline = hex(0x5e140c);
    vt.outlineW = 3.5;
    vt.letterSpacing = 3;
    drawText(c, "VICTORY", 128, 67, vt);
    // Crown.
    auto crown = [](cairo_t* k) {
        cairo_move_to(k, 100, 42);
        cairo_line_to(k, 96, 14);
        cairo_line_to(k, 113, 28);
        cairo_line_to(k, 128, 6);
        cairo_line_to(k, 143, 28);
        cairo_line_to(k, 160, 14);
        cairo_line_to(k, 156, 42);
        cairo_close_path(k);
    };
    softShadow(c, crown, 2, 0, 2, {0, 0, 0, 0.5});
    crown(cr);
    setColour(cr, hex(0x5a2e08));
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    g = cairo_pattern_create_linear(0, 6, 0, 42);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.95, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 1, 0xc8 / 255.0, 0x86 / 255.0, 0x1e / 255.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (double x : {96.0, 128.0, 160.0}) {
        cairo_arc(cr, x, x == 128 ? 6 : 14, 3.2, 0, 2 * M_PI);
        setColour(cr, pal::red);
        cairo_fill_preserve(cr);
        setColour(cr, hex(0x5a2e08));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    drawGoldStar(c, 60, 28, 10);
    drawGoldStar(c, 196, 28, 10);
    drawGoldStar(c, 30, 34, 6);
    drawGoldStar(c, 226, 34, 6);

    // Strip (0, 176, 256, 32), drawn before the word: the word halves overlap its top 16 points.
    auto strip = [](cairo_t* k) { roundRect(k, 20, 181, 216, 22, 11); };
    softShadow(c, strip, 2, 0, 2, {0, 0, 0, 0.5});
    strip(cr);
    setColour(cr, hex(0x7d500e));
    cairo_fill(cr);
    roundRect(cr, 21.5, 182.5, 213, 19, 9.5);
    g = cairo_pattern_create_linear(0, 182, 0, 202);
    cairo_pattern_add_color_stop_rgb(g, 0, 0xfb / 255.0, 0xe0 / 255.0, 0x8e / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0xc9 / 255.0, 0x8a / 255.0, 0x1e / 255.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    TextStyle st;
    st.size = 12;
    st.fill = hex(0x5a2e08);
    st.letterSpacing = 2;
    st.maxWidth = 200;
    drawText(c, tr("★ おめでとう！ ★"), 128, 192.5, st);

    // Victory word halves (0, 96, 128, 96) and (128, 96, 128, 96): one character each.
    // A language with spaces sets a word in each half, the halves meeting at the middle with a
    // word space between them, as the round outcomes do.
    if (isSourceLanguage()) {
        drawLettering(c, tr("victory, left half", "勝"), 66, 138, 64, Letter::Gold);
        drawLettering(c, tr("victory, right half", "利"), 190, 138, 64, Letter::Gold);
    } else {
        const double size = 44, gap = size * 0.3;
        drawLettering(c, tr("victory, left half", "勝"), 128 - gap / 2, 138, size, Letter::Gold, 1,
                      128 - gap / 2);
        drawLettering(c, tr("victory, right half", "利"), 128 + gap / 2, 138, size, Letter::Gold,
                      -1, 128 - gap / 2);
    }
    c.savePng("str/victory.png");
}

void winner() {
    Canvas c(256, 192);
    // (0, 0, 192, 64): the winner word; the winner's mark follows on its right.
    TextStyle small;
    small.size = 12;
    small.fill = hex(0xfff3c8);
    small.outline = hex(0x5a2e08);
    small.outlineW = 3;
    small.letterSpacing = 1.5;
    // The big word follows the small one; a language whose word for it is the small word
    // itself shows it once, in the whole strip.
    const std::string word = tr("勝者");
    const bool same = word == "WINNER";
    double from = 4;
    if (!same) from = 44 + drawText(c, "WINNER", 44, 32, small) / 2 + 4;
    drawLettering(c, word, 188, 32, byScript(48, 40), Letter::Gold, 1,
                  isSourceLanguage() ? 0 : 188 - from);
    // (64 * suit, 64, 64, 64): the marks.
    for (int s = 0; s < 4; ++s) drawSuitBadge(c, s, 64 * s + 32, 96, 48, 3.2);
    // (0, 128, 256, 64): every stage cleared.
    drawLettering(c, tr("全ステージクリア!"), 128, 160, byScript(30, 21), Letter::Gold, 0, 244);
    c.savePng("str/winner.png");
}

void halves(const std::string& file, const std::string& left, const std::string& right, double size,
            Letter scheme) {
    Canvas c(256, 128);
    drawLettering(c, left, 64, 64, size, scheme, 0, 120);
    drawLettering(c, right, 192, 64, size, scheme, 0, 120);
    c.savePng(file);
}

void clearText() {
    Canvas c(320, 320);
    struct Row {
        const char* left;
        const char* context;  // the right half's: "勝ち" reads "WIN!" after "YOU", "WINS!" after "CPU"
        const char* right;
        Letter scheme;
    };
    const Row rows[4] = {{"あなたの", "you or a suit", "勝ち", Letter::Gold},
                         {"COMの", "the computer", "勝ち", Letter::Blue},
                         {"ステージ", nullptr, "クリア", Letter::Gold},
                         {"ステージ", nullptr, "失敗", Letter::Blue}};
    // Left halves end at the middle and right halves start there, so that side by side they read
    // as one line; the right half of row 0 also follows a suit name. A language with spaces
    // keeps a word space between the halves.
    const double leftSize = byScript(34, 30), rightSize = byScript(48, 36);
    const double gap = breaksAtSpaces() ? rightSize * 0.3 : 4;
    for (int r = 0; r < 4; ++r) {
        const double y = 64 * r + 32;
        drawLettering(c, tr(rows[r].left), 160 - gap / 2, y + 4, leftSize, rows[r].scheme, 1,
                      byScript(150, 160 - gap / 2));
        drawLettering(c, rows[r].context ? tr(rows[r].context, rows[r].right) : tr(rows[r].right),
                      160 + gap / 2, y, rightSize, r == 0 ? Letter::Red : rows[r].scheme, -1,
                      byScript(152, 160 - gap / 2));
    }
    drawLettering(c, tr("引き分け"), 80, 64 * 4 + 32, 38, Letter::Green, 0, 150);
    c.savePng("str/clear_text.png");
}

void suitText() {
    Canvas c(160, 256);
    const char* names[4] = {"スペードの", "ハートの", "クラブの", "ダイヤの"};
    // Right-aligned at the end of the half and kept within its last 100 points: a round outcome
    // shows the half 28 points past the screen edge, turned round in the face-to-face layout.
    // A language with spaces keeps a word space before the word that follows.
    const double size = byScript(28, 24);
    const double end = breaksAtSpaces() ? 160 - 36 * 0.3 / 2 : 156;
    // The longest suit name is set smaller than the others rather than past the screen's edge.
    const ShrinkAllowance longestName(byScript(0.7, kFitFloor));
    for (int s = 0; s < 4; ++s)
        drawLettering(c, tr(names[s]), end, 64 * s + 36, size,
                      suitIsRed(s) ? Letter::Red : Letter::Ink, 1, byScript(100, end - 28));
    c.savePng("str/suit_text.png");
}

}  // namespace

void makeFrames() {
    messageFrame();
    dataFrame();
    settingFrame();
    pauseFrame();
    optionIndex();
    reviewDialog();
}

void makeTexts() {
    victory();
    winner();
    halves("str/lose.png", tr("lose, left half", "負"), tr("lose, right half", "け"), byScript(96, 44), Letter::Blue);
    halves("str/draw.png", tr("draw, left half", "引き"), tr("draw, right half", "分け"), byScript(58, 38), Letter::Green);
    clearText();
    suitText();
}

}  // namespace ui
