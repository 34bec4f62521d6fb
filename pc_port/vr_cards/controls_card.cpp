// The controls card's pages: which pages the options give, the lines of each
// page, the pages' common height and the painting of one page. The lines are
// written as tables per page so that the words a player reads stay in one
// place, each with the condition that keeps it.
#include "pc_port/vr_cards/controls_card.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr_cards/card_font.h"
#include "pc_port/vr_cards/card_text.h"
#include "pc_port/vr_cards/control_chips.h"
#include "pc_port/vr_cards/controller_pictures.h"

using namespace pcvr::cards;

namespace {

// Every colour here is opaque. Opacity is a separate argument at the paint calls, which is how the
// dark tone serves as an outline at 0.6, 0.8, 0.85 or 0.9.
constexpr CardColor kControlsGold = CardColor::rgb8(235, 195, 76);
constexpr CardColor kControlsLight = CardColor::rgb8(244, 245, 247);
constexpr CardColor kControlsGrey = CardColor::rgb8(169, 179, 196);
constexpr CardColor kControlsDark = CardColor::rgb8(5, 7, 12);
constexpr CardColor kControlsAmber = CardColor::rgb8(242, 193, 78);
constexpr CardColor kControlsSprout = CardColor::rgb8(108, 203, 95);
constexpr CardColor kControlsSkin = CardColor::rgb8(241, 238, 230);

// The painting code below repeats this width as literals: 360 is the centre line, and the panel
// and section rules end at 698 and 680. A change here has to be carried through to those numbers.
constexpr int32_t kControlsPageWidth = 720;
// Centre of the picture column. A 58 pixel picture around x = 73 spans 44 to 102, which leaves 26
// pixels before the row text starts at x = 128.
constexpr float kControlsPictureX = 73.0f;
constexpr float kControlsPictureSize = 58.0f;

constexpr const char* kThrowTitle = "THROW \xC2\xB7 TURN \xC2\xB7 COLOURS";
constexpr const char* kWalkTitle = "WALK \xC2\xB7 WHISTLE \xC2\xB7 PAUSE";
constexpr const char* kOneHandTitle = "ONE HAND PLAYS IT ALL";
constexpr const char* kTableThrowTitle = "TABLETOP \xC2\xB7 THROW \xC2\xB7 SWARM \xC2\xB7 TURN IT";
constexpr const char* kTableWalkTitle = "TABLETOP \xC2\xB7 WALK \xC2\xB7 WHISTLE \xC2\xB7 MOVE IT";
constexpr const char* kButtonsSection = "BUTTONS";
constexpr const char* kAlsoSection = "ALSO";

// These values also index the per-hand arrays in the options and the two pages of the card, and
// the other hand is found as kHandRight minus this one, so they have to stay 0 and 1.
constexpr int32_t kHandLeft = 0;
constexpr int32_t kHandRight = 1;

using Kind = ControlLineKind;

// What a page's lines depend on, read once from the page and the options.
struct PageTraits {
    // The family flags wand and frame are both false for the other controller types, which then
    // get the general stick wording. left and right are exact opposites.
    bool wand, frame, left, right, smooth, teleport, pluck, hasLower;
    Kind grab, swarm;
};

// Call this after bw_comfort_controls_page_start: the family, hand and lower button are read from
// the page, not from the options. On a page not yet started the wording would follow stale values.
PageTraits traitsOf(const ControlsPage& page, const ControlsCardOptions& o) {
    PageTraits t{};
    t.wand = page.family == kControllerViveWand;
    t.frame = page.family == kControllerSteamFrame;
    t.left = page.hand == kHandLeft;
    t.right = !t.left;
    // Options count as on only when they equal 1; any other value, including other non-zero ones,
    // reads as off.
    t.smooth = o.smoothTurn == 1;
    t.teleport = o.teleport == 1;
    t.pluck = o.pluckByPointing == 1;
    // An empty name is how a controller without a lower face button is recognised. Rows for that
    // button are then left out, so no blank chip is painted.
    t.hasLower = !page.lowerButton.name.empty();
    // Grab and swarm are always given to opposite buttons: grabWithGrip at 1 yields Grip and
    // Trigger, anything else yields Trigger and Grip. Change both lines together or two actions
    // will claim one button.
    t.grab = o.grabWithGrip == 1 ? Kind::Grip : Kind::Trigger;
    t.swarm = o.grabWithGrip == 1 ? Kind::Trigger : Kind::Grip;
    return t;
}

// A type of its own instead of a bool, so that the pressed and held marks, which sit side by side
// in the parameters of line(), cannot be swapped without a compile error.
enum class Press : uint8_t { No = 0, Yes = 1 };

// Builds one row. The kind picks the picture, and directions is a mask of kArrow bits used by the
// stick and pad pictures. A newline in the text starts a further line, which makes the row taller
// once it is laid out.
ControlLine line(Kind kind, const char* text, int32_t directions = 0, Press pressed = Press::No,
                 HoldMark held = HoldMark::No) {
    ControlLine l;
    l.kind = kind;
    l.directions = directions;
    l.pressed = pressed == Press::Yes ? 1 : 0;
    l.held = held == HoldMark::Yes ? 1 : 0;
    l.text = text;
    return l;
}

// A row whose picture carries the hold mark, for actions that need the control kept down or pushed
// for a time, as opposed to a tap or a flick.
ControlLine heldLine(Kind kind, const char* text, int32_t directions = 0) {
    return line(kind, text, directions, Press::No, HoldMark::Yes);
}

// A stick row marked as clicked in. Its direction mask is 0, so no arrow is asked for.
ControlLine pressedLine(const char* text) { return line(Kind::Stick, text, 0, Press::Yes); }

// The controls record's menu pair with an ASCII lower-case first letter
// raised; nothing else of it changes.
std::string recenterText(const ControlsCardOptions& o) {
    // Works on a copy, so the options keep their spelling. Only the bytes a to z are touched: a
    // pair that already starts with a capital, a digit or a multi-byte character passes through,
    // and an empty one is not indexed.
    std::string text = o.controls.menuPair;
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    return text;
}

const char* pluckText(const PageTraits& t) {
    // Plucking by pointing adds a second line to the row instead of a row of its own, so the
    // option changes the height of the page but not its number of rows.
    return t.pluck ? "Grab, swing, let go\nPointed at a sprout: pluck it" : "Grab, swing, let go";
}

const char* pauseText(const PageTraits& t) { return t.frame ? "Tap: pause\nY, X and Menu do it too" : "Tap: pause"; }

// Gives a page its two sections in painting order, replacing what it held. The vectors come in by
// value and are moved on, so callers pass theirs with std::move and must not use them afterwards.
void finishPage(ControlsPage& page, std::vector<ControlLine> buttons, std::vector<ControlLine> also) {
    page.sections.clear();
    page.sections.push_back({kButtonsSection, std::move(buttons)});
    page.sections.push_back({kAlsoSection, std::move(also)});
}

// Appends the stick rows to the list the caller is building, so the place of the call decides
// where they appear. The wand branch returns early because its pad needs other words and has no
// D-pad row.
void throwStickLines(std::vector<ControlLine>& b, const PageTraits& t) {
    if (t.wand) {
        b.push_back(line(Kind::Stick, "Thumb left / right: turn", kArrowLeft | kArrowRight));
        b.push_back(line(Kind::Stick, "Thumb up / down: colour", kArrowUp | kArrowDown));
        b.push_back(heldLine(Kind::Stick, "Thumb held up: look from above", kArrowUp));
        b.push_back(pressedLine("Click it: colour wheel"));
        b.push_back(heldLine(Kind::Stick, "Thumb held down 0.6 s: dismiss\nA buzz builds first", kArrowDown));
        return;
    }
    // Smooth turning follows a sustained push and the other mode a flick, so only the verb
    // differs. The wand wording above is the same for both modes.
    b.push_back(line(Kind::Stick, t.smooth ? "Push sideways: turn" : "Flick sideways: turn", kArrowLeft | kArrowRight));
    b.push_back(line(Kind::Stick, "Flick up / down: colour", kArrowUp | kArrowDown));
    b.push_back(heldLine(Kind::Stick, "Hold up: look from above", kArrowUp));
    b.push_back(pressedLine("Press it in: colour wheel"));
    b.push_back(heldLine(Kind::Stick, "Hold down 0.6 s: dismiss\nA buzz builds first", kArrowDown));
    // This page describes the throwing hand. With left-handed play that is the left controller, so
    // the D-pad repeats the stick next to it; on the walk pages the same row speaks of the right
    // stick instead.
    if (t.frame && t.left) b.push_back(line(Kind::DPad, "D-pad: this stick's moves\nTurn, colours, dismiss"));
}

// The tabletop counterpart of throwStickLines. It has no rows for looking from above or for the
// colour wheel, and it says that choosing a colour needs the trigger to be holding something.
void tableThrowStickLines(std::vector<ControlLine>& b, const PageTraits& t) {
    if (t.wand) {
        b.push_back(line(Kind::Stick, "Thumb left / right: turn the table", kArrowLeft | kArrowRight));
        b.push_back(
            line(Kind::Stick, "Thumb up / down: colour\nWhile the trigger holds a Zibbet", kArrowUp | kArrowDown));
        b.push_back(heldLine(Kind::Stick, "Thumb held down 0.6 s: dismiss\nA buzz builds first", kArrowDown));
        return;
    }
    b.push_back(line(Kind::Stick, t.smooth ? "Push sideways: turn the table" : "Flick sideways: turn the table",
                     kArrowLeft | kArrowRight));
    b.push_back(line(Kind::Stick, "Flick up / down: colour\nWhile the trigger holds a Zibbet", kArrowUp | kArrowDown));
    b.push_back(heldLine(Kind::Stick, "Hold down 0.6 s: dismiss\nA buzz builds first", kArrowDown));
    if (t.frame && t.left) b.push_back(line(Kind::DPad, "D-pad: this stick's moves\nTurn the table, colours, dismiss"));
}

// Trigger and Grip are named directly here instead of through t.grab and t.swarm, so the
// grabWithGrip option does not alter the tabletop pages.
void tableThrowPage(ControlsPage& page, const ControlsCardOptions& o, uint8_t hand) {
    bw_comfort_controls_page_start(page, o, hand, kTableThrowTitle);
    const PageTraits t = traitsOf(page, o);
    std::vector<ControlLine> b;
    b.push_back(line(Kind::Trigger, "Held: pick up, let go: throw\nThe game's A at the laser: plucks, punches too"));
    b.push_back(line(Kind::Grip, "Held: swarm to the laser"));
    tableThrowStickLines(b, t);
    if (t.hasLower) b.push_back(line(Kind::LowerButton, "Open: Onion, ship, cave"));
    b.push_back(line(Kind::UpperButton, "Tap: switch captains"));
    // The row for the face buttons that pause appears only when the right hand throws. The walking
    // hand's page carries its own pause row on the upper button.
    if (t.frame && t.right) b.push_back(line(Kind::KeyY, "Y, X or Menu: pause\nHeld 1 s: the settings"));
    std::vector<ControlLine> also;
    also.push_back(line(Kind::None, "Walk round it, lean in, crouch:\nthe table stays where it is"));
    also.push_back(line(Kind::MenuGrips, "In menus the grips are L and R"));
    finishPage(page, std::move(b), std::move(also));
}

// The tabletop page for the walking hand. It does not consult the teleport option: the stick row
// describes walking and running whatever that is set to.
void tableWalkPage(ControlsPage& page, const ControlsCardOptions& o, uint8_t hand) {
    bw_comfort_controls_page_start(page, o, hand, kTableWalkTitle);
    const PageTraits t = traitsOf(page, o);
    std::vector<ControlLine> b;
    b.push_back(line(Kind::Stick,
                     t.wand ? "Thumb on the pad: walk him\nClick it: run" : "Walk your captain\nPress it in: run",
                     kArrowsAll));
    b.push_back(line(Kind::Trigger, "Held: whistle at the laser"));
    b.push_back(line(Kind::Grip, "Grab the stage: drag it\nNear its rim: spin it"));
    if (t.hasLower) b.push_back(line(Kind::LowerButton, "Tap: dismiss"));
    b.push_back(line(Kind::UpperButton, pauseText(t)));
    b.push_back(heldLine(Kind::UpperButton, "Held 1 s: the settings"));
    if (t.frame && t.left)
        b.push_back(line(Kind::DPad, "D-pad: the right stick's moves\nTurn the table, colours, dismiss"));
    std::vector<ControlLine> also;
    also.push_back(line(Kind::MenuGrips, "Both grips pulled apart: zoom in\nTogether: zoom out (the size is kept)"));
    // The menu pair opens the sentence, hence the raised first letter: a pair spelt "a + b" gives
    // "A + b held together: recenter", followed by a second line about the table.
    const std::string recenter = recenterText(o) + " held together: recenter\nThe table comes back in front of you";
    also.push_back(line(Kind::Recenter, recenter.c_str()));
    also.push_back(line(Kind::Watch, "Raise this wrist: the watch"));
    finishPage(page, std::move(b), std::move(also));
}

// --- Painting -----------------------------------------------------------------

void controlsDisc(CardCanvas& c, float cx, float cy, float radius, const CardColor& colour, float opacity) {
    paintDisc(c, boxAround(cx, cy, radius), opacity, {cx, cy, radius}, colour);
}

void controlsRing(CardCanvas& c, float cx, float cy, float radius, float width, const CardColor& colour,
                  float opacity) {
    // The stroke is centred on the radius, so half its width lies outside. The box has to include
    // that half or the outer edge would be cut: radius 14.5 with width 6.19 reaches 17.595 pixels
    // from the centre.
    paintRing(c, boxAround(cx, cy, radius + width * 0.5f), opacity, {cx, cy, radius, width}, colour);
}

void controlsCapsule(CardCanvas& c, float ax, float ay, float bx, float by, float radius, const CardColor& colour,
                     float opacity) {
    // fillSegment takes its colour as three plain floats, so the CardColor is unpacked first.
    const float rgb[3] = {colour.r, colour.g, colour.b};
    fillSegment(c, ax, ay, bx, by, radius, rgb, opacity);
}

void controlsRoundRect(CardCanvas& c, float x0, float y0, float x1, float y1, float radius, const CardColor& colour,
                       float opacity) {
    paintRoundRect(c, {x0, y0, x1, y1}, opacity, {x0, y0, x1, y1, radius, 0.0f}, colour);
}

void paintPatHand(CardCanvas& c, float y) {
    // The hand is drawn on a grid of 54 units, scaled so that 54 units fill the picture size: 58 /
    // 54 makes a unit about 1.07 pixels. Offsets are from the row's centre, with y growing
    // downwards.
    const float u = kControlsPictureSize / 54.0f, x = kControlsPictureX;
    struct Finger {
        float x0, y0, x1, y1, r;
    };
    // Each finger is a capsule from its root to its tip, with a radius. The first four point up
    // from the palm; the last is the thumb, which leaves the side of the palm towards the left.
    const Finger fingers[5] = {{-9, -6, -10, -20, 3.4f},
                               {-3, -6, -3, -23, 3.5f},
                               {3, -6, 4, -21, 3.4f},
                               {8.5f, -4, 10.5f, -15, 3.1f},
                               {-11, 5, -19, -3, 3.5f}};
    // The whole dark silhouette goes down before any skin. If each finger were outlined and filled
    // in turn, the outline of the next would cut across the one before and across the palm. The
    // rim is 1.8 units on the fingers and 1.5 on the palm.
    for (const Finger& f : fingers)
        controlsCapsule(c, x + f.x0 * u, y + f.y0 * u, x + f.x1 * u, y + f.y1 * u, (f.r + 1.8f) * u, kControlsDark,
                        0.9f);
    controlsRoundRect(c, x - 13.5f * u, y - 8.5f * u, x + 13.5f * u, y + 13.5f * u, 8.0f * u, kControlsDark, 0.9f);
    for (const Finger& f : fingers)
        controlsCapsule(c, x + f.x0 * u, y + f.y0 * u, x + f.x1 * u, y + f.y1 * u, f.r * u, kControlsSkin, 1.0f);
    controlsRoundRect(c, x - 12.0f * u, y - 7.0f * u, x + 12.0f * u, y + 12.0f * u, 6.5f * u, kControlsSkin, 1.0f);
    // The sprout comes last, so it lies over the hand: a stalk rising from below the palm's right
    // edge, then a leaf whose bounding box is worked out from its own radii.
    controlsCapsule(c, x + 14.0f * u, y + 30.0f * u, x + 13.0f * u, y + 18.0f * u, 1.1f * u, kControlsSprout, 1.0f);
    const CardEllipse leaf{x + 17.5f * u, y + 16.0f * u, 7.0f * u, 3.6f * u};
    paintEllipse(c, {leaf.cx - leaf.rx, leaf.cy - leaf.ry, leaf.cx + leaf.rx, leaf.cy + leaf.ry}, 1.0f, leaf,
                 kControlsSprout);
}

void paintRecenterSign(CardCanvas& c, float y) {
    const float x = kControlsPictureX;
    // The dark ring is 3 pixels wider than the grey one, which leaves a rim of 1.5 on both sides.
    // The ring sizes are plain pixels for a picture size of 58, whereas the ticks below scale with
    // it, so a new size needs both looked at.
    controlsRing(c, x, y, 14.5f, 6.19f, kControlsDark, 0.8f);
    controlsRing(c, x, y, 14.5f, 3.19f, kControlsGrey, 1.0f);
    // The four ticks run from 19.72 to 27.26 pixels from the centre, clear of the ring. Their grey
    // radius of 1.595 is half the ring's width of 3.19, so both strokes look equally thick.
    const float inner = 0.34f * kControlsPictureSize, outer = 0.47f * kControlsPictureSize;
    const float dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const auto& d : dirs)
        controlsCapsule(c, x + d[0] * inner, y + d[1] * inner, x + d[0] * outer, y + d[1] * outer, 3.095f,
                        kControlsDark, 0.8f);
    for (const auto& d : dirs)
        controlsCapsule(c, x + d[0] * inner, y + d[1] * inner, x + d[0] * outer, y + d[1] * outer, 1.595f,
                        kControlsGrey, 1.0f);
    controlsDisc(c, x, y, 4.93f, kControlsAmber, 1.0f);
}

