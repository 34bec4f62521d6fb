// The tutorial card's words (by step and setup), its picture and its layout.
// The words name the player's own buttons and hands: the main hand throws
// and turns, the off hand walks and whistles; with one controller every
// lesson is on the one hand and its trigger.
#include "pc_port/vr_cards/tutorial_card.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr_cards/card_text.h"
#include "pc_port/vr_cards/control_chips.h"
#include "pc_port/vr_cards/controller_pictures.h"

using namespace pcvr::cards;

namespace {

// Builds one lesson card by deriving the player's hands, button words and pad-or-stick choice
// once, then letting both the sentence and the picture read that same setup. The wrapped sentence
// decides the body height, from which the canvas height and the picture's centre row follow.
// Painting then goes from background and panel to picture, title, text and confirm row. Words and
// picture are chosen by separate branches that must agree: a changed rule for a button or hand has
// to be made in both. Step numbers outside the lessons are turned into the first lesson on every
// path.
constexpr CardColor kTutorialGold = CardColor::rgb8(235, 195, 76);
constexpr CardColor kTutorialLight = CardColor::rgb8(244, 245, 247);
constexpr CardColor kTutorialShadow = CardColor::rgb8(5, 7, 12);
constexpr CardColor kTutorialAmber = CardColor::rgb8(242, 193, 78);
constexpr CardColor kTutorialLeafTop = CardColor::rgb8(155, 227, 140);
constexpr CardColor kTutorialLeaf = CardColor::rgb8(108, 203, 95);
constexpr int32_t kTutorialWidth = 760;
constexpr float kTutorialTextSize = 31.0f;
constexpr float kTutorialTextWidth = 504.0f;

// Both ends are checked because the result is used as an index: 6 stays 6, while 0, 7 or a
// negative number becomes kStepPluck.
int32_t knownStep(int32_t step) { return step >= kStepPluck && step <= kStepPunch ? step : kStepPluck; }

// The hands and words every step's text and picture read.
struct TutorialSetup {
    // With one controller the branches test this first and then leave offHand, OFF, GRAB, OTHER
    // and offPad unread, though these are still filled in.
    bool one;
    int mainHand, offHand;
    std::string MAIN, OFF, GRAB, OTHER, THROW;
    bool mainPad, offPad;
};

TutorialSetup setupOf(const TutorialCardOptions& o) {
    TutorialSetup s;
    s.one = o.oneHanded != 0;
    // Hands are numbered 0 for left and 1 for right, also as the index into controls.artKind, so 1
    // - mainHand is the other hand.
    s.mainHand = o.leftHanded ? 0 : 1;
    s.offHand = 1 - s.mainHand;
    s.MAIN = o.leftHanded ? "LEFT" : "RIGHT";
    s.OFF = o.leftHanded ? "RIGHT" : "LEFT";
    s.GRAB = o.grabWithGrip ? "GRIP" : "TRIGGER";
    // The button that does not grab; with two controllers it is the one the whistle uses. Grabbing
    // with the grip makes GRAB "GRIP" and OTHER "TRIGGER".
    s.OTHER = o.grabWithGrip ? "TRIGGER" : "GRIP";
    s.THROW = o.quickThrow ? "Point where it should land and let go." : "Swing and let go to throw.";
    // Decided per hand, so a setup with two different controllers can speak of a pad for one hand
    // and a stick for the other.
    s.mainPad = o.controls.artKind[s.mainHand] == kControllerViveWand;
    s.offPad = o.controls.artKind[s.offHand] == kControllerViveWand;
    return s;
}

std::string pluckText(const TutorialCardOptions& o, const TutorialSetup& s) {
    const std::string grab = s.one ? "TRIGGER" : s.GRAB;
    // Pointing names the hand as well when there are two controllers, for example "RIGHT GRIP";
    // with one it says just "TRIGGER", whatever grabWithGrip holds. The reaching text names the
    // button but no hand.
    if (o.pluckByPointing) {
        const std::string button = s.one ? grab : s.MAIN + " " + grab;
        return "A sprout! Point at it and squeeze the " + button + ".";
    }
    return "A sprout! Reach down, hold its stem with the " + grab + " and pull up.";
}

std::string walkText(const TutorialCardOptions& o, const TutorialSetup& s) {
    // Tested before teleport, so with one controller the teleport option changes neither this
    // sentence nor the arrows in the picture. Up and down walk here because sideways is left for
    // turning.
    if (s.one)
        return s.mainPad ? "Put your thumb up on the pad to walk, down to walk back."
                         : "Push the stick up to walk, down to walk back.";
    if (o.teleport)
        return s.offPad ? "Put your thumb up on the " + s.OFF + " pad to aim; lift it to jump there."
                        : "Push the " + s.OFF + " stick up to aim; let go to jump there.";
    return s.offPad ? "Put your thumb on the " + s.OFF + " pad to walk. Click it to run."
                    : "Push the " + s.OFF + " stick to walk. Press it in to run.";
}

std::string turnText(const TutorialCardOptions& o, const TutorialSetup& s) {
    if (s.one)
        return s.mainPad ? "Put your thumb on the pad's left or right side to turn."
                         : "Push the stick sideways to turn.";
    // The pad sentence serves both turning modes; smoothTurn matters just for a stick with two
    // controllers, where it chooses "Push" over "Flick".
    if (s.mainPad) return "Put your thumb on the " + s.MAIN + " pad's left or right side to turn.";
    return o.smoothTurn ? "Push the " + s.MAIN + " stick sideways to turn."
                        : "Flick the " + s.MAIN + " stick left or right to turn.";
}

// --- The picture ------------------------------------------------------------

void tutorialEllipse(CardCanvas& c, float cx, float cy, float rx, float ry, const CardColor& colour) {
    paintEllipse(c, {cx - rx, cy - ry, cx + rx, cy + ry}, 1.0f, {cx, cy, rx, ry}, colour);
}

void tutorialCapsule(CardCanvas& c, float ax, float ay, float bx, float by, float radius, const CardColor& colour,
                     float opacity) {
    const float rgb[3] = {colour.r, colour.g, colour.b};
    fillSegment(c, ax, ay, bx, by, radius, rgb, opacity);
}

// The leaf: its shadow grown by 1.6 pixels, then the leaf shaded down its
// height, both over the leaf's own small box.
void paintSproutLeaf(CardCanvas& c, float P) {
    // The columns below start at 141, so a canvas narrower than 142 has nothing to paint.
    if (c.width < 142) return;
    const CardEllipse leaf{168.75f, P - 13.5f, 14.175f, 6.75f};
    // Rows are cut to the canvas because c.at is addressed directly. With the smallest body P is
    // 148, giving rows 119 to 148; the leaf and its shadow need about 125 to 144.
    const int firstRow = std::max(0, int(std::trunc(P - 27.0f)) - 2);
    const int lastRow = std::min(c.height - 1, int(std::ceil(P - 2.7f)) + 2);
    const int lastCol = std::min(c.width - 1, 186);
    for (int pass = 0; pass < 2; ++pass)
        for (int m = firstRow; m <= lastRow; ++m)
            for (int n = 141; n <= lastCol; ++n) {
                // Samples at the pixel's centre, hence the half added to column and row.
                const float px = float(n) + 0.5f, py = float(m) + 0.5f;
                const float d = ellipseDistance(px, py, leaf);
                if (pass == 0) {
                    // Coverage falls from 1 to 0 across one pixel around the edge, which smooths
                    // it. Subtracting 1.6 moves that edge outwards; at d = 1.6 coverage is 0.5,
                    // times 0.8 gives 0.4.
                    const float a = std::clamp(0.5f - (d - 1.6f), 0.0f, 1.0f) * 0.8f;
                    if (a > 0.0f) blendCardPixel(c.at(n, m), kTutorialShadow, a);
                } else {
                    const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
                    // 0 at the leaf's top, P - 20.25, and 1 at its bottom, P - 6.75, so the
                    // lighter green is above.
                    const float t = std::clamp((py - (P - 20.25f)) / 13.5f, 0.0f, 1.0f);
                    if (a > 0.0f) blendCardPixel(c.at(n, m), lerpCardColour(kTutorialLeafTop, kTutorialLeaf, t), a);
                }
            }
}

void paintSprout(CardCanvas& c, float centreRow) {
    // All parts of the sprout hang on P, 34 below the picture's centre row; moving it moves the
    // whole plant.
    const float P = centreRow + 34.0f;
    tutorialEllipse(c, 162.0f, P + 20.25f, 20.25f, 6.075f, CardColor::rgb8(90, 70, 48));
    tutorialEllipse(c, 162.0f, P + 18.9f, 12.15f, 3.24f, CardColor::rgb8(46, 36, 26));
    // The stem leans 2.025 to the right and ends at P - 8.1, inside the leaf. The leaf therefore
    // comes after it and hides the upper end.
    tutorialCapsule(c, 162.0f, P + 18.9f, 164.025f, P - 8.1f, 2.43f, kTutorialShadow, 0.8f);
    tutorialCapsule(c, 162.0f, P + 18.9f, 164.025f, P - 8.1f, 1.485f, kTutorialLeaf, 1.0f);
    paintSproutLeaf(c, P);
    // The vein runs along the leaf's middle row and stops 3.375 short of both tips. It has to
    // follow the leaf or it would be painted over.
    tutorialCapsule(c, 157.95f, P - 13.5f, 179.55f, P - 13.5f, 0.81f, CardColor::rgb8(62, 138, 58), 0.8f);
}

void paintThrowArc(CardCanvas& c, float centreRow) {
    const float V = centreRow - 34.0f + 12.012f;
    // Angles in radians, about 212.4 to 327.6 degrees: an arch over the top, even on both sides of
    // 270. The shadow band is 6.64 wide against 3.64 for the amber, so 1.5 shows along either
    // edge.
    const float start = 3.7070792f, end = 5.717699f, radius = 21.84f;
    paintArc(c, {125.52f, V - 28.48f, 182.48f, V + 28.48f}, 0.8f,
             CardArc::between(154.0f, V, radius, 6.64f, start, end), kTutorialShadow);
    const float amber[3] = {kTutorialAmber.r, kTutorialAmber.g, kTutorialAmber.b};
    strokeArc(c, 154.0f, V, radius, 3.64f, start, end, amber);
    // The arrowhead sits over the arc's right end, near (172.4, V - 11.7), and points down to the
    // right. Its corners are fixed numbers, so a new radius or end angle needs new corners.
    fillTriangle(c, 175.887f, V - 4.78212f, 177.636f, V - 15.71996f, 166.344f, V - 10.40624f, amber);
}

// The grab button's highlight: the trigger with one controller.
int32_t grabHighlight(const TutorialCardOptions& o, const TutorialSetup& s) {
    // Comes before grabWithGrip, as in the sentences, which say TRIGGER for one controller even
    // when the grips are set to grab.
    if (s.one) return kHighlightTrigger;
    return o.grabWithGrip ? kHighlightGrip : kHighlightTrigger;
}

// Expects a step already passed through knownStep; the default branch is the Pluck picture. Row is
// the middle of the well.
void paintStepPicture(CardCanvas& c, const TutorialCardOptions& o, const TutorialSetup& s, int32_t step, float row) {
    const bool mainRight = s.mainHand == 1;
    const int32_t mainFamily = o.controls.artKind[s.mainHand];
    switch (step) {
    case kStepThrow:
        paintControllerPicture(c, 98.0f, row + 10.0f, 100.0f, mainRight, grabHighlight(o, s), HoldMark::No, mainFamily);
        paintThrowArc(c, row);
        break;
    case kStepWhistle: {
        const int hand = s.one ? s.mainHand : s.offHand;
        // The same choice as OTHER in the words: when the grips grab, the off hand's trigger is
        // lit, otherwise its grip. One controller lights the grip of the main hand.
        const int32_t lit = s.one ? kHighlightGrip : (o.grabWithGrip ? kHighlightTrigger : kHighlightGrip);
        paintControllerPicture(c, 114.0f, row + 4.0f, 104.0f, hand == 1, lit, HoldMark::No, o.controls.artKind[hand]);
        break;
    }
    case kStepWalk: {
        const bool pad = s.one ? s.mainPad : s.offPad;
        // The arrows follow the sentence: up and down with one controller, up alone for aiming a
        // jump, all of them for free walking.
        const int arrows = s.one ? (kArrowUp | kArrowDown) : (o.teleport ? kArrowUp : kArrowsAll);
        if (pad)
            paintPadIcon(c, 112.0f, row, 116.0f, arrows, false, false);
        else
            paintStickIcon(c, 112.0f, row, 116.0f, arrows, false, false);
        break;
    }
    case kStepTurn:
        if (s.mainPad)
            paintPadIcon(c, 112.0f, row, 116.0f, kArrowLeft | kArrowRight, false, false);
        else
            paintStickIcon(c, 112.0f, row, 116.0f, kArrowLeft | kArrowRight, false, false);
        break;
    case kStepPunch: paintFistIcon(c, 118.0f, row, 108.0f); break;
    default:
        // The controller is set left of the well's middle to leave room for the sprout, whose
        // ground starts at x = 141.75.
        paintControllerPicture(c, 96.0f, row + 2.0f, 100.0f, mainRight, grabHighlight(o, s), HoldMark::No, mainFamily);
        paintSprout(c, row);
        break;
    }
}

} // namespace

