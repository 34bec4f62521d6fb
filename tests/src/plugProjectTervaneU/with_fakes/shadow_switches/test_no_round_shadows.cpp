// BRIMWATER_TEST_NO_ROUND_SHADOWS: the headset's world pass draws no
// shadows at all; the monitor's views keep theirs.
#include "tests/src/plugProjectTervaneU/with_fakes/shadow_fixture.h"

namespace {

using shadowtest::ShadowDrawTest;

TEST_F(ShadowDrawTest, NoRoundShadowsInTheWorldPass) {
    body({0, 0, 0}, 0x1);
    headset(true);
    mgr.update();
    drawView(0);
    EXPECT_EQ(drawer().mBeginCount, 0);
    EXPECT_EQ(drawer().mDrawCount, 0);
    zbtest::fake::q3d::vr_render().world_pass = false;
    drawView(0);
    EXPECT_EQ(drawer().mDrawCount, 1);
}

} // namespace
