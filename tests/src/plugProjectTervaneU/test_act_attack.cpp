// The attack and battle actions: when an attack is worth starting, walking
// or leaping at the target, sticking to it, the shrug when it goes out of
// reach, the fight counter of the battle mode; and the battle's strikes until
// one Zibbi falls.
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "Game/CellPyramid.h"
#include "Game/GameSystem.h"
#include "Game/Navi/Navi.h"
#include "Game/ZibSceneMgr.h"
#include "Game/ZibbiAI/ActAttack.h"
#include "Game/ZibbiAI/ActBattle.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiSound.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Sys/Triangle.h"
#include "SysShape/AnimMgr.h"
#include "efx/TSimple.h"
#include "brain_fixture.h"
#include "enemy_fixture.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/cell_filing.h"
#include "tests/support/live_emitters.h"
#include "zibbi_action_fixture.h"

namespace {

using actiontest::ZibbiActionTest;
using enemytest::FakeEnemy;
using Game::Zibbi;
using zbtest::keyEvent;
using namespace ZibbiAI;

// A seed whose first draw is above (or not above) the fraction.
uint32_t seedWithFirstDraw(bool above, float fraction) {
    for (uint32_t seed = 1;; ++seed) {
        pc_srand(seed);
        const float r = float(pc_rand()) / 32768.0f;
        if ((r > fraction) == above) return seed;
    }
}

struct AttackTest : ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        ZSGame::ZibSceneMgr::resetForTest();
        zibbi.position = {0, 0, 0};
        enemy.putAt({0, 0, 100});
    }
    void TearDown() override {
        delete Game::gameSystem;
        Game::gameSystem = nullptr;
        ZibbiActionTest::TearDown();
    }
    void startAttack(Game::Creature* target, bool leap = false) {
        pc_srand(seedWithFirstDraw(leap, ActAttack::kLeapChance));
        ActAttackArg arg;
        arg.target = target;
        attack.init(&arg);
    }
    void versusMode() {
        Game::gameSystem = new Game::GameSystem(nullptr);
        Game::gameSystem->mMode = Game::GAME_MODE_VERSUS;
    }

    FakeEnemy enemy;
    ActAttack attack{&zibbi};
};

// A target point more than 20 above or below is not worth starting for,
// unless the Zibbi already clings to something.
TEST_F(AttackTest, StartsOnlyForATargetWithin20InHeight) {
    const struct {
        float height;
        bool stuck;
        int starts;
    } cases[] = {{20.5f, false, 0}, {20.0f, false, 1}, {-20.5f, false, 0}, {-20.0f, false, 1}, {20.5f, true, 1}};
    FakeEnemy perch;
    CollPart* seat = perch.addPart("seat", {0, 0, 0}, 5.0f, true);
    for (const auto& c : cases) {
        enemy.putAt({0, c.height, 100});
        zibbi.endStick();
        if (c.stuck) {
            ASSERT_TRUE(zibbi.startStick(&perch, seat));
        }
        startAttack(&enemy);
        EXPECT_EQ(attack.startResult(), c.starts) << c.height << " " << c.stuck;
    }
    // The brain hands the answer on to whoever started the attack.
    zibbi.endStick();
    ActAttackArg arg;
    arg.target = &enemy;
    enemy.putAt({0, 20.5f, 100});
    EXPECT_EQ(zibbi.mBrain->start(ACT_Attack, &arg), 0);
    enemy.putAt({0, 20.0f, 100});
    EXPECT_EQ(zibbi.mBrain->start(ACT_Attack, &arg), 1);
}

