// The DangoMushi without a model: which hits hurt it, when a roll knocks
// it over, how long a roll lasts against a wall, where rocks and the egg
// fall, what its claw and its guard throw, its map-collision radius, and its
// machine from hiding to the roll.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CollInfo.h"
#include "Controller.h"
#include "Game/Bosses/BossBroods.h"
#include "Game/Fauna/DangoMushi.h"
#include "Game/GameSystem.h"
#include "Game/Fauna/Kabuto.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Sys/Triangle.h"
#include "tests/src/plugProjectBrasselU/rock_recorder.h"
#include "tests/src/plugProjectBrasselU/boss_kind_rig.h"
#include "tests/src/plugProjectBrasselU/boss_rig.h"
#include "tests/src/plugProjectBrasselU/kabuto_fixture.h"
#include "tests/support/captain_pool.h"

namespace dm = Game::DangoMushi;

namespace {

using Rig = bosstest::Rig<dm::Obj, dm::Parms>;
using bosstest::RecordingZibbi;

// WorldEffectsFirst stands before Rig in the base list, so it is constructed first and destroyed
// last. Swapping the two reverses both orders.
struct DangoRig : zbtest::WorldEffectsFirst, Rig {
    DangoRig() : Rig(9) {}
};
using zbtest::effects::holdsEmitters;
using zbtest::effects::liveWithId;

// The array reference takes exactly four characters and the terminator, so a tag of another length
// does not compile.
CollPart partTagged(const char (&tag)[5]) {
    CollPart part;
    part.tag = ID32(makeID32(tag));
    return part;
}

// Both captains start about 7071 from the origin, so a test that needs one in range has to move it
// there itself.
struct Captains : zbtest::Captains {
    Captains() { first->position = second->position = Vector3f(5000.0f, 0.0f, 5000.0f); }
};

// Distance over the ground; height is left out, so a falling object can be measured against a
// centre at any height.
float flat(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.z - b.z); }

} // namespace

// The back never; the belly while standing shows the effect but keeps the
// life; on its back between keys 0 and 3, or petrified anywhere, it hurts.
TEST(DangoMushi, OnlyTheBellyOnItsBackOrAPetrifiedBossTakesLife) {
    DangoRig rig;
    rig.bear();
    dm::Obj& b = rig.boss;
    zbtest::InteractionStub zibbi = zbtest::zibbiStub();
    zbtest::InteractionStub captain = zbtest::captainStub();
    CollPart back = partTagged("bod2");
    CollPart belly = partTagged("bod1");
    // Applies the gathered damage before reading the life. Each call therefore changes the boss,
    // and the expected values run on from one check to the next: 1000, then 950, then 900.
    auto life = [&] {
        b.applyDamage();
        return b.life;
    };
    EXPECT_FALSE(b.damageCallBack(&captain, 50.0f, &belly)) << "only Zibbis count";
    // The return value does not tell whether life is lost: this hit and the standing belly hit
    // both return true and leave the life at 1000.
    EXPECT_TRUE(b.damageCallBack(&zibbi, 50.0f, &back));
    EXPECT_EQ(life(), 1000.0f);
    EXPECT_EQ(liveWithId(677), 0) << "the back shows nothing";
    EXPECT_TRUE(b.damageCallBack(&zibbi, 50.0f, &belly));
    EXPECT_EQ(life(), 1000.0f) << "standing: invincible";
    EXPECT_EQ(liveWithId(677), 1) << "the belly's hit shows";

    b.machine.transit(&b, dm::kTurn, nullptr);
    rig.frame(0);
    b.damageCallBack(&zibbi, 50.0f, &belly);
    EXPECT_EQ(life(), 950.0f) << "between keys 0 and 3 of the turn";
    // Even while the belly is open the back stays closed, so the life keeps the 950 left by the
    // hit before.
    b.damageCallBack(&zibbi, 50.0f, &back);
    EXPECT_EQ(life(), 950.0f);
    rig.frame(3);
    b.damageCallBack(&zibbi, 50.0f, &belly);
    EXPECT_EQ(life(), 950.0f) << "after key 3";

    // Key 3 has already closed the belly's window and the next hit lands on the back, so the 50 it
    // takes can only come from petrification.
    b.statusFlags |= Game::EnemyBase::Petrified;
    b.clearTargetVelocity();
    b.damageCallBack(&zibbi, 50.0f, &back);
    EXPECT_EQ(life(), 900.0f) << "petrified: anywhere";
}

