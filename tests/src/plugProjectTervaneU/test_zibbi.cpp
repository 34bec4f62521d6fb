#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CollInfo.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/CellPyramid.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/Zibbi/Zibbi.h"
#include "efx/TZbkEffect.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "Game/Zibbi/ZibbiSound.h"
#include "Game/Zibbi/ZibbiState.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "Game/Items/ItemOnyon.h"
#include "Radar.h"
#include "Sys/Triangle.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/zibbi_fixture.h"
#include "tests/src/plugProjectTervaneU/zibbi_model.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/anim_list_fixture.h"

namespace {

using Game::Zibbi;
using zbtest::ZibbiTest;

// The walk speed p000 towards the run speed of the head stage, times the
// kind's multiplier; a doped Zibbi runs at P009 whatever the factor.
TEST_F(ZibbiTest, SpeedByKindStageAndDope) {
    struct Case {
        const char* what;
        int kind, happa;
        bool doped;
        float factor, speed;
    } const cases[] = {
        {"leaf at full speed", Zibbi::Blue, Zibbi::Leaf, false, 1.0f, 120},
        {"leaf walking", Zibbi::Blue, Zibbi::Leaf, false, 0.0f, 84},
        {"bud", Zibbi::Red, Zibbi::Bud, false, 1.0f, 140},
        {"flower", Zibbi::Yellow, Zibbi::Flower, false, 1.0f, 170},
        {"white leaf", Zibbi::White, Zibbi::Leaf, false, 1.0f, 240},
        {"purple leaf", Zibbi::Purple, Zibbi::Leaf, false, 1.0f, 72},
        {"doped white flower", Zibbi::White, Zibbi::Flower, true, 1.0f, 190},
        {"doped, walking", Zibbi::Red, Zibbi::Leaf, true, 0.0f, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zibbi z;
        birth(z, c.kind, c.happa);
        if (c.doped) {
            ASSERT_TRUE(z.startDope(0));
        }
        EXPECT_FLOAT_EQ(z.getSpeed(c.factor), c.speed);
    }
    EXPECT_EQ(mgr.mDopedCount, 2);
}

TEST_F(ZibbiTest, NegativeFactorWalksBackwardsAtTheSpeedOfItsSize) {
    Zibbi z;
    birth(z);
    z.setSpeed(-1.0f, Vector3f(0, 0, 1));
    EXPECT_FLOAT_EQ(z.targetVelocity.z, -120);
    z.setSpeed(0.0f, Vector3f(1, 0, 0));
    EXPECT_FLOAT_EQ(z.targetVelocity.x, 84);
}

// Closer than one frame at full speed: the speed that arrives in exactly one
// frame (without a system the frame is 1/60 s).
TEST_F(ZibbiTest, LimitedSpeedArrivesInOneFrame) {
    Zibbi z;
    birth(z);
    const float frame = 1.0f / 60.0f;
    EXPECT_FLOAT_EQ(z.getSpeedLimited(1.0f, 1.0f), 1.0f / frame);
    EXPECT_FLOAT_EQ(z.getSpeedLimited(1.0f, 120.0f * frame), 120.0f * frame / frame);
    EXPECT_FLOAT_EQ(z.getSpeedLimited(1.0f, 3.0f), 120);
    z.setSpeedLimited(-1.0f, Vector3f(1, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(z.targetVelocity.x, -1.0f / frame);
}

TEST_F(ZibbiTest, CarryPowerAddsTheHeadBonus) {
    struct Case {
        int kind, happa;
        bool doped;
        float power;
    } const cases[] = {
        {Zibbi::Purple, Zibbi::Flower, false, 1.5f}, {Zibbi::White, Zibbi::Bud, false, 2.0f},
        {Zibbi::Blue, Zibbi::Leaf, false, 1.0f},     {Zibbi::Blue, Zibbi::Leaf, true, 2.0f},
        {Zibbi::Purple, Zibbi::Leaf, false, 0.5f},
    };
    for (const Case& c : cases) {
        Zibbi z;
        birth(z, c.kind, c.happa);
        if (c.doped) z.startDope(0);
        EXPECT_FLOAT_EQ(z.getCarryPower(), c.power) << c.kind << " " << c.happa;
    }
    EXPECT_FLOAT_EQ(Game::ZibbiMgr::getColourCarryPower(3), 10);
    EXPECT_FLOAT_EQ(Game::ZibbiMgr::getColourCarryPower(6), 1);
}

// In the versus mode every kind hits as a red one does in the story.
TEST_F(ZibbiTest, AttackByKindAndMode) {
    Zibbi blue, red, purple, white, doped;
    birth(blue);
    birth(red, Zibbi::Red);
    birth(purple, Zibbi::Purple);
    birth(white, Zibbi::White);
    birth(doped, Zibbi::Yellow);
    doped.startDope(0);
    EXPECT_FLOAT_EQ(blue.getAttackDamage(), 10);
    EXPECT_FLOAT_EQ(red.getAttackDamage(), 15);
    EXPECT_FLOAT_EQ(purple.getAttackDamage(), 10);
    EXPECT_FLOAT_EQ(white.getAttackDamage(), 1);
    EXPECT_FLOAT_EQ(doped.getAttackDamage(), 25);
    auto* system = new Game::GameSystem(nullptr);
    Game::gameSystem = system;
    system->mMode = Game::GAME_MODE_VERSUS;
    EXPECT_FLOAT_EQ(blue.getAttackDamage(), 15);
    EXPECT_FLOAT_EQ(white.getAttackDamage(), 15);
    EXPECT_FLOAT_EQ(doped.getAttackDamage(), 25);
    delete system;
    Game::gameSystem = nullptr;
}

TEST_F(ZibbiTest, ChangeShapeSetsScaleRadiusAndCounters) {
    Zibbi z;
    birth(z);
    EXPECT_EQ(Game::GameStat::mFieldZibbis.count(Zibbi::Blue), 1);
    z.changeShape(Zibbi::Purple);
    EXPECT_EQ(z.scale, Vector3f(1.2f, 1.2f, 1.2f));
    EXPECT_FLOAT_EQ(z.boundingSphere.radius, 4);
    EXPECT_EQ(z.mColour, Game::zibbiBodyColors[Zibbi::Purple]);
    EXPECT_EQ(Game::GameStat::mFieldZibbis.count(Zibbi::Blue), 0);
    EXPECT_EQ(Game::GameStat::mFieldZibbis.count(Zibbi::Purple), 1);
    z.changeShape(Zibbi::Gloamlet);
    EXPECT_FLOAT_EQ(z.boundingSphere.radius, 7);
    EXPECT_EQ(z.scale, Vector3f(1, 1, 1));
    EXPECT_EQ(Game::GameStat::mFieldZibbis.count(Zibbi::Gloamlet), 1);
    z.changeShape(Zibbi::White);
    EXPECT_EQ(z.scale, Vector3f(0.8f, 0.8f, 0.8f));
    EXPECT_FLOAT_EQ(z.boundingSphere.radius, 4);
}

// A Zibbi born with a leader follows the enemy as kind 5 and never enters
// the live counters, neither at birth nor at death.
TEST_F(ZibbiTest, BornWithALeaderIsNeverCounted) {
    Game::Creature leader;
    Zibbi follower, ordinary;
    // Following an enemy starts the follower's walking motion.
    zbtest::Anims motions;
    for (int i = 0; i < 57; i++) motions.add(40);
    for (Zibbi* z : {&follower, &ordinary}) zbtest::giveMotions(*z, &motions.mgr);
    Game::ZibbiInitArg withLeader(-1, &leader);
    follower.init(&withLeader);
    ordinary.init(nullptr);
    EXPECT_EQ(follower.mKind, Zibbi::Gloamlet);
    EXPECT_TRUE(follower.isFollowingEnemies());
    EXPECT_FALSE(follower.isPlayerSide());
    EXPECT_NE(follower.moverFlags & Zibbi::kFlagEnemyBorn, 0u);
    EXPECT_EQ(follower.getStateID(), Zibbi::kStateWalk);
    EXPECT_EQ(Game::GameStat::mFieldZibbis.total(), 1);
    EXPECT_EQ(Game::GameStat::mFieldZibbis.count(Zibbi::Blue), 1);
    follower.kill(nullptr);
    EXPECT_EQ(Game::GameStat::mFieldZibbis.total(), 1);
    ordinary.kill(nullptr);
    EXPECT_EQ(Game::GameStat::mFieldZibbis.total(), 0);
    // Kinds above 4 never count as lost.
    Game::DeathMgr::clear();
    Zibbi other;
    zbtest::giveMotions(other, &motions.mgr);
    other.init(&withLeader);
    other.kill(nullptr);
    EXPECT_EQ(Game::DeathMgr::getRunningCount(), 0);
    EXPECT_EQ(ordinary.getCurrActionID(), -1);
}

TEST_F(ZibbiTest, BirthStartsTheStateItIsGiven) {
    Zibbi z;
    zbtest::giveMotions(z, Game::FakeZibbi::animMgr);
    Game::ZibbiInitArg arg(Zibbi::kStateDemoWait);
    z.init(&arg);
    EXPECT_EQ(z.getStateID(), Zibbi::kStateDemoWait);
    EXPECT_EQ(z.getCurrActionID(), Zibbi::kActionFree);
    EXPECT_TRUE(z.isAlive());
    z.mFsm->transit(&z, Zibbi::kStateDying, nullptr);
    EXPECT_FALSE(z.isAlive());
}

TEST_F(ZibbiTest, DopeRunsDownAndEnds) {
    Zibbi z;
    birth(z);
    ASSERT_TRUE(z.startDope(1));
    EXPECT_FALSE(z.startDope(1));
    EXPECT_FLOAT_EQ(z.mDopeTimer, 30);
    EXPECT_NE(z.mEffect->mFlags & Zibbi::kEffectDopeGlow, 0u);
    z.mDopeTimer = 1.0f / 120.0f;
    z.updateDope();
    EXPECT_FALSE(z.isDoped());
    EXPECT_EQ(z.mDopeTimer, 0.0f);
    EXPECT_EQ(mgr.mDopedCount, 0);
    EXPECT_EQ(z.mEffect->mFlags & Zibbi::kEffectDopeGlow, 0u);
    // Ending a dope twice never takes the count below 0.
    z.clearDope();
    EXPECT_EQ(mgr.mDopedCount, 0);
}

// The first dope in active play asks for its cutscene at the Zibbi, once
// per save; outside active play it asks for none.
TEST_F(ZibbiTest, FirstDopeInActivePlayAsksForItsCutsceneOnce) {
    Game::MoviePlayer player;
    auto* system = new Game::GameSystem(nullptr);
    Game::gameSystem = system;
    Zibbi early, first, second;
    birth(early);
    birth(first, Zibbi::Red);
    birth(second, Zibbi::Red);
    early.startDope(0);
    EXPECT_EQ(player.mRequests, 0);
    system->mFlags |= Game::GAMESYS_ACTIVE_PLAY;
    first.setPosition(Vector3f(1, 2, 3), false);
    first.faceDir = 0.5f;
    first.startDope(0);
    ASSERT_EQ(player.mRequests, 1);
    EXPECT_STREQ(player.mLastRequest, "g1A_red_doping");
    EXPECT_EQ(player.mLastOrigin, Vector3f(1, 2, 3));
    EXPECT_FLOAT_EQ(player.mLastAngle, 0.5f);
    EXPECT_EQ(player.focusCreature, &first);
    EXPECT_TRUE(Game::playData().isDemoFlag(10));
    second.startDope(0);
    EXPECT_EQ(player.mRequests, 1);
    delete system;
    Game::gameSystem = nullptr;
}

// No Zibbi drowns while a cutscene plays, neither on entering water nor
// standing in it.
TEST_F(ZibbiTest, NoDrowningDuringACutscene) {
    Game::MoviePlayer player;
    player.mFlags |= Game::MoviePlayer::kCutscene;
    Zibbi z;
    birth(z, Zibbi::Red);
    z.inWaterCallback(nullptr);
    EXPECT_EQ(z.getStateID(), Zibbi::kStateWalk);
    player.mFlags &= ~Game::MoviePlayer::kCutscene;
    z.inWaterCallback(nullptr);
    EXPECT_EQ(z.getStateID(), Zibbi::kStateDrown);
}

TEST_F(ZibbiTest, StatEnemyAndColourChange) {
    Zibbi z;
    birth(z, Zibbi::Red);
    z.setStatEnemy(98);
    EXPECT_EQ(z.mStatEnemyIndex, 99);
    z.setStatEnemy(5);
    EXPECT_EQ(z.mStatEnemyIndex, 5);
    z.startColourChange(true);
    EXPECT_EQ(z.mColourBlend, 0.0f);
    EXPECT_EQ(z.mTargetColour, Color4(255, 190, 160, 255));
    EXPECT_EQ(z.mStartColour, Game::zibbiBodyColors[Zibbi::Red]);
}

// The repair puts the Zibbi back where it last stood; only the first 30
// repairs of a run print their line.
TEST_F(ZibbiTest, NaNRepairReportsThirtyTimes) {
    Zibbi z;
    birth(z);
    const Vector3f good(10, 20, 30);
    z.setPosition(good, false);
    z.checkNaN();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 1; i <= 31; ++i) {
        z.position = Vector3f(nan, 0, 0);
        z.velocity = Vector3f(0, 2e6f, 0);
        testing::internal::CaptureStderr();
        z.checkNaN();
        const std::string line = testing::internal::GetCapturedStderr();
        if (i == 1) {
            EXPECT_EQ(line.rfind("[NAN] Zibbi kind=0 state=0 action=1 pos=(nan,0.000000,0.000000) "
                                 "vel=(0.000000,2000000.000000,0.000000) stuckTo=- part=- type=-1\n",
                                 0),
                      0u)
                << line;
        }
        if (i <= 30)
            EXPECT_FALSE(line.empty()) << i;
        else
            EXPECT_EQ(line, "") << i;
        EXPECT_EQ(z.position, good);
        EXPECT_EQ(z.velocity, Vector3f());
    }
    EXPECT_EQ(Zibbi::nanReportCount(), 30);
}

// Without a last good position the captain's is taken; without either the
// Zibbi stays.
TEST_F(ZibbiTest, NaNRepairFallsBackToTheCaptain) {
    Game::Navi captain;
    captain.position = Vector3f(5, 6, 7);
    Zibbi z;
    birth(z);
    z.mCaptain = &captain;
    testing::internal::CaptureStderr();
    z.position = Vector3f(std::numeric_limits<float>::infinity(), 0, 0);
    z.checkNaN();
    EXPECT_EQ(z.position, captain.position);
    z.mCaptain = nullptr;
    z.mLastGoodValid = false;
    z.position = Vector3f(0, 2e6f, 0);
    z.checkNaN();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(z.position, Vector3f(0, 2e6f, 0));
}

TEST_F(ZibbiTest, FixedAnswers) {
    Zibbi z;
    birth(z, Zibbi::Purple);
    EXPECT_STREQ(z.getCreatureName(), "zibbet");
    EXPECT_FLOAT_EQ(z.getLoadWeight(), 10);
    EXPECT_FLOAT_EQ(z.getBaseScale(), 1.2f);
    EXPECT_TRUE(z.isThrowable());
    EXPECT_TRUE(z.isWalkState());
    EXPECT_EQ(z.getFormationSlotID(), -1);
    EXPECT_EQ(z.getBattleOpponent(), nullptr);
    EXPECT_FLOAT_EQ(z.getThrowHeight(), 0);
    Game::Navi captain;
    z.mCaptain = &captain;
    EXPECT_FLOAT_EQ(z.getThrowHeight(), 30);
    z.mFsm->transit(&z, Zibbi::kStateHanged, nullptr);
    EXPECT_FLOAT_EQ(z.getLoadWeight(), 0);
    z.mFsm->transit(&z, Zibbi::kStateFlying, nullptr);
    EXPECT_FALSE(z.isThrowable());
    EXPECT_STREQ(z.mFsm->stateName(Zibbi::kStateCarrot), "CARROT");
    EXPECT_STREQ(z.mFsm->stateName(Game::stateIdAt<Zibbi::StateID>(29)), "?");
    z.setSearchPause(3);
    EXPECT_TRUE(z.isSearchPaused());
    const int radar[] = {4, 3, 5, 6, 7, 8, -1};
    for (int kind = 0; kind < Zibbi::kKindCount; ++kind) EXPECT_EQ(Zibbi::radarPointType(kind), radar[kind]) << kind;
}

// The radar point a Zibbi has, -1 without one.
int radarTypeOf(Radar::Mgr& radar, Zibbi& z) {
    const Radar::Point* point = radar.find(&z);
    return point ? point->type : -1;
}

// A Zibbi standing free is on the radar with its kind's point, the kind its
// birth gave it after the free state began; the kind the radar does not show
// takes its point away, and death does too.
TEST_F(ZibbiTest, AFreeZibbiIsOnTheRadarByItsKindUntilItDies) {
    Radar::Mgr radar;
    Radar::mgr = &radar;
    Zibbi red, blue;
    birth(red, Zibbi::Red);
    birth(blue);
    EXPECT_EQ(radarTypeOf(radar, red), 3);
    EXPECT_EQ(radarTypeOf(radar, blue), 4);
    red.changeShape(Zibbi::Carrot);
    EXPECT_EQ(radarTypeOf(radar, red), -1);
    blue.kill(nullptr);
    EXPECT_EQ(radarTypeOf(radar, blue), -1);
    EXPECT_EQ(radar.activeCount(), 0);
    Radar::mgr = nullptr;
}

// A Zibbi of kind 0-4 that follows an enemy counts as lost to the player when
// it dies; one born to follow an enemy (kind 5) and the player's own do not.
TEST_F(ZibbiTest, DeathOfAnEnemyFollowerIsCounted) {
    Game::DeathMgr::clear();
    Zibbi own, marked, follower;
    birth(own);
    birth(marked, Zibbi::Red);
    birth(follower);
    marked.moverFlags |= Zibbi::kFlagEnemyBorn | Game::FakeZibbi::kMarked;
    own.kill(nullptr);
    marked.kill(nullptr);
    EXPECT_EQ(Game::DeathMgr::getRunningCount(), 0);
    follower.moverFlags |= Zibbi::kFlagEnemyBorn;
    follower.kill(nullptr);
    EXPECT_EQ(Game::DeathMgr::getRunningCount(), 1);
    Zibbi quiet;
    birth(quiet);
    quiet.moverFlags |= Zibbi::kFlagEnemyBorn;
    Game::ZibbiKillArg quietly(Game::ZibbiKillArg::kQuiet);
    quiet.kill(&quietly);
    EXPECT_EQ(Game::DeathMgr::getRunningCount(), 1);
    Game::DeathMgr::clear();
}

// In the challenge modes each of the player's Zibbis that dies is reported
// to the section; a quiet death, an enemy's follower and the other modes
// report nothing.
TEST_F(ZibbiTest, ThePlayersZibbiDeadInTheChallengeIsReportedToTheSection) {
    struct CountingSection : Game::BaseGameSection {
        bool sendMessage(Game::GameMessage& message) override {
            if (dynamic_cast<Game::GameMessageVsZibbetDead*>(&message)) ++deaths;
            return true;
        }
        int deaths = 0;
    };
    struct Case {
        int mode;
        bool follower;
        bool quiet;
        int reported;
    };
    const Case cases[] = {
        {Game::GAME_MODE_CHALLENGE_1P, false, false, 1}, {Game::GAME_MODE_CHALLENGE_2P, false, false, 1},
        {Game::GAME_MODE_CHALLENGE_1P, true, false, 0},  {Game::GAME_MODE_CHALLENGE_1P, false, true, 0},
        {Game::GAME_MODE_STORY, false, false, 0},        {Game::GAME_MODE_VERSUS, false, false, 0},
    };
    for (const Case& c : cases) {
        CountingSection section;
        Game::GameSystem system(&section);
        system.mMode = c.mode;
        Game::gameSystem = &system;
        Zibbi z;
        birth(z);
        if (c.follower) z.moverFlags |= Zibbi::kFlagEnemyBorn;
        Game::ZibbiKillArg quietly(Game::ZibbiKillArg::kQuiet);
        z.kill(c.quiet ? &quietly : nullptr);
        EXPECT_EQ(section.deaths, c.reported) << c.mode << " " << c.follower << " " << c.quiet;
        Game::gameSystem = nullptr;
    }
    Game::DeathMgr::clear();
}

// In the battle a death in the open (the dying state's kill) is one more
// seed for the Onion of the Zibbi's colour; a plain kill, a colour without
// an Onion on the field and the other modes give none.
TEST_F(ZibbiTest, ABattleDeathIsOneMoreSeedForTheOnionOfItsColour) {
    Game::ItemOnyon::Mgr onyons;
    Game::Onyon red;
    onyons.onyons[Zibbi::Red] = &red; // no blue Onion on this field
    Game::ItemOnyon::mgr = &onyons;
    Game::GameSystem system(nullptr);
    Game::gameSystem = &system;
    Game::ZibbiKillArg inTheOpen(Game::ZibbiKillArg::kOnyonCounts);
    const struct {
        int mode;
        int kind;
        bool open;
        int seeds;
    } cases[] = {
        {Game::GAME_MODE_VERSUS, Zibbi::Red, true, 1},  {Game::GAME_MODE_VERSUS, Zibbi::Red, false, 0},
        {Game::GAME_MODE_VERSUS, Zibbi::Blue, true, 0}, {Game::GAME_MODE_VERSUS, Zibbi::Purple, true, 0},
        {Game::GAME_MODE_STORY, Zibbi::Red, true, 0},   {Game::GAME_MODE_CHALLENGE_2P, Zibbi::Red, true, 0},
    };
    for (const auto& c : cases) {
        system.mMode = c.mode;
        red.seedsToSpit = 0;
        Zibbi z;
        birth(z, c.kind);
        z.kill(c.open ? &inTheOpen : nullptr);
        EXPECT_EQ(int(red.seedsToSpit), c.seeds) << c.mode << " " << c.kind << " " << c.open;
    }
    Game::gameSystem = nullptr;
    Game::ItemOnyon::mgr = nullptr;
    Game::DeathMgr::clear();
}

// Touching a platform tagged "elec" shocks a Zibbi of any kind but yellow,
// and the shock is counted against no enemy.
TEST_F(ZibbiTest, ElectricPlatformShocksAllButYellow) {
    Game::PlatInstance elec, plain;
    elec.tag = ID32(makeID32("elec"));
    plain.tag = ID32(makeID32("flor"));
    Game::PlatEvent onElec, onPlain;
    onElec.instance = &elec;
    onPlain.instance = &plain;
    Zibbi red, yellow, elsewhere;
    birth(red, Zibbi::Red);
    birth(yellow, Zibbi::Yellow);
    birth(elsewhere, Zibbi::Red);
    red.setStatEnemy(5);
    red.platCallback(onElec);
    yellow.platCallback(onElec);
    elsewhere.platCallback(onPlain);
    EXPECT_EQ(red.getStateID(), Zibbi::kStateDenkiDying);
    EXPECT_EQ(red.mStatEnemyIndex, -1);
    EXPECT_EQ(yellow.getStateID(), Zibbi::kStateWalk);
    EXPECT_EQ(elsewhere.getStateID(), Zibbi::kStateWalk);
}

// In the story the enemy kind that last hit a Zibbi counts it among the
// Zibbis it has taken.
TEST_F(ZibbiTest, DeathCountsForTheEnemyKindThatHitLast) {
    Game::TekiStat::Mgr& stats = Game::playData().mTekiStatMgr;
    // The play data is the process's own: the tests after this one find its
    // statistics as large as they were.
    const int kinds = stats.mCount;
    stats.alloc(4);
    Zibbi hit, unhit;
    birth(hit);
    birth(unhit);
    hit.setStatEnemy(2);
    hit.kill(nullptr);
    unhit.kill(nullptr);
    EXPECT_EQ(stats.getTekiInfo(2)->zibbiLost, 1);
    EXPECT_EQ(stats.getTekiInfo(0)->zibbiLost, 0);
    stats.alloc(kinds);
}

// The look-at: dropped while a cutscene holds the Zibbi, left alone with the
// neck switch off, kept while its time runs unless the creature is beyond
// 200.
TEST_F(ZibbiTest, LookAtKeepsItsCreatureForItsTime) {
    Game::OptimiseController switches;
    Game::Creature near, far;
    Zibbi z;
    birth(z);
    z.lookCreature = &near;
    z.mLookAtTimer = 1.0f;
    z.chooseLookTarget();
    EXPECT_EQ(z.lookCreature, &near);
    EXPECT_FLOAT_EQ(z.mLookAtTimer, 1.0f - 1.0f / 60.0f);
    far.baseMatrix.setTranslation(Vector3f(0, 0, 201));
    z.lookCreature = &far;
    z.chooseLookTarget();
    EXPECT_EQ(z.lookCreature, nullptr);
    switches.mZibbiNeck.value = false;
    z.lookCreature = &far;
    z.chooseLookTarget();
    EXPECT_EQ(z.lookCreature, &far);
    z.flags |= Game::Creature::kFlagMovieActor;
    z.chooseLookTarget();
    EXPECT_EQ(z.lookCreature, nullptr);
}

// No burying on ground that forbids it, nor closer than 100 to a hole.
TEST_F(ZibbiTest, BuryingNeedsFreeGroundAwayFromHoles) {
    Game::cellPyramidResetForTest();
    Game::CellPyramid pyramid;
    pyramid.create(Rectf(0, 0, 1080, 1080), 108.0f);
    Game::Creature hole;
    hole.typeID = Game::Creature::kTypeHole;
    Zibbi z;
    birth(z);
    z.position = Vector3f(500, 0, 500);
    EXPECT_TRUE(z.canBeBuried());
    Game::cellPyramid = &pyramid;
    for (float x : {599.9f, 600.0f}) {
        hole.baseMatrix.setTranslation(Vector3f(x, 0, 500));
        int layer;
        Rect<int> rect;
        pyramid.entry(&hole, Sys::Sphere(hole.getPosition(), 10.0f), layer, rect);
        EXPECT_EQ(z.canBeBuried(), x == 600.0f) << x;
        Game::CellPyramid::setFilingPyramid(&pyramid);
        hole.exitCell();
        Game::CellPyramid::setFilingPyramid(nullptr);
    }
    Sys::Triangle ground;
    ground.code = MapCode::Code(0x40);
    z.groundTriangle = &ground;
    EXPECT_FALSE(z.canBeBuried());
    Game::cellPyramid = nullptr;
    Game::cellPyramidResetForTest();
}

// A Zibbi that was not doped leaves the manager's doped count alone at its
// death.
TEST_F(ZibbiTest, DeathLowersTheDopedCountOnlyForTheDoped) {
    Zibbi doped, plain;
    birth(doped);
    birth(plain);
    doped.startDope(0);
    plain.kill(nullptr);
    EXPECT_EQ(mgr.mDopedCount, 1);
    doped.kill(nullptr);
    EXPECT_EQ(mgr.mDopedCount, 0);
}

// Direct starts go to the Zibbi's own object on channel 0, the others through
// the sound scene; a channel of 8 or more is no channel. Every start is at
// level 90, which a lower level limit refuses.
TEST_F(ZibbiTest, SoundsStartAtLevelNinety) {
    Zibbi z;
    birth(z);
    ZSM::Zibbi& sound = *z.mSound;
    z.startSound(10321, true);
    EXPECT_EQ(sound.last.id, 10321u);
    EXPECT_EQ(sound.last.channel, 0);
    z.startSound(10325, false);
    EXPECT_EQ(sound.last.channel, -1);
    z.startSoundOnChannel(10257, 6);
    EXPECT_EQ(sound.last.channel, 6);
    z.startSoundOnChannel(10258, 8);
    EXPECT_EQ(sound.last.id, 10258u);
    EXPECT_EQ(sound.last.channel, -1);
    // A blue Zibbi swims: entering water only plays its splash.
    z.inWaterCallback(nullptr);
    EXPECT_EQ(sound.last.id, 10257u);
    EXPECT_EQ(sound.last.channel, 6);
    sound.voiceGate = 89;
    const int before = sound.count;
    z.startSound(10323, true);
    EXPECT_EQ(sound.count, before);
    sound.voiceGate = 90;
    z.kill(nullptr);
    EXPECT_EQ(sound.last.id, 10256u);
}

// A model with the root and the three joints a Zibbi's model names, less
// the one left out.
zbtest::ModelFileContents zibbiModel(const char* leftOut) { return zbtest::zibbiBodyModel(leftOut); }

// Its model's joints carry the head effects and turn the neck; a model
// without a happa joint is no Zibbi's.
TEST(ZibbiModel, ShapeChangeFindsTheHeadJoints) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        Game::ZibbiMgr mgr;
        SysShape::Model model(gcutest::loadModelData(zibbiModel("")), 0, 1);
        Zibbi z;
        z.model = &model;
        z.changeShape(Zibbi::Red);
        HCHECK(z.mHappaTopJoint == model.getJoint("happajnt3"));
        HCHECK(z.mHappaBaseJoint == model.getJoint("happajnt1"));
        HCHECK(model.getJoint("headjnt")->q3dJoint->callback == &Game::FakeZibbi::headJointCallback);
        z.model = nullptr;
    }));
    for (const char* missing : {"happajnt3", "happajnt1"}) {
        EXPECT_TRUE(panicsWith(
            [&] {
                heaptest::makeRoot(4u << 20);
                Game::ZibbiMgr mgr;
                SysShape::Model model(gcutest::loadModelData(zibbiModel(missing)), 0, 1);
                Zibbi z;
                z.model = &model;
                z.changeShape(Zibbi::Red);
            },
            std::string(missing) + " not found!\n"));
    }
}

