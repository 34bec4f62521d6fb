// The headset's card state and comfort layer as the rest of the VR layer
// sees it: the view sets its vignette and fade wishes every frame and starts
// cut fades; the view, the settings module's VR frame, the F1 menu's VR page
// and the glove fitting set and read the first-start cards, the tutorial and
// tip cards, the skip hint and the glove-fit prompt. The eye pass draws them
// (bw_comfort_draw_eye, bw_comfort_draw_late). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_cards/control_chips.h"

// ---- comfort: every wish counts in the frame it was set and the next.
void bw_comfort_set_walk_vignette(float amount);
void bw_comfort_set_turn_vignette(float amount);
void bw_comfort_set_camera_vignette(float amount);
void bw_comfort_set_fade(float amount);
// A cut: the view goes black at once and comes back over `seconds`
// (held to 0.05..2).
void bw_comfort_start_fade(float seconds);
// The smoothed results of this frame (after the frame's update).
float bw_comfort_vignette();
float bw_comfort_fade();

// What the view last asked, for its tests and logs.
struct ComfortRecord {
    float cameraVignette = 0.0f;
    float turnVignette = 0.0f;
    float walkVignette = 0.0f;
    float fade = 0.0f;
    int fadesStarted = 0;
    float lastFadeSeconds = 0.0f;
};
ComfortRecord& bw_comfort_record();

// ---- the settings module's VR frame, every frame.
// `secondPlay`: the controls card may peek beside the watch; `play`: the
// game is in ordinary play with the F1 menu closed.
void bw_comfort_set_play_state(bool secondPlay, bool play);
void bw_comfort_set_immersive_cutscene(bool playing);
enum class SkipHold : bool { Tap = false, Hold = true };
void bw_comfort_set_skip_hint(int32_t id, const ControlLabel& control, SkipHold hold, float progress, bool heldNow);
// -1 none, 1 a tap (the cursor sound), 2 a 1 s hold (the decide sound); reset
// by the take.
int32_t bw_comfort_take_button_sound();
// True once after the cards changed a VR setting that is to be saved.
bool bw_comfort_take_settings_changed();

// ---- the VR view.
// Nonzero while the welcome card or the microphone question is up (the view
// holds the turning stick back meanwhile).
int bw_comfort_card_up();
bool bw_comfort_controls_card_up();
// The lesson wanted this frame: step 0 none, 1..99 a lesson, 100 and above
// a tip; kind's bit 0 marks the left hand, bit 1 the right.
void bw_comfort_show_tutorial(int32_t step, int32_t kind);
struct TipCard {
    int32_t picture = 0;
    uint8_t hand = 0;
    int32_t part = 0;
    std::string title;                                        // at most 63 characters kept
    std::string text;                                         // at most 319
    ControlLabel tipControl, confirmButton, confirmButtonAlt; // labels at most 15
};
void bw_comfort_set_tip(const TipCard& tip);
// 0 none, 1 the card tapped ("got it"), 2 held 1 s; cleared by the take.
int32_t bw_comfort_take_tutorial_event();

// ---- the F1 menu's VR page.
bool bw_comfort_button_card_active();
bool bw_comfort_card_takes_trigger(int hand);
bool bw_comfort_first_start_pending();
void bw_comfort_reset_controls_card();
void bw_comfort_skip_first_start();

// ---- the glove fitting, every frame: state 0 none, 1 fitting, 2 fitted.
void bw_comfort_show_fit_prompt(int32_t state, const char* message, float progress);

// ---- the HUD canvas: its follow angle, widened while the controls card
// peeks beside the watch.
float bw_comfort_hud_follow_angle(float degrees);

// ---- the eye pass: each eye once a frame, eye 0 first, then each eye's
// late pass after the renderer's other overlays.
void bw_comfort_draw_eye(int eye, bool worldShown, const pcvr::Mat34& watchPose, float watchHalfWidth,
                         float watchOpacity);
void bw_comfort_draw_late(int eye, bool unused);
