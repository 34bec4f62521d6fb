// The enemy base: a new life's flags and life-cycle state, the parameters it
// takes at birth, view culling of the update and the view work, and the
// effects following the enemy in and out of view and cutscenes, and what an
// idle captain makes of it.
#include <cstdint>

#include <gtest/gtest.h>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "LifeGaugeMgr.h"
#include "hooks/modes.h"
#include "tests/support/test_enemy.h"

using Game::EnemyBase;
namespace FSM = Game::EnemyBaseFSM;

namespace {

// A species that counts its frames and may hold itself constrained from its
// own set-up on.
struct CountingEnemy : zbtest::TestEnemy {
    CountingEnemy() : TestEnemy(5) { parms = &parmSet; }
    void onInit(Game::CreatureInitArg* arg) override {
        EnemyBase::onInit(arg);
        if (constrainedAtInit) constraintOn();
    }
    void doUpdate() override { ++updates; }
    void doStartMovie() override { ++movieStarts; }
    void doEndMovie() override { ++movieEnds; }

    void bear(uint8_t birthType_) {
        onBirth(Vector3f(10.0f, 0.0f, -20.0f), 1.5f);
        birthType = birthType_;
        init(nullptr);
    }

    Game::EnemyParmsBase parmSet;
    bool constrainedAtInit = false;
    int updates = 0;
    int movieStarts = 0;
    int movieEnds = 0;
};

struct CountingEffect : Game::EnemyEffectNodeBase {
    void hide() override {
        ++hides;
        EnemyEffectNodeBase::hide();
    }
    void show() override {
        ++shows;
        EnemyEffectNodeBase::show();
    }
    int hides = 0;
    int shows = 0;
};

} // namespace

TEST(EnemyBase, ANewLifeStartsAliveWithTheSharedFlagsAndItsParameters) {
    CountingEnemy enemy;
    enemy.parmSet.general.life.value = 340.0f;
    enemy.parmSet.general.mass.value = 3.0f;
    enemy.physicsFlags = EnemyBase::FallImpact;
    enemy.bear(Game::kBirthNormal);
    EXPECT_EQ(enemy.statusFlags, 0x100099e8u);
    EXPECT_EQ(enemy.physicsFlags, 0u);
    EXPECT_EQ(enemy.statusFlags & EnemyBase::Invincible, 0u);
    EXPECT_EQ(enemy.life, 340.0f);
    EXPECT_EQ(enemy.maxLife, 340.0f);
    EXPECT_EQ(enemy.defaultMass, 3.0f);
    EXPECT_EQ(enemy.lodSphere.radius, 40.0f);
    EXPECT_EQ(enemy.countsInStats, 1);
    EXPECT_EQ(enemy.battleState, EnemyBase::kBattleAggressive);
    EXPECT_EQ(enemy.getPosition().x, 10.0f);
    EXPECT_EQ(enemy.homePosition.z, -20.0f);
    EXPECT_EQ(enemy.rotation.y, 1.5f);
    EXPECT_EQ(enemy.getFaceDir(), 1.5f);
    EXPECT_EQ(enemy.getStateNumber(), -1) << "no species state yet";
    EXPECT_EQ(enemy.getCurrAnimIndex(), -1) << "no animation yet";
}

// A Hard run's enemies are born with a third more life, its maximum too;
// the save's rule byte decides it.
TEST(EnemyBase, AHardRunsEnemyIsBornWithMoreLife) {
    const struct {
        int ruleByte;
        float life;
    } kCases[] = {{0x20, 340.0f * 1.33f}, {0x30, 340.0f * 1.33f}, {0x10, 340.0f}, {0, 340.0f}};
    for (const auto& c : kCases) {
        rules_load_flags(c.ruleByte);
        CountingEnemy enemy;
        enemy.parmSet.general.life.value = 340.0f;
        enemy.bear(Game::kBirthNormal);
        EXPECT_FLOAT_EQ(enemy.life, c.life) << c.ruleByte;
        EXPECT_FLOAT_EQ(enemy.maxLife, c.life) << c.ruleByte;
    }
    rules_load_flags(0);
}