// An enemy standing for the neighbour a Zibbi walks into: one sphere of its
// own, and the creatures that touched it.
struct ZibbiBodyToucher : Game::Creature {
    ZibbiBodyToucher() {
        typeID = kTypeTeki;
        body.type = COLLTYPE_SPHERE;
        body.radius = body.baseRadius = 5.0f;
        tree.root = &body;
        collTree = &tree;
    }
    ~ZibbiBodyToucher() override { tree.root = nullptr; }
    void collisionCallback(Game::CollEvent& e) override { touchedBy.push_back(e.other); }
    CollPart body;
    CollTree tree;
    std::vector<Game::Creature*> touchedBy;
};

SysShape::Model* gZibbiBodyModel = nullptr;
SysShape::Model* zibbiBodyModelMaker(Game::ZibbiMgr&, Zibbi&) { return gZibbiBodyModel; }

// A Zibbi's body is one sphere on its model's root joint that follows it:
// an enemy beside it hears the touch through the collision pass, and
// an enemy further off than the two radii is not touched.
TEST(ZibbiBody, TheBodySphereFollowsTheZibbiAndAnEnemysTouchReachesIt) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        Game::ZibbiMgr mgr;
        SysShape::Model model(gcutest::loadModelData(zibbiModel("")), 0, 1);
        gZibbiBodyModel = &model;
        mgr.mMakeBodyModel = zibbiBodyModelMaker;
        zbtest::Anims anims;
        for (int i = 0; i < 63; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        {
            Zibbi z;
            zbtest::giveMotions(z, &anims.mgr);
            HCHECK(z.collTree && z.collTree->root);
            HCHECK(z.collTree->root->radius == z.boundingSphere.radius);
            z.init(nullptr);
            HCHECK(z.model == &model);
            z.setPosition(Vector3f(100, 0, 40), false);
            const Vector3f centre = z.collTree->root->center;
            HCHECK(std::fabs(centre.x - 100) < 1e-3f && std::fabs(centre.z - 40) < 1e-3f);

            struct Case {
                float x;
                bool touches;
            };
            for (const Case c : {Case{107, true}, Case{100 + z.boundingSphere.radius + 5.0f + 1.0f, false}}) {
                ZibbiBodyToucher enemy;
                enemy.body.center = Vector3f(c.x, 0, 40);
                enemy.checkCollision(&z);
                HCHECK((enemy.touchedBy.size() == 1 && enemy.touchedBy[0] == &z) == c.touches);
            }
            z.model = nullptr;
        }
        Game::FakeZibbi::animMgr = nullptr;
        gZibbiBodyModel = nullptr;
    }));
}

TEST(ZibbiMgr, PoolBirthsUntilFullAndTakesTheDeadBack) {
    Game::GameStat::clearAll();
    Game::ZibbiMgr mgr(2);
    Zibbi* first = mgr.birth(nullptr);
    Zibbi* second = mgr.birth(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(mgr.birth(nullptr), nullptr);
    EXPECT_EQ(mgr.liveCount, 2);
    EXPECT_EQ(first->parms, mgr.mParms);
    first->kill(nullptr);
    EXPECT_EQ(mgr.liveCount, 1);
    // Born again out of its death's state, it runs its first action anew.
    first->mFsm->transit(first, Zibbi::kStateDead, nullptr);
    first->kill(nullptr);
    EXPECT_EQ(mgr.birth(nullptr), first);
    EXPECT_EQ(first->getStateID(), Zibbi::kStateWalk);
    EXPECT_EQ(first->getCurrActionID(), Zibbi::kActionFree);
    Game::GameStat::clearAll();
}

} // namespace
