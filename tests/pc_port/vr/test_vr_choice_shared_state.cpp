// The shared VR records: their start values, the button rule, device poses
// and the world mapping's replacement.
#include <gtest/gtest.h>

#include "pc_port/vr/pcvr.h"
#include "tests/pc_port/vr/vr_test_env.h"

namespace {

// The records under test are shared by the whole process, so these tests run on the common VR
// fixture instead of plain TEST.
class VrSharedState : public zbtest::VrTest {};

TEST_F(VrSharedState, FlatStartKeepsTheFrameStateDefaults) {
    // With VR off no headset writes to the record, so what is read below are the values a flat
    // game works with.
    env_.set("ZIBBET_VR", "off");
    runStart();
    EXPECT_FALSE(bw_vr_active());
    const pcvr::FrameState& f = *bw_vr_frame();
    EXPECT_FLOAT_EQ(f.refreshHz, 90.0f);
    EXPECT_EQ(f.eyeWidth, 1512u);
    EXPECT_EQ(f.eyeHeight, 1680u);
    EXPECT_FLOAT_EQ(f.dt, 1.0f / 90.0f);
    EXPECT_TRUE(f.focus);
    EXPECT_TRUE(f.onHead);
    EXPECT_EQ(f.eyes[1].tanLeft, -1.0f);
    EXPECT_EQ(f.eyes[1].tanBottom, 1.0f);
    // An untracked head still holds an identity pose, so code that uses it without looking at
    // `tracked` gets a usable matrix.
    EXPECT_EQ(f.head.pose.m[2][2], 1.0f);
    EXPECT_FALSE(f.head.tracked);
    const pcvr::WorldMapping& w = *bw_vr_world_mapping();
    EXPECT_EQ(w.mapped, 0u);
    EXPECT_FLOAT_EQ(w.unitsPerMetre, 13.3f);
    EXPECT_TRUE(bw_vr_settings()->enabled);
    EXPECT_EQ(bw_vr_mode(), 0);
}

// Six frames of one button. Held in frames 0 to 2, it is pressed in frame 0 alone; let go in frame
// 3, it is released there and not in frame 4; frame 5 presses it again.
TEST_F(VrSharedState, ButtonsPressAndReleaseOnlyInTheirFrame) {
    pcvr::ButtonState b;
    const bool downs[] = {true, true, true, false, false, true};
    const int pressed[] = {1, 0, 0, 0, 0, 1};
    const int released[] = {0, 0, 0, 1, 0, 0};
    for (int frame = 0; frame < 6; ++frame) {
        pcvr::setButton(b, downs[frame]);
        EXPECT_EQ(b.down, downs[frame]) << frame;
        EXPECT_EQ(b.pressed, pressed[frame]) << frame;
        EXPECT_EQ(b.released, released[frame]) << frame;
    }
}

TEST_F(VrSharedState, DevicePosesAreTrackedOnlyWhenRunningOk) {
    pcvr::ovr::TrackedDevicePose device{};
    device.deviceToAbsoluteTracking = {{{0, 0, 1, 0.5f}, {0, 1, 0, 1.7f}, {-1, 0, 0, 0}}};
    device.velocity[1] = 2.0f;
    device.angularVelocity[2] = 3.0f;
    // The pose and the velocity are still copied in this state; just the tracked flag is held
    // back.
    device.trackingResult = 101; // valid but not running normally
    device.poseIsValid = true;
    pcvr::PoseRecord r = bw_vr_pose_from_device(device);
    EXPECT_FALSE(r.tracked);
    EXPECT_EQ(r.pose.m[1][3], 1.7f);
    EXPECT_EQ(r.velocity[1], 2.0f);
    device.trackingResult = pcvr::ovr::kTrackingRunningOk;
    EXPECT_TRUE(bw_vr_pose_from_device(device).tracked);
    // Without a valid pose the device's numbers are dropped: the record comes back as identity
    // with zero speeds, though the device still holds 1.7 and 3.0.
    device.poseIsValid = false;
    r = bw_vr_pose_from_device(device);
    EXPECT_FALSE(r.tracked);
    EXPECT_EQ(r.pose.m[0][0], 1.0f);
    EXPECT_EQ(r.pose.m[1][3], 0.0f);
    EXPECT_EQ(r.angularVelocity[2], 0.0f);
}

TEST_F(VrSharedState, ReplacingTheMappingReplacesEveryField) {
    // Each field here differs from the second mapping, so one that was left over would show.
    bw_vr_set_world_mapping({1, 20.0f, 0.5f, {1, 2, 3}});
    bw_vr_set_world_mapping({0, 13.3f, 0.0f, {0, 0, 0}});
    const pcvr::WorldMapping& w = *bw_vr_world_mapping();
    EXPECT_EQ(w.mapped, 0u);
    EXPECT_FLOAT_EQ(w.unitsPerMetre, 13.3f);
    EXPECT_EQ(w.yaw, 0.0f);
    EXPECT_EQ(w.origin.z, 0.0f);
}

TEST_F(VrSharedState, NoWindowSwitchIsReadOnceAsFirstCharacterOne) {
    // Read once per process: whatever it said first, it says again.
    const bool first = bw_vr_test_no_window();
    // Sets the opposite of the first answer. A second look at the environment would flip the
    // result, whichever value this process began with.
    env_.set("ZIBBET_VR_TEST_NO_WINDOW", first ? "0" : "1");
    EXPECT_EQ(bw_vr_test_no_window(), first);
}

} // namespace
