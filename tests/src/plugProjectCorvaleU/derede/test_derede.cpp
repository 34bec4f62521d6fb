// The Derede family: birth asleep, the collision filter and the touches that
// wake it, damage with and without a part, the caution, lost and turn rules
// at their defaults, the missed bite and its slam, the shake-off, the
// territory, the blue one's waking distance, the yellow one's glow, the
// shared model of the colours and their two textures, the family's one line
// for an end event without a next state, and the life gauge record.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/CellPyramid.h"
#include "Game/Fauna/Derede.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "LifeGauge.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "SysShape/Model.h"
#include "tests/src/plugProjectCorvaleU/derede/derede_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/enemy_move_fixture.h"
#include "tests/support/live_emitters.h"

using namespace Game;
using deredetest::Prey;
using deredetest::TestBlue;
using deredetest::TestRed;
using deredetest::TestYellow;

namespace {

constexpr float kDeredeRates[] = {1.0f / 30.0f, 1.0f / 90.0f};

} // namespace

TEST(Derede, ADeredeIsBornAsleepWithItsSleepAnimationUnderWayAndHoldsStill) {
    elifetest::World world(1.0f / 30.0f);
    TestRed d;
    d.bear(Vector3f(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(d.state(), DeredeBase::kSleep);
    EXPECT_EQ(d.getCurrAnimIndex(), 4);
    EXPECT_FLOAT_EQ(d.getMotionFrame(), 70.0f);
    EXPECT_TRUE(d.statusFlags & EnemyBase::HoldStill);
    EXPECT_FLOAT_EQ(d.lodParm.nearThreshold, 0.2f);
    EXPECT_FLOAT_EQ(d.lodParm.middleThreshold, 0.075f);
    EXPECT_EQ(d.homePosition.x, 100.0f);
    // Untouched it sleeps on.
    d.frame();
    EXPECT_FALSE(d.isStopMotion());
    EXPECT_EQ(d.state(), DeredeBase::kSleep);
}

// The model lives in a heap of its own, in a child, as the game's enemy heap
// holds it.
TEST(Derede, ItsFiveMouthsRideOnTheBiteJointsAndTheShadowFollowsTheJaw) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        elifetest::World world(1.0f / 30.0f);
        deredetest::JointedModel body;
        TestRed d;
        d.model = body.model.get();
        d.initMouthSlots();
        HCHECK_EQ(d.mouthSlots.count, 5);
        const char* joints[] = {"kamu1", "kamu2", "kamu3", "kamu4", "kamu5"};
        for (int i = 0; i < 5; ++i) {
            HCHECK(d.mouthSlots.getSlot(i)->radius == 35.0f);
            HCHECK(d.mouthSlots.getSlot(i)->joint == body.model->getJoint(joints[i]));
            HCHECK(d.mouthSlots.getSlot(i)->joint != nullptr);
        }
        d.bear(Vector3f(0.0f, 0.0f, 0.0f));
        HCHECK(d.jaw == body.model->getJoint("ago"));
        // The jaw 40 ahead and 10 up: the shadow never below 5 over the
        // body, the map collision centred under the head.
        body.place("ago", Vector3f(0.0f, 10.0f, 40.0f));
        ShadowParam shadow;
        d.getShadowParam(shadow);
        HCHECK(shadow.position.y == 5.0f);
        HCHECK(shadow.position.z == 40.0f);
        HCHECK(shadow.height == 100.0f);
        HCHECK(shadow.radius == 32.0f);
        body.place("ago", Vector3f(0.0f, 50.0f, 40.0f));
        d.getShadowParam(shadow);
        HCHECK(shadow.position.y == 32.5f);
        const Vector3f offset = d.getCollisionOffset();
        HCHECK(offset.z == 40.0f);
        HCHECK(offset.y == 0.0f);
    }));
}