// With a draw of at most 0.8 a fresh attack walks; above it the Zibbi walks
// for at most two seconds and leaps. A Zibbi that clings hits at once.
TEST_F(AttackTest, FreshAttackWalksLeapsAboveTheDrawOrHitsWhenClinging) {
    startAttack(&enemy, false);
    EXPECT_EQ(attack.mState, ActAttack::kApproachThenStick);
    EXPECT_LE(attack.mApproach.mTimeLimit, 0.0f);
    EXPECT_FLOAT_EQ(attack.mApproach.mRadius, 10.0f + 15.0f);

    startAttack(&enemy, true);
    EXPECT_EQ(attack.mState, ActAttack::kApproachThenLeap);
    EXPECT_FLOAT_EQ(attack.mApproach.mTimeLimit, 2.0f);

    CollPart* part = enemy.addPart("body", {0, 10, 100}, 5.0f, true);
    ASSERT_TRUE(zibbi.startStick(&enemy, part));
    startAttack(&enemy, true);
    EXPECT_EQ(attack.mState, ActAttack::kStickAttack);
    char text[64];
    attack.getDebugText(text);
    EXPECT_STREQ(text, "attack SA");
}

// The big enemies are aimed at by their nearest part; the rest by their
// centre and body radius.
TEST_F(AttackTest, BigEnemiesAreAimedAtByTheirNearestPart) {
    const struct {
        int kind;
        bool byPart;
    } cases[] = {{56, true}, {66, true}, {69, true}, {67, false}, {41, false}, {-1, false}};
    for (const auto& c : cases) {
        FakeEnemy big(c.kind, 40.0f);
        big.putAt({0, 0, 100});
        big.addPart("root", {0, 30, 100}, 1.0f, false);
        big.addPart("legA", {0, 0, 60}, 8.0f, true);
        big.addPart("legB", {0, 0, 140}, 8.0f, true);
        startAttack(&big);
        attack.startResult();
        if (c.byPart) {
            EXPECT_FLOAT_EQ(attack.mTargetPoint.z, 60.0f) << c.kind;
            EXPECT_FLOAT_EQ(attack.mTargetRadius, 8.0f) << c.kind;
        } else {
            EXPECT_FLOAT_EQ(attack.mTargetPoint.z, 100.0f) << c.kind;
            EXPECT_FLOAT_EQ(attack.mTargetRadius, 40.0f) << c.kind;
        }
    }
}