void paintMenuGrips(CardCanvas& c, float y) {
    struct GripChip {
        float x0, x1, face0, face1;
        const char* letter;
    };
    // Absolute x positions: two chips of 28 pixels with a gap of 1, running from 44.5 to 101.5 and
    // so centred on the picture column at 73. The face is inset by 1.5 to leave a dark rim. Moving
    // the column means moving these too.
    const GripChip chips[2] = {{44.5f, 72.5f, 46.0f, 71.0f, "L"}, {73.5f, 101.5f, 75.0f, 100.0f, "R"}};
    for (const GripChip& g : chips) {
        controlsRoundRect(c, g.x0, y - 13.5f, g.x1, y + 13.5f, 12.0f, kControlsDark, 0.6f);
        paintGradientRoundRect(c, g.face0, y - 12.0f, g.face1, y + 12.0f, 11.0f, CardColor::rgb8(124, 214, 110),
                               CardColor::rgb8(62, 138, 58), 1.0f);
        const float w = bw_comfort_measure_text(g.letter, 19.0f);
        // The text position is a left edge and a baseline, so the letter is centred by stepping
        // back half its measured width and down half the height of a capital.
        bw_comfort_draw_text(c, g.letter, (g.face0 + g.face1) * 0.5f - w * 0.5f,
                             y + bw_comfort_cap_height(19.0f) * 0.5f, 19.0f, CardColor::rgb8(14, 42, 12), 0.0f, 0.0f);
    }
}