TEST(Derede, AModelWithoutTheJawIsSaidOnceAndTheBodyStandsIn) {
    const zbtest::ChildResult run = heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        elifetest::World world(1.0f / 30.0f);
        deredetest::JointedModel body(deredetest::JointedModel::kWithoutJaw);
        TestBlue first;
        first.model = body.model.get();
        first.bear(Vector3f(5.0f, 0.0f, 7.0f));
        TestBlue second;
        second.model = body.model.get();
        second.bear(Vector3f(5.0f, 0.0f, 7.0f));
        HCHECK(first.jaw == nullptr);
        ShadowParam shadow;
        first.getShadowParam(shadow);
        HCHECK(shadow.position.x == 5.0f);
        HCHECK(first.getCollisionOffset().x == 0.0f);
    });
    EXPECT_CHILD_OK(run);
    const std::string line = "(42): no joint \"ago\"";
    ASSERT_NE(run.out.find(line), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(line), run.out.rfind(line)) << run.out;
}

// Other Deredes, the small ones, the egg, the pellet plant and the
// butterflies are passed by; a pellet thief, or any enemy that turned
// cautious, is felt, and a touch wakes the sleeper.
TEST(Derede, TheCollisionFilterPassesItsKinDisregardsTheRestAndATouchWakesIt) {
    struct Case {
        int type;
        uint8_t battle;
        bool felt;
    };
    const Case cases[] = {
        {0, EnemyBase::kBattleAggressive, false},  {1, EnemyBase::kBattleAggressive, false},
        {2, EnemyBase::kBattleAggressive, false},  {37, EnemyBase::kBattleAggressive, false},
        {42, EnemyBase::kBattleAggressive, false}, {43, EnemyBase::kBattleAggressive, false},
        {44, EnemyBase::kBattleAggressive, false}, {45, EnemyBase::kBattleAggressive, false},
        {77, EnemyBase::kBattleAggressive, false}, {38, EnemyBase::kBattleAggressive, true},
        {40, EnemyBase::kBattleAggressive, true},  {2, EnemyBase::kBattleCautious, true},
        {75, EnemyBase::kBattleAggressive, true},
    };
    for (const Case& c : cases) {
        elifetest::World world(1.0f / 30.0f);
        TestRed d;
        d.bear();
        zbtest::TestEnemy other(c.type);
        other.battleState = c.battle;
        CollEvent touch;
        touch.other = &other;
        d.collisionCallback(touch);
        EXPECT_EQ((d.statusFlags & EnemyBase::CollisionEventSet) != 0, c.felt) << c.type;
    }
    // An enemy that refuses collisions is never felt.
    struct Shy : zbtest::TestEnemy {
        Shy() : TestEnemy(75) {}
        bool acceptsCollision(int) override { return false; }
    };
    elifetest::World world(1.0f / 30.0f);
    TestRed d;
    d.bear();
    Shy shy;
    CollEvent touch;
    touch.other = &shy;
    d.collisionCallback(touch);
    EXPECT_FALSE(d.statusFlags & EnemyBase::CollisionEventSet);
    // A pellet thief wakes it: at double speed to the end of the cycle,
    // then it turns.
    zbtest::TestEnemy thief(38);
    touch.other = &thief;
    d.collisionCallback(touch);
    d.frame();
    EXPECT_TRUE(d.isStopMotion());
    EXPECT_FLOAT_EQ(d.animator->speed, 60.0f);
    d.frame(1000);
    EXPECT_EQ(d.state(), DeredeBase::kTurn);
    EXPECT_FALSE(d.statusFlags & EnemyBase::HoldStill);
    EXPECT_FLOAT_EQ(d.animator->speed, 40.0f);
}

TEST(Derede, DamageOnAPartCountsInFullAndOneHitWithoutOneAQuarterAndAFifth) {
    struct Case {
        bool onPart;
        float damage;
        float hits;
    };
    const Case cases[] = {{true, 40.0f, 1.0f}, {false, 10.0f, 0.2f}};
    for (const Case& c : cases) {
        elifetest::World world(1.0f / 30.0f);
        TestRed d;
        d.bear();
        CollPart part;
        EXPECT_TRUE(d.damageCallBack(nullptr, 40.0f, c.onPart ? &part : nullptr));
        EXPECT_FLOAT_EQ(d.frameDamage, c.damage) << c.onPart;
        EXPECT_FLOAT_EQ(d.shakeHitCount, c.hits) << c.onPart;
        EXPECT_TRUE(d.statusFlags & EnemyBase::Damaged);
    }
}

