// How-to pages (howto/): drawn centred in the 288 x 405 frame, so 264 x 370 leaves its rim showing
// and the close button's corner (top right) free.
#include "art.h"
#include "uigen.h"
#include "words.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace ui {

namespace {

// Draws the four pages of playing instructions as PNGs. A page function makes its own canvas,
// paints paper and title, then works downwards: a running y starts below the header and is
// advanced by the heights the blocks return, so a longer translation pushes down what follows.
// Message texts go through tr(), and wrapped ones then through paragraph(), which turns the
// emphasis tags into Pango markup and, for Japanese, fixes the break points. Since cairo paints
// over what is there, backgrounds come before their contents. Before the footer is drawn and the
// page saved, the last y is checked against the page's foot.
constexpr double PW = 264, PH = 370;
const Rgba kText = hex(0x3a2e1c);
const Rgba kEm = hex(0xb0301f);

// Japanese lines break between phrases only: the texts mark each phrase boundary with '|'.
// Inside a phrase every character is joined to the next (U+2060 WORD JOINER); a boundary
// becomes a zero-width space, the only place Pango may then break. Markup tags and entities
// pass untouched. A boundary before a small kana, the long-vowel mark or closing punctuation,
// or after an opening bracket, is a mistake in the text and stops the build.
std::string phrased(const std::string& text) {
    // Entries are strings, not chars, because the Japanese ones take three bytes each in UTF-8.
    static const char* const kNoBreakBefore[] = {
        "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "ゃ", "ゅ", "ょ", "ゎ", "ァ", "ィ", "ゥ",
        "ェ", "ォ", "ッ", "ャ", "ュ", "ョ", "ヮ", "ヵ", "ヶ", "ー", "、", "。", "」",
        "）", "！", "？", "・", "〜", "…",  ",",  ".",  "!",  "?",  ")"};
    static const char* const kNoBreakAfter[] = {"「", "（", "("};
    const std::string wj = "\u2060", zwsp = "\u200B";
    // A boundary at the very end of the text gives at == text.size(), which compare() accepts and
    // finds unequal to a non-empty s.
    auto startsWith = [&](size_t at, const char* s) {
        return text.compare(at, std::strlen(s), s) == 0;
    };
    std::string out;
    // True while no character of the current phrase has been written: the first one gets no joiner
    // in front, as a joiner beside the zero-width space would forbid the break again.
    bool phraseStart = true;
    std::string last;  // the last character written
    for (size_t i = 0; i < text.size();) {
        const char ch = text[i];
        if (ch == '<' || ch == '&') {
            // A tag or entity is copied whole; one that is never closed takes the rest of the text
            // with it.
            const size_t end = text.find(ch == '<' ? '>' : ';', i);
            const size_t n = (end == std::string::npos ? text.size() : end + 1) - i;
            // An entity shows as a character, so it is joined to its phrase like one. A tag shows
            // nothing and leaves phraseStart alone: in "A<b>B" the joiner lands after the tag,
            // just before B.
            if (ch == '&') {
                if (!phraseStart) out += wj;
                phraseStart = false;
            }
            out += text.substr(i, n);
            i += n;
            continue;
        }
        if (ch == '|') {
            // Looks past tags that follow the boundary, so that a forbidden character is found
            // even when it is the first one inside an emphasised span. The tags themselves are
            // copied by later turns of the loop, as i moves on by one only.
            size_t next = i + 1;
            while (next < text.size() && text[next] == '<') next = text.find('>', next) + 1;
            for (const char* bad : kNoBreakBefore)
                if (startsWith(next, bad)) {
                    std::fprintf(stderr, "uigen: a line break before \"%s\" in \"%s\"\n", bad,
                                 text.c_str());
                    std::exit(1);
                }
            // Tags do not change last, so an opening bracket is still seen when a closing tag
            // stands between it and the boundary. At the start of the text last is empty and
            // matches nothing.
            for (const char* bad : kNoBreakAfter)
                if (last == bad) {
                    std::fprintf(stderr, "uigen: a line break after \"%s\" in \"%s\"\n", bad,
                                 text.c_str());
                    std::exit(1);
                }
            // For example "ペア|で" comes out as ペ, joiner, ア, zero-width space, で.
            out += zwsp;
            phraseStart = true;
            ++i;
            continue;
        }
        size_t n = 1;
        // Plain char may be signed, and then no lead byte would reach 0xC0. The lead byte gives
        // the character's length: カ starts with 0xE3, so three bytes are taken together and no
        // joiner can fall inside them. This relies on valid UTF-8.
        const auto u = static_cast<unsigned char>(ch);
        if (u >= 0xF0)
            n = 4;
        else if (u >= 0xE0)
            n = 3;
        else if (u >= 0xC0)
            n = 2;
        if (!phraseStart) out += wj;
        phraseStart = false;
        last = text.substr(i, n);
        out += last;
        i += n;
    }
    return out;
}

// The catalogue marks key words with <em>; they are set in the page's emphasis colour.
std::string emphasised(std::string text, const char* colour) {
    // Pango has no <em> tag, so this must run before the text reaches drawParagraph(). Each search
    // starts from the beginning again and still ends, because the replacement contains no <em>.
    const std::string open = std::string("<span foreground=\"") + colour + "\">";
    for (size_t at; (at = text.find("<em>")) != std::string::npos;) text.replace(at, 4, open);
    for (size_t at; (at = text.find("</em>")) != std::string::npos;) text.replace(at, 5, "</span>");
    return text;
}

// Japanese texts go through phrased(); a language with spaces breaks at its spaces alone.
double paragraph(Canvas& c, const std::string& text, double x, double y, double width, double size,
                 Rgba colour, const char* emColour = "#b0301f") {
    // The spans are put in first; phrased() then copies them whole, with the spaces and quotes
    // inside them.
    const std::string marked = emphasised(text, emColour);
    return drawParagraph(c, breaksAtSpaces() ? marked : phrased(marked), x, y, width, size, colour);
}

// The lowest a page's content may reach: the footer's line sits below it.
constexpr double kContentFoot = PH - 24;

// The limit is 370 - 24 = 346. A bottom of exactly 346 passes; 350.2 is reported as 5 pt, since
// the excess is rounded up.
void checkFoot(const std::string& page, double bottom) {
    if (bottom > kContentFoot)
        noteOverflow(page, "runs " + std::to_string(int(std::ceil(bottom - kContentFoot))) +
                               " pt past the foot of its page");
}

// Takes the title as a message id and translates it here, while pageNo is drawn as given. An empty
// pageNo leaves the number out.
void pageBase(Canvas& c, const std::string& title, const std::string& pageNo) {
    cairo_t* cr = c.cr;
    // The half-point inset keeps the 1 pt rim, which straddles the path, wholly on the canvas.
    roundRect(cr, 0.5, 0.5, PW - 1, PH - 1, 10);
    setColour(cr, hex(0xfffcf2));
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.85, 0.64, 0.25, 0.7);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    drawHeaderRibbon(c, 124, 21, 200, 26, tr(title), 15);
    if (pageNo.empty()) return;
    TextStyle pn;
    pn.size = 9;
    pn.fill = hex(0x7a653d);  // 5.4:1 on the page, small as it is
    pn.align = 1;
    drawText(c, pageNo, PW - 12, PH - 12, pn);
}

