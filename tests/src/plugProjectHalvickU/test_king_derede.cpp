// The giant Derede: born buried, its big form in its own cave, the rises,
// the damage rules, the planted feet, being stuck and walking home, the
// target search, the tongue lash with what it eats, the flop, the war cry
// at death, the requests between giants, and no creature pushing it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CollInfo.h"
#include "Game/Fauna/Bomb.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Interaction.h"
#include "Game/Fauna/KingDerede.h"
#include "ID32.h"
#include "Sys/Triangle.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/bomb_fixture.h"
#include "tests/src/plugProjectBrasselU/boss_cave.h"
#include "tests/src/plugProjectHalvickU/zibbi_touch.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"
#include "tests/support/live_emitters.h"
#include "tests/support/rumble_recorder.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;
namespace kd = Game::KingDerede;

namespace {

constexpr int kEndKey = 1000;

void bornAt(EnemyBase& e, const Vector3f& at) {
    e.onBirth(at, 0.0f);
    e.init(nullptr);
}

struct KingAnims {
    KingAnims() {
        for (int i = 0; i < 14; ++i) anims.add(60)->calc = nullptr;
    }
    zbtest::Anims anims;
};

// A creature near the giant that keeps what reached it.
struct Near : zbtest::InteractionStub {
    Near(int kind, const Vector3f& at_) : InteractionStub(kind) {
        flags |= kFlagAlive;
        at = at_;
    }
    bool isAttackable() override { return true; }
};

struct TestKing : KingAnims, kd::Obj {
    TestKing() {
        parms = &parmSet;
        soundObj = &sound;
        blendAnimator.setAnimMgr(&anims.mgr);
    }
    // The blend's calculator lives in the enemy heap in the game; here the
    // test frees it.
    ~TestKing() override {
        soundObj = nullptr;
        delete blendAnimator.blend.calc;
    }
    void gatherZibbis(std::vector<Creature*>& out) override { out.assign(zibbis.begin(), zibbis.end()); }
    void gatherCaptains(std::vector<Creature*>& out) override { out.assign(captains.begin(), captains.end()); }
    void gatherBombs(std::vector<Bomb::Obj*>& out) override {
        out.clear();
        if (bombManagerPresent)
            for (Bomb::Obj* b : bombs)
                if (b->isAlive()) out.push_back(b);
    }
    bool preyWithin(float distance) override {
        for (std::vector<Creature*>* group : {&captains, &zibbis})
            for (Creature* c : *group)
                if (c->isAlive() && (c->getPosition() - position).length() < distance) return true;
        return false;
    }
    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) { bornAt(*this, at); }
    // One frame with a key event of that type arriving in it (-1: none).
    void frame(int key = -1) {
        if (key >= 0) onKeyEvent(zbtest::keyEvent(key));
        doUpdate();
        applyDamage();
        animKeyEvent->pending = 0;
    }
    int state() { return getStateID(); }

    kd::Parms parmSet;
    EnemySoundObj sound{EnemySoundObj::kBoss, nullptr};
    std::vector<Creature*> zibbis;
    std::vector<Creature*> captains;
    std::vector<Bomb::Obj*> bombs;
    bool bombManagerPresent = true;
};

} // namespace

TEST(KingDerede, ItIsBornBuriedAndItsOwnCaveMakesItBig) {
    BossWorld world(kFrame30);
    TestKing plain;
    plain.bear();
    EXPECT_EQ(plain.state(), kd::kHideWait);
    EXPECT_FALSE(plain.isBig());
    EXPECT_EQ(plain.scaleFactor, 1.0f);
    ASSERT_FALSE(plain.signals.appear.empty());
    EXPECT_FALSE(plain.signals.appear.back()) << "hidden at birth";

    bosstest::StoryCave cave(makeID32("f_03"));
    TestKing giant;
    giant.parmSet.proper.bigScale.value = 1.5f;
    giant.parmSet.proper.bigLife.value = 4000.0f;
    giant.parmSet.general.life.value = 900.0f;
    giant.parmSet.general.lodRadius.value = 80.0f;
    giant.bear();
    EXPECT_TRUE(giant.isBig());
    EXPECT_EQ(giant.life, 4000.0f) << "its big life";
    EXPECT_EQ(giant.maxLife, 900.0f) << "the maximum keeps the common life";
    EXPECT_EQ(giant.scale, Vector3f(1.5f, 1.5f, 1.5f));
    EXPECT_EQ(giant.lodSphere.radius, 1.5f * 80.0f);
    giant.setParameters();
    EXPECT_EQ(giant.parmSet.general.mapCollRadius.value, 60.0f) << "big mode's map collision radius";
}