// With the default parameters: far on the ground at nearly its height the
// prey is lost, far above it is kept; in the caution time it sees all round.
TEST(Derede, AtTheDefaultsFarPreyAtItsHeightIsLostAndCautionSeesAllRound) {
    elifetest::World world(1.0f / 30.0f);
    TestRed d;
    d.bear();
    d.sightAngle = 90.0f;
    struct Case {
        float up;
        bool lost;
    };
    for (Case c : {Case{40.0f, true}, Case{60.0f, false}}) {
        Prey target(Creature::kTypeNavi, Vector3f(0.0f, c.up, 250.0f));
        d.targetCreature = &target;
        EXPECT_EQ(d.isTargetLost(), c.lost) << c.up;
    }
    // Behind it, out of its sight angle: lost however near.
    Prey behind(Creature::kTypeNavi, Vector3f(0.0f, 0.0f, -50.0f));
    d.targetCreature = &behind;
    EXPECT_TRUE(d.isTargetLost());
    d.cautionTimer = 0.0f;
    d.updateCaution();
    EXPECT_EQ(d.sightAngle, 180.0f);
    EXPECT_EQ(d.searchAngle, 180.0f);
    EXPECT_FALSE(d.isTargetLost());
    d.cautionTimer = d.parmSet.general.alertTime.value;
    d.updateCaution();
    EXPECT_EQ(d.sightAngle, d.parmSet.general.sightAngle.value);
    EXPECT_EQ(d.searchAngle, d.parmSet.general.searchAngle.value);
}

TEST(Derede, FreeZibbisAtItsFeetTakeATenthOfTheTurnEachUpToTen) {
    struct Case {
        int zibbis;
        float share;
    };
    for (Case c : {Case{0, 1.0f}, Case{5, 0.55f}, Case{10, 0.1f}, Case{25, 0.1f}})
        EXPECT_NEAR(DeredeBase::Obj::turnLimit(c.zibbis, 180.0f, 1.0f), c.share * kPi, 1e-5f) << c.zibbis;
    // Ten at its feet, the prey right behind: at 30 and 90 frames a second
    // the turn of one frame is a tenth of the largest, scaled to the frame.
    for (float rate : kDeredeRates) {
        elifetest::World world(rate);
        deredetest::Zibbis crowd(10);
        TestRed d;
        d.bear();
        d.parmSet.general.turnSpeedRate.value = 1.0f;
        for (Zibbi* z : crowd.all) z->position = Vector3f(10.0f, 0.0f, 0.0f);
        EXPECT_EQ(d.countFreeZibbiNear(), 10);
        d.turnToPoint(Vector3f(1.0f, 0.0f, -100.0f));
        const float expected = 0.1f * d.parmSet.general.turnSpeedMax.value * kPi / 180.0f * rate * 30.0f;
        EXPECT_NEAR(d.faceDir, expected, 1e-5f) << rate;
    }
}

TEST(Derede, AMissedBitePlaysTheMissAndSlamsTheGroundAtItsKeyTwo) {
    elifetest::World world(1.0f / 30.0f);
    TestRed d;
    d.bear();
    d.position = Vector3f(0.0f, 0.0f, 500.0f);
    d.transitTo(DeredeBase::kAttack);
    EXPECT_EQ(d.getCurrAnimIndex(), 0);
    d.frame(2);
    EXPECT_EQ(d.getCurrAnimIndex(), 8);
    EXPECT_EQ(zbtest::effects::liveWithId(83), 0);
    d.frame(2);
    EXPECT_EQ(zbtest::effects::liveWithId(83), 1);
    // Nothing left to bite: home.
    d.frame(1000);
    EXPECT_EQ(d.state(), DeredeBase::kTurnToHome);
}