// The line is centred 10 points below the content limit (356 against 346). It does not wrap: a
// long translation is shrunk to fit 264 - 28 = 236 points.
void footer(Canvas& c, const std::string& text) {
    TextStyle ts;
    ts.size = 11;
    ts.fill = hex(0x1f6b45);
    ts.maxWidth = PW - 28;
    drawText(c, tr(text), PW / 2, PH - 14, ts);
}

// The rim is the 1.2 points of the darker disc (radius 8) left showing around the gold one (radius
// 6.8).
void badge(Canvas& c, double cx, double cy, int n) {
    cairo_t* cr = c.cr;
    cairo_arc(cr, cx, cy, 8, 0, 2 * M_PI);
    setColour(cr, hex(0x8a5c14));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 6.8, 0, 2 * M_PI);
    setColour(cr, pal::gold);
    cairo_fill(cr);
    TextStyle ts;
    ts.size = 11;
    ts.fill = pal::white;
    ts.outline = hex(0x6b400a);
    ts.outlineW = 2;
    drawText(c, std::to_string(n), cx, cy, ts);
}

// Takes up no height: it is drawn on the edge between two blocks, in the margin that step() leaves
// around its box.
void divider(Canvas& c, double y) {
    cairo_t* cr = c.cr;
    const double dash[2] = {2, 3};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, 14, y);
    cairo_line_to(cr, PW - 14, y);
    cairo_set_source_rgba(cr, 0.85, 0.64, 0.25, 0.8);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // The dash pattern is context state; left set, it would also break up the box outlines and
    // marks stroked after it.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// One numbered step: an illustration in a box on the left, the explanation on the right. The
