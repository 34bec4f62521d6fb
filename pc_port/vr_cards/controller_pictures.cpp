// The controller diagrams. Each type is a list of part painters over
// controller units; the painter state maps units to pixels (x times the
// mirror, so a left hand is the right one flipped about originX) and decides
// what is lit. The halo grows with the scale but never below 1.2 pixels, so
// small pictures keep a dark outline against any card.
#include "pc_port/vr_cards/controller_pictures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "pc_port/vr_cards/card_font.h"
#include "pc_port/vr_cards/card_text.h"

namespace pcvr::cards {

namespace {

// Opaque picture colours. kPictureDark sits behind triggers, grips, press marks, the D-pad and the
// bumper as their outline; kBodyHalo is the light outline around the body, the wand handle and the
// wand head.
constexpr CardColor kPictureDark = CardColor::rgb8(5, 7, 12);
constexpr CardColor kPictureRim = CardColor::rgb8(11, 15, 23);
constexpr CardColor kBodyTop = CardColor::rgb8(59, 70, 94);
constexpr CardColor kBodyBottom = CardColor::rgb8(32, 40, 55);
constexpr CardColor kBodyHalo = CardColor::rgb8(163, 173, 189);
constexpr CardColor kIdleTop = CardColor::rgb8(90, 100, 120);
constexpr CardColor kIdleBottom = CardColor::rgb8(60, 69, 86);
// Amber marks the trigger and green the grip wherever they are lit. The callout texts reuse the
// Top shades, so a label and its part keep matching colours only while both read these constants.
constexpr CardColor kAmberTop = CardColor::rgb8(242, 193, 78);
constexpr CardColor kAmberBottom = CardColor::rgb8(176, 138, 46);
constexpr CardColor kGreenTop = CardColor::rgb8(124, 214, 110);
constexpr CardColor kGreenBottom = CardColor::rgb8(62, 138, 58);
constexpr CardColor kStickCallout = CardColor::rgb8(111, 179, 255);
constexpr CardColor kMenuCallout = CardColor::rgb8(169, 179, 196);
constexpr CardColor kFaceIdle = CardColor::rgb8(154, 163, 178);
constexpr CardColor kPictureMark = CardColor::rgb8(181, 217, 255);
constexpr CardColor kPictureInk = CardColor::rgb8(24, 34, 58);
constexpr CardColor kBumperLit = CardColor::rgb8(197, 206, 220);

// Pixels, not controller units: callout text keeps its size whatever the diagram scale. Drawing
// and measureLabel both use this pair, so leader lines and bounds stay in step with the text.
constexpr float kCalloutSize = 22.0f;
constexpr float kCalloutSpacing = 1.6f;

enum class PartKind : bool { Grip = false, Trigger = true };
// Never keeps a pad dark in every picture. Litable makes it blue in the labelled diagram and plain
// grey otherwise.
enum class PadLight { Never, Litable };
enum class MenuSymbol { Menu = 1, View = 2 };

struct UnitPoint {
    float x, y;
};

// The state the part painters share for one diagram.
struct ControllerPainter {
    CardCanvas& canvas;
    // originX and originY are the pixel position of unit (0, 0). mirror is 1 for a right hand and
    // -1 for a left one. scale is pixels per unit and has to be above zero, because the body
    // gradient divides by it.
    float originX, originY, scale, mirror;
    // True for the full diagram with callouts. It lights the parts by itself, whereas highlight
    // singles out one part in an unlabelled picture.
    bool labelled;
    int32_t highlight;