TEST(Derede, ABiteThatReachesACaptainSaysTheFirstAttackOnce) {
    elifetest::World world(1.0f / 30.0f);
    EnemyFunc::resetFirstNotesForTest();
    zbtest::Captains captains;
    TestRed d;
    d.bear();
    captains.first->position = Vector3f(0.0f, 0.0f, 20.0f);
    captains.second->position = Vector3f(0.0f, 0.0f, 5000.0f);
    d.transitTo(DeredeBase::kAttack);
    testing::internal::CaptureStdout();
    d.frame(2);
    d.transitTo(DeredeBase::kAttack);
    d.frame(2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(d.getCurrAnimIndex(), 0);
    const std::string line = "(2): first attack";
    ASSERT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(out.find(line), out.rfind(line));
}

TEST(Derede, TheShakeOffCountsNoHitsAndGoesBackToTheStateItBrokeInto) {
    elifetest::World world(1.0f / 30.0f);
    TestRed d;
    d.bear();
    d.transitTo(DeredeBase::kWalk);
    d.transitTo(DeredeBase::kFlick);
    EXPECT_EQ(d.getCurrAnimIndex(), 2);
    CollPart part;
    d.damageCallBack(nullptr, 10.0f, &part);
    EXPECT_EQ(d.shakeHitCount, 0.0f);
    d.frame(2);
    d.frame(1000);
    EXPECT_EQ(d.state(), DeredeBase::kWalk);
    d.damageCallBack(nullptr, 10.0f, &part);
    EXPECT_EQ(d.shakeHitCount, 1.0f);
}

TEST(Derede, AChaseBeyondTheTerritoryTurnsHomeEvenWithPreyInSight) {
    elifetest::World world(1.0f / 30.0f);
    zbtest::Captains captains;
    TestRed d;
    d.bear();
    const float territory = d.parmSet.general.territoryRadius.value;
    d.position = Vector3f(0.0f, 0.0f, territory + 10.0f);
    captains.first->position = Vector3f(0.0f, 0.0f, territory + 120.0f);
    captains.second->position = Vector3f(0.0f, 0.0f, territory + 130.0f);
    d.transitTo(DeredeBase::kWalk);
    d.frame();
    EXPECT_TRUE(d.isStopMotion());
    EXPECT_EQ(d.targetVelocity.z, 0.0f);
    d.frame(1000);
    EXPECT_EQ(d.state(), DeredeBase::kTurnToHome);
}

// The blue one wakes at a captain or Zibbi within fp03 on the ground,
// touched or not; the red one only at a touch.
TEST(Derede, TheBlueOneWakesAtPreyWithinItsWakingDistanceTheRedOneDoesNot) {
    struct Case {
        float at;
        bool wakes;
    };
    for (Case c : {Case{399.0f, true}, Case{401.0f, false}}) {
        elifetest::World world(1.0f / 30.0f);
        deredetest::Pyramid cells;
        Prey& zibbi = cells.add(Creature::kTypeZibbi, Vector3f(c.at, 30.0f, 0.0f));
        (void)zibbi;
        TestBlue blue;
        blue.bear();
        EXPECT_EQ(blue.shouldWakeUp(), c.wakes) << c.at;
        TestRed red;
        red.bear();
        EXPECT_FALSE(red.shouldWakeUp()) << c.at;
    }
}

TEST(Derede, TheYellowGlowFallsBelowHalfLifeClimbsAboveAndRearmsFrom246) {
    struct Case {
        uint8_t alpha;
        bool petrified;
        bool belowHalf;
        bool armedBefore;
        uint8_t next;
        bool armedAfter;
        bool burst;
    };
    const Case cases[] = {
        {255, false, true, true, 205, false, true},    {205, false, true, false, 155, false, false},
        {30, false, true, false, 0, false, false},     {100, false, false, false, 110, false, false},
        {245, false, false, false, 255, false, false}, {246, false, false, false, 255, true, false},
        {255, true, true, true, 245, true, false},     {5, true, false, false, 0, false, false},
    };
    for (const Case& c : cases) {
        bool armed = c.armedBefore;
        bool burst = false;
        EXPECT_EQ(YellowDerede::Obj::nextGlowAlpha(c.alpha, c.petrified, c.belowHalf, armed, burst), c.next)
            << int(c.alpha);
        EXPECT_EQ(armed, c.armedAfter) << int(c.alpha);
        EXPECT_EQ(burst, c.burst) << int(c.alpha);
    }
    // On the beast: below half the burst (660) comes once.
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        elifetest::World world(1.0f / 30.0f);
        deredetest::JointedModel body;
        TestYellow y;
        y.model = body.model.get();
        y.bear();
        for (uint16_t id : {643, 644, 645}) HCHECK_EQ(zbtest::effects::keptWithId(id), 1);
        y.maxLife = 100.0f;
        y.life = 40.0f;
        y.updateGlow();
        y.updateGlow();
        HCHECK_EQ(y.glowAlpha, 155);
        HCHECK_EQ(zbtest::effects::liveWithId(660), 1);
        for (efx::TChaseMtx& emitter : y.glow.mItems) HCHECK_EQ(int(emitter.mEmitter->mGlobalPrimary.a), 155);
        // An animation without curves gives both rays length 1, bristle 0.25
        // and no vibration; they take the beast's scale, the core keeps its
        // own.
        EffectAnimator::Mgr curves;
        curves.create();
        y.effectAnimations = &curves;
        y.scaleFactor = 1.5f;
        y.startMotion(1, nullptr);
        y.updateGlow();
        for (int ray : {1, 2}) {
            const QPABaseEmitter* e = y.glow.mItems[ray].mEmitter;
            HCHECK_EQ(e->mGlobalParticleScale[1], 1.0f);
            HCHECK_EQ(e->mSpeedFromCentre, 0.25f);
            HCHECK_EQ(e->mSpread, 0.0f);
            HCHECK_EQ(e->mGlobalScale.y, 1.5f);
        }
        HCHECK_EQ(y.glow.mItems[0].mEmitter->mGlobalScale.y, 1.0f);
        // Motion 0's curves at frame 45: both rays spread 0.3; the core
        // keeps its own spread.
        const float coreSpread = y.glow.mItems[0].mEmitter->mSpread;
        y.startMotion(0, nullptr);
        y.animator->getAnimator().frame = 45.0f;
        y.updateGlow();
        for (int ray : {1, 2}) HCHECK(std::fabs(y.glow.mItems[ray].mEmitter->mSpread - 0.3f) < 1e-5f);
        HCHECK_EQ(y.glow.mItems[0].mEmitter->mSpread, coreSpread);
        // A motion played past its curves' end (at 25 frames for motion 7)
        // holds their last values, in a debug build too.
        y.startMotion(7, nullptr);
        y.animator->getAnimator().frame = 40.0f;
        y.updateGlow();
        HCHECK_EQ(y.glow.mItems[1].mEmitter->mSpeedFromCentre, 0.25f);
    }));
}