// The leap: 100 along the aim and 200 up; with the target on the Zibbi
// itself it goes straight up, and nothing that is no number reaches the
// mover.
TEST_F(AttackTest, LeapFollowsTheAimAndGoesStraightUpWithNoDistance) {
    setFrameTime(1.0f); // the leap approach's two seconds in two frames
    const struct {
        Vector3f target;
        Vector3f velocity;
    } cases[] = {{{30, 0, 40}, {60, 200, 80}}, {{0, 0, 0}, {0, 200, 0}}};
    for (const auto& c : cases) {
        enemy.putAt(c.target);
        zibbi.position = {0, 0, 0};
        startAttack(&enemy, true);
        attack.exec();
        attack.exec();
        ASSERT_EQ(attack.mState, ActAttack::kLeaping);
        EXPECT_TRUE(actiontest::isFinite(zibbi.velocity));
        EXPECT_NEAR(zibbi.velocity.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(zibbi.velocity.y, c.velocity.y, 1e-3f);
        EXPECT_NEAR(zibbi.velocity.z, c.velocity.z, 1e-3f);
    }
}

// A leaping Zibbi touching a part that cannot be held flies on, and walks
// at the target again once it lands; a holdable part it sticks to and hits.
TEST_F(AttackTest, LeapTouchingANonStickablePartFliesOnAndWalksAgainOnLanding) {
    CollPart* shell = enemy.addPart("shel", {0, 10, 100}, 10.0f, false);
    CollPart* leg = enemy.addPart("leg_", {0, 0, 90}, 5.0f, true);
    startAttack(&enemy, true);
    attack.mState = ActAttack::kLeaping;

    Game::CollEvent touch{&enemy, shell, nullptr};
    attack.onCreatureHit(&zibbi, touch);
    EXPECT_EQ(attack.mState, ActAttack::kLeaping);
    EXPECT_FALSE(zibbi.isStickTo());
    FakeEnemy bystander;
    Game::CollEvent other{&bystander, leg, nullptr};
    attack.onCreatureHit(&zibbi, other);
    EXPECT_EQ(attack.mState, ActAttack::kLeaping);

    attack.onGroundHit();
    EXPECT_EQ(attack.mState, ActAttack::kApproachThenStick);

    attack.mState = ActAttack::kLeaping;
    Game::CollEvent hold{&enemy, leg, nullptr};
    attack.onCreatureHit(&zibbi, hold);
    EXPECT_EQ(attack.mState, ActAttack::kStickAttack);
    EXPECT_EQ(zibbi.stickTarget, &enemy);
    EXPECT_EQ(zibbi.stickPart, leg);
    attack.cleanup();
    EXPECT_FALSE(zibbi.isStickTo());
}

// Out of reach (underground, or the target says so) the Zibbi shrugs; the
// action goes on while the shrug plays and fails once it has ended.
TEST_F(AttackTest, OutOfReachShrugsThenFails) {
    for (bool underground : {true, false}) {
        SCOPED_TRACE(underground);
        enemy.setUnderground(underground);
        enemy.outOfReach = !underground;
        startAttack(&enemy);
        EXPECT_EQ(attack.exec(), ACTEXEC_Continue);
        ASSERT_EQ(attack.mState, ActAttack::kGivingUp);
        EXPECT_TRUE(attack.mGiveUpMotion == 53 || attack.mGiveUpMotion == 54);
        EXPECT_TRUE(zibbi.isMotion(attack.mGiveUpMotion));
        zibbi.targetVelocity = {5, 0, 5};
        EXPECT_EQ(attack.exec(), ACTEXEC_Continue);
        EXPECT_FLOAT_EQ(zibbi.targetVelocity.length(), 0.0f);
        attack.onKeyEvent(keyEvent(SysShape::KeyEvent::kAnimEnd));
        EXPECT_EQ(attack.exec(), ACTEXEC_Fail);
        startAttack(&enemy);
        attack.exec();
        zibbi.startMotion(30, 30, nullptr, nullptr);
        EXPECT_EQ(attack.exec(), ACTEXEC_Fail);
    }
}

// Arriving on foot starts the stick attack with the Zibbi's own damage and
// the attack motion; when that attack fails off the target, the Zibbi walks
// up to leap at it.
TEST_F(AttackTest, ArrivingOnFootHitsAndAFailedHitOffTheTargetLeadsToALeap) {
    enemy.putAt({0, 0, 25}); // the ring's edge, straight ahead
    zibbi.faceDir = 0.0f;
    startAttack(&enemy);
    EXPECT_EQ(attack.exec(), ACTEXEC_Continue);
    ASSERT_EQ(attack.mState, ActAttack::kStickAttack);
    EXPECT_FLOAT_EQ(attack.mStickAttack.mDamage, zibbi.getAttackDamage());
    EXPECT_EQ(attack.mStickAttack.mTarget, &enemy);
    EXPECT_TRUE(zibbi.isMotion(ActAttack::kStickMotion));

    attack.mStickAttack.onKeyEvent(keyEvent(SysShape::KeyEvent::kAnimEnd));
    EXPECT_EQ(attack.exec(), ACTEXEC_Continue);
    EXPECT_EQ(attack.mState, ActAttack::kApproachThenLeap);
}

// The approach gives up on a target point too far above, and so does the
// attack; a leap that lands walks at the target again.
TEST_F(AttackTest, FailedApproachFailsAndALandedLeapWalksAgain) {
    startAttack(&enemy);
    enemy.putAt({0, 25, 100});
    EXPECT_EQ(attack.exec(), ACTEXEC_Fail);

    enemy.putAt({0, 0, 100});
    startAttack(&enemy, true);
    attack.mState = ActAttack::kLeaping;
    EXPECT_EQ(attack.exec(), ACTEXEC_Continue);
    EXPECT_EQ(attack.mState, ActAttack::kLeaping); // still in the air
    Sys::Triangle ground;
    zibbi.floorTriangle = &ground;
    EXPECT_EQ(attack.exec(), ACTEXEC_Continue);
    EXPECT_EQ(attack.mState, ActAttack::kApproachThenStick);
    zibbi.floorTriangle = nullptr;
}

TEST_F(AttackTest, ADeadTargetIsASuccess) {
    startAttack(&enemy);
    enemy.setAlive(false);
    EXPECT_EQ(attack.exec(), ACTEXEC_Success);
}

// In the battle mode every frame of an attack on a captain raises the fight
// counter once, for each Zibbi attacking; never in story mode or against an
// enemy.
TEST_F(AttackTest, FightCounterRisesOncePerFrameForEachZibbiAttackingACaptain) {
    Game::Navi captain;
    captain.position = {0, 0, 100};
    Zibbi second;
    zbtest::giveMotions(second, &anims.mgr);
    second.init(nullptr);
    ActAttack secondAttack{&second};
    auto counter = [] { return int(ZSGame::ZibSceneMgr::getCurrentScene()->fightCount); };

    startAttack(&captain);
    attack.exec();
    EXPECT_EQ(counter(), 0); // story mode

    versusMode();
    ActAttackArg arg;
    arg.target = &captain;
    secondAttack.init(&arg);
    for (int frame = 1; frame <= 3; ++frame) {
        attack.exec();
        secondAttack.exec();
        EXPECT_EQ(counter(), 2 * frame);
    }
    startAttack(&enemy);
    attack.exec();
    EXPECT_EQ(counter(), 6);
}

TEST_F(AttackTest, WrongArgumentStops) {
    ActionArg wrong;
    EXPECT_DEATH(attack.init(&wrong), "aiAttack.*144");
}

// --- battle -----------------------------------------------------------------------

struct BattleTest : ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        ZSGame::ZibSceneMgr::resetForTest();
        // The strike motions lie beyond the list the fixture makes.
        while (anims.mgr.nextId <= ActBattle::kStrikeMotionAlt) anims.add(40);
        cells.emplace();
        for (Zibbi* z : {&other, &bystander}) {
            zbtest::giveMotions(*z, &anims.mgr);
            z->init(nullptr);
        }
        zibbi.position = {0, 0, 0};
        other.position = {20, 0, 0};
        dying = new braintest::ArgState<Game::DyingStateArg>(Zibbi::kStateDying);
        braintest::replaceState(other, dying);
    }
    void TearDown() override {
        cells.reset();
        ZibbiActionTest::TearDown();
    }
    void file(Zibbi& z) { cells->file(z, Sys::Sphere(z.position, 5.0f)); }
    // `zibbi` challenges `other`, which fights back.
    void challenge(bool leads = true) {
        ActBattleArg arg;
        arg.opponent = &other;
        arg.leads = leads;
        zibbi.mBrain->start(ACT_Battle, &arg);
    }
    ActBattle* battleOf(Zibbi& z) { return static_cast<ActBattle*>(z.mBrain->mActions[ACT_Battle]); }
    // A strike of `zibbi` from its start to its motion's end.
    void strike() {
        ActBattle* battle = battleOf(zibbi);
        battle->mState = ActBattle::kStriking;
        battle->onKeyEvent(keyEvent(ActBattle::kKeyHit));
        battle->mState = ActBattle::kStriking;
        battle->onKeyEvent(keyEvent(SysShape::KeyEvent::kAnimEnd));
    }

    std::optional<zbtest::InstalledPyramid> cells;
    Zibbi other, bystander;
    braintest::ArgState<Game::DyingStateArg>* dying = nullptr;
};

