// The empty builders the table starts with.
#include "pc_port/vr_cards/lesson_seam.h"

namespace {

CardImage noTutorial(const LessonCardInputs&) { return {}; }
CardImage noTip(const TipCardInputs&) { return {}; }
void noPages(const ControlsCardInputs&, CardImage& left, CardImage& right) { left = right = CardImage{}; }

LessonBuilders emptyBuilders() { return {noTutorial, noTip, noPages}; }

struct LessonSeamState {
    LessonBuilders builders = emptyBuilders();
};

LessonSeamState& lessonSeamState() {
    static LessonSeamState s;
    return s;
}

} // namespace

const LessonBuilders& bw_comfort_lesson_builders() { return lessonSeamState().builders; }

void bw_comfort_set_lesson_builders(const LessonBuilders* builders) {
    LessonBuilders b = emptyBuilders();
    if (builders) {
        if (builders->tutorial) b.tutorial = builders->tutorial;
        if (builders->tip) b.tip = builders->tip;
        if (builders->controls) b.controls = builders->controls;
    }
    lessonSeamState().builders = b;
}
