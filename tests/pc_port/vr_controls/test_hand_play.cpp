// The hand play's helpers: which hand throws, sprays, the throw assist and
// the Quick Throw target.
#include <gtest/gtest.h>

#include <cmath>

#include "pc_port/host/pc_pad.h"
#include "pc_port/vr_controls/hand_play.h"
#include "tests/pc_port/vr_controls/controls_fixture.h"
#include "tests/support/vr_runtime_fake.h"

namespace zbtest::vrcontrols {
namespace {

using HandPlayTest = ControlsTest;

// Index 0 is the left hand and 1 the right. With oneHanded 0 the two jobs are split and leftHanded
// swaps them. With 1 or 2 a single hand does both, and leftHanded no longer matters: {2, true}
// still gives 1 and 1. A value outside that range, such as 3, falls back to the two-handed split.
TEST_F(HandPlayTest, TheThrowingAndWalkingHands) {
    struct Case {
        int32_t oneHanded;
        bool leftHanded;
        int throwing, walking;
    };
    const Case cases[] = {{0, false, 1, 0}, {0, true, 0, 1}, {1, true, 0, 0}, {2, true, 1, 1}, {3, false, 1, 0}};
    for (const Case& c : cases) {
        settings().oneHanded = c.oneHanded;
        settings().leftHanded = c.leftHanded;
        EXPECT_EQ(bw_play_throwing_hand(), c.throwing) << c.oneHanded << c.leftHanded;
        EXPECT_EQ(bw_play_walking_hand(), c.walking) << c.oneHanded << c.leftHanded;
    }
}

TEST_F(HandPlayTest, ASprayIsPulsedOnlyWhenOneCanBeUsed) {
    // The spray state is written after this frame has run, so the calls below work on exactly
    // these counts: one spicy, no bitter.
    step({1.0, {}, {}});
    PlayFrameState& f = bw_play_state();
    f.spraysAvailable = true;
    f.sprayCounts[0] = 1;
    f.sprayCounts[1] = 0;
    // Kind 2 has no count of its own and is refused although a spicy spray is there. Its refusal
    // is the one that logs "no spicy spray", because kind 0 succeeds and kind 1 is the bitter one.
    EXPECT_FALSE(bw_play_spray(2, "a test"));
    EXPECT_FALSE(bw_play_spray(1, "a test"));
    EXPECT_TRUE(bw_play_spray(0, "a test"));
    EXPECT_EQ(bw_play_pulses().count[2], 3) << "D-pad down for spicy";
    const std::string log = output();
    EXPECT_NE(log.find("[VR] spray: no spicy spray to use now (a test)\n"), std::string::npos);
    EXPECT_NE(log.find("[VR] spray: no bitter spray to use now (a test)\n"), std::string::npos);
    EXPECT_NE(log.find("[VR] spray: spicy (a test)\n"), std::string::npos);
}

TEST_F(HandPlayTest, TheThrowAssistWeakensBeyondTheReach) {
    bw_play_state().throwReach = 100.0f;
    ThrowAssist a{};
    // With a reach of 100, a target at 110 lies a tenth beyond it and gets half the weight. At 50,
    // inside the reach, the weight is the full 1.
    EXPECT_FLOAT_EQ(bw_play_throw_assist(110.0f, &a), 0.5f);
    settings().throwAssist = 1.0f;
    bw_play_throw_assist(110.0f, &a);
    EXPECT_FLOAT_EQ(a.weight, 0.5f);
    settings().throwAssist = 2.0f;
    bw_play_throw_assist(50.0f, &a);
    EXPECT_FLOAT_EQ(a.cone, 18.0f);
    EXPECT_FLOAT_EQ(a.weight, 1.0f);
    // A negative setting gives a cone of 0, not a negative angle, while the fixed part stays at
    // 0.3.
    settings().throwAssist = -1.0f;
    bw_play_throw_assist(50.0f, &a);
    EXPECT_FLOAT_EQ(a.cone, 0.0f);
    EXPECT_FLOAT_EQ(a.fixed, 0.3f);
}

TEST_F(HandPlayTest, AFarQuickThrowTargetIsPulledToItsReach) {
    zbtest::vrfake::runtime().mapping.mapped = 1;
    zbtest::vrfake::runtime().mapping.unitsPerMetre = 10.0f;
    bw_play_state().throwReach = 100.0f;
    HandPlayState& h = bw_play_hand(1);
    h.laserTarget[0] = 300.0f; // the head stands at the origin
    h.laserTarget[1] = 5.0f;
    h.laserTarget[2] = 0.0f;
    ThrowRequest r{};
    ASSERT_TRUE(bw_play_quick_throw_target(1, &r));
    // The target 300 units away is brought in to 125, which is 1.25 times the reach of 100, along
    // the same direction from the head. The height is taken anew at that spot, so the laser's 5 is
    // not kept.
    EXPECT_FLOAT_EQ(r.target[0], 125.0f);
    EXPECT_FLOAT_EQ(r.target[1], 0.0f) << "the ground there";
    EXPECT_EQ(r.quickThrow, 1);
    EXPECT_EQ(r.mode, 2);
}

TEST_F(HandPlayTest, RingsCloseAndDiscsAreThirteenChords) {
    const pcvr::Vec3 centre{1, 2, 3}, u{1, 0, 0}, v{0, 1, 0};
    bw_play_draw_ring24(centre, u, v, 2.0f, 0xFF0000FFu, 0.5f);
    ASSERT_EQ(recorder().lines.size(), 24u);
    const Recorder::Line& last = recorder().lines.back();
    // The last chord must end where the first began. The ends come from rounded arithmetic, hence
    // a tolerance instead of equality.
    EXPECT_NEAR(last.to[0], recorder().lines.front().from[0], 1e-5f) << "closed";
    EXPECT_NEAR(last.to[1], recorder().lines.front().from[1], 1e-5f);
    // The recorder keeps adding lines, so without this the disc's count would include the ring's
    // 24.
    recorder().lines.clear();
    bw_play_draw_disc(centre, u, v, 1.3f, 0xFFFFFFFFu);
    ASSERT_EQ(recorder().lines.size(), 13u);
    // Thirteen chords over a diameter of 2.6 lie 0.2 apart, and each is 4 percent wider than that,
    // so neighbours overlap and leave no gaps. Chord 6 is the middle one of 0 to 12.
    EXPECT_FLOAT_EQ(recorder().lines[6].width, 1.04f * 0.2f);
    EXPECT_FLOAT_EQ(recorder().lines[6].from[0], 1.0f - 1.3f) << "the middle chord spans the diameter";
}

TEST_F(HandPlayTest, TheFacingBasisLooksAtTheHead) {
    const pcvr::Vec3 point{0, 0, -5}; // the head at the origin looks at it
    const FacingBasis axes = bw_play_facing_basis(point);
    // Either sign is accepted for both axes; what counts is that u lies along x and v along y,
    // square to the line of sight down z.
    EXPECT_NEAR(std::fabs(axes.u.x), 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(axes.v.y), 1.0f, 1e-6f);
}

} // namespace
} // namespace zbtest::vrcontrols
