// The encyclopedia viewer's camera on a flat map: turning, zooming, the quit
// window freezing the eye, shakes, and the unsteadiness that drives the blur.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Game/IllustratedBook/ZukanCamera.h"
#include "Game/Map/MapMgr.h"
#include "sysMath.h"
#include "tests/support/fake_trace_map.h"

namespace {

using Game::IllustratedBook::Camera;
using Game::IllustratedBook::CameraInput;

// The random draws in order; past the script every draw is 0.9 (no wobble
// target, no big wobble).
std::vector<float> script;
// Read position in script, shared with it by the whole file. A test that assigns a new script also
// sets this to 0, or the draws would start partway through the list.
size_t next = 0;
float scripted() { return next < script.size() ? script[next++] : 0.9f; }

class ZukanCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The camera reaches the ground through this global, so it has to be set before a test
        // steps a camera.
        Game::mapMgr = &map;
        script.clear();
        next = 0;
        Game::IllustratedBook::randomSource = scripted;
    }
    void TearDown() override {
        // Cleared here because map is a fixture member and dies with the fixture; the global would
        // otherwise dangle.
        Game::mapMgr = nullptr;
        Game::IllustratedBook::randomSource = saved;
    }
    zbtest::FakeTraceMap map;
    // Initialized while the fixture is constructed, before SetUp installs scripted, so it holds
    // the source that TearDown must put back.
    Game::IllustratedBook::RandomSource saved = Game::IllustratedBook::randomSource;
};

TEST_F(ZukanCameraTest, CStickTurnsTheOrbitAndWraps) {
    Camera camera(nullptr);
    camera.setTargetPoint(Vector3f(100.0f, 0.0f, 0.0f));
    CameraInput right;
    right.subX = 1.0f;
    camera.step(right, 1.0f);
    EXPECT_NEAR(camera.angle, 0.1f, 1e-6f);
    // One step at full stick adds 0.1, so 6.25 becomes 6.35, past a full turn of about 6.283, and
    // wraps to about 0.067.
    camera.angle = 6.25f;
    camera.step(right, 1.0f);
    EXPECT_NEAR(camera.angle, 6.35f - kTwoPi, 1e-5f);
    CameraInput left;
    left.subX = -1.0f;
    // The other end of the range: 0.05 - 0.1 = -0.05, which wraps to about 6.233.
    camera.angle = 0.05f;
    camera.step(left, 1.0f);
    EXPECT_NEAR(camera.angle, -0.05f + kTwoPi, 1e-5f);
}

TEST_F(ZukanCameraTest, ZoomFollowsAtThirtyFivePercentAndStopsAtTheLimits) {
    Camera camera(nullptr);
    // View and target start equal, so the first step shows only the effect of the input: the
    // target moves 0.8 to 30.8 and the view covers 35% of that gap, reaching 30.28.
    camera.mFieldOfView = 30.0f;
    camera.fovTarget = 30.0f;
    CameraInput wider;
    wider.held = Camera::kDpadDown;
    camera.step(wider, 1.0f);
    EXPECT_NEAR(camera.fovTarget, 30.8f, 1e-5f);
    EXPECT_NEAR(camera.mFieldOfView, 30.0f + 0.8f * 0.35f, 1e-5f);
    for (int i = 0; i < 200; i++) camera.step(wider, 1.0f);
    EXPECT_FLOAT_EQ(camera.fovTarget, camera.fovMax);
    // The view closes a fraction of the gap each step, so it gets a tolerance, while the target is
    // held at the limit itself.
    EXPECT_NEAR(camera.mFieldOfView, camera.fovMax, 1e-3f);
    CameraInput narrower;
    narrower.held = Camera::kDpadUp;
    for (int i = 0; i < 300; i++) camera.step(narrower, 1.0f);
    EXPECT_FLOAT_EQ(camera.fovTarget, camera.fovMin);
}