void paintControlsDPad(CardCanvas& c, float y) {
    const float x = kControlsPictureX, half = 0.4f * kControlsPictureSize, thick = 0.14f * kControlsPictureSize;
    const float corner = 0.056f * kControlsPictureSize;
    const CardRoundRect across{x - half, y - thick, x + half, y + thick, corner, 0.0f};
    const CardRoundRect down{x - thick, y - half, x + thick, y + half, corner, 0.0f};
    // The cross is the union of two rounded bars: the smaller of the two distances is negative
    // inside either one. With a size of 58 each bar reaches 23.2 pixels from the centre and is
    // 16.24 thick.
    const auto cross = [&](float px, float py) {
        return std::min(roundRectDistance(px, py, across), roundRectDistance(px, py, down));
    };
    // Subtracting 2 from the distance grows the shape by 2 pixels all round, which makes the dark
    // rim under the white face. The box is grown to match, since the rim reaches 47.8 to 98.2
    // across.
    paintShadedShape(
        c, {46.0f, y - half - 2.0f, 100.0f, y + half + 2.0f}, 0.85f,
        [&](float px, float py) { return cross(px, py) - 2.0f; }, [](float, float) { return kControlsDark; });
    const CardColor white = CardColor::rgb8(255, 255, 255), grey = CardColor::rgb8(214, 218, 225);
    // The face is shaded from white at the top edge to grey at the bottom: the blend is 0 at y -
    // half and 1 at y + half.
    paintShadedShape(c, {49.0f, y - half, 97.0f, y + half}, 1.0f, cross,
                     [&](float, float py) { return lerpCardColour(white, grey, (py - (y - half)) / (2.0f * half)); });
    const float ink[3] = {24.0f / 255.0f, 34.0f / 255.0f, 58.0f / 255.0f};
    const float tip = 0.336f * kControlsPictureSize, base = 0.208f * kControlsPictureSize;
    const float side = 0.0812f * kControlsPictureSize;
    const float dirs[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& d : dirs) {
        // The direction turned by a quarter, used to spread the base of the arrowhead to both
        // sides. For up, (0, -1), it is (1, 0), so the base corners lie 4.71 pixels left and right
        // of the arm's middle, with the tip further out.
        const float nx = -d[1], ny = d[0];
        fillTriangle(c, x + d[0] * tip, y + d[1] * tip, x + d[0] * base + nx * side, y + d[1] * base + ny * side,
                     x + d[0] * base - nx * side, y + d[1] * base - ny * side, ink);
    }
}