TEST(Derede, AYellowOneWithoutItsBodyJointStopsTheGame) {
    const zbtest::ChildResult run = heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        elifetest::World world(1.0f / 30.0f);
        deredetest::JointedModel body(deredetest::JointedModel::kWithoutBody);
        TestYellow y;
        y.model = body.model.get();
        y.bear();
    });
    EXPECT_FALSE(run.exited_with(0));
    const std::string all = run.out + run.err;
    EXPECT_NE(all.find("Z2Assert in \"plugProjectCorvaleU/YellowDerede\" on line 192"), std::string::npos) << all;
}

TEST(Derede, TheColoursManagersLoadOneModelAndOneAnimationSetWhicheverComesFirst) {
    zbtest::EnemyMgrs mgrs;
    std::unique_ptr<EnemyMgrBase> yellow(DeredeBase::createMgr(43, 1, 1));
    std::unique_ptr<EnemyMgrBase> red(DeredeBase::createMgr(2, 1, 1));
    std::unique_ptr<EnemyMgrBase> blue(DeredeBase::createMgr(42, 1, 1));
    EXPECT_EQ(DeredeBase::createMgr(33, 1, 1), nullptr);
    EXPECT_EQ(yellow->getEnemyTypeID(), 43);
    EXPECT_EQ(red->getEnemyTypeID(), 2);
    EXPECT_EQ(blue->getEnemyTypeID(), 42);
    EXPECT_STREQ(red->name, "赤デレデマネージャ");
    mgrs.add(43, yellow.get());
    mgrs.add(2, red.get());
    Q3DModelData shared;
    SysShape::AnimMgr anims;
    yellow->modelData = &shared;
    yellow->animMgr = &anims;
    red->loadModelData();
    red->loadAnimData();
    EXPECT_EQ(red->modelData, &shared);
    EXPECT_EQ(red->animMgr, &anims);
    red->modelData = nullptr;
    red->animMgr = nullptr;
}

