// The actions on moving things: a blue Zibbi rescuing a drowning one, a
// Zibbi following the enemy that holds it, and a Zibbi working a flock item
// member by member.
#include <cmath>

#include "Game/Items/ItemUjamushi.h"
#include "Game/Items/ItemWeed.h"
#include "Game/ZibbiAI/ActRescue.h"
#include "Game/ZibbiAI/ActTeki.h"
#include "Game/ZibbiAI/ActWeed.h"
#include "efx/TSimple.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "SysShape/Model.h"
#include "item_fixture.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pellet_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/live_emitters.h"
#include "zibbi_action_fixture.h"

namespace {

using namespace ZibbiAI;
using Game::Zibbi;

using zbtest::keyEvent;

constexpr float kHalfPi = 1.5707964f;

// ---------------------------------------------------------------- rescue

struct RescueTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        zbtest::giveMotions(victim, &anims.mgr);
        victim.init(nullptr);
        Game::mapMgr = &map;
        map.route = &route;
        zibbi.position = {0, 0, 0};
        zibbi.faceDir = kHalfPi; // facing +x, where the victim is
        victim.position = {14, 0, 0};
    }
    void TearDown() override {
        map.route = nullptr;
        Game::mapMgr = nullptr;
        victim.waterBox = nullptr;
        ZibbiActionTest::TearDown();
    }
    void drown() { victim.mFsm->transit(&victim, Zibbi::kStateDrown, nullptr); }
    void start() {
        CreatureActionArg arg(&victim);
        rescue.init(&arg);
    }
    // Dry ground at `shore`, and a nearer waypoint in the water.
    void shoreAt(const Vector3f& shore) {
        ASSERT_TRUE(carrytest::loadRoute(route, {{0, {}, shore.x, shore.y, shore.z}, {1, {}, 5, 0, 5}}));
        route.getWayPoint(1)->setInWater(true);
    }

    zbtest::NullMap map; // holds the route
    Game::GameRouteMgr route;
    Zibbi victim;
    ActRescue rescue{&zibbi};
};

// Whether the rescuer still has work: someone else's catch or a Zibbi out
// of the water is nothing to do; a dead one is a failure.
TEST_F(RescueTest, TheVictimMustStillBeDrowningAndNotHeldByAnother) {
    itemtest::AnyWater water;
    Zibbi other;
    Game::WaterHangedStateArg heldByOther(&other);
    const struct {
        const char* what;
        Zibbi::StateID state; // none: stays walking
        Game::StateArg* arg;
        bool inWater;
        int result;
    } cases[] = {
        {"drowning", Zibbi::kStateDrown, nullptr, false, ACTEXEC_Continue},
        {"walking in water", Zibbi::kStateNone, nullptr, true, ACTEXEC_Continue},
        {"walking out of the water", Zibbi::kStateNone, nullptr, false, ACTEXEC_Success},
        {"held by another Zibbi", Zibbi::kStateWaterHanged, &heldByOther, true, ACTEXEC_Success},
    };
    for (const auto& c : cases) {
        victim.init(nullptr); // born again: walking, whatever the last case left
        if (c.state != Zibbi::kStateNone) victim.mFsm->transit(&victim, c.state, c.arg);
        victim.waterBox = c.inWater ? &water : nullptr;
        victim.position = {100, 0, 0}; // far: the approach goes on
        start();
        EXPECT_EQ(rescue.exec(), c.result) << c.what;
    }
    victim.kill(nullptr);
    start();
    EXPECT_EQ(rescue.exec(), ACTEXEC_Fail) << "dead";
}

// A grab with no dry waypoint anywhere leaves the victim where it is and
// fails on the next frame.
TEST_F(RescueTest, WithoutDryGroundTheGrabFails) {
    ASSERT_TRUE(carrytest::loadRoute(route, {{0, {}, 5, 0, 5}}));
    route.getWayPoint(0)->setInWater(true);
    drown();
    start();
    EXPECT_EQ(rescue.exec(), ACTEXEC_Continue);
    EXPECT_EQ(rescue.mState, ActRescue::kCarry);
    EXPECT_EQ(victim.getStateID(), Zibbi::kStateDrown);
    EXPECT_EQ(rescue.exec(), ACTEXEC_Fail);
}