// step is at least `h` high and grows with a longer explanation; returns its height.
double step(Canvas& c, double y, double h, int n,
            const std::function<void(double cx, double cy)>& illus, const std::string& msgid,
            double illusW = 86) {
    cairo_t* cr = c.cr;
    // Translated once, so that the measured text and the drawn text are the same.
    const std::string text = tr(msgid);
    const double bx = 14, bw = illusW;
    // With the default illustration width the text starts at 14 + 86 + 8 = 108 and has 264 - 14 -
    // 108 = 142 points of width.
    const double tx0 = bx + bw + 8, tw0 = PW - 14 - tx0;
    {
        // paragraph() gives a height only by drawing, so the text is drawn on a throwaway canvas
        // first. The height has to be known now because the box is painted before the text. With h
        // = 74, a text 60 high keeps 74, and one 80 high makes the step 88.
        Canvas probe(1, 1);
        // The text keeps the 4 points above and below that the illustration's box keeps.
        h = std::max(h, paragraph(probe, text, 0, 0, tw0, 11, kText) + 8);
    }
    roundRect(cr, bx, y + 4, bw, h - 8, 7);
    setColour(cr, pal::table);
    cairo_fill_preserve(cr);
    setColour(cr, hex(0x0e3a24));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_save(cr);
    // The stroke above used up the path, so it is built again for the clip. The clip keeps the
    // illustration inside the rounded box, and restoring the saved state is what lifts it.
    roundRect(cr, bx, y + 4, bw, h - 8, 7);
    cairo_clip(cr);
    // The callback gets the centre of the box as it has grown, so illustrations place their parts
    // relative to that point and stay centred beside a long text.
    illus(bx + bw / 2, y + h / 2);
    cairo_restore(cr);
    // Drawn after the restore because it hangs over the box's corner: its left edge is at x = 8,
    // while the box starts at 14, so the clip would cut it.
    badge(c, bx + 2, y + 6, n);
    const double tx = bx + bw + 8, tw = PW - 14 - tx;
    // Centre the paragraph vertically against the box.
    Canvas probe(1, 1);
    // A text 40 high in a step of 74 starts (74 - 40) / 2 = 17 points below the step's top.
    const double th = paragraph(probe, text, 0, 0, tw, 11, kText);
    paragraph(c, text, tx, y + (h - th) / 2, tw, 11, kText);
    return h;
}


// The tick's shape and thickness scale with r, but the white rim stays 1.4 points wide. y grows
// downwards, so the short arm runs down to +0.4 r and the long one back up to -0.4 r.
void checkMark(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, hex(0x2f9e5a));
    cairo_fill_preserve(cr);
    setColour(cr, pal::white);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - r * 0.45, cy);
    cairo_line_to(cr, cx - r * 0.1, cy + r * 0.4);
    cairo_line_to(cr, cx + r * 0.5, cy - r * 0.4);
    cairo_set_line_width(cr, r * 0.32);
    cairo_stroke(cr);
}

// Both diagonals are separate pieces of one path and are painted by a single stroke.
void crossMark(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, pal::red);
    cairo_fill_preserve(cr);
    setColour(cr, pal::white);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    const double d = r * 0.4;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    cairo_set_line_width(cr, r * 0.3);
    cairo_stroke(cr);
}

