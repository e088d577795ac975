// Motifs shared by the UI pictures: suit signs, icons, buttons and little cards.
#pragma once

#include "gfx.h"

namespace ui {

// Suit numbers: 0 spade, 1 heart, 2 club, 3 diamond.
bool suitIsRed(int suit);
Rgba suitColour(int suit);
// The suit sign as a path, centred on (cx, cy), `size` points high.
void suitPath(cairo_t* cr, int suit, double cx, double cy, double size);
// A suit sign with a light rim and a soft shadow, for icons that sit on any background.
// A suit sign with a white rim and a soft shadow; a round join keeps a broad rim's corners (the
// diamond's tips) from reaching far out.
void drawSuitBadge(Canvas& c, int suit, double cx, double cy, double size, double rim,
                   cairo_line_join_t join = CAIRO_LINE_JOIN_MITER);

void starPath(cairo_t* cr, double cx, double cy, double rOuter, double rInner, double rotation = 0);
void drawGoldStar(Canvas& c, double cx, double cy, double r, bool shadow = true);

// Button bodies.
struct ButtonStyle {
    Rgba top, bottom, border, textOutline;
    Rgba text = pal::white;
};
namespace bstyle {
ButtonStyle gold();
ButtonStyle red();
ButtonStyle green();
ButtonStyle blue();
ButtonStyle cream();
ButtonStyle grey();
ButtonStyle purple();
}  // namespace bstyle

using IconFn = std::function<void(Canvas&, double cx, double cy, double size, const ButtonStyle&)>;

// A rounded button that fills the canvas (shadow margin inside it), with a label and an optional icon
// on the left. radius < 0 gives a pill.
void drawButton(Canvas& c, const ButtonStyle& st, const std::string& label, double fontSize,
                const IconFn& icon = {}, double radius = -1, const std::string& subLabel = "");
// Same, placed in a rectangle of a larger canvas.
void drawButtonAt(Canvas& c, double x, double y, double w, double h, const ButtonStyle& st,
                  const std::string& label, double fontSize, const IconFn& icon = {},
                  double radius = -1, const std::string& subLabel = "");
// A round button filling the canvas, with an icon drawn by `glyph` in its middle.
void drawRoundButton(Canvas& c, const ButtonStyle& st, const IconFn& glyph);
void drawRoundButtonAt(Canvas& c, double cx, double cy, double r, const ButtonStyle& st,
                       const IconFn& glyph);

// Icons (white with the style's outline colour), centred, roughly `size` points across.
void iconStar(Canvas& c, double cx, double cy, double size, const ButtonStyle& st);
void iconRobot(Canvas& c, double cx, double cy, double size, const ButtonStyle& st);
void iconTwoPeople(Canvas& c, double cx, double cy, double size, const ButtonStyle& st);
void iconGear(Canvas& c, double cx, double cy, double size, const ButtonStyle& st);
void iconSpeaker(Canvas& c, double cx, double cy, double size, const ButtonStyle& st, bool on);
void iconQuestion(Canvas& c, double cx, double cy, double size, const ButtonStyle& st);
void iconHouse(Canvas& c, double cx, double cy, double size, const ButtonStyle& st);
void iconRetry(Canvas& c, double cx, double cy, double size, const ButtonStyle& st);
void iconCross(Canvas& c, double cx, double cy, double size, const ButtonStyle& st);
void iconPause(Canvas& c, double cx, double cy, double size, const ButtonStyle& st);
void iconPlay(Canvas& c, double cx, double cy, double size, const ButtonStyle& st);
void iconCards(Canvas& c, double cx, double cy, double size, const ButtonStyle& st);

// Little playing cards for illustrations. rank "" draws the back.
void drawMiniCard(Canvas& c, double cx, double cy, double w, double angleDeg,
                  const std::string& rank, int suit, bool shadow = true, bool simple = false);
void drawCardBack(cairo_t* cr, double x, double y, double w, double h);

// Arrow from (x0, y0) to (x1, y1), bent through the control point when curve is true.
void drawArrow(Canvas& c, double x0, double y0, double x1, double y1, Rgba colour, double width,
               double bend = 0);

// The little status read-out frame (same look as frm/data_frame_blank.png).
void drawDataFrame(Canvas& c, double x, double y, double w, double h);

// Flag, padlock, hand, clock at the given centre and size.
void drawFlag(Canvas& c, double cx, double cy, double size);
void drawPadlock(Canvas& c, double cx, double cy, double size);
void drawHand(Canvas& c, double cx, double cy, double size);
void drawClock(Canvas& c, double cx, double cy, double size);

}  // namespace ui

namespace ui {
// Big picture lettering: gradient fill, dark outline, light outer rim and a drop shadow.
enum class Letter {
    Gold,
    Red,
    Blue,
    Silver,
    Ink,
    Green
};
double drawLettering(Canvas& c, const std::string& text, double x, double y, double size,
                     Letter scheme, int align = 0, double maxWidth = 0);

// A framed cream panel filling (x, y, w, h), with a gold rim.
void drawPanel(Canvas& c, double x, double y, double w, double h, double radius);
// A green header ribbon with white lettering, centred on (cx, cy).
void drawHeaderRibbon(Canvas& c, double cx, double cy, double w, double h, const std::string& text,
                      double size);
}  // namespace ui
