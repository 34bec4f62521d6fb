// Teleport by the walking hand's arc and the peek from above.
#include <cmath>

#include "tests/pc_port/vr_view/view_fixture.h"

namespace zbtest::vrview {
namespace {

// Where an arc from 1 m over flat ground at the pitch lands (metres ahead),
// sampled as the aim samples it.
float arcReach(float pitch) {
    // Sixty samples of 0.02 s cover 1.2 s of flight. At pitch 0 the height first drops to the
    // ground or below at 0.46 s, so the reach is 6 * 0.46 = 2.76 m.
    for (int i = 1; i <= 60; ++i) {
        const float t = 0.02f * static_cast<float>(i);
        const float y = 1.0f + std::sin(pitch) * 6.0f * t - 4.9f * t * t;
        if (y <= 0.0f) return std::cos(pitch) * 6.0f * t;
    }
    // Still in the air after 1.2 s: a negative reach cannot be mistaken for a landing ahead.
    return -1.0f;
}

// Inverts arcReach by trying pitches from -1.5 to 0.6 rad and keeping the closest. The reach moves
// in jumps of up to about 0.12 m, because landings fall on samples, so callers need a tolerance;
// 3.9 m comes out near 0.3 rad.
float pitchFor(float metres) {
    float best = 0.0f;
    for (float p = -1.5f; p < 0.6f; p += 0.0005f)
        if (std::fabs(arcReach(p) - metres) < std::fabs(arcReach(best) - metres)) best = p;
    return best;
}

// Runs with teleport locomotion on. The settings and the facing are in place before the first
// step, so that frame already sees them; if it fails, the ASSERT keeps the test body from running.
class ViewTeleport : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        settings().locomotion = 1;
        world().captain.facing = kViewPi / 2.0f; // facing +x: the room's forward
        ASSERT_TRUE(step());
    }
    // Aims a few frames at the pitch, then lets go; the log of it all.
    std::string aimAndRelease(float pitch) {
        // The hand is 1 m up because arcReach starts its arc there. Change one height without the
        // other and pitchFor no longer gives the landing asked for.
        frame().hands[0].aim.pose = pose(0.0f, 1.0f, 0.0f, 0.0f, pitch);
        frame().hands[0].stick[1] = 1.0f;
        for (int i = 0; i < 3; ++i) step();
        // Letting the stick back to the centre is what decides the teleport, so this needs a frame
        // of its own after the aiming ones.
        frame().hands[0].stick[1] = 0.0f;
        step();
        return output();
    }
};

TEST_F(ViewTeleport, LandingsTooNearOrOverAStepAreRefused) {
    // At -1.4 rad the arc comes down after 0.16 s, only about 0.16 m ahead.
    std::string log = aimAndRelease(-1.4f);
    EXPECT_NE(log.find("[VR] teleport aim: refused ("), std::string::npos) << log;
    EXPECT_NE(log.find("[VR] teleport refused: not a place to go\n"), std::string::npos);
    EXPECT_EQ(bw_view_state().shift[0], 0.0f);

    // The edge is put 2 m ahead, short of the 3.9 m landing. The same landing without a step is
    // accepted in the next test, so the refusal comes from the step.
    world().stepX = world().captain.position[0] + 2.0f * kKestorUnits;
    world().stepHeight = 0.5f * kKestorUnits;
    log = aimAndRelease(pitchFor(3.9f));
    EXPECT_NE(log.find("[VR] teleport refused: not a place to go\n"), std::string::npos);
    EXPECT_EQ(bw_view_state().shift[0], 0.0f);
    EXPECT_GT(world().lines, 0);
}

