// The captain's health and his hurt, dead and change states.
#include <cmath>

#include <gtest/gtest.h>

#include "Game/CameraMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/NaviMgr.h"
#include "hooks/modes.h"
#include "sysMath.h"
#include "tests/src/plugProjectTervaneU/navi_hurt_fixture.h"
#include "tests/support/directed_scene.h"
#include "tests/support/live_emitters.h"
#include "pc_port/modes/rules.h"

namespace {

using namespace Game;
using zbtest::keyEvent;

struct NaviDamage : hurttest::NaviHurtTest {};

// --- health -------------------------------------------------------------------

// A hit goes through the damaged state; leaving it gives 60 ticks in which
// nothing hurts him.
TEST_F(NaviDamage, LeavingTheDamagedStateGivesSixtyTicksOfInvincibility) {
    first->transit(NSID_Follow, nullptr);
    first->takeHit(10.0f);
    ASSERT_EQ(first->getStateID(), NSID_Damaged);
    EXPECT_FLOAT_EQ(first->health, 90.0f);
    EXPECT_TRUE(first->isMotion(4));
    EXPECT_EQ(rumble.last.type, 1);
    EXPECT_EQ(first->soundObj->lastSound, Navi::kSoundHurt);
    EXPECT_EQ(first->invincibleTimer, 0);
    first->onKeyEvent(keyEvent(1000));
    EXPECT_EQ(first->getStateID(), NSID_Follow); // the state he was hit in
    EXPECT_EQ(first->invincibleTimer, 60);
    EXPECT_TRUE(first->isInvincible());
    first->addDamage(50.0f, true);
    first->takeHit(50.0f);
    EXPECT_FLOAT_EQ(first->health, 90.0f);
}

// Fire catching him cries out before the hurt; a fire that cannot hurt him
// is silent.
TEST_F(NaviDamage, FireCriesOutBeforeTheHurt) {
    first->transit(NSID_Follow, nullptr);
    InteractFire fire(nullptr, 10.0f);
    EXPECT_TRUE(fire.applyToNavi(first));
    EXPECT_EQ(first->soundObj->recentStarts(2064), 1);
    EXPECT_EQ(first->soundObj->lastSound, Navi::kSoundHurt);
    EXPECT_FLOAT_EQ(first->health, 90.0f);
    first->invincibleTimer = 60;
    EXPECT_FALSE(fire.applyToNavi(first));
    EXPECT_EQ(first->soundObj->recentStarts(2064), 1);
}

// The hurt effect stands on his head's frame; a model without a head joint
// has it on the antenna's.
TEST_F(NaviDamage, TheHurtEffectStandsOnHisHead) {
    first->transit(NSID_Follow, nullptr);
    first->takeHit(10.0f);
    EXPECT_EQ(first->effects->mDamage.mItems[0].mMtx, &first->headMtx);
    EXPECT_EQ(first->effects->mHeadMtx, &first->headMtx);
    first->antennaMtx.setTranslation(Vector3f(3.0f, 24.0f, -7.0f));
    first->updateHeadMtx();
    EXPECT_EQ(first->headMtx.getTranslation().y, 24.0f);
}

// A hit wobbles the music: the sound scene's damage director comes on.
TEST_F(NaviDamage, AHitSwitchesOnTheMusicsDamageDirector) {
    first->transit(NSID_Follow, nullptr);
    zbtest::DirectedScene music;
    ZSSystem::DirectorBase& damage = *music.director(ZSM::DirectorMgr_Scene::kDamage);
    ASSERT_EQ(ZSM::findDamageDirector(), &damage);
    EXPECT_FALSE(damage.isOn());
    first->takeHit(10.0f);
    EXPECT_TRUE(damage.isOn());
}

// Hard mode, as a loaded save sets it, makes every hit half as much again.
TEST_F(NaviDamage, InHardModeAHitTakesHalfAsMuchAgain) {
    struct Case {
        int ruleBits;
        float health;
    };
    for (const Case c : {Case{0x20, 85.0f}, Case{0x10, 90.0f}, Case{0, 90.0f}}) {
        rules_load_flags(c.ruleBits);
        first->resetHealth();
        first->addDamage(10.0f, false);
        EXPECT_FLOAT_EQ(first->health, c.health) << c.ruleBits;
    }
    rules_load_flags(0);
}

// The settings' fairness rules ask the run rules whether Hard holds: a Hard
// run's save does, any other does not (no speedrun runs here).
TEST(RunRules, HardHoldsTheGameWhileTheSaveIsAHardRun) {
    for (const int ruleBits : {0x20, 0x10, 0}) {
        rules_load_flags(ruleBits);
        EXPECT_EQ(rules_hard_active(), ruleBits == 0x20) << ruleBits;
    }
    rules_load_flags(0);
}

// Each hit with its reaction shakes the hit captain's player's camera with
// type 29; damage without the reaction shakes nothing.
TEST_F(NaviDamage, AHitShakesHisPlayersCamera) {
    CameraMgr::resetForTest();
    first->addDamage(5.0f, false);
    EXPECT_EQ(CameraMgr::sCount, 0);
    first->takeHit(5.0f);
    EXPECT_EQ(CameraMgr::sCount, 1);
    EXPECT_EQ(CameraMgr::sLast.type, 29);
    EXPECT_EQ(CameraMgr::sLast.player, 0);
    second->addDamage(5.0f, true);
    EXPECT_EQ(CameraMgr::sCount, 2);
    EXPECT_EQ(CameraMgr::sLast.player, 1);
    CameraMgr::resetForTest();
}

// The damaged state also ends when motion 4 stops playing, and a second
// hit while he is in it changes nothing, not even his health.
TEST_F(NaviDamage, AHitWhileDamagedChangesNothing) {
    first->takeHit(10.0f);
    const int rumbles = rumble.count;
    first->takeHit(10.0f);
    EXPECT_FLOAT_EQ(first->health, 90.0f);
    EXPECT_EQ(rumble.count, rumbles);
    step(first);
    EXPECT_EQ(first->getStateID(), NSID_Damaged);
    endMotion(first);
    step(first);
    EXPECT_EQ(first->getStateID(), NSID_Walk);
}

// Damage without the reaction still sends him down once below health 1.
TEST_F(NaviDamage, DamageWithoutReactionStillKillsBelowOne) {
    first->health = 5.0f;
    first->addDamage(4.0f);
    EXPECT_EQ(first->getStateID(), NSID_Walk); // exactly 1 is alive
    first->addDamage(0.5f);
    EXPECT_EQ(first->getStateID(), NSID_Dead);
    EXPECT_EQ(rumble.count, 0);
    EXPECT_EQ(first->soundObj->sounds, 0);
    EXPECT_FALSE(first->isAlive());
    EXPECT_EQ(section.down, std::vector<int>{0});
}

// A hit that takes him below 1 sends him down through the damaged state.
TEST_F(NaviDamage, AHitBelowOneSendsHimDown) {
    first->health = 5.0f;
    first->takeHit(10.0f);
    EXPECT_EQ(first->getStateID(), NSID_Dead);
    EXPECT_EQ(first->mFsm->prevStateId(), NSID_Damaged);
    EXPECT_FALSE(first->isAlive());
    EXPECT_EQ(section.down, std::vector<int>{0});
}

// Damage is refused in a cutscene, outside play, while the timer runs and
// while he is down; without a state even a live captain is out of reach.
TEST_F(NaviDamage, DamageIsRefusedWhereNothingMayHurtHim) {
    enum Guard { kCutscene, kNoPlay, kTimer, kNotAlive, kSpraying };
    for (Guard guard : {kCutscene, kNoPlay, kTimer, kNotAlive, kSpraying}) {
        SCOPED_TRACE(int(guard));
        first->init(nullptr);
        system.mFlags |= GAMESYS_ACTIVE_PLAY;
        Game::moviePlayer = nullptr;
        switch (guard) {
        case kCutscene: startCutscene(); break;
        case kNoPlay: system.mFlags &= ~GAMESYS_ACTIVE_PLAY; break;
        case kTimer: first->setInvincibleTimer(1); break;
        case kNotAlive: first->setAlive(false); break;
        case kSpraying: first->mCurrentState = first->mFsm->getState(NSID_Dope); break;
        }
        first->addDamage(200.0f, true);
        first->takeHit(200.0f);
        EXPECT_FLOAT_EQ(first->health, 100.0f);
        EXPECT_NE(first->getStateID(), NSID_Dead);
    }
}

// The shield halves what reaches him.
TEST_F(NaviDamage, TheShieldScalesDamage) {
    playData().mKestorData.setItem(Navi::kShieldItem);
    first->addDamage(10.0f);
    EXPECT_FLOAT_EQ(first->health, 100.0f - 10.0f * first->mParms->naviParms.shieldDamageRate.value);
}

// Sent back to his start spot: captain 0 at (-170, 0, 40) and captain 1 at
// (-190, 0, 10) in the start point's frame, each marked down.
TEST_F(NaviDamage, CaptainsArePutAtTheirOwnStartSpots) {
    hurttest::HarnessMap map;
    map.hasStart = true;
    map.start.setTranslation(Vector3f(1000.0f, 20.0f, -500.0f));
    mapMgr = &map;
    first->putToStartSpot();
    second->putToStartSpot();
    mapMgr = nullptr;
    EXPECT_EQ(first->position, Vector3f(830.0f, 20.0f, -460.0f));
    EXPECT_EQ(second->position, Vector3f(810.0f, 20.0f, -490.0f));
    for (Navi* navi : {first, second}) {
        EXPECT_EQ(navi->notPlaced, 0);
        EXPECT_FALSE(navi->isAlive());
        EXPECT_FLOAT_EQ(navi->health, 0.0f);
        EXPECT_TRUE(navi->isMotion(5));
        EXPECT_TRUE(mgr.isListedDown(navi->mIndex));
    }
    EXPECT_EQ(playData().mKestorDown, 3);
}

TEST_F(NaviDamage, WithoutAStartPointHeStaysUnplaced) {
    const Vector3f before = second->position;
    second->putToStartSpot();
    EXPECT_EQ(second->notPlaced, 1);
    EXPECT_EQ(second->position, before);
    EXPECT_FALSE(second->isAlive());
    EXPECT_EQ(playData().mKestorDown, 2);
}

// --- flick and koke-damage -----------------------------------------------------

// However the flight ends, he lands in the koke-damage state, which applies
// the blow's damage without a reaction once he is down, lies a second, gets
// up and goes back to the state he was flicked from.
TEST_F(NaviDamage, AFlickAlwaysEndsInKokeDamageApplyingItsDamage) {
    hurttest::SprayTarget blower;
    enum End { kGround, kFloorWhileFalling, kMotionStops };
    struct Case {
        End end;
        Creature* source;
    } const cases[] = {{kGround, nullptr}, {kFloorWhileFalling, &blower}, {kMotionStops, &blower}};
    Sys::Triangle floor;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.end));
        first->init(nullptr);
        first->floorTriangle = nullptr;
        first->transit(NSID_Follow, nullptr);
        const int sounds = first->soundObj->sounds;
        NaviFlickInitArg blow(&blower, Vector3f(100.0f, 150.0f, 0.0f), 30.0f);
        first->transit(NSID_Flick, &blow);
        EXPECT_TRUE(first->isMotion(22));
        EXPECT_NEAR(first->faceDir, 1.5f * kPi, 1e-5f); // facing where the blow came from
        EXPECT_EQ(first->soundObj->sounds, sounds + 1); // the hurt show
        step(first);
        EXPECT_FLOAT_EQ(first->targetVelocity.x, 100.0f);
        if (c.end == kGround) {
            first->bounceCallback(&floor);
        } else if (c.end == kFloorWhileFalling) {
            first->onKeyEvent(keyEvent(1000));
            EXPECT_TRUE(first->isMotion(23));
            first->targetVelocity.x = 10.0f;
            step(first);
            EXPECT_FLOAT_EQ(first->targetVelocity.x, 9.0f); // a thirtieth's drag
            first->floorTriangle = &floor;
            step(first);
        } else {
            endMotion(first);
            step(first);
        }
        ASSERT_EQ(first->getStateID(), NSID_KokeDamage);
        auto* down = static_cast<NaviKokeDamageState*>(first->currState());
        EXPECT_EQ(down->source, c.source);
        EXPECT_FLOAT_EQ(down->lieTime, 1.0f);
        EXPECT_FALSE(down->withReaction);
        EXPECT_FLOAT_EQ(first->health, 100.0f);
        const int rumbles = rumble.count;
        first->onKeyEvent(keyEvent(1000));
        EXPECT_FLOAT_EQ(first->health, 70.0f);
        EXPECT_EQ(first->soundObj->sounds, sounds + 1);
        EXPECT_EQ(rumble.count, rumbles);
        first->velocity = Vector3f(5.0f, 5.0f, 5.0f);
        for (int i = 0; i < 29; ++i) step(first);
        EXPECT_EQ(down->phase, NaviKokeDamageState::kLying);
        EXPECT_EQ(first->velocity, Vector3f());
        for (int i = 0; i < 2; ++i) step(first);
        EXPECT_EQ(down->phase, NaviKokeDamageState::kGettingUp);
        EXPECT_TRUE(first->isMotion(14));
        first->onKeyEvent(keyEvent(1000));
        EXPECT_EQ(first->getStateID(), NSID_Follow);
    }
}

