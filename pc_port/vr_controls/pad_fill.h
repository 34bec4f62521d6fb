// Inside the pad fill: what one fill adds to pad 0, shared by the two
// layouts' units. Main thread only.
#pragma once

#include <cstdint>

#include "pc_port/vr/pcvr.h"

struct PadAdd {
    uint16_t bits = 0;
    bool mainStick = false;
    float mainX = 0.0f, mainY = 0.0f;
    bool cStick = false;
    float cX = 0.0f, cY = 0.0f;
};

// What every rule of one fill reads.
struct PadFillContext {
    double now;
    bool inPlay;     // the mode word is 2
    bool inCutscene; // the mode word is 3
    bool gap;        // the last fill is more than 0.25 s ago (or none)
};

// The skip feedback the renderer and the settings page read.
struct SkipFeedback {
    float progress[2] = {0.0f, 0.0f}; // two-handed, One-Handed
    double written[2] = {-1.0, -1.0};
    double hintTime = -10.0;
};
SkipFeedback& bw_play_skip_feedback();

float bw_play_stick_length(const pcvr::HandState& hand);

void bw_play_fill_one_handed(const PadFillContext& c, PadAdd& add);
void bw_play_one_handed_reset();

// The settings page's menu pad, the skip ring's progress and the skip hint.
uint32_t bw_play_menu_pad_bits();
float bw_play_skip_hold_progress();
bool bw_play_skip_hint_showing();
// Every tracker of the pad fill as at the start of a run (tests only).
void bw_play_pad_reset_for_tests();
