// The glove frame: the built-in rows, the left hand mirrored, the player's
// fit and the four glove settings.
#include <gtest/gtest.h>

#include <cmath>

#include "pc_port/vr_controls/glove_frame.h"
#include "tests/pc_port/vr_controls/controls_fixture.h"
#include "tests/support/scoped_env.h"

namespace zbtest::vrcontrols {
namespace {

using GloveFrameTest = ControlsTest;

// Gives the frame by value, so a test can keep one and compare it with another taken after a
// setting has changed.
pcvr::Mat34 frameOf(int hand) {
    pcvr::Mat34 m;
    bw_play_glove_frame(m, hand);
    return m;
}

TEST_F(GloveFrameTest, TheRowComesFromTheModelNameByPrefix) {
    struct Case {
        const char* model;
        const char* prefix;
    };
    // An extra letter at the end still matches, since just the start of the name counts. An empty
    // name gets the wand's row, while an unknown one gets the row with the empty prefix.
    const Case cases[] = {
        {"oculus_quest2_controller_rightX", "oculus_quest2_controller"},
        {"", "vr_controller_vive"},
        {"valve_controller_knu_1_0_left", "valve_controller_knu"},
        {"frame_controller_left", "frame_controller"},
        {"someone_elses_controller", ""},
    };
    for (const Case& c : cases) {
        controllers(c.model, c.model);
        EXPECT_STREQ(bw_play_builtin_glove_fit(1).modelPrefix, c.prefix) << c.model;
    }
}

TEST_F(GloveFrameTest, AControllerSwappedMidRunIsSeenAtTheNextQuestion) {
    touch();
    const pcvr::Mat34 touchFrame = frameOf(1);
    // The runtime's frame step reads the new names.
    controllers("valve_controller_knu_1_0_left", "valve_controller_knu_1_0_right");
    // Moving the frame number on stands for the runtime's next frame, at which the new names are
    // to be noticed.
    ++frame().frameNumber;
    EXPECT_NE(frameOf(1).m[2][3], touchFrame.m[2][3]);
    touch();
    ++frame().frameNumber;
    // Compared exactly: going back to the first controller must give its frame unchanged, with
    // nothing left over from the other row.
    EXPECT_EQ(frameOf(1).m[2][3], touchFrame.m[2][3]);
}

TEST_F(GloveFrameTest, TheTestControllerChangesOnlyTheGloveRow) {
    ScopedEnv env("ZIBBET_VR_TEST_CONTROLLER", "valve_controller_knu_1_0_right");
    // The reset follows the variable, so the override is in place when the glove state is built
    // again. The hands then report Touch names, yet the row must be the overridden one.
    bw_play_glove_reset_for_tests();
    touch();
    EXPECT_STREQ(bw_play_builtin_glove_fit(0).modelPrefix, "valve_controller_knu");
}

TEST_F(GloveFrameTest, DefaultsGiveTheBuiltInFrameExactly) {
    controllers("valve_controller_knu_1_0_left", "valve_controller_knu_1_0_right");
    const pcvr::Mat34 m = frameOf(1);
    // The Index row worked by hand: normalised quaternion, its columns, the
    // palm point 2 cm along the second column.
    const float q[4] = {-0.43772f, -0.41926f, -0.55331f, 0.57137f};
    const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    const float x = q[0] / len, y = q[1] / len, z = q[2] / len, w = q[3] / len;
    // The second column of the matrix for the quaternion x, y, z, w. Here it comes to about
    // (0.999, 0.004, -0.036).
    const float c1[3] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    EXPECT_FLOAT_EQ(m.m[0][1], c1[0]);
    EXPECT_FLOAT_EQ(m.m[1][1], c1[1]);
    EXPECT_FLOAT_EQ(m.m[2][1], c1[2]);
    // The row's own point is (0, -0.015, 0.13), in metres. Adding 2 cm along the second column
    // gives about (0.020, -0.0149, 0.1293).
    EXPECT_FLOAT_EQ(m.m[0][3], 0.0f + 0.02f * c1[0]);
    EXPECT_FLOAT_EQ(m.m[1][3], -0.015f + 0.02f * c1[1]);
    EXPECT_FLOAT_EQ(m.m[2][3], 0.13f + 0.02f * c1[2]);
    // A right-handed frame of unit axes.
    for (int c = 0; c < 3; ++c) {
        const float l = std::sqrt(m.m[0][c] * m.m[0][c] + m.m[1][c] * m.m[1][c] + m.m[2][c] * m.m[2][c]);
        EXPECT_NEAR(l, 1.0f, 1e-5f) << c;
    }
}

TEST_F(GloveFrameTest, TheLeftFrameIsTheRightMirroredInX) {
    touch();
    // Roll and height are set to something other than zero so that the correction has to be
    // mirrored too, not just the built-in row.
    settings().gloveRollDeg = 20.0f;
    settings().gloveUpCm = 2.0f;
    const pcvr::Mat34 r = frameOf(1), l = frameOf(0);
    // Column 0 is left out on purpose. Mirroring all three axes would turn a right-handed frame
    // into a left-handed one, so the first axis cannot be a plain mirror image while the other two
    // and the position are.
    for (int c = 1; c < 4; ++c) {
        EXPECT_NEAR(l.m[0][c], -r.m[0][c], 1e-6f) << c;
        EXPECT_NEAR(l.m[1][c], r.m[1][c], 1e-6f) << c;
        EXPECT_NEAR(l.m[2][c], r.m[2][c], 1e-6f) << c;
    }
}

TEST_F(GloveFrameTest, AnUnusableFitIsIgnored) {
    touch();
    const pcvr::Mat34 builtIn = frameOf(1);
    settings().handFitted = true;
    // The first is the quaternion of no turn and the second has no length to normalise. Both must
    // count as no fit even with handFitted set, and must leave the built-in frame exact to the
    // bit.
    const float fits[2][4] = {{0, 0, 0, 1}, {0, 0, 0, 0}};
    for (const auto& fit : fits) {
        for (int i = 0; i < 4; ++i) settings().handRotationR[i] = fit[i];
        const pcvr::Mat34 m = frameOf(1);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], builtIn.m[r][c]) << fit[3];
    }
}