// At another frame rate the push is blended with his speed so the flight
// covers the base rate's ground, and the drag is per thirtieth of a second.
TEST_F(NaviDamage, AFlickKeepsItsGroundAndDragAtAnyFrameRate) {
    sys->deltaTime = 1.0f / 120.0f; // b = 1/12; the nominal frame (1/60) gives c = 1/6
    NaviFlickInitArg blow(nullptr, Vector3f(100.0f, 0.0f, -60.0f), 0.0f);
    first->transit(NSID_Flick, &blow);
    first->velocity = Vector3f(40.0f, 0.0f, 0.0f);
    step(first);
    const float b = (1.0f / 120.0f) / 0.1f, c = (1.0f / 60.0f) / 0.1f;
    EXPECT_FLOAT_EQ(first->targetVelocity.x, ((1.0f - c) * 100.0f + (c - b) * 40.0f) / (1.0f - b));
    EXPECT_FLOAT_EQ(first->targetVelocity.z, (1.0f - c) * -60.0f / (1.0f - b));
    first->onKeyEvent(keyEvent(1000));
    first->targetVelocity.x = 10.0f;
    step(first);
    EXPECT_FLOAT_EQ(first->targetVelocity.x, 10.0f * std::pow(0.9f, 0.25f));
}

// Knocked down as a cutscene starts, he goes straight back to walking and
// takes no damage.
TEST_F(NaviDamage, AKnockDownAsACutsceneStartsGoesBackToWalkingUnhurt) {
    NaviKokeDamageInitArg down(nullptr, 40.0f, 1.0f, true);
    first->transit(NSID_KokeDamage, &down);
    startCutscene();
    step(first);
    EXPECT_EQ(first->getStateID(), NSID_Walk);
    EXPECT_FLOAT_EQ(first->health, 100.0f);
}