// Over 100 and steeper than 60 degrees into the wall, only while rolling.
TEST(DangoMushi, WhichWallHitsKnockItOver) {
    // The normals have length 1, so the angle test reduces to the cosine between velocity and
    // normal. A cosine of -0.5 is exactly 60 degrees from head-on and must not topple the boss;
    // -0.6 is about 53 degrees and must. Speed has the same strict limit: 100 is not enough.
    struct Case {
        Vector3f velocity;
        Vector3f normal;
        bool rolling;
        bool over;
    } cases[] = {
        {Vector3f(150.0f, 0.0f, 0.0f), Vector3f(-1.0f, 0.0f, 0.0f), true, true},
        {Vector3f(100.0f, 0.0f, 0.0f), Vector3f(-1.0f, 0.0f, 0.0f), true, false},       // speed 100
        {Vector3f(150.0f, 0.0f, 0.0f), Vector3f(-0.5f, 0.0f, 0.8660254f), true, false}, // v.N = -0.5
        {Vector3f(150.0f, 0.0f, 0.0f), Vector3f(-0.6f, 0.0f, 0.8f), true, true},
        {Vector3f(150.0f, 0.0f, 0.0f), Vector3f(-1.0f, 0.0f, 0.0f), false, false},
    };
    for (const Case& c : cases) {
        DangoRig rig;
        rig.bear();
        rig.boss.machine.transit(&rig.boss, dm::kAttack, nullptr);
        // Set by hand after the transit, because being in the attack state and actually rolling
        // are separate conditions. The last case is in the attack state without rolling and must
        // stay up.
        rig.boss.rolling = c.rolling;
        // The hit is judged by the saved velocity: it is the only speed the test sets, and the
        // cases at 100 and 150 differ in nothing else.
        rig.boss.savedVelocity = c.velocity;
        rig.boss.hitWall(c.normal);
        EXPECT_EQ(rig.state() == dm::kTurn, c.over) << c.velocity.x << "," << c.normal.x;
        EXPECT_EQ(liveWithId(675), c.over ? 1 : 0) << "the crash";
    }
}

// Against a wall the roll's 15 seconds pass five times as fast when slow,
// three times when fast.
TEST(DangoMushi, RollingAgainstAWallEndsSooner) {
    // The expected times are 15 / 5 = 3 s for a slow roll and 15 / 3 = 5 s for a fast one. The
    // pair 99 and 100 pins the border, with 100 already fast, and 180 shows that more speed
    // changes nothing further.
    struct Case {
        bool wall;
        float speed;
        float seconds;
    } cases[] = {{false, 50.0f, 15.0f}, {true, 99.0f, 3.0f}, {true, 100.0f, 5.0f}, {true, 180.0f, 5.0f}};
    Sys::Triangle wall;
    for (const Case& c : cases) {
        DangoRig rig;
        rig.bear();
        rig.boss.wallTriangle = c.wall ? &wall : nullptr;
        int frames = 0;
        // The roll counts as over once the timer passes 15. The cap of 1000 frames, about 33 s,
        // ends the loop should the timer stop advancing.
        while (rig.boss.stateTimer <= 15.0f && frames < 1000) {
            // Set anew before each update, so the case's speed holds whatever the update does to
            // the velocity.
            rig.boss.velocity = Vector3f(c.speed, 0.0f, 0.0f);
            rig.boss.updateRolling();
            ++frames;
        }
        EXPECT_NEAR(float(frames) / 30.0f, c.seconds, 0.05f) << c.speed;
        rig.boss.wallTriangle = nullptr;
    }
}

