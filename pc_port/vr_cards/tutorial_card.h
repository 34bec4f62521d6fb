// The tutorial card: one lesson step (Pluck, Throw, Whistle, Walk, Turn,
// Punch) with a picture of the control on the left, the step's gold title,
// the instruction worded for the player's setup and the confirm block
// ("next", held: skip the tutorial). A pure function of a copied options
// record and the card font; re-entrant.
#pragma once

#include <cstdint>
#include <string>

#include "pc_port/vr_cards/card_frame.h"
#include "pc_port/vr_controls/controller_names.h"

// The lesson steps; any other value builds Pluck.
enum TutorialStep : int32_t {
    kStepPluck = 1,
    kStepThrow = 2,
    kStepWhistle = 3,
    kStepWalk = 4,
    kStepTurn = 5,
    kStepPunch = 6,
};

// One build's input, copied into the job when it starts.
struct TutorialCardOptions {
    int32_t step = kStepPluck;
    uint8_t leftHanded = 0;      // the left hand leads
    uint8_t pluckByPointing = 0; // vr_quickPluck
    uint8_t grabWithGrip = 0;    // the grips grab
    uint8_t smoothTurn = 0;
    uint8_t teleport = 0;
    uint8_t quickThrow = 0; // point and let go instead of swinging
    uint8_t oneHanded = 0;  // one controller
    ButtonControlNames controls;
};

// The step's title and its instruction for these options (before wrapping).
const char* bw_comfort_tutorial_title(int32_t step);
std::string bw_comfort_tutorial_text(const TutorialCardOptions& options);

CardImage bw_comfort_build_tutorial_card(const TutorialCardOptions& options);
void bw_comfort_build_tutorial_card(CardImage& out, int32_t step, uint8_t leftHanded, uint8_t pluckByPointing,
                                    uint8_t grabWithGrip, uint8_t smoothTurn, uint8_t teleport, uint8_t quickThrow,
                                    uint8_t oneHanded, const ButtonControlNames& controls);
