// The bomb rock: lit by two hits, burning down one life a second and going
// off ten game ticks after its life ran out but never before its fuse
// animation ended; its blast by kind and height; the chain that lights the
// bombs round it; the released, petrified, held and dropped bombs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Fauna/Bomb.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Sys/Triangle.h"
#include "tests/src/plugProjectBrasselU/bomb_fixture.h"
#include "tests/support/boss_harness.h"
#include "tests/support/cell_filing.h"
#include "tests/support/live_emitters.h"
#include "tests/support/rumble_recorder.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;
using zbtest::TestBombRock;

namespace {

// Type of the key event that ends the fuse animation. Passed to `tick` once life is at 0, it is
// what moves the bomb from wait to `kBomb`.
constexpr int kFuseEnd = 1000;

// A creature in the blast that keeps what the blast sent it.
struct Blasted : zbtest::InteractionStub {
    Blasted(int kind, const Vector3f& at_) : InteractionStub(kind) {
        flags |= kFlagAlive;
        at = at_;
    }
    // Only an `InteractBomb` is recorded; any other interaction leaves the fields as they were.
    // The base still handles the call, so its return value stands.
    bool stimulate(Interaction& interaction) override {
        if (auto* blow = dynamic_cast<InteractBomb*>(&interaction)) {
            damage = blow->mDamage;
            push = blow->mVelocity;
            from = blow->mCreature;
        }
        return InteractionStub::stimulate(interaction);
    }
    // -1 means no blow arrived. A real blow of 0 would still differ from it, so the table below
    // can use -1 for the creatures that are spared.
    float damage = -1.0f;
    Vector3f push;
    Creature* from = nullptr;
};

// One frame of the bomb: a key event of that type arriving in it (-1 none),
// its update, then the frame's damage taken.
void tick(Bomb::Obj& b, int key = -1) {
    // The event is handed over before the update so that the bomb reacts to it in this same frame.
    if (key >= 0) b.onKeyEvent(zbtest::keyEvent(key));
    b.doUpdate();
    b.applyDamage();
    // Cleared by hand at the end of the frame, or the next `tick` would find the same event still
    // pending.
    b.animKeyEvent->pending = 0;
}

// Bears a bomb ready for a test. Life and sphere are written after `init`, so they replace
// whatever birth put there. Anything that birth itself has to read, such as `birthType`, must be
// set before this call.
void bearBomb(TestBombRock& b, const Vector3f& at, float life) {
    b.onBirth(at, 0.0f);
    b.init(nullptr);
    b.life = life;
    b.boundingSphere.center = at;
    b.boundingSphere.radius = 5.0f;
}

} // namespace

TEST(Bomb, TwoZibbiHitsLightAnIdleBombThatBurnsDownAndGoesOffAfterItsFuse) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    zbtest::RumbleRecorder rumble;
    zbtest::InstalledPyramid cells;
    TestBombRock b;
    bearBomb(b, Vector3f(0.0f, 0.0f, 0.0f), 2.0f);
    ASSERT_EQ(b.state(), Bomb::kWait);
    EXPECT_TRUE(b.fuseFrozen());
    EXPECT_TRUE(b.isIdle());
    zbtest::InteractionStub zibbi(Creature::kTypeZibbi);
    // False does not mean the hit was lost: it still counts towards the two that light the fuse,
    // and that count lasts across the `tick` between them.
    EXPECT_FALSE(b.damageCallBack(&zibbi, 30.0f, nullptr));
    tick(b);
    EXPECT_TRUE(b.fuseFrozen()) << "one hit is not enough";
    EXPECT_EQ(b.life, 2.0f) << "a hit takes no life";
    b.damageCallBack(&zibbi, 30.0f, nullptr);
    tick(b);
    EXPECT_FALSE(b.fuseFrozen()) << "the second hit lights it";
    EXPECT_TRUE(b.isIdle()) << "still in wait while the fuse runs";
    EXPECT_TRUE(b.isHidingUnderground()) << "no Zibbi picks a burning bomb";
    // One life a second: 2 seconds, then it stays at 0 in wait until the
    // fuse animation has ended.
    for (int i = 0; i < 60; ++i) tick(b);
    // 60 frames at 30 a second use up the 2 seconds of life. Repeated subtraction of a frame's
    // time gathers rounding error, hence the tolerance.
    EXPECT_NEAR(b.life, 0.0f, 1e-3f);
    for (int i = 0; i < 60; ++i) tick(b);
    EXPECT_EQ(b.state(), Bomb::kWait) << "never before the fuse ends";
    EXPECT_TRUE(b.isAlive());
    EXPECT_EQ(b.sound.lastSound, Bomb::kBurnSound);
    tick(b, kFuseEnd);
    ASSERT_EQ(b.state(), Bomb::kBomb);
    // The first death is noted once only, so a bomb that died in an earlier test would otherwise
    // keep the line from being printed here.
    EnemyFunc::resetFirstNotesForTest();
    testing::internal::CaptureStdout();
    int ticks = 0;
    // The limit of 100 keeps a bomb that never dies from hanging the test; the count of 10 checked
    // below would then fail.
    while (b.isAlive() && ticks < 100) {
        tick(b);
        ++ticks;
    }
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ticks, 10) << "ten game ticks after its life ran out";
    EXPECT_FALSE(b.isAlive());
    EXPECT_NE(said.find("[Enemy] Bomb (36): first death\n"), std::string::npos);
    // The blast leaves one live emitter for each id from 8 to 15. Later tests look for id 8 alone
    // to tell whether a bomb exploded.
    for (uint16_t id = 8; id <= 15; ++id) EXPECT_EQ(zbtest::effects::liveWithId(id), 1) << id;
    EXPECT_EQ(zbtest::effects::liveWithId(608), 0) << "the light is killed at once";
    EXPECT_EQ(b.sound.lastSound, Bomb::kBlastSound);
    EXPECT_EQ(rumble.last.type, Bomb::kBlastRumble);
    EXPECT_EQ(rumble.last.player, 2);
}

