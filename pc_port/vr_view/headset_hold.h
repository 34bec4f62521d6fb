// Looking after a player who cannot see the screen: the stage held while the
// headset is off the head in play, and the controllers' buzz as the day runs
// out (the alert, an eleven-tick countdown, the sundown buzz), with a test
// switch that sets the game's clock at given moments of play. Main thread.
#pragma once

#include "hooks/vr_view.h"

// What the hold and the buzz ask of the game: its time of day, the sun
// gauge with the alert and sundown points as fractions of the day, and the
// clock's setter. Null entries keep the stand-ins (no clock, no sun).
struct HoldCalls {
    float (*timeOfDay)(); // hours, -1 without a game system
    // False without a time manager, in a cave or on a stage without a day.
    bool (*sunGauge)(float* gauge, float* alert, float* sundown);
    void (*setClock)(float hours);
};
const HoldCalls& bw_view_hold_calls();
void bw_view_set_hold_calls(const HoldCalls* table);

bool bw_view_headset_just_back();
bool bw_view_sun_gauge(float* gauge, float* alert, float* sundown);
void bw_view_set_clock(float hours);

// The hold's step at the top of the frame mode, with the play frame's mode:
// 4 when it holds play this frame, else 0 (the mode stands).
int bw_view_hold_step(int mode);
// The pulses, the clock test and the sunset buzz of one head-view frame.
void bw_view_sunset_step(float dt);

void bw_view_headset_hold_reset();
