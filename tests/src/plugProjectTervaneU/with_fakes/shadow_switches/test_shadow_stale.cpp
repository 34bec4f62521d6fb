// BRIMWATER_TEST_SHADOW_STALE: the world pass draws the update's matrices as
// they are, from the view the update saw.
#include "tests/src/plugProjectTervaneU/with_fakes/shadow_fixture.h"

namespace {

using shadowtest::ShadowDrawTest;

TEST_F(ShadowDrawTest, TheWorldPassDrawsTheStaleView) {
    body({30, 0, -20}, 0x1);
    headset(true);
    mgr.update();
    const Vector3f baked = inView({30, 0.5f, -20});
    cameras[0].mPosition.x += 40;
    cameras[0].updateMatrix();
    testing::internal::CaptureStdout();
    drawView(0);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(drawer().mTraceCount, 1);
    shadowtest::expectNear(drawnAt(0), baked);
    EXPECT_EQ(out.find("drawn from this frame's view"), std::string::npos);
}

} // namespace
