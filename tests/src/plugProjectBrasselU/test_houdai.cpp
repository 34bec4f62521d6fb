// The Houdai's cannon and shells, then the boss: the return's shorter arc,
// the sight's probes, the free list of ten shells, bursts on floor, wall and
// water, the hit box, what is hit how; the boss's landing, its damage, the
// calm that starts the shooting, the territory of "l_02" and the music's
// pairs; each at both frame rates where time matters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "Game/Fauna/Houdai.h"
#include "Game/PlayData/PlayData.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/boss_rig.h"
#include "tests/src/plugProjectBrasselU/cannon_rig.h"
#include "tests/support/captain_pool.h"
#include "tests/support/rumble_recorder.h"

namespace hd = Game::Houdai;

namespace {

using zbtest::kLife;
using zbtest::effects::holdsEmitters;
using zbtest::effects::liveWithId;

// Five motions: death, landing, wait, flick, shot.
struct Rig : zbtest::EffectsBossRig<hd::Obj, hd::Parms, 5> {
    Rig() {
        Game::mapMgr = &map;
        zbtest::pointGun(gun, Vector3f(0.0f, 50.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f));
        zbtest::pointGun(turret, Vector3f(0.0f, 50.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f));
    }
    // The cannon on the stand-in matrices instead of a model's joints.
    void armGun() {
        boss.shotGun.gunJoint = &gun;
        boss.shotGun.aimJoint = &turret;
        boss.shotGun.missingJoint = false;
    }
    hd::HoudaiShotGunMgr& cannon() { return boss.shotGun; }

    zbtest::ShellMap map;
    pc_mtx34 gun;
    pc_mtx34 turret;
};

int countOf(const std::vector<uint32_t>& v, uint32_t what) {
    int n = 0;
    for (uint32_t x : v) n += x == what;
    return n;
}

} // namespace

// Each angle goes back the shorter way (down from at most pi, up from above
// it) at 0.025 a frame at 30 frames a second, a third of that at 90.
TEST(HoudaiCannon, TheReturnTakesTheShorterArc) {
    for (const float frame : {zbtest::kFrame30, zbtest::kFrame90}) {
        Rig rig;
        rig.world.setFrameTime(frame);
        rig.armGun();
        hd::HoudaiShotGunMgr& gun = rig.cannon();
        gun.active = true;
        gun.startReturn();
        gun.turn = 0.5f;
        gun.elevation = 2.0f * kPi - 0.5f;
        const float step = 0.025f * frame * 30.0f;
        gun.update();
        EXPECT_NEAR(gun.turn, 0.5f - step, 1e-5f) << "down toward 0";
        EXPECT_NEAR(gun.elevation, 2.0f * kPi - 0.5f + step, 1e-5f) << "up toward 2 pi";
        int frames = 1;
        while (gun.isActive() && frames < 1000) {
            gun.update();
            ++frames;
        }
        EXPECT_FALSE(gun.isActive());
        EXPECT_TRUE(gun.isReady());
        EXPECT_LT(gun.turn, 0.01f);
        EXPECT_GT(gun.elevation, 2.0f * kPi - 0.01f);
        EXPECT_LE(gun.elevation, 2.0f * kPi);
        EXPECT_NEAR(float(frames) * frame, 0.5f / 0.025f / 30.0f, 2.0f * frame);
    }
}

// The sight stands on the first probe with ground above it; with none of
// the 60 finding ground it fades while the aiming goes on.
TEST(HoudaiCannon, TheSightStandsOnTheFirstProbeUnderGround) {
    Rig rig;
    rig.bear();
    rig.armGun();
    hd::HoudaiShotGunMgr& gun = rig.cannon();
    // Down over the block (30 high from x 200).
    zbtest::pointGun(rig.gun, Vector3f(150.0f, 50.0f, 0.0f), Vector3f(1.0f, -0.2f, 0.0f));
    gun.startAim();
    gun.setTarget(Vector3f(400.0f, 0.0f, 0.0f));
    gun.update();
    EXPECT_TRUE(holdsEmitters(gun.sight));
    EXPECT_EQ(zbtest::effects::liveOfId(159).position.y, 30.0f) << "the sight on the ground it found";
    EXPECT_EQ(gun.sightPoint.y, 30.0f);
    EXPECT_GE(gun.sightPoint.x, 200.0f);
    // The probe before it stood above the ground.
    const float d = std::sqrt(1.0f + 0.04f);
    const float reach = (gun.sightPoint.x - 150.0f) * d;
    const float before = reach - 10.0f;
    EXPECT_GT(50.0f - 0.2f / d * before, rig.map.getMinY(Vector3f(150.0f + before / d, 0.0f, 0.0f)));
    EXPECT_EQ(rig.boss.signals.positional.back().id, 12373u);
    zbtest::pointGun(rig.gun, Vector3f(150.0f, 50.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f));
    gun.update();
    EXPECT_FALSE(holdsEmitters(gun.sight)) << "no probe finds ground";
    EXPECT_TRUE(gun.isActive() && gun.isReady()) << "the aiming goes on";
    EXPECT_EQ(rig.boss.signals.positional.back().id, 12373u);
}

