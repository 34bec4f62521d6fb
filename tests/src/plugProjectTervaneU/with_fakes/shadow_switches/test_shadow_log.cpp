// BRIMWATER_TEST_SHADOW_LOG: every 30th re-base tells how far the view moved
// and turned since the update.
#include "tests/src/plugProjectTervaneU/with_fakes/shadow_fixture.h"

namespace {

using shadowtest::ShadowDrawTest;

TEST_F(ShadowDrawTest, EveryThirtiethRebaseIsTraced) {
    body({0, 0, 0}, 0x1);
    headset(true);
    mgr.update();
    cameras[0].mPosition.x += 3; // a small sideways step of the head
    cameras[0].updateMatrix();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 31; i++) drawView(0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string trace = "[VR shadow trace] round shadows rebased: move ";
    size_t count = 0;
    for (size_t at = out.find(trace); at != std::string::npos; at = out.find(trace, at + 1)) count++;
    EXPECT_EQ(count, 2u) << out; // the 1st and the 31st
    EXPECT_NE(out.find("units, turn "), std::string::npos);
}

TEST_F(ShadowDrawTest, AStillViewTracesNoMoveAndNoTurn) {
    body({0, 0, 0}, 0x1);
    headset(true);
    mgr.update();
    testing::internal::CaptureStdout();
    drawView(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("rebased: move 0.0 units, turn 0.0 deg\n"), std::string::npos) << out;
}

} // namespace
