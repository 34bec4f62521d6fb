// Poking the watch: the other hand's index fingertip presses the microphone
// badge or one of the two spray buttons on the face. A button fires once per
// approach (a latch re-armed when the fingertip leaves it or backs off the
// face), only while the wrist is nearly still, with a haptic pulse. The face
// stays pokable for a moment at its last clearly shown pose after it fades.
#pragma once

#include "pc_port/vr/pcvr.h"

// The face's buttons in the face's frame (metres; x right, y up, z toward the
// viewer; the face's centre at the origin).
struct WatchPokeTargets {
    static constexpr float kSprayX = 0.0294737f, kSprayY = -0.0812632f;
    static constexpr float kSprayHalfLength = 0.0109474f, kSprayRadius = 0.0138947f;
    static constexpr float kBadgeX = 0.0665263f, kBadgeY = -0.0488421f;
};

// Distance from a point on the face to a spray button (0 spicy, 1 bitter) and
// to the badge.
float bw_watch_spray_distance(int which, float x, float y);
float bw_watch_badge_distance(float x, float y);

// The watch was taken off: forget the wrist, re-arm the sprays (the badge's
// latch stays) and let the kept face frame expire.
void bw_watch_poke_reset();
// One present's poke step with the face's pose and fade; `debug` adds the
// every-36th-frame lines.
void bw_watch_poke_step(const pcvr::Mat34& pose, float shown, float dt, double now, bool debug);
// Whether the spray button shows pressed now.
bool bw_watch_spray_pressed(int which, double now);
// Every latch, speed and memory as at the start (tests).
void bw_watch_poke_forget_all();
