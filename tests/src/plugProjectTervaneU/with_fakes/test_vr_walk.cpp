// The headset's part in the walking body: the head-driven walk may write a
// captain's velocity, and the player's steps in the room move the captain
// for one frame only. Neither reaches a captain the headset does not own.
#include <gtest/gtest.h>

#include "Game/Zibbi/FakeZibbi.h"
#include "Sys/Triangle.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/coop.h"
#include "tests/support/fakes/include/Game/hooks/vr_view.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

struct Captain : Game::FakeZibbi {
    Captain() {
        typeID = kTypeNavi;
        parms = &captainParms;
    }
    Game::FakeZibbiParms captainParms;
};

struct VrWalk : ::testing::Test {
    void SetUp() override {
        zbtest::fake::reset_all();
        Game::FakeZibbi::resetProcessState();
        sys = zbtest::standInSystem(kDt);
    }
    void TearDown() override {
        sys = nullptr;
        Game::mapMgr = nullptr;
        zbtest::fake::reset_all();
    }
};

TEST_F(VrWalk, TheHeadDrivenWalkWritesTheVelocityOfItsOwnCaptainOnly) {
    auto& vr = zbtest::fake::game::vrWalk();
    vr.walkAnswer = 1;
    vr.walkVelocity = Vector3f(7.0f, 0.0f, 3.0f);
    for (bool owned : {false, true}) {
        SCOPED_TRACE(owned);
        zbtest::fake::game::headsetCaptains().owns[0] = owned;
        vr.walkCalls = 0;
        Sys::Triangle floor;
        Captain c;
        c.floorTriangle = c.groundTriangle = &floor;
        c.targetVelocity = Vector3f(90.0f, 0.0f, 0.0f);
        c.doAnimation();
        EXPECT_EQ(vr.walkCalls, owned ? 1 : 0);
        EXPECT_NEAR(c.velocity.x, owned ? 7.0f : 30.0f, 1e-4f);
    }
}

// The room's step moves the body and is taken off the velocity again.
TEST_F(VrWalk, TheRoomStepMovesTheCaptainForOneFrame) {
    auto& vr = zbtest::fake::game::vrWalk();
    vr.roomAnswer = 1;
    vr.roomX = 30.0f;
    vr.roomZ = -60.0f;
    for (bool owned : {false, true}) {
        SCOPED_TRACE(owned);
        zbtest::fake::game::headsetCaptains().owns[0] = owned;
        Captain c;
        c.setMapCollision(false);
        c.velocity = Vector3f(3.0f, 0.0f, 0.0f);
        c.simulate(kDt);
        EXPECT_NEAR(c.position.x, owned ? 1.1f : 0.1f, 1e-4f);
        EXPECT_NEAR(c.position.z, owned ? -2.0f : 0.0f, 1e-4f);
        EXPECT_NEAR(c.velocity.x, 3.0f, 1e-4f);
        EXPECT_NEAR(c.velocity.z, 0.0f, 1e-4f);
    }
}

} // namespace
