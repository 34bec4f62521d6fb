// The table starts with the builders of the cards that teach the controls:
// each adapter hands its copied inputs to its card's builder.
#include "pc_port/vr_cards/lesson_seam.h"

#include <utility>

#include "pc_port/vr_cards/controls_card.h"
#include "pc_port/vr_cards/tips_card.h"
#include "pc_port/vr_cards/tutorial_card.h"

namespace {

// Copies the card inputs, field by field, into the options records of the real builders, and keeps
// the table of function pointers through which callers reach them. A field added to an input
// record has to be copied here too, or its builder sees the default.
CardImage tutorialCard(const LessonCardInputs& in) {
    TutorialCardOptions o;
    o.step = in.step;
    o.leftHanded = in.leftHanded;
    o.pluckByPointing = in.pluckByPointing;
    o.grabWithGrip = in.grabWithGrip;
    o.smoothTurn = in.smoothTurn;
    o.teleport = in.teleport;
    o.quickThrow = in.quickThrow;
    o.oneHanded = in.oneHanded;
    o.controls = in.controls;
    return bw_comfort_build_tutorial_card(o);
}

CardImage tipCard(const TipCardInputs& in) {
    TipCardRequest r;
    r.picture = in.picture;
    r.hand = in.hand;
    r.part = in.part;
    r.title = in.title;
    r.text = in.text;
    r.tipControl = in.tipControl;
    r.confirmButton = in.confirmButton;
    r.confirmButtonAlt = in.confirmButtonAlt;
    r.family = in.family;
    return bw_comfort_build_tip_card(r);
}

void controlsPages(const ControlsCardInputs& in, CardImage& left, CardImage& right) {
    ControlsCardOptions o;
    o.leftHanded = in.leftHanded;
    o.smoothTurn = in.smoothTurn;
    o.teleport = in.teleport;
    o.pluckByPointing = in.pluckByPointing;
    o.grabWithGrip = in.grabWithGrip;
    o.oneHanded = in.oneHanded;
    o.controls = in.controls;
    o.tabletop = in.tabletop;
    // The builder returns both pages at once; moving them out spares a copy of the pixels.
    ControlsCardImages pages = bw_comfort_build_controls_card(o);
    left = std::move(pages.left);
    right = std::move(pages.right);
}

LessonBuilders cardBuilders() { return {tutorialCard, tipCard, controlsPages}; }

struct LessonSeamState {
    LessonBuilders builders = cardBuilders();
};

LessonSeamState& lessonSeamState() {
    // Made on first use, so the table is complete even if another file's static initialiser asks
    // for it.
    static LessonSeamState s;
    return s;
}

} // namespace

const LessonBuilders& bw_comfort_lesson_builders() { return lessonSeamState().builders; }

void bw_comfort_set_lesson_builders(const LessonBuilders* builders) {
    // Starts from the real builders and not from the table in force, so replacements do not add
    // up: after one call sets a tip builder, a second that sets just the tutorial brings the real
    // tip back.
    LessonBuilders b = cardBuilders();
    if (builders) {
        if (builders->tutorial) b.tutorial = builders->tutorial;
        if (builders->tip) b.tip = builders->tip;
        if (builders->controls) b.controls = builders->controls;
    }
    lessonSeamState().builders = b;
}