TEST_F(GloveFrameTest, TheSettingsAreClampedToTheirRanges) {
    touch();
    struct Case {
        float rollAsked, rollActs, forwardAsked, forwardActs;
    };
    // Asked and acting values come in pairs: -90 degrees acts as -60, and 12 cm acts as 8. The
    // second row tries the opposite end of both ranges.
    const Case cases[] = {{-90.0f, -60.0f, 12.0f, 8.0f}, {75.0f, 60.0f, -20.0f, -8.0f}};
    for (const Case& c : cases) {
        settings().gloveRollDeg = c.rollAsked;
        settings().gloveForwardCm = c.forwardAsked;
        const pcvr::Mat34 asked = frameOf(1);
        settings().gloveRollDeg = c.rollActs;
        settings().gloveForwardCm = c.forwardActs;
        const pcvr::Mat34 acts = frameOf(1);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 4; ++col) EXPECT_NEAR(asked.m[r][col], acts.m[r][col], 1e-6f) << c.rollAsked;
    }
}

TEST_F(GloveFrameTest, WhileTheFitSamplesTheCorrectionIsLeftOut) {
    touch();
    const pcvr::Mat34 builtIn = frameOf(1);
    settings().gloveUpCm = 5.0f;
    bw_play_set_glove_sampling(true);
    const pcvr::Mat34 m = frameOf(1);
    // Sampling must be off again before the next frame is taken, or the 5 cm would be missing from
    // it as well.
    bw_play_set_glove_sampling(false);
    const pcvr::Mat34 moved = frameOf(1);
    float along = 0.0f;
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(m.m[r][3], builtIn.m[r][3]) << r;
        // Projects the shift onto the built-in second column, so the sum is the signed distance
        // moved along that axis: 0.05 for 5 cm.
        along += (moved.m[r][3] - builtIn.m[r][3]) * builtIn.m[r][1];
    }
    EXPECT_NEAR(along, 0.05f, 1e-5f) << "5 cm along the back of the hand";
}

} // namespace
} // namespace zbtest::vrcontrols
