// The tadpole: on land it leaps from wait, move and escape and is back in
// wait only after a leap ends in water; a captain startles it and it flees
// to a target kept inside its territory; any hip drop kills it; with the
// territory equal to the home range every wander target lies on its edge;
// the flop's drift eases the same share a second at ratios 1 and 3.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Fauna/Tadpole.h"
#include "BoundBox.h"
#include "Game/Map/seaMgr.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"

using namespace Game;
using zbtest::BossWorld;
using zbtest::kFrame30;

namespace {

constexpr int kTadEnd = 1000;

struct TestTadpole : zbtest::FloaterAnims, Tadpole::Obj {
    TestTadpole() {
        parms = &parmSet;
        soundObj = &sound;
        properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~TestTadpole() override {
        soundObj = nullptr;
        waterBox = nullptr;
    }
    Creature* findCaptain() override { return captain; }
    void bear(bool inWater = true) {
        zbtest::bearAt(*this, Vector3f(0.0f, 0.0f, 0.0f));
        waterBox = inWater ? &pond : nullptr;
    }
    void frame(int key = -1) { zbtest::step(*this, key); }
    int state() { return getStateID(); }

    Tadpole::Parms parmSet;
    EnemySoundObj sound{EnemySoundObj::kBase, nullptr};
    AABBWaterBox pond{BoundBox()};
    Creature* captain = nullptr;
};

} // namespace

TEST(Tadpole, OnLandItLeapsAndIsBackInWaitOnlyAfterALeapEndsInWater) {
    BossWorld world(kFrame30);
    for (Tadpole::StateID from : {Tadpole::kWait, Tadpole::kMove, Tadpole::kEscape}) {
        TestTadpole t;
        t.bear();
        t.transitTo(from);
        t.frame();
        EXPECT_EQ(t.state(), from) << "in water";
        t.waterBox = nullptr;
        t.frame();
        EXPECT_EQ(t.state(), Tadpole::kLeap) << "from " << int(from);
        t.frame(kTadEnd);
        EXPECT_EQ(t.state(), Tadpole::kLeap) << "the leap ends on land: it leaps on";
        t.waterBox = &t.pond;
        t.setMotionFrame(20.0f);
        t.frame();
        t.frame(kTadEnd);
        EXPECT_EQ(t.state(), Tadpole::kWait) << "landed in water";
    }
}

// A captain in view startles it: it flees from him, its target pulled back
// onto the territory's edge when it would lie beyond it.
TEST(Tadpole, ACaptainStartlesItAndTheFleeTargetStaysInTheTerritory) {
    BossWorld world(kFrame30);
    TestTadpole t;
    t.parmSet.general.moveSpeed.value = 80.0f;
    t.parmSet.general.territoryRadius.value = 100.0f;
    t.bear();
    zbtest::InteractionStub captain = zbtest::captainStub();
    captain.at = Vector3f(-10.0f, 0.0f, 0.0f);
    t.captain = &captain;
    t.frame();
    t.frame(kTadEnd);
    EXPECT_EQ(t.state(), Tadpole::kAmaze);
    EXPECT_NEAR(t.moveTarget.x, 80.0f, 1e-3f) << "away from him by the swim speed";

    t.position = Vector3f(60.0f, 0.0f, 0.0f);
    const Vector3f clamped = t.getEscapeTarget(&captain);
    EXPECT_NEAR(clamped.x, 100.0f, 1e-3f) << "60 + 80 lies past the territory of 100";
    EXPECT_NEAR(clamped.z, 0.0f, 1e-3f);
}

TEST(Tadpole, AnyHipDropKillsALivingUnpetrifiedTadpole) {
    BossWorld world(kFrame30);
    TestTadpole t;
    t.bear();
    t.life = 1234.0f;
    EXPECT_TRUE(t.hipdropCallBack(nullptr, 1.0f, nullptr));
    EXPECT_EQ(t.frameDamage, 1234.0f) << "its whole life";
    TestTadpole stone;
    stone.bear();
    stone.statusFlags |= EnemyBase::Petrified;
    EXPECT_FALSE(stone.hipdropCallBack(nullptr, 1.0f, nullptr));
}

TEST(Tadpole, WithTheTerritoryEqualToTheHomeRangeEveryTargetIsOnItsEdge) {
    BossWorld world(kFrame30);
    TestTadpole t;
    t.parmSet.general.territoryRadius.value = 40.0f;
    t.parmSet.general.homeRadius.value = 40.0f;
    t.bear();
    for (int i = 0; i < 50; ++i) {
        t.setMoveTarget(i % 2 ? Tadpole::TargetRing::Edge : Tadpole::TargetRing::Anywhere);
        EXPECT_NEAR(std::hypot(t.moveTarget.x, t.moveTarget.z), 40.0f, 0.05f);
    }
}

// The drift eases 10 % of the way a base frame: one frame at ratio 3 comes
// to three at ratio 1.
TEST(Tadpole, TheFlopsDriftAtRatiosOneAndThree) {
    float eased[2] = {};
    for (int k = 0; k < 2; ++k) {
        BossWorld world(k == 0 ? kFrame30 : 3.0f * kFrame30);
        TestTadpole t;
        t.parmSet.proper.flopSpeed.value = 20.0f;
        t.bear(false);
        t.frame();
        ASSERT_EQ(t.state(), Tadpole::kLeap);
        t.moveTarget = Vector3f(0.0f, 0.0f, 500.0f);
        t.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        t.setMotionFrame(20.0f);
        for (int i = 0; i < (k == 0 ? 3 : 1); ++i) t.flop();
        eased[k] = t.targetVelocity.z;
    }
    EXPECT_NEAR(eased[0], 20.0f * (1.0f - std::pow(0.9f, 3.0f)), 1e-3f);
    EXPECT_NEAR(eased[1], eased[0], 1e-3f);
}