// A player panel in little; h = 0 keeps the real panel's proportions (a wide panel's).
void miniPanel(Canvas& c, double cx, double cy, double w,
               const std::function<void(double x, double y)>& icon, const std::string& text,
               double h = 0) {
    // A panel 70 wide becomes 16.8 high, with text of size 9.24. Callers with narrow panels pass
    // h, as the text size follows the height: 40 wide would give a height of just 9.6.
    if (h <= 0) h = w * 0.24;
    drawDataFrame(c, cx - w / 2, cy - h / 2, w, h);
    if (icon) icon(cx - w / 4, cy);
    TextStyle ts;
    ts.size = h * 0.55;
    ts.fill = pal::white;
    // With an icon the text moves an eighth of the width to the right and may fill 62% of it;
    // without one it is centred and may fill 90%.
    ts.maxWidth = icon ? w * 0.62 : w * 0.9;
    drawText(c, text, icon ? cx + w / 8 : cx, cy, ts);
}

// cx and cy are the middle of the button, whereas drawButtonAt() is given the top left corner. The
// label is a message id, translated here.
void miniButton(Canvas& c, double cx, double cy, double w, double h, const ButtonStyle& st,
                const std::string& label, const IconFn& icon = {}) {
    drawButtonAt(c, cx - w / 2, cy - h / 2, w, h, st, tr(label), h * 0.42, icon);
}

// --- pages ---

void page0() {
    Canvas c(PW, PH);
    pageBase(c, "ステージモード", "");
    // Four steps at the minimum of 74 end at 40 + 296 = 336, so longer translations can add 10
    // points in all before checkFoot() objects.
    const double y0 = 40, sh = 74;
    double y = y0;
    y += step(
        c, y, sh, 1,
        [&](double x, double y) {
            // Inside these callbacks x and y are the centre of the illustration box and hide the
            // page's running y.
            drawMiniCard(c, x - 17, y + 2, 26, -6, "7", 0);
            drawMiniCard(c, x + 15, y + 2, 26, 6, "7", 2);
            checkMark(c, x + 30, y - 20, 8);
        },
        "カードを|2枚|めくろう。|<em>同じ|数字なら|ペア</em>で|取れて、|続けて|もう一度|めくれます。");
    divider(c, y);
    y += step(
        c, y, sh, 2,
        [&](double x, double y) {
            drawMiniCard(c, x - 17, y + 2, 26, -6, "7", 0);
            drawMiniCard(c, x + 15, y + 2, 26, 6, "Q", 3);
            crossMark(c, x + 30, y - 20, 8);
        },
        "数字が|ちがえば|<em>ミス</em>。|カードは|裏に|戻ります。|場所を|おぼえて|おこう！");
    divider(c, y);
    y += step(
        c, y, sh, 3,
        [&](double x, double y) {
            miniPanel(
                c, x, y - 14, 70, [&](double ix, double iy) { drawHand(c, ix, iy, 14); }, "3/10");
            miniPanel(
                c, x, y + 14, 70, [&](double ix, double iy) { drawClock(c, ix, iy, 14); }, "1:30");
        },
        "右上は|<em>ミスの|回数</em>か|<em>残り時間</em>。|制限内に|ペアを|全部|取れば|<em>クリア</em>！");
    divider(c, y);
    y += step(
        c, y, sh, 4,
        [&](double x, double y) {
            const char* ranks[6] = {"2", "9", "K", "5", "A", "J"};
            // Two rows of three: i % 3 picks the column and i / 3 the row, 22 points apart both
            // ways. The suits run 0, 3, 2, 1, 0, 3.
            for (int i = 0; i < 6; ++i)
                drawMiniCard(c, x - 22 + (i % 3) * 22, y - 19 + (i / 3) * 22, 14, 0, ranks[i],
                             (i * 3) % 4, false);
            miniButton(c, x, y + 23, 64, 20, bstyle::red(), "すすむ", iconPlay);
        },
        "最初に|全部の|カードが|<em>表で|見える</em>|ステージも。|「すすむ」で|すぐ|始められます。");
    checkFoot("howto/howto0.png", y);
    footer(c, "画面をタッチしてください ▶");
    c.savePng("howto/howto0.png");
}

