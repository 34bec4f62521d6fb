// Run with BRIMWATER_TEST_FROZEN_HEAD=0: in the headset, while an Onion's
// menu freezes the game, the cameras stay where they are (the switch is read
// once per run, so it has this process of its own).
#include <gtest/gtest.h>

#include <string>

#include "tests/src/plugProjectTervaneU/with_fakes/camera_fixture.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"

namespace {

using cameratest::CameraMgrTest;

TEST_F(CameraMgrTest, TheFrozenGamesCamerasStayStillInTheHeadset) {
    system.mIsFrozen = true;
    zbtest::fake::sysshape::vr().in_play = true;
    cam(0).mPosition = Vector3f(0, 0, 500);
    cam(0).updateMatrix();
    const Matrix34f before = *cam(0).getViewMatrix(false);
    cam(0).mPosition = Vector3f(0, 0, 100);
    testing::internal::CaptureStdout();
    mgr.update();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(cam(0).getViewMatrix(false)->m[2][3], before.m[2][3]);
    EXPECT_EQ(out.find("the camera still follows your head"), std::string::npos) << out;
}

} // namespace