// Ten shells at most fly; an eleventh shot launches nothing and still
// sounds.
TEST(HoudaiCannon, AnEleventhShotLaunchesNothingButSounds) {
    Rig rig;
    rig.bear();
    rig.armGun();
    rig.parmSet.general.attackHitAngle.value = 0.0f;
    for (int i = 0; i < 10; ++i) rig.boss.fireShell();
    EXPECT_EQ(rig.cannon().flyingCount(), 10);
    EXPECT_EQ(liveWithId(157), 10) << "a shoot effect each";
    EXPECT_EQ(zbtest::effects::keptWithId(155), 10) << "each shell followed by its own";
    rig.boss.fireShell();
    EXPECT_EQ(rig.cannon().flyingCount(), 10);
    EXPECT_EQ(liveWithId(157), 10) << "no shoot effect";
    EXPECT_EQ(countOf(rig.boss.signals.sounds, 22836), 11);
    // The first left 45 ahead of the gun at 600 a second.
    auto* first = static_cast<hd::HoudaiShotGunNode*>(rig.cannon().flying.child);
    EXPECT_NEAR(first->position.x, 45.0f, 1e-4f);
    EXPECT_NEAR(first->velocity.x, 600.0f, 1e-3f);
}

// Where a shell ends: floor of attribute 6, a wall, water, or far away.
TEST(HoudaiCannon, ShellsBurstOnFloorWallAndWaterAndVanishFarAway) {
    struct Case {
        const char* what;
        Vector3f from;
        Vector3f velocity;
        uint16_t burst; // the burst's first emitter; 0: no burst
        uint32_t sound;
    } cases[] = {
        {"attribute 6", Vector3f(0.0f, 40.0f, 450.0f), Vector3f(0.0f, -600.0f, 0.0f), 148, 22837},
        {"plain floor", Vector3f(0.0f, 40.0f, 0.0f), Vector3f(0.0f, -600.0f, 0.0f), 141, 22837},
        {"wall", Vector3f(560.0f, 200.0f, 0.0f), Vector3f(600.0f, 0.0f, 0.0f), 145, 22837},
        {"water", Vector3f(-70.0f, 40.0f, 250.0f), Vector3f(0.0f, -600.0f, 0.0f), 151, 22533},
        {"out in x", Vector3f(1490.0f, 200.0f, -800.0f), Vector3f(600.0f, 0.0f, 0.0f), 0, 0},
        {"out in y", Vector3f(0.0f, 990.0f, 0.0f), Vector3f(0.0f, 600.0f, 0.0f), 0, 0},
    };
    constexpr uint16_t kBursts[] = {141, 145, 148, 151};
    for (const float frame : {zbtest::kFrame30, zbtest::kFrame90}) {
        for (const Case& c : cases) {
            Rig rig;
            rig.world.setFrameTime(frame);
            zbtest::RumbleRecorder rumble;
            rig.bear();
            rig.boss.position = Vector3f(0.0f, 0.0f, 0.0f);
            auto* shell = static_cast<hd::HoudaiShotGunNode*>(rig.cannon().free.child);
            shell->removeFromParent();
            rig.cannon().flying.add(shell);
            shell->setPosition(c.from);
            shell->setVelocity(c.velocity);
            rig.effects.clear();
            shell->startEffect();
            rig.boss.signals.clearLog();
            int frames = 0;
            while (rig.cannon().flyingCount() && frames < 400) {
                rig.cannon().updateShells();
                ++frames;
            }
            ASSERT_EQ(rig.cannon().flyingCount(), 0) << c.what;
            EXPECT_FALSE(holdsEmitters(shell->effect)) << c.what;
            for (uint16_t id : kBursts) EXPECT_EQ(liveWithId(id), id == c.burst ? 1 : 0) << c.what << ": " << id;
            if (!c.burst) {
                EXPECT_EQ(rumble.count, 0) << c.what;
                EXPECT_TRUE(rig.boss.signals.positional.empty()) << c.what;
                continue;
            }
            EXPECT_EQ(rig.boss.signals.positional.back().id, c.sound) << c.what;
            EXPECT_EQ(rumble.last.type, 11) << c.what;
            if (c.sound == 22533) {
                EXPECT_EQ(zbtest::effects::liveOfId(151).position.y, 20.0f) << "at the surface";
            }
        }
    }
}