TEST(Bomb, TheLightShowsDuringTheLastFourSecondsOfABurningFuse) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    TestBombRock b;
    bearBomb(b, Vector3f(0.0f, 0.0f, 0.0f), 6.0f);
    // The light is decided in `calcModelMatrix`, not in the update. No frame is ticked here, so
    // life changes only where the test writes it.
    b.calcModelMatrix();
    EXPECT_FALSE(b.lightStarted) << "frozen";
    // Thaws the fuse directly, without the two hits, leaving the remaining life as the only
    // condition for the light.
    b.lightFuse();
    b.calcModelMatrix();
    EXPECT_FALSE(b.lightStarted) << "six seconds left";
    b.life = 3.9f;
    b.calcModelMatrix();
    EXPECT_TRUE(b.lightStarted);
}

// The blast by kind and height: enemies take fp01 without a push, Zibbis
// and captains the common fp24 pushed away 200 and 100, from the carrier
// when there is one; anything beyond +-fp02 in height is spared.
TEST(Bomb, TheBlastHurtsByKindAndSparesWhatIsAboveOrBelowItsHeightRange) {
    struct Case {
        const char* what;
        int kind;
        Vector3f at;
        bool carried;
        float damage;
        Vector3f push;
    };
    // The sideways push follows the offset from bomb to target, scaled by the full distance, while
    // the upward part is a flat 200 or 100. For the Zibbi 50 above and 30 away the distance is
    // sqrt(2500 + 900) = 58.31, so z is 200 * 30 / 58.31 = 102.9 and y stays 200. That row also
    // shows that a height of exactly 50 is still hit, while 51 is not.
    const Case cases[] = {
        {"an enemy", Creature::kTypeTeki, Vector3f(30.0f, 0.0f, 0.0f), false, 250.0f, Vector3f(0.0f, 0.0f, 0.0f)},
        {"a Zibbi", Creature::kTypeZibbi, Vector3f(30.0f, 0.0f, 0.0f), false, 10.0f, Vector3f(200.0f, 200.0f, 0.0f)},
        {"a captain", Creature::kTypeNavi, Vector3f(0.0f, 0.0f, -30.0f), false, 10.0f, Vector3f(0.0f, 100.0f, -100.0f)},
        {"a Zibbi, carried", Creature::kTypeZibbi, Vector3f(30.0f, 0.0f, 0.0f), true, 10.0f,
         Vector3f(200.0f, 200.0f, 0.0f)},
        {"an enemy 60 above", Creature::kTypeTeki, Vector3f(10.0f, 60.0f, 0.0f), false, -1.0f, Vector3f()},
        {"a Zibbi 51 below", Creature::kTypeZibbi, Vector3f(10.0f, -51.0f, 0.0f), false, -1.0f, Vector3f()},
        {"a Zibbi 50 above", Creature::kTypeZibbi, Vector3f(0.0f, 50.0f, 30.0f), false, 10.0f,
         Vector3f(0.0f, 200.0f, 200.0f * 30.0f / 58.309517f)},
        {"a Zibbi beyond the radius", Creature::kTypeZibbi, Vector3f(200.0f, 0.0f, 0.0f), false, -1.0f, Vector3f()},
    };
    for (const Case& c : cases) {
        BossWorld world(kFrame30);
        zbtest::InstalledPyramid cells;
        TestBombRock b;
        bearBomb(b, Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        zbtest::InteractionStub bug(Creature::kTypeTeki);
        if (c.carried) b.carrier = &bug;
        Blasted near(c.kind, c.at);
        // The blast finds its targets through the cell pyramid, so a creature that is not filed
        // there would not be reached at any distance.
        zbtest::fileInPyramid(cells.pyramid, near, 1.0f);
        b.blast();
        EXPECT_EQ(near.damage, c.damage) << c.what;
        // A spared creature received no push, so there is nothing more to compare.
        if (c.damage < 0.0f) continue;
        EXPECT_NEAR(near.push.x, c.push.x, 0.01f) << c.what;
        EXPECT_NEAR(near.push.y, c.push.y, 0.01f) << c.what;
        EXPECT_NEAR(near.push.z, c.push.z, 0.01f) << c.what;
        // The carrier is named as the source only towards Zibbis and captains; for an enemy the
        // source stays the bomb itself.
        const bool fromCarrier = c.carried && c.kind != Creature::kTypeTeki;
        EXPECT_EQ(near.from, fromCarrier ? static_cast<Creature*>(&bug) : static_cast<Creature*>(&b)) << c.what;
    }
}

// A bomb 10 away lights within a few game ticks, one at the blast's edge
// after about ip02 (50); a blast radius of 0 lights the neighbour at once.
TEST(Bomb, ABlastLightsTheBombsRoundItByTheirDistance) {
    struct Case {
        const char* what;
        float apart;
        float radius;
        int fewest;
        int most;
    };
    // The delay grows faster than the distance: a plain share of 50 ticks would give 10 / 70 * 50,
    // about 7, where at most 3 are allowed. In the last row distance and radius are both 0, which
    // as a ratio would be 0 / 0, yet the neighbour must light on the first tick.
    const Case cases[] = {{"10 away", 10.0f, 70.0f, 1, 3},
                          {"at the edge", 70.0f, 70.0f, 49, 51},
                          {"a blast of no radius", 0.0f, 0.0f, 1, 1}};
    for (const Case& c : cases) {
        BossWorld world(kFrame30);
        zbtest::InstalledPyramid cells;
        TestBombRock first;
        TestBombRock second;
        first.parmSet.general.attackHitRange.value = c.radius;
        second.parmSet.general.attackHitRange.value = c.radius;
        bearBomb(first, Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        bearBomb(second, Vector3f(c.apart, 0.0f, 0.0f), 5.0f);
        zbtest::fileInPyramid(cells.pyramid, second, 5.0f);
        first.blast();
        // The blast only starts the neighbour's counter. The fuse itself thaws in a later `tick`,
        // which the loop below counts.
        ASSERT_GT(second.chainCounter, 0.0f) << c.what;
        EXPECT_EQ(second.frameDamage, 0.0f) << "a bomb takes no damage from a bomb: " << c.what;
        int ticks = 0;
        while (second.fuseFrozen() && ticks < 200) {
            tick(second);
            ++ticks;
        }
        EXPECT_GE(ticks, c.fewest) << c.what;
        EXPECT_LE(ticks, c.most) << c.what;
    }
}

TEST(Bomb, AReleasedBombStillWaitingGoesAfter200TicksAndAPetrifiedOneAtItsFifthHit) {
    BossWorld world(kFrame30);
    zbtest::effects::TestWorldEffects effects;
    TestBombRock released;
    bearBomb(released, Vector3f(0.0f, 50.0f, 0.0f), 5.0f);
    released.released = true;
    released.floorTriangle = nullptr;
    // The limit is passed only on the next tick: after 200 the bomb is still there, and the 201st
    // removes it.
    for (int i = 0; i < 200; ++i) tick(released);
    EXPECT_TRUE(released.isAlive());
    tick(released);
    EXPECT_FALSE(released.isAlive()) << "gone after 200 game ticks";
    EXPECT_EQ(zbtest::effects::liveWithId(8), 0) << "unexploded";

    TestBombRock stone;
    bearBomb(stone, Vector3f(0.0f, 0.0f, 0.0f), 5.0f);
    stone.statusFlags |= EnemyBase::Petrified;
    zbtest::InteractionStub zibbi(Creature::kTypeZibbi);
    // No `tick` runs between these hits, so the breaking happens inside the callback. Unlike an
    // idle bomb, a petrified one answers true to a hit.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(stone.damageCallBack(&zibbi, 10.0f, nullptr));
    EXPECT_TRUE(stone.isAlive());
    stone.damageCallBack(&zibbi, 10.0f, nullptr);
    EXPECT_FALSE(stone.isAlive()) << "the fifth hit breaks it";
    EXPECT_EQ(zbtest::effects::liveWithId(8), 0) << "unexploded";
}

// Held, it waits again and is invincible, except in the two-player battle;
// let go in the air it ignores hits, and lights on touching down.
TEST(Bomb, AHeldBombIsInvincibleButInTheBattleAndADroppedOneLightsOnTouchingDown) {
    for (const bool battle : {false, true}) {
        BossWorld world(kFrame30);
        GameSystem system(nullptr);
        // The global points at a local of this pass, so it has to be reset at the end of the loop
        // body, before `system` is destroyed.
        gameSystem = &system;
        system.mMode = battle ? GAME_MODE_VERSUS : GAME_MODE_STORY;
        TestBombRock b;
        bearBomb(b, Vector3f(0.0f, 0.0f, 0.0f), 5.0f);
        Matrix34f mouth;
        mouth.makeSRT(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, 0.0f, 0.0f), Vector3f(5.0f, 40.0f, 0.0f));
        b.startCapture(&mouth);
        EXPECT_EQ((b.statusFlags & EnemyBase::Invincible) != 0, !battle) << battle;
        // The capture moves the bomb to the matrix's translation at once, without waiting for an
        // update.
        EXPECT_EQ(b.position, Vector3f(5.0f, 40.0f, 0.0f));
        EXPECT_FALSE(b.acceptsCollision(0));
        zbtest::InteractionStub blaster(Creature::kTypeTeki);
        EXPECT_FALSE(b.bombCallBack(&blaster, Vector3f(), 10.0f)) << "a held bomb no blast reaches";
        b.endCapture();
        EXPECT_TRUE(b.released);
        EXPECT_EQ(b.statusFlags & EnemyBase::Invincible, 0u);
        // No floor triangle means the bomb is still in the air. Setting one further down is what
        // counts as landing.
        b.floorTriangle = nullptr;
        zbtest::InteractionStub zibbi(Creature::kTypeZibbi);
        // Three hits, one more than would light a bomb at rest, so a count that stays at 0 shows
        // that none was taken.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(b.damageCallBack(&zibbi, 10.0f, nullptr));
        EXPECT_EQ(b.shakeHitCount, 0.0f) << "hits in the air are ignored";
        tick(b);
        EXPECT_TRUE(b.fuseFrozen());
        Sys::Triangle floor;
        b.floorTriangle = &floor;
        tick(b);
        EXPECT_FALSE(b.fuseFrozen()) << "touching down lights it";
        gameSystem = nullptr;
    }
}

// A bomb born falling lights when it lands, skipping its fuse; the carriers'
// `igniteNow` does the same, and only in wait.
TEST(Bomb, ADropBornBombAndIgniteNowSkipTheFuse) {
    BossWorld world(kFrame30);
    TestBombRock dropped;
    // Must come before `bearBomb`, whose birth calls decide from it whether the bomb is put on the
    // ground.
    dropped.birthType = kBirthDrop;
    bearBomb(dropped, Vector3f(0.0f, 80.0f, 0.0f), 5.0f);
    EXPECT_GE(dropped.position.y, 80.0f) << "not put on the ground";
    zbtest::InteractionStub zibbi(Creature::kTypeZibbi);
    dropped.damageCallBack(&zibbi, 1.0f, nullptr);
    dropped.damageCallBack(&zibbi, 1.0f, nullptr);
    tick(dropped);
    EXPECT_TRUE(dropped.fuseFrozen()) << "hits do not light a drop-born bomb";
    Sys::Triangle floor;
    // Landing goes straight to `kBomb` inside the callback, although life has not run out and no
    // fuse event has arrived.
    dropped.bounceCallback(&floor);
    EXPECT_EQ(dropped.state(), Bomb::kBomb);

    TestBombRock carried;
    bearBomb(carried, Vector3f(0.0f, 0.0f, 0.0f), 5.0f);
    // Set by hand to stand for a held bomb, so that the check below shows `igniteNow` taking the
    // protection away.
    carried.statusFlags |= EnemyBase::Invincible;
    carried.igniteNow();
    EXPECT_EQ(carried.state(), Bomb::kBomb);
    EXPECT_EQ(carried.statusFlags & EnemyBase::Invincible, 0u);
    EXPECT_FALSE(carried.isIdle());
    // Outside wait the call changes nothing, so a second one leaves the bomb in `kBomb`.
    carried.igniteNow();
    EXPECT_EQ(carried.state(), Bomb::kBomb);
}

TEST(Bomb, TheManagerMakesBombsOfType36) {
    EnemyMgrBase* mgr = Bomb::createMgr(Bomb::kBombType, 2, 1);
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->getEnemyTypeID(), 36);
    EXPECT_STREQ(mgr->name, "爆弾岩マネージャ");
    // Any type other than the bomb's own, such as 35 here, yields null instead of a manager.
    EXPECT_EQ(Bomb::createMgr(35, 1, 1), nullptr);
    // The manager belongs to the caller, who has to delete it.
    delete mgr;
}
