// The game puts its camera calls in from a start-up initialiser of its own
// unit. This file's initialiser does the same and runs before the camera
// unit's start-up code (this object stands before the photo library on the
// link line), as the game's may wherever the linker orders the units so.
#include <gtest/gtest.h>

#include "pc_port/photo/hand_camera.h"

namespace {

int g_settingAsked = 0;
pcvr::FrameState g_frame;

const pcvr::FrameState* startupFrame() { return &g_frame; }
int32_t startupMode() { return 2; }
bool startupNo() { return false; }
bool startupSetting() {
    ++g_settingAsked;
    return false;
}

// Entries left null keep their stand-ins.
HandCameraCalls startupCalls() {
    HandCameraCalls calls{};
    calls.vrActive = startupNo;
    calls.frame = startupFrame;
    calls.mode = startupMode;
    calls.settingOn = startupSetting;
    return calls;
}
const HandCameraCalls g_startupCalls = startupCalls();
const bool g_installed = (bw_photo_set_camera_calls(&g_startupCalls), true);

TEST(HandCameraAtStartUp, CallsPutInBeforeTheCameraUnitStartsAreTheOnesAsked) {
    ASSERT_TRUE(g_installed);
    g_frame.frameNumber = 7;
    bw_photo_update(1, false, nullptr);
    EXPECT_EQ(g_settingAsked, 1) << "the camera asked its stand-in, not the call put in at start-up";
}

} // namespace