// Sideways 60 from the path: inside a half-width of 70, outside one of 50.
// Zibbis go up and aside, captains only aside; another enemy takes 500 and
// the boss itself nothing.
TEST(HoudaiCannon, TheHitBoxAndWhatEachCreatureTakes) {
    for (const float width : {70.0f, 50.0f}) {
        Rig rig;
        zbtest::Targets targets;
        rig.parmSet.general.attackHitRange.value = width;
        rig.parmSet.general.attackPower.value = 10.0f;
        rig.bear();
        rig.boss.position = Vector3f(0.0f, 0.0f, -500.0f);
        targets.pyramid.file(rig.boss, Sys::Sphere(Vector3f(100.0f, 90.0f, 0.0f), 10.0f));
        zbtest::HitStub& zibbi = targets.add(Game::Creature::kTypeZibbi, Vector3f(100.0f, 90.0f, 60.0f));
        zbtest::HitStub& captain = targets.add(Game::Creature::kTypeNavi, Vector3f(100.0f, 90.0f, -60.0f));
        zbtest::HitStub& enemy = targets.add(Game::Creature::kTypeTeki, Vector3f(100.0f, 90.0f, 0.0f));
        hd::HoudaiShotGunNode shell(&rig.boss);
        shell.setPosition(Vector3f(120.0f, 100.0f, 0.0f));
        shell.hitAlong(Vector3f(80.0f, 100.0f, 0.0f));
        if (width == 50.0f) {
            EXPECT_EQ(zibbi.count() + captain.count(), 0) << "60 aside is outside 50";
            EXPECT_EQ(enemy.count(), 1);
            continue;
        }
        ASSERT_EQ(zibbi.count(), 1);
        ASSERT_EQ(captain.count(), 1);
        ASSERT_EQ(enemy.count(), 1);
        EXPECT_NE(std::string(zibbi.received[0]).find("InteractBomb"), std::string::npos);
        EXPECT_EQ(zibbi.damages[0], 10.0f);
        EXPECT_EQ(zibbi.pushes[0].y, 100.0f);
        EXPECT_NEAR(std::fabs(zibbi.pushes[0].z), 100.0f, 1e-3f);
        EXPECT_EQ(captain.pushes[0].y, 0.0f);
        EXPECT_NEAR(std::fabs(captain.pushes[0].z), 100.0f, 1e-3f);
        EXPECT_LT(zibbi.pushes[0].z * captain.pushes[0].z, 0.0f) << "each away from the path";
        EXPECT_EQ(enemy.damages[0], 500.0f);
        EXPECT_EQ(enemy.pushes[0].y, 0.0f);
    }
}

// A creature up to `fp22` behind the start of the frame's sweep is hit,
// one beyond it is not; a shell that did not move hits nothing.
TEST(HoudaiCannon, TheBoxReachesBehindTheStart) {
    Rig rig;
    zbtest::Targets targets;
    rig.bear();
    zbtest::HitStub& behind = targets.add(Game::Creature::kTypeNavi, Vector3f(20.0f, 90.0f, 0.0f));
    zbtest::HitStub& tooFar = targets.add(Game::Creature::kTypeNavi, Vector3f(5.0f, 90.0f, 0.0f));
    hd::HoudaiShotGunNode shell(&rig.boss);
    shell.setPosition(Vector3f(100.0f, 100.0f, 0.0f));
    shell.hitAlong(Vector3f(80.0f, 100.0f, 0.0f));
    EXPECT_EQ(behind.count(), 1);
    EXPECT_EQ(tooFar.count(), 0);
}

