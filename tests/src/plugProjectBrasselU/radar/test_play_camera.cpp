// The play camera as the captain's pad drives it: zoom steps and the zoom
// view, the height toggle and the low lift, turning the short way round,
// re-centring, first person, the mouse wheel and the same motion at 30 and
// 60 Hz.
#include <cmath>
#include <cstring>

#include <SDL.h>

#include "pc_port/host/pc_input.h"
#include "tests/support/fakes/include/Game/hooks/coop.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "tests/support/wheel_turns.h"
#include "tests/src/plugProjectBrasselU/radar/play_camera_fixture.h"

namespace {

using Game::PlayCamera;
using zbtest::PlayCameraTest;

constexpr float kDegrees = 0.017453292f;

TEST_F(PlayCameraTest, InitSettlesOnMidLowBehindTheCaptain) {
    EXPECT_EQ(camera->mZoomLevel, PlayCamera::kMid);
    EXPECT_EQ(camera->mHeight, PlayCamera::kLow);
    EXPECT_FLOAT_EQ(camera->mDistance, 600.0f);
    EXPECT_FLOAT_EQ(camera->mElevation, 21.0f * kDegrees);
    EXPECT_FLOAT_EQ(camera->mFieldOfView, 23.0f);
    // Facing pi, the camera sits at pi + pi wrapped: 0.
    EXPECT_NEAR(camera->mAzimuth, 0.0f, 1e-5f);
    EXPECT_NEAR(camera->mTarget.y, 38.0f, 1e-4f); // the Mid(Low) offset
}

// The orbit view takes the eye to the origin and the orbit centre straight
// ahead at the distance.
TEST_F(PlayCameraTest, OrbitViewLooksFromTheEyeAtTheCentre) {
    camera->mAzimuth = camera->mGoalAzimuth = 1.0f;
    camera->updateMatrix();
    const Vector3f eye = camera->mLookAtMatrix.mtxMult(camera->mPosition);
    const Vector3f centre = camera->mLookAtMatrix.mtxMult(camera->mTarget);
    EXPECT_NEAR(eye.length(), 0.0f, 0.5f);
    EXPECT_NEAR(centre.x, 0.0f, 0.5f);
    EXPECT_NEAR(centre.y, 0.0f, 0.5f);
    EXPECT_NEAR(centre.z, -camera->mDistance, 0.5f);
}

TEST_F(PlayCameraTest, RTappedAdvancesTheZoomOnce) {
    frame(PC_PAD_R);
    frame();
    frame();
    EXPECT_EQ(camera->mZoomLevel, PlayCamera::kFar);
    EXPECT_FLOAT_EQ(camera->mGoalDistance, 900.0f);
    EXPECT_EQ(sounds("se 0x180f"), 1);
    // Far wraps to Near.
    frame(PC_PAD_R);
    frame();
    EXPECT_EQ(camera->mZoomLevel, PlayCamera::kNear);
}

// Held: the press advances the level; 1 s later the zoom view starts once
// (its sound with it) and is held every frame after; the release ends it
// and brings back the advanced setting.
TEST_F(PlayCameraTest, RHeldStartsAndEndsTheZoomView) {
    int starts = 0, held = 0, firstHeld = -1;
    for (int i = 0; i < 45; ++i) {
        const uint32_t input = frame(PC_PAD_R);
        if (input & PlayCamera::kInputZoomViewStart) {
            ++starts;
            EXPECT_EQ(input, PlayCamera::kInputZoomViewStart | PlayCamera::kInputZoomViewHeld);
            EXPECT_TRUE(camera->isZoomView());
        } else if (input & PlayCamera::kInputZoomViewHeld) {
            EXPECT_EQ(input, PlayCamera::kInputZoomViewHeld);
            if (firstHeld < 0) firstHeld = i;
            ++held;
        }
    }
    EXPECT_EQ(starts, 1);
    EXPECT_GT(held, 10);
    // About 1 s of frames at 30 Hz (the press frame's clear adds one).
    EXPECT_GE(firstHeld, 30);
    EXPECT_LE(firstHeld, 33);
    EXPECT_EQ(sounds("se 0x1888"), 1);
    EXPECT_FLOAT_EQ(camera->mGoalDistance, 250.0f);
    EXPECT_FLOAT_EQ(camera->mGoalFieldOfView, 35.0f);

    EXPECT_EQ(frame(), uint32_t(PlayCamera::kInputZoomViewEnd));
    EXPECT_FALSE(camera->isZoomView());
    EXPECT_EQ(camera->mZoomLevel, PlayCamera::kFar); // advanced by the press
    EXPECT_FLOAT_EQ(camera->mGoalDistance, 900.0f);
    EXPECT_FLOAT_EQ(camera->mGoalFieldOfView, 26.0f);
    EXPECT_EQ(frame(), 0u);
}

// The toggle disarms the low lift; back at Low it re-arms only once the
// elevation has come within 0.1 rad of its goal.
TEST_F(PlayCameraTest, ZTogglesHeightAndTheLowLiftWaits) {
    camera->mCollisionArmed = true;
    frame(PC_PAD_Z);
    EXPECT_EQ(camera->mHeight, PlayCamera::kHigh);
    EXPECT_FALSE(camera->mCollisionArmed);
    run(3.0f);
    frame(PC_PAD_Z);
    EXPECT_EQ(camera->mHeight, PlayCamera::kLow);
    // The lift arms on the gap it finds at the start of a frame.
    int framesUnarmed = 0;
    float gapBefore = 0.0f;
    while (!camera->mCollisionArmed && framesUnarmed < 200) {
        gapBefore = std::fabs(camera->mElevation - camera->mGoalElevation);
        frame();
        if (!camera->mCollisionArmed) {
            EXPECT_GE(gapBefore, 0.1f);
        }
        ++framesUnarmed;
    }
    EXPECT_TRUE(camera->mCollisionArmed);
    EXPECT_LT(gapBefore, 0.1f);
    EXPECT_GT(framesUnarmed, 3); // 60 degrees down to 21 takes a while
}

// From 6.2 to 0.1 the azimuth goes up through 2 pi and 0, never back
// through pi.
TEST_F(PlayCameraTest, AzimuthBlendsTheShortWayThroughZero) {
    first->whistle.offset = Vector3f(0.0f, 0.0f, 0.0f);
    camera->mAzimuth = 6.2f;
    camera->mGoalAzimuth = 0.1f;
    bool wrapped = false;
    for (int i = 0; i < 60; ++i) {
        frame();
        const float a = camera->mAzimuth;
        ASSERT_TRUE(a >= 6.2f || a <= 0.1f + 1e-4f) << "frame " << i << " at " << a;
        ASSERT_GE(a, 0.0f);
        ASSERT_LT(a, 2.0f * kPi);
        if (a <= 0.1f + 1e-4f) wrapped = true;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_NEAR(camera->mAzimuth, 0.1f, 0.01f);
}

// L puts the goal behind the captain as seen from his cursor for the
// re-centre time.
TEST_F(PlayCameraTest, LRecentresBehindTheCursor) {
    first->whistle.offset = Vector3f(40.0f, 0.0f, 0.0f); // the cursor to his +x
    frame(PC_PAD_L);
    EXPECT_NEAR(camera->mFollowTimer, 0.6f - PlayCameraTest::kHz30, 1e-5f);
    // Behind him from the cursor: towards -x, azimuth -pi/2.
    EXPECT_NEAR(camera->mGoalAzimuth, -kPi / 2.0f, 1e-3f);
    run(1.0f);
    EXPECT_LE(camera->mFollowTimer, 0.0f);
    EXPECT_NEAR(camera->mAzimuth, 1.5f * kPi, 0.05f);
}

// With the free camera on, L also puts the cursor back in front of him.
TEST_F(PlayCameraTest, LWithFreeCameraResetsTheCursor) {
    zbtest::fake::host::settings().free_camera = true;
    first->faceDir = 0.0f; // facing +z
    first->whistle.offset = Vector3f(40.0f, 0.0f, 0.0f);
    frame(PC_PAD_L);
    EXPECT_NEAR(first->whistle.offset.x, 0.0f, 1e-3f);
    EXPECT_NEAR(first->whistle.offset.z, 40.0f, 1e-3f);
}

// The L trigger turns by the stick, its speed held to the top speed per
// frame; the turn dies away once the trigger is let go.
TEST_F(PlayCameraTest, LTriggerTurnsByTheStick) {
    first->whistle.offset = Vector3f(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 20; ++i) frame(0, 100, 127);
    EXPECT_LE(std::fabs(camera->mTurnSpeed), PlayCameraTest::kHz30 * 0.9f + 1e-6f);
    EXPECT_GT(std::fabs(camera->mTurnSpeed), 0.0f);
    EXPECT_GT(std::fabs(angleDifference(camera->mGoalAzimuth, 0.0f)), 0.1f);
    run(3.0f);
    EXPECT_LT(std::fabs(camera->mTurnSpeed), 1e-4f);
}

// First person: the near plane is 3, the pitch held to -1.2..1.0 however
// far the look input goes, the eye 25 above the captain.
TEST_F(PlayCameraTest, FirstPersonHoldsNearPlaneAndPitch) {
    zbtest::fake::host::settings().first_person[0] = true;
    for (int i = 0; i < 10; ++i) {
        pc_input_add_view_pitch(1.0f);
        frame();
    }
    EXPECT_FLOAT_EQ(PlayCamera::firstPersonPitch(0), 1.0f);
    EXPECT_FLOAT_EQ(camera->mNear, 3.0f);
    for (int i = 0; i < 10; ++i) {
        pc_input_add_view_pitch(-1.0f);
        frame();
    }
    EXPECT_FLOAT_EQ(PlayCamera::firstPersonPitch(0), -1.2f);
    EXPECT_FLOAT_EQ(camera->mNear, 3.0f);
    const Vector3f eye = camera->mLookAtMatrix.mtxMult(first->getPosition() + Vector3f(0.0f, 25.0f, 0.0f));
    EXPECT_NEAR(eye.length(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(PlayCamera::firstPersonPitch(1), -0.15f); // the other player's stays
}

// The look input turns the goal in first person (with the turn speed
// stopped) and leaves it alone with neither first person nor free camera.
TEST_F(PlayCameraTest, LookInputTurnsOnlyInFirstPersonOrFreeCamera) {
    first->whistle.offset = Vector3f(0.0f, 0.0f, 0.0f);
    pc_input_add_view_yaw_for(0, 0.25f);
    frame();
    EXPECT_NEAR(camera->mGoalAzimuth, 0.0f, 1e-5f);
    zbtest::fake::host::settings().free_camera = true;
    pc_input_add_view_yaw_for(0, 0.25f);
    frame();
    EXPECT_NEAR(camera->mGoalAzimuth, 0.8f, 1e-5f);
}

using zbtest::turnWheel;

// The wheel scales the distance within 0.45..2.5 while it is the camera's
// zoom, and the factor goes back to 1 once it is given another action.
TEST_F(PlayCameraTest, WheelFactorStaysInRangeAndResets) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    zbtest::fake::game::playSettings().mouseWheelAction = 1;
    struct Case {
        int steps;
        float factor;
    } const cases[] = {{5, 1.4f}, {40, 2.5f}, {-100, 0.45f}, {3, 0.69f}};
    for (const Case& c : cases) {
        turnWheel(c.steps);
        frame();
        EXPECT_NEAR(PlayCamera::wheelFactor(0), c.factor, 1e-5f) << c.steps;
    }
    run(5.0f);
    EXPECT_NEAR(camera->mDistance, 600.0f * 0.69f, 1.0f);
    zbtest::fake::game::playSettings().mouseWheelAction = 0;
    frame();
    EXPECT_FLOAT_EQ(PlayCamera::wheelFactor(0), 1.0f);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// One motion (a zoom step and a height toggle, then settling) ends in the
// same place at 30 and at 60 Hz.
struct EndState {
    float distance, elevation, fov, azimuth;
};

class PlayCameraRates : public PlayCameraTest {
public:
    EndState motion(float frameTime) {
        setFrameTime(frameTime);
        first->whistle.offset = Vector3f(0.0f, 0.0f, 0.0f);
        camera->mGoalAzimuth = 2.0f;
        frame(PC_PAD_R);
        frame(PC_PAD_Z);
        // 0.6 s in all, the two setting frames included.
        const int n = int(0.6f / frameTime + 0.5f) - 2;
        for (int i = 0; i < n; ++i) frame();
        return {camera->mDistance, camera->mElevation, camera->mFieldOfView, camera->mAzimuth};
    }
};

// The L trigger's turn: its acceleration (times k squared), top speed and
// damping (to the power k) give one angle whatever the frame rate.
TEST_F(PlayCameraRates, SameTurnAt30And60Hz) {
    float turned[2];
    for (int run = 0; run < 2; ++run) {
        const float frameTime = run == 0 ? 1.0f / 30.0f : 1.0f / 60.0f;
        setFrameTime(frameTime);
        first->whistle.offset = Vector3f(0.0f, 0.0f, 0.0f);
        camera->init();
        const int perSecond = int(1.0f / frameTime + 0.5f);
        for (int i = 0; i < perSecond / 4; ++i) frame(0, 100, 64);
        for (int i = 0; i < perSecond; ++i) frame();
        turned[run] = angleDifference(camera->mGoalAzimuth, 0.0f);
    }
    EXPECT_GT(std::fabs(turned[0]), 0.05f);
    EXPECT_NEAR(turned[0], turned[1], 0.05f * std::fabs(turned[0]));
}

TEST_F(PlayCameraRates, SameMotionAt30And60Hz) {
    const EndState at30 = motion(1.0f / 30.0f);
    camera->init();
    PlayCamera::resetPlayerTablesForTest();
    const EndState at60 = motion(1.0f / 60.0f);
    // The 60 Hz run starts its ease a frame of 1/60 s earlier (the Z press
    // comes one short frame after the R press): what is left of each gap
    // agrees within a few per cent.
    EXPECT_NEAR(at30.distance, at60.distance, 0.03f * 300.0f);
    EXPECT_NEAR(at30.elevation, at60.elevation, 0.03f * 0.68f);
    EXPECT_NEAR(at30.fov, at60.fov, 0.03f * 6.0f);
    EXPECT_NEAR(at30.azimuth, at60.azimuth, 0.03f * 2.0f);
    // Both moved well away from where they started.
    EXPECT_GT(at30.distance, 700.0f);
    EXPECT_GT(at60.distance, 700.0f);
}

// A wall behind the captain lifts the low camera's goal elevation, at most
// 0.005 rad a frame.
TEST_F(PlayCameraTest, WallBehindLiftsTheLowCamera) {
    zbtest::WallMap wall;
    wall.from = 100.0f;
    wall.height = 400.0f;
    Game::mapMgr = &wall;
    first->whistle.offset = Vector3f(0.0f, 0.0f, 0.0f);
    camera->mCollisionArmed = true;
    const float start = camera->mGoalElevation;
    frame();
    EXPECT_NEAR(camera->mGoalElevation, start + 0.005f, 1e-6f);
    run(10.0f);
    // Looking over a 400 high wall 100 out: well above the 21 degrees.
    EXPECT_GT(camera->mGoalElevation, 60.0f * kDegrees);
    Game::mapMgr = nullptr;
}

// A change reads no pad and ends once every value is near its goal; the
// state copy carries the place into another camera unchanged.
TEST_F(PlayCameraTest, ChangeSettlesAndStateCopies) {
    first->whistle.offset = Vector3f(0.0f, 0.0f, -40.0f);
    camera->mAzimuth = 2.0f;
    camera->startChange(true);
    EXPECT_EQ(camera->mChanging, 1u);
    EXPECT_EQ(frame(PC_PAD_R), 0u); // no input while changing
    EXPECT_NEAR(camera->mGoalAzimuth, 0.0f, 1e-4f);
    int frames = 0;
    while (camera->mChanging && frames < 300) {
        frame();
        ++frames;
    }
    EXPECT_EQ(camera->mChanging, 0u);
    PlayCamera::State s;
    camera->saveState(s);
    PlayCamera other(second);
    other.loadState(s);
    other.refreshMatrices();
    PlayCamera::State copied;
    other.saveState(copied);
    EXPECT_EQ(std::memcmp(&s, &copied, sizeof s), 0);
}

// The headset's view replaces the camera's for the headset player's
// captain and keeps the azimuth on its goal.
TEST_F(PlayCameraTest, HeadsetViewTakesOver) {
    auto& head = zbtest::fake::game::captainHeadView();
    head.active = true;
    head.view[0][3] = 7.0f;
    camera->mGoalAzimuth = 1.5f;
    camera->updateMatrix();
    EXPECT_NE(camera->mLookAtMatrix.m[0][3], 7.0f); // not the headset player's captain
    zbtest::fake::game::headsetCaptains().owns[0] = true;
    camera->updateMatrix();
    EXPECT_FLOAT_EQ(camera->mLookAtMatrix.m[0][3], 7.0f);
    EXPECT_FLOAT_EQ(camera->mFieldOfView, 90.0f);
    EXPECT_FLOAT_EQ(camera->mNear, 0.5f);
    EXPECT_FLOAT_EQ(camera->mAzimuth, 1.5f);
}

// In VR play a change of captain ends at once.
TEST_F(PlayCameraTest, ChangeEndsAtOnceInVrPlay) {
    zbtest::fake::sysshape::vr().in_play = true;
    camera->mAzimuth = 2.0f;
    camera->startChange(true);
    frame();
    EXPECT_EQ(camera->mChanging, 0u);
}

// In a cave a probe with no ground under it counts as ground just above
// it, so the lift raises the camera; above ground no ground means no lift.
TEST_F(PlayCameraTest, CaveWithoutGroundLiftsAndSurfaceDoesNot) {
    zbtest::NullMap nothing;
    Game::mapMgr = &nothing;
    first->whistle.offset = Vector3f(0.0f, 0.0f, 0.0f);
    for (const bool cave : {false, true}) {
        system->mIsInCave = cave;
        camera->init();
        camera->mCollisionArmed = true;
        const float start = camera->mGoalElevation;
        frame();
        EXPECT_NEAR(camera->mGoalElevation, cave ? start + 0.005f : start, 1e-6f) << cave;
    }
    system->mIsInCave = false;
    Game::mapMgr = nullptr;
}

// The special settings load their goals and leave the setting alone.
TEST_F(PlayCameraTest, SpecialSettingsLoadGoalsOnly) {
    camera->setSpecialSetting(1);
    EXPECT_FLOAT_EQ(camera->mGoalDistance, 250.0f);
    EXPECT_FLOAT_EQ(camera->mDetachedDistance, 27.5f);
    camera->setSpecialSetting(0);
    EXPECT_FLOAT_EQ(camera->mGoalDistance, 600.0f);
    EXPECT_FLOAT_EQ(camera->mGoalFieldOfView, 10.0f); // Near(Low)
    EXPECT_EQ(camera->mZoomLevel, PlayCamera::kMid);
    EXPECT_EQ(sounds("se 0x1888"), 0);
}

// A file may set the captain's weight to 0 (values are read unclamped):
// with no squad the orbit centre is the captain, not a division by zero.
TEST_F(PlayCameraTest, ZeroWeightWithoutSquadCentresOnTheCaptain) {
    parms.zoom[Game::CameraParms::kMidLow].weight.value = 0.0f;
    first->setPosition(Vector3f(30.0f, 5.0f, -20.0f), false);
    camera->init();
    EXPECT_FLOAT_EQ(camera->mTarget.x, 30.0f);
    EXPECT_FLOAT_EQ(camera->mTarget.y, 5.0f + 38.0f);
    EXPECT_FLOAT_EQ(camera->mTarget.z, -20.0f);
}

// A state record with a setting outside the table falls back to Mid(Low).
TEST_F(PlayCameraTest, StateWithBadSettingFallsBack) {
    PlayCamera::State s;
    camera->saveState(s);
    s.zoomLevel = 7;
    s.height = -3;
    camera->loadState(s);
    EXPECT_EQ(camera->mZoomLevel, PlayCamera::kMid);
    EXPECT_EQ(camera->mHeight, PlayCamera::kLow);
    camera->loadCurrentSetting();
    EXPECT_FLOAT_EQ(camera->mGoalDistance, 600.0f);
}

// The squad pulls the orbit centre towards it by one weight each against
// the captain's, at most the detached distance away from him.
TEST_F(PlayCameraTest, SquadPullsTheCentreWithinTheDetachedDistance) {
    struct Case {
        float weight;
        int members;
        float expectedX; // the members stand at x = 100
    } const cases[] = {
        {500.0f, 5, 100.0f * 5.0f / 505.0f}, // inside the 55 of Mid(Low)
        {10.0f, 20, 55.0f},                  // 66.7 pulled back to 55
        {10.0f, 0, 0.0f},                    // no squad: the captain
    };
    for (const Case& c : cases) {
        first->mPlate->mUsed = 0;
        parms.zoom[Game::CameraParms::kMidLow].weight.value = c.weight;
        for (int i = 0; i < c.members; ++i) squadZibbi(*first, Vector3f(100.0f, 0.0f, 0.0f));
        camera->init();
        EXPECT_NEAR(camera->mGoalCentre.x, c.expectedX, 1e-2f) << c.weight << " " << c.members;
        EXPECT_NEAR(camera->mGoalCentre.y, 38.0f, 1e-3f);
    }
}

// While the zoom view is held the centre closes 0.175 of its gap a base
// tick, else the setting rate 0.1.
TEST_F(PlayCameraTest, ZoomViewMovesTheCentreFaster) {
    for (const bool zoomView : {false, true}) {
        camera->mZoomHoldTime = zoomView ? 2.0f : 0.0f;
        camera->mTarget = camera->mGoalCentre + Vector3f(100.0f, 0.0f, 0.0f);
        frame(zoomView ? PC_PAD_R : 0);
        EXPECT_NEAR(camera->mTarget.x - camera->mGoalCentre.x, zoomView ? 82.5f : 90.0f, 1e-3f) << zoomView;
    }
}

// The zoom view counts only with a pad, control on and no change running.
TEST_F(PlayCameraTest, ZoomViewNeedsPadControlAndNoChange) {
    camera->mZoomHoldTime = 1.0f;
    EXPECT_TRUE(camera->isZoomView());
    camera->mControlEnabled = false;
    EXPECT_FALSE(camera->isZoomView());
    camera->mControlEnabled = true;
    camera->mChanging = 1;
    EXPECT_FALSE(camera->isZoomView());
    camera->mChanging = 0;
    first->mController = nullptr;
    EXPECT_FALSE(camera->isZoomView());
    EXPECT_EQ(frame(PC_PAD_R), 0u); // and no input at all
}

TEST_F(PlayCameraTest, InitWithoutParameterSetsStops) {
    PlayCamera bare(first);
    EXPECT_DEATH(bare.init(), "Z2Assert");
}

} // namespace