HoldMark holdOf(const ControlLine& l) { return l.held ? HoldMark::Yes : HoldMark::No; }

// Paints the picture of one row, centred on y in the fixed picture column. Kind::None and kinds
// not listed paint nothing, which leaves a row of text alone. Directions and the pressed mark
// count only for Stick; the hold mark also reaches the trigger, grip and button chips.
void paintLinePicture(CardCanvas& c, const ControlsPage& page, const ControlLine& l, float y) {
    const float x = kControlsPictureX, size = kControlsPictureSize;
    const bool right = page.hand == kHandRight;
    switch (l.kind) {
    case Kind::Stick:
        // One kind covers both thumb controls, so the page tables need not know the difference:
        // the controller family decides whether a pad or a stick is drawn.
        if (page.family == kControllerViveWand)
            paintPadIcon(c, x, y, size, l.directions, l.pressed != 0, l.held != 0);
        else
            paintStickIcon(c, x, y, size, l.directions, l.pressed != 0, l.held != 0);
        break;
    case Kind::Trigger: paintControllerPicture(c, x, y, size, right, kHighlightTrigger, holdOf(l), page.family); break;
    case Kind::Grip: paintControllerPicture(c, x, y, size, right, kHighlightGrip, holdOf(l), page.family); break;
    case Kind::LowerButton: bw_comfort_paint_fitted_chip(c, y, page.lowerButton.name, holdOf(l)); break;
    case Kind::UpperButton: bw_comfort_paint_fitted_chip(c, y, page.upperButton.name, holdOf(l)); break;
    case Kind::Fist: paintFistIcon(c, x, y, size); break;
    case Kind::PatHand: paintPatHand(c, y); break;
    case Kind::Watch: paintWatchIcon(c, x, y, size); break;
    case Kind::Recenter: paintRecenterSign(c, y); break;
    case Kind::MenuGrips: paintMenuGrips(c, y); break;
    case Kind::DPad: paintControlsDPad(c, y); break;
    case Kind::KeyY: bw_comfort_paint_fitted_chip(c, y, "Y", holdOf(l)); break;
    default: break;
    }
}