TEST(EnemyBase, TheBirthTypeChoosesTheFirstLifeState) {
    struct Case {
        uint8_t birthType;
        bool constrained;
        int state;
    };
    const Case cases[] = {
        {0, false, FSM::Living},
        {1, false, FSM::BirthTypeDrop},
        {2, false, FSM::BirthTypeDropZibbet},
        {3, false, FSM::BirthTypeDropKestor},
        {3, true, FSM::Living},
        {4, false, FSM::BirthTypeDropTreasure},
        {5, false, FSM::BirthTypeDropEarthquake},
        {5, true, FSM::Living},
        {0, true, FSM::Living},
    };
    for (const Case& c : cases) {
        CountingEnemy enemy;
        enemy.constrainedAtInit = c.constrained;
        enemy.bear(c.birthType);
        EXPECT_EQ(enemy.getLifeStateID(), c.state) << int(c.birthType) << " " << c.constrained;
        EXPECT_EQ(enemy.isBirthTypeDrop(), c.birthType != 0);
    }
}

TEST(EnemyBaseDeathTest, AnUnknownBirthTypeStops) {
    CountingEnemy enemy;
    EXPECT_DEATH(enemy.bear(7), "Unknown birth type:7");
    CountingEnemy constrained;
    constrained.constrainedAtInit = true;
    EXPECT_DEATH(constrained.bear(6), "Unknown birth type:6") << "constraint does not excuse a bad type";
}

// Unseen and culled, the species' update and the view work are skipped;
// with culling off, or while falling, both run every frame.
TEST(EnemyBase, AnUnseenCulledEnemyDoesNoUpdateAndNoViewWork) {
    struct Case {
        const char* what;
        uint32_t clearStatus;
        uint32_t physics;
        uint8_t lod;
        bool runs;
    };
    const Case cases[] = {
        {"unseen and culled", 0, 0, 0, false},
        {"culling off", EnemyBase::ViewCulling, 0, 0, true},
        {"falling", 0, EnemyBase::FallImpact, 0, true},
        {"seen in the main view", 0, 0, Game::Creature::kLODVisible, true},
        {"seen in the other view", 0, 0, Game::Creature::kLODKinInCell, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingEnemy enemy;
        enemy.bear(Game::kBirthNormal);
        enemy.statusFlags &= ~c.clearStatus;
        enemy.physicsFlags = c.physics;
        enemy.lodFlags = c.lod;
        for (int frame = 0; frame < 3; ++frame) enemy.update();
        EXPECT_EQ(enemy.updates, c.runs ? 3 : 0);
        EXPECT_EQ(enemy.isViewCalcNeeded(), c.runs);
    }
}

TEST(EnemyBase, CullingCountsOnlyWithItsOwnBit) {
    CountingEnemy enemy;
    enemy.bear(Game::kBirthNormal);
    enemy.lodFlags = 0;
    EXPECT_FALSE(enemy.isCulled()) << "without CullWhenUnseen an enemy is never culled";
    enemy.statusFlags |= EnemyBase::CullWhenUnseen;
    EXPECT_TRUE(enemy.isCulled());
    enemy.lodFlags = Game::Creature::kLODVisible;
    EXPECT_FALSE(enemy.isCulled());
}

// Leaving every view hides the effects once; coming back shows them once.
TEST(EnemyBase, EffectsFollowTheViewOncePerChange) {
    CountingEnemy enemy;
    CountingEffect ripple, sparks;
    enemy.effectNodes.add(&ripple);
    enemy.effectNodes.add(&sparks);
    enemy.bear(Game::kBirthNormal);
    enemy.lodFlags = Game::Creature::kLODVisible; // seen last frame
    // Without a viewport this frame's view bits say unseen.
    for (int frame = 0; frame < 3; ++frame) enemy.doAnimation();
    EXPECT_EQ(ripple.hides, 1);
    EXPECT_EQ(sparks.hides, 1);
    EXPECT_TRUE(ripple.hidden);
    EXPECT_EQ(ripple.shows, 0);
    enemy.lodFlags = Game::Creature::kLODVisible;
    enemy.followViewChange(false);
    enemy.followViewChange(true);
    EXPECT_EQ(ripple.shows, 1);
    EXPECT_EQ(sparks.shows, 1);
    EXPECT_FALSE(sparks.hidden);
    EXPECT_EQ(ripple.hides, 1);
}

TEST(EnemyBase, CutscenesHideEffectsExceptDuringADropBirth) {
    for (uint8_t birthType : {0, 1, 5}) {
        CountingEnemy enemy;
        CountingEffect ripple;
        enemy.effectNodes.add(&ripple);
        enemy.bear(birthType);
        enemy.suspendEffects();
        const bool dropping = birthType != 0;
        EXPECT_EQ(ripple.hides, dropping ? 0 : 1) << int(birthType);
        EXPECT_EQ(enemy.movieStarts, dropping ? 0 : 1);
        enemy.resumeEffects();
        EXPECT_EQ(ripple.shows, 1);
        EXPECT_EQ(enemy.movieEnds, 1);
    }
}

TEST(EnemyBase, OnlyStuckZibbisAreCounted) {
    CountingEnemy enemy;
    Game::Creature captain, zibbi;
    captain.typeID = Game::Creature::kTypeNavi;
    zibbi.typeID = Game::Creature::kTypeZibbi;
    enemy.onStickStart(&captain);
    EXPECT_EQ(enemy.stuckZibbiCount, 0);
    enemy.onStickStart(&zibbi);
    enemy.onStickStart(&zibbi);
    enemy.onStickEnd(&zibbi);
    EXPECT_EQ(enemy.stuckZibbiCount, 1);
}

TEST(EnemyBase, TheSoundObjectFollowsTheSizeClass) {
    Vector3f at;
    struct Case {
        int type;
        Game::EnemySoundObj::Kind kind;
    };
    for (const Case& c : {Case{35, Game::EnemySoundObj::kSpecialDerede}, Case{33, Game::EnemySoundObj::kSpecialDerede},
                          Case{1, Game::EnemySoundObj::kBase}}) {
        Game::EnemySoundObj* obj = Game::createEnemySoundObj(c.type, &at);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->kind, c.kind);
        delete obj;
    }
    EXPECT_EQ(Game::createEnemySoundObj(-1, &at), nullptr) << "a type without a row has no sound object";
}

