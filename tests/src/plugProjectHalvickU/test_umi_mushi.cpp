// The sea slug and its blind kind: the manager's pool by kind, the blind
// body, the damage rules, the wait, walk, stuck and captain rules, the
// territory's edge, the body colour in the find and dead states, the growl
// for the second captain and a turn that ends undecided.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Fauna/UmiMushi.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Zibbi/Zibbi.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "SysShape/Model.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectHalvickU/joint_model.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"
#include "tests/support/captain_pool.h"
#include "tests/support/live_emitters.h"
#include "tests/support/model_file_writer.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;
namespace um = Game::UmiMushi;

namespace {

// The tests pass this as the key type that tells a state its animation has ended; the find, turn
// and attack states are brought to their last step with it.
constexpr int kSlugEnd = 1000;
// The colour tests rely on this length: the dead test sets motion frame 119 and the find test
// frame 61, and both must lie inside the clip.
constexpr int kSlugFrames = 120;

// This is a base listed ahead of um::Obj, not a member of TestSlug, so the animation list is built
// before the slug's own base and destroyed after it.
struct SlugAnims {
    SlugAnims() {
        // Eleven clips fill indexes 0 to 10; the highest index in use is 10, the find animation
        // that starts from calm.
        for (int i = 0; i < 11; ++i) anims.add(kSlugFrames)->calc = nullptr;
    }
    zbtest::Anims anims;
};

// A creature near the slug that keeps what reached it.
struct SlugNear : zbtest::InteractionStub {
    // The alive flag is set here because the stub stands for a living creature; the position is
    // given in world coordinates, not relative to the slug.
    SlugNear(int kind, const Vector3f& at_) : InteractionStub(kind) {
        flags |= kFlagAlive;
        at = at_;
    }
};

// A slug with its own parameters, sounds and animations. The constructor only wires pointers to
// its members; a test changes parmSet next, then calls bear(), and only then drives states or
// rules.
struct TestSlug : SlugAnims, um::Obj {
    explicit TestSlug(int type = um::kNormalType) {
        // The kind must be known before bear(), since scale, life and mouth size all differ
        // between the two kinds.
        enemyType = type;
        parms = &parmSet;
        soundObj = type == um::kNormalType ? &bossSound : &bigSound;
        properAnimator.setAnimMgr(&anims.mgr);
    }
    // The sound objects are members, so they are destroyed before the um::Obj base. Clearing the
    // pointer first keeps the base destructor from seeing a dead object.
    ~TestSlug() override { soundObj = nullptr; }
    // The captain the game would offer: a neighbour the tests place.
    Navi* captainCandidate() override { return candidate; }
    // Runs birth and then init, after which the slug is in the walk state and its home is the
    // birth position. Parameters that birth reads, such as the blind kind's life, must be set
    // earlier.
    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) {
        onBirth(at, 0.0f);
        init(nullptr);
    }
    // One frame with a key event of that type arriving in it (-1: none).
    void frame(int key = -1) {
        // The key goes in before the update so that the state sees it in this same frame.
        if (key >= 0) onKeyEvent(zbtest::keyEvent(key));
        doUpdate();
        // Without this the same key would still be pending in the next frame and could end a
        // second state.
        animKeyEvent->pending = 0;
    }
    int state() { return getStateID(); }

    um::Parms parmSet;
    EnemySoundObj bossSound{EnemySoundObj::kBoss, nullptr};
    EnemySoundObj bigSound{EnemySoundObj::kBig, nullptr};
    // Stays null unless a test sets it, so by default no captain is offered and a waiting slug
    // goes back to walking.
    Navi* candidate = nullptr;
};

// Height is ignored: only x and z count, so two points one above the other are at distance 0.
float flatDistance(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.z - b.z); }

} // namespace

TEST(UmiMushi, ThePoolHoldsTheNormalKindFirstThenTheBlindAndTheParentTypeIsNeverBorn) {
    // The world is declared ahead of everything that lives in it, so it is also the last of them
    // to be destroyed.
    BossWorld world(kFrame30);
    zbtest::EnemyMgrs mgrs;
    mgrs.general.addEnemyNum(um::kNormalType, 2, nullptr);
    mgrs.general.addEnemyNum(um::kBlindType, 1, nullptr);
    um::Mgr mgr(3, 1);
    // The pool size equals the sum of the numbers registered above, 2 normal and 1 blind; the
    // order of the kinds in the pool is checked below.
    mgr.createObj(3);
    EXPECT_EQ(mgr.getEnemyTypeID(), um::kBaseType);
    const int expected[] = {um::kNormalType, um::kNormalType, um::kBlindType};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mgr.getEnemy(i)->getEnemyTypeID(), expected[i]) << "object " << i;
    EnemyBirthArg arg;
    // The manager itself answers with the parent type, yet a birth request for that type matches
    // no pooled object and yields null.
    arg.typeID = um::kBaseType;
    EXPECT_EQ(mgr.birth(arg), nullptr) << "no object is of the parent type";
    // The test frees the array itself and clears the pointer, so the manager is not left pointing
    // at freed objects.
    delete[] mgr.objects;
    mgr.objects = nullptr;
}