// Size and spacing have to be those used for drawing, or the text ends up off centre. A text 200
// pixels wide starts at 360 - 100 = 260.
float centredX(const std::string& text, float size, float spacing) {
    return 360.0f - bw_comfort_measure_text(text.c_str(), size, spacing) * 0.5f;
}

void paintPageHead(CardCanvas& c, const ControlsPage& page) {
    bw_comfort_draw_text(c, page.handLabel.c_str(), centredX(page.handLabel, 52.0f, 0.0f), 76.64f, 52.0f, kControlsGold,
                         0.0f, 2.2f);
    bw_comfort_draw_text(c, page.title.c_str(), centredX(page.title, 21.0f, 2.4f), 112.0f, 21.0f, kControlsGrey, 2.4f,
                         1.6f);
}

void paintPageDiagram(CardCanvas& c, const ControlsPage& page) {
    // The panel runs from 22 to 698 and from 124 to 396, so its middle is (360, 260), the point
    // the diagram is centred on below.
    paintPanelBox(c, {22.0f, 124.0f, 698.0f, 396.0f}, {22.0f, 124.0f, 698.0f, 396.0f},
                  {360.0f, 338.0f, 260.0f, 136.0f, 1});
    paintRoundRectOutline(c, {21.0f, 123.0f, 699.0f, 397.0f}, 0.9f, {22.5f, 124.5f, 697.5f, 395.5f, 18.0f, 1.5f},
                          CardColor::rgb8(42, 53, 80));
    const bool right = page.hand == kHandRight;
    // The extent is asked for twice because labels have a fixed pixel size and so take up more
    // controller units at a smaller scale. The first call, at the largest scale allowed, serves to
    // choose the scale; the second gives the extent at that scale for centring.
    DiagramBounds b;
    controllerDiagramBounds(b, 0.86f, right, page.family);
    // The tightest of three limits wins: the 0.86 cap, 648 pixels of width and 250 of height. An
    // extent of 800 by 300 units gives 0.81 and 0.833, so 0.81 is used.
    const float scale = std::min({0.86f, 648.0f / (b.maxX - b.minX), 250.0f / (b.maxY - b.minY)});
    controllerDiagramBounds(b, scale, right, page.family);
    // The origin is not the middle of the picture, as the labels reach further to one side. Taking
    // away the scaled midpoint of the extent puts the visible whole, not the origin, at the
    // panel's centre.
    paintControllerDiagram(c, 360.0f - (b.minX + b.maxX) * 0.5f * scale, 260.0f - (b.minY + b.maxY) * 0.5f * scale,
                           scale, right, page.family, page.upperButton.name.c_str(), page.lowerButton.name.c_str(),
                           kHighlightLabelled);
}