TEST_F(NaviDamage, KokeDamageWithoutArgumentCountsAsAllZero) {
    first->transit(NSID_Follow, nullptr);
    first->transit(NSID_KokeDamage, nullptr);
    first->onKeyEvent(keyEvent(1000));
    EXPECT_FLOAT_EQ(first->health, 100.0f);
    step(first); // no time to lie
    first->onKeyEvent(keyEvent(1000));
    EXPECT_EQ(first->getStateID(), NSID_Follow);
}

TEST_F(NaviDamage, AFlickWithoutItsArgumentStopsTheGame) {
    EXPECT_DEATH(first->transit(NSID_Flick, nullptr), "flick needs NaviFlickInitArg !");
    EXPECT_DEATH(first->transit(NSID_Damaged, nullptr), "Z2Assert.*naviState");
}

// --- fall -----------------------------------------------------------------------

// A fall with damage 0 lands in the walk state after a rumble, unhurt; one
// with damage falls faster, plays the reaction on landing and goes down to
// take the damage; one whose motion ends in the air walks unhurt.
TEST_F(NaviDamage, AFallEndsByItsDamage) {
    Sys::Triangle ground;
    NaviFallMeckArg harmless(0.0f);
    first->transit(NSID_FallMeck, &harmless);
    EXPECT_FLOAT_EQ(first->velocity.y, -100.0f);
    EXPECT_TRUE(first->isMotion(9));
    first->bounceCallback(&ground);
    EXPECT_EQ(first->getStateID(), NSID_Walk);
    EXPECT_EQ(rumble.last.type, 2);
    EXPECT_EQ(first->soundObj->sounds, 0);
    EXPECT_FLOAT_EQ(first->health, 100.0f);

    NaviFallMeckArg hurting(25.0f);
    first->transit(NSID_FallMeck, &hurting);
    EXPECT_FLOAT_EQ(first->velocity.y, -400.0f);
    EXPECT_FLOAT_EQ(first->targetVelocity.y, -400.0f);
    first->bounceCallback(&ground);
    ASSERT_EQ(first->getStateID(), NSID_KokeDamage);
    EXPECT_EQ(first->soundObj->sounds, 1); // the reaction, without damage
    EXPECT_FLOAT_EQ(first->health, 100.0f);
    first->onKeyEvent(keyEvent(1000));
    EXPECT_FLOAT_EQ(first->health, 75.0f);

    first->transit(NSID_FallMeck, &hurting);
    endMotion(first);
    step(first);
    EXPECT_EQ(first->getStateID(), NSID_Walk);
    EXPECT_FLOAT_EQ(first->health, 75.0f);
}