// No creature pushes the giant: a Zibbi walking into it takes the whole
// push of the creature collision.
TEST(KingDerede, NoCreaturePushesIt) {
    BossWorld world(kFrame30);
    TestKing king;
    king.bear();
    king.mass = 100.0f;
    Near zibbi(Creature::kTypeZibbi, Vector3f(0.0f, 10.0f, 9.0f));
    zbtest::zibbiTouches(zibbi, king);
    EXPECT_EQ(king.collisionPush, Vector3f());
    EXPECT_GT(zibbi.collisionPush.z, 0.0f);
}

// The first rise of a life comes as soon as prey is within fp02 x scale; a
// later one only after ip02 game ticks hidden.
TEST(KingDerede, ItRisesAtOnceTheFirstTimeAndLaterOnlyAfterIp02Ticks) {
    BossWorld world(kFrame30);
    TestKing k;
    k.bear();
    Near zibbi(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, 160.0f));
    k.zibbis.push_back(&zibbi);
    k.frame();
    EXPECT_EQ(k.state(), kd::kHideWait) << "160 is beyond fp02 (150)";
    zibbi.at.z = 140.0f;
    k.frame();
    EXPECT_EQ(k.state(), kd::kAppear);
    EXPECT_FALSE(k.firstAppearance);
    EXPECT_TRUE(k.signals.appear.back());
    k.frame(kEndKey);
    EXPECT_EQ(k.state(), kd::kCaution);
    k.frame(kEndKey);
    EXPECT_EQ(k.state(), kd::kWalk);
    k.transitTo(kd::kHideWait);
    int ticks = 0;
    while (k.state() == kd::kHideWait && ticks < 500) {
        k.frame();
        ++ticks;
    }
    EXPECT_EQ(ticks, 201) << "after ip02 (200) game ticks hidden";
}

// Petrified a tenth; with a part only a clinging attacker, in full; without
// a part a fifth, only within 40 and below its feet + 5; a bomb a quarter.
TEST(KingDerede, WhoHurtsItAndByHowMuch) {
    struct Case {
        const char* what;
        bool petrified;
        bool part;
        bool clinging;
        Vector3f from;
        bool bomb;
        float taken;
    };
    const Case cases[] = {
        {"petrified", true, false, false, Vector3f(500.0f, 100.0f, 0.0f), false, 10.0f},
        {"a clinging Zibbi on a part", false, true, true, Vector3f(0.0f, 50.0f, 0.0f), false, 100.0f},
        {"a free Zibbi on a part", false, true, false, Vector3f(0.0f, 0.0f, 10.0f), false, 0.0f},
        {"at its feet", false, false, false, Vector3f(30.0f, 2.0f, 0.0f), false, 20.0f},
        {"beyond 40", false, false, false, Vector3f(41.0f, 0.0f, 0.0f), false, 0.0f},
        {"above its feet", false, false, false, Vector3f(10.0f, 6.0f, 0.0f), false, 0.0f},
        {"a bomb", false, false, false, Vector3f(30.0f, 0.0f, 0.0f), true, 25.0f},
    };
    for (const Case& c : cases) {
        BossWorld world(kFrame30);
        TestKing k;
        k.bear();
        k.life = 1000.0f;
        if (c.petrified) k.statusFlags |= EnemyBase::Petrified;
        Near attacker(Creature::kTypeZibbi, c.from);
        Near held(Creature::kTypeNavi, c.from);
        if (c.clinging) attacker.stickTarget = &held;
        CollPart part;
        if (c.bomb)
            k.bombCallBack(&attacker, Vector3f(), 100.0f);
        else
            k.damageCallBack(&attacker, 100.0f, c.part ? &part : nullptr);
        EXPECT_NEAR(k.frameDamage, c.taken, 1e-4f) << c.what;
        attacker.stickTarget = nullptr;
    }
}