TEST_F(BattleTest, ChallengedZibbiFightsBackAndBothLead) {
    challenge();
    EXPECT_EQ(zibbi.getCurrActionID(), ACT_Battle);
    EXPECT_EQ(other.getCurrActionID(), ACT_Battle);
    EXPECT_EQ(other.getBattleOpponent(), &zibbi);
    EXPECT_EQ(zibbi.getBattleOpponent(), &other);
    EXPECT_TRUE(battleOf(zibbi)->leads());
    EXPECT_TRUE(battleOf(other)->leads());
}

// A Zibbi started without the leader flag still leads when its opponent
// already names it; otherwise it gives the fight up.
TEST_F(BattleTest, SecondZibbiWithoutLeaderFlagLeadsWhenNamed) {
    ActBattleArg back;
    back.opponent = &zibbi;
    back.leads = true;
    other.mBrain->start(ACT_Battle, &back); // challenges zibbi in turn
    // zibbi's work search starts the fight again, without the leader flag.
    ActBattleArg arg;
    arg.opponent = &other;
    arg.leads = false;
    zibbi.mBrain->start(ACT_Battle, &arg);
    EXPECT_TRUE(battleOf(zibbi)->leads());
    EXPECT_EQ(battleOf(zibbi)->exec(), ACTEXEC_Continue);

    // Named by nobody: a one-sided fight ends at once.
    arg.opponent = &zibbi;
    bystander.mBrain->start(ACT_Battle, &arg);
    EXPECT_FALSE(battleOf(bystander)->leads());
    EXPECT_EQ(battleOf(bystander)->exec(), ACTEXEC_Success);
}