TEST_F(RescueTest, InitStopsWithoutAZibbiToRescue) {
    EXPECT_TRUE(panicsWith([&] { rescue.init(nullptr); }, "Z2Assert in \"plugProjectTervaneU/aiRescue\" on line 46"));
    Game::ItemWeed::Item notAZibbi;
    CreatureActionArg arg(&notAZibbi);
    EXPECT_TRUE(panicsWith([&] { rescue.init(&arg); }, "Z2Assert in \"plugProjectTervaneU/aiRescue\" on line 48"));
}

// The carry holds the victim in the right hand every frame; a rescuer whose
// hand is missing is no Zibbi.
TEST_F(RescueTest, AHandlessRescuerStops) {
    shoreAt({200, 0, 0});
    drown();
    start();
    rescue.exec();
    EXPECT_TRUE(panicsWith([&] { rescue.exec(); }, "Z2Assert in \"plugProjectTervaneU/aiRescue\" on line 220"));
}

// A blue Zibbi reaches the drowning one, grabs it (WATERHANGED, held by the
// rescuer), carries it in its hand, throws it after 100 ticks short of the
// shore and lets it fly free.
TEST_F(RescueTest, ABlueZibbiGrabsCarriesAndThrowsADrowningOne) {
    EXPECT_CHILD_OK(heaptest::inChild([this] {
        SysShape::Model model(gcutest::loadModelData(itemtest::zibbiModelWithHand()), 0, 1);
        Matrix34f hand;
        hand.setTranslation({7, 8, 9});
        pc_mtx_copy(hand.m, *model.getMatrix(itemtest::kHandJoint));
        zibbi.model = &model;
        shoreAt({1000, 0, 0}); // beyond the ring of 250: the carry never arrives
        drown();
        start();
        HCHECK_EQ(rescue.exec(), int(ACTEXEC_Continue));
        HCHECK_EQ(rescue.mState, int(ActRescue::kCarry));
        HCHECK_EQ(victim.getStateID(), int(Zibbi::kStateWaterHanged));
        HCHECK(static_cast<Game::ZibbiWaterHangedState*>(victim.getCurrState())->mRescuer == &zibbi);
        HCHECK(rescue.mWayPoint == route.getWayPoint(0));
        for (int tick = 1; tick < ActRescue::kCarryTicks; ++tick) HCHECK_EQ(rescue.exec(), int(ACTEXEC_Continue));
        HCHECK_EQ(rescue.mState, int(ActRescue::kCarry));
        HCHECK(victim.position.distance(Vector3f(10, 8, 9)) < 1e-4f); // three along the hand's x
        HCHECK_EQ(rescue.exec(), int(ACTEXEC_Continue));              // the 100th tick
        HCHECK_EQ(rescue.mState, int(ActRescue::kThrow));
        HCHECK(zibbi.isMotion(ActRescue::kThrowMotion));
        HCHECK_EQ(rescue.exec(), int(ACTEXEC_Continue)); // winding up
        rescue.onKeyEvent(keyEvent(2));
        HCHECK_EQ(rescue.exec(), int(ACTEXEC_Continue));
        HCHECK_EQ(victim.getStateID(), int(Zibbi::kStateFlying));
        HCHECK_EQ(victim.getCurrActionID(), int(ACT_Free));
        HCHECK(victim.targetVelocity.x > 0);
        rescue.onKeyEvent(keyEvent(1000));
        HCHECK_EQ(rescue.exec(), int(ACTEXEC_Success));
        zibbi.model = nullptr;
    }));
}

// The throw aims at the shore's waypoint: the horizontal speed is its
// distance, twice that for a purple Zibbi, on an arc of k = 0.5 (0.25).
TEST_F(RescueTest, APurpleZibbiIsThrownTwiceAsFar) {
    const struct {
        int kind;
        float horizontal, up;
    } cases[] = {
        {Zibbi::Blue, 300.0f, 0.5f * 980.0f * 0.5f + (20.0f + 50.0f) / 0.5f},
        {Zibbi::Purple, 600.0f, 0.5f * 980.0f * 0.25f + (20.0f + 50.0f) / 0.25f},
    };
    for (const auto& c : cases) {
        EXPECT_CHILD_OK(heaptest::inChild([this, &c] {
            SysShape::Model model(gcutest::loadModelData(itemtest::zibbiModelWithHand()), 0, 1);
            zibbi.model = &model;
            victim.changeShape(c.kind);
            shoreAt({300, -20, 0}); // 300 away, 20 below: the height counts either way
            drown();
            start();
            rescue.exec();
            rescue.mCarryCountdown = 1; // throw at once
            rescue.exec();
            rescue.onKeyEvent(keyEvent(2));
            rescue.exec();
            const Vector3f v = victim.targetVelocity;
            HCHECK(std::fabs(v.x - c.horizontal) < 1.0f);
            HCHECK(std::fabs(v.z) < 1.0f);
            HCHECK(std::fabs(v.y - c.up) < 1e-3f);
            HCHECK(victim.getVelocity() == v);
            HCHECK(std::fabs(victim.faceDir - kHalfPi) < 1e-3f);
            zibbi.model = nullptr;
        }));
    }
}