// A foot lifted then set down shakes and rumbles once, not every frame.
TEST(KingDerede, AFootComingDownShakesAndRumblesOnce) {
    BossWorld world(kFrame30);
    zbtest::RumbleRecorder rumble;
    TestKing k;
    k.bear();
    kd::Foot& foot = k.leftFoot;
    foot.saved = Vector3f(10.0f, 0.0f, 0.0f);
    Matrix34f joint;
    joint.makeSRT(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(), Vector3f(10.0f, 0.0f, 0.0f));
    k.updateFoot(foot, joint);
    EXPECT_EQ(rumble.count, 0) << "a foot that was never lifted";
    joint.setTranslation(Vector3f(20.0f, 10.0f, 0.0f));
    k.updateFoot(foot, joint);
    EXPECT_EQ(foot.blend, 0.25f);
    EXPECT_NEAR(joint.getTranslation().x, 10.0f * 0.75f + 20.0f * 0.25f, 1e-4f) << "eased from where it stood";
    for (int i = 0; i < 4; ++i) {
        joint.setTranslation(Vector3f(20.0f, 10.0f, 0.0f));
        k.updateFoot(foot, joint);
    }
    EXPECT_EQ(foot.blend, 1.0f);
    for (int i = 0; i < 12; ++i) {
        joint.setTranslation(Vector3f(30.0f, 1.0f, 0.0f));
        k.updateFoot(foot, joint);
    }
    EXPECT_EQ(foot.blend, 0.0f);
    EXPECT_EQ(rumble.count, 1);
    EXPECT_EQ(rumble.last.type, 11);
    EXPECT_EQ(joint.getTranslation().y, k.position.y) << "set down at its height";
    EXPECT_EQ(kd::currentFootOwner, nullptr);
    k.calcModelMatrix();
    EXPECT_EQ(kd::currentFootOwner, nullptr) << "cleared on the way out";
}

// Less than 30 moved in 120 game ticks sends it home with a search pause of
// 120; walking home from beyond 0.8 x territory it targets nothing; a Zibbi
// inside fp06 is never its target.
TEST(KingDerede, StuckItGoesHomeAndItTargetsNeitherOnTheWayHomeNorTooClose) {
    BossWorld world(kFrame30);
    TestKing k;
    k.bear();
    k.targetPosition = Vector3f(100.0f, 0.0f, 0.0f);
    for (int i = 0; i < 120; ++i) {
        k.walkStep();
        k.position = Vector3f(0.0f, 0.0f, 0.0f);
    }
    EXPECT_EQ(k.searchPause, 0.0f);
    k.walkStep();
    EXPECT_EQ(k.targetPosition, k.homePosition);
    EXPECT_EQ(k.searchPause, 120.0f);
    EXPECT_EQ(k.targetCreature, nullptr);

    TestKing far;
    far.bear();
    far.parmSet.general.territoryRadius.value = 200.0f;
    far.parmSet.general.searchRadius.value = 500.0f;
    far.parmSet.general.searchAngle.value = 180.0f;
    Near zibbi(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, 0.0f));
    far.zibbis.push_back(&zibbi);
    struct Case {
        const char* what;
        Vector3f at;
        Vector3f zibbiAt;
        bool headingHome;
        bool targets;
    };
    const Case cases[] = {
        {"heading home from beyond 0.8 x territory", Vector3f(170.0f, 0.0f, 0.0f), Vector3f(250.0f, 0.0f, 0.0f), true,
         false},
        {"heading home from nearer", Vector3f(150.0f, 0.0f, 0.0f), Vector3f(250.0f, 0.0f, 0.0f), true, true},
        {"a Zibbi inside fp06", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 60.0f), false, false},
        {"a Zibbi beyond fp06", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 80.0f), false, true},
        {"a Zibbi 60 above", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 60.0f, 80.0f), false, false},
    };
    for (const Case& c : cases) {
        far.position = c.at;
        zibbi.at = c.zibbiAt;
        far.targetPosition = c.headingHome ? far.homePosition : Vector3f(0.0f, 0.0f, 300.0f);
        far.findTarget();
        EXPECT_EQ(far.targetCreature != nullptr, c.targets) << c.what;
    }
}