const char* bw_comfort_tutorial_title(int32_t step) {
    static const char* const titles[] = {"Pluck", "Throw", "Whistle", "Walk", "Turn", "Punch"};
    // Steps count from 1 and the table from 0. An unknown step such as 9 gives "Pluck", and the
    // text falls back the same way. The pointer is to a constant string, so callers must not free
    // it.
    return titles[knownStep(step) - 1];
}

std::string bw_comfort_tutorial_text(const TutorialCardOptions& o) {
    const TutorialSetup s = setupOf(o);
    switch (knownStep(o.step)) {
    case kStepThrow:
        // Right-handed with trigger grabbing this reads "Hold the RIGHT TRIGGER: ..."; with one
        // controller no hand is named. The ending comes from quickThrow in both cases.
        return "Hold the " + (s.one ? std::string("TRIGGER") : s.MAIN + " " + s.GRAB) +
               ": a Zibbet jumps into your hand. " + s.THROW;
    case kStepWhistle:
        if (s.one) return "Hold the GRIP with no Zibbet in reach: the whistle calls back those in its circle.";
        return "Point your " + s.OFF + " hand and hold its " + s.OTHER + ": Zibbet in the circle come back to you.";
    case kStepWalk: return walkText(o, s);
    case kStepTurn: return turnText(o, s);
    case kStepPunch: return "Make a fist and jab at an enemy to punch it - either hand.";
    default: return pluckText(o, s);
    }
}

