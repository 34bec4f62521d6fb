// Where the build jobs reach the builders of the cards that teach the
// controls (the tutorial card, the tips card and the controls card's two
// pages): the real builders, which a test may replace with its own. Each
// entry runs on a build thread from copied inputs.
#pragma once

#include <cstdint>
#include <string>

#include "pc_port/vr_cards/card_frame.h"

struct LessonCardInputs {
    int32_t step = 1;
    uint8_t leftHanded = 0, pluckByPointing = 0, grabWithGrip = 0, smoothTurn = 0, teleport = 0, quickThrow = 0,
            oneHanded = 0;
    ButtonControlNames controls;
};

struct TipCardInputs {
    int32_t picture = 0;
    uint8_t hand = 0;
    int32_t part = 0;
    std::string title, text;
    ControlLabel tipControl, confirmButton, confirmButtonAlt;
    int32_t family = 0;
};

struct ControlsCardInputs {
    uint8_t leftHanded = 0, smoothTurn = 0, teleport = 0, pluckByPointing = 0, grabWithGrip = 0;
    int32_t oneHanded = 0;
    ButtonControlNames controls;
    uint8_t tabletop = 0;
};

struct LessonBuilders {
    CardImage (*tutorial)(const LessonCardInputs& in);
    CardImage (*tip)(const TipCardInputs& in);
    // The left hand's page, then the right hand's (an empty image where a
    // hand has none).
    void (*controls)(const ControlsCardInputs& in, CardImage& left, CardImage& right);
};

const LessonBuilders& bw_comfort_lesson_builders();
// Entries left null keep the real builders; null restores them all.
void bw_comfort_set_lesson_builders(const LessonBuilders* builders);