// A model without "gun" has no cannon this life: one line, no shells.
TEST(HoudaiCannon, AModelWithoutTheGunJointHasNoCannon) {
    Rig rig;
    testing::internal::CaptureStdout();
    rig.bear();
    rig.bear();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(rig.cannon().missingJoint);
    size_t lines = 0;
    for (size_t at = out.find("cannon stays still"); at != std::string::npos;
         at = out.find("cannon stays still", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << out;
    rig.cannon().startAim();
    EXPECT_FALSE(rig.cannon().isActive());
    rig.boss.fireShell();
    EXPECT_EQ(rig.cannon().flyingCount(), 0);
    EXPECT_EQ(countOf(rig.boss.signals.sounds, 22836), 1);
}

// Damaged while staying it lands with nobody near; during the landing a
// clinging Zibbi's hit counts a quarter.
TEST(Houdai, DamageWhileStayingLandsItAndLandingDamageIsAQuarter) {
    Rig rig;
    rig.bear();
    EXPECT_EQ(rig.state(), hd::kStay);
    rig.exec();
    EXPECT_EQ(rig.state(), hd::kStay);
    rig.boss.statusFlags |= Game::EnemyBase::Damaged;
    rig.exec();
    EXPECT_EQ(rig.state(), hd::kLand);
    rig.boss.statusFlags &= ~uint32_t(Game::EnemyBase::Damaged);
    CollPart part;
    auto clinging = zbtest::zibbiStub();
    clinging.stickTarget = &rig.boss;
    rig.boss.frameDamage = 0.0f;
    EXPECT_TRUE(rig.boss.damageCallBack(&clinging, 40.0f, &part));
    EXPECT_EQ(rig.boss.frameDamage, 10.0f);
    auto ground = zbtest::zibbiStub();
    EXPECT_FALSE(rig.boss.damageCallBack(&ground, 40.0f, &part));
    clinging.stickTarget = nullptr;
}

// The wait turns to shooting once calm passes `fp26`; any damage resets the
// calm; at both frame rates the calm is the same time.
TEST(Houdai, OnceCalmLongEnoughItShootsAndDamageResetsTheCalm) {
    for (const float frame : {zbtest::kFrame30, zbtest::kFrame90}) {
        Rig rig;
        rig.world.setFrameTime(frame);
        rig.parmSet.general.searchHeight.value = 2.0f;
        rig.bear();
        rig.boss.machine.transit(&rig.boss, hd::kWait, nullptr);
        rig.boss.stateDuration = 100.0f;
        const int perSecond = int(std::lround(1.0f / frame));
        for (int i = 0; i < perSecond; ++i) rig.boss.doUpdate();
        rig.boss.statusFlags |= Game::EnemyBase::Damaged;
        rig.boss.doUpdate();
        rig.boss.statusFlags &= ~uint32_t(Game::EnemyBase::Damaged);
        EXPECT_EQ(rig.boss.calmTimer, 0.0f);
        rig.boss.stateDuration = 100.0f;
        for (int i = 0; i < 2 * perSecond - 2; ++i) rig.boss.doUpdate();
        EXPECT_EQ(rig.boss.nextState, -1) << "not yet 2 s calm";
        for (int i = 0; i < 3; ++i) rig.boss.doUpdate();
        EXPECT_EQ(rig.boss.nextState, hd::kShot);
        rig.key(1000);
        rig.exec();
        EXPECT_EQ(rig.state(), hd::kShot);
        EXPECT_EQ(rig.boss.signals.bgmRequests.back(), 2);
    }
}

// The shake-off: the steam bursts out at key 2, the clinging Zibbis fly at
// key 3 (the hit counter from 0, music event 4), the steam fades at key 4;
// its end leads to the shot, or to death.
TEST(Houdai, TheShakeOffFlingsAtItsThirdKeyBetweenItsSteamAndLeadsToTheShot) {
    for (const bool dies : {false, true}) {
        Rig rig;
        rig.bear();
        rig.boss.machine.transit(&rig.boss, hd::kFlick, nullptr);
        rig.boss.shakeHitCount = 5.0f;
        rig.key(2);
        rig.exec();
        EXPECT_TRUE(holdsEmitters(rig.boss.ventBurst[0]));
        EXPECT_EQ(rig.boss.shakeHitCount, 5.0f) << "nothing flies at the steam's key";
        rig.key(3);
        rig.exec();
        EXPECT_EQ(rig.boss.shakeHitCount, 0.0f);
        EXPECT_EQ(rig.boss.signals.bgmRequests, std::vector<int>{4});
        rig.key(4);
        rig.exec();
        EXPECT_FALSE(holdsEmitters(rig.boss.ventBurst[0]));
        if (dies) rig.boss.life = 0.0f;
        rig.key(1000);
        rig.exec();
        EXPECT_EQ(rig.state(), dies ? hd::kDead : hd::kShot);
    }
}

// In the cave "l_02" of story play the territory is `fp20`.
TEST(Houdai, InTheCaveL02TheTerritoryIsFp20) {
    Game::GameSystem system(nullptr);
    Game::gameSystem = &system;
    system.mIsInCave = true;
    for (const bool l02 : {false, true}) {
        Rig rig;
        rig.parmSet.general.territoryRadius.value = 200.0f;
        Game::playData().setCurrentCave(l02 ? makeID32("l_02") : makeID32("f_01"), 0);
        rig.bear();
        EXPECT_EQ(rig.parmSet.general.territoryRadius.value, l02 ? 380.0f : 200.0f);
    }
    Game::playData().leaveCave();
    Game::gameSystem = nullptr;
}

// A scripted fight through several shooting phases, a petrification and the
// death: every battle event 8 is answered by a 1 before the next 8.
TEST(Houdai, OverAFightMusicEventsEightAndOneComeInPairs) {
    Rig rig;
    rig.bear();
    rig.armGun();
    for (int round = 0; round < 3; ++round) {
        rig.boss.machine.transit(&rig.boss, hd::kShot, nullptr);
        rig.key(2);
        rig.exec();
        rig.boss.animKeyEvent->pending = 0;
        rig.boss.stateTimer = 3.0f;
        rig.cannon().update();
        rig.exec();
        EXPECT_TRUE(rig.boss.firing);
        if (round == 1) {
            rig.boss.clearTargetVelocity();
            rig.boss.doFinishStoneState();
        }
        for (int key : {3, 3}) {
            rig.key(key);
            rig.exec();
        }
        if (round == 2) {
            rig.boss.life = 0.0f;
            rig.boss.animKeyEvent->pending = 0;
            rig.exec();
        } else {
            rig.key(5);
            rig.exec();
        }
        rig.key(1000);
        rig.exec();
    }
    int open = 0;
    int eights = 0;
    for (int e : rig.boss.signals.bgmRequests) {
        if (e == 8) {
            ++eights;
            EXPECT_EQ(open, 0) << "an 8 while one is open";
            open = 1;
        } else if (e == 1) {
            EXPECT_EQ(open, 1) << "a 1 with none open";
            open = 0;
        }
    }
    EXPECT_EQ(open, 0);
    EXPECT_GE(eights, 3);
}

// Foot-up sounds by leg and life; weak, legs 1 to 3 shed their fragment
// where they land.
TEST(Houdai, StepSoundsAndFragmentsFollowLife) {
    EXPECT_EQ(hd::footUpSound(0, 1.0f), 22827u);
    EXPECT_EQ(hd::footUpSound(0, 0.3f), 22828u);
    EXPECT_EQ(hd::footUpSound(0, 0.1f), 22829u);
    EXPECT_EQ(hd::footUpSound(2, 0.35f), 22824u);
    EXPECT_EQ(hd::footUpSound(2, 0.2f), 22825u);
    EXPECT_EQ(hd::footUpSound(2, 0.17f), 22826u);
    Rig rig;
    rig.bear();
    rig.boss.life = 0.3f * kLife;
    rig.boss.updateDamageSmoke();
    rig.boss.updateDamageSmoke();
    EXPECT_EQ(countOf(rig.boss.signals.sounds, 22596), 1);
    rig.boss.createFootDownEffect(1, nullptr);
    EXPECT_TRUE(holdsEmitters(rig.boss.legFragment[1]));
    EXPECT_FALSE(holdsEmitters(rig.boss.legFragment[0])) << "leg 1's own fragment only";
    EXPECT_EQ(liveWithId(83), 1) << "leg 1's dust";
    rig.boss.createFootDownEffect(0, nullptr);
    for (uint16_t id : {277, 278}) EXPECT_EQ(liveWithId(id), 1) << "leg 0's step " << id;
}