TEST(EnemyBase, BattleStatesReachTheSoundLink) {
    CountingEnemy enemy;
    enemy.postConstruct();
    ASSERT_NE(enemy.soundObj, nullptr);
    enemy.setBattleStateCautious();
    EXPECT_EQ(enemy.soundObj->lastBattleState, EnemyBase::kBattleCautious);
    enemy.setBattleStateCalm();
    EXPECT_EQ(enemy.battleState, EnemyBase::kBattleCalm);
    delete enemy.soundObj;
}

// Carried as a carcass, the enemy runs its carcass update instead of the
// living one, and its view work is needed wherever it is.
TEST(EnemyBase, ACarriedCarcassRunsItsCarcassUpdate) {
    struct Carcass : CountingEnemy {
        void doUpdateCarcass() override { ++carcassUpdates; }
        int carcassUpdates = 0;
    } enemy;
    Game::Creature pellet;
    enemy.bear(Game::kBirthNormal);
    enemy.lodFlags = 0;
    enemy.carrier = &pellet;
    enemy.update();
    enemy.update();
    EXPECT_EQ(enemy.carcassUpdates, 2);
    EXPECT_EQ(enemy.updates, 0);
    EXPECT_TRUE(enemy.isViewCalcNeeded());
    enemy.onPelletViewKilled();
    EXPECT_FALSE(enemy.isCarcass());
    EXPECT_EQ(enemy.statusFlags & EnemyBase::Alive, 0u) << "the carcass gone, the enemy leaves";
}

// Key events are kept for the frame of their arrival: the next model
// matrix clears the pending mark.
TEST(EnemyBase, AKeyEventIsPendingForOneFrame) {
    CountingEnemy enemy;
    enemy.bear(Game::kBirthNormal);
    SysShape::KeyEvent event;
    event.frame = 12;
    event.type = 77;
    enemy.onKeyEvent(event);
    EXPECT_EQ(enemy.animKeyEvent->pending, 1);
    EXPECT_EQ(enemy.animKeyEvent->frame, 12);
    EXPECT_EQ(enemy.animKeyEvent->type, 77);
    enemy.calcModelMatrix();
    EXPECT_EQ(enemy.animKeyEvent->pending, 0);
}

