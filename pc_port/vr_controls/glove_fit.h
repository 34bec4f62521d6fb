// The player's own glove fit: holding both controllers as in play, arms out
// in front and thumbs up, the player pulls both triggers and keeps still for
// half a second; from the head and controller poses each glove's rotation in
// its controller's space is worked out and stored in the VR settings, which
// the glove frame applies from then on. Poses that cannot be right are
// refused with a one-line reason and the fit goes on; a menu press cancels,
// 45 s give up. Main thread, once per VR frame.
#pragma once

#include <cstdint>

// What the fit asks of the settings layer and the VR cards.
struct GloveFitCalls {
    // The settings layer saves the VR settings' changes.
    void (*saveVrChanges)();
    // The fit prompt card: state 0 none, 1 fitting (text: a refusal or
    // null; progress 0..1), 2 fitted.
    void (*showFitPrompt)(int32_t state, const char* text, float progress);
};
// Replaces the table (null entries keep their defaults); null restores them.
void bw_play_set_glove_fit_calls(const GloveFitCalls* calls);

void bw_play_start_glove_fit();
bool bw_play_glove_fit_running();
// "Fitting..." while running, else empty (the settings row's label).
const char* bw_play_glove_fit_label();
// The per-frame step; `playRunning` while VR is active, the game in play and
// the settings menu closed.
void bw_play_glove_fit_step(bool playRunning);
// The settings page's part of the play frame's mode: steps the fit each
// frame (play running while VR is active, the mode 2 and `settingsOpen`
// false) and, while a fit runs, hands back 4 where it would hand back 2, so
// hand play rests while the player holds the pose.
int32_t bw_play_glove_fit_mode_filter(int32_t mode, bool settingsOpen);
// The fit back to idle, the test switch read again (tests only).
void bw_play_glove_fit_reset_for_tests();