// The step is made valid once here for picture and title; the text function does it again from the
// raw option and arrives at the same lesson.
CardImage bw_comfort_build_tutorial_card(const TutorialCardOptions& o) {
    PcHostHeapScope heap;
    const int32_t step = knownStep(o.step);
    const TutorialSetup s = setupOf(o);
    const std::vector<std::string> lines =
        bw_comfort_wrap_text(bw_comfort_tutorial_text(o), kTutorialTextSize, kTutorialTextWidth);
    // Two lines need 144 and get the minimum of 160. Three give 185: the card is 371 high, the
    // picture's middle row 126.5 and the confirm row starts at 239.
    const float body = std::max(160.0f, 41.0f * float(lines.size()) + 62.0f);
    const int32_t height = int32_t(body + 186.0f);
    const float row = body * 0.5f + 34.0f;
    CardCanvas c(kTutorialWidth, height);
    paintCardBackground(c, kTutorialWidth, height);
    paintInsetPanel(c, 28.0f, 198.0f, body + 28.0f, true);
    paintStepPicture(c, o, s, step, row);
    bw_comfort_draw_text(c, bw_comfort_tutorial_title(step), 216.0f, 78.0f, 48.0f, kTutorialGold, 0.0f, 2.2f);
    // Lines start at y = 133 and step by 41, the same 41 that body counts per line; the two must
    // change together or long texts run into the confirm row.
    for (size_t k = 0; k < lines.size(); ++k)
        bw_comfort_draw_text(c, lines[k].c_str(), 216.0f, 92.0f + 41.0f * float(k + 1), kTutorialTextSize,
                             kTutorialLight, 0.0f, 2.0f);
    CardImage rects;
    bw_comfort_draw_confirm_row(c, rects, float(height - 132), "next", o.controls.cardsControl, o.controls.cardsOther,
                                "Hold it 1 s: skip the tutorial");
    return bw_comfort_canvas_to_card(c, rects);
}

// Packs the loose arguments into an options record, calls the builder above and replaces what out
// held. The seven flags share one type, so the compiler will not notice two of them swapped at a
// call; keep to the order given here.
void bw_comfort_build_tutorial_card(CardImage& out, int32_t step, uint8_t leftHanded, uint8_t pluckByPointing,
                                    uint8_t grabWithGrip, uint8_t smoothTurn, uint8_t teleport, uint8_t quickThrow,
                                    uint8_t oneHanded, const ButtonControlNames& controls) {
    TutorialCardOptions o;
    o.step = step;
    o.leftHanded = leftHanded;
    o.pluckByPointing = pluckByPointing;
    o.grabWithGrip = grabWithGrip;
    o.smoothTurn = smoothTurn;
    o.teleport = teleport;
    o.quickThrow = quickThrow;
    o.oneHanded = oneHanded;
    o.controls = controls;
    out = bw_comfort_build_tutorial_card(o);
}