// Water whose surface stands where the test puts it.
struct FallLandingPool final : Game::WaterBox {
    float getSeaLevel() override { return surface; }
    float* getSeaHeightPtr() override { return &surface; }
    bool update() override { return false; }
    float surface = 6.0f;
};

// Landing from a fall raises the dust (83) where he lands, at half size; in
// water the splash (84-86) stands on the surface above him instead.
TEST_F(NaviDamage, AFallLandsInDustOrInASplashOnTheWater) {
    Sys::Triangle ground;
    FallLandingPool water;
    FallLandingPool* pool = &water;
    for (bool inWater : {false, true}) {
        SCOPED_TRACE(inWater);
        zbtest::effects::TestWorldEffects world;
        first->position = Vector3f(12.0f, -4.0f, 30.0f);
        first->waterBox = inWater ? pool : nullptr;
        NaviFallMeckArg harmless(0.0f);
        first->transit(NSID_FallMeck, &harmless);
        first->bounceCallback(&ground);
        EXPECT_EQ(zbtest::effects::liveWithId(83), inWater ? 0 : 1);
        for (uint16_t id : {84, 85, 86}) EXPECT_EQ(zbtest::effects::liveWithId(id), inWater ? 1 : 0) << id;
        const zbtest::effects::LiveEmitter shown = zbtest::effects::liveOfId(inWater ? 84 : 83);
        EXPECT_FLOAT_EQ(shown.position.x, 12.0f);
        EXPECT_FLOAT_EQ(shown.position.y, inWater ? 6.0f : -4.0f);
        EXPECT_FLOAT_EQ(shown.position.z, 30.0f);
        EXPECT_FLOAT_EQ(shown.scale.x, 0.5f);
        first->waterBox = nullptr;
    }
}

