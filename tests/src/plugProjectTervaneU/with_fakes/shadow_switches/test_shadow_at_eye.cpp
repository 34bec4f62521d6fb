// BRIMWATER_TEST_SHADOW_AT_EYE: the world pass first draws a test cylinder
// round the head.
#include "tests/src/plugProjectTervaneU/with_fakes/shadow_fixture.h"

namespace {

using shadowtest::ShadowDrawTest;

TEST_F(ShadowDrawTest, ACylinderRoundTheHeadComesFirst) {
    body({0, 0, 0}, 0x1);
    headset(true);
    mgr.update();
    testing::internal::CaptureStdout();
    drawView(0);
    drawView(0);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(drawer().mTraceCount, 2);
    // Its origin 6 above the eye: straight up in the view's frame.
    const Vector3f origin = drawnAt(0);
    const Vector3f up = cameras[0].mLookAtMatrix.mtxMultDir({0, 6, 0});
    shadowtest::expectNear(origin, up, 1e-2f);
    EXPECT_EQ(drawer().mTrace[0].levelOrShape, 0);
    const std::string line = "[VR shadow] test: a round shadow's cylinder round your head";
    EXPECT_NE(out.find(line), std::string::npos);
    EXPECT_EQ(out.find(line), out.rfind(line));
    zbtest::fake::q3d::vr_render().world_pass = false;
    drawView(0);
    EXPECT_EQ(drawer().mDrawCount, 1); // not on the monitor
}

} // namespace