TEST_F(ViewTeleport, AGoodLandingIsWalkedOffInShortSteps) {
    // The line count runs on from earlier frames, so only the difference belongs to this aim.
    const int before = world().lines;
    const std::string log = aimAndRelease(pitchFor(3.9f));
    EXPECT_NE(log.find("[VR] teleport aim: good ("), std::string::npos) << log;
    // The arc and the ring of 12 round the landing.
    EXPECT_GE(world().lines - before, 12 + 3);
    ASSERT_NE(log.find("[VR] teleport: "), std::string::npos);
    const ViewState& s = bw_view_state();
    // A copy of the whole distance, in game units: s is a live reference and its shift is worked
    // down to zero in the loop below.
    const float shift = std::hypot(s.shift[0], s.shift[1]);
    EXPECT_NEAR(shift / kKestorUnits, 3.9f, 0.15f);
    EXPECT_NEAR(zbtest::vrfake::runtime().pulses.back().hertz, 150.0f, 1e-6f);
    const float start = world().captain.position[0];
    int steps = 0;
    // The bound of 100 ends the loop even if the shift never reaches zero.
    while (std::hypot(s.shift[0], s.shift[1]) > 0.0f && steps < 100) {
        const float x = world().captain.position[0];
        step(1.0 / 90.0, true);
        // No frame may carry the captain more than 2.5 units; the small extra is for float
        // rounding.
        EXPECT_LE(world().captain.position[0] - x, 2.5f + 1e-3f);
        ++steps;
    }
    // The distance walked has to add up to the shift first asked for, so nothing is lost between
    // the steps.
    EXPECT_NEAR(world().captain.position[0] - start, shift, 0.06f);
    EXPECT_LE(steps, 45);
    EXPECT_NEAR(comfort().lastFadeSeconds, 0.25f, 1e-6f);
}

// Sets the shift directly, without an aim. 500 units would take 200 steps of 2.5, but after 45
// steps, 112.5 units on, the rest is dropped. The 60 frames leave 15 to show that he stays put.
TEST_F(ViewTeleport, AShiftStopsAfter45Steps) {
    ViewState& s = bw_view_state();
    s.shift[0] = 500.0f;
    const float start = world().captain.position[0];
    for (int i = 0; i < 60; ++i) step(1.0 / 90.0, true);
    EXPECT_EQ(s.shift[0], 0.0f);
    EXPECT_NEAR(world().captain.position[0] - start, 45 * 2.5f, 0.5f);
}

TEST_F(ViewTeleport, ABusyCaptainOrASideStepKeepsHimWhereHeIs) {
    world().captain.state = 5;
    std::string log = aimAndRelease(pitchFor(3.0f));
    EXPECT_NE(log.find("[VR] teleport refused: the captain is busy\n"), std::string::npos) << log;
    // Free again, so the captain's state cannot be what stops the second aim.
    world().captain.state = 0;
    frame().hands[0].aim.pose = pose(0.0f, 1.0f, 0.0f, 0.0f, pitchFor(3.0f));
    frame().hands[0].stick[1] = 1.0f;
    step();
    frame().hands[0].stick[0] = 0.9f; // to the side without passing the centre
    frame().hands[0].stick[1] = 0.1f;
    step();
    frame().hands[0].stick[0] = 0.0f;
    step();
    log = output();
    // Neither message may appear: a push that slides to the side drops the aim silently instead of
    // trying the landing and refusing it.
    EXPECT_EQ(log.find("[VR] teleport refused"), std::string::npos) << log;
    EXPECT_EQ(log.find("[VR] teleport: "), std::string::npos);
}

class ViewPeek : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ASSERT_TRUE(step());
    }
    // Holds the throwing stick up for the seconds (frames of 1/90 s).
    void hold(double seconds, float y = 1.0f) {
        frame().hands[1].stick[1] = y;
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 90.0)); ++i) step();
    }
};

TEST_F(ViewPeek, AShortHoldDoesNothingAndALongerOneRises) {
    hold(0.3);
    hold(0.1, 0.0f);
    EXPECT_FALSE(bw_view_peek_active());
    EXPECT_EQ(output().find("[VR] peek"), std::string::npos);
    // The earlier 0.3 s must not count towards this hold: the time starts again once the stick has
    // been let go, and the log gives 0.4, not 0.7.
    hold(0.42);
    EXPECT_TRUE(bw_view_peek_active());
    EXPECT_EQ(bw_view_frame_mode(2), 4);
    EXPECT_NE(output().find("[VR] peek: the throwing stick held up 0.4"), std::string::npos);
}