// A red and a blue beast drawn in one frame: each lays its body over image
// 0 and its mouth over image 1 of the one model just before its own lists
// are written, and each reads its own colour then.
TEST(Derede, TwoColoursDrawnInOneFrameEachLayTheirTwoTexturesOverTheSharedModel) {
    std::vector<uint8_t> images(2 * 32, 0);
    Q3DModelData shared;
    Q3DTexture table(2, reinterpret_cast<const Q3DTexHeader*>(images.data()));
    shared.materialTable.texture = &table;
    std::unique_ptr<uint8_t[]> redBody(deredetest::colourTexture(0xF800));
    std::unique_ptr<uint8_t[]> redMouth(deredetest::colourTexture(0xF801));
    std::unique_ptr<uint8_t[]> blueBody(deredetest::colourTexture(0x001F));
    std::unique_ptr<uint8_t[]> blueMouth(deredetest::colourTexture(0x001E));
    struct Colour {
        uint8_t* body;
        uint8_t* mouth;
        uint16_t bodyColour;
        uint16_t mouthColour;
    };
    const Colour colours[] = {{redBody.get(), redMouth.get(), 0xF800, 0xF801},
                              {blueBody.get(), blueMouth.get(), 0x001F, 0x001E}};
    for (int frame = 0; frame < 2; ++frame) {
        for (const Colour& c : colours) {
            ASSERT_TRUE(FamilyTexOverlay::overlayEntry(shared, 0, c.body));
            ASSERT_TRUE(FamilyTexOverlay::overlayEntry(shared, 1, c.mouth));
            EXPECT_EQ(deredetest::firstTexel(table.getHeader(0)), c.bodyColour);
            EXPECT_EQ(deredetest::firstTexel(table.getHeader(1)), c.mouthColour);
        }
    }
    EXPECT_FALSE(FamilyTexOverlay::overlayEntry(shared, 2, redBody.get()));
}

TEST(Derede, AMissingOrBadColourTextureIsSaidAndLeavesTheImage) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(DeredeBase::loadColourTexture("/enemy/data/Derede/none.bti"), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Enemy] missing/bad texture /enemy/data/Derede/none.bti"), std::string::npos) << out;
    struct Case {
        const char* what;
        int64_t size;
        uint8_t format;
        uint16_t colours;
        uint32_t palette;
        bool fits;
        int zeroedSide = -1; // the header's width (2) or height (4) zeroed
    };
    const Case cases[] = {
        {"no width", 64, 4, 0, 0, false, 2},    {"no height", 64, 4, 0, 0, false, 4},
        {"whole", 64, 4, 0, 0, true},           {"image cut", 63, 4, 0, 0, false},
        {"header only", 32, 4, 0, 0, false},    {"short header", 20, 4, 0, 0, false},
        {"unknown format", 64, 7, 0, 0, false}, {"palette inside", 64, 8, 8, 48, true},
        {"palette out", 64, 8, 9, 48, false},   {"palette far", 64, 8, 1, 0x7FFFFFF0u, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<uint8_t[]> file(deredetest::colourTexture(0x1234));
        file[0] = c.format;
        file[10] = uint8_t(c.colours >> 8);
        file[11] = uint8_t(c.colours);
        for (int i = 0; i < 4; ++i) file[12 + i] = uint8_t(c.palette >> (24 - 8 * i));
        if (c.zeroedSide >= 0) file[c.zeroedSide] = file[c.zeroedSide + 1] = 0;
        EXPECT_EQ(FamilyTexOverlay::textureFits(file.get(), c.size), c.fits) << c.what;
    }
}

