// Posing the fake rig: once a frame, the restore, and the rigs that are
// drawn unposed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/pc_port/quirks/anims_fake_game.h"

namespace {

using zbtest::addFakeZibbi;
using zbtest::animsFrame;
using zbtest::fakeAnimGame;
using zbtest::FakeAnimZibbi;
using zbtest::freshAnims;

constexpr int kPosedZibbi = 11;

// A Zibbi waving for a second, ready to be posed.
FakeAnimZibbi& wavingZibbi(std::initializer_list<std::pair<const char*, const char*>> switches = {}) {
    // The layer sees the Zibbi in a frame of no length before the wave starts, then ten steps of
    // 0.1 s bring the time to 2.0. Callers continue from there, at 2.1 or later. The last frame is
    // begun but not posed, so the next bw_anims_pose_model is its first. The returned Zibbi lives
    // in the global record, and the next call here resets it.
    freshAnims(switches);
    addFakeZibbi(kPosedZibbi, 0.0f, 0.0f);
    animsFrame(1.0, 0.0f);
    EXPECT_TRUE(bw_anims_start(kPosedZibbi, kMoveWave, 0.0f));
    for (int f = 1; f <= 10; ++f) animsFrame(1.0 + 0.1 * f, 0.1f);
    return fakeAnimGame().zibbis[kPosedZibbi];
}

// Compares bytes, 48 for each joint, so a restore must give back the exact bits and not just close
// values.
bool jointsEqual(const float a[][3][4], const float b[][3][4], int n) {
    return std::memcmp(a, b, sizeof(float) * 12 * size_t(n)) == 0;
}

TEST(AnimPosing, PosesOnceAFrameAndTheRestoreGivesTheGameMatricesBack) {
    FakeAnimZibbi& z = wavingZibbi();
    float game[16][3][4];
    // Kept before posing, because the layer writes its pose into these same matrices.
    std::memcpy(game, z.joints, sizeof game);
    bw_anims_pose_model(kPosedZibbi);
    EXPECT_FALSE(jointsEqual(z.joints, game, 16));
    float drawn[16][3][4];
    std::memcpy(drawn, z.joints, sizeof drawn);
    // A second draw in the same frame must reuse the pose: applying the wave to matrices that
    // already carry it would double the motion. The single envelope update below confirms that no
    // work was repeated.
    bw_anims_pose_model(kPosedZibbi);
    EXPECT_TRUE(jointsEqual(z.joints, drawn, 16));
    EXPECT_EQ(z.envelopeUpdates, 1);
    bw_anims_restore_models();
    EXPECT_TRUE(jointsEqual(z.joints, game, 16));
    EXPECT_EQ(fakeAnimGame().pluckTraces, 1);
    char line[512];
    bw_anims_counters_line(line, sizeof line);
    EXPECT_NE(std::string(line).find("1 draws, 1 restores (0 skipped)"), std::string::npos) << line;
}

TEST(AnimPosing, AModelTheGameRecomputedIsSkippedAndCounted) {
    FakeAnimZibbi& z = wavingZibbi();
    bw_anims_pose_model(kPosedZibbi);
    // Moves one joint after the posing, as the game would by computing the rig anew. Restoring the
    // saved matrices now would overwrite newer ones with stale ones, so the layer has to notice
    // the change and leave the model alone.
    z.joints[3][1][3] += 0.5f;
    float recomputed[16][3][4];
    std::memcpy(recomputed, z.joints, sizeof recomputed);
    bw_anims_restore_models();
    EXPECT_TRUE(jointsEqual(z.joints, recomputed, 16));
    char line[512];
    bw_anims_counters_line(line, sizeof line);
    EXPECT_NE(std::string(line).find("0 restores (1 skipped)"), std::string::npos) << line;
}

TEST(AnimPosing, RigsThatCannotBePosedAreDrawnAsTheGameHasThem) {
    struct Case {
        const char* what;
        std::function<void(FakeAnimZibbi&)> spoil;
    };
    // Each case breaks one thing in a rig that could otherwise be posed. The fake's arrays have
    // room for 17 joints and 25 envelopes, so those cases test the counts and not a read past the
    // end. A zeroed joint has no inverse, and parents 5 and 6 name each other, so neither chain
    // reaches the root.
    const Case cases[] = {
        {"17 joints", [](FakeAnimZibbi& z) { z.jointCount = 17; }},
        {"25 envelopes", [](FakeAnimZibbi& z) { z.envelopeCount = 25; }},
        {"no head", [](FakeAnimZibbi& z) { z.roles[kRoleHead] = -1; }},
        {"base scale below 1e-6", [](FakeAnimZibbi& z) { z.base[0][0] = z.base[1][1] = z.base[2][2] = 1e-7f; }},
        {"a singular joint", [](FakeAnimZibbi& z) { std::memset(z.joints[4], 0, sizeof z.joints[4]); }},
        {"a joint tree that never resolves", [](FakeAnimZibbi& z) { z.parents[5] = 6, z.parents[6] = 5; }},
        {"hidden by the game", [](FakeAnimZibbi& z) { z.status.shown = 0; }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, or the damage from the one before would remain.
        FakeAnimZibbi& z = wavingZibbi();
        c.spoil(z);
        // Runs a frame after the damage so that the layer can take in the changed Zibbi, such as
        // its shown flag, before it is asked to pose.
        animsFrame(2.1, 0.1f);
        // All 17 joints are compared, as the first case puts the last one in use.
        float game[17][3][4];
        std::memcpy(game, z.joints, sizeof game);
        bw_anims_pose_model(kPosedZibbi);
        EXPECT_TRUE(jointsEqual(z.joints, game, 17)) << c.what;
        EXPECT_EQ(z.envelopeUpdates, 0) << c.what;
    }
}

// The heading of the head's face axis after posing.
float faceHeading(const FakeAnimZibbi& z) {
    // Nearly the joint's own y axis, so with unit rotations the face points up and has almost no
    // heading. Only the rotation part of the matrix is applied, since a direction has no position.
    constexpr pcvr::Vec3 kFace = {-0.1116f, 0.9937f, -0.0048f};
    pcvr::Vec3 f;
    for (int r = 0; r < 3; ++r)
        f[r] = z.joints[2][r][0] * kFace[0] + z.joints[2][r][1] * kFace[1] + z.joints[2][r][2] * kFace[2];
    // In radians, 0 along +z and growing towards +x.
    return std::atan2(f[0], f[2]);
}

TEST(AnimPosing, ALookPointStraightAboveSpinsNoHead) {
    float headings[2];
    // The first pass switches the aim off and gives the heading to compare with; the second aims.
    for (int aimed = 0; aimed < 2; ++aimed) {
        FakeAnimZibbi& z =
            wavingZibbi({{"ZIBBET_VR_TEST_ANIMS_DEBUG", aimed ? "nojoints nohold" : "nojoints nohold noaim"}});
        // The head joint faces forward in this rig.
        for (int j = 0; j < 16; ++j) {
            // Turns the joint's y axis to +z. The face then points to about (-0.11, 0.00, 0.99), a
            // heading near -0.11 that can be compared.
            z.joints[j][1][1] = 0.0f, z.joints[j][1][2] = -1.0f;
            z.joints[j][2][1] = 1.0f, z.joints[j][2][2] = 0.0f;
        }
        // Shares the head's x and z, here 0.2 and 0, so the direction to it has no horizontal part
        // and gives no heading to turn to.
        const pcvr::Vec3 above = {z.joints[2][0][3], 500.0f, z.joints[2][2][3]};
        bw_anims_aim_at(kPosedZibbi, above);
        animsFrame(2.1, 0.1f);
        bw_anims_pose_model(kPosedZibbi);
        // Makes sure both passes were really posed; two unposed rigs would agree on the heading
        // for no reason.
        ASSERT_EQ(bw_anims_slot_of(kPosedZibbi)->posed, 1);
        headings[aimed] = faceHeading(z);
    }
    EXPECT_NEAR(headings[1], headings[0], 1e-3f);
}

TEST(AnimPosing, WithoutJointsAndRootTheBodyStillTurnsAndTheHeadAims) {
    FakeAnimZibbi& z = wavingZibbi({{"ZIBBET_VR_TEST_ANIMS_DEBUG", "nojoints noroot"}});
    float game[16][3][4];
    std::memcpy(game, z.joints, sizeof game);
    bw_anims_pose_model(kPosedZibbi);
    const BwAnimSlot* s = bw_anims_slot_of(kPosedZibbi);
    // Stops here if there is no slot, since the next check reads through the pointer.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->posed, 1);
    // The legs have no rotation and no shift of the root, only the turn.
    EXPECT_NEAR(z.joints[0][1][3], game[0][1][3], 1e-4f);
    // With the joint turns and the root shift switched off, the remaining difference has to come
    // from the body's turn or the head's aim.
    EXPECT_FALSE(jointsEqual(z.joints, game, 16));
}

} // namespace

namespace {

TEST(AnimPosing, TheTraceSwitchPrintsEveryJointAndTheFaceOncePerPeriod) {
    FakeAnimZibbi& z = wavingZibbi({{"ZIBBET_VR_TEST_ANIMS_TRACE", "5"}});
    (void)z;
    // Capturing begins after the setup, so only what the two posings and the frame between them
    // print is counted.
    testing::internal::CaptureStdout();
    bw_anims_pose_model(kPosedZibbi);
    animsFrame(2.2, 0.1f);
    bw_anims_pose_model(kPosedZibbi);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("trace Zibbet 11 joint 0 (role 0): game bone"), std::string::npos) << out;
    // Joints 0 and 15 are the ends of the 16-joint rig. The last one has no role, which shows that
    // the trace covers joints the moves don't drive.
    EXPECT_NE(out.find("trace Zibbet 11 joint 15 (role -1)"), std::string::npos) << out;
    EXPECT_NE(out.find("trace Zibbet 11 face: game"), std::string::npos) << out;
    // A period above 1 counts as 1: the second posing 0.1 s later prints none.
    size_t blocks = 0;
    // The facing line is counted as the mark of one trace block.
    for (size_t at = out.find("trace Zibbet 11 facing:"); at != std::string::npos;
         at = out.find("trace Zibbet 11 facing:", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 1u) << out;
}

} // namespace