void page1() {
    Canvas c(PW, PH);
    pageBase(c, "COMと対戦", "");
    const double y0 = 40, sh = 74;
    double y = y0;
    y += step(
        c, y, sh, 1,
        [&](double x, double y) {
            // Two narrow panels side by side: taller than a wide one's proportions, so that
            // their counts read at the size of the page's small print. Counts of several words
            // need wider panels: one above the other.
            const bool stacked = breaksAtSpaces();
            // Side by side, two panels 40 wide stand 21 points either side of the centre, which
            // leaves a gap of 2. Stacked, two panels 17 high have centres 19 apart, again a gap of
            // 2, and the flag and arrow below move down 4 points to clear them.
            const double pw = stacked ? 64 : 40, p0x = stacked ? x + 4 : x - 21,
                         p1x = stacked ? x + 4 : x + 21, p0y = stacked ? y - 23 : y - 13,
                         p1y = stacked ? y - 4 : y - 13;
            miniPanel(
                c, p0x, p0y, pw,
                [&](double ix, double iy) {
                    suitPath(c.cr, 0, ix, iy, 8);
                    setColour(c.cr, pal::white);
                    cairo_fill(c.cr);
                },
                countText("%d枚", 6), 17);
            miniPanel(
                c, p1x, p1y, pw,
                [&](double ix, double iy) {
                    suitPath(c.cr, 1, ix, iy, 8);
                    setColour(c.cr, hex(0xff7a6a));
                    cairo_fill(c.cr);
                },
                countText("%d枚", 4), 17);
            drawFlag(c, x - 20, stacked ? y + 16 : y + 12, 20);
            drawArrow(c, x - 6, y + 16 + (stacked ? 4 : 0), x + 20, y + 16 + (stacked ? 4 : 0),
                      pal::cream, 1.6, -6);
        },
        "あなたと|COMが|<em>交代で</em>|めくります。|旗の|あるほうの番。|ペアを|取ったら|もう一度！");
    divider(c, y);
    y += step(
        c, y, sh, 2,
        [&](double x, double y) {
            // Each card lies 2.5 points further right and up than the one beneath it. Only the
            // last, which is painted on top, is given a rank. Four cards against two make the ">"
            // true.
            for (int i = 0; i < 4; ++i)
                drawMiniCard(c, x - 22 + i * 2.5, y + 4 - i * 2.5, 22, 0, i == 3 ? "8" : "",
                             i == 3 ? 1 : 0, i == 0);
            for (int i = 0; i < 2; ++i)
                drawMiniCard(c, x + 20 + i * 2.5, y + 4 - i * 2.5, 22, 0, i == 1 ? "3" : "", 2,
                             i == 0);
            TextStyle ts;
            ts.size = 16;
            ts.fill = hex(0xffe08a);
            ts.outline = hex(0x0b3521);
            ts.outlineW = 3;
            drawText(c, ">", x, y, ts);
        },
        "カードを|<em>多く|取ったほう</em>が、|その|ラウンドの|勝ちです。");
    divider(c, y);
    y += step(
        c, y, sh, 3,
        [&](double x, double y) {
            drawGoldStar(c, x - 14, y - 4, 12);
            drawGoldStar(c, x + 14, y - 4, 12);
            TextStyle ts;
            ts.size = 11;
            ts.fill = pal::white;
            ts.outline = hex(0x0b3521);
            ts.outlineW = 2.5;
            // The box is 86 wide, so the line keeps 3 points free on either side.
            ts.maxWidth = 80;
            drawText(c, tr("2勝で勝利！"), x, y + 20, ts);
        },
        "勝負は|<em>3ラウンド</em>。|先に|<em>2勝</em>|したほうが|勝利です。");
    divider(c, y);
    y += step(
        c, y, sh, 4,
        [&](double x, double y) {
            ButtonStyle st = bstyle::red();
            iconRobot(c, x - 18, y + 8, 30, st);
            cairo_t* cr = c.cr;
            // Thought bubble with a remembered card.
            cairo_arc(cr, x + 16, y - 10, 15, 0, 2 * M_PI);
            // The colour stays set after a fill, so the two smaller circles leading down to the
            // robot are white too. The remembered card comes last, to lie on top of the bubble.
            setColour(cr, pal::white);
            cairo_fill(cr);
            cairo_arc(cr, x + 0, y + 6, 3, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, x - 5, y + 12, 1.8, 0, 2 * M_PI);
            cairo_fill(cr);
            drawMiniCard(c, x + 16, y - 10, 14, 8, "K", 3, false);
        },
        "COMも|見た|カードを|<em>おぼえて</em>|います。|強さは|設定の|「COMの強さ」で|1〜5から|選べます。");
    checkFoot("howto/howto1.png", y);
    footer(c, "画面をタッチしてください");
    c.savePng("howto/howto1.png");
}

