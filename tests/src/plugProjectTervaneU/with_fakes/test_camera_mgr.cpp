// The camera manager over the play cameras' recording fakes: shakes by
// distance and priority, selectors, the hand-over between the captains'
// views and its callback, the frame's update before the viewports, and the
// parameter file's three sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/CameraMgr.h"
#include "Game/CameraParms.h"
#include "Game/GameSystem.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Stream.h"
#include "Viewport.h"
#include "tests/src/plugProjectTervaneU/with_fakes/camera_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectBrasselU.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "sysMath.h"
#include "tests/support/param_file_writer.h"

namespace {

using cameratest::CameraMgrTest;
using cameratest::fakeOf;
using Game::CameraMgr;
using zbtest::fake::game::PlayCameraFake;

// The strength falls off in a straight line from 1 at the target to 0 at 750: at 375 it is 1 -
// 375/750 = 0.5, and at 749 it is 1/750. At 750 itself no shake is started, so the limit is
// exclusive and a camera never gets a shake of strength 0.
TEST_F(CameraMgrTest, AShakeFadesWithTheDistanceFromTheCamerasTarget) {
    const struct {
        float at;
        int shakes;
        float strength;
    } cases[] = {{0.0f, 1, 1.0f}, {375.0f, 1, 0.5f}, {749.0f, 1, 1.0f / 750.0f}, {750.0f, 0, 0.0f}, {900.0f, 0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        // Each row needs an idle camera: a shake still marked as running from the row before would
        // bring the priority rule into play, and the count would carry over.
        cam(0).shakeCount = 0;
        cam(0).shaking = false;
        CameraMgr::startVibration(3, Vector3f(c.at, 0.0f, 0.0f), 0);
        EXPECT_EQ(cam(0).shakeCount, c.shakes);
        // The fake keeps the strength of its last shake, so in a row without one it would still
        // hold the earlier row's value.
        if (c.shakes) {
            EXPECT_NEAR(cam(0).lastShakeStrength, c.strength, 1e-6f);
        }
        EXPECT_EQ(cam(1).shakeCount, 0) << "selector 0 names camera 0 only";
    }
}

// The type number doubles as the priority: type 1 is refused while type 3 runs on a camera.
TEST_F(CameraMgrTest, ALowerShakeLeavesARunningHigherOneAndSelectorThreeDoesNothing) {
    CameraMgr::startVibration(3, CameraMgr::kBoth);
    ASSERT_EQ(cam(0).shakeCount, 1);
    ASSERT_EQ(cam(1).shakeCount, 1);
    CameraMgr::startVibration(1, CameraMgr::kBoth);
    EXPECT_EQ(cam(0).lastShakeType, 3);
    // The refused request never reaches the camera, so the count stays at the 1 of the first call.
    EXPECT_EQ(cam(1).shakeCount, 1);
    // Once the shake has ended any type may start again.
    cam(0).shaking = false;
    CameraMgr::startVibration(1, 0);
    EXPECT_EQ(cam(0).lastShakeType, 1);

    // With the counts back at zero, a sum of 0 below shows that neither form of the call got
    // through. Camera 1 is still running its type 3 shake, but 5 outranks 3, so only the selector
    // can be what stops the request.
    for (auto* camera : {&cam(0), &cam(1)}) camera->shakeCount = 0;
    CameraMgr::startVibration(5, 3);
    CameraMgr::startVibration(5, Vector3f(0, 0, 0), 3);
    mgr.controlOff(3);
    mgr.setCameraAngle(1.0f, 3);
    EXPECT_EQ(cam(0).shakeCount + cam(1).shakeCount, 0);
    EXPECT_TRUE(cam(0).control && cam(1).control);
    EXPECT_EQ(cam(0).angle + cam(1).angle, 0.0f);
    mgr.controlOff(CameraMgr::kBoth);
    EXPECT_FALSE(cam(0).control || cam(1).control);
    // Selector 1 names the second camera alone, so the first stays without control after both were
    // switched off.
    mgr.controlOn(1);
    EXPECT_FALSE(cam(0).control);
    EXPECT_TRUE(cam(1).control);
}

// The viewport's flag is looked at per camera: one call for both still shakes the camera whose
// viewport is shown.
TEST_F(CameraMgrTest, AHiddenViewportsCameraDoesNotShake) {
    viewports[1].flags |= Viewport::kOff;
    CameraMgr::startVibration(2, CameraMgr::kBoth);
    EXPECT_EQ(cam(0).shakeCount, 1);
    EXPECT_EQ(cam(1).shakeCount, 0);
}

// A camera takes over the other's place only when the view changes from one captain to the other.
// Going from the first to the second, camera 1 takes camera 0's place once; leaving or entering
// the split view copies nothing.
TEST_F(CameraMgrTest, TheHandOverCopiesThePlaceOnlyFromTheViewShown) {
    const struct {
        int from;
        int to;
        int copiedInto; // -1: none
        Game::CameraParms* firstParms;
        Game::CameraParms* secondParms;
    } cases[] = {
        {CameraMgr::kFirst, CameraMgr::kSecond, 1, mgr.mSingleParms, mgr.mSingleParms},
        {CameraMgr::kBoth, CameraMgr::kSecond, -1, mgr.mBothParms, mgr.mSingleParms},
        // Mode 1 set up directly gives both cameras the split view's set.
        {CameraMgr::kSecond, CameraMgr::kFirst, 0, mgr.mSingleParms, mgr.mBothParms},
        {CameraMgr::kFirst, CameraMgr::kBoth, -1, mgr.mBothParms, mgr.mBothParms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        mgr.setMode(c.from);
        // Entering the split view through the real call hands both cameras the split view's set.
        // That is why the second row still expects that set on the first camera: the change to the
        // second captain replaces the set of the target camera only.
        if (c.from == CameraMgr::kBoth) mgr.changePlayerMode(CameraMgr::kBoth, nullptr);
        // Cleared after the preparation, so that the counts belong to the one hand-over under
        // test.
        for (auto* camera : {&cam(0), &cam(1)}) camera->placesTaken = 0;
        mgr.changePlayerMode(c.to, nullptr);
        EXPECT_EQ(mgr.mMode, c.to);
        EXPECT_EQ(cam(0).placesTaken, c.copiedInto == 0 ? 1 : 0);
        EXPECT_EQ(cam(1).placesTaken, c.copiedInto == 1 ? 1 : 0);
        EXPECT_EQ(cam(0).parms, c.firstParms);
        EXPECT_EQ(cam(1).parms, c.secondParms);
        // The fakes don't settle on their own, so the flags are dropped by hand before the next
        // row starts another change.
        cam(0).changing = cam(1).changing = false;
    }
}

// Records how often the callback came and the mode it carried; -1 stands until the first call.
struct Done final : IDelegate1<Game::CameraArg*> {
    void invoke(Game::CameraArg* arg) override {
        calls++;
        mode = arg->mode;
    }
    int calls = 0;
    int mode = -1;
};

TEST_F(CameraMgrTest, TheCallbackComesOnceBothCamerasHaveSettled) {
    Done done;
    mgr.changePlayerMode(CameraMgr::kBoth, &done);
    EXPECT_TRUE(CameraMgr::isCameraChanging());
    mgr.update();
    EXPECT_EQ(done.calls, 0) << "still moving";
    // One settled camera is not enough: the callback waits until neither is changing.
    cam(0).changing = false;
    mgr.update();
    EXPECT_EQ(done.calls, 0);
    cam(1).changing = false;
    mgr.update();
    // The second update after settling must not call again, so the count below stays at 1.
    mgr.update();
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.mode, CameraMgr::kBoth);
    EXPECT_FALSE(CameraMgr::isCameraChanging());
}

TEST_F(CameraMgrTest, TheInactiveCameraFollowsTheActiveCaptainsCamera) {
    // The pad decides which captain is active: with it on the second captain, camera 1 leads and
    // camera 0 takes its place.
    second->mController = &pad;
    cam(1).mPosition = Vector3f(10, 20, 300);
    mgr.update();
    EXPECT_EQ(cam(0).placesTaken, 1);
    EXPECT_EQ(cam(1).placesTaken, 0);
    // Compared exactly, element by element, as the follower must show the very same view within
    // the same update.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(cam(0).getViewMatrix(false)->m[r][c], cam(1).getViewMatrix(false)->m[r][c]);
    // In the split view each camera keeps its own.
    mgr.setMode(CameraMgr::kBoth);
    mgr.update();
    // Still the 1 from the first update, so the split view added no copy.
    EXPECT_EQ(cam(0).placesTaken, 1);
}

TEST_F(CameraMgrTest, AnUpdateBeforeTheViewportsIsLoggedOnce) {
    // A fresh manager that never had its viewports set up; the fixture's own is left alone.
    CameraMgr early;
    testing::internal::CaptureStdout();
    early.update();
    early.update();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "[CameraMgr] update() before initViewports(): list=";
    const size_t at = out.find(line);
    ASSERT_NE(at, std::string::npos) << out;
    // The search resumes one past the first hit, so a second copy of the line from the second
    // update would be found.
    EXPECT_EQ(out.find(line, at + 1), std::string::npos) << out;
    EXPECT_NE(out.find(" - skipping\n"), std::string::npos) << out;
}

TEST_F(CameraMgrTest, TheFrozenGameFollowsTheHeadOnlyInTheHeadset) {
    system.mIsFrozen = true;
    cam(0).mPosition = Vector3f(0, 0, 500);
    // Builds the baseline matrix at 500. The move to 100 afterwards is not followed by a rebuild
    // here, so a changed matrix can only come from the manager's update.
    cam(0).updateMatrix();
    // Copied by value, because the pointer leads to the camera's live matrix, which the later
    // updates change.
    const Matrix34f before = *cam(0).getViewMatrix(false);
    cam(0).mPosition = Vector3f(0, 0, 100);
    mgr.update();
    EXPECT_EQ(cam(0).getViewMatrix(false)->m[2][3], before.m[2][3]) << "flat play: nothing moves while frozen";
    zbtest::fake::sysshape::vr().in_play = true;
    testing::internal::CaptureStdout();
    // Two updates, so that the log line can be seen to come once while the camera is followed in
    // both.
    mgr.update();
    mgr.update();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(cam(0).getViewMatrix(false)->m[2][3], before.m[2][3]);
    const std::string line = "[VR] frozen game (the Onion's menu): the camera still follows your head\n";
    const size_t at = out.find(line);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(line, at + 1), std::string::npos);
}

TEST_F(CameraMgrTest, TheEncyclopediaCameraTakesEveryShakeOnlyInItsMode) {
    // The mode is not set yet, so the call must stop the program. The death test runs it in a
    // child process, and the manager here stays unchanged.
    EXPECT_DEATH(mgr.setZukanCamera(nullptr), "not zukan mode");
    struct Zukan final : LookAtCamera {
        void startVibration(int type) override { types.push_back(type); }
        std::vector<int> types;
    } zukan;
    system.mMode = Game::GAME_MODE_ENCYCLOPEDIA;
    mgr.setZukanCamera(&zukan);
    // Neither rule of the play cameras holds here: 5000 lies far beyond the reach of 750 and
    // selector 3 names no camera, yet the shake arrives.
    CameraMgr::startVibration(4, Vector3f(5000, 0, 0), 3);
    CameraMgr::startVibration(6, 1);
    EXPECT_EQ(zukan.types, (std::vector<int>{4, 6}));
    EXPECT_EQ(cam(0).shakeCount + cam(1).shakeCount, 0);
    // The camera lives on this test's stack, so the manager must let go of it before it is
    // destroyed.
    mgr.mZukanCamera = nullptr;
}

TEST_F(CameraMgrTest, TheSelectorPassesParmSetsAndTheirRestoreOnToTheNamedCameras) {
    mgr.setParmSet(1, 1);
    // -1 is the fake's starting value, so camera 0 was not touched.
    EXPECT_EQ(cam(0).parmSet, -1);
    EXPECT_EQ(cam(1).parmSet, 1);
    mgr.setParmSet(3, 0);
    mgr.restoreParms(3);
    EXPECT_EQ(cam(1).parmSet, 1) << "selector 3 does nothing";
    EXPECT_EQ(cam(0).restores + cam(1).restores, 0);
    mgr.restoreParms(2);
    EXPECT_EQ(cam(0).restores, 1);
    EXPECT_EQ(cam(1).restores, 1);
}

TEST_F(CameraMgrTest, TheStartAngleIsTheMapsTurnPlusTheCameraAngleForBothCamerasWithThePadsBack) {
    // Control is taken away first, so that finding it on again shows that setting the angle gave
    // it back.
    mgr.controlOff(CameraMgr::kBoth);
    // A quarter turn of map and 180 degrees of camera: three quarters.
    mgr.setStartAngle(kPi * 0.5f, 180.0f);
    for (int i = 0; i < 2; i++) {
        EXPECT_NEAR(cam(i).angle, kPi * 1.5f, 1e-5f);
        EXPECT_TRUE(cam(i).control);
    }
    // A full turn and more comes back into 0..2 pi.
    mgr.setStartAngle(kPi * 1.5f, 270.0f);
    // 1.5 pi of map plus 270 degrees, another 1.5 pi, makes 3 pi; less one full turn that leaves
    // pi.
    EXPECT_NEAR(cam(0).angle, kPi, 1e-5f);
}

TEST_F(CameraMgrTest, FixedNearAndFarReachBothCamerasAndLetGo) {
    mgr.setFixNearFar(true, 1.0f, 12800.0f);
    for (int i = 0; i < 2; i++) {
        EXPECT_FLOAT_EQ(cam(i).getNear(), 1.0f);
        EXPECT_FLOAT_EQ(cam(i).getFar(), 12800.0f);
    }
    cam(0).mNear = 5.0f;
    // The two zeros are not taken as planes when the fix is released: the near plane reads 5, the
    // camera's own value, and not 0.
    mgr.setFixNearFar(false, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(cam(0).getNear(), 5.0f) << "the camera's own plane again";
}

// The file holds the one-captain set, the both-captain set and the shake
// set in that order.
TEST(CameraMgrFile, ReadsItsThreeSetsInOrder) {
    const std::string text = zbtest::ParamTextWriter()
                                 .begin("CameraParms")
                                 .entry("cnld", 4, "700.000000")
                                 .end()
                                 .begin("CameraParms")
                                 .entry("cnld", 4, "800.000000")
                                 .end()
                                 .begin("VibrationParms")
                                 .entry("cmdm", 4, "500.000000")
                                 .end()
                                 .str();
    CameraMgr mgr;
    mgr.mSingleParms = new Game::CameraParms();
    mgr.mBothParms = new Game::CameraParms();
    mgr.mVibrationParms = new Game::VibrationParms();
    // A writable copy for the stream to read from; it must outlive both streams, which are given
    // its buffer.
    std::string bytes = text;
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    EXPECT_TRUE(mgr.read(stream));
    EXPECT_EQ(mgr.mSingleParms->zoom[0].distance.value, 700.0f);
    EXPECT_EQ(mgr.mBothParms->zoom[0].distance.value, 800.0f);
    EXPECT_EQ(mgr.mVibrationParms->maxDistance.value, 500.0f);
    // Cut in the second set: the first stays read, the shakes keep 750.
    CameraMgr cut;
    cut.mSingleParms = new Game::CameraParms();
    cut.mBothParms = new Game::CameraParms();
    cut.mVibrationParms = new Game::VibrationParms();
    // The stream ends just before the digits of the second set's value, so that entry's tag and
    // size are there but its value is missing.
    RamStream shortStream(bytes.data(), int(text.find("800")));
    shortStream.mode = STREAM_MODE_TEXT;
    shortStream.tabDepth = 0;
    EXPECT_FALSE(cut.read(shortStream));
    EXPECT_EQ(cut.mSingleParms->zoom[0].distance.value, 700.0f);
    // 750 is the value the set was constructed with, as reading stopped before the shake set.
    EXPECT_EQ(cut.mVibrationParms->maxDistance.value, 750.0f);
}

} // namespace