TEST(DangoMushi, FallObjectRings) {
    // Index 0 falls in a centre disc, 1 to 3 in a ring from 70, 4 to 9 in one from 140, and 10
    // starts the next at 220. Each band is 15 wide with its outer edge excluded, which is why the
    // largest sample is 0.999. The cases sit on the first and last index of the middle groups.
    struct Case {
        int index;
        float low, high;
    } cases[] = {{0, 0.0f, 15.0f},    {1, 70.0f, 85.0f},   {3, 70.0f, 85.0f},
                 {4, 140.0f, 155.0f}, {9, 140.0f, 155.0f}, {10, 220.0f, 235.0f}};
    for (const Case& c : cases)
        for (float u : {0.0f, 0.5f, 0.999f}) {
            const Vector3f d = dm::fallOffset(c.index, 1.0f, u, u);
            const float r = std::hypot(d.x, d.z);
            EXPECT_GE(r, c.low - 1e-3f) << c.index;
            EXPECT_LT(r, c.high) << c.index;
            EXPECT_EQ(d.y, 0.0f);
        }
}

// Ten rocks round the near captain, else round home; with all Zibbis
// following the captain the egg always falls, with none never.
TEST(DangoMushi, RocksFallOnTheNearCaptainOrRoundHomeAndTheEggByFollowers) {
    for (bool near : {true, false}) {
        DangoRig rig;
        Captains captains;
        Game::ZibbiMgr zibbis;
        Game::zibbiMgr = &zibbis;
        zbtest::EnemyMgrs mgrs;
        zbtest::RockRecorder rockMgr(20);
        Game::BroodStandInMgr<37> eggMgr(4);
        zbtest::RockRecorder* rocks = &rockMgr;
        Game::BroodStandInMgr<37>* eggs = &eggMgr;
        mgrs.add(19, rocks);
        mgrs.add(37, eggs);
        rig.bear(Vector3f(1000.0f, 0.0f, 0.0f));
        // Moved 200 from home, so rocks that fell round the boss could not pass for rocks round
        // home.
        rig.boss.position = Vector3f(1200.0f, 0.0f, 0.0f);
        const Vector3f centre = near ? Vector3f(1300.0f, 0.0f, 100.0f) : Vector3f(1000.0f, 0.0f, 0.0f);
        Controller pad(0);
        if (near) {
            captains.first->position = centre;
            captains.first->mController = &pad;
        }
        // With the captain near, he leads 20 of 20; otherwise the first captain leads 0 of 20.
        // These are the two ends of the range, so the egg's outcome is fixed in both runs.
        zibbis.liveCount = 20;
        captains.first->mPlate->mUsed = near ? 20 : 0;
        captains.second->mPlate->mUsed = 20;
        rig.boss.createFallObjects();
        ASSERT_EQ(rocks->given, dm::kRockCount);
        for (int i = 0; i < dm::kRockCount; ++i) {
            const float r = flat(rocks->stones[i].position, centre);
            // The same bands as in FallObjectRings, now measured from the chosen centre. The slack
            // is wider because coordinates above 1000 leave fewer digits for the difference.
            const float low = i == 0 ? 0.0f : i <= 3 ? 70.0f : 140.0f;
            EXPECT_GE(r, low - 1e-2f) << i;
            EXPECT_LT(r, low + 15.0f) << i;
            EXPECT_EQ(rocks->stones[i].inits, 1);
        }
        EXPECT_EQ(rocks->last.lifetime, 30.0f);
        // The rocks' shared set is widened so each sees the whole arena.
        EXPECT_EQ(rocks->parmSet.general.privateRadius.value, 1000.0f);
        EXPECT_EQ(rocks->parmSet.general.sightRadius.value, 1000.0f);
        // The nearest captain is the only one tested: the far one's
        // followers do not count.
        ASSERT_EQ(eggs->births.size(), near ? 1u : 0u);
        if (near) {
            // The egg lands within the innermost band round home even when the rocks fall round
            // the captain.
            EXPECT_LT(flat(eggs->births[0].position, rig.boss.homePosition), 15.0f);
            EXPECT_EQ(eggs->births[0].birthType, Game::kBirthDrop);
        }
        // The manager and the pad are locals, and the pad is destroyed before the captains. The
        // pointers to both are cleared here so that none outlives its target.
        zibbis.liveCount = 0;
        Game::zibbiMgr = nullptr;
        captains.first->mController = nullptr;
        captains.first->mPlate->mUsed = captains.second->mPlate->mUsed = 0;
    }
}

