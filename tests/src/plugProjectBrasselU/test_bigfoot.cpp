// BigFoot's behaviour without a model: its leg record, walk times, step and
// fury sounds, what it stamps on, which hits hurt it, where its fury smokes
// sit, its machine from stay to walk and the end of a wait with no state
// chosen, the egg bugs of its death and its colour frame by life.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CollInfo.h"
#include "Game/BigFoot.h"
#include "Game/CameraMgr.h"
#include "Game/EnemySoundObj.h"
#include "Game/TamagoMushi.h"
#include "Sys/Triangle.h"
#include "pc_port/bramlow_stubs/os_time.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"

namespace bf = Game::BigFoot;

namespace {

constexpr float kLife = 1000.0f;

struct Rig {
    Rig() {
        boss.parms = &parmSet;
        boss.soundObj = &sound;
        parmSet.general.fp00.value = kLife;
        for (int i = 0; i < 4; ++i) anims.add(60);
        boss.animator->setAnimMgr(&anims.mgr);
    }
    ~Rig() { boss.soundObj = nullptr; }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void bear() {
        boss.onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        boss.init(nullptr);
        boss.life = kLife;
        boss.signals.clearLog();
    }
    // The animator's key event of this frame.
    void key(int type) {
        boss.animKeyEvent->type = type;
        boss.animKeyEvent->pending = 1;
    }
    int state() { return boss.machine.getCurrID(&boss); }

    zbtest::BossWorld world{zbtest::kFrame30};
    // The dead, stay and land, wait and flick motions.
    zbtest::Anims anims;
    bf::Parms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBoss, nullptr};
    bf::Obj boss;
};

} // namespace

TEST(BigFoot, SetIKParameterWritesTheLegRecordOfEitherWalk) {
    Rig rig;
    rig.parmSet.general.fp06.value = 88.0f;
    rig.parmSet.general.fp28.value = 45.0f;
    rig.parmSet.proper.fp16.value = 150.0f;
    rig.parmSet.proper.fp14.value = -4.0f;
    const Game::IKLegParms& r = rig.boss.legParm;
    rig.boss.setIKParameter();
    EXPECT_EQ(r.probeCount, 12);
    EXPECT_EQ(r.tipOffset, 10.0f);
    EXPECT_EQ(r.probeRadius, 40.0f);
    EXPECT_EQ(r.pathMidFraction, 0.75f) << "kept";
    EXPECT_EQ(r.liftHeight, 120.0f);
    EXPECT_EQ(r.baseRate, 3.0f);
    EXPECT_EQ(r.raiseRateChange, -0.2f);
    EXPECT_EQ(r.lowerRateChange, 0.5f);
    EXPECT_EQ(r.maxRateOffset, 10.0f);
    EXPECT_EQ(r.minRateOffset, -2.5f);
    EXPECT_EQ(r.maxTilt, 0.5f);
    EXPECT_EQ(r.maxStride, 88.0f);
    EXPECT_EQ(r.minStride, 0.0f) << "kept";
    EXPECT_EQ(r.walkTurnLimit, 30.0f) << "kept";
    EXPECT_EQ(r.maxTurn, 45.0f);
    EXPECT_EQ(r.bodySpring, 0.1f);
    EXPECT_EQ(r.bodyDamping, 0.7f);
    EXPECT_EQ(r.footfallKick, -1.5f);
    rig.boss.fastWalk = true;
    rig.boss.setIKParameter();
    EXPECT_EQ(r.liftHeight, 150.0f);
    EXPECT_EQ(r.minRateOffset, -4.0f);
}

TEST(BigFoot, AWalkLastsHalfToOneAndAHalfItsMeanTime) {
    EXPECT_FLOAT_EQ(bf::walkTimeFrom(10.0f, 0), 5.0f);
    EXPECT_NEAR(bf::walkTimeFrom(10.0f, 32767), 14.9997f, 1e-4f);
    Rig rig;
    pc_srand(7);
    const int r = pc_rand();
    pc_srand(7);
    rig.boss.setNormalWalkTime();
    EXPECT_FLOAT_EQ(rig.boss.walkTime, bf::walkTimeFrom(10.0f, r));
    pc_srand(7);
    rig.boss.setShakeOffWalkTime();
    EXPECT_FLOAT_EQ(rig.boss.walkTime, bf::walkTimeFrom(3.0f, r));
}

