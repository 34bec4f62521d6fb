/*
 * Answers from the Vr record shared with the render and view fakes.
 */
#include "SysShape/hooks/vr_controls.h"

#include "tests/support/fakes/include/SysShape/hooks/vr.h"

bool bw_play_in_play() { return zbtest::fake::sysshape::vr().in_play; }

bool bw_play_throwing_yaw(float* yaw) {
    auto& f = zbtest::fake::sysshape::vr();
    // Without hand_points, *yaw keeps the caller's value.
    if (f.hand_points) *yaw = f.hand_yaw;
    return f.hand_points;
}