// A caught bomb leads to eat, then damage, where each held bomb costs fp05.
TEST(KingDerede, ACaughtBombIsEatenAndGoesOffInside) {
    BossWorld world(kFrame30);
    TestKing k;
    k.bear();
    k.life = 1000.0f;
    k.transitTo(kd::kAttack);
    zbtest::TestBombRock bomb;
    bornAt(bomb, Vector3f(0.0f, 0.0f, 0.0f));
    k.bombs.push_back(&bomb);
    MouthCollPart* mouth = k.mouths.getSlot(0);
    mouth->radius = 25.0f;
    mouth->center = Vector3f(5.0f, 0.0f, 0.0f);
    k.frame();
    EXPECT_FALSE(bomb.isStickToMouth()) << "not before the lash swallows";
    k.frame(3);
    k.frame();
    EXPECT_TRUE(bomb.isStickToMouth()) << "caught once the lash swallows";
    EXPECT_TRUE(bomb.fuseFrozen());
    k.frame(kEndKey);
    ASSERT_EQ(k.state(), kd::kEat);
    k.frame(kEndKey);
    ASSERT_EQ(k.state(), kd::kDamage);
    k.frame(4);
    EXPECT_EQ(k.life, 1000.0f - k.parmSet.proper.bombDamage.value);
    EXPECT_FALSE(bomb.isAlive()) << "the bomb went in it";
    k.frame(kEndKey);
    EXPECT_EQ(k.state(), kd::kWalk);

    // Without a bomb manager nothing is caught.
    TestKing none;
    none.bear();
    none.bombManagerPresent = false;
    zbtest::TestBombRock lying;
    bornAt(lying, Vector3f(0.0f, 0.0f, 0.0f));
    none.bombs.push_back(&lying);
    none.mouths.getSlot(0)->radius = 25.0f;
    EXPECT_EQ(none.catchBombs(), 0);
    EXPECT_FALSE(lying.isStickToMouth());
}

// The flop presses the Zibbis and captains behind it, within the trample
// range and the height band.
TEST(KingDerede, TheFlopPressesWhatStandsBehindIt) {
    BossWorld world(kFrame30);
    TestKing k;
    k.bear();
    k.transitTo(kd::kFlick);
    k.doUpdate();
    Near behind(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, -20.0f));
    Near captain(Creature::kTypeNavi, Vector3f(10.0f, 10.0f, -10.0f));
    Near infront(Creature::kTypeZibbi, Vector3f(0.0f, 0.0f, 60.0f));
    Near above(Creature::kTypeZibbi, Vector3f(0.0f, 26.0f, -10.0f));
    k.zibbis = {&behind, &infront, &above};
    k.captains = {&captain};
    k.frame(3);
    EXPECT_EQ(behind.count(), 1);
    EXPECT_EQ(captain.count(), 1);
    EXPECT_EQ(infront.count(), 0);
    EXPECT_EQ(above.count(), 0);
    k.frame(kEndKey);
    EXPECT_EQ(k.state(), kd::kWalk);
}

// A dead giant in its war cry roars to the end and then dies; the check of
// death does not start the war cry again.
TEST(KingDerede, ADeathWarCryRunsToItsEndAndLeadsToDeath) {
    zbtest::effects::TestWorldEffects effects;
    BossWorld world(kFrame30);
    TestKing k;
    k.bear();
    k.parmSet.proper.deathWarCryChance.value = 1.0f;
    k.transitTo(kd::kWalk);
    k.life = 0.0f;
    k.checkDead(false);
    ASSERT_EQ(k.state(), kd::kWarCry);
    const int leadIns = zbtest::effects::liveWithId(537);
    k.frame(2);
    for (int i = 0; i < 5; ++i) k.frame();
    EXPECT_EQ(k.state(), kd::kWarCry);
    EXPECT_EQ(zbtest::effects::liveWithId(537), leadIns + 1) << "not started again";
    k.frame(kEndKey);
    EXPECT_EQ(k.state(), kd::kDead);
}