// --- pressed ----------------------------------------------------------------------

// Flat for 2 s, springing back for 0.7 s, then exactly his saved scale;
// meanwhile nothing presses or hurts him.
TEST_F(NaviDamage, PressedFlatThenSpringsBackToExactlyHisScale) {
    const Vector3f own(1.25f, 0.875f, 1.25f);
    first->scale = own;
    first->position = Vector3f(10.0f, 5.0f, -3.0f);
    InteractPress press(nullptr, 20.0f);
    ASSERT_TRUE(first->stimulate(press));
    ASSERT_EQ(first->getStateID(), NSID_Pressed);
    EXPECT_FLOAT_EQ(first->health, 80.0f);
    EXPECT_EQ(first->scale, Vector3f(1.5f, 0.01f, 1.5f));
    EXPECT_FALSE(first->isCollisionActive());
    EXPECT_FALSE(first->buildsTransform());
    EXPECT_FLOAT_EQ(first->baseMatrix.getTranslation().y, 7.0f);
    EXPECT_FALSE(first->stimulate(press));
    first->takeHit(30.0f);
    first->addDamage(30.0f, true);
    EXPECT_FLOAT_EQ(first->health, 80.0f);
    auto* pressed = static_cast<NaviPressedState*>(first->currState());
    int frames = 0;
    while (pressed->phase == NaviPressedState::kFlat && frames < 200) {
        first->velocity = Vector3f(1.0f, 1.0f, 1.0f);
        step(first);
        ++frames;
        EXPECT_EQ(first->velocity, Vector3f());
    }
    EXPECT_NEAR(frames, 60, 1); // 2 s of thirtieths
    EXPECT_EQ(first->scale, Vector3f(1.5f, 0.01f, 1.5f));
    while (first->getStateID() == NSID_Pressed && frames < 200) {
        step(first);
        ++frames;
        EXPECT_EQ(first->scale.x, first->scale.z);
        if (first->getStateID() == NSID_Pressed) {
            EXPECT_GE(first->scale.x, own.x);
        }
    }
    EXPECT_NEAR(frames, 81, 2);
    EXPECT_EQ(first->getStateID(), NSID_Walk);
    EXPECT_EQ(first->scale, own);
    EXPECT_TRUE(first->isCollisionActive());
    EXPECT_TRUE(first->buildsTransform());
}

