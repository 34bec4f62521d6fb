// The small moves: walking to a point, closing in on a ring round a point,
// to a pellet's carrying slot, along a work item's direction field, and towards a gathering point for a
// while. A leaf Zibbi walks at
// 84 and runs at 120 (getSpeed(f) = 84 + 36 f).
#include "Game/Items/BaseItem.h"
#include "Game/Pellets/Pellet.h"
#include "Game/ZibbiAI/Primitives.h"
#include "zibbi_action_fixture.h"

namespace {

using actiontest::ZibbiActionTest;
using namespace ZibbiAI;

struct PrimitiveTest : ZibbiActionTest {
    int approach(Vector3f target, float radius, float timeLimit = 0, bool speedUp = false, bool heightCheck = false) {
        ApproachPosActionArg arg;
        arg.target = target;
        arg.radius = radius;
        arg.timeLimit = timeLimit;
        arg.speedUp = speedUp;
        arg.heightCheck = heightCheck;
        approachAction.init(&arg);
        return approachAction.exec();
    }
    ActApproachPos approachAction{&zibbi};
};

TEST_F(PrimitiveTest, GotoPosEndsInsideItsRadiusAndNeverWithANegativeOne) {
    ActGotoPos go(&zibbi);
    zibbi.position = {10, 0, 10};
    const struct {
        Vector3f goal;
        float radius;
        int result;
        float speed;
    } cases[] = {
        {{10, 0, 10}, -1.0f, ACTEXEC_Continue, 0.0f}, // on the goal, and still going
        {{10, 0, 110}, -1.0f, ACTEXEC_Continue, 120.0f}, {{10, 0, 10}, 0.0f, ACTEXEC_Success, 0.0f},
        {{13, 0, 10}, 5.0f, ACTEXEC_Success, 0.0f},      {{16, 0, 10}, 5.0f, ACTEXEC_Continue, 120.0f},
    };
    for (const auto& c : cases) {
        GotoPosActionArg arg;
        arg.goal = c.goal;
        arg.radius = c.radius;
        go.init(&arg);
        zibbi.targetVelocity = {};
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(go.exec(), c.result) << c.goal.z << " r " << c.radius;
        EXPECT_NEAR(zibbi.targetVelocity.length(), c.speed, 1e-3f) << c.goal.z << " r " << c.radius;
    }
}

TEST_F(PrimitiveTest, ApproachPosEndsWhenItsTimeIsUpWhereverTheZibbiIs) {
    setFrameTime(0.5f);
    zibbi.position = {0, 0, 0};
    EXPECT_EQ(approach({0, 0, 500}, 10, 1.0f), ACTEXEC_Continue);
    EXPECT_EQ(approachAction.exec(), ACTEXEC_Success);
}

// The limit of one frame's backing is the distance to the point, not to the
// ring.
TEST_F(PrimitiveTest, InsideTheRingItBacksAwayAtHalfSpeedButNoFurtherThanItsDistanceInOneFrame) {
    zibbi.position = {0, 0, 0};
    zibbi.faceDir = 1.0f;
    const struct {
        float frameTime, speed;
    } cases[] = {
        {1.0f / 30.0f, 102.0f}, // half speed: 3.4 a frame, short of the 20 to the point
        {0.5f, 40.0f},          // 51 a frame would be more than 20: 20 in this frame
    };
    for (const auto& c : cases) {
        setFrameTime(c.frameTime);
        EXPECT_EQ(approach({0, 0, 20}, 50), ACTEXEC_Continue);
        EXPECT_NEAR(zibbi.targetVelocity.z, -c.speed, 1e-3f);
        EXPECT_FALSE(zibbi.turnsToTargetVelocity()); // it keeps facing the point
    }
    approachAction.cleanup();
    EXPECT_TRUE(zibbi.turnsToTargetVelocity());
}

TEST_F(PrimitiveTest, TheSpeedUpRunsFasterTheFartherTheRing) {
    zibbi.position = {0, 0, 0};
    const struct {
        float distance, radius;
        bool speedUp;
        float speed;
    } cases[] = {
        {100, 10, true, 120.0f},  // factor 1
        {300, 10, true, 120.0f},  // never above 1
        {20, 13, true, 105.6f},   // factor 0.6
        {100, 10, false, 102.0f}, // factor 0.5
    };
    for (const auto& c : cases) {
        EXPECT_EQ(approach({0, 0, c.distance}, c.radius, 0, c.speedUp), ACTEXEC_Continue);
        EXPECT_NEAR(zibbi.targetVelocity.z, c.speed, 1e-3f) << c.distance;
    }
}

TEST_F(PrimitiveTest, OnTheRingItTurnsToTheTargetAndEndsFacingIt) {
    zibbi.position = {0, 0, 0};
    zibbi.faceDir = 0.0f; // facing +z
    EXPECT_EQ(approach({0, 0, 12}, 10), ACTEXEC_Success);
    EXPECT_EQ(zibbi.targetVelocity, Vector3f());
    // The point off to the side: a fifth of the turn per frame at the base rate.
    EXPECT_EQ(approach({12, 0, 0}, 10), ACTEXEC_Continue);
    EXPECT_NEAR(zibbi.faceDir, 0.2f * kHalfPi, 0.01f);
}

TEST_F(PrimitiveTest, TheHeightCheckFailsAboveTwentyAndWaitsAboveTen) {
    zibbi.position = {0, 0, 0};
    EXPECT_EQ(approach({0, 25, 12}, 10, 0, false, true), ACTEXEC_Fail);
    EXPECT_EQ(approach({0, 15, 12}, 10, 0, false, true), ACTEXEC_Continue);
    EXPECT_EQ(approach({0, 15, 12}, 10, 0, false, false), ACTEXEC_Success);
}

// No direction to back away along: the Zibbi keeps its facing, and the
// wish stays a number (it is zero: nothing is left to back off by).
TEST_F(PrimitiveTest, APointOnTheZibbiItselfGivesNoNaN) {
    zibbi.position = {5, 0, 5};
    zibbi.faceDir = 1.0f;
    zibbi.targetVelocity = {1, 1, 1};
    EXPECT_EQ(approach({5, 0, 5}, 10), ACTEXEC_Continue);
    EXPECT_TRUE(actiontest::isFinite(zibbi.targetVelocity));
    EXPECT_EQ(zibbi.targetVelocity.length(), 0.0f);
    EXPECT_EQ(zibbi.faceDir, 1.0f);
}

TEST_F(PrimitiveTest, GatherGivesUpAfterFiveSecondsWithSuccess) {
    setFrameTime(0.5f);
    ActGather gather(&zibbi);
    GatherActionArg arg;
    arg.point = {0, 0, 1000};
    arg.radius = 50;
    gather.init(&arg);
    EXPECT_FLOAT_EQ(gather.mRadius, 30.0f);
    for (int frame = 1; frame < 10; ++frame) {
        ASSERT_EQ(gather.exec(), ACTEXEC_Continue) << frame;
        EXPECT_NEAR(zibbi.targetVelocity.z, 105.6f, 1e-3f);
    }
    EXPECT_EQ(gather.exec(), ACTEXEC_Success);
    EXPECT_EQ(zibbi.targetVelocity, Vector3f());
    // Within 0.6 of the radius it is done at once.
    zibbi.position = {0, 0, 971};
    gather.init(&arg);
    EXPECT_EQ(gather.exec(), ACTEXEC_Success);
}

// A pellet of radius 10 at the origin with four slots round its rim, slot i
// at the slots' turn + i quarter turns (0 towards +z, a quarter towards +x).
struct RimPellet : Game::Pellet {
    RimPellet() {
        flags = kFlagsAtBirth;
        mConfigRadius = 10.0f;
    }
    bool isSlotFree(int16_t slot) override { return slot >= 0 && slot < 4 && !taken[slot]; }
    int16_t getNearFreeStickSlot(const Vector3f& from) override {
        int16_t best = -1;
        for (int16_t i = 0; i < 4; ++i) {
            Vector3f at;
            calcStickSlotGlobal(i, at);
            if (!taken[i] && (best < 0 || (at - from).length() < (where(best) - from).length())) best = i;
        }
        return best;
    }
    void calcStickSlotGlobal(int16_t slot, Vector3f& out) override { out = where(slot); }
    Vector3f where(int16_t slot) {
        const float angle = mSlotAngle + float(slot) * kHalfPi;
        return {10.0f * std::sin(angle), 0.0f, 10.0f * std::cos(angle)};
    }
    bool taken[4] = {};
};

TEST_F(PrimitiveTest, TheFirstCarrierTurnsSlotZeroTowardsItselfAndTakesIt) {
    RimPellet pellet;
    GotoSlotArg arg;
    arg.pellet = &pellet;
    arg.nearest = 1;
    ActGotoSlot go(&zibbi);
    zibbi.position = {30, 0, 0};
    go.init(&arg);
    EXPECT_TRUE(go.mFirstCarrier);
    EXPECT_EQ(go.exec(), ACTEXEC_Continue); // 20 from the near edge: running to it
    EXPECT_NEAR(zibbi.targetVelocity.x, -120.0f, 1e-3f);
    zibbi.position = {14, 0, 0};
    EXPECT_EQ(go.exec(), ACTEXEC_Success);
    EXPECT_NEAR(pellet.mSlotAngle, kHalfPi, 1e-5f);
    EXPECT_NEAR((pellet.where(0) - Vector3f(10, 0, 0)).length(), 0.0f, 1e-4f);
    EXPECT_EQ(zibbi.stickTarget, &pellet);
    EXPECT_EQ(zibbi.stickSlot, 0);
    EXPECT_EQ(pellet.getCarriers(), 1);
}

TEST_F(PrimitiveTest, ALaterCarrierFindingItsSlotTakenChoosesAnother) {
    RimPellet pellet;
    pellet.mCarriers = 1;
    pellet.taken[0] = true;
    GotoSlotArg arg;
    arg.pellet = &pellet;
    arg.nearest = 1;
    ActGotoSlot go(&zibbi);
    zibbi.position = {0, 0, -30};
    go.init(&arg);
    ASSERT_EQ(go.mSlot, 2); // the one towards -z
    pellet.taken[2] = true; // another Zibbi gets there first
    zibbi.position = pellet.where(2);
    EXPECT_EQ(go.exec(), ACTEXEC_Continue);
    EXPECT_TRUE(go.mSlot == 1 || go.mSlot == 3) << go.mSlot;
    pellet.taken[1] = pellet.taken[3] = true;
    zibbi.position = pellet.where(go.mSlot);
    EXPECT_EQ(go.exec(), ACTEXEC_Continue); // taken too, and no slot is left
    EXPECT_EQ(go.exec(), ACTEXEC_Fail);
}

TEST_F(PrimitiveTest, TheFirstCarrierGivesUpAfterSixtyTicksBelowThePellet) {
    RimPellet pellet;
    pellet.setPosition({0, 30, 0}, true);
    GotoSlotArg arg;
    arg.pellet = &pellet;
    ActGotoSlot go(&zibbi);
    zibbi.position = {14, 0, 0};
    go.init(&arg);
    for (int frame = 1; frame < 60; ++frame) {
        ASSERT_EQ(go.exec(), ACTEXEC_Continue) << frame;
        EXPECT_NEAR(zibbi.targetVelocity.x, -(84.0f + 36.0f * 0.2f), 1e-3f);
    }
    EXPECT_EQ(go.exec(), ACTEXEC_Fail);
    pellet.flags = 0; // dead
    go.init(&arg);
    EXPECT_EQ(go.exec(), ACTEXEC_Fail);
}

// An item whose field points along x where the Zibbi stands, or refuses.
struct FieldItem : Game::BaseItem {
    bool getVectorField(Sys::Sphere& sphere, Vector3f& direction) override {
        asked = sphere.center;
        if (!gives) return false;
        direction = {1, 0, 0};
        return true;
    }
    bool gives = true;
    Vector3f asked;
};

TEST_F(PrimitiveTest, FollowingTheFieldRunsWhereItPointsAndFailsWhenItRefuses) {
    FieldItem item;
    FollowVectorFieldActionArg arg;
    arg.target = &item;
    ActFollowVectorField follow(&zibbi);
    follow.init(&arg);
    zibbi.boundingSphere.center = {5, 0, 7};
    EXPECT_EQ(follow.exec(), ACTEXEC_Continue);
    EXPECT_EQ(item.asked, Vector3f(5, 0, 7)); // asked at the Zibbi's bounding sphere
    EXPECT_NEAR(zibbi.targetVelocity.x, 120.0f, 1e-3f);
    item.gives = false;
    EXPECT_EQ(follow.exec(), ACTEXEC_Fail);
    // The base item gives no direction: the Zibbi stands.
    Game::BaseItem plain;
    arg.target = &plain;
    follow.init(&arg);
    EXPECT_EQ(follow.exec(), ACTEXEC_Continue);
    EXPECT_EQ(zibbi.targetVelocity, Vector3f());
}

TEST_F(PrimitiveTest, ArgumentsOfTheWrongClassStop) {
    CreatureActionArg wrong;
    EXPECT_DEATH(approachAction.init(&wrong), "Z2Assert");
    EXPECT_DEATH(approachAction.init(nullptr), "Z2Assert");
}

} // namespace