TEST(DangoMushi, NoZibbisInPlayNoEgg) {
    DangoRig rig;
    Game::ZibbiMgr zibbis;
    Game::zibbiMgr = &zibbis;
    rig.bear();
    // Asked twenty times, since an answer that hung on chance could be false once by luck.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(rig.boss.isEggDrop());
    Game::zibbiMgr = nullptr;
}

TEST(DangoMushi, RocksStopWhenTheManagerRunsOut) {
    DangoRig rig;
    zbtest::EnemyMgrs mgrs;
    zbtest::RockRecorder rockMgr(4);
    zbtest::RockRecorder* rocks = &rockMgr;
    mgrs.add(19, rocks);
    rig.bear();
    rig.boss.createFallObjects();
    // Four births succeed and one fails, making 5 requests; a loop that carried on regardless
    // would have asked for all ten rocks.
    EXPECT_EQ(rocks->asked, 5) << "the fifth finds none and ends the loop";
}

// A heavy (colour 3) Zibbi is flicked away from the boss; any other Zibbi
// and a captain are blown away at 300 with the attack power.
TEST(DangoMushi, TheClawFlicksHeavyZibbisAndBlowsOthersAway) {
    DangoRig rig;
    rig.parmSet.general.attackPower.value = 12.0f;
    rig.parmSet.general.shakeForce.value = 250.0f;
    rig.bear();
    RecordingZibbi heavy(Game::Zibbi::Purple);
    RecordingZibbi blue(Game::Zibbi::Blue);
    heavy.position = blue.position = Vector3f(0.0f, 0.0f, 50.0f);
    rig.boss.handHitCreature(&heavy);
    rig.boss.handHitCreature(&blue);
    EXPECT_TRUE(heavy.got(typeid(Game::InteractFlick)));
    // The flick and the blow state direction differently: for Zibbis at the same spot, z = 50, the
    // flick carries an angle of kPi while the blow carries a velocity towards +z.
    EXPECT_NEAR(normalizeAngle(heavy.lastAngle), kPi, 1e-4f) << "away from the boss";
    EXPECT_EQ(heavy.lastKnockback, 250.0f);
    EXPECT_TRUE(blue.got(typeid(Game::InteractHanaChirashi)));
    // The 300 applies along the ground and again upward, so the whole speed is about 424.
    EXPECT_NEAR(blue.lastVelocity.z, 300.0f, 1e-3f);
    EXPECT_EQ(blue.lastVelocity.y, 300.0f);
    EXPECT_EQ(blue.lastDamage, 12.0f);
    zbtest::InteractionStub captain = zbtest::captainStub();
    captain.at = Vector3f(50.0f, 0.0f, 0.0f);
    rig.boss.handHitCreature(&captain);
    ASSERT_EQ(captain.count(), 1);
    EXPECT_STREQ(captain.received[0], typeid(Game::InteractHanaChirashi).name());
}

// Each throw lets the thrown go from the list: every clinging Zibbi is
// still reached.
TEST(DangoMushi, TheGuardThrowsEveryClingingZibbi) {
    DangoRig rig;
    rig.bear();
    std::vector<RecordingZibbi> zibbis(4);
    // The heavy one sits between others, so both kinds of throw happen within one pass over the
    // list.
    zibbis[1].mKind = Game::Zibbi::Purple;
    for (RecordingZibbi& z : zibbis) ASSERT_TRUE(z.startStick(&rig.boss, nullptr));
    ASSERT_EQ(rig.boss.stuckZibbiCount, 4);
    rig.boss.setBodyGuard(true);
    // Exactly one interaction each: 0 would mean a Zibbi was skipped as the list shrank, 2 that
    // one was thrown twice.
    for (const RecordingZibbi& z : zibbis) EXPECT_EQ(z.received.size(), 1u);
    EXPECT_TRUE(zibbis[1].got(typeid(Game::InteractFlick)));
    EXPECT_TRUE(zibbis[0].got(typeid(Game::InteractHanaChirashi)));
    EXPECT_EQ(rig.boss.stuckZibbiCount, 0);
}

