// The captain's control from scripted pad frames: the stick's mapping and
// speed, the turn towards the cursor, the swarm's spread, the next Zibbi to
// throw and its arc, and the dismissal.
#include <cmath>

#include <gtest/gtest.h>

#include "Game/Navi/NaviLockOn.h"
#include "Game/Navi/NaviState.h"
#include "Game/NaviStates/Walk.h"
#include "ZSM/ActorSound.h"
#include "sysMath.h"
#include "tests/src/plugProjectTervaneU/enemy_fixture.h"
#include "tests/src/plugProjectTervaneU/with_fakes/navi_pad_feed.h"
#include "pc_port/host/pc_gyro.h"
#include "pc_port/host/pc_input.h"
#include "tests/support/fakes/include/Game/hooks/coop.h"
#include "tests/support/live_emitters.h"
#include "tests/support/fakes/include/Game/hooks/settings.h"
#include "tests/support/fakes/include/Game/hooks/vr_controls.h"
#include "tests/support/fakes/pc_port/host/hooks/settings.h"

namespace {

using namespace Game;

class NaviControl : public naviplay::FedNaviPlay {
protected:
    void moveFrame() {
        readPads();
        first->controlMove();
    }
    void formationFrame() {
        readPads();
        first->controlFormation(false);
    }
    // The plate's gap between him and its front: the spread factor's work.
    float plateGap() {
        CPlate& plate = *first->mPlate;
        Vector3f out = plate.mCentre - first->position;
        out.y = 0.0f;
        return out.length() - plate.mLength;
    }
};

Vector3f stickAt(float length, float degrees) {
    const float a = degrees * kPi / 180.0f;
    return Vector3f(std::sin(a) * length, 0.0f, std::cos(a) * length);
}

float degreesOf(const Vector3f& v) { return std::atan2(v.x, v.z) * 180.0f / kPi; }

TEST_F(NaviControl, StickMapsToTenDegreeStepsClampedAtFullAndNeutral) {
    struct Case {
        float length, degrees;
        float wantLength, wantDegrees;
    } cases[] = {
        {0.9f, 0.0f, 1.0f, 0.0f},     // past the clamp stick: full
        {0.05f, 0.0f, 0.0f, 0.0f},    // under the neutral stick: nothing
        {0.6f, -90.0f, 0.6f, -90.0f}, // a gate corner: as strong as a straight push
        {0.6f, 90.0f, 0.6f, 90.0f},
    };
    for (const Case& c : cases) {
        Vector3f v = stickAt(c.length, c.degrees);
        first->mapStick(v);
        EXPECT_NEAR(v.length(), c.wantLength, 1e-5f) << c.length << " at " << c.degrees;
        if (c.wantLength > 0.0f) {
            EXPECT_NEAR(degreesOf(v), c.wantDegrees, 1e-3f) << c.degrees;
        }
    }
    Vector3f pushed = stickAt(0.5f, 23.0f);
    first->mapStick(pushed);
    EXPECT_NEAR(degreesOf(pushed), 20.0f, 1e-3f);
    EXPECT_GT(pushed.length(), 0.5f); // between two corners the gate is stretched out
}

TEST_F(NaviControl, FullTiltWalksAtMoveSpeedOrDashBootsSpeedAndATinyTiltStands) {
    pads[0].stick_y = 127;
    moveFrame();
    EXPECT_NEAR(first->targetVelocity.length(), 160.0f, 1e-3f);
    playData().mKestorData.setItem(7);
    moveFrame();
    EXPECT_NEAR(first->targetVelocity.length(), 240.0f, 1e-3f);
    pads[0].stick_y = 3;
    moveFrame();
    EXPECT_EQ(first->targetVelocity.length(), 0.0f);
}

// The bitter spray's smoke of the captain the headset plays comes from
// where the headset puts it; another captain's comes from his feet.
TEST_F(NaviControl, TheHeadsetPutsTheSmokeOfItsCaptainsSpray) {
    zbtest::effects::TestWorldEffects effects;
    auto& smoke = zbtest::fake::game::spraySmoke();
    smoke.placed = true;
    smoke.at = Vector3f(1.0f, 2.0f, 3.0f);
    const struct {
        bool headsetOwns;
        pc_vec3 want;
    } cases[] = {{true, {1.0f, 2.0f, 3.0f}}, {false, {40.0f, 0.0f, 50.0f}}};
    for (const auto& c : cases) {
        effects.clear();
        zbtest::fake::game::headsetCaptains().owns[first->mController->getPort()] = c.headsetOwns;
        playData().setDopeCount(1, 1);
        first->position = Vector3f(40.0f, 0.0f, 50.0f);
        first->cursor.position = Vector3f(40.0f, 0.0f, 150.0f);
        Game::NaviDopeArg arg(1);
        first->transit(Game::NSID_Dope, &arg);
        const std::vector<zbtest::effects::LiveEmitter> live = zbtest::effects::liveEmitters();
        ASSERT_EQ(live.size(), 1u) << c.headsetOwns;
        EXPECT_EQ(live[0].position.x, c.want.x) << c.headsetOwns;
        EXPECT_EQ(live[0].position.y, c.want.y) << c.headsetOwns;
        EXPECT_EQ(live[0].position.z, c.want.z) << c.headsetOwns;
        first->transit(Game::NSID_Walk, nullptr);
    }
    EXPECT_NEAR(smoke.lastDirection.z, 1.0f, 1e-5f);
}

// What the squad reads of him: steering past the slightest tilt, rest (the
// idle flag) only while his walk is in its idle stance, and the rest time
// only while neither the stick, a button nor the swarm is touched.
TEST_F(NaviControl, TheControlStepTellsTheSquadHisSteeringAndHisRest) {
    const struct Case {
        const char* what;
        int8_t stickY, substickX;
        uint16_t buttons;
        uint8_t stance;
        bool steering, idle;
        bool restGrows;
    } cases[] = {
        {"full tilt", 127, 0, 0, NaviWalkState::kPlaying, true, false, false},
        {"let go", 0, 0, 0, NaviWalkState::kPlaying, false, false, true},
        {"in his idle stance", 0, 0, 0, NaviWalkState::kStanding, false, true, true},
        {"A held in his idle stance", 0, 0, PC_PAD_A, NaviWalkState::kStanding, false, false, false},
        {"swarming in his idle stance", 0, 127, 0, NaviWalkState::kIdleMotion, false, false, false},
    };
    for (const Case& c : cases) {
        first->transit(NSID_Walk, nullptr);
        static_cast<NaviWalkState*>(first->currState())->idleMode = c.stance;
        first->mIdleTime = 1.0f;
        pads[0].stick_y = c.stickY;
        pads[0].substick_x = c.substickX;
        pads[0].buttons = c.buttons;
        readPads();
        first->control();
        EXPECT_EQ(first->mSteering, c.steering) << c.what;
        EXPECT_EQ(first->mIdle, c.idle) << c.what;
        EXPECT_EQ(first->mIdleTime > 1.0f, c.restGrows) << c.what;
        if (!c.restGrows) EXPECT_EQ(first->mIdleTime, 0.0f) << c.what;
    }
}

TEST_F(NaviControl, TheSpeedSettingScalesTheWalk) {
    zbtest::fake::game::naviSettings().naviSpeedPct = 50;
    pads[0].stick_y = 127;
    moveFrame();
    EXPECT_NEAR(first->targetVelocity.length(), 80.0f, 1e-3f);
}

TEST_F(NaviControl, AfterTheCursorLookTimeAnIdlePlayerTurnsTowardsTheCursor) {
    first->faceDir = 0.0f;
    first->whistle.offset = Vector3f(50.0f, 0.0f, 0.0f); // a quarter turn to his side
    for (int i = 0; i < 50; ++i) moveFrame();            // 0.83 s
    EXPECT_EQ(first->faceDir, 0.0f);
    float before = first->faceDir;
    int frames = 0;
    while (first->faceDir == before && frames++ < 10) moveFrame();
    ASSERT_LE(frames, 2) << "turned only after " << first->mIdleTime << " s";
    // A fifth of the remaining turn on a game tick.
    EXPECT_NEAR(first->faceDir, 0.2f * kHalfPi, 1e-4f);
    EXPECT_EQ(first->targetVelocity.length(), 0.0f);
}

TEST_F(NaviControl, ASwarmHeldFortyTicksSpreadsThePlateThreeTimesAsFar) {
    pads[0].substick_x = 127;
    float gaps[41] = {};
    for (int i = 1; i <= 40; ++i) {
        formationFrame();
        gaps[i] = plateGap();
    }
    EXPECT_TRUE(first->isSwarming());
    EXPECT_EQ(first->swarmFrames, 40);
    EXPECT_GT(gaps[39], 0.0f);
    EXPECT_NEAR(gaps[40], 3.0f * gaps[39], 1e-3f);
    pads[0].substick_x = 0;
    formationFrame();
    EXPECT_FALSE(first->isSwarming());
    EXPECT_EQ(first->swarmFrames, 0);
    EXPECT_TRUE(first->isSwarmStickNeutral());
}

TEST_F(NaviControl, TheNearestWalkingSquadZibbiWithin200IsThrownNext) {
    squadZibbi(*first, Vector3f(50, 0, 0));
    Zibbi& near = squadZibbi(*first, Vector3f(0, 0, -30), Zibbi::Red);
    near.changeHappa(Zibbi::Flower);
    first->chooseNextThrowZibbi();
    EXPECT_EQ(first->nextThrowZibbi, &near);
    EXPECT_EQ(first->getNextThrowIcon(), Zibbi::Red * 3 + Zibbi::Flower + 1);

    near.mCaptain = second; // no longer his
    zibbis.front()->setPosition(Vector3f(250, 0, 0), false);
    first->chooseNextThrowZibbi();
    EXPECT_EQ(first->nextThrowZibbi, nullptr);
    EXPECT_EQ(first->getNextThrowIcon(), 0);
}

// The headset player's captain: his hand's aim puts the cursor, the colour
// wheel picks the next Zibbi among his squad (a colour none has keeps the
// nearest), and the headset's swarm mode swarms the squad to the cursor.
// A captain the headset does not play keeps the pad's.
TEST_F(NaviControl, TheHeadsetAimsTheCursorPicksTheWheelsColourAndSwarms) {
    auto& cursor = zbtest::fake::game::headsetCursor();
    auto& owns = zbtest::fake::game::headsetCaptains().owns;
    Zibbi& red = squadZibbi(*first, Vector3f(0, 0, -30), Zibbi::Red);
    Zibbi& blue = squadZibbi(*first, Vector3f(50, 0, 0), Zibbi::Blue);
    cursor.aimed = true;
    cursor.x = first->position.x + 40.0f;
    cursor.z = first->position.z - 30.0f;
    cursor.wheelColour = Zibbi::Blue;
    cursor.swarm = true;

    first->whistle.offset = Vector3f(0, 0, 60);
    moveFrame();
    first->chooseNextThrowZibbi();
    EXPECT_EQ(first->whistle.offset, Vector3f(0, 0, 60)) << "not his: the pad's cursor";
    EXPECT_EQ(first->nextThrowZibbi, &red);

    owns[0] = true;
    moveFrame();
    EXPECT_EQ(first->whistle.offset, Vector3f(40, 0, -30));
    first->chooseNextThrowZibbi();
    EXPECT_EQ(first->nextThrowZibbi, &blue) << "the wheel's colour";
    cursor.wheelColour = Zibbi::Yellow;
    first->chooseNextThrowZibbi();
    EXPECT_EQ(first->nextThrowZibbi, &red) << "no yellow in the squad";

    formationFrame();
    EXPECT_TRUE(first->isSwarming()) << "the headset's swarm mode";
    cursor.swarm = false;
    formationFrame();
    EXPECT_FALSE(first->isSwarming());
    owns[0] = false;
}

TEST_F(NaviControl, TheThrowArcRisesByColourAndABlackZibbiFliesHalfTheTime) {
    struct Case {
        int kind;
        float up, across;
    } cases[] = {
        {Zibbi::Blue, 395.0f, 124.05063f},   // 75 high over half the landing time
        {Zibbi::Yellow, 475.0f, 103.15789f}, // 115 high
        {Zibbi::Purple, 242.5f, 404.12372f}, // 30 high, half the flight
    };
    for (const Case& c : cases) {
        Zibbi& z = squadZibbi(*first, Vector3f(), c.kind);
        // He faces +z: the Zibbi starts 15 behind and 10 above him; the
        // target lies 100 ahead of that.
        first->throwZibbi(&z, Vector3f(0, 0, 85));
        EXPECT_NEAR(z.getPosition().z, -15.0f, 1e-4f);
        EXPECT_NEAR(z.getPosition().y, 10.0f, 1e-4f);
        EXPECT_NEAR(z.velocity.y, c.up, 1e-2f) << c.kind;
        EXPECT_NEAR(z.velocity.z, c.across, 1e-2f) << c.kind;
        EXPECT_EQ(z.targetVelocity, z.velocity);
    }
    EXPECT_TRUE(first->playSounds.played(2054));
}

TEST_F(NaviControl, DismissingWithOnlyTheOtherCaptainFollowingMovesNobody) {
    NaviFollowArg follow(0);
    second->transit(NSID_Follow, &follow);
    EXPECT_TRUE(first->disband());
    EXPECT_EQ(second->getStateID(), NSID_Walk); // the dismissal sent him walking
    EXPECT_EQ(first->dismissTimer, 0);
    EXPECT_TRUE(freeStarts.empty());
    EXPECT_EQ(first->soundObj->recentStarts(ZSM::Navi::kDismissCall), 1) << "he calls the follower off";
    // Nobody following and nobody to dismiss: nothing at all.
    EXPECT_FALSE(first->disband());
    EXPECT_EQ(first->soundObj->recentStarts(ZSM::Navi::kDismissCall), 1) << "no call";
}

TEST_F(NaviControl, DismissedZibbisGatherByColourInCirclesKeptClearOfTheCaptains) {
    for (int i = 0; i < 4; ++i) recordFreeStarts(squadZibbi(*first, Vector3f(200.0f + float(i), 0, 0)));
    Zibbi& red = squadZibbi(*first, Vector3f(5, 0, 0), Zibbi::Red);
    recordFreeStarts(red);
    ASSERT_TRUE(first->disband());
    EXPECT_EQ(first->dismissTimer, 60);
    EXPECT_EQ(first->soundObj->recentStarts(ZSM::Navi::kDismissCall), 1) << "his dismiss call";
    ASSERT_EQ(freeStarts.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(freeStarts[i].radius, 12.5f); // 6.25 x the square root of 4
        EXPECT_NEAR(freeStarts[i].point.x, 201.5f, 1e-3f);
    }
    // The lone red's circle sat on the captains: pushed straight out until
    // 20 lies between its rim and his 25.
    EXPECT_FLOAT_EQ(freeStarts[4].radius, 6.25f);
    EXPECT_NEAR(freeStarts[4].point.x, 51.25f, 1e-3f);
    EXPECT_NEAR(freeStarts[4].point.z, 0.0f, 1e-4f);
}

TEST_F(NaviControl, ACaptainRecordedDownDismissesHisSquad) {
    recordFreeStarts(squadZibbi(*first, Vector3f(100, 0, 0)));
    mgr.informDownNavi(first->mIndex);
    EXPECT_EQ(freeStarts.size(), 1u);
    EXPECT_EQ(first->dismissTimer, 60);
}

TEST_F(NaviControl, WithoutTheDismissalFlagNothingIsDismissed) {
    squadZibbi(*first, Vector3f(100, 0, 0));
    system->mFlags &= ~0x2;
    EXPECT_FALSE(first->disband());
    EXPECT_EQ(first->dismissTimer, 0);
}

// Without a camera the view looks down -z: his screen's right is -x.
TEST_F(NaviControl, TheMousePushesTheCursorAndAtTheRimTurnsAFreeCamera) {
    pc_input_clear_cursor_delta();
    pc_input_take_view_yaw(0);
    first->whistle.offset = Vector3f(0, 0, 50);
    first->mIdleTime = 5.0f;
    pc_input_add_cursor_delta(40.0f, 0.0f);
    moveFrame();
    EXPECT_NEAR(first->whistle.offset.x, 10.0f, 1e-4f); // a quarter of the motion
    EXPECT_NEAR(first->whistle.offset.z, 50.0f, 1e-4f);
    EXPECT_EQ(first->mIdleTime, 0.0f);
    EXPECT_EQ(pc_input_take_view_yaw(0), 0.0f); // no free camera, no turn

    zbtest::fake::host::settings().free_camera = true;
    first->whistle.offset = Vector3f(0, 0, 95);
    pc_input_add_cursor_delta(400.0f, 0.0f);
    moveFrame();
    EXPECT_NEAR(first->whistle.offset.length(), 100.0f, 1e-3f);
    // What the rim cut off, along his screen's right, per 100 and 3.2.
    const float cut = 100.0f - 100.0f * 100.0f / std::sqrt(100.0f * 100.0f + 95.0f * 95.0f);
    EXPECT_NEAR(pc_input_take_view_yaw(0), -cut / 100.0f / 3.2f, 1e-4f);
    moveFrame(); // the motion was taken
    EXPECT_NEAR(first->whistle.offset.length(), 100.0f, 1e-3f);
    EXPECT_EQ(pc_input_take_view_yaw(0), 0.0f);
}

TEST_F(NaviControl, ARecentreOrFirstPersonPutsTheCursorAheadOfTheView) {
    pc_gyro_request_recentre();
    moveFrame();
    EXPECT_EQ(first->whistle.offset, Vector3f(0, 0, -50));
    zbtest::fake::host::settings().first_person[0] = true;
    moveFrame();
    EXPECT_EQ(first->whistle.offset, Vector3f(0, 0, -80));
}

TEST_F(NaviControl, TheFormationModeFollowsTheNearestMembersDistance) {
    Zibbi& member = squadZibbi(*first, Vector3f(10, 0, 0));
    struct Case {
        float distance;
        uint8_t mode;
        bool spread;
        int frames; // how long the mode has stood
    } cases[] = {
        {10.0f, 0, true, 1}, {14.0f, 0, true, 2}, {30.0f, 1, true, 0}, {50.0f, 2, false, 0}, {14.9f, 0, true, 0}};
    for (const Case& c : cases) {
        member.setPosition(Vector3f(c.distance, 0, 0), false);
        formationFrame();
        EXPECT_EQ(first->formationMode, c.mode) << c.distance;
        EXPECT_EQ(first->formationSpread, c.spread) << c.distance;
        EXPECT_EQ(first->formationModeFrames, c.frames) << c.distance;
    }
    EXPECT_FALSE(first->formationBehind);
    first->velocity = Vector3f(60, 0, 0); // running: the plate goes behind him
    formationFrame();
    EXPECT_TRUE(first->formationBehind);
    first->velocity = Vector3f();
    formationFrame();
    EXPECT_TRUE(first->formationBehind); // and stays there until he swarms
}

// --- with a locked target ------------------------------------------------------

class NaviControlLocked : public NaviControl {
protected:
    void SetUp() override {
        NaviControl::SetUp();
        lock_on::resetForTest();
        enemy.putAt(first->position + Vector3f(30, 0, 40));
        record().target = &enemy;
    }
    void TearDown() override {
        lock_on::resetForTest();
        NaviControl::TearDown();
    }
    NaviLockOn& record() { return lock_on::recordOf(*first); }
    enemytest::FakeEnemy enemy;
};

TEST_F(NaviControlLocked, TheCursorStaysOnTheTargetAndTheSavedOffsetTakesThePlayersMoves) {
    record().savedCursor = Vector3f(0, 0, 50);
    record().savedCursor2 = Vector3f(30, 0, 40); // where the cursor was put last frame
    first->whistle.offset = Vector3f(35, 0, 40); // moved 5 to the side since
    moveFrame();
    EXPECT_EQ(first->whistle.offset, Vector3f(30, 0, 40));
    EXPECT_EQ(record().savedCursor2, Vector3f(30, 0, 40));
    EXPECT_NEAR(record().savedCursor.x, 5.0f, 1e-5f);
    EXPECT_NEAR(record().savedCursor.z, 50.0f, 1e-5f);
    // The saved offset keeps within the cursor's reach.
    first->whistle.offset = Vector3f(30, 0, 240);
    moveFrame();
    EXPECT_NEAR(record().savedCursor.length(), 100.0f, 1e-3f);
    // First person places the cursor only without a target.
    zbtest::fake::host::settings().first_person[0] = true;
    moveFrame();
    EXPECT_EQ(first->whistle.offset, Vector3f(30, 0, 40));
}

TEST_F(NaviControlLocked, ARunningChargeSwarmsTheSquadToTheTargetAndLaysItsTrail) {
    record().chargeTimer = 1.0f;
    formationFrame();
    ASSERT_TRUE(first->isSwarming());
    EXPECT_NEAR(first->swarmDir.x, 0.6f, 1e-5f);
    EXPECT_NEAR(first->swarmDir.z, 0.8f, 1e-5f);
    const lock_on::State& locks = lock_on::state();
    const Vector3f at = enemy.getPosition();
    EXPECT_EQ(locks.trailAnchor[0], Vector3f(at.x, first->position.y, at.z));
    EXPECT_NE(locks.trailStamp[0], 0u);
    // Locked without a charge the squad keeps its formation.
    record().chargeTimer = 0.0f;
    formationFrame();
    EXPECT_FALSE(first->isSwarming());
}

// The control step hands the swarm to his swarm sound every frame: the
// charge's swarm (0.8 on its longer axis) sets its level between 3 at full
// deflection and 16 near the middle; without a swarm it keeps the last.
TEST_F(NaviControlLocked, TheControlStepGivesTheSwarmToTheSwarmSound) {
    ASSERT_NE(first->soundObj, nullptr);
    const ZSGame::Rappa& swarm = first->soundObj->rappa;
    EXPECT_EQ(swarm.getLevel(), 0);
    record().chargeTimer = 1.0f;
    readPads();
    first->control();
    ASSERT_TRUE(first->isSwarming());
    const uint16_t level = swarm.getLevel();
    EXPECT_GE(level, 5);
    EXPECT_LE(level, 6);
    record().chargeTimer = 0.0f;
    readPads();
    first->control();
    EXPECT_EQ(swarm.getLevel(), level) << "no swarm: nothing starts, the level stays";
}

TEST_F(NaviControlLocked, AThrowFliesToTheTargetWithoutTheCaptainsOwnWalk) {
    enemy.putAt(first->position + Vector3f(0, 0, 85));
    first->mIdleTime = 0.0f;
    first->targetVelocity = Vector3f(50, 0, 0);
    Zibbi& z = squadZibbi(*first, Vector3f());
    first->throwZibbi(&z, first->position + Vector3f(200, 0, 0)); // the cursor's point is ignored
    EXPECT_NEAR(z.velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(z.velocity.z, 124.05063f, 1e-2f); // the same arc as an unlocked throw 100 ahead
}

} // namespace