// The battle ends between the sixth and the eighth completed strike:
// more than 5 + int(2.2 r) must be done.
TEST_F(BattleTest, OpponentFallsBetweenTheSixthAndEighthStrike) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        pc_srand(seed);
        dying->entered = 0;
        other.mBrain->start(ACT_Free, nullptr);
        challenge();
        int strikes = 0;
        while (dying->entered == 0 && strikes < 20) {
            strike();
            ++strikes;
        }
        EXPECT_GE(strikes, 6) << seed;
        EXPECT_LE(strikes, 8) << seed;
        seen.insert(strikes);
        ASSERT_TRUE(dying->last.has_value());
        EXPECT_EQ(dying->last->first, -1);
        EXPECT_EQ(dying->last->second, 1);
        // Transit back to WALK for the next run.
        other.mFsm->transit(&other, Zibbi::kStateWalk, nullptr);
    }
    EXPECT_GE(seen.size(), 2u);
}

// A strike that ends the count against an opponent no longer naming it
// clears this Zibbi's leader bit instead, and the battle then fails.
TEST_F(BattleTest, CountEndsWithoutAKillWhenTheOpponentLooksElsewhere) {
    challenge();
    battleOf(other)->mOpponent = &bystander;
    for (int i = 0; i < 9; ++i) strike();
    EXPECT_EQ(dying->entered, 0);
    EXPECT_FALSE(battleOf(zibbi)->leads());
}

TEST_F(BattleTest, ExecEndsWhenTheOpponentDiesOrTheLinkBreaksAndCountsTheFight) {
    challenge();
    ActBattle* battle = battleOf(zibbi);
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(battle->exec(), ACTEXEC_Continue);
        EXPECT_EQ(int(ZSGame::ZibSceneMgr::getCurrentScene()->fightCount), frame);
    }
    battle->mFlags = 0;
    EXPECT_EQ(battle->exec(), ACTEXEC_Fail);
    battleOf(other)->mOpponent = &bystander;
    EXPECT_EQ(battle->exec(), ACTEXEC_Success);
    battleOf(other)->mOpponent = &zibbi;
    other.setAlive(false);
    EXPECT_EQ(battle->exec(), ACTEXEC_Success);
}

// On arrival the Zibbi strikes with one of the two strike motions and stands.
TEST_F(BattleTest, ArrivingStrikesAndTheStrikeEndReturnsToTheApproach) {
    other.position = {0, 0, 5}; // within the ring, straight ahead
    zibbi.faceDir = 0.0f;
    challenge();
    ActBattle* battle = battleOf(zibbi);
    battle->mApproach.mRadius = 0.0f;
    EXPECT_EQ(battle->exec(), ACTEXEC_Continue);
    ASSERT_EQ(battle->mState, ActBattle::kStriking);
    EXPECT_TRUE(zibbi.isMotion(ActBattle::kStrikeMotion) || zibbi.isMotion(ActBattle::kStrikeMotionAlt));
    zibbi.targetVelocity = {3, 0, 3};
    battle->exec();
    EXPECT_FLOAT_EQ(zibbi.targetVelocity.length(), 0.0f);
    EXPECT_EQ(battle->mState, ActBattle::kStriking);
    zibbi.startMotion(30, 30, nullptr, nullptr);
    battle->exec();
    EXPECT_EQ(battle->mState, ActBattle::kApproaching);
}