// ---------------------------------------------------------------- teki

struct TekiTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        pc_srand(1);
        zibbi.position = {0, 0, 0};
        ActTeki::sSuppressCount = false;
    }
    void TearDown() override {
        ActTeki::sSuppressCount = false;
        ZibbiActionTest::TearDown();
    }
    void follow(Game::Creature& enemy) {
        CreatureActionArg arg(&enemy);
        teki.init(&arg);
    }
    ActTeki teki{&zibbi};
};

// Far from its enemy a spellbound Zibbi walks at full speed; near it at a
// drawn pace between half and full.
TEST_F(TekiTest, TheSpeedFactorFollowsTheDistanceToTheEnemy) {
    const struct { float distance, low, high; } cases[] = {{120, 1.0f, 1.0f}, {90, 0.5f, 1.0f}};
    for (const auto& c : cases) {
        itemtest::TrailEnemy enemy(Game::kEnemyFuefuki);
        enemy.putAt({c.distance, 0, 0});
        enemy.trail.add({c.distance - 60, 0, 0});
        enemy.trail.add(enemy.getPosition());
        follow(enemy);
        EXPECT_EQ(teki.exec(), ACTEXEC_Continue); // waiting: the timer ran out, a point is picked
        EXPECT_EQ(teki.mMode, ActTeki::kWalking);
        EXPECT_GE(teki.mSpeedFactor, c.low) << c.distance;
        EXPECT_LE(teki.mSpeedFactor, c.high) << c.distance;
        EXPECT_EQ(enemy.timerResets, 1) << "the spell is kept alive every frame";
    }
}

// The oldest trail point near the enemy is walked to first.
TEST_F(TekiTest, ThePickedPointIsTheOldestNearTheEnemy) {
    itemtest::TrailEnemy enemy;
    enemy.putAt({300, 0, 0});
    for (float x : {100.0f, 220.0f, 250.0f, 280.0f}) enemy.trail.add({x, 0, 0});
    follow(enemy);
    teki.exec();
    ASSERT_NE(teki.mPoint, nullptr);
    EXPECT_FLOAT_EQ(teki.mPoint->x, 220.0f);
    // Walking there: at more than 100 it picks again (the enemy kept still),
    // and heads along the old direction at the speed factor.
    teki.exec();
    EXPECT_FLOAT_EQ(teki.mPoint->x, 250.0f) << "the oldest nearer to the enemy than the current one";
    EXPECT_GT(zibbi.targetVelocity.x, 0.0f);
}

// Close to its point the Zibbi stands and waits; the wait is longer near
// the enemy.
TEST_F(TekiTest, CloseToThePointItStopsAndWaits) {
    itemtest::TrailEnemy enemy;
    enemy.putAt({60, 0, 0});
    enemy.trail.add({30, 0, 0});
    follow(enemy);
    teki.exec(); // picks (30, 0, 0), 30 away: closer than 50
    EXPECT_EQ(teki.mMode, ActTeki::kWalking);
    teki.exec();
    EXPECT_EQ(teki.mMode, ActTeki::kWaiting);
    EXPECT_EQ(zibbi.targetVelocity, Vector3f(0, 0, 0));
    EXPECT_GE(teki.mWaitTimer, 0.3f);
    EXPECT_LE(teki.mWaitTimer, 0.45f);
}