TEST(BigFoot, StepSoundsFollowLifeAndTheFastWalk) {
    struct Case {
        float ratio;
        bool fast;
        uint32_t sound;
    };
    const Case cases[] = {{1.0f, false, 22600}, {0.35f, false, 22600}, {0.3499f, false, 22601},
                          {0.175f, false, 22601}, {0.1f, false, 22602}, {0.9f, true, 22603}};
    for (const Case& c : cases) {
        Rig rig;
        rig.boss.life = c.ratio * kLife;
        rig.boss.fastWalk = c.fast;
        rig.boss.footUp(1, nullptr);
        ASSERT_EQ(rig.boss.signals.sounds.size(), 1u);
        EXPECT_EQ(rig.boss.signals.sounds[0], c.sound) << c.ratio << (c.fast ? " fast" : "");
        EXPECT_TRUE(rig.boss.footLand[1]->running);
        EXPECT_FALSE(rig.boss.footWater[1]->running);
    }
}

TEST(BigFoot, FuryBeginsBelowAThirdOfLifeAndHoldsAtTheEdge) {
    Rig rig;
    rig.boss.life = 0.35f * kLife;
    rig.boss.updateFury();
    EXPECT_FALSE(rig.boss.furious) << "exactly 0.35 starts nothing";
    rig.boss.life = 0.34f * kLife;
    rig.boss.updateFury();
    EXPECT_TRUE(rig.boss.furious);
    EXPECT_EQ(rig.boss.signals.sounds, std::vector<uint32_t>{22596});
    for (Game::BossEffect* smoke : rig.boss.furySmokes) EXPECT_TRUE(smoke->running);
    rig.boss.life = 0.35f * kLife;
    rig.boss.updateFury();
    EXPECT_TRUE(rig.boss.furious) << "exactly 0.35 ends nothing";
    rig.boss.life = 0.5f * kLife;
    rig.boss.updateFury();
    EXPECT_FALSE(rig.boss.furious);
    for (Game::BossEffect* smoke : rig.boss.furySmokes) EXPECT_FALSE(smoke->running);
}

TEST(BigFoot, TheFurySmokesNeverShareALeg) {
    Rig rig;
    for (int seed = 1; seed <= 1000; ++seed) {
        pc_srand(uint32_t(seed));
        rig.boss.startFurySmokes();
        std::set<int> legs;
        for (Game::BossEffect* smoke : rig.boss.furySmokes) {
            const ptrdiff_t index = smoke->chase - &rig.boss.legPoints[0][0];
            const int point = int(index % bf::kLegPoints);
            legs.insert(int(index / bf::kLegPoints));
            EXPECT_TRUE(point == 1 || point == 2) << "seed " << seed;
        }
        ASSERT_EQ(legs.size(), 3u) << "seed " << seed;
    }
}

TEST(BigFoot, ADescendingFootPressesWhatStandsUnderIt) {
    Rig rig;
    rig.boss.parmSet().general.fp24.value = 35.0f;
    CollPart foot;
    foot.tag = ID32(makeID32("rhsp"));
    CollPart other;
    Sys::Triangle floor;
    rig.boss.legs.legState[0] = Game::IKLegSystem::kStepping;
    rig.boss.legs.legs[0].progress = 1.5f;

    auto grounded = zbtest::zibbiStub();
    grounded.flags |= Game::Creature::kFlagAlive;
    grounded.floorTriangle = &floor;
    Game::CollEvent hit{&grounded, &other, &foot};
    rig.boss.collisionCallback(hit);
    ASSERT_EQ(grounded.count(), 1);
    EXPECT_NE(std::string(grounded.received[0]).find("InteractPress"), std::string::npos);

    auto airborne = zbtest::zibbiStub();
    airborne.flags |= Game::Creature::kFlagAlive;
    Game::CollEvent jump{&airborne, &other, &foot};
    rig.boss.collisionCallback(jump);
    EXPECT_EQ(airborne.count(), 0) << "in the air: not crushed";

    auto enemy = zbtest::InteractionStub(Game::Creature::kTypeTeki);
    enemy.flags |= Game::Creature::kFlagAlive;
    enemy.floorTriangle = &floor;
    Game::CollEvent crush{&enemy, &other, &foot};
    rig.boss.collisionCallback(crush);
    ASSERT_EQ(enemy.count(), 1);
    EXPECT_NE(std::string(enemy.received[0]).find("InteractAttack"), std::string::npos);

    rig.boss.legs.legs[0].progress = 0.5f;
    auto early = zbtest::zibbiStub();
    early.flags |= Game::Creature::kFlagAlive;
    early.floorTriangle = &floor;
    Game::CollEvent rising{&early, &other, &foot};
    rig.boss.collisionCallback(rising);
    EXPECT_EQ(early.count(), 0) << "a foot on its way up presses nothing";
}

