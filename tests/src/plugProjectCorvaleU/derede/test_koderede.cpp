// The small Derede family: the seeded start of the wait, the stillness
// before story flag 35, the squash of a Zibbi's hip drop (and the hip-drop
// damage of a petrified one), the story timer of a death, the turn-to-home
// rules, the colours' managers, and the catfish's hip drop and flick splash.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Sections/BaseGameSection.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Fauna/Koderede.h"
#include "Game/PlayData/PlayData.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/derede/derede_fixture.h"
#include "tests/src/plugProjectCorvaleU/enemy_move_fixture.h"

using namespace Game;
using deredetest::Prey;
using deredetest::TestCatfish;
using deredetest::TestSmall;

namespace {

// A section that keeps one pending story timer, as the story section does.
struct TimerSection : BaseGameSection {
    uint32_t enableTimer(float seconds, uint32_t type) override {
        asked.push_back(type);
        lastSeconds = seconds;
        if (pending == 0) pending = type;
        return 0;
    }
    uint32_t getCurrTimer() override { return pending; }
    std::vector<uint32_t> asked;
    uint32_t pending = 0;
    float lastSeconds = 0.0f;
};

// The play data, a section and its game system for one test.
struct StoryWorld : elifetest::World {
    StoryWorld() : World(1.0f / 30.0f), system(&section) {
        PlayData::destroyGlobalForTest();
        gameSystem = &system;
    }
    ~StoryWorld() {
        gameSystem = nullptr;
        PlayData::destroyGlobalForTest();
    }
    TimerSection section;
    GameSystem system;
};

void hipDrop(EnemyBase& enemy, Creature* from, float damage) {
    InteractHipdrop drop(from, damage, nullptr);
    enemy.stimulate(drop);
}

} // namespace

// The wait begins at the seeded draw times the frame of its first key;
// beasts born one after the other start at different frames.
TEST(Koderede, TheWaitStartsAtASeededFrameBeforeItsFirstKey) {
    StoryWorld world;
    pc_srand(7);
    const float expected = float(pc_rand()) / 32768.0f * 20.0f;
    pc_srand(7);
    TestSmall first;
    first.onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(first.state(), KoderedeBase::kWait);
    EXPECT_EQ(first.getCurrAnimIndex(), 6);
    EXPECT_FLOAT_EQ(first.getMotionFrame(), expected);
    EXPECT_TRUE(first.statusFlags & EnemyBase::HoldStill);
    TestSmall second;
    second.onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_NE(second.getMotionFrame(), first.getMotionFrame());
    EXPECT_LT(second.getMotionFrame(), 20.0f);
}

TEST(Koderede, BeforeStoryFlag35ItTurnsButNeverMoves) {
    for (bool flag : {false, true}) {
        StoryWorld world;
        if (flag) playData().setDemoFlag(KoderedeBase::kWalkStoryFlag);
        zbtest::Captains captains;
        captains.first->position = Vector3f(0.0f, 0.0f, 150.0f);
        captains.second->position = Vector3f(0.0f, 0.0f, 4000.0f);
        TestSmall d;
        d.bear();
        d.transitTo(KoderedeBase::kWalk);
        d.velocity = Vector3f(3.0f, 0.0f, 3.0f);
        d.frame();
        EXPECT_EQ(d.targetVelocity.z != 0.0f, flag) << flag;
        EXPECT_EQ(d.velocity.x != 0.0f, flag) << flag;
    }
}

// A Zibbi's hip drop squashes it: press, then (at the end of the squash)
// the demo, which removes it; a petrified one takes the hip-drop damage.
TEST(Koderede, AZibbisHipDropSquashesItAndAPetrifiedOneTakesTheHipDropDamage) {
    StoryWorld world;
    EnemyFunc::resetFirstNotesForTest();
    Prey zibbi(Creature::kTypeZibbi, Vector3f(0.0f, 20.0f, 0.0f));
    Prey captain(Creature::kTypeNavi, Vector3f(0.0f, 20.0f, 0.0f));
    TestSmall d;
    d.bear();
    EXPECT_FALSE(d.pressCallBack(&captain, 10.0f, nullptr));
    EXPECT_EQ(d.state(), KoderedeBase::kWait);
    testing::internal::CaptureStdout();
    hipDrop(d, &zibbi, 10.0f);
    EXPECT_EQ(d.state(), KoderedeBase::kPress);
    EXPECT_EQ(d.life, 0.0f);
    EXPECT_EQ(d.getCurrAnimIndex(), 4);
    d.frame(1000);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(d.state(), KoderedeBase::kDemo);
    EXPECT_FALSE(d.isAlive());
    EXPECT_NE(out.find("(1): first death"), std::string::npos) << out;

    TestSmall stone;
    stone.bear();
    stone.statusFlags |= EnemyBase::Petrified;
    stone.frameDamage = 0.0f;
    hipDrop(stone, &zibbi, 10.0f);
    EXPECT_EQ(stone.state(), KoderedeBase::kWait);
    EXPECT_FLOAT_EQ(stone.frameDamage, stone.parmSet.general.hipDropDamage.value);
}

