// The play camera's shakes: which kind and values each type starts, a new
// kind ending the running one at the next frame, and the half-second fade
// after a shake's time.
#include <algorithm>
#include <cmath>

#include "tests/src/plugProjectBrasselU/radar/play_camera_fixture.h"

namespace {

using Game::PlayCamera;
using zbtest::PlayCameraTest;

// Types 0-26 pick amplitude by type / 9, speed by (type / 3) mod 3 and time
// by type mod 3; 27-29 have their own sets; 30 and -1 are no shakes.
TEST_F(PlayCameraTest, ShakeTypesPickKindAndValues) {
    struct Case {
        int type;
        int kind;
        float amplitude, speed, duration;
    } const cases[] = {
        {0, PlayCamera::kShakeVertical, 1.0f, 15.0f, 0.3f},    {5, PlayCamera::kShakeVertical, 1.0f, 25.0f, 1.5f},
        {13, PlayCamera::kShakeVertical, 3.0f, 25.0f, 0.75f},  {26, PlayCamera::kShakeVertical, 5.0f, 35.0f, 1.5f},
        {27, PlayCamera::kShakeVertical, 20.0f, 35.0f, 0.25f}, {28, PlayCamera::kShakeDistance, 25.0f, 35.0f, 0.75f},
        {29, PlayCamera::kShakeRoll, 0.06f, 40.0f, 0.75f},
    };
    for (const Case& c : cases) {
        PlayCamera fresh(first);
        fresh.setVibrationParms(&vibration);
        fresh.startVibration(c.type, 0.5f);
        EXPECT_TRUE(fresh.mShakeActive[c.kind]) << c.type;
        const PlayCamera::Shake& s = fresh.mShakes[c.kind];
        EXPECT_FLOAT_EQ(s.amplitude, c.amplitude) << c.type;
        EXPECT_FLOAT_EQ(s.speed, c.speed) << c.type;
        EXPECT_FLOAT_EQ(s.duration, c.duration) << c.type;
        EXPECT_FLOAT_EQ(s.strength, 0.5f) << c.type;
    }
    for (int type : {-1, 30, 1000}) {
        PlayCamera fresh(first);
        fresh.setVibrationParms(&vibration);
        fresh.startVibration(type, 1.0f);
        EXPECT_FALSE(fresh.isVibrating()) << type;
    }
}

TEST_F(PlayCameraTest, NewKindEndsTheRunningOneNextFrame) {
    camera->startVibration(29, 1.0f);
    frame();
    ASSERT_TRUE(camera->mShakeActive[PlayCamera::kShakeRoll]);
    camera->startVibration(28, 1.0f);
    EXPECT_TRUE(camera->mShakeActive[PlayCamera::kShakeRoll]); // until its next step
    frame();
    EXPECT_FALSE(camera->mShakeActive[PlayCamera::kShakeRoll]);
    EXPECT_FLOAT_EQ(camera->mShakes[PlayCamera::kShakeRoll].output, 0.0f);
    EXPECT_TRUE(camera->mShakeActive[PlayCamera::kShakeDistance]);
    EXPECT_TRUE(camera->isVibrating());
}

// After its 0.75 s the zoom shake fades over 0.5 s: still on at 1.2 s,
// off by 1.3 s, the view back on the orbit.
TEST_F(PlayCameraTest, ShakeFadesOverHalfASecondAfterItsTime) {
    camera->startVibration(28, 1.0f);
    float peak = 0.0f;
    for (int i = 0; i < 36; ++i) { // 1.2 s
        frame();
        peak = std::max(peak, std::fabs(camera->mShakes[PlayCamera::kShakeDistance].output));
    }
    EXPECT_TRUE(camera->isVibrating());
    EXPECT_GT(peak, 20.0f);
    EXPECT_LE(peak, 25.0f);
    const float late = std::fabs(camera->mShakes[PlayCamera::kShakeDistance].output);
    EXPECT_LT(late, 25.0f * (1.0f - 2.0f * (1.2f - 0.75f)) + 1e-3f);
    for (int i = 0; i < 3; ++i) frame(); // 1.3 s
    EXPECT_FALSE(camera->isVibrating());
    const Vector3f centre = camera->mLookAtMatrix.mtxMult(camera->mTarget);
    EXPECT_NEAR(centre.z, -camera->mDistance, 0.5f);
}

// The distance shake moves the view along its line by its output.
TEST_F(PlayCameraTest, DistanceShakeMovesTheView) {
    camera->startVibration(28, 1.0f);
    frame();
    const float out = camera->mShakes[PlayCamera::kShakeDistance].output;
    ASSERT_NE(out, 0.0f);
    const Vector3f centre = camera->mLookAtMatrix.mtxMult(camera->mTarget);
    EXPECT_NEAR(centre.z, out - camera->mDistance, 0.5f);
}

} // namespace