// A cutscene that drives its actors takes him out of the press at once.
TEST_F(NaviDamage, ACutsceneDrivingItsActorsEndsThePress) {
    const Vector3f own = first->scale;
    first->transit(NSID_Pressed, nullptr);
    startCutscene();
    step(first);
    EXPECT_EQ(first->getStateID(), NSID_Pressed);
    movie.mPlayerFlags = MoviePlayer::kDrivesActors;
    step(first);
    EXPECT_EQ(first->getStateID(), NSID_Walk);
    EXPECT_EQ(first->scale, own);
}

// --- dead ----------------------------------------------------------------------------

// Down, he refuses damage and presses and never moves, even when pushed.
TEST_F(NaviDamage, ADeadCaptainRefusesEverythingAndHoldsStill) {
    first->transit(NSID_Dead, nullptr);
    EXPECT_FALSE(first->isAlive());
    EXPECT_EQ(section.down, std::vector<int>{0});
    first->setAlive(true);
    first->addDamage(10.0f, true);
    first->takeHit(10.0f);
    InteractPress press(nullptr, 10.0f);
    EXPECT_FALSE(first->stimulate(press));
    EXPECT_FLOAT_EQ(first->health, 100.0f);
    first->velocity = Vector3f(30.0f, 0.0f, 1.0f);
    first->targetVelocity = Vector3f(0.0f, 9.0f, 0.0f);
    step(first);
    EXPECT_EQ(first->velocity, Vector3f());
    EXPECT_EQ(first->targetVelocity, Vector3f());
    first->onKeyEvent(keyEvent(2));
    EXPECT_TRUE(first->isAlive());
    first->onKeyEvent(keyEvent(1000));
    EXPECT_FALSE(first->isAlive());
    EXPECT_EQ(first->getStateID(), NSID_Dead);
}

// --- change --------------------------------------------------------------------------

// Only the take-over motion's end lets him walk; he stands still until then.
TEST_F(NaviDamage, TheChangeEndsOnlyAtTheMotionsEnd) {
    second->transit(NSID_Change, nullptr);
    auto* change = static_cast<NaviChangeState*>(second->currState());
    EXPECT_EQ(change->otherNavi, first);
    EXPECT_TRUE(second->isMotion(32));
    for (int type : {0, 1, 2, 200}) {
        second->onKeyEvent(keyEvent(type));
        second->velocity = Vector3f(4.0f, 0.0f, 4.0f);
        step(second);
        EXPECT_EQ(second->getStateID(), NSID_Change) << type;
        EXPECT_EQ(second->velocity, Vector3f());
    }
    second->onKeyEvent(keyEvent(1000));
    EXPECT_TRUE(second->isMotion(30));
    step(second);
    EXPECT_EQ(second->getStateID(), NSID_Walk);
}

// A cutscene actor plays no motion and walks again on the first frame.
TEST_F(NaviDamage, TheChangeInACutscenePlaysNoMotion) {
    first->setFlag(Creature::kFlagMovieActor, true);
    endMotion(first);
    first->transit(NSID_Change, nullptr);
    EXPECT_TRUE(first->isMotion(31));
    step(first);
    EXPECT_EQ(first->getStateID(), NSID_Walk);
}

} // namespace