TEST(Derede, AnEndEventWithNoNextStateKeepsTheStateSaidOnceForTheFamily) {
    elifetest::World world(1.0f / 30.0f);
    testing::internal::CaptureStdout();
    TestRed first;
    first.bear();
    first.transitTo(DeredeBase::kWalk);
    first.nextState = noStateId<DeredeBase::StateID>();
    first.stopMotion();
    first.frame(1000);
    TestRed second;
    second.bear();
    second.transitTo(DeredeBase::kWalk);
    second.nextState = noStateId<DeredeBase::StateID>();
    second.stopMotion();
    second.frame(1000);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first.state(), DeredeBase::kWalk);
    EXPECT_EQ(second.state(), DeredeBase::kWalk);
    const std::string line = "DeredeBase::FSM: transit to no state";
    ASSERT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(out.find(line), out.rfind(line)) << out;
}

TEST(LifeGaugeRecord, AGaugeStartsFullOf32AndInitFillsTheCountGiven) {
    LifeGauge gauge;
    EXPECT_EQ(gauge.shown, 32);
    EXPECT_EQ(gauge.total, 32);
    EXPECT_EQ(gauge.accumulator, 0.0f);
    gauge.accumulator = 0.5f;
    gauge.init(128);
    EXPECT_EQ(gauge.shown, 128);
    EXPECT_EQ(gauge.total, 128);
    EXPECT_EQ(gauge.accumulator, 0.0f);
}

// Home again it lies down (6); hurt while lying down it turns at the end of
// it, else it falls asleep (4).
TEST(Derede, AtHomeItLiesDownAndWhenHurtMeanwhileTurnsAtTheEndOfIt) {
    for (bool hurt : {false, true}) {
        elifetest::World world(1.0f / 30.0f);
        TestRed d;
        d.bear();
        d.transitTo(DeredeBase::kTurnToHome);
        EXPECT_EQ(d.state(), DeredeBase::kSleep);
        EXPECT_EQ(d.getCurrAnimIndex(), 6);
        if (hurt) d.statusFlags |= EnemyBase::Damaged;
        d.frame(1000);
        EXPECT_EQ(d.state(), hurt ? DeredeBase::kTurn : DeredeBase::kSleep) << hurt;
        if (!hurt) {
            EXPECT_EQ(d.getCurrAnimIndex(), 4);
        }
    }
}

// Walking home it sees prey out of reach: it chases it (Walk), not turn.
TEST(Derede, GoingHomeItWalksAfterPreyItSeesOutOfBiteRange) {
    elifetest::World world(1.0f / 30.0f);
    zbtest::Captains captains;
    TestRed d;
    d.bear();
    d.position = Vector3f(0.0f, 0.0f, 150.0f);
    captains.first->position = Vector3f(0.0f, 0.0f, 300.0f);
    captains.second->position = Vector3f(0.0f, 0.0f, 5000.0f);
    d.transitTo(DeredeBase::kGoHome);
    d.cautionTimer = 0.0f;
    d.frame();
    EXPECT_TRUE(d.isStopMotion());
    d.frame(1000);
    EXPECT_EQ(d.state(), DeredeBase::kWalk);
}
