// Photo poses on the fake world: how long the camera must be held steady,
// what a drift does, the 3.5 s between bursts and the 4 s cooldown, the
// photo just taken, and one twirl at most in a burst.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_port/quirks/anims/anims.h"
#include "tests/pc_port/quirks/quirk_frames_logged.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// A camera 5 units up at the head's place looking along +z (its lens along
// its -z axis, its up +y).
void aimCamera(float pose[3][4], float x) {
    const float m[3][4] = {{-1.0f, 0.0f, 0.0f, x}, {0.0f, 1.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f, 0.0f}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) pose[r][c] = m[r][c];
}

// Frames from `from` for `seconds`; the quirk clock of each held burst that
// posed someone.
std::vector<double> burstTimes(double from, double seconds) {
    std::vector<double> times;
    testing::internal::CaptureStdout();
    for (double t = from; t < from + seconds - 1e-9; t += 1.0 / 90.0) {
        const int before = bw_quirks_state().counters.poses;
        quirkFrame(t);
        if (bw_quirks_state().counters.poses != before) times.push_back(t);
    }
    testing::internal::GetCapturedStdout();
    return times;
}

void freshPhotoWorld() {
    freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}, {"ZIBBET_VR_QUIRKS_SKIP", "antics,notice"}});
    quirkFramesLogged(1.0, 1.0);
}

} // namespace

TEST(QuirkPhotoPoses, HalfASecondPosesNobodyAndASevenCentimetreDriftStartsTheHoldAgain) {
    freshPhotoWorld();
    FakeQuirkWorld& w = fakeQuirkWorld();
    w.cameraOut = true;
    aimCamera(w.cameraPose, 0.0f);
    EXPECT_TRUE(burstTimes(2.0, 0.5).empty());
    // A drift of 7 cm: the 0.6 s count from now.
    aimCamera(w.cameraPose, 0.07f * 15.625f);
    EXPECT_TRUE(burstTimes(2.5, 0.55).empty());
    const std::vector<double> times = burstTimes(3.05, 0.2);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], 3.1, 0.02);
}

TEST(QuirkPhotoPoses, TenSecondsOnOneGroupPoseAtTheStartAndAgainOnceTheCooldownIsOver) {
    freshPhotoWorld();
    FakeQuirkWorld& w = fakeQuirkWorld();
    w.cameraOut = true;
    aimCamera(w.cameraPose, 0.0f);
    const std::vector<double> times = burstTimes(2.0, 10.0);
    // 0.6 s, then tries at 4.1 s (all still cooling down) and 7.6 s.
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0] - 2.0, 0.6, 0.025);
    EXPECT_NEAR(times[1] - 2.0, 7.6, 0.05);
    EXPECT_EQ(bw_quirks_state().counters.posers, 2);
}

TEST(QuirkPhotoPoses, TheFirstPhotoPosesNobodyASecondThreeSecondsLaterDoes) {
    freshPhotoWorld();
    FakeQuirkWorld& w = fakeQuirkWorld();
    aimCamera(w.shotPose, 0.0f);
    w.shotId = 1;
    w.shotAge = 0.1f;
    std::string out = quirkFramesLogged(2.0, 3.0);
    EXPECT_EQ(out.find("photo: snap!"), std::string::npos) << out;
    w.shotId = 2;
    out = quirkFramesLogged(5.0, 0.2);
    // Of the three ahead only the one straight ahead is in the picture.
    EXPECT_NE(out.find("photo: snap! 1 Zibbet in the picture strike a pose just after"), std::string::npos) << out;
    EXPECT_EQ(bw_quirks_state().counters.posesAfterSnap, 1);
    // An old photo is no snap.
    w.shotId = 3;
    w.shotAge = 1.0f;
    out = quirkFramesLogged(8.0, 0.2);
    EXPECT_EQ(out.find("photo: snap!"), std::string::npos) << out;
}

TEST(QuirkPhotoPoses, ABurstHasAtMostOneTwirl) {
    int burstsWithATwirl = 0;
    for (int seed = 1; seed <= 24; ++seed) {
        const std::string seedText = std::to_string(seed);
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", seedText.c_str()}, {"ZIBBET_VR_QUIRKS_SKIP", "antics,notice"}});
        int list[8];
        for (int i = 0; i < 8; ++i) {
            addQuirkZibbi(30 + i, 2.0f + 0.2f * float(i), -35.0f + 10.0f * float(i));
            list[i] = 30 + i;
        }
        quirkFramesLogged(1.0, 1.0);
        int bows = 0, twirls = 0;
        const pcvr::Vec3 face = {0.0f, 20.0f, 0.0f};
        testing::internal::CaptureStdout();
        EXPECT_EQ(bw_quirks_strike_poses(list, 8, face, &bows, &twirls), 8) << seed;
        testing::internal::GetCapturedStdout();
        EXPECT_LE(twirls, 1) << seed;
        burstsWithATwirl += twirls;
    }
    EXPECT_GT(burstsWithATwirl, 0);
}

TEST(QuirkPhotoPoses, TheTestSwitchTakesTheGazeForTheCamera) {
    freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"},
                               {"ZIBBET_VR_QUIRKS_SKIP", "antics,notice"},
                               {"ZIBBET_VR_TEST_QUIRK", "photo@2,photo@6"}});
    // The head low enough for the heads ahead to be in a level picture.
    fakeQuirkWorld().frame.headWorld[1] = 4.0f;
    const std::string out = quirkFramesLogged(1.0, 6.0);
    EXPECT_NE(out.find("test quirk photo: as if you held the camera on what you look at"), std::string::npos) << out;
    EXPECT_NE(out.find("photo: you hold the camera on them - "), std::string::npos) << out;
    EXPECT_NE(out.find("test quirk photo: the camera put away"), std::string::npos) << out;
}