void paintLineText(CardCanvas& c, const NoteLayout& note, float top) {
    // v is the bottom edge of the current line, and the baseline sits a little above it. For a
    // main line and then a body line, v goes to top + 54 and top + 88, with baselines at top + 43
    // and top + 79.
    float v = top + 12.0f;
    for (size_t i = 0; i < note.lines.size(); ++i) {
        // isBody runs parallel to lines, one entry for each. These steps of 34 and 42 have to
        // agree with the height the layout reports, because the next row is placed by that height
        // and not by v.
        if (note.isBody[i]) {
            v += 34.0f;
            bw_comfort_draw_text(c, note.lines[i].c_str(), 128.0f, v - 9.0f, 27.0f, kControlsGrey, 0.0f, 1.6f);
        } else {
            v += 42.0f;
            bw_comfort_draw_text(c, note.lines[i].c_str(), 128.0f, v - 11.0f, 33.0f, kControlsLight, 0.0f, 2.0f);
        }
    }
}

// Returns the top of the next section.
float paintSection(CardCanvas& c, const ControlsPage& page, const ControlsSection& section, float top) {
    // The returned x is where the title ends, so the rule can start 14 pixels after it whatever
    // the title's length and run on to x = 680.
    const float end = bw_comfort_draw_text(c, section.title, 40.0f, top + 30.0f, 23.0f, kControlsGold, 1.8f, 1.6f);
    const float ruleY = top + 22.0f;
    paintSegment(c, {end + 13.0f, ruleY - 2.0f, 681.0f, ruleY + 2.0f}, 0.85f, {end + 14.0f, ruleY, 680.0f, ruleY, 1.0f},
                 CardColor::rgb8(138, 122, 85));
    // The heading takes 46 pixels and the section closes with 6 more.
    // bw_comfort_controls_page_height adds up the same two numbers, so change them in both places
    // or the last rows will no longer fit the canvas.
    float rowTop = top + 46.0f;
    for (const ControlLine& l : section.lines) {
        const NoteLayout note = bw_comfort_layout_note(l.text);
        // The picture is centred on the row's full height, so beside a text of several lines it
        // sits at the middle of the block and not at the first line.
        paintLinePicture(c, page, l, rowTop + note.height * 0.5f);
        paintLineText(c, note, rowTop);
        rowTop += note.height;
    }
    return rowTop + 6.0f;
}

} // namespace

// Resets a page to its heading, hand and button names, with no sections, so a page object can be
// filled again. Page builders call it first, as the traits are read from what it sets. A null
// title becomes an empty one.
void bw_comfort_controls_page_start(ControlsPage& page, const ControlsCardOptions& options, uint8_t hand,
                                    const char* title) {
    // Anything but 0 counts as the right hand, which also keeps the index into the per-hand arrays
    // below within 0 and 1.
    const int h = hand == kHandLeft ? kHandLeft : kHandRight;
    page.handLabel = h == kHandLeft ? "Left hand" : "Right hand";
    page.title = title ? title : "";
    page.hand = uint8_t(h);
    page.family = options.controls.artKind[h];
    // The secondary button is the upper one on the card and the primary the lower. The labelled
    // diagram and the chips in the rows both take their names from here, so they agree.
    page.upperButton = options.controls.secondary[h];
    page.lowerButton = options.controls.primary[h];
    page.sections.clear();
}

