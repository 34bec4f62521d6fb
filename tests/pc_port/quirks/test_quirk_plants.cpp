// Plants rustled by a moving hand, through driver frames on the fake world.
#include <gtest/gtest.h>

#include <string>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// Runs single driver frames against the shared fake world and checks the log text, the counters
// and the hand buzzes that a rustled plant leaves behind. Each test resets the world, names the
// plant, runs one frame with the hand still unset, then sets the right hand and runs the next. The
// hand keeps its speed and grip between frames until handMoving changes them. The log is captured
// for one frame at a time, so a match belongs to exactly that frame.
std::string plantFrame(double t) {
    testing::internal::CaptureStdout();
    quirkFrame(t);
    return testing::internal::GetCapturedStdout();
}

// The right hand moving at `speed` metres a second, open or a fist.
void handMoving(float speed, bool open) {
    QuirkVrHand& h = fakeQuirkWorld().frame.hands[1];
    h.tracked = true;
    h.gripDown = !open;
    h.velocity[0] = speed;
    h.palmWorld[2] = 10.0f;
}

} // namespace

TEST(QuirkPlants, ABrushAndAPunchOfOneHandRustleSeparatelyWithinTheirRest) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "2"}});
    fakeQuirkWorld().plantName = "Clover";
    plantFrame(1.0);
    handMoving(1.0f, true);
    std::string out = plantFrame(1.1);
    EXPECT_NE(out.find("plant: your right hand brushes a Clover at 1.00 m/s (by the palm) - it rustles\n"),
              std::string::npos)
        << out;
    // A fist at 3 m/s 0.2 s later punches, a brush then rests.
    handMoving(3.0f, false);
    out = plantFrame(1.3);
    EXPECT_NE(out.find("plant: your right fist punches a Clover at 3.00 m/s (by the palm) - it rustles, a thump in "
                       "your hand"),
              std::string::npos)
        << out;
    // The fist of the frame before has to be opened again here, or this frame would offer a second
    // punch instead of a brush. The first brush came at 1.1, so at 1.5 only 0.4 s have passed and
    // the brush still rests, although the punch at 1.3 was let through in between.
    handMoving(1.0f, true);
    EXPECT_EQ(plantFrame(1.5).find("plant:"), std::string::npos) << "a brush 0.4 s after the last";
    const QuirkCounters& c = bw_quirks_state().counters;
    EXPECT_EQ(c.rustleBrushes, 1);
    EXPECT_EQ(c.rustlePunches, 1);
    EXPECT_EQ(c.punchesByFist, 1);
    const auto& buzzes = fakeQuirkWorld().buzzes;
    // Two entries, not three, also show that the resting brush gave no buzz. The size is asserted
    // first because the lines below index the list.
    ASSERT_EQ(buzzes.size(), 2u);
    EXPECT_FLOAT_EQ(buzzes[0].hertz, 200.0f);
    EXPECT_FLOAT_EQ(buzzes[1].hertz, 110.0f);
}

TEST(QuirkPlants, PunchSensitivityTheTabletopASlowHandAndTheCameraDecide) {
    struct Case {
        float sensitivity, speed;
        bool tabletop, camera;
        int rustles, punches;
    };
    // The hand is a fist in all five cases. At 1.5 m/s it punches with sensitivity 1.0, but with
    // 0.4 the same swing counts as a brush, so there is still one rustle and no punch. At 0.4 m/s
    // nothing rustles, nor does it on the tabletop or with the hand that holds the camera.
    for (const Case c : {Case{1.0f, 1.5f, false, false, 1, 1}, Case{0.4f, 1.5f, false, false, 1, 0},
                         Case{1.0f, 0.4f, false, false, 0, 0}, Case{1.0f, 1.5f, true, false, 0, 0},
                         Case{1.0f, 1.5f, false, true, 0, 0}}) {
        freshQuirks();
        fakeQuirkWorld().plantName = "Foxtail";
        fakeQuirkWorld().settings.punchSensitivity = c.sensitivity;
        fakeQuirkWorld().tabletop = c.tabletop;
        plantFrame(1.0);
        handMoving(c.speed, false);
        // handMoving does not touch this flag, so it is written in every case, before the frame
        // that reads it.
        fakeQuirkWorld().frame.hands[1].holdsCamera = c.camera;
        plantFrame(1.1);
        const QuirkCounters& n = bw_quirks_state().counters;
        EXPECT_EQ(n.rustleBrushes + n.rustlePunches, c.rustles) << c.sensitivity << " " << c.speed;
        EXPECT_EQ(n.rustlePunches, c.punches) << c.sensitivity << " " << c.speed;
    }
}