TEST(DangoMushi, TheMapCollisionRadiusMovesAt250PerSecondBetween60And120) {
    DangoRig rig;
    rig.bear();
    // The boss changes the parameter itself, so this reference follows each step without being
    // read again.
    float& radius = rig.parmSet.general.mapCollRadius.value;
    EXPECT_EQ(radius, 120.0f);
    rig.boss.rollingCollision = true;
    rig.boss.updateMapCollisionRadius();
    // One frame takes off 250 / 30 = 8.33, leaving 111.67. Thirty more could take off 250, far
    // more than the 51.67 left, so the exact 60 afterwards proves the lower limit.
    EXPECT_NEAR(radius, 120.0f - 250.0f / 30.0f, 1e-3f);
    for (int i = 0; i < 30; ++i) rig.boss.updateMapCollisionRadius();
    EXPECT_EQ(radius, 60.0f);
    rig.boss.rollingCollision = false;
    // At 90 frames a second a step is 250 / 90 = 2.78, which shows that the change follows the
    // frame time and not the frame count.
    rig.world.setFrameTime(zbtest::kFrame90);
    rig.boss.updateMapCollisionRadius();
    EXPECT_NEAR(radius, 60.0f + 250.0f / 90.0f, 1e-3f);
    for (int i = 0; i < 90; ++i) rig.boss.updateMapCollisionRadius();
    EXPECT_EQ(radius, 120.0f);
}

// Hidden until a captain comes within the private distance; the shadow
// grows for about 1.67 s; then it bursts out and rolls at one in front.
TEST(DangoMushi, FromHidingToTheRoll) {
    DangoRig rig;
    Captains captains;
    rig.parmSet.general.privateRadius.value = 70.0f;
    rig.bear();
    EXPECT_EQ(rig.state(), dm::kStay);
    rig.frame();
    EXPECT_EQ(rig.boss.appearFade, 0.0f);
    captains.first->position = Vector3f(0.0f, 0.0f, 60.0f);
    int frames = 0;
    while (rig.state() == dm::kStay && frames < 100) {
        rig.frame();
        ++frames;
    }
    EXPECT_EQ(rig.state(), dm::kAppear);
    // The fade fills at 0.6 a second, so it takes 1 / 0.6 = 1.67 s, or 50 frames; the tolerance is
    // one and a half frames.
    EXPECT_NEAR(float(frames) / 30.0f, 1.0f / 0.6f, 0.05f);
    ASSERT_FALSE(rig.boss.signals.sounds.empty());
    EXPECT_EQ(rig.boss.signals.sounds[0], 22909u);
    rig.frame(1000);
    EXPECT_EQ(rig.state(), dm::kAttack) << "a captain 60 ahead is within 70 and the 15 degrees";
    EXPECT_TRUE(rig.boss.rollingCollision);
    // Entering the attack already turns on the rolling collision, but the roll and its effect are
    // checked only after key 4.
    rig.frame(4);
    EXPECT_TRUE(rig.boss.rolling);
    EXPECT_TRUE(holdsEmitters(rig.boss.runEffect));
}

TEST(DangoMushi, InTheEncyclopediaItIsBornAppearingAndPicksNoTarget) {
    DangoRig rig;
    Captains captains;
    Game::GameSystem system(nullptr);
    system.mMode = Game::GAME_MODE_ENCYCLOPEDIA;
    // Has to be set before the birth, which chooses the first state. The captains are still far
    // off then, so nearness cannot be what makes the boss appear.
    Game::gameSystem = &system;
    rig.bear();
    EXPECT_EQ(rig.state(), dm::kAppear);
    captains.first->position = Vector3f(0.0f, 0.0f, 30.0f);
    rig.frame(1000);
    EXPECT_EQ(rig.state(), dm::kWait);
    Game::gameSystem = nullptr;
}

// The first animation runs at 60 frames a second, once per frame.
TEST(DangoMushi, ItsFirstAnimationRunsAtSixtyFramesASecond) {
    DangoRig rig;
    rig.bear();
    rig.boss.machine.transit(&rig.boss, dm::kWait, nullptr);
    const float before = rig.boss.getMotionFrame();
    rig.boss.updateAnimation();
    // At 30 game frames a second, 60 animation frames a second make a step of 2; advancing twice
    // in one update would give 4.
    EXPECT_NEAR(rig.boss.getMotionFrame() - before, 2.0f, 1e-4f);
}