TEST(EnemyBase, LifeRecoversUpToItsMaximumOnly) {
    CountingEnemy enemy;
    enemy.parmSet.general.lifeRecoveryRate.value = 0.25f;
    enemy.bear(Game::kBirthNormal);
    enemy.life = 30.0f;
    enemy.recoverLife();
    EXPECT_FLOAT_EQ(enemy.life, 55.0f);
    for (int i = 0; i < 5; ++i) enemy.recoverLife();
    EXPECT_FLOAT_EQ(enemy.life, 100.0f);
}

// An enemy made while the section's gauges exist has its node from the
// start; birth shows it full (32 segments), leaving puts it back, and the
// same node serves the next life. Without a maximum life no gauge shows.
TEST(EnemyBase, TheLifeGaugeFollowsBirthAndLeaving) {
    LifeGaugeMgr gauges;
    CountingEnemy enemy;
    LifeGaugeList* node = gauges.findIn(gauges.mFree, &enemy);
    ASSERT_NE(node, nullptr);
    enemy.bear(Game::kBirthNormal);
    EXPECT_EQ(gauges.findIn(gauges.mActive, &enemy), node);
    EXPECT_EQ(node->gauge.shown, 32);
    enemy.leaveManagers();
    EXPECT_EQ(gauges.findIn(gauges.mFree, &enemy), node);
    EXPECT_EQ(node->gauge.shown, 0);

    Game::LifeGaugeParam param;
    enemy.statusFlags |= EnemyBase::LifeGauge;
    enemy.lodFlags = Game::Creature::kLODVisible;
    enemy.getLifeGaugeParam(param);
    EXPECT_TRUE(param.shown);
    enemy.maxLife = 0.0f;
    enemy.getLifeGaugeParam(param);
    EXPECT_FALSE(param.shown);
}

// While a cutscene plays only its actors cast shadows, and every enemy of a
// manager that always acts; otherwise an enemy seen in the main view casts
// one unless it is not drawn.
TEST(EnemyBase, ShadowsFollowTheCutsceneCast) {
    struct ActorMgr : Game::EnemyMgrBaseAlwaysMovieActor {
        ActorMgr() : EnemyMgrBaseAlwaysMovieActor(1, 1) {}
        void createObj(int) override {}
        Game::EnemyBase* getEnemy(int) override { return nullptr; }
    } actors;
    Game::MoviePlayer player;
    CountingEnemy enemy;
    enemy.bear(Game::kBirthNormal);
    enemy.lodFlags = Game::Creature::kLODVisible;
    EXPECT_TRUE(enemy.needShadow());
    enemy.statusFlags |= EnemyBase::NoDraw;
    EXPECT_FALSE(enemy.needShadow());
    enemy.statusFlags &= ~uint32_t(EnemyBase::NoDraw);

    Game::moviePlayer = &player;
    player.mFlags |= Game::MoviePlayer::kCutscene;
    EXPECT_FALSE(enemy.needShadow()) << "seen, but not in the cutscene";
    enemy.startMovie(false);
    EXPECT_TRUE(enemy.needShadow());
    enemy.endMovie(false);
    enemy.manager = &actors;
    EXPECT_TRUE(enemy.needShadow()) << "its manager always acts";
    Game::LifeGaugeParam gauge;
    enemy.getLifeGaugeParam(gauge);
    EXPECT_FALSE(gauge.shown) << "no life gauge during a cutscene";
    player.mFlags &= ~Game::MoviePlayer::kCutscene;
    Game::moviePlayer = nullptr;
    enemy.manager = nullptr;
}