// A landed strike sparks (the doped spark for a doped Zibbi) and sounds.
TEST_F(BattleTest, ALandedStrikeSparksAndSounds) {
    zbtest::effects::TestWorldEffects effects;
    challenge();
    ActBattle* battle = battleOf(zibbi);
    for (bool doped : {false, true}) {
        if (doped) zibbi.startDope(0);
        effects.clear();
        battle->mState = ActBattle::kStriking;
        battle->onKeyEvent(keyEvent(ActBattle::kKeyHit));
        // The doped attack's spark (329), else the damage spark (328).
        EXPECT_EQ(zbtest::effects::liveIds(), std::vector<uint16_t>{doped ? uint16_t(329) : uint16_t(328)});
        EXPECT_EQ(zibbi.mSound->last.id, 10248u);
    }
    // Outside a strike the keys mean nothing.
    effects.clear();
    battle->mState = ActBattle::kApproaching;
    battle->onKeyEvent(keyEvent(ActBattle::kKeyHit));
    EXPECT_TRUE(zbtest::effects::liveEmitters().empty());
}

// A strike motion that plays on after the battle ended reaches an action
// without an opponent: its keys do nothing.
TEST_F(BattleTest, KeysOfAStrikeOutlivingTheBattleDoNothing) {
    challenge();
    ActBattle* battle = battleOf(zibbi);
    battle->mState = ActBattle::kStriking;
    zibbi.mBrain->start(ACT_Free, nullptr);
    EXPECT_EQ(battle->mOpponent, nullptr);
    const uint8_t hits = battle->mHitCount;
    battle->onKeyEvent(keyEvent(ActBattle::kKeyHit));
    battle->onKeyEvent(keyEvent(SysShape::KeyEvent::kAnimEnd));
    EXPECT_EQ(battle->mHitCount, hits);
    EXPECT_EQ(battle->mState, ActBattle::kStriking);
}

// The struck Zibbi turns back to its approach on a draw above 0.5, and on a
// second draw above 0.9 is also flicked away by its opponent.
TEST_F(BattleTest, StruckZibbiIsFlickedOnTheSecondDrawAbove09) {
    auto* blow = new braintest::ArgState<Game::BlowStateArg>(Zibbi::kStateBlow);
    braintest::replaceState(other, blow);
    int flicks = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        other.mFsm->transit(&other, Zibbi::kStateWalk, nullptr);
        other.mBrain->start(ACT_Free, nullptr);
        challenge();
        battleOf(other)->mState = ActBattle::kStriking;
        pc_srand(seed);
        const float first = float(pc_rand()) / 32768.0f;
        const bool expectFlick = first > 0.5f && float(pc_rand()) / 32768.0f > 0.9f;
        pc_srand(seed);
        const int before = blow->entered;
        battleOf(zibbi)->mState = ActBattle::kStriking;
        battleOf(zibbi)->onKeyEvent(keyEvent(ActBattle::kKeyHit));
        const bool flicked = blow->entered > before;
        EXPECT_EQ(flicked, expectFlick) << seed;
        EXPECT_EQ(battleOf(other)->mState, first > 0.5f ? ActBattle::kApproaching : ActBattle::kStriking) << seed;
        if (flicked) {
            ++flicks;
            EXPECT_EQ(blow->last->sender, &zibbi);
            EXPECT_EQ(blow->last->kind, 1);
        }
    }
    EXPECT_GT(flicks, 0);
}

// Zibbis standing between the two fighters are blown out of the ring, once
// by each fighter as it starts.
TEST_F(BattleTest, BystandersInTheRingAreBlownAway) {
    auto* blow = new braintest::ArgState<Game::BlowStateArg>(Zibbi::kStateBlow);
    braintest::replaceState(bystander, blow);
    bystander.position = {10, 0, 5};
    file(bystander);
    file(zibbi);
    file(other);
    challenge();
    ASSERT_EQ(blow->entered, 2);
    EXPECT_NEAR(blow->last->velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(blow->last->velocity.y, 100.0f, 1e-3f);
    EXPECT_NEAR(blow->last->velocity.z, 50.0f, 1e-3f);
}

TEST_F(BattleTest, WrongArgumentStops) {
    ActionArg wrong;
    ActBattle battle(&zibbi);
    EXPECT_DEATH(battle.init(&wrong), "aiBattle.*179");
}

} // namespace