TEST(UmiMushi, TheBlindKindIsHalfSizeWithItsOwnLifeMouthGaugeAndStoneRadius) {
    BossWorld world(kFrame30);
    TestSlug blind(um::kBlindType);
    // Both slugs get the same gauge height of 140, so the difference in gauge position below comes
    // from the kind alone.
    blind.parmSet.general.lifeGaugeHeight.value = 140.0f;
    blind.bear(Vector3f(0.0f, 10.0f, 0.0f));
    blind.initMouthSlots();
    EXPECT_EQ(blind.scaleFactor, 0.5f);
    EXPECT_EQ(blind.scale, Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(blind.life, blind.proper().blindLife.value);
    EXPECT_EQ(blind.maxLife, blind.proper().blindLife.value);
    // The mouth radius does not follow the half scale: it is 25 here against 30 for the normal
    // kind, not 15.
    EXPECT_EQ(blind.mouths.getSlot(0)->radius, 25.0f);
    EXPECT_EQ(blind.common().mapCollRadius.value, 50.0f) << "the shared map-collision radius";
    LifeGaugeParam gauge;
    blind.fillLifeGaugeParam(gauge);
    // The blind kind's gauge sits 60 above its position. That is neither the parameter's 140 nor
    // its half, 70, so this offset is not derived by scaling.
    EXPECT_EQ(gauge.position.y, 10.0f + 60.0f);
    // The body radius is 0 until the slug is stone. Petrified it becomes 50 for the blind kind and
    // 100 for the normal one.
    EXPECT_EQ(blind.getBodyRadius(), 0.0f);
    blind.statusFlags |= EnemyBase::Petrified;
    EXPECT_EQ(blind.getBodyRadius(), 50.0f);

    TestSlug normal;
    normal.parmSet.general.lifeGaugeHeight.value = 140.0f;
    normal.bear(Vector3f(0.0f, 10.0f, 0.0f));
    normal.initMouthSlots();
    EXPECT_EQ(normal.scaleFactor, 1.0f);
    EXPECT_EQ(normal.mouths.getSlot(6)->radius, 30.0f);
    normal.fillLifeGaugeParam(gauge);
    EXPECT_EQ(gauge.position.y, 10.0f + 140.0f);
    normal.statusFlags |= EnemyBase::Petrified;
    EXPECT_EQ(normal.getBodyRadius(), 100.0f);
}

// The rules are tried in order of strength: stone takes everything, then a hit on a part depends
// on clinging, and a hit without a part depends on height.
TEST(UmiMushi, DamageCountsWhenPetrifiedFromClingersAndFromBelowTheBodyOnly) {
    struct Case {
        const char* name;
        bool petrified;
        bool withPart;
        bool clinging;
        float height;
        float expected;
    };
    const Case cases[] = {
        {"petrified: full", true, false, false, 500.0f, 10.0f},
        {"a clinger on a part: full", false, true, true, 500.0f, 10.0f},
        {"a part without clinging: nothing", false, true, false, 0.0f, 0.0f},
        {"no part, 40 above: x fp01", false, false, false, 40.0f, 5.0f},
        {"no part, 60 above: nothing", false, false, false, 60.0f, 0.0f},
    };
    // Each case gets a new world and a new slug, so damage or status from one case cannot leak
    // into the next.
    for (const Case& c : cases) {
        BossWorld world(kFrame30);
        TestSlug slug;
        // With a rate of 0.5 a hit of 10 counts as 5. This differs from both 10 and 0, so the
        // expected value shows which rule was applied.
        slug.parmSet.proper.damageRate.value = 0.5f;
        slug.bear();
        if (c.petrified) slug.statusFlags |= EnemyBase::Petrified;
        // The slug is born at the origin, so this y is the attacker's height above it. 40 still
        // counts and 60 does not, which puts the limit between them.
        SlugNear zibbi(Creature::kTypeZibbi, Vector3f(0.0f, c.height, 0.0f));
        // Clinging is read from the attacker's stickTarget, not from the part that was hit.
        if (c.clinging) zibbi.stickTarget = &slug;
        CollPart part;
        slug.frameDamage = 0.0f;
        slug.damageCallBack(&zibbi, 10.0f, c.withPart ? &part : nullptr);
        EXPECT_EQ(slug.frameDamage, c.expected) << c.name;
        // The link is cut before either object goes out of scope, so neither is destroyed while
        // still attached to the other.
        zibbi.stickTarget = nullptr;
    }
}

// With fp09 at 0 (its default) a purple Zibbi's hip drop and earthquake
// leave it alone; other colours take the framework's rules.
TEST(UmiMushi, PurpleZibbisHipDropsAndQuakesCountByFp09) {
    BossWorld world(kFrame30);
    TestSlug slug;
    slug.bear();
    Zibbi purple;
    purple.mKind = Zibbi::Purple;
    Zibbi red;
    red.mKind = Zibbi::Red;
    slug.frameDamage = 0.0f;
    slug.hipdropCallBack(&purple, 10.0f, nullptr);
    EXPECT_EQ(slug.frameDamage, 0.0f) << "fp09 = 0: nothing";
    EXPECT_FALSE(slug.earthquakeCallBack(&purple, 10.0f));
    // A declined quake also leaves the state alone: the slug is still in the walk it began at
    // birth.
    EXPECT_EQ(slug.state(), um::kWalk);
    slug.hipdropCallBack(&red, 10.0f, nullptr);
    // The amount comes from the hipDropDamage parameter; the 10 passed in does not show up in the
    // result.
    EXPECT_EQ(slug.frameDamage, slug.common().hipDropDamage.value) << "the framework's hip drop";
    slug.frameDamage = 0.0f;
    slug.parmSet.proper.purpleDamageRate.value = 0.5f;
    slug.hipdropCallBack(&purple, 10.0f, nullptr);
    // For hip drops fp09 acts as a switch and not as a factor: at 0.5 the full hipDropDamage is
    // taken, not half. Quakes, in contrast, are scaled by it.
    EXPECT_EQ(slug.frameDamage, slug.common().hipDropDamage.value) << "a non-zero rate lets the hip drop through";
    // The return value is the same for two different amounts, so it does not depend on the second
    // argument.
    EXPECT_EQ(slug.eatWhiteZibbiCallBack(&red, 1.0f), slug.eatWhiteZibbiCallBack(&red, 2.0f));
}

// On the floor, an earthquake's power throws the slug up (200 x power plus
// up to 100): a purple Zibbi's quake is scaled by fp09 first, at 0 it is
// declined, and other colours shake with the full power.
TEST(UmiMushi, APurpleZibbisQuakeIsScaledByFp09) {
    struct Case {
        const char* name;
        Zibbi::Kind kind;
        float fp09;
        float lowest, highest;
    };
    // The ranges allow for the random part of the throw. Purple at 0.5: 200 x 10 x 0.5 = 1000, up
    // to 1100; red: 200 x 10 = 2000, up to 2100. At fp09 = 0 both bounds are 0, so the random part
    // must be left out too.
    const Case cases[] = {
        {"purple, fp09 = 0: nothing", Zibbi::Purple, 0.0f, 0.0f, 0.0f},
        {"purple, fp09 = 0.5: half the power", Zibbi::Purple, 0.5f, 1000.0f, 1100.0f},
        {"red: the full power", Zibbi::Red, 0.5f, 2000.0f, 2100.0f},
    };
    for (const Case& c : cases) {
        BossWorld world(kFrame30);
        TestSlug slug;
        slug.bear();
        Sys::Triangle floor;
        // A floor triangle is what marks the slug as standing on the ground, which the throw
        // needs.
        slug.floorTriangle = &floor;
        slug.parmSet.proper.purpleDamageRate.value = c.fp09;
        Zibbi source;
        source.mKind = c.kind;
        slug.velocity = Vector3f(0.0f, 0.0f, 0.0f);
        // The call returns false even when the slug is thrown, so a caller cannot read from it
        // whether the quake had an effect; the velocity tells that.
        EXPECT_FALSE(slug.earthquakeCallBack(&source, 10.0f)) << c.name;
        EXPECT_GE(slug.velocity.y, c.lowest) << c.name;
        EXPECT_LE(slug.velocity.y, c.highest) << c.name;
        // The triangle is a local declared after the slug and is destroyed before it, so the
        // pointer is cleared while both still exist.
        slug.floorTriangle = nullptr;
    }
}

TEST(UmiMushi, TheWaitDecidesInOneFrameWhileAlive) {
    BossWorld world(kFrame30);
    TestSlug slug;
    slug.bear();
    slug.transitTo(um::kWait);
    ASSERT_EQ(slug.state(), um::kWait);
    slug.frame();
    EXPECT_EQ(slug.state(), um::kWalk) << "nothing near: back to the walk at once";
    slug.transitTo(um::kWait);
    // Death is tested with nothing near, the same surroundings that sent the living slug to the
    // walk, so lack of life must win over that choice.
    slug.life = 0.0f;
    slug.frame();
    EXPECT_EQ(slug.state(), um::kDead);
}

TEST(UmiMushi, AnUnreachableWalkTargetIsGivenUpAfter800Ticks) {
    BossWorld world(kFrame30);
    TestSlug slug;
    slug.bear();
    slug.targetPosition = Vector3f(1000.0f, 0.0f, 0.0f);
    // Only the check is called and nothing moves the slug, so it stays 1000 away and the tick
    // count alone can end the wait. Calls 1 to 800 say no and call 801 says yes.
    for (int i = 0; i < 800; ++i) ASSERT_FALSE(slug.isWalkTargetReached(50.0f)) << "tick " << i + 1;
    EXPECT_TRUE(slug.isWalkTargetReached(50.0f));
    // Giving up resets the timer, so the next target gets its full 800 ticks. It also shows that
    // the success below comes from distance: 40 is within the 50 asked for.
    EXPECT_EQ(slug.walkTimer, 0.0f);
    slug.targetPosition = Vector3f(40.0f, 0.0f, 0.0f);
    EXPECT_TRUE(slug.isWalkTargetReached(50.0f)) << "near enough";
}

// Moving less than 30 between two checks 121 ticks apart: home, and no prey
// for 120 ticks.
TEST(UmiMushi, AStuckSlugHeadsHomeBlindToPreyFor120Ticks) {
    BossWorld world(kFrame30);
    zbtest::Captains captains;
    captains.first->setPosition(Vector3f(0.0f, 0.0f, 100.0f), false);
    // The second captain is placed far off so that the first, 100 away, is the one the search
    // should find.
    captains.second->setPosition(Vector3f(0.0f, 0.0f, 5000.0f), false);
    TestSlug slug;
    slug.bear(Vector3f(0.0f, 0.0f, 0.0f));
    slug.targetPosition = Vector3f(0.0f, 0.0f, 150.0f);
    // walkToTarget alone does not carry the slug forward here, so the distance covered between the
    // checks stays under 30.
    for (int i = 0; i < 120; ++i) slug.walkToTarget();
    EXPECT_EQ(slug.stuckCooldown, 0.0f) << "120 ticks: not yet checked";
    slug.walkToTarget();
    EXPECT_EQ(slug.stuckCooldown, 120.0f);
    // The target was at z = 150 and home is the origin, so equality here means that the target was
    // really replaced.
    EXPECT_EQ(slug.targetPosition, slug.homePosition);
    EXPECT_FALSE(slug.searchPrey()) << "no prey while cooling down";
    // simulate, not the walk, counts the cooldown down, one per call: 120 calls bring it from 120
    // to 0, and prey can be found again.
    for (int i = 0; i < 120; ++i) slug.simulate(kFrame30);
    EXPECT_EQ(slug.stuckCooldown, 0.0f);
    EXPECT_TRUE(slug.searchPrey());
    EXPECT_EQ(slug.targetCreature, captains.first);
}

// Taking a target and losing it use different limits, which stops the slug from flickering between
// the two at the border. With a radius of 200 a captain is taken inside 200 and kept up to 240.
TEST(UmiMushi, ACaptainHeldStaysTargetedUpTo1Point2TimesTheSearchDistance) {
    BossWorld world(kFrame30);
    zbtest::Captains captains;
    TestSlug slug;
    slug.parmSet.general.searchRadius.value = 200.0f;
    slug.bear();
    slug.candidate = captains.first;
    struct Step {
        float z;
        bool changed;
        bool held;
    };
    // The steps depend on each other and must stay in this order. 210 is too far to take, 190
    // takes the captain, 230 keeps it although it lies beyond 200, and 250 passes 240 and drops
    // it.
    const Step steps[] = {{210.0f, false, false},
                          {190.0f, true, true},
                          {190.0f, false, true},
                          {230.0f, false, true},
                          {250.0f, true, false}};
    for (const Step& s : steps) {
        captains.first->setPosition(Vector3f(0.0f, 0.0f, s.z), false);
        // The return value reports a change of target, so it is true both on taking and on losing
        // a captain, and false while one is held.
        EXPECT_EQ(slug.updateCaptainTarget(), s.changed) << "at " << s.z;
        EXPECT_EQ(slug.target == captains.first, s.held) << "at " << s.z;
    }
    TestSlug blind(um::kBlindType);
    blind.bear();
    blind.candidate = captains.first;
    // At a distance of 10 range cannot be the reason for the refusal; only the kind is left.
    captains.first->setPosition(Vector3f(0.0f, 0.0f, 10.0f), false);
    EXPECT_FALSE(blind.updateCaptainTarget()) << "the blind kind never hunts a captain";
    EXPECT_EQ(blind.target, nullptr);
}

TEST(UmiMushi, TheBlindKindWalksFp14TicksThenStandsFp13) {
    BossWorld world(kFrame30);
    TestSlug blind(um::kBlindType);
    blind.parmSet.proper.blindWalkTicks.value = 6.0f;
    blind.parmSet.proper.blindWaitTicks.value = 4.0f;
    blind.bear();
    blind.targetPosition = Vector3f(0.0f, 0.0f, 40.0f);
    // Starting the timer far below zero keeps the 800-tick limit on unreachable targets from
    // interfering during these 24 frames.
    blind.walkTimer = -1.0e6f;
    std::vector<bool> moving;
    for (int i = 0; i < 24; ++i) {
        blind.frame();
        // Walking is judged by the wanted velocity and not by the position, so a frame counts as
        // standing only when both x and z are exactly 0.
        moving.push_back(blind.targetVelocity.x != 0.0f || blind.targetVelocity.z != 0.0f);
    }
    // Seven frames walking (the counter passes 6 on the seventh), then
    // standing until the pause counter (from 1) passes 4: four frames.
    const std::vector<bool> expected = {true, true, true, true, true, true, true,  false, false, false, false, true,
                                        true, true, true, true, true, true, false, false, false, false, true,  true};
    EXPECT_EQ(moving, expected);
    // The pause is part of the walk state: the slug stands still without passing through the wait
    // state.
    EXPECT_EQ(blind.state(), um::kWalk);
}

TEST(UmiMushi, OutsideItsTerritoryItCreepsAtHalfSpeedToTheEdgeTowardTheTarget) {
    BossWorld world(kFrame30);
    zbtest::Captains captains;
    TestSlug slug;
    slug.parmSet.general.territoryRadius.value = 200.0f;
    slug.bear(Vector3f(0.0f, 0.0f, 0.0f));
    slug.target = captains.first;
    captains.first->setPosition(Vector3f(0.0f, 0.0f, 600.0f), false);
    // Home is the origin and the radius 200, so the slug at 250 and the captain at 600 are both
    // outside, and the check tells the slug to stop following.
    slug.position = Vector3f(0.0f, 0.0f, 250.0f);
    EXPECT_FALSE(slug.checkTerritory()) << "both outside";
    EXPECT_FALSE(slug.moveToTerritoryEdge());
    // The point lies on the line from home to the captain, so the slug creeps toward its target
    // and not back home.
    EXPECT_EQ(slug.returnPoint, Vector3f(0.0f, 0.0f, 300.0f));
    EXPECT_NEAR(std::hypot(slug.targetVelocity.x, slug.targetVelocity.z), 0.5f * slug.proper().searchSpeed.value,
                1e-4f);
    EXPECT_GT(slug.targetVelocity.z, 0.0f);
    // From 295 the point at 300 is 5 away, inside the limit of 10, so the move reports arrival and
    // clears the velocity.
    slug.position = Vector3f(0.0f, 0.0f, 295.0f);
    EXPECT_TRUE(slug.moveToTerritoryEdge()) << "within 10 of the edge point";
    EXPECT_EQ(slug.targetVelocity, Vector3f(0.0f, 0.0f, 0.0f));
    // The slug itself is still outside at 295; the captain's place at 150 is enough to allow the
    // chase again.
    captains.first->setPosition(Vector3f(0.0f, 0.0f, 150.0f), false);
    EXPECT_TRUE(slug.checkTerritory()) << "a target inside the territory is followed";
}

// Find animation 5: from the saved colour toward calm until f = 10, held
// below 48, pulsing after, exactly red high at the end.
TEST(UmiMushi, TheFindColourFadesHoldsPulsesAndEndsRedHigh) {
    BossWorld world(kFrame30);
    zbtest::Captains captains;
    TestSlug slug;
    slug.bear();
    slug.target = captains.first;
    // A colour other than calm makes the find state choose animation 5; from calm it would choose
    // animation 10, which has no fade at the start.
    slug.current = slug.saved = um::kRedLow;
    slug.transitTo(um::kFind);
    ASSERT_EQ(slug.getCurrAnimIndex(), um::Motion::kFindAgain);
    // The colour code counts f from one less than the motion frame, hence the + 1. Each call jumps
    // straight to its frame, so the frames between are not run.
    auto at = [&](float f) {
        slug.setMotionFrame(f + 1.0f);
        slug.updateAngryColour();
        return slug.current;
    };
    EXPECT_EQ(at(0.0f), um::kRedLow);
    // The fade is linear over 10 frames: f = 5 gives a mix of 0.5.
    EXPECT_EQ(at(5.0f), um::mixColour(um::kRedLow, um::kCalm, 0.5f));
    // The hold writes no colour. Since the test jumps from f = 5 to 20, what is held is the
    // half-faded colour and not full calm.
    const um::Colour before = slug.current;
    EXPECT_EQ(at(20.0f), before) << "held";
    EXPECT_EQ(at(47.0f), before) << "held";
    EXPECT_EQ(at(48.0f), um::kRedLow) << "the pulse starts at t = 0";
    EXPECT_NE(at(60.0f), um::kRedLow);
    // The motion frame still stands in the middle of the pulse; the end key alone forces the exact
    // final colour.
    slug.onKeyEvent(zbtest::keyEvent(kSlugEnd));
    slug.updateAngryColour();
    EXPECT_EQ(slug.current, um::kRedHigh);
    // onKeyEvent is called directly here and not through frame(), so the pending key has to be
    // cleared by hand.
    slug.animKeyEvent->pending = 0;

    // Only the target changes, with no new transition: the choice of red or blue is made from the
    // current target at each update.
    slug.target = captains.second;
    slug.onKeyEvent(zbtest::keyEvent(kSlugEnd));
    slug.updateAngryColour();
    EXPECT_EQ(slug.current, um::kBlueHigh) << "the second captain's blue";
    slug.animKeyEvent->pending = 0;
}

TEST(UmiMushi, AFindFromCalmPulsesRedAndTheSecondCaptainLightsBlueGlows) {
    // Declared first so that it outlives the slug, whose emitters are created in it.
    zbtest::effects::TestWorldEffects effects;
    BossWorld world(kFrame30);
    zbtest::Captains captains;
    TestSlug slug;
    slug.bear();
    slug.candidate = captains.second;
    captains.second->setPosition(Vector3f(0.0f, 0.0f, 50.0f), false);
    slug.transitTo(um::kWait);
    slug.frame();
    ASSERT_EQ(slug.state(), um::kFind);
    EXPECT_EQ(slug.getCurrAnimIndex(), um::Motion::kFindFromCalm) << "calm: animation 10";
    // The glows are lit at the end of the find animation, and their colour follows the captain
    // found: for the second one the blue weak-point and eye emitters start and the red ones stay
    // off.
    slug.frame(kSlugEnd);
    EXPECT_TRUE(slug.effectsLit);
    using zbtest::effects::holdsEmitters;
    EXPECT_TRUE(holdsEmitters(slug.weakBlue));
    EXPECT_TRUE(holdsEmitters(slug.eyeBlue[0]) && holdsEmitters(slug.eyeBlue[1]));
    EXPECT_FALSE(holdsEmitters(slug.weakRed));
    EXPECT_FALSE(holdsEmitters(slug.eyeRed[0]));
    EXPECT_EQ(slug.current, um::kBlueHigh);
}

TEST(UmiMushi, DeadItReachesTheDyingColourAtFrame101) {
    BossWorld world(kFrame30);
    TestSlug slug;
    slug.bear();
    slug.transitTo(um::kDead);
    ASSERT_EQ(slug.state(), um::kDead);
    slug.setMotionFrame(51.0f);
    slug.updateAngryColour();
    // Frame 51 means f = 50, so the angle is half of a quarter turn and the mix about 0.71. The
    // table sine is used here as well so that the colours can be compared exactly.
    EXPECT_EQ(slug.current, um::mixColour(um::kCalm, um::kDying, tableSin(50.0f * 0.01f * 1.5707964f)));
    // At frame 101 the sine reaches 1. Later frames would run past the quarter turn and fade back
    // toward calm, so the progress has to stop at its full value.
    for (float frame : {101.0f, 102.0f, 119.0f}) {
        slug.setMotionFrame(frame);
        slug.updateAngryColour();
        EXPECT_EQ(slug.current, um::kDying) << "frame " << frame;
    }
}

TEST(UmiMushi, TheSecondCaptainsGrowlRepeatsEvery30Ticks) {
    BossWorld world(kFrame30);
    zbtest::Captains captains;
    TestSlug slug;
    slug.bear();
    slug.target = captains.second;
    // Lit by hand, so that the growl can be tested without playing a find animation first.
    slug.effectsLit = true;
    slug.signals.clearLog();
    std::vector<int> growls;
    for (int i = 0; i < 91; ++i) {
        // Just the sounds added by this one call are looked at, so each growl is tied to its tick.
        // 91 calls cover ticks 0 to 90, which includes the fourth growl.
        const size_t before = slug.signals.sounds.size();
        slug.calcModelMatrix();
        for (size_t s = before; s < slug.signals.sounds.size(); ++s)
            if (slug.signals.sounds[s] == um::Sound::kGrowlSecond) growls.push_back(i);
    }
    EXPECT_EQ(growls, (std::vector<int>{0, 30, 60, 90}));
}

// The turn's end with no next state chosen leaves it turning, said once.
TEST(UmiMushi, ATurnEndingUndecidedStaysInTheTurn) {
    BossWorld world(kFrame30);
    TestSlug slug;
    slug.bear();
    slug.targetPosition = Vector3f(0.0f, 0.0f, -300.0f);
    slug.transitTo(um::kTurn);
    // The state is the turn before and after, so the printed message is what shows that the end
    // key was handled and a transition to -1 was refused.
    testing::internal::CaptureStdout();
    slug.frame(kSlugEnd);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(slug.state(), um::kTurn);
    EXPECT_NE(out.find("transit to no state (-1); the state stays"), std::string::npos) << out;
}

TEST(UmiMushi, AMissedLungeWaitsAndASwallowEats) {
    zbtest::effects::TestWorldEffects effects;
    BossWorld world(kFrame30);
    TestSlug slug;
    slug.bear();
    slug.transitTo(um::kAttack);
    // The two keys are sent in separate frames and in this order; after them one bite effect is
    // alive, and the end key then decides between wait and eating.
    slug.frame(3);
    slug.frame(4);
    EXPECT_EQ(zbtest::effects::liveWithId(467), 1) << "the lunge's bite";
    slug.frame(kSlugEnd);
    EXPECT_EQ(slug.state(), um::kWait) << "nothing swallowed";
    // The lunge belongs to the animation: the slug itself has not moved from its birth place.
    EXPECT_EQ(flatDistance(slug.position, slug.homePosition), 0.0f);
}

// Its file holds the creature group, the common group, then its own; a file
// cut short or garbled keeps what it lost at the built-in values.
TEST(UmiMushi, ItsParametersReadInOrderAndACutOrGarbledFileKeepsTheDefaults) {
    // The same tag means different things in each group: fp14 in the creature group is the search
    // radius, while fp14 in the slug's own group is the blind kind's walking time. Reading the
    // groups out of order would therefore mix up values without an unknown tag.
    std::string text =
        zbtest::bossParmText({{"fp14", "150.0"}, {"fp09", "40.0"}}, {{"fp12", "800.0"}, {"fp13", "30.0"}});
    um::Parms parms;
    zbtest::TextStream stream(text);
    EXPECT_TRUE(parms.readChecked(stream));
    EXPECT_EQ(parms.general.searchRadius.value, 150.0f);
    EXPECT_EQ(parms.general.territoryRadius.value, 40.0f);
    EXPECT_EQ(parms.proper.blindLife.value, 800.0f);
    EXPECT_EQ(parms.proper.blindWaitTicks.value, 30.0f);

    um::Parms cut;
    // rfind picks the last fp13, the one in the slug's own group, so the earlier groups stay whole
    // and fp12 just before the cut is still read.
    std::string shortText = text.substr(0, text.rfind("{fp13}"));
    zbtest::TextStream shortStream(shortText);
    EXPECT_FALSE(cut.readChecked(shortStream)) << "its own group cut short";
    EXPECT_EQ(cut.proper.blindLife.value, 800.0f);
    EXPECT_EQ(cut.proper.blindWaitTicks.value, 200.0f) << "what the file lost stays built in";

    um::Parms garbled;
    std::string bad = text;
    // Four bytes replace four, so the text keeps its length and only the value of the last entry
    // equal to 30.0 is spoiled.
    bad.replace(bad.rfind("30.0"), 4, "\x01\xff?x");
    zbtest::TextStream badStream(bad);
    // The result is not tested, since what matters is that the value stays finite and the entries
    // before it are kept.
    garbled.readChecked(badStream);
    EXPECT_TRUE(std::isfinite(garbled.proper.blindWaitTicks.value)) << "a garbled value is still a number";
    EXPECT_EQ(garbled.proper.blindLife.value, 800.0f) << "what came before it is kept";
    EXPECT_TRUE(garbled.wobbleOn) << "the fixed members are read from no file";
}

namespace {

// A model of the model-file writer with the body material and the joints
// the slug asks for.
Q3DModelData* slugModel() {
    zbtest::ModelFileContents s = halvicktest::jointModelContents({"head_joint1", "weak_joint1", "weak_joint2"});
    // The slug looks up its body material by this name; with another name bodyMaterial would stay
    // null and the check in the shadow test would fail.
    s.materials.names = {"cc_mat1_v"};
    // These offsets keep the joints apart, so that the tube has two different ends.
    s.joints[2].translation[2] = -10.0f;
    s.joints[3].translation[2] = -20.0f;
    return halvicktest::loadModel(s);
}

} // namespace

// The tube between the weak-point joints leaves while its carcass is carried
// and comes back when it is put down; the sphere stays.
TEST(UmiMushi, NoTubeShadowWhileTheCarcassIsCarried) {
    // The model needs a root heap, so the test runs in a child process and the heap made there
    // does not touch the other tests. Failures inside are reported through HCHECK.
    EXPECT_CHILD_OK(heaptest::inChild([] {
        // 8u << 20 is 8 MiB, and it must exist before the model data is loaded.
        heaptest::makeRoot(8u << 20);
        BossWorld world(kFrame30);
        Q3DModelData* data = slugModel();
        HCHECK(data != nullptr);
        SysShape::Model shape(data, 0x20000, 1);
        TestSlug slug;
        // The model has to be in place before bear(), which is where the body material is found
        // and the shadows are attached.
        slug.model = &shape;
        slug.bear();
        HCHECK(slug.bodyMaterial != nullptr);
        HCHECK(slug.shadows.tubeAttached());
        carrytest::FakePellet carcass;
        slug.carrier = &carcass;
        // The lift flag decides, not the carrier alone: further down the carrier stays set while
        // the flag is cleared, and the tube returns. Each change takes effect at the next
        // update().
        carcass.mLiftFlags = Pellet::LiftNow;
        slug.shadows.update();
        HCHECK(!slug.shadows.tubeAttached());
        HCHECK(slug.shadows.sphere.parent == slug.shadows.root);
        carcass.mLiftFlags = 0;
        slug.shadows.update();
        HCHECK(slug.shadows.tubeAttached());
        HCHECK(slug.shadows.root->child == &slug.shadows.tube); // at the head of the root's children
        // The carcass and the shape are locals that the slug merely points to, so both links are
        // cut before they are destroyed.
        slug.carrier = nullptr;
        slug.model = nullptr;
    }));
}

// A find animation too short to pulse (one frame: N - 1 = 0) gives the
// full colour instead of a division by zero.
TEST(UmiMushi, AOneFrameFindAnimationGivesTheFullColour) {
    BossWorld world(kFrame30);
    zbtest::Captains captains;
    TestSlug slug;
    zbtest::Anims oneFrame;
    for (int i = 0; i < 11; ++i) oneFrame.add(1)->calc = nullptr;
    // The list is swapped before bear(), so that the first animation already comes from the short
    // clips.
    slug.properAnimator.setAnimMgr(&oneFrame.mgr);
    slug.bear();
    slug.target = captains.first;
    slug.transitTo(um::kFind);
    ASSERT_EQ(slug.getCurrAnimIndex(), um::Motion::kFindFromCalm);
    slug.setMotionFrame(0.0f);
    slug.updateAngryColour();
    EXPECT_EQ(slug.current, um::kRedHigh);
    slug.transitTo(um::kLost);
    // Saving red high gives the calming fade a colour to leave. With a single frame there is no
    // span to fade over, so full calm must come at once.
    slug.saved = um::kRedHigh;
    slug.updateCalmColour();
    EXPECT_EQ(slug.current, um::kCalm);
}

// A find-again animation of 49 frames leaves its pulse no span after the
// hold (N - 48 - 1 = 0): the pulse gives the full colour instead of a
// division by zero.
TEST(UmiMushi, A49FrameFindAgainAnimationGivesTheFullColour) {
    BossWorld world(kFrame30);
    zbtest::Captains captains;
    TestSlug slug;
    zbtest::Anims short49;
    for (int i = 0; i < 11; ++i) short49.add(49)->calc = nullptr;
    slug.properAnimator.setAnimMgr(&short49.mgr);
    slug.bear();
    slug.target = captains.first;
    // As above, a colour other than calm is needed to reach the find-again animation, the one with
    // the hold.
    slug.current = slug.saved = um::kRedLow;
    slug.transitTo(um::kFind);
    ASSERT_EQ(slug.getCurrAnimIndex(), um::Motion::kFindAgain);
    // Motion frame 49 is f = 48, the first frame of the pulse. In a longer clip this frame shows
    // red low; with no span left it must show red high.
    slug.setMotionFrame(49.0f);
    slug.updateAngryColour();
    EXPECT_EQ(slug.current, um::kRedHigh);
}