void page10() {
    Canvas c(PW, PH);
    pageBase(c, "Tavroのあそびかた", "1/2");
    cairo_t* cr = c.cr;
    // The rule in one picture.
    roundRect(cr, 14, 40, PW - 28, 78, 8);
    setColour(cr, pal::table);
    cairo_fill(cr);
    const char* ranks[4] = {"", "A", "", "A"};
    const int suits[4] = {0, 0, 0, 2};
    const double xs[4] = {34, 60, 86, 112};
    // The cards alternate between no rank and an ace, and each of the two tilts goes with one
    // kind.
    for (int i = 0; i < 4; ++i) drawMiniCard(c, xs[i], 79, 23, i % 2 ? 4 : -3, ranks[i], suits[i]);
    checkMark(c, 124, 56, 7);
    // Key words on the green table panel: the red of the cream pages has no contrast there.
    const double rule = paragraph(
        c, tr("裏向きの|カードを|2枚ずつ|めくり、|<em>同じ|数字</em>の|2枚を|そろえる|ゲームです。"),
        138, 50, 108, 10.5, pal::white, "#ffe08a");
    // Unlike a step, this panel has a fixed height and is already painted, so it cannot grow with
    // the text. It ends at 118 and the text starts at 50, which leaves 68 points; checkFoot()
    // would not notice an overrun here.
    if (50 + rule > 118) noteOverflow("the rule of howto/howto10.png", "runs out of its panel");
    TextStyle hint;
    hint.size = 9.5;
    hint.fill = hex(0x7a6440);
    hint.maxWidth = PW - 24;
    drawText(c, tr("ジョーカーは同じ絵柄どうしでペアになります。"), PW / 2, 126, hint);

    // Three modes at the minimum of 66 end at 136 + 198 = 334, 12 points above the limit.
    const double y0 = 136, sh = 66;
    // Each mode is at least `sh` high and grows with its text; returns its height.
    auto mode = [&](double y, const ButtonStyle& st, const std::string& label, const IconFn& icon,
                    const std::string& text) {
        miniButton(c, 66, y + 16, 110, 24, st, label, icon);
        // The text starts 31 points down, just below the button, and keeps 4 points beneath it. Up
        // to 31 high it fits the minimum of 66; a text 40 high makes the block 75. No probe is
        // needed, since nothing behind the text depends on its height.
        return std::max(sh, 31 + paragraph(c, tr(text), 18, y + 31, PW - 36, 10.5, kText) + 4);
    };
    double y = y0;
    y += mode(y, bstyle::gold(), "ステージモード", iconStar,
              "全30ステージに|挑戦。|ミスの|回数や|時間の|<em>制限内</em>に|ペアを|全部|取れば|クリア。");
    divider(c, y);
    y += mode(y, bstyle::red(), "COMと対戦", iconRobot,
              "COMと|3ラウンド|勝負。|カードを|多く|取って、|先に|<em>2勝</em>|すれば|勝利！");
    divider(c, y);
    y += mode(y, bstyle::blue(), "2人で対戦", iconTwoPeople,
              "1台を|2人で|交代に。|カードの|枚数、|マーク、|向かい合って|遊ぶ|「<em>対面</em>」も|選べます。");
    checkFoot("howto/howto10.png", y);
    footer(c, "画面をタッチして次へ ▶");
    c.savePng("howto/howto10.png");
}