// `requestState (10)` raises a hidden giant; the war cry asks the others.
TEST(KingDerede, RequestsRaiseAHiddenGiantAndRouseAWalkingOne) {
    BossWorld world(kFrame30);
    TestKing hidden;
    hidden.bear();
    EXPECT_FALSE(hidden.requestState(kd::kWarCry)) << "no war cry while buried";
    EXPECT_TRUE(hidden.requestState(kd::kAppear));
    EXPECT_EQ(hidden.state(), kd::kAppear);
    EXPECT_FALSE(hidden.requestState(kd::kAppear));
    hidden.transitTo(kd::kWalk);
    hidden.life = 10.0f;
    EXPECT_TRUE(hidden.requestState(kd::kWarCry));
    EXPECT_EQ(hidden.state(), kd::kWarCry);
    EXPECT_FALSE(hidden.requestState(kd::kHide));

    std::unique_ptr<EnemyMgrBase> made(kd::createMgr(kd::kType, 1, 1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getEnemyTypeID(), 53);
    EXPECT_EQ(kd::createMgr(36, 1, 1), nullptr);
}

namespace {
// The map meeting the tongue: every trace reports a wall.
struct WallEverywhere : zbtest::BossMap {
    int traceMove(MoveInfo& info, float) override {
        info.wallTriangle = &plain;
        return 1;
    }
};
} // namespace

// A captain inside a mouth part is hit once a frame for each part reaching
// him; a tongue meeting a wall ends the lash that frame, before any hit.
TEST(KingDerede, ATongueMeetingAWallEndsTheLashBeforeItsHits) {
    for (const bool wall : {false, true}) {
        BossWorld world(kFrame30);
        WallEverywhere walls;
        if (wall) mapMgr = &walls;
        TestKing k;
        k.bear();
        k.transitTo(kd::kAttack);
        Near captain(Creature::kTypeNavi, Vector3f(0.0f, 0.0f, 30.0f));
        k.captains.push_back(&captain);
        for (int i = 0; i < 2; ++i) {
            MouthCollPart* part = k.mouths.getSlot(i);
            part->radius = 25.0f;
            part->center = Vector3f(0.0f, 0.0f, 20.0f);
        }
        k.frame();
        EXPECT_EQ(captain.count(), wall ? 0 : 2) << wall;
        EXPECT_EQ(k.state(), wall ? kd::kWalk : kd::kAttack) << wall;
        mapMgr = &world.map;
    }
}

// Without prey for ip01 game ticks it walks home and, there, hides at the
// end of its walk; risen again it shows its life gauge and moves freely.
TEST(KingDerede, WithoutPreyItHidesAtHomeAndRisenItIsFreeAgain) {
    BossWorld world(kFrame30);
    TestKing k;
    k.parmSet.proper.hideTicks.value = 5;
    k.parmSet.proper.turnStartAngle.value = 180.0f; // it never stops to turn
    k.bear();
    k.transitTo(kd::kWalk);
    for (int i = 0; i < 5; ++i) k.frame();
    EXPECT_EQ(k.pendingWalkExit, noStateId<kd::StateID>()) << "not before ip01 ticks";
    k.frame();
    EXPECT_EQ(k.pendingWalkExit, kd::kHide);
    EXPECT_EQ(k.targetPosition, k.homePosition);
    k.frame(kEndKey);
    ASSERT_EQ(k.state(), kd::kHide);
    EXPECT_NE(k.statusFlags & EnemyBase::Constrained, 0u);
    k.frame(kEndKey);
    ASSERT_EQ(k.state(), kd::kHideWait);
    EXPECT_FALSE(k.signals.appear.back());
    EXPECT_EQ(k.statusFlags & EnemyBase::LifeGauge, 0u);
    ASSERT_TRUE(k.requestState(kd::kAppear));
    k.frame(kEndKey);
    EXPECT_EQ(k.state(), kd::kCaution);
    EXPECT_NE(k.statusFlags & EnemyBase::LifeGauge, 0u);
    EXPECT_EQ(k.statusFlags & EnemyBase::Constrained, 0u);
    EXPECT_EQ(k.statusFlags & EnemyBase::StoneDeferred, 0u);
}