TEST(BigFoot, OnlyAZibbiClingingToItHurtsIt) {
    Rig rig;
    CollPart part;
    auto loose = zbtest::zibbiStub();
    EXPECT_FALSE(rig.boss.damageCallBack(&loose, 10.0f, &part));
    auto clinging = zbtest::zibbiStub();
    clinging.stickTarget = &rig.boss;
    EXPECT_FALSE(rig.boss.damageCallBack(&clinging, 10.0f, nullptr)) << "no part given";
    EXPECT_TRUE(rig.boss.damageCallBack(&clinging, 10.0f, &part));
    auto captain = zbtest::captainStub();
    captain.stickTarget = &rig.boss;
    EXPECT_FALSE(rig.boss.damageCallBack(&captain, 10.0f, &part));
    clinging.stickTarget = nullptr;
    captain.stickTarget = nullptr;
}

TEST(BigFoot, TheMachineRunsFromLandingThroughTheWaitToTheWalk) {
    Rig rig;
    rig.bear();
    EXPECT_EQ(rig.state(), bf::kStay);
    EXPECT_TRUE(rig.boss.statusFlags & Game::EnemyBase::NoDraw);
    rig.boss.machine.transit(&rig.boss, bf::kLand, nullptr);
    EXPECT_FLOAT_EQ(rig.boss.appearScale, 0.001f);
    Game::CameraMgr::resetForTest();
    rig.key(2);
    rig.boss.machine.exec(&rig.boss);
    EXPECT_EQ(Game::CameraMgr::sLast.type, 15) << "the touch-down shakes";
    EXPECT_EQ(rig.boss.signals.positional.size(), 4u) << "four feet land";
    rig.key(1000);
    rig.boss.machine.exec(&rig.boss);
    EXPECT_EQ(rig.state(), bf::kWait);
    EXPECT_EQ(rig.boss.signals.appear, std::vector<bool>{true});
    EXPECT_EQ(rig.boss.appearScale, 1.0f);
    rig.boss.animKeyEvent->pending = 0;
    rig.world.run(149, [&](int) { rig.boss.machine.exec(&rig.boss); });
    EXPECT_EQ(rig.boss.nextState, -1) << "not past 5 s yet";
    rig.world.run(2, [&](int) { rig.boss.machine.exec(&rig.boss); });
    EXPECT_EQ(rig.boss.nextState, bf::kWalk);
    EXPECT_EQ(rig.state(), bf::kWait) << "the wait ends with its animation";
    rig.key(1000);
    rig.boss.machine.exec(&rig.boss);
    EXPECT_EQ(rig.state(), bf::kWalk);
}

// The waiting animation may end before any condition chose the next state:
// the boss keeps waiting, and the machine says so once.
TEST(BigFoot, AWaitEndingWithNoStateChosenKeepsWaiting) {
    Rig rig;
    rig.bear();
    rig.boss.machine.transit(&rig.boss, bf::kWait, nullptr);
    testing::internal::CaptureStdout();
    rig.key(1000);
    rig.boss.machine.exec(&rig.boss);
    rig.key(1000);
    rig.boss.machine.exec(&rig.boss);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rig.state(), bf::kWait);
    size_t lines = 0;
    for (size_t at = out.find("transit to no state"); at != std::string::npos;
         at = out.find("transit to no state", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << out;
}

TEST(BigFoot, TheColourFrameFollowsLife) {
    Rig rig;
    for (float ratio : {1.0f, 0.5f, 0.0f}) {
        rig.boss.life = ratio * kLife;
        rig.boss.updateMaterialAnimation();
        EXPECT_FLOAT_EQ(rig.boss.colourFrame, (1.0f - ratio) * 50.0f);
    }
}

TEST(BigFootDeathTest, ABossSoundObjectOfAnotherKindStopsNamingTheKind) {
    auto askWithPlainSound = [] {
        Rig rig;
        Game::EnemySoundObj plain(Game::EnemySoundObj::kBase, nullptr);
        rig.boss.soundObj = &plain;
        rig.boss.requestBossBgm(2);
    };
    EXPECT_DEATH(askWithPlainSound(), "Z2Assert: sound object of kind 1 is not a boss's");
}