    // With originX 100 and scale 0.5, unit x -40 lands on pixel 80 for a right hand and on 120 for
    // a left one. Mirroring can therefore swap which of two points is further left, so code that
    // builds boxes from px must order them again.
    float px(float x) const { return originX + x * mirror * scale; }
    float py(float y) const { return originY + y * scale; }
    // The floor takes over below scale 0.4: at 0.25 the product would be 0.75 pixels, and 1.2 is
    // used.
    float halo() const { return std::max(1.2f, 3.0f * scale); }
};

// The ends may come in any order, which mirrored segments need. reach has to cover the radius and
// any outline, or the shape is cut off at the box.
CardBox segmentBox(float ax, float ay, float bx, float by, float reach) {
    return {std::min(ax, bx) - reach, std::min(ay, by) - reach, std::max(ax, bx) + reach, std::max(ay, by) + reach};
}

void diagramCapsule(CardCanvas& c, float ax, float ay, float bx, float by, float radius, const CardColor& colour,
                    float opacity) {
    paintSegment(c, segmentBox(ax, ay, bx, by, radius), opacity, {ax, ay, bx, by, radius}, colour);
}

void diagramDisc(CardCanvas& c, float cx, float cy, float radius, const CardColor& colour, float opacity) {
    paintDisc(c, boxAround(cx, cy, radius), opacity, {cx, cy, radius}, colour);
}

// The stroke is centred on the radius, so the box reaches half the width beyond it: radius 20 with
// width 4 needs 22.
void diagramRing(CardCanvas& c, float cx, float cy, float radius, float width, const CardColor& colour, float opacity) {
    paintRing(c, boxAround(cx, cy, radius + width * 0.5f), opacity, {cx, cy, radius, width}, colour);
}

// A capsule in pixels shaded by a colour function.
template <typename ColourAt>
void shadedCapsule(CardCanvas& c, const CardSegment& s, ColourAt colourAt) {
    paintShadedShape(
        c, segmentBox(s.ax, s.ay, s.bx, s.by, s.radius), 1.0f,
        [&](float x, float y) { return segmentDistance(x, y, s); }, colourAt);
}

// Chooses the gradient of a trigger or grip. The labelled diagram lights both kinds at once;
// otherwise highlight must name this kind. For a grip, top and bottom become the two sides, since
// its gradient runs across.
void partColours(const ControllerPainter& p, PartKind kind, CardColor& top, CardColor& bottom) {
    const bool trigger = kind == PartKind::Trigger;
    const bool lit = p.labelled || p.highlight == (trigger ? kHighlightTrigger : kHighlightGrip);
    if (!lit) {
        top = kIdleTop;
        bottom = kIdleBottom;
    } else if (trigger) {
        top = kAmberTop;
        bottom = kAmberBottom;
    } else {
        top = kGreenTop;
        bottom = kGreenBottom;
    }
}

void paintTriggerGrip(const ControllerPainter& p, UnitPoint a, UnitPoint b, float r, PartKind kind) {
    const CardSegment s{p.px(a.x), p.py(a.y), p.px(b.x), p.py(b.y), r * p.scale};
    // The outline goes down first as a wider capsule; the coloured one then covers all but a band
    // one halo wide.
    diagramCapsule(p.canvas, s.ax, s.ay, s.bx, s.by, s.radius + p.halo(), kPictureDark, 0.9f);
    CardColor top, bottom;
    partColours(p, kind, top, bottom);
    // The gradient box is 2 pixels larger than the capsule, so the end shades are not quite
    // reached. For the Touch trigger at scale 1 the box is 52 pixels high, and the capsule's top
    // edge lies at 2/52, about 0.04.
    const CardBox box = segmentBox(s.ax, s.ay, s.bx, s.by, s.radius + 2.0f);
    const float height = box.y1 - box.y0, width = box.x1 - box.x0, middle = (box.x0 + box.x1) * 0.5f;
    if (kind == PartKind::Trigger) {
        shadedCapsule(p.canvas, s, [&](float, float y) {
            return lerpCardColour(top, bottom, (y - box.y0) / std::max(1.0f, height));
        });
    } else {
        shadedCapsule(p.canvas, s, [&](float x, float) {
            // Multiplying by mirror flips the shading along with the shape. The lighter shade
            // stays on the side facing the controller's left, which is the right side of the
            // picture for a left hand.
            return lerpCardColour(top, bottom, 0.5f + p.mirror * (x - middle) / std::max(1.0f, width));
        });
    }
}

// Paints the ellipse and the handle as one solid. Both halos come before both fills; painting one
// part complete and then the other would leave a halo line across the joint.
void paintControllerBody(const ControllerPainter& p, float y, float rx, float ry, UnitPoint a, UnitPoint b, float r) {
    CardCanvas& c = p.canvas;
    const float cx = p.px(0.0f), cy = p.py(y), s = p.scale, h = p.halo();
    const CardSegment handle{p.px(a.x), p.py(a.y), p.px(b.x), p.py(b.y), r * s};
    const CardEllipse halo{cx, cy, rx * s + h, ry * s + h};
    paintEllipse(c, {cx - halo.rx, cy - halo.ry, cx + halo.rx, cy + halo.ry}, 1.0f, halo, kBodyHalo);
    diagramCapsule(c, handle.ax, handle.ay, handle.bx, handle.by, handle.radius + h, kBodyHalo, 1.0f);
    // Both fills share one vertical ramp in canvas pixels, so no seam shows where they overlap. It
    // starts at the ellipse's top and ends 200 units below its centre. With ry 88 the span is 288
    // units, the centre is at 88/288, about 0.31, and the Touch handle's foot at unit 176 is at
    // about 0.92.
    const float top = cy - ry * s, span = (200.0f + ry) * s;
    const auto shade = [&](float, float py) { return lerpCardColour(kBodyTop, kBodyBottom, (py - top) / span); };
    const CardEllipse body{cx, cy, rx * s, ry * s};
    paintShadedShape(
        c, {cx - body.rx, cy - body.ry, cx + body.rx, cy + body.ry}, 1.0f,
        [&](float x, float yy) { return ellipseDistance(x, yy, body); }, shade);
    shadedCapsule(c, handle, shade);
    // The faint light along the upper rim, fading out towards the bottom.
    const CardEllipse rim{cx, cy, (rx - 9.0f) * s, (ry - 9.0f) * s};
    // The rim lies 9 units inside the body, so an ellipse with a radius of 9 units or less has no
    // rim, and the distance function is not handed a zero or negative radius.
    if (rim.rx <= 0.0f || rim.ry <= 0.0f) return;
    const CardSpan span2 = spanOf(c, {cx - rim.rx - 1, cy - rim.ry - 1, cx + rim.rx + 1, cy + rim.ry + 1});
    const CardColor white = CardColor::rgb8(255, 255, 255);
    for (int m = span2.firstRow; m <= span2.lastRow; ++m)
        for (int n = span2.firstCol; n <= span2.lastCol; ++n) {
            // Distances are taken at pixel centres, hence the half pixel.
            const float x = float(n) + 0.5f, yy = float(m) + 0.5f;
            // Taking the absolute distance less 1 turns the ellipse's edge into a line about 2
            // pixels wide at any scale.
            const float coverage = coverageOf(std::fabs(ellipseDistance(x, yy, rim)) - 1.0f);
            // The opacity falls from at most 0.16 at the body's top to 0 at its bottom, 2 * ry
            // units lower, and is 0.08 at mid-height. The clamp keeps pixels outside that range
            // from giving a negative or stronger blend.
            const float alpha = coverage * 0.16f * std::clamp(1.0f - (yy - top) / (2.0f * ry * s), 0.0f, 1.0f);
            if (alpha > 0.0f) blendCardPixel(c.at(n, m), white, alpha);
        }
}

void paintThumbstick(const ControllerPainter& p, UnitPoint centre, float base, float cap) {
    CardCanvas& c = p.canvas;
    const float x = p.px(centre.x), y = p.py(centre.y), s = p.scale;
    diagramDisc(c, x, y, base * s, CardColor::rgb8(18, 23, 34), 1.0f);
    diagramRing(c, x, y, (base - 1.0f) * s, std::max(1.0f, 2.4f * s), CardColor::rgb8(93, 107, 130), 1.0f);
    // The cap turns blue, like its callout, only in the labelled diagram. A trigger or grip
    // highlight leaves the stick grey.
    const CardColor from = p.labelled ? CardColor::rgb8(180, 217, 255) : CardColor::rgb8(138, 147, 163);
    const CardColor to = p.labelled ? kStickCallout : kIdleTop;
    const CardDisc capDisc{x, y, cap * s};
    paintShadedShape(
        c, boxAround(x, y, capDisc.radius), 1.0f, [&](float px, float py) { return discDistance(px, py, capDisc); },
        [&](float px, float py) {
            // A diagonal ramp from upper left to lower right: 0.5 at the centre and about 0.08 at
            // the leftmost point of the cap. It takes no mirror, so the light falls from the same
            // side on both hands.
            return lerpCardColour(from, to, ((px - x) + (py - y)) / (2.4f * capDisc.radius) + 0.5f);
        });
    // A 2 pixel stroke centred 1 pixel inside the cap, so its outer edge meets the cap's edge
    // instead of spilling over the base.
    diagramRing(c, x, y, capDisc.radius - 1.0f, 2.0f, CardColor::rgb8(44, 93, 168), 0.9f);
    diagramDisc(c, x - 0.32f * capDisc.radius, y - 0.32f * capDisc.radius, 0.26f * capDisc.radius, kPictureMark, 0.5f);
}

// w and v are half the width and half the height in units. The smaller one becomes the corner
// radius, so the Index pad (22 by 36) is a pill and the wand's pad (32 by 32) a full circle.
void paintTouchPad(const ControllerPainter& p, UnitPoint centre, float w, float v, PadLight light) {
    CardCanvas& c = p.canvas;
    const float x = p.px(centre.x), y = p.py(centre.y), hw = w * p.scale, hv = v * p.scale;
    const float k = std::min(w, v) * p.scale;
    const bool lit = light == PadLight::Litable && p.labelled;
    const CardRoundRect rim{x - hw - 2, y - hv - 2, x + hw + 2, y + hv + 2, k + 2, 0.0f};
    paintRoundRect(c, {rim.x0, rim.y0, rim.x1, rim.y1}, 1.0f, rim, kPictureRim);
    CardColor from = CardColor::rgb8(38, 46, 61), to = CardColor::rgb8(22, 27, 38);
    if (lit) {
        from = CardColor::rgb8(79, 134, 201);
        to = CardColor::rgb8(44, 93, 168);
    } else if (light == PadLight::Litable) {
        from = CardColor::rgb8(119, 128, 143);
        to = kIdleTop;
    }
    const CardRoundRect pad{x - hw, y - hv, x + hw, y + hv, k, 0.0f};
    paintShadedShape(
        c, {pad.x0, pad.y0, pad.x1, pad.y1}, 1.0f, [&](float px, float py) { return roundRectDistance(px, py, pad); },
        [&](float px, float py) {
            // Along the middle row the ramp goes from 0.15 at the left edge to 0.85 at the right
            // one; the vertical term shifts it the same way. The floors keep the division sound
            // for a pad under a pixel in size.
            return lerpCardColour(from, to,
                                  0.35f * ((px - x) / std::max(1.0f, hw) + (py - y) / std::max(1.0f, hv)) + 0.5f);
        });
    // The outline is drawn 1 pixel inside the pad with the radius reduced to match, so the two
    // curves stay parallel. The floors of 0.5 and 1 pixel keep a radius and a visible stroke at
    // small scales.
    const CardRoundRect outline{
        x - hw + 1, y - hv + 1, x + hw - 1, y + hv - 1, std::max(0.5f, k - 1.0f), std::max(1.0f, 2.2f * p.scale)};
    paintRoundRectOutline(c, {pad.x0 - 1, pad.y0 - 1, pad.x1 + 1, pad.y1 + 1}, 0.85f, outline,
                          lit ? kPictureMark : CardColor::rgb8(93, 107, 130));
    if (lit) diagramDisc(c, x, y, 4.0f * p.scale, kPictureMark, 0.8f);
}

// w is the half width given to the button, and 6 units is the button's half height, so the symbol
// follows the pill it sits on. The stroke never drops below 1 pixel.
void paintMenuSymbol(const ControllerPainter& p, float x, float y, float w, MenuSymbol symbol) {
    CardCanvas& c = p.canvas;
    const float s = p.scale, uw = w * s, uh = 6.0f * s, line = std::max(1.0f, 1.3f * s);
    if (symbol == MenuSymbol::Menu) {
        for (const float dy : {-0.42f * uh, 0.0f, 0.42f * uh})
            diagramCapsule(c, x - 0.48f * uw, y + dy, x + 0.48f * uw, y + dy, line * 0.5f, kPictureInk, 0.8f);
        return;
    }
    // Two overlapping outlines as fractions of the half sizes, in the order left, top, right,
    // bottom.
    const float rects[2][4] = {{-0.42f, -0.46f, 0.10f, 0.30f}, {-0.10f, -0.30f, 0.42f, 0.46f}};
    for (const auto& r : rects) {
        // The offset pair is mirrored with the hand, which reverses the edges: with uw 10, the
        // first frame runs from -4.2 to 1.0 on a right hand and from 4.2 to -1.0 on a left one.
        // The min and max below restore the order the rectangle needs.
        const float xa = x + r[0] * uw * p.mirror, xb = x + r[2] * uw * p.mirror;
        const CardRoundRect box{std::min(xa, xb), y + r[1] * uh, std::max(xa, xb), y + r[3] * uh, 1.0f, line};
        paintRoundRectOutline(c, {box.x0 - line, box.y0 - line, box.x1 + line, box.y1 + line}, 0.8f, box, kPictureInk);
    }
}

void paintMenuButton(const ControllerPainter& p, UnitPoint centre, float w, MenuSymbol symbol) {
    CardCanvas& c = p.canvas;
    const float x = p.px(centre.x), y = p.py(centre.y), hw = w * p.scale, hh = 6.0f * p.scale;
    // The corner radius equals the half height, which rounds the ends fully. The dark rim adds 1.5
    // pixels to the box and to the radius alike, so it is equally wide all round.
    const CardRoundRect rim{x - hw - 1.5f, y - hh - 1.5f, x + hw + 1.5f, y + hh + 1.5f, hh + 1.5f, 0.0f};
    paintRoundRect(c, {rim.x0, rim.y0, rim.x1, rim.y1}, 1.0f, rim, kPictureRim);
    const CardColor top = p.labelled ? CardColor::rgb8(230, 234, 241) : kFaceIdle;
    const CardColor bottom = p.labelled ? CardColor::rgb8(185, 193, 205) : CardColor::rgb8(125, 134, 150);
    paintGradientRoundRect(c, x - hw, y - hh, x + hw, y + hh, hh, top, bottom, 1.0f);
    if (p.labelled) paintMenuSymbol(p, x, y, w, symbol);
}

void paintSystemButton(const ControllerPainter& p, UnitPoint centre, float r) {
    const float x = p.px(centre.x), y = p.py(centre.y);
    diagramDisc(p.canvas, x, y, r * p.scale, CardColor::rgb8(14, 18, 27), 1.0f);
    // The rim is 2 units, not pixels, so it shrinks with the picture; r has to be above 2.
    diagramDisc(p.canvas, x, y, (r - 2.0f) * p.scale, CardColor::rgb8(91, 100, 117), 1.0f);
}

// Emphasises the pressed part in an unlabelled picture. The layers go from the bottom up: a faint
// glow, a dark outline, the solid colour and a light streak. Callers paint it after everything
// else and pass a w larger than the part's own radius (23 against 18 for the Touch trigger), so it
// covers the part and shows over the body.
void paintPressMark(const ControllerPainter& p, UnitPoint a, UnitPoint b, float w, PartKind kind) {
    CardCanvas& c = p.canvas;
    const bool trigger = kind == PartKind::Trigger;
    const CardColor colour = trigger ? kAmberTop : kGreenTop;
    const CardColor streak = trigger ? CardColor::rgb8(255, 241, 194) : CardColor::rgb8(217, 255, 210);
    const float ax = p.px(a.x), ay = p.py(a.y), bx = p.px(b.x), by = p.py(b.y), s = p.scale;
    diagramCapsule(c, ax, ay, bx, by, (11.0f + w) * s, colour, 0.22f);
    diagramCapsule(c, ax, ay, bx, by, p.halo() + w * s, kPictureDark, 0.92f);
    diagramCapsule(c, ax, ay, bx, by, w * s, colour, 1.0f);
    const float mx = (ax + bx) * 0.5f, my = (ay + by) * 0.5f - 0.3f * w * s;
    // The streak covers the middle 64 percent of the capsule: for ends at 0 and 100 it runs from
    // 18 to 82. It is raised by 0.3 of the radius to look like light from above.
    const float dx = 0.32f * (bx - ax), dy = 0.32f * (by - ay);
    diagramCapsule(c, mx - dx, my - dy, mx + dx, my + dy, std::max(1.0f, 0.3f * w * s), streak, 0.7f);
}

// The face button's key cap in the labelled diagram, else a plain disc.
void paintFaceButton(const ControllerPainter& p, UnitPoint centre, float r, const char* label) {
    const float x = p.px(centre.x), y = p.py(centre.y);
    if (p.labelled)
        bw_comfort_paint_key_cap(p.canvas, x, y, r * p.scale, label ? label : "", HoldMark::No);
    else
        diagramDisc(p.canvas, x, y, r * p.scale, kFaceIdle, 1.0f);
}

// --- Callouts -------------------------------------------------------------

float calloutColumn(int32_t type) {
    if (type == kControllerIndex) return -126.0f;
    if (type == kControllerViveWand) return -84.0f;
    return -150.0f;
}

float calloutBaseline(const ControllerPainter& p, float row) {
    // Text is placed by its baseline, so half the capital height is added to centre the capitals
    // on the row and its leader line.
    return p.py(row) + bw_comfort_cap_height(kCalloutSize) * 0.5f;
}

void calloutText(const ControllerPainter& p, const char* text, float x, float baseline, const CardColor& colour) {
    bw_comfort_draw_text(p.canvas, text, x, baseline, kCalloutSize, colour, kCalloutSpacing, 1.6f);
}

// A label at `column` (its end for the side facing the controller's left,
// `endsAtColumn`), a leader line along the row and a dot on the control.
void calloutAt(const ControllerPainter& p, const char* text, float column, bool endsAtColumn, float inward, float row,
               float controlX, const CardColor& colour) {
    // inward is a signed pixel offset that leaves a gap between text and line. With originX 300
    // and scale 1, a right-hand Touch STICK text ends at 150 and its line runs from 158 to 230;
    // for a left hand the text starts at 450 and the line runs from 442 to 370.
    const float col = p.px(column), y = p.py(row), x = p.px(controlX);
    // The text itself is never mirrored. Only the end that touches the column changes, so the
    // label always extends away from the controller.
    calloutText(p, text, endsAtColumn ? col - measureLabel(text) : col, calloutBaseline(p, row), colour);
    diagramCapsule(p.canvas, col + inward, y, x, y, 1.0f, colour, 0.75f);
    diagramDisc(p.canvas, x, y, 3.5f, colour, 1.0f);
}

void paintCallout(const ControllerPainter& p, int32_t type, const char* text, float row, float controlX,
                  const CardColor& colour) {
    const bool right = p.mirror > 0.0f;
    calloutAt(p, text, calloutColumn(type), right, 8.0f * p.mirror, row, controlX, colour);
}

void paintStickCallout(const ControllerPainter& p, int32_t type, const char* text, float row, float controlX) {
    paintCallout(p, type, text, row, controlX, kStickCallout);
}

void paintGripCallout(const ControllerPainter& p, int32_t type, float row, float controlX) {
    paintCallout(p, type, "GRIP", row, controlX, kGreenTop);
}

void paintTriggerLabel(const ControllerPainter& p, UnitPoint at) {
    // The given x is the middle of the word and y its baseline. Half the pixel width is taken off
    // after mapping, so the word is centred for either hand.
    calloutText(p, "TRIGGER", p.px(at.x) - measureLabel("TRIGGER") * 0.5f, p.py(at.y), kAmberTop);
}

// The Steam Frame's MENU or VIEW callout on the far side of the controller.
void paintFarCallout(const ControllerPainter& p, const char* text) {
    const bool right = p.mirror > 0.0f;
    // The same layout as paintCallout with both side choices reversed. Row 52 is the menu button's
    // centre, and 27 is just past its edge at 16 + 10 units.
    calloutAt(p, text, 104.0f, !right, -8.0f * p.mirror, 52.0f, 27.0f, kMenuCallout);
}

// The labelled diagram already lights the parts in place, so press marks belong to the other
// pictures.
bool pressMarked(const ControllerPainter& p, int32_t which) { return !p.labelled && p.highlight == which; }

// --- The diagrams -----------------------------------------------------------

// Touch's and Steam Frame's press marks share one place.
void paintTouchPressMarks(const ControllerPainter& p) {
    if (pressMarked(p, kHighlightTrigger)) paintPressMark(p, {-58, -86}, {-4, -99}, 23.0f, PartKind::Trigger);
    if (pressMarked(p, kHighlightGrip)) paintPressMark(p, {-80, 80}, {-84, 144}, 25.0f, PartKind::Grip);
}

void paintTouchDiagram(const ControllerPainter& p, const char* label1, const char* label2) {
    // Trigger and grip come before the body, which hides their inner edges so that they appear to
    // sit behind it. Press marks come last, or the body would cover them too.
    paintTriggerGrip(p, {-56, -84}, {-6, -96}, 18.0f, PartKind::Trigger);
    paintTriggerGrip(p, {-76, 84}, {-80, 140}, 20.0f, PartKind::Grip);
    paintControllerBody(p, 0.0f, 116.0f, 88.0f, {-14, 40}, {-34, 128}, 48.0f);
    paintThumbstick(p, {-40, -6}, 40.0f, 27.0f);
    paintFaceButton(p, {56, -30}, 21.0f, label1);
    paintFaceButton(p, {42, 28}, 21.0f, label2);
    paintSystemButton(p, {16, 62}, 9.0f);
    if (p.labelled) {
        paintStickCallout(p, kControllerTouch, "STICK", -6.0f, -70.0f);
        // Callout positions are worked out by hand from the part's numbers: 112 is midway between
        // the grip's ends at 84 and 140, and -94 is just inside its outer edge, about -98. Moving
        // a part means moving its callout as well.
        paintGripCallout(p, kControllerTouch, 112.0f, -94.0f);
        paintTriggerLabel(p, {-31, -122});
    }
    paintTouchPressMarks(p);
}

void paintIndexDiagram(const ControllerPainter& p, const char* label1, const char* label2) {
    paintTriggerGrip(p, {-48, -94}, {-6, -105}, 16.0f, PartKind::Trigger);
    paintTriggerGrip(p, {-66, 76}, {-72, 148}, 18.0f, PartKind::Grip);
    paintControllerBody(p, -4.0f, 86.0f, 104.0f, {-8, 60}, {-26, 138}, 42.0f);
    paintThumbstick(p, {-28, -46}, 30.0f, 20.0f);
    paintFaceButton(p, {40, -58}, 15.0f, label1);
    paintFaceButton(p, {44, -20}, 15.0f, label2);
    // This pad stays dark even in the labelled diagram, where it has no callout.
    paintTouchPad(p, {-6, 42}, 22.0f, 36.0f, PadLight::Never);
    paintSystemButton(p, {-4, 91}, 7.0f);
    if (p.labelled) {
        paintStickCallout(p, kControllerIndex, "STICK", -46.0f, -58.0f);
        paintGripCallout(p, kControllerIndex, 120.0f, -88.0f);
        paintTriggerLabel(p, {-26, -128});
    }
    if (pressMarked(p, kHighlightTrigger)) paintPressMark(p, {-50, -96}, {-4, -108}, 21.0f, PartKind::Trigger);
    if (pressMarked(p, kHighlightGrip)) paintPressMark(p, {-70, 72}, {-76, 152}, 23.0f, PartKind::Grip);
}

// The wand's ring-shaped head, shown only where the picture is big enough to
// be read as the whole controller.
void paintWandHeadRing(const ControllerPainter& p) {
    const float x = p.px(0.0f), y = p.py(-132.0f), r = 57.0f * p.scale, w = 30.0f * p.scale;
    // The stroke grows by two halos because half of it falls on each side, leaving one halo
    // outside the ring and one in its hole.
    diagramRing(p.canvas, x, y, r, w + 2.0f * p.halo(), kBodyHalo, 1.0f);
    // The ring spans 57 + 15 = 72 units either way from its centre at -132, which gives the
    // gradient's ends at -204 and -60.
    const float top = p.py(-204.0f), height = p.py(-60.0f) - top;
    const CardRing ring{x, y, r, w};
    paintShadedShape(
        p.canvas, boxAround(x, y, r + w * 0.5f), 1.0f,
        [&](float px, float py) {
            return std::fabs(discDistance(px, py, {ring.cx, ring.cy, ring.radius})) - w * 0.5f;
        },
        [&](float, float py) { return lerpCardColour(kBodyTop, kBodyBottom, (py - top) / std::max(1.0f, height)); });
}

void paintWandHandle(const ControllerPainter& p) {
    const float s = p.scale;
    const CardSegment handle{p.px(0.0f), p.py(-70.0f), p.px(0.0f), p.py(120.0f), 38.0f * s};
    diagramCapsule(p.canvas, handle.ax, handle.ay, handle.bx, handle.by, handle.radius + p.halo(), kBodyHalo, 1.0f);
    // The round ends count towards the height: from -70 - 38 = -108 to 120 + 38 = 158 units.
    const float top = handle.ay - handle.radius, height = handle.by + handle.radius - top;
    shadedCapsule(p.canvas, handle, [&](float, float py) {
        return lerpCardColour(kBodyTop, kBodyBottom, (py - top) / std::max(1.0f, height));
    });
}

void paintViveWandDiagram(const ControllerPainter& p) {
    paintTriggerGrip(p, {-36, -11}, {-44, 11}, 8.0f, PartKind::Trigger);
    paintTriggerGrip(p, {-36, 96}, {-38, 124}, 8.0f, PartKind::Grip);
    paintTriggerGrip(p, {36, 96}, {38, 124}, 8.0f, PartKind::Grip);
    // The head goes before the handle, whose top at -108 units overlaps the ring's lower part and
    // covers it.
    if (p.labelled) paintWandHeadRing(p);
    paintWandHandle(p);
    paintMenuButton(p, {0, -38}, 11.0f, MenuSymbol::Menu);
    paintTouchPad(p, {0, 40}, 32.0f, 32.0f, PadLight::Litable);
    paintSystemButton(p, {0, 86}, 6.0f);
    if (p.labelled) {
        paintCallout(p, kControllerViveWand, "MENU", -38.0f, -13.0f, kMenuCallout);
        paintCallout(p, kControllerViveWand, "TRIGGER", 0.0f, -45.0f, kAmberTop);
        paintStickCallout(p, kControllerViveWand, "PAD", 40.0f, -33.0f);
        paintGripCallout(p, kControllerViveWand, 110.0f, -46.0f);
    }
    if (pressMarked(p, kHighlightTrigger)) paintPressMark(p, {-34, -22}, {-56, 16}, 16.0f, PartKind::Trigger);
    // The wand has a grip on each side, so both are marked; the labelled diagram points its one
    // GRIP callout at the near side.
    if (pressMarked(p, kHighlightGrip)) {
        paintPressMark(p, {-37, 92}, {-40, 128}, 15.0f, PartKind::Grip);
        paintPressMark(p, {37, 92}, {40, 128}, 15.0f, PartKind::Grip);
    }
}

// The left Steam Frame controller's D-pad: two rounded bars, rimmed, light
// when labelled, with four dark arrows on the labelled one.
void paintDPad(const ControllerPainter& p, UnitPoint centre) {
    CardCanvas& c = p.canvas;
    const float x = p.px(centre.x), y = p.py(centre.y), s = p.scale;
    const float longHalf = 27.0f * s, shortHalf = 9.0f * s, corner = 3.15f * s;
    const CardRoundRect across{x - longHalf, y - shortHalf, x + longHalf, y + shortHalf, corner, 0.0f};
    const CardRoundRect down{x - shortHalf, y - longHalf, x + shortHalf, y + longHalf, corner, 0.0f};
    // The smaller of two distances is the distance to their union. Painting the bars as one shape
    // avoids a visible overlap in the middle.
    const auto cross = [&](float px, float py) {
        return std::min(roundRectDistance(px, py, across), roundRectDistance(px, py, down));
    };
    const CardBox box = boxAround(x, y, longHalf + 2.0f);
    paintShadedShape(
        c, box, 0.9f, [&](float px, float py) { return cross(px, py) - 1.8f; },
        [&](float, float) { return kPictureDark; });
    const float top = y - longHalf, height = 2.0f * longHalf;
    paintShadedShape(c, box, 1.0f, cross, [&](float, float py) {
        if (!p.labelled) return kFaceIdle;
        return lerpCardColour(CardColor::rgb8(255, 255, 255), CardColor::rgb8(214, 218, 225),
                              (py - top) / std::max(1.0f, height));
    });
    if (!p.labelled) return;
    const float ink[3] = {kPictureInk.r, kPictureInk.g, kPictureInk.b};
    const float tip = 22.68f * s, base = 14.58f * s, half = 4.95f * s;
    const float dirs[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& d : dirs) {
        // The direction turned by a quarter gives the triangle's base line. For the up arrow at
        // scale 1 the tip is 22.68 above the centre and the base corners are 14.58 above it, 4.95
        // to either side, all within the bar's 27 by 9.
        const float nx = -d[1], ny = d[0];
        fillTriangle(c, x + d[0] * tip, y + d[1] * tip, x + d[0] * base + nx * half, y + d[1] * base + ny * half,
                     x + d[0] * base - nx * half, y + d[1] * base - ny * half, ink);
    }
}

void paintSteamFrameDiagram(const ControllerPainter& p) {
    const bool right = p.mirror > 0.0f;
    paintTriggerGrip(p, {-56, -84}, {-6, -96}, 18.0f, PartKind::Trigger);
    const CardSegment bumper{p.px(4), p.py(-98), p.px(56), p.py(-82), 10.0f * p.scale};
    diagramCapsule(p.canvas, bumper.ax, bumper.ay, bumper.bx, bumper.by, bumper.radius + p.halo(), kPictureDark, 0.9f);
    // The bumper lights up on the labelled left controller alone, the one that also gets the LB
    // text below.
    diagramCapsule(p.canvas, bumper.ax, bumper.ay, bumper.bx, bumper.by, bumper.radius,
                   !right && p.labelled ? kBumperLit : kIdleTop, 1.0f);
    paintTriggerGrip(p, {-76, 84}, {-80, 140}, 20.0f, PartKind::Grip);
    paintControllerBody(p, 0.0f, 112.0f, 86.0f, {-14, 40}, {-34, 128}, 48.0f);
    paintThumbstick(p, {-42, 4}, 36.0f, 24.0f);
    if (right) {
        // The four buttons lie 28 units from (50, -10), the same centre the left hand's D-pad
        // uses. Their letters are fixed here; the caller's labels do not reach this diagram.
        paintFaceButton(p, {50, -38}, 14.0f, "Y");
        paintFaceButton(p, {22, -10}, 14.0f, "X");
        paintFaceButton(p, {78, -10}, 14.0f, "B");
        paintFaceButton(p, {50, 18}, 14.0f, "A");
        paintMenuButton(p, {16, 52}, 10.0f, MenuSymbol::Menu);
    } else {
        paintDPad(p, {50, -10});
        paintMenuButton(p, {16, 52}, 10.0f, MenuSymbol::View);
    }
    if (p.labelled) {
        paintStickCallout(p, kControllerSteamFrame, "STICK", 4.0f, -74.0f);
        paintGripCallout(p, kControllerSteamFrame, 112.0f, -94.0f);
        paintTriggerLabel(p, {-40, -122});
        paintFarCallout(p, right ? "MENU" : "VIEW");
        if (!right)
            calloutText(p, "LB", p.px(64.0f) - measureLabel("LB") * 0.5f, calloutBaseline(p, -102.0f), kBumperLit);
    }
    paintTouchPressMarks(p);
}

// The result is in pixels and is 0 for an empty list.
float widestLabel(std::initializer_list<const char*> labels) {
    float w = 0.0f;
    for (const char* l : labels) w = std::max(w, measureLabel(l));
    return w;
}

int32_t knownType(int32_t type) {
    // Any unlisted type is treated as Touch, so drawing, bounds and small pictures agree on what
    // an unknown value shows.
    return type == kControllerIndex || type == kControllerViveWand || type == kControllerSteamFrame ? type
                                                                                                    : kControllerTouch;
}

struct PictureFit {
    // height is the number of units that map onto the requested size. It is less than the full
    // drawing: Touch spans about 290 units, from the trigger's top at -114 to the handle's foot at
    // 176, against a height of 262. Unit point (-dx, dy) lands on the picture's centre.
    float height, dx, dy;
};

PictureFit pictureFit(int32_t type) {
    if (type == kControllerViveWand) return {236.0f, 6.0f, 25.0f};
    if (type == kControllerIndex) return {272.0f, 0.0f, 29.5f};
    return {262.0f, -1.5f, 32.0f};
}

} // namespace

// Width in pixels at the callout size; null counts as 0.
float measureLabel(const char* text) {
    if (!text) return 0.0f;
    if (bw_comfort_font_is_truetype()) return bw_comfort_measure_truetype(text, kCalloutSize, kCalloutSpacing);
    // Without a TrueType font each character advances 0.75 of the size. Characters are counted,
    // not bytes, so a multi-byte one counts once. "GRIP" gives 4 * 16.5 + 3 * 1.6 = 70.8.
    int n = 0;
    for (const char* cursor = text; *cursor;) {
        bw_comfort_utf8_next(cursor);
        ++n;
    }
    // Without this, an empty text would count -1 gaps and come out negative.
    if (n == 0) return 0.0f;
    return float(n) * kCalloutSize * 0.75f + float(n - 1) * kCalloutSpacing;
}

void paintControllerDiagram(CardCanvas& canvas, float originX, float originY, float scale, bool rightHand, int32_t type,
                            const char* label1, const char* label2, int32_t highlight) {
    // Whether the diagram is labelled follows from highlight alone, and everything the painters
    // share is set here once. They keep a reference to the canvas, which lasts just for this call.
    const ControllerPainter p{
        canvas, originX, originY, scale, rightHand ? 1.0f : -1.0f, highlight == kHighlightLabelled, highlight};
    switch (knownType(type)) {
    case kControllerIndex: paintIndexDiagram(p, label1, label2); break;
    case kControllerViveWand: paintViveWandDiagram(p); break;
    case kControllerSteamFrame: paintSteamFrameDiagram(p); break;
    default: paintTouchDiagram(p, label1, label2); break;
    }
}

// Gives the extent in units around the origin, for a caller choosing where and how large to draw.
// Text widths are in pixels, so they are divided by scale, which must not be zero; the smaller the
// scale, the more units the labels take up.
void controllerDiagramBounds(DiagramBounds& out, float scale, bool rightHand, int32_t type) {
    out.scale = scale;
    switch (knownType(type)) {
    case kControllerViveWand: {
        const float w = widestLabel({"GRIP", "PAD", "TRIGGER", "MENU"}) / scale;
        out.minX = -84.0f - w - 4.0f;
        out.maxX = 92.0f;
        out.minY = -206.0f;
        out.maxY = 162.0f;
        break;
    }
    case kControllerIndex: {
        const float w = widestLabel({"GRIP", "STICK"}) / scale;
        out.minX = -126.0f - w - 4.0f;
        out.maxX = 106.0f;
        // Leaves 30 pixels above the controller for the TRIGGER text, converted to units because
        // the text does not shrink with the scale.
        out.minY = -118.0f - 30.0f / scale;
        out.maxY = 180.0f;
        break;
    }
    default: {
        const float w = widestLabel({"GRIP", "STICK"}) / scale;
        // The text column, the widest label and a 4 unit margin. With "STICK" at 88.9 pixels this
        // is -242.9 at scale 1 and -331.8 at scale 0.5.
        out.minX = -150.0f - w - 4.0f;
        out.maxX =
            knownType(type) == kControllerSteamFrame ? 104.0f + widestLabel({"VIEW", "MENU"}) / scale + 4.0f : 120.0f;
        out.minY = -112.0f - 30.0f / scale;
        out.maxY = 180.0f;
        break;
    }
    }
    if (!rightHand) {
        // Mirroring negates and swaps the bounds: -240 to 120 becomes -120 to 240. The old minimum
        // is saved because the next line overwrites it.
        const float minX = out.minX;
        out.minX = -out.maxX;
        out.maxX = -minX;
    }
}

void paintControllerPicture(CardCanvas& canvas, float cx, float cy, float size, bool rightHand, int32_t highlight,
                            HoldMark hold, int32_t type) {
    const PictureFit fit = pictureFit(knownType(type));
    const float scale = size / fit.height;
    // The sign follows the hand, so that the same unit point sits on cx for both; an offset
    // without it would push the two hands to opposite sides.
    const float originX = cx - (rightHand ? -fit.dx : fit.dx) * scale;
    const float originY = cy - fit.dy * scale;
    // A small picture never carries the callouts: -1 is read as "nothing lit".
    const int32_t lit = highlight == kHighlightLabelled ? kHighlightNone : highlight;
    paintControllerDiagram(canvas, originX, originY, scale, rightHand, type, "", "", lit);
    // The badge keeps the same corner for both hands, and is painted last so that the controller
    // cannot cover it.
    if (hold == HoldMark::Yes) paintHoldBadge(canvas, cx + 0.34f * size, cy + 0.34f * size, 0.15f * size);
}

} // namespace pcvr::cards