TEST_F(ViewPeek, ALowRoofRefusesWithABuzz) {
    // An absolute height in game units, hence the captain's own height plus 2 m.
    world().roofY = world().captain.position[1] + 2.0f * kKestorUnits;
    hold(0.5);
    EXPECT_FALSE(bw_view_peek_active());
    EXPECT_NE(output().find("[VR] peek: a ceiling 2.0 m over the captain: no room to look from above\n"),
              std::string::npos);
    const zbtest::vrfake::Pulse& p = zbtest::vrfake::runtime().pulses.back();
    EXPECT_EQ(p.hand, 1);
    EXPECT_FLOAT_EQ(p.seconds, 0.05f);
    EXPECT_FLOAT_EQ(p.hertz, 70.0f);
    // Still held: no second try until the stick is let go.
    hold(1.0);
    // The first refusal was already read by the output() call above, so only a new one could be
    // found here.
    EXPECT_EQ(output().find("[VR] peek: a ceiling"), std::string::npos);
}

TEST_F(ViewPeek, TheViewRisesToTheGameCamerasHeightAndComesBackOverTheCaptain) {
    // Together with the camera height of 300 units this gives the 15 m in the log: 300 / 20.
    settings().worldScale = 20.0f / kKestorUnits; // 20 units a metre
    world().cameraHeight = 300.0f;
    step();
    hold(0.6);
    std::string log = output();
    EXPECT_NE(log.find("the view rises (15.0 m = 300 units, the game camera's height)"), std::string::npos) << log;
    ASSERT_TRUE(bw_view_peek_up());
    EXPECT_NE(log.find("[VR] peek 1: up - the eyes 15.0 m above the captain"), std::string::npos);
    // The eyes 15 m over his feet, the head over him.
    float w[3];
    headWorld(w);
    EXPECT_NEAR(w[1] - world().captain.position[1], 300.0f, 0.05f);
    EXPECT_NEAR(w[0], world().captain.position[0], 1e-3f);
    // Shading distances shrink by the peek's scale.
    float d[3] = {10.0f, 20.0f, 30.0f}, pair[2] = {4.0f, 8.0f};
    bw_view_scale_shading(d, pair);
    EXPECT_NEAR(d[0], 10.0f / bw_view_state().peekScale, 1e-4f);
    // Let go: down, then back on the captain, the room anchored again.
    head(0.5f, 1.6f, 0.2f);
    hold(0.5, 0.0f);
    log = output();
    EXPECT_NE(log.find("[VR] peek: let go after"), std::string::npos) << log;
    EXPECT_NE(log.find("[VR] peek 1: back on the captain\n"), std::string::npos);
    EXPECT_FALSE(bw_view_peek_active());
    headWorld(w);
    EXPECT_NEAR(w[0], world().captain.position[0], 1e-3f);
    EXPECT_NEAR(w[2], world().captain.position[2], 1e-3f);
    // The scale must be the walking one again, with nothing left of the peek's.
    EXPECT_NEAR(mapping().unitsPerMetre, 20.0f, 1e-3f);
}

TEST_F(ViewPeek, AReasonEndsARunningPeek) {
    hold(0.6);
    ASSERT_TRUE(bw_view_peek_active());
    frame().focus = false;
    step();
    EXPECT_FALSE(bw_view_peek_active());
    EXPECT_NE(output().find("[VR] peek: ended (the controllers lost focus) while up: back on the captain\n"),
              std::string::npos);
    frame().focus = true;
    settings().oneHanded = 1;
    // The stick is centred first, since one still held up gets no second try. What stops the next
    // hold is then the one-handed setting, as 0.6 s is otherwise long enough.
    hold(0.1, 0.0f);
    hold(0.6);
    EXPECT_FALSE(bw_view_peek_active());
}

} // namespace
} // namespace zbtest::vrview
