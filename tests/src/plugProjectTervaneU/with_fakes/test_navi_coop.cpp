// The lookups in co-op play with both captains in it: the closest living,
// controlled captain, the first on a tie, and the weaker one for the danger
// music.
#include <gtest/gtest.h>

#include "tests/src/plugProjectTervaneU/navi_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/modes.h"

namespace {

using namespace Game;

// Both captains share one pad here, so what sets them apart in these tests is place, life, health
// and whether a controller is attached at all.
class NaviCoop : public zbtest::NaviPoolTest {
protected:
    void SetUp() override {
        // The reset comes first, so that the co-op mode set after it stands when the base fixture
        // builds the captains.
        zbtest::fake::reset_all();
        zbtest::fake::sysVTU::modes().coopTwoCaptains = true;
        NaviPoolTest::SetUp();
        first->mController = second->mController = &pad;
    }
    void TearDown() override {
        NaviPoolTest::TearDown();
        zbtest::fake::reset_all();
    }
};

TEST_F(NaviCoop, ClosestLivingControlledCaptainFirstOnATie) {
    first->position = Vector3f(-10, 0, 0);
    second->position = Vector3f(10, 0, 0);
    EXPECT_EQ(mgr.getClosestNavi(Vector3f(0, 0, 0)), first);
    EXPECT_EQ(mgr.getClosestNavi(Vector3f(1, 0, 0)), second);
    // Without a controller the second captain is passed over, though he stands 1 unit away and the
    // first 19.
    second->mController = nullptr;
    EXPECT_EQ(mgr.getClosestNavi(Vector3f(9, 0, 0)), first);
    second->mController = &pad;
    first->setAlive(false);
    EXPECT_EQ(mgr.getClosestNavi(Vector3f(-9, 0, 0)), second);
    EXPECT_EQ(mgr.getAliveNavi(), second);
}

TEST_F(NaviCoop, DisplayCaptainIsTheActingPlayersWhenControlled) {
    EXPECT_EQ(mgr.getDisplayNavi(), first);
    // Player 1 acting picks the second captain; once his controller is gone the answer falls back
    // to the first.
    zbtest::fake::sysVTU::modes().coopActingPlayer = 1;
    EXPECT_EQ(mgr.getDisplayNavi(), second);
    second->mController = nullptr;
    EXPECT_EQ(mgr.getDisplayNavi(), first);
}

TEST_F(NaviCoop, DangerFollowsTheWeakerLivingCaptain) {
    first->health = 60;
    second->health = 40;
    // The answer is a captain's index: 40 against 60 gives 1.
    EXPECT_EQ(mgr.dangerWish(), 1);
    second->setAlive(false);
    EXPECT_EQ(mgr.dangerWish(), 0);
}

} // namespace
