// The HUDs split between the two players while they play in the headset: the
// two-player modes' panels and the overworld's counter pairs, each drawn in
// the pass of the player it belongs to (the headset's, or player 2's view on
// the monitor, told apart by the monitor target being bound). Main thread,
// inside the frame's drawing.
#pragma once

// What the split HUDs read of the game and the rules; the game's own reads
// are installed by game_calls.cpp, tests put in their own. An entry left
// null answers false (and 4:3 for the frame).
struct CoopSplitHudCalls {
    bool (*vrOn)() = nullptr;
    // The game system has a section in the battle or two-player challenge.
    bool (*twoPlayerMode)() = nullptr;
    // Both captains play and the section shows them in split view.
    bool (*splitCaptains)() = nullptr;
    // The render mode's frame-buffer width / height.
    float (*frameAspect)() = nullptr;
};
const CoopSplitHudCalls& bw_coop_split_hud_calls();
void bw_coop_set_split_hud_calls(const CoopSplitHudCalls& calls);

// Where a counter pair fits on the display: the screen's width and height
// share (each 1 at most) that keeps the frame's aspect.
struct CoopCounterFit {
    float width = 1.0f, height = 1.0f;
};
CoopCounterFit bw_coop_counter_fit(float displayAspect, float frameAspect);

// (`bw_coop_draw_split_hud` and `bw_coop_draw_split_counters` are declared in
// the HUD module's hook header, include/dr/hooks/coop.h.)