// The first death asks for the story timer 3 of 5 seconds; while it is
// pending a second death asks nothing, and with flag 37 none does.
TEST(Koderede, ADeathAsksForStoryTimer3OnceWhilePendingAndNeverWithFlag37) {
    StoryWorld world;
    Prey zibbi(Creature::kTypeZibbi, Vector3f(0.0f, 20.0f, 0.0f));
    for (int i = 0; i < 2; ++i) {
        TestSmall d;
        d.bear();
        hipDrop(d, &zibbi, 10.0f);
        d.frame(1000);
    }
    EXPECT_EQ(world.section.asked, std::vector<uint32_t>{3});
    EXPECT_FLOAT_EQ(world.section.lastSeconds, 5.0f);
    world.section.asked.clear();
    world.section.pending = 0;
    playData().setDemoFlag(KoderedeBase::kNoTimerStoryFlag);
    TestSmall late;
    late.bear();
    late.life = 0.0f;
    late.frame();
    EXPECT_EQ(late.state(), KoderedeBase::kDead);
    late.frame(1000);
    EXPECT_EQ(late.state(), KoderedeBase::kDemo);
    EXPECT_TRUE(world.section.asked.empty());
}

TEST(Koderede, TurningHomeEndsAtTheAttackableAngleAndAtHomeItWaitsAtOnce) {
    StoryWorld world;
    TestSmall d;
    d.bear();
    d.transitTo(KoderedeBase::kTurnToHome);
    EXPECT_EQ(d.state(), KoderedeBase::kWait);
    d.position = Vector3f(0.0f, 0.0f, -500.0f);
    d.faceDir = 0.0f; // already facing home
    d.transitTo(KoderedeBase::kTurnToHome);
    EXPECT_EQ(d.state(), KoderedeBase::kTurnToHome);
    d.frame();
    EXPECT_TRUE(d.isStopMotion());
    d.frame(1000);
    EXPECT_EQ(d.state(), KoderedeBase::kGoHome);
}

TEST(Koderede, AWalkThatLosesItsTargetWithHitsCountedShakesOffFirst) {
    StoryWorld world;
    TestSmall d;
    d.bear();
    d.transitTo(KoderedeBase::kWalk);
    d.shakeHitCount = 0.5f;
    d.frame();
    EXPECT_EQ(d.nextState, KoderedeBase::kFlick);
    d.frame(1000);
    EXPECT_EQ(d.state(), KoderedeBase::kFlick);
    d.frame(2);
    EXPECT_EQ(d.shakeHitCount, 0.0f);
    d.frame(1000);
    EXPECT_EQ(d.state(), KoderedeBase::kWalk);
}

TEST(Koderede, TheColoursShareTheFirstLoadedModelAndTheCatfishKeepsItsOwn) {
    struct Want {
        int type;
        const char* name;
    };
    const Want wants[] = {{44, "青コデレデマネージャ"},
                          {1, "赤コデレデマネージャ"},
                          {45, "黄コデレデマネージャ"},
                          {26, "ナマズマネージャ"}};
    zbtest::EnemyMgrs mgrs;
    std::vector<std::unique_ptr<EnemyMgrBase>> made;
    for (const Want& w : wants) {
        made.emplace_back(KoderedeBase::createMgr(w.type, 1, 1));
        ASSERT_NE(made.back(), nullptr);
        EXPECT_EQ(made.back()->getEnemyTypeID(), w.type);
        EXPECT_STREQ(made.back()->name, w.name);
        mgrs.add(w.type, made.back().get());
    }
    EXPECT_EQ(KoderedeBase::createMgr(2, 1, 1), nullptr);
    Q3DModelData shared;
    SysShape::AnimMgr anims;
    made[0]->modelData = &shared;
    made[0]->animMgr = &anims;
    made[1]->loadModelData();
    made[1]->loadAnimData();
    EXPECT_EQ(made[1]->modelData, &shared);
    EXPECT_EQ(made[1]->animMgr, &anims);
    for (auto& m : made) {
        m->modelData = nullptr;
        m->animMgr = nullptr;
    }
}