// An enemy without a trail leaves its follower waiting where it is; one
// whose trail empties under a walking follower stops it instead of sending
// it to a point that is gone.
TEST_F(TekiTest, WithoutATrailPointTheFollowerWaits) {
    enemytest::FakeEnemy trailless;
    follow(trailless);
    EXPECT_EQ(teki.exec(), ACTEXEC_Continue);
    EXPECT_EQ(teki.mMode, ActTeki::kWaiting);
    EXPECT_EQ(teki.mPoint, nullptr);

    itemtest::TrailEnemy enemy;
    enemy.putAt({300, 0, 0});
    enemy.trail.add({220, 0, 0});
    follow(enemy);
    teki.exec();
    ASSERT_EQ(teki.mMode, ActTeki::kWalking);
    enemy.trail.mCount = 0; // emptied
    EXPECT_EQ(teki.exec(), ACTEXEC_Continue);
    EXPECT_EQ(teki.mPoint, nullptr);
    EXPECT_EQ(teki.exec(), ACTEXEC_Continue);
    EXPECT_EQ(teki.mMode, ActTeki::kWaiting);
    EXPECT_EQ(zibbi.targetVelocity, Vector3f(0, 0, 0));
}

TEST_F(TekiTest, FollowingNobodyStops) {
    EXPECT_TRUE(panicsWith([&] { teki.init(nullptr); }, "Z2Assert in \"plugProjectTervaneU/aiTeki\" on line 91"));
    CreatureActionArg nobody;
    EXPECT_TRUE(panicsWith([&] { teki.init(&nobody); }, "Z2Assert in \"plugProjectTervaneU/aiTeki\" on line 91"));
}

TEST_F(TekiTest, TheEnemyLetsGoUndergroundOrWhenItsSpellEnds) {
    itemtest::TrailEnemy whistler(Game::kEnemyFuefuki);
    follow(whistler);
    EXPECT_EQ(teki.exec(), ACTEXEC_Continue);
    whistler.releases = true;
    EXPECT_EQ(teki.exec(), ACTEXEC_Success);
    EXPECT_TRUE(teki.mReleased);

    itemtest::TrailEnemy other(Game::kEnemyBigFoot);
    other.releases = true; // only the whistler's release counts
    follow(other);
    EXPECT_EQ(teki.exec(), ACTEXEC_Continue);
    EXPECT_FALSE(teki.mReleased);
    other.setUnderground(true);
    EXPECT_EQ(teki.exec(), ACTEXEC_Success);
    EXPECT_TRUE(teki.mReleased);
}

// Followers of a dying LeafDerede return to the field count once; every
// follower of a dead enemy panics, astonished.
TEST_F(TekiTest, ADeadEnemyLeavesItsFollowerPanicking) {
    const struct {
        int kind;
        bool suppress;
        int counted;
    } cases[] = {
        {Game::kEnemyLeafDerede, false, 1}, {Game::kEnemyLeafDerede, true, 0}, {Game::kEnemyFuefuki, false, 0}};
    for (const auto& c : cases) {
        zibbi.mFsm->transit(&zibbi, Zibbi::kStateWalk, nullptr);
        itemtest::TrailEnemy enemy(c.kind);
        follow(enemy);
        ActTeki::sSuppressCount = c.suppress;
        const int before = Game::GameStat::mFieldZibbis.total();
        enemy.setAlive(false);
        EXPECT_EQ(teki.exec(), ACTEXEC_Continue);
        EXPECT_EQ(teki.exec(), ACTEXEC_Continue);
        EXPECT_EQ(Game::GameStat::mFieldZibbis.total() - before, c.counted) << c.kind;
        EXPECT_EQ(zibbi.getStateID(), Zibbi::kStatePanic);
    }
}

// ---------------------------------------------------------------- weed

struct WeedTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        zibbi.position = {0, 0, 0};
        zibbi.faceDir = kHalfPi;
    }
    void start(Game::Creature& item) {
        ActWeedArg arg;
        arg.weed = &item;
        weed.init(&arg);
    }
    ActWeed weed{&zibbi};
};

// A flock that takes three workers turns a fourth away on its first frame,
// and does not count it out again.
TEST_F(WeedTest, AFullFlockRefusesAFourthWorker) {
    itemtest::Flock flock({{50, 0, 0}}, true);
    flock.workerLimit = 3;
    Game::ItemWeed::Item item;
    item.flockMgr = &flock;
    ActWeed others[3] = {ActWeed(&zibbi), ActWeed(&zibbi), ActWeed(&zibbi)};
    for (ActWeed& other : others) {
        ActWeedArg arg;
        arg.weed = &item;
        other.init(&arg);
        EXPECT_EQ(other.exec(), ACTEXEC_Continue);
    }
    EXPECT_EQ(flock.workerCount, 3);
    start(item);
    EXPECT_EQ(weed.exec(), ACTEXEC_Fail);
    weed.cleanup();
    EXPECT_EQ(flock.workerCount, 3);
    others[0].cleanup();
    EXPECT_EQ(flock.workerCount, 2);
    start(item);
    EXPECT_EQ(weed.exec(), ACTEXEC_Continue) << "a place came free";
    weed.cleanup();
}

