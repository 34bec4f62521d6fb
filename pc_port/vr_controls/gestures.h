// The hand play's gestures that the play frame runs in its fixed order: the
// grab and its reach, the release (a throw or a set down), the aim rays,
// lasers and the cursor, the throwing hand's stick holds, the whistles, the
// swarm and the nap flick, the colour wheel and its flicks, and the hand
// overlays queued as lines. Main thread only; each gesture keeps its
// per-hand facts in `HandPlayState` and its own state in one record.
#pragma once

#include <cstdint>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_neighbours.h"

// --- grab (grab.cpp)
// The reach radius in metres: clamp(vr_reachScale, 0.5, 2) x 0.08.
float bw_play_reach_radius();
// The unit world direction a hand reaches in from its palm origin: from a
// shoulder point of the head out to the palm, or the hand's pointing.
pcvr::Vec3 bw_play_reach_direction(int hand, pcvr::Vec3 palm);
// A closing hand takes the Zibbi it closes on or calls one to hop in; true
// when the hand now holds one or one is on its way. Call only skips the take.
bool bw_play_grab(int hand, int holdingButton, bool callOnly);

// --- release (release.cpp)
// The strongest averaged swing of the last 0.1 s of the ring (room axes),
// with how long before the newest sample it came; false for an empty ring.
bool bw_play_swing_peak(const HandPlayState& h, pcvr::Vec3& peak, float* age);
// The swing throw of a peak of `speed` m/s at `elevation` degrees: its
// distance in units (with `reach`) and its arc factor.
float bw_play_swing_distance(float speed, float elevation, float reach);
float bw_play_swing_arc(float distance, float reach);
// The elevation table, linear between its neighbours.
float bw_play_elevation_factor(float degrees);
// The game's throw of the request with the assist of its distance (in
// preview the Zibbi stays in the hand): 1 when it threw or planned.
int32_t bw_play_game_throw(int hand, const ThrowRequest& r, bool preview, HandThrowResult* out);
// The release itself is `bw_play_release` (play_frame.h).

// --- aim (aim.cpp)
bool bw_play_aim_ray(int hand, pcvr::Vec3& origin, pcvr::Vec3& ground, pcvr::Vec3* far);
bool bw_play_laser_allowed(int hand);
void bw_play_update_lasers();
void bw_play_stick_gestures(const pcvr::HandState& in, double now);
// The point a world ray first meets the ground along `steps` steps of
// `step` units, refined by six halvings; false when it never does, or when
// a height is no number. The ground is asked `probe` units above each point.
bool bw_play_march_ground(const pcvr::Vec3& origin, const pcvr::Vec3& dir, float step, int steps, float probe,
                          pcvr::Vec3& out);
void bw_play_aim_reset_for_tests();

// --- whistles (whistles.cpp)
void bw_play_nap_flick(const pcvr::FrameState& frame);
void bw_play_spray_log();
void bw_play_whistles(const pcvr::FrameState& frame);
// Play ended: the whistles and the swarm off (a microphone whistle logs).
void bw_play_whistles_end();
// The test microphone's ranges contain the time (ZIBBET_VR_TEST_MIC).
bool bw_play_test_mic_at(const char* ranges, double time);
void bw_play_whistles_reset_for_tests();

// --- pluck by the stem (pluck.cpp)
void bw_play_pluck(int hand);
// Quick Pluck on the throwing hand's grab button: true when it took the
// press (a pluck, or any press while it repeats), so that no grab follows.
bool bw_play_quick_pluck(int hand);
void bw_play_pluck_reset_for_tests();

// --- step up (step_up.cpp)
void bw_play_step_up(int hand);
void bw_play_step_up_reset_for_tests();

// --- punch (punch.cpp)
struct FistSphere {
    pcvr::Vec3 centre; // room space
    float reach;       // metres from the centre along the direction
};
FistSphere bw_play_fist_sphere(int hand, pcvr::Vec3 direction);
// The damage of a punch peaking at `speed` m/s.
float bw_play_punch_damage(float speed);
void bw_play_update_punch(int hand);
void bw_play_punch_reset_for_tests();

// --- colour wheel and flicks (wheel.cpp)
// The current colour: the wheel's, else the throwing hand's, else the game's next.
int bw_play_current_colour();
void bw_play_set_colour(int colour, const char* reason);
void bw_play_flick_colour(int step);
void bw_play_colour_wheel(const pcvr::HandState& in, double now);
struct WheelItem {
    int32_t item; // a colour 0..6, or 100 spicy, 101 bitter
    float angle;  // degrees, 0 the stick's right, 90 up
};
struct WheelView {
    bool open;
    int32_t highlight;
    int32_t count;
    const WheelItem* items;
};
WheelView bw_play_wheel();
void bw_play_wheel_reset_for_tests();

// --- overlays (overlays.cpp)
void bw_play_draw_hand_overlays();

// The log name of a colour index ("any" outside 0..7).
const char* bw_play_colour_name(int colour);