TEST_F(ZukanCameraTest, QuitWindowStopsTheEyeButNotTheLookOrShakes) {
    Camera camera(nullptr);
    camera.setTargetPoint(Vector3f(0.0f, 0.0f, 0.0f));
    camera.height = 300.0f; // the eye wants to glide down
    CameraInput quit;
    quit.quitWindowOpen = true;
    // Turn and zoom are both pressed so that the checks on angle and field of view have something
    // to suppress.
    quit.subX = 1.0f;
    quit.held = Camera::kDpadDown;
    const Vector3f eye = camera.eye;
    const float fov = camera.mFieldOfView;
    script = {0.0f, 0.0f, 0.9f, 1.0f, 1.0f}; // a wobble target up and right
    camera.startVibration(29);
    // startVibration takes draws from the same script, so it is rewound to give the steps the
    // wobble values from the start.
    next = 0;
    const Vector3f before = camera.look;
    camera.step(quit, 1.0f);
    camera.step(quit, 1.0f);
    // Compared exactly, since a frozen eye must not drift even by a rounding error.
    EXPECT_EQ(camera.eye.x, eye.x);
    EXPECT_EQ(camera.eye.y, eye.y);
    EXPECT_EQ(camera.eye.z, eye.z);
    EXPECT_EQ(camera.angle, 0.0f);
    EXPECT_EQ(camera.mFieldOfView, fov);
    EXPECT_NE(camera.look.y, before.y); // the wobble moved it
    EXPECT_GT(camera.shake.length(), 0.0f);
    // The shake shows in mPosition and leaves eye untouched.
    EXPECT_NE(camera.mPosition.y, camera.eye.y);
}

TEST_F(ZukanCameraTest, ShakeOfStrength29AddsVelocityOfLengthTen) {
    Camera camera(nullptr);
    for (const std::vector<float>& draws : std::vector<std::vector<float>>{
             {0.1f, 0.3f, 0.2f, 0.8f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.99f, 0.0f, 0.7f, 0.01f}}) {
        // A shake adds to the velocity already there, so without this reset the second and third
        // lengths would include the earlier ones.
        camera.shakeVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        script = draws;
        next = 0;
        camera.startVibration(29);
        EXPECT_NEAR(camera.shakeVelocity.length(), 10.0f, 1e-3f);
    }
    script = {0.5f, 0.5f, 0.2f, 0.5f}; // r3 below 0.5: downwards
    next = 0;
    camera.shakeVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    camera.startVibration(29);
    EXPECT_NEAR(camera.shakeVelocity.y, -10.0f, 1e-3f);
    // The spring brings it back by itself.
    for (int i = 0; i < 200; i++) camera.step(CameraInput{}, 1.0f);
    EXPECT_LT(camera.shake.length(), 1e-3f);
}

TEST_F(ZukanCameraTest, UnsteadinessSettlesNearAFifthAndNeverPassesOne) {
    Camera camera(nullptr);
    for (int i = 0; i < 1500; i++) camera.step(CameraInput{}, 1.0f);
    EXPECT_NEAR(camera.unsteadiness, 0.2f, 0.01f);
    EXPECT_NEAR(camera.getBlurRatio(), 0.2f, 0.01f);
    for (int i = 0; i < 60; i++) {
        camera.startVibration(200);
        CameraInput zoom;
        // Reverses the zoom every ten steps, so that it keeps moving while shakes pile up at a
        // doubled step.
        zoom.held = i % 20 < 10 ? Camera::kDpadDown : Camera::kDpadUp;
        camera.step(zoom, 2.0f);
        EXPECT_LE(camera.unsteadiness, 1.0f);
    }
    EXPECT_LE(camera.getBlurRatio(), 0.9f);
}

TEST_F(ZukanCameraTest, WithoutACreatureItLooksAtTheAnchor) {
    Camera camera(nullptr);
    camera.setTargetPoint(Vector3f(40.0f, 0.0f, -20.0f));
    camera.setOffset(Vector3f(0.0f, 25.0f, 0.0f));
    for (int i = 0; i < 50; i++) camera.step(CameraInput{}, 1.0f);
    EXPECT_NEAR(camera.look.x, 40.0f, 1e-3f);
    EXPECT_NEAR(camera.look.y, 25.0f, 1e-3f);
    EXPECT_NEAR(camera.look.z, -20.0f, 1e-3f);
    // The eye on its orbit: radius 350 behind the anchor, height 500 over the
    // flat ground.
    EXPECT_NEAR(camera.eye.z, -20.0f + 350.0f, 0.5f);
    // Height counts from the ground, not from the look point: 500, not 525 with the offset.
    EXPECT_NEAR(camera.eye.y, 500.0f, 0.5f);
}

} // namespace