// Member after member: approach the nearest on a ring of its size plus 4
// (a rooted weed, pulled) or 10 (a swarm bug, hit), pull or hit it on the
// motion's cue, go on to the next, and end with the item.
TEST_F(WeedTest, TheZibbiWorksTheNearestMemberThenTheNext) {
    const struct {
        bool rooted;
        float ring;
        int motion;
        std::vector<uint16_t> effect; // the pull (326, 327, 485), the damage spark (328)
        Vector3f effectAt;
    } cases[] = {{true, 6.0f, ActFlockAttack::kPullMotion, {326, 327, 485}, {20, 0, 0}},
                 {false, 12.0f, ActFlockAttack::kHitMotion, {328}, {7, 0, 0}}};
    zbtest::effects::TestWorldEffects effects;
    for (const auto& c : cases) {
        itemtest::Flock flock({{200, 0, 0}, {20, 0, 0}}, c.rooted, 2.0f);
        Game::ItemUjamushi::Item item;
        item.flockMgr = &flock;
        zibbi.position = {0, 0, 0};
        start(item);
        EXPECT_EQ(weed.mMemberIndex, 1);
        EXPECT_FLOAT_EQ(weed.mApproach.mRadius, c.ring);
        char text[64];
        weed.getDebugText(text);
        EXPECT_STREQ(text, "Weed AJ");

        zibbi.position = {20 - c.ring - 1, 0, 0}; // on the ring, facing the member
        EXPECT_EQ(weed.exec(), ACTEXEC_Continue);
        EXPECT_EQ(weed.mState, ActWeed::kAttacking);
        EXPECT_EQ(weed.mFlockAttack.mPullMode, c.rooted);
        EXPECT_TRUE(zibbi.isMotion(c.motion));
        weed.getDebugText(text);
        EXPECT_STREQ(text, "Weed SA");

        EXPECT_EQ(weed.exec(), ACTEXEC_Continue) << "no cue yet";
        EXPECT_TRUE(flock.objects[1].hits.empty());
        effects.clear();
        weed.mFlockAttack.onKeyEvent(keyEvent(2));
        EXPECT_EQ(weed.exec(), ACTEXEC_Continue);
        ASSERT_EQ(flock.objects[1].hits.size(), 1u);
        ASSERT_EQ(zbtest::effects::liveIds(), c.effect) << "one effect";
        EXPECT_TRUE(zbtest::effects::allLiveAt(c.effectAt)) << "the pulled weed's place, or the striker's";
        EXPECT_FLOAT_EQ(flock.objects[1].hits[0], zibbi.getAttackDamage());
        EXPECT_FALSE(flock.isAlive(1));
        weed.mFlockAttack.onKeyEvent(keyEvent(1000));
        EXPECT_EQ(weed.exec(), ACTEXEC_Continue);
        EXPECT_EQ(weed.mMemberIndex, 0) << "on to the next";
        EXPECT_EQ(weed.mState, ActWeed::kApproaching);

        item.setAlive(false);
        EXPECT_EQ(weed.exec(), ACTEXEC_Success);
        weed.cleanup();
        EXPECT_EQ(flock.workerCount, 0);
    }
}

// A patch's rooted weeds (kind 0) are pulled out at once; its pebbles are
// hit; a swarm bug takes hits until its life is gone.
TEST_F(WeedTest, WeedsPebblesAndBugsTakeTheirHits) {
    Game::ItemWeed::WeedMgr patch;
    patch.alloc(2);
    Game::ItemWeed::Weed* weedling = patch.birth();
    weedling->position = {20, 0, 0};
    Game::ItemWeed::Weed* pebble = patch.birth();
    pebble->position = {20, 0, 0};
    pebble->kind = 1;
    EXPECT_TRUE(patch.askKind(0));
    EXPECT_FALSE(patch.askKind(1));
    EXPECT_EQ(patch.attackFlock(1, 0.0f), 1) << "any hit takes a pebble";

    Game::ItemUjamushi::UjaMgr swarm;
    swarm.alloc(1);
    Game::ItemUjamushi::Uja* bug = swarm.birth();
    bug->position = {10, 0, 0};
    bug->life = 1.5f * zibbi.getAttackDamage();
    Game::ItemUjamushi::Item item;
    item.flockMgr = &swarm;
    FlockAttackActionArg arg;
    arg.attackPower = zibbi.getAttackDamage();
    arg.weed = &item;
    arg.memberIndex = 0;
    ActFlockAttack& attack = weed.mFlockAttack;
    for (int strike = 1; strike <= 2; ++strike) {
        attack.init(&arg);
        attack.onKeyEvent(keyEvent(2));
        EXPECT_EQ(attack.exec(), ACTEXEC_Continue);
        attack.onKeyEvent(keyEvent(1000));
        EXPECT_EQ(attack.exec(), strike == 1 ? ACTEXEC_Fail : ACTEXEC_Success) << strike;
    }
    EXPECT_FALSE(swarm.isAlive(0));
}