// Not squashed: the press adds its damage and one hit, the hip drop its own.
TEST(Koderede, ACatfishsHipDropAddsBothDamagesAndDoesNotSquashIt) {
    StoryWorld world;
    Prey zibbi(Creature::kTypeZibbi, Vector3f(0.0f, 20.0f, 0.0f));
    TestCatfish c;
    c.bear();
    EXPECT_EQ(c.getEnemyTypeID(), 26);
    c.frameDamage = 0.0f;
    c.shakeHitCount = 0.0f;
    hipDrop(c, &zibbi, 12.0f);
    EXPECT_EQ(c.state(), KoderedeBase::kWait);
    EXPECT_FLOAT_EQ(c.frameDamage, 12.0f + c.parmSet.general.hipDropDamage.value);
    EXPECT_GE(c.shakeHitCount, 1.0f);
}

// The blow marks the jump; the landing splashes once and clears it, be it
// the flick's key 3 or (without one) the end of the flick.
TEST(Koderede, ACatfishsFlickSplashesOnceAtItsLandingEvenWithoutKeyThree) {
    struct Case {
        bool landingKey;
    };
    for (Case k : {Case{true}, Case{false}}) {
        StoryWorld world;
        TestCatfish c;
        c.bear();
        c.transitTo(KoderedeBase::kTurn);
        c.transitTo(KoderedeBase::kFlick);
        const int before = c.sound.groundLandings;
        c.frame(2);
        EXPECT_TRUE(c.statusFlags & Catfish::Obj::kFlickJump);
        if (k.landingKey) c.frame(3);
        c.frame(1000);
        EXPECT_EQ(c.sound.groundLandings - before, 1) << k.landingKey;
        EXPECT_FALSE(c.statusFlags & Catfish::Obj::kFlickJump);
        EXPECT_EQ(c.state(), KoderedeBase::kTurn);
    }
}

TEST(Koderede, ACatfishMakesNoSplashInOrOutOfWater) {
    StoryWorld world;
    TestCatfish c;
    c.bear();
    const int before = c.sound.waterLandings;
    c.inWaterCallback(nullptr);
    c.outWaterCallback();
    EXPECT_EQ(c.sound.waterLandings, before);
}

TEST(Koderede, AnEndEventWithNoNextStateKeepsTheStateSaidOnceForTheFamily) {
    StoryWorld world;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 2; ++i) {
        TestSmall d;
        d.bear();
        d.transitTo(KoderedeBase::kGoHome);
        d.position = Vector3f(0.0f, 0.0f, 0.0f);
        d.homePosition = Vector3f(0.0f, 0.0f, 1000.0f);
        d.frame(1000);
        EXPECT_EQ(d.state(), KoderedeBase::kGoHome);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "KoderedeBase::FSM: transit to no state";
    ASSERT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(out.find(line), out.rfind(line)) << out;
}

// The catfish follows its waist: the shadow 10 below it, reaching 15 past
// the ground (50 while the quake bounces it); its two mouths of 20.
TEST(Koderede, ACatfishsShadowAndMapCollisionFollowItsWaistAndItHasTwoMouths) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        StoryWorld world;
        deredetest::JointedModel body;
        TestCatfish c;
        c.model = body.model.get();
        c.initMouthSlots();
        HCHECK_EQ(c.mouthSlots.count, 2);
        HCHECK(c.mouthSlots.getSlot(1)->joint == body.model->getJoint("kamu2"));
        HCHECK(c.mouthSlots.getSlot(0)->radius == 20.0f);
        c.bear();
        HCHECK(c.jaw == body.model->getJoint("kosi"));
        body.place("kosi", Vector3f(5.0f, 30.0f, 8.0f));
        ShadowParam shadow;
        c.getShadowParam(shadow);
        HCHECK(shadow.position.y == 20.0f);
        HCHECK(shadow.height == 35.0f);
        HCHECK(shadow.radius == 15.0f);
        c.physicsFlags |= EnemyBase::EarthquakeStun;
        c.getShadowParam(shadow);
        HCHECK(shadow.height == 70.0f);
        HCHECK(c.getCollisionOffset().z == 8.0f);
    }));
}