// A living captain within the private distance on the ground plane is near,
// whatever the height between them; a dead one or one farther off is not.
TEST(EnemyBase, ACaptainWithinThePrivateDistanceIsNearby) {
    Game::NaviMgr captains;
    captains.alloc(2);
    Game::naviMgr = &captains;
    Game::Navi* first = captains.birth();
    Game::Navi* second = captains.birth();
    first->init(nullptr);
    second->init(nullptr);
    CountingEnemy enemy;
    enemy.parmSet.general.privateRadius.value = 50.0f;
    enemy.bear(Game::kBirthNormal); // at (10, 0, -20)
    struct Case {
        Vector3f at;
        bool alive;
        bool near;
    };
    const Case cases[] = {
        {{10.0f, 300.0f, 29.0f}, true, true}, // 49 away on the ground, high above
        {{10.0f, 0.0f, 31.0f}, true, false},  // 51 away
        {{40.0f, 0.0f, -20.0f}, false, false},
    };
    for (const Case& c : cases) {
        first->position = c.at;
        first->setAlive(c.alive);
        second->position = Vector3f(500.0f, 0.0f, 500.0f);
        EXPECT_EQ(enemy.isNaviOrZibbiNearby(), c.near) << c.at.x << " " << c.at.z;
    }
    Game::naviMgr = nullptr;
    delete[] captains.objects;
    delete[] captains.freeFlags;
}

namespace {

// One Zibbi of the section's manager and an enemy at (10, 0, -20) whose
// private distance is 50.
struct ZibbiBesideAnEnemy : ::testing::Test {
    void SetUp() override {
        Game::zibbiMgr = &pool;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        zibbi = pool.birth(nullptr);
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        ASSERT_NE(zibbi, nullptr);
        enemy.parmSet.general.privateRadius.value = 50.0f;
        enemy.bear(Game::kBirthNormal);
    }
    void TearDown() override {
        Game::Zibbi::sUnavailableSwitch = false;
        Game::zibbiMgr = nullptr;
    }
    Game::ZibbiMgr pool{2};
    Game::Zibbi* zibbi = nullptr;
    CountingEnemy enemy;
};

} // namespace

TEST_F(ZibbiBesideAnEnemy, ALivingZibbiWithinThePrivateDistanceIsNearby) {
    zibbi->position = Vector3f(40.0f, 0.0f, -20.0f);
    EXPECT_EQ(zibbi->isAlive(), enemy.isNaviOrZibbiNearby());
    EXPECT_TRUE(enemy.isNaviOrZibbiNearby());
    zibbi->position = Vector3f(70.0f, 0.0f, -20.0f);
    EXPECT_FALSE(enemy.isNaviOrZibbiNearby());
}

// Whether enemies may target a Zibbi is the Zibbi's own answer: one marked
// unavailable while the switch is on is not near, however close it stands.
TEST_F(ZibbiBesideAnEnemy, AnUnavailableZibbiIsNotNearby) {
    zibbi->position = Vector3f(20.0f, 0.0f, -20.0f);
    struct Case {
        bool switchOn;
        bool marked;
        bool near;
    };
    const Case cases[] = {{false, false, true}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        Game::Zibbi::sUnavailableSwitch = c.switchOn;
        if (c.marked)
            zibbi->mZibbiFlags |= Game::Zibbi::kFlagUnavailable;
        else
            zibbi->mZibbiFlags &= ~Game::Zibbi::kFlagUnavailable;
        EXPECT_EQ(zibbi->isAvailable(), c.near);
        EXPECT_EQ(enemy.isNaviOrZibbiNearby(), c.near) << c.switchOn << " " << c.marked;
    }
}

// What an idle captain asks of an enemy near him: its kind's row says
// whether he watches it or walks round it.
TEST(EnemyBase, TheIdleCaptainWatchesOrCirclesTheKindsItsRowMarks) {
    const struct Case {
        const char* what;
        int type;
        bool watched, circled;
    } cases[] = {
        {"a walker", 1, true, false},
        {"a shimmering runner", 9, true, true},
        {"a stone", 19, false, false},
        {"a type without a row", 39, false, false},
    };
    for (const Case& c : cases) {
        zbtest::TestEnemy enemy(c.type);
        EXPECT_EQ(game_enemy_idle_watchable(enemy), c.watched) << c.what;
        EXPECT_EQ(game_enemy_circled_when_watched(enemy), c.circled) << c.what;
    }
}
