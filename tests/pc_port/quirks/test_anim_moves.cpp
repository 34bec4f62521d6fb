// The move library: the table, the evaluator and the shapes' edge cases.
#include <gtest/gtest.h>

#include <cmath>

#include "pc_port/quirks/anims/moves.h"
#include "pc_port/vr/vr_vec3.h"

namespace {

using bwanim::Quat;

// Elapsed time and beat are separate inputs, and the beat stays 0 unless given. The remaining
// arguments keep their defaults, so a test that needs an aim or a stop fills in BwAnimMoveArgs
// itself.
BwAnimPose movePoseAt(int id, float elapsed, double beat = 0.0, float random = 0.2f) {
    BwAnimMoveArgs a;
    a.elapsed = elapsed;
    a.beat = beat;
    a.random = random;
    BwAnimPose p;
    bw_anims_eval_move(id, a, p);
    return p;
}

// Rotations are compared by component with their signs, so a quaternion and its negative count as
// different although they are the same turn.
void expectPosesNear(const BwAnimPose& a, const BwAnimPose& b, float eps) {
    EXPECT_NEAR(a.offsetX, b.offsetX, eps);
    EXPECT_NEAR(a.offsetY, b.offsetY, eps);
    EXPECT_NEAR(a.offsetZ, b.offsetZ, eps);
    EXPECT_NEAR(a.yaw, b.yaw, eps);
    EXPECT_NEAR(a.pitch, b.pitch, eps);
    for (int r = 0; r < kBwAnimRoles; ++r) {
        EXPECT_NEAR(a.rotation[r].x, b.rotation[r].x, eps) << r;
        EXPECT_NEAR(a.rotation[r].w, b.rotation[r].w, eps) << r;
        EXPECT_NEAR(a.weight[r], b.weight[r], eps) << r;
    }
    EXPECT_NEAR(a.lookAmount, b.lookAmount, eps);
}

TEST(AnimMoves, NamesMapBackAndAreCaseSensitive) {
    // The round trip also shows that the names are distinct: of two moves sharing a name, one
    // would come back with the other's id.
    for (int id = 1; id <= kBwAnimMoveCount; ++id) EXPECT_EQ(bw_anims_move_from_name(bw_anims_move_name(id)), id);
    // Zero is the answer for a name that matches no move, which is why real ids start at 1.
    EXPECT_EQ(bw_anims_move_from_name("Sway"), 0);
    EXPECT_EQ(bw_anims_move_from_name(nullptr), 0);
    EXPECT_STREQ(bw_anims_move_name(0), "none");
    EXPECT_STREQ(bw_anims_move_name(24), "none");
    EXPECT_EQ(bw_anims_move_seconds(0), 0.0f);
    EXPECT_EQ(bw_anims_move_fade_in(2), 0.25f);
    EXPECT_EQ(bw_anims_move_fade_out(3), 0.22f);
    // Ids are taken modulo 256.
    EXPECT_EQ(bw_anims_move_seconds(256 + kMoveBow), 2.0f);
    EXPECT_EQ(bw_anims_move_face_offset(kMovePeek), 1.15f);
}

TEST(AnimMoves, UnknownIdGivesTheClearedPose) {
    // Covers zero, an id just past the moves, the top of the byte range and a negative one; taken
    // modulo 256, -3 is 253 and still no move.
    for (int id : {0, 24, 255, -3}) {
        const BwAnimPose p = movePoseAt(id, 0.5f);
        EXPECT_EQ(p.offsetX + p.offsetY + p.offsetZ + p.yaw + p.pitch + p.roll, 0.0f);
        for (int r = 0; r < kBwAnimRoles; ++r) {
            EXPECT_EQ(p.rotation[r].w, 1.0f);
            EXPECT_EQ(p.weight[r], 0.0f);
        }
    }
}

TEST(AnimMoves, ArmAimStraightAwayIsTheHalfTurnAndAmountZeroIdentity) {
    const pcvr::Vec3 rest = {0.58f, -0.8f, -0.155f};
    // Opposite directions have no single shortest turn, as their cross product is zero, so the
    // axis must be a fixed choice: a half turn about z, which is the quaternion (0, 0, 1, 0).
    const Quat half = bw_anims_arm_aim(1, -rest[0], -rest[1], -rest[2], 1.0f);
    EXPECT_EQ(half.x, 0.0f);
    EXPECT_EQ(half.y, 0.0f);
    EXPECT_EQ(half.z, 1.0f);
    EXPECT_EQ(half.w, 0.0f);
    // With amount 0 the arm stays at rest even though the target is a real direction.
    const Quat none = bw_anims_arm_aim(1, 0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(none.w, 1.0f);
    // A zero vector has no direction to aim at, so even the full amount must give identity and not
    // a division by zero.
    const Quat zero = bw_anims_arm_aim(-1, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(zero.w, 1.0f);
}

TEST(AnimMoves, BowRepeatsEveryTwoSeconds) {
    // The two times are one bow length apart, 2.0 s, so they fall on the same phase.
    expectPosesNear(movePoseAt(kMoveBow, 2.3f), movePoseAt(kMoveBow, 0.3f), 1e-4f);
}

TEST(AnimMoves, SpinReachesAFullTurnAndHoldsItThroughTheFlourish) {
    const float perBeat = float(bwanim::kBeatsPerSecond);
    // The turn is set out in beats but the move runs on seconds, hence the division. The small
    // extra keeps rounding from landing just before the turn ends at beat 2.6.
    EXPECT_NEAR(movePoseAt(kMoveSpin, 2.6f / perBeat + 1e-5f).yaw, bwanim::kTwoPi, 1e-4f);
    EXPECT_NEAR(movePoseAt(kMoveSpin, 3.5f / perBeat).yaw, bwanim::kTwoPi, 1e-6f);
    // Just short of the end the turn must already be nearly complete, so there is no jump where it
    // meets the hold.
    EXPECT_NEAR(movePoseAt(kMoveSpin, 2.5999f / perBeat).yaw, bwanim::kTwoPi, 1e-3f);
    // The groove beyond four beats turns no more.
    EXPECT_EQ(movePoseAt(kMoveSpin, 4.2f / perBeat).yaw, 0.0f);
}

TEST(AnimMoves, JigMirrorsOnOddBeats) {
    // Both beats have the fraction 0.36 and differ only in being even or odd, so any difference
    // comes from the mirroring.
    const BwAnimPose even = movePoseAt(kMoveJig, 0.0f, 0.36);
    const BwAnimPose odd = movePoseAt(kMoveJig, 0.0f, 1.36);
    // Without this a jig that didn't turn at all would pass the mirror checks below, since 0
    // equals -0.
    EXPECT_GT(std::fabs(even.yaw), 0.1f);
    EXPECT_NEAR(even.yaw, -odd.yaw, 1e-4f);
    // The stem's side bend is the z part of the first stem joint's turn.
    EXPECT_NEAR(even.rotation[kRoleStem1].z, -odd.rotation[kRoleStem1].z, 1e-4f);
    // The kicking leg changes side.
    EXPECT_NEAR(even.rotation[kRoleLegL].x, odd.rotation[kRoleLegR].x, 1e-4f);
    // Mirroring left and right negates turns about y and z but keeps those about x, so the legs
    // swap values with the same sign while the yaw and the stem bend flip.
    EXPECT_NEAR(even.rotation[kRoleLegR].x, odd.rotation[kRoleLegL].x, 1e-4f);
}

TEST(AnimMoves, HighFiveWithTheHandBehindStepsTheFixedStep) {
    BwAnimMoveArgs a;
    a.elapsed = 0.6f;
    // The aim points behind and below, so the step and jump checked here can't come from reaching
    // for the hand: the step is the fixed 3.96 and the jump is 9.97 - 3.0 = 6.97.
    a.aimX = 0.0f;
    a.aimY = -1.0f;
    a.aimZ = -2.0f;
    BwAnimPose p;
    bw_anims_eval_move(kMoveHighfive, a, p);
    EXPECT_NEAR(p.offsetZ, 3.96f, 1e-5f);
    // No hand above: the jump is clamp(9.97 - reach 3.0).
    EXPECT_NEAR(p.offsetY, 6.97f, 1e-4f);
}

TEST(AnimMoves, SleepWithoutStopShowsNoWaking) {
    BwAnimMoveArgs a;
    a.elapsed = 3.0f;
    a.random = 0.9f;
    BwAnimPose sleeping;
    bw_anims_eval_move(kMoveSleep, a, sleeping);
    // The same arguments are used again with elapsed still at 3.0, so the stop clock is all that
    // differs between the two poses.
    a.stopClock = 0.0f;
    BwAnimPose waking;
    bw_anims_eval_move(kMoveSleep, a, waking);
    // At the first instant of waking the sleeping turn still holds, and a
    // sleep not woken early keeps its arms.
    EXPECT_NEAR(sleeping.rotation[kRoleArmR].z, waking.rotation[kRoleArmR].z, 1e-6f);
    // Half a second into the waking, with the flag of a sleep woken early, the left arm must have
    // risen clearly above its sleeping turn.
    a.stopClock = 0.5f;
    a.flag = 1;
    BwAnimPose stretching;
    bw_anims_eval_move(kMoveSleep, a, stretching);
    EXPECT_GT(stretching.rotation[kRoleArmL].z, sleeping.rotation[kRoleArmL].z + 0.3f);
}

TEST(AnimMoves, EveryMoveStaysFiniteAndUnitOverItsLength) {
    for (int id = 1; id <= kBwAnimMoveCount; ++id) {
        // A step of 0.37 s falls on varied phases of the beat, and the loop runs up to half a
        // second past the length to cover evaluation after the end.
        for (float t = 0.0f; t < bw_anims_move_seconds(id) + 0.5f; t += 0.37f) {
            // The beat is derived from the same time, so both clocks agree.
            const BwAnimPose p = movePoseAt(id, t, double(t) * bwanim::kBeatsPerSecond, 0.7f);
            for (int r = 0; r < kBwAnimRoles; ++r) {
                const float len = bwanim::quatLength(p.rotation[r]);
                ASSERT_NEAR(len, 1.0f, 1e-3f) << bw_anims_move_name(id) << " role " << r << " at " << t;
                ASSERT_TRUE(p.weight[r] >= 0.0f && p.weight[r] <= 1.0f);
            }
            // One sum is enough for the check: a NaN or an infinity in any term leaves the total
            // non-finite.
            ASSERT_TRUE(std::isfinite(p.offsetX + p.offsetY + p.offsetZ + p.yaw + p.pitch + p.roll));
        }
    }
}

} // namespace