void bw_comfort_controls_throw_page(ControlsPage& page, const ControlsCardOptions& options, uint8_t hand) {
    bw_comfort_controls_page_start(page, options, hand, kThrowTitle);
    const PageTraits t = traitsOf(page, options);
    std::vector<ControlLine> b;
    // The trigger and grip rows keep their order by action, grabbing first; the grabWithGrip
    // option only changes which control is pictured beside each text.
    b.push_back(line(t.grab, pluckText(t)));
    b.push_back(line(t.swarm, "Held: swarm where you point"));
    throwStickLines(b, t);
    // Opening an Onion, ship or cave needs a row either way: without a lower button it is done by
    // grabbing, so the row is pictured with whichever control grabs.
    if (t.hasLower)
        b.push_back(line(Kind::LowerButton, "Open: Onion, ship, cave"));
    else
        b.push_back(line(t.grab, "Grab at an Onion, the ship, a cave\nIt opens"));
    b.push_back(line(Kind::UpperButton, "Tap: switch captains"));
    if (t.frame && t.right) b.push_back(line(Kind::KeyY, "Y, X or Menu: pause\nHeld 1 s: the settings"));
    std::vector<ControlLine> also;
    also.push_back(line(Kind::MenuGrips, "In menus the grips are L and R"));
    finishPage(page, std::move(b), std::move(also));
}

// The page for the hand that does not throw. Its grab row leaves out plucking by pointing even
// when that option is on; only the throwing page and the one-handed page mention it.
void bw_comfort_controls_walk_page(ControlsPage& page, const ControlsCardOptions& options, uint8_t hand) {
    bw_comfort_controls_page_start(page, options, hand, kWalkTitle);
    const PageTraits t = traitsOf(page, options);
    std::vector<ControlLine> b;
    // Teleporting replaces the walking row instead of adding to it, and the arrows follow: only up
    // for aiming a jump, all four for walking.
    if (t.teleport)
        b.push_back(
            line(Kind::Stick,
                 t.wand ? "Thumb up on the pad: aim\nLift your thumb: jump there" : "Push up: aim\nLet go: jump there",
                 kArrowUp));
    else
        b.push_back(
            line(Kind::Stick, t.wand ? "Thumb on the pad: walk\nClick it: run" : "Walk\nPress it in: run", kArrowsAll));
    b.push_back(line(t.grab, "Grab, swing, let go"));
    b.push_back(line(t.swarm, "Held: whistle where you point\nAt your mouth: whistle round you"));
    b.push_back(line(Kind::UpperButton, pauseText(t)));
    b.push_back(heldLine(Kind::UpperButton, "Held 1 s: the settings"));
    if (t.frame && t.left) b.push_back(line(Kind::DPad, "D-pad: the right stick's moves\nTurn, colours, dismiss"));
    b.push_back(line(Kind::Watch, "Raise this wrist: the watch\nPoke its buttons: the sprays"));
    std::vector<ControlLine> also;
    const std::string recenter = recenterText(options) + " held together: recenter";
    also.push_back(line(Kind::Recenter, recenter.c_str()));
    also.push_back(line(Kind::Fist, "Jab with either fist: punch"));
    also.push_back(line(Kind::PatHand, "Open hand on a head: pat"));
    finishPage(page, std::move(b), std::move(also));
}

void bw_comfort_controls_one_hand_page(ControlsPage& page, const ControlsCardOptions& options, uint8_t hand) {
    bw_comfort_controls_page_start(page, options, hand, kOneHandTitle);
    const PageTraits t = traitsOf(page, options);
    std::vector<ControlLine> b;
    // Here one stick both walks and turns, so walking is shown with the up and down arrows only;
    // left and right belong to the turn row further down. The two-handed walk page shows all four.
    if (t.teleport)
        b.push_back(
            line(Kind::Stick, t.wand ? "Thumb up: aim, lift it: jump there" : "Up: aim, let go: jump there", kArrowUp));
    else
        b.push_back(line(Kind::Stick, t.wand ? "Thumb up / down: walk" : "Up / down: walk", kArrowUp | kArrowDown));
    // The same click does two things depending on whether the player is moving, so it gets two
    // rows with the same picture and the text has to name the condition.
    b.push_back(pressedLine(t.wand ? "Clicked, walking: run" : "Pressed in, walking: run"));
    b.push_back(pressedLine(t.wand ? "Clicked, standing: colour wheel\nIts sprays: spicy right, bitter left"
                                   : "Pressed in, standing: colour wheel\nIts sprays: spicy right, bitter left"));
    // The wand is tested first because its wording is the same for smooth and stepped turning;
    // only the sticks distinguish a push from a flick.
    const char* turn =
        t.wand ? "Thumb left / right: turn" : (t.smooth ? "Push sideways: turn" : "Flick sideways: turn");
    b.push_back(line(Kind::Stick, turn, kArrowLeft | kArrowRight));
    // One controller: the trigger grabs and the grip takes and whistles,
    // whichever button grabs with two.
    b.push_back(line(Kind::Trigger, pluckText(t)));
    b.push_back(line(Kind::Grip, "Takes a Zibbet or a leaf\nHeld on none: whistle - at your mouth: round you"));
    // Without a lower button both of its rows, the tap and the hold, are dropped and nothing takes
    // their place.
    if (t.hasLower) {
        b.push_back(line(Kind::LowerButton, "Tap: next colour"));
        b.push_back(heldLine(Kind::LowerButton, "Held 0.5 s: dismiss"));
    }
    b.push_back(line(Kind::UpperButton, "Tap: pause\nTwo taps: the other captain"));
    b.push_back(heldLine(Kind::UpperButton, "Held 1 s: the settings"));
    b.push_back(line(Kind::Fist, "Jab: punch \xC2\xB7 open hand on a head: pat"));
    std::vector<ControlLine> also;
    also.push_back(line(Kind::Watch, "Raise this wrist: the watch"));
    // A fixed text: with one controller the card points to the settings and does not use the menu
    // pair that the walk pages name.
    also.push_back(line(Kind::Recenter, "Recenter: the settings' quick bar"));
    finishPage(page, std::move(b), std::move(also));
}