void page11() {
    Canvas c(PW, PH);
    pageBase(c, "設定とボタン", "2/2");
    miniButton(c, 60, 52, 86, 26, bstyle::cream(), "設定", iconGear);
    const double intro =
        paragraph(c, tr("タイトル画面の|「設定」で|変えられます。"), 108, 40, PW - 122, 10.5, kText);
    struct Item {
        std::string head, body;
    };
    // Both parts are message ids and are translated in the loop below.
    const Item items[4] = {
        {"COMの強さ", "1（よわい）〜|5（つよい）の|5段階。"},
        {"対戦カード枚数", "COMとの|対戦の|カード数。|16・20・30枚。"},
        {"トランプ表示形式", "ノーマルか、|数字が|大きく|見やすい|シンプル。"},
        {"対戦時めくる早さ", "ミスした|カードが|裏に|戻るまでの|早さ。"},
    };
    // An intro of up to 32 points leaves the boxes at 78; one 40 high moves them to 40 + 40 + 6 =
    // 86.
    double y = std::max(78.0, 40 + intro + 6);
    for (const Item& it : items) {
        cairo_t* cr = c.cr;
        // Each box holds its heading and its text; the Japanese boxes keep one height.
        const std::string body = tr(it.body);
        Canvas probe(1, 1);
        // 18 points for the heading, then the measured text, then 5 below it. The width and size
        // must match those of the paragraph drawn below, or the box would not fit its text. At 44
        // high plus the gap of 4, the four boxes end at 78 + 4 * 48 = 270.
        const double bh = std::max(byScript(44, 0), 18 + paragraph(probe, body, 0, 0, PW - 54, 10, kText) + 5);
        roundRect(cr, 14, y, PW - 28, bh, 6);
        setColour(cr, hex(0xf4ead0));
        cairo_fill(cr);
        TextStyle hs;
        hs.size = 11;
        hs.fill = pal::table;
        hs.align = -1;
        hs.maxWidth = PW - 40;
        drawText(c, "● " + tr(it.head), 20, y + 10, hs);
        paragraph(c, body, 30, y + 18, PW - 54, 10, kText);
        y += bh + 4;
    }
    // Sound and help buttons.
    y += 2;
    // The lambda supplies the extra flag that iconSpeaker() takes and an IconFn has no place for.
    miniButton(c, 50, y + 14, 76, 24, bstyle::green(), "サウンドON",
               [](Canvas& k, double x, double yy, double s, const ButtonStyle& st) {
                   iconSpeaker(k, x, yy, s, st, true);
               });
    const double sound = paragraph(c, tr("音楽と|効果音を|切りかえ。"), 94, y + 6, PW - 108, 10.5, kText);
    // The row is at least 34 high. The text starts 6 points down, so sound + 10 leaves 4 below it:
    // a text 30 high gives 40.
    y += std::max(34.0, sound + 10);
    drawRoundButtonAt(c, 50, y + 12, 12, bstyle::green(), iconQuestion);
    drawRoundButtonAt(c, 76, y + 12, 10, bstyle::gold(),
                      [](Canvas& k, double x, double yy, double s, const ButtonStyle& st) {
                          iconPause(k, x, yy, s * 0.95, st);
                      });
    const double help = paragraph(c, tr("？で|この説明。|ゲーム中は|左下の|ボタンで|一時停止。"), 94,
                                  y + 2, PW - 108, 10.5, kText);
    // y is not advanced past this last text, so the bottom is worked out from where it starts, y +
    // 2, plus its height.
    checkFoot("howto/howto11.png", y + 2 + help);
    footer(c, "画面をタッチしてとじる");
    c.savePng("howto/howto11.png");
}

}  // namespace

// The output folder, the language and any overridden texts must be set before this runs, since the
// pages translate and save as they go. The pages do not depend on each other's order.
void makeHowto() {
    page0();
    page1();
    page10();
    page11();
}

}  // namespace ui
