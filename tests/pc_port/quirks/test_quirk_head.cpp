// The head, gaze and travel state from a scripted VR frame and captain.
#include <gtest/gtest.h>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// Runs the head update alone, not a whole frame. The update is handed no time, so the clock must
// be set in the state first, and callers move t on themselves.
void headAt(double t) {
    bw_quirks_state().clock = t;
    bw_quirks_update_head(fakeQuirkWorld().frame);
}

} // namespace

TEST(QuirkHead, StraightDownTakesTheFacingFromTheUpAxis) {
    freshQuirks();
    QuirkVrFrame& f = fakeQuirkWorld().frame;
    f.forward[0] = f.forward[2] = 0.0f;
    f.forward[1] = -1.0f;
    f.up[0] = 0.0f;
    f.up[1] = 0.0f;
    // Looking straight down, forward has no level part to face along. The up axis is given length
    // 2 so that the expected facing of -1 also shows it is scaled to unit length.
    f.up[2] = -2.0f;
    headAt(1.0);
    const QuirkState& st = bw_quirks_state();
    EXPECT_FLOAT_EQ(st.gazeDirection[1], -1.0f);
    EXPECT_FLOAT_EQ(st.facing[0], 0.0f);
    EXPECT_FLOAT_EQ(st.facing[2], -1.0f);
}

TEST(QuirkHead, RunningCaptainTravelsAtOnceAndForPointEightSecondsAfter) {
    freshQuirks();
    FakeQuirkWorld& w = fakeQuirkWorld();
    const QuirkState& st = bw_quirks_state();
    double t = 1.0;
    headAt(t);
    EXPECT_EQ(st.travelling, 0);
    w.status.speed = 20.0f;
    for (int i = 0; i < 9; ++i) {
        t += 1.0 / 90.0;
        // The position moves by 20/90, about 0.22 units a frame, to agree with the reported speed.
        w.status.pos[2] += 20.0f / 90.0f;
        headAt(t);
        EXPECT_EQ(st.travelling, 1) << i;
    }
    w.status.speed = 0.0f;
    const double slowed = t;
    while (t < slowed + 1.0) {
        t += 1.0 / 90.0;
        headAt(t);
        // The 0.8 s end falls exactly on frame 72, where rounding could go either way, so that
        // frame is not judged. Frame 71 (0.789 s) must still travel and frame 73 (0.811 s) must
        // not.
        if (t < slowed + 0.79) {
            EXPECT_EQ(st.travelling, 1) << t - slowed;
        }
        if (t > slowed + 0.81) {
            EXPECT_EQ(st.travelling, 0) << t - slowed;
        }
    }
}

TEST(QuirkHead, PulledTriggerOrWalkingInTheRoomKeepsStillTimeAtZero) {
    struct Case {
        const char* what;
        float trigger, roomSpeed;
    };
    for (const Case c : {Case{"trigger", 0.5f, 0.0f}, Case{"walking", 0.0f, 0.5f}, Case{"calm", 0.0f, 0.0f}}) {
        freshQuirks();
        QuirkVrFrame& f = fakeQuirkWorld().frame;
        f.hands[0].tracked = true;
        f.hands[0].trigger = c.trigger;
        double t = 1.0;
        for (int i = 0; i < 45; ++i) {
            t += 1.0 / 90.0;
            f.headRoom[0] += c.roomSpeed / 90.0f;
            headAt(t);
        }
        const bool calm = c.trigger == 0.0f && c.roomSpeed == 0.0f;
        if (calm) {
            // All 45 updates count, the first one included, which gives 0.5 s.
            EXPECT_NEAR(bw_quirks_state().stillTime, 45.0f / 90.0f, 1e-4f) << c.what;
        } else {
            EXPECT_FLOAT_EQ(bw_quirks_state().stillTime, 0.0f) << c.what;
        }
    }
}