// Two opened windows without a close give one hit; a close lets the next
// one land.
TEST_F(WeedTest, OneHitPerOpenedWindow) {
    struct Tough final : Game::TFlock {
        bool damage(float) override { return ++hits >= 3; }
        int hits = 0;
    };
    struct ToughFlock final : Game::TFlockMgr<Tough> {
        ToughFlock() {
            alloc(1);
            birth()->position = {10, 0, 0};
        }
        ~ToughFlock() override {
            delete[] objects;
            delete[] freeFlags;
        }
    } flock;
    Game::ItemUjamushi::Item item;
    item.flockMgr = &flock;
    ActFlockAttack& attack = weed.mFlockAttack;
    FlockAttackActionArg arg;
    arg.weed = &item;
    arg.memberIndex = 0;
    attack.init(&arg);
    for (int type : {2, 2, 3, 2}) {
        attack.onKeyEvent(keyEvent(type));
        EXPECT_EQ(attack.exec(), ACTEXEC_Continue);
    }
    EXPECT_EQ(flock.objects[0].hits, 2);
    attack.onKeyEvent(keyEvent(1000));
    EXPECT_EQ(attack.exec(), ACTEXEC_Fail) << "the member survived the motion";
}

// A flock whose last member went while the item lives on: the Zibbi waits
// instead of asking for the place of no member.
TEST_F(WeedTest, NoMemberLeftWhileTheItemLivesIsAWait) {
    itemtest::Flock flock({{20, 0, 0}}, true);
    Game::ItemWeed::Item item;
    item.flockMgr = &flock;
    flock.killFlock(&flock.objects[0]);
    start(item);
    EXPECT_EQ(weed.mMemberIndex, -1);
    EXPECT_EQ(weed.exec(), ACTEXEC_Continue);
    item.setAlive(false);
    EXPECT_EQ(weed.exec(), ACTEXEC_Success);
    weed.cleanup();
}

TEST_F(WeedTest, BadTargetsAndIndicesStop) {
    Game::ItemWeed::Item noFlock;
    ActWeedArg none;
    EXPECT_TRUE(
        panicsWith([&] { weed.init(&none); }, "ActWeed:no target in \"plugProjectTervaneU/aiWeed\" on line 127"));
    EXPECT_TRUE(panicsWith([&] { start(noFlock); }, "no flockmgr in \"plugProjectTervaneU/aiWeed\" on line 130"));
    ActBreakGateArg wrong;
    EXPECT_TRUE(panicsWith([&] { weed.init(&wrong); }, "Z2Assert in \"plugProjectTervaneU/aiWeed\" on line 120"));
    EXPECT_TRUE(
        panicsWith([&] { weed.mFlockAttack.init(&wrong); }, "Z2Assert in \"plugProjectTervaneU/aiWeed\" on line 276"));

    itemtest::Flock flock({{20, 0, 0}}, true);
    for (int index : {-1, 1}) {
        EXPECT_TRUE(
            panicsWith([&] { flock.getFlockPosition(index); }, "Z2Assert in \"include/Game/flockMgr\" on line 171"))
            << index;
    }
    // A hit on a member index the flock does not have.
    Game::ItemWeed::Item item;
    item.flockMgr = &flock;
    FlockAttackActionArg arg;
    arg.weed = &item;
    arg.memberIndex = 1;
    weed.mFlockAttack.init(&arg);
    weed.mFlockAttack.onKeyEvent(keyEvent(2));
    EXPECT_TRUE(
        panicsWith([&] { weed.mFlockAttack.exec(); }, "Z2Assert in \"plugProjectTervaneU/flockMgr\" on line 93"));
}

} // namespace