// Chooses the pages by precedence: tabletop first, then one-handed, then the usual two. With
// tabletop on, the one-handed setting is not looked at. Pages are stored by hand, not by role, and
// present tells which of them were filled.
ControlsCardPages bw_comfort_controls_card_pages(const ControlsCardOptions& options) {
    ControlsCardPages out;
    const uint8_t throwing = options.leftHanded == 1 ? kHandLeft : kHandRight;
    // The remaining hand: 1 - 1 = 0 when the right throws, 1 - 0 = 1 when the left does.
    const uint8_t walking = uint8_t(kHandRight - throwing);
    if (options.tabletop == 1) {
        tableThrowPage(out.pages[throwing], options, throwing);
        tableWalkPage(out.pages[walking], options, walking);
        out.present[0] = out.present[1] = true;
    } else if (options.oneHanded == 1 || options.oneHanded == 2) {
        // The setting is 1 for left and 2 for right, one more than the hand's index, so it is
        // translated and not used as an index. The leftHanded option plays no part here, and the
        // other page stays unfilled and not present.
        const uint8_t hand = options.oneHanded == 1 ? kHandLeft : kHandRight;
        bw_comfort_controls_one_hand_page(out.pages[hand], options, hand);
        out.present[hand] = true;
    } else {
        bw_comfort_controls_throw_page(out.pages[throwing], options, throwing);
        bw_comfort_controls_walk_page(out.pages[walking], options, walking);
        out.present[0] = out.present[1] = true;
    }
    return out;
}

int32_t bw_comfort_controls_page_height(const ControlsPage& page) {
    // The same result the sum below would give with no sections: 414 for the head and diagram plus
    // a bottom margin of 24.
    if (page.sections.empty()) return 438;
    // Follows the walk of the painting code without painting: start at 414, then for each section
    // 46, its rows and 6. Two sections whose rows add up to 400 give 414 + 104 + 400 + 24 = 942.
    float h = 414.0f;
    for (const ControlsSection& s : page.sections) {
        h += 46.0f;
        for (const ControlLine& l : s.lines) h += bw_comfort_layout_note(l.text).height;
        h += 6.0f;
    }
    // Rounded up, so a fractional row height cannot cost the page its last line of pixels.
    return int32_t(std::ceil(h + 24.0f));
}

// The height comes from the caller and is not checked against the page. A greater one leaves plain
// background below the last row; a smaller one would not hold all the rows.
CardImage bw_comfort_paint_controls_page(const ControlsPage& page, int32_t height) {
    // Declared before the canvas so that it outlives it: locals are destroyed in reverse order, so
    // the canvas is both created and released while the scope is open.
    PcHostHeapScope heap;
    CardCanvas c(kControlsPageWidth, height);
    paintCardBackground(c, kControlsPageWidth, height);
    paintPageHead(c, page);
    paintPageDiagram(c, page);
    // Has to equal the starting height in bw_comfort_controls_page_height. It lies 18 pixels below
    // the diagram panel, and each section hands back the top of the next.
    float top = 414.0f;
    for (const ControlsSection& s : page.sections) top = paintSection(c, page, s, top);
    return bw_comfort_canvas_to_image(c);
}

ControlsCardImages bw_comfort_build_controls_card(const ControlsCardOptions& options) {
    // Still open when the page painter opens its own, so the two scopes nest.
    PcHostHeapScope heap;
    const ControlsCardPages pages = bw_comfort_controls_card_pages(options);
    // Both cards get the height of the taller page, so they match when shown as a pair: pages of
    // 900 and 960 are both painted at 960. A page that is not present does not count.
    int32_t height = 0;
    for (int h = 0; h < 2; ++h)
        if (pages.present[h]) height = std::max(height, bw_comfort_controls_page_height(pages.pages[h]));
    // The image of a hand without a page keeps its default value, as happens on one side in
    // one-handed play, so callers have to expect that.
    ControlsCardImages out;
    if (pages.present[kHandLeft]) out.left = bw_comfort_paint_controls_page(pages.pages[kHandLeft], height);
    if (pages.present[kHandRight]) out.right = bw_comfort_paint_controls_page(pages.pages[kHandRight], height);
    return out;
}
