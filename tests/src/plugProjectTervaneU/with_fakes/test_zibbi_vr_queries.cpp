// The headset layer's questions about the Zibbis: who stands near a point,
// in what role, and whether a stored token still names the same Zibbi.
#include <cstring>
#include <vector>

#include "SysShape/Model.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/zibbi_model.h"
#include "zibbi_vr_fixture.h"

namespace {

using Game::ZibbiMgr;
using vrtest::ZibbiVrTest;

std::vector<int> indices(const Game::BwNearbyZibbi* records, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(records[i].index);
    return out;
}

TEST_F(ZibbiVrTest, NoRoomOrNoOutputCollectsNothing) {
    free(Vector3f(5, 0, 0));
    Game::BwNearbyZibbi out[4];
    EXPECT_EQ(ZibbiMgr::collectNearbyZibbis(0, 0, 50, out, 0), 0);
    EXPECT_EQ(ZibbiMgr::collectNearbyZibbis(0, 0, 50, nullptr, 4), 0);
    EXPECT_EQ(ZibbiMgr::collectNearbyZibbis(0, 0, 50, out, 4), 1);
}

// The squad of the active captain comes as role 1, free Zibbis as role 2;
// the other captain's squad never; one exactly on the circle is taken.
TEST_F(ZibbiVrTest, RolesFollowTheActiveCaptainAndTheCircleIncludesItsEdge) {
    Game::Zibbi* mine = squad(Vector3f(3, 0, 4));
    Game::Zibbi* idle = free(Vector3f(0, 0, 10)); // on the circle of 10
    squad(Vector3f(6, 0, 0), Game::Zibbi::Blue, other);
    free(Vector3f(0, 0, 10.01f));
    Game::BwNearbyZibbi out[8];
    const int n = ZibbiMgr::collectNearbyZibbis(0, 0, 10, out, 8);
    ASSERT_EQ(indices(out, n), (std::vector<int>{indexOf(mine), indexOf(idle)}));
    EXPECT_EQ(out[0].role, Game::BwNearbyZibbi::kSquad);
    EXPECT_EQ(out[1].role, Game::BwNearbyZibbi::kFree);
    EXPECT_EQ(out[0].quirkFree, 1); // standing in WALK on the stand motion
    EXPECT_EQ(out[0].token, ZibbiMgr::zibbiToken(*mine));
}

// Without a live active captain only free Zibbis are taken.
TEST_F(ZibbiVrTest, WithoutALiveCaptainOnlyFreeZibbisAreTaken) {
    squad(Vector3f(3, 0, 0));
    Game::Zibbi* idle = free(Vector3f(-3, 0, 0));
    navi->setAlive(false);
    Game::BwNearbyZibbi out[8];
    const int n = ZibbiMgr::collectNearbyZibbis(0, 0, 50, out, 8);
    EXPECT_EQ(indices(out, n), std::vector<int>{indexOf(idle)});
    EXPECT_EQ(ZibbiMgr::getPlayerNavi(), nullptr);
}

// Every stored token fails after a stage change, and after a rebirth in the
// same slot with the same colour (the slot's birth count goes into it).
TEST_F(ZibbiVrTest, StoredTokensFailAfterAStageChangeAndAfterARebirth) {
    EXPECT_CHILD_OK(heaptest::inChild([this] {
        SysShape::Model model(gcutest::loadModelData(zbtest::zibbiBodyModel()), 0, 1);
        Game::Zibbi* z = free(Vector3f(0, 0, 0));
        z->model = &model;
        HCHECK_EQ(ZibbiMgr::getStageGeneration(), 1);
        const uint32_t before = ZibbiMgr::zibbiToken(*z);
        HCHECK_EQ(ZibbiMgr::zibbiToken(*z), before);
        const int slot = indexOf(z);
        z->kill(nullptr);
        Game::Zibbi* again = free(Vector3f(0, 0, 0));
        HCHECK_EQ(indexOf(again), slot);
        again->model = &model;
        const uint32_t reborn = ZibbiMgr::zibbiToken(*again);
        HCHECK(reborn != before);
        ZibbiMgr::raiseStageSerial();
        HCHECK_EQ(ZibbiMgr::getStageGeneration(), 2);
        HCHECK(ZibbiMgr::zibbiToken(*again) != reborn);
        again->model = nullptr;
    }));
}

TEST_F(ZibbiVrTest, ThePlayerStatusNamesTheZibbiHeHolds) {
    Game::BwPlayerStatus status;
    ASSERT_TRUE(ZibbiMgr::getPlayerStatus(&status));
    EXPECT_EQ(status.holding, 0);
    EXPECT_EQ(status.heldIndex, -1);
    Game::Zibbi* held = squad(Vector3f(1, 0, 0));
    held->mFsm->transitUnchecked(held, Game::Zibbi::kStateHanged, nullptr);
    ASSERT_TRUE(ZibbiMgr::getPlayerStatus(&status));
    EXPECT_EQ(status.holding, 1);
    EXPECT_EQ(status.heldIndex, indexOf(held));
    EXPECT_FALSE(ZibbiMgr::getPlayerStatus(nullptr));
}

// --- availability ----------------------------------------------------------------

struct AvailabilityCase {
    const char* name;
    int kind;
    bool whistle;
    float whistleDistance;
    int verdict;
    const char* reason;
    int quirkReady;
};

class AvailabilityTest : public ZibbiVrTest, public ::testing::WithParamInterface<AvailabilityCase> {};

// A squad Zibbi standing still in WALK on motion 30: inside the blowing
// whistle's circle plus 10 it waits for the whistle; outside it is free; a
// carrot is never the Zibbet rig.
TEST_P(AvailabilityTest, TheVerdictFollowsTheWhistleAndTheColour) {
    const AvailabilityCase c = GetParam();
    EXPECT_CHILD_OK(heaptest::inChild([this, c] {
        SysShape::Model model(gcutest::loadModelData(zbtest::zibbiBodyModel()), 0, 1);
        Game::Zibbi* z = squad(Vector3f(20, 0, 0), c.kind);
        z->model = &model;
        z->startMotion(30, 30, nullptr, nullptr);
        if (c.whistle) {
            navi->whistle.whistleState = Game::NaviWhistle::kBlowing;
            navi->whistle.radius = 5.0f;
            navi->whistle.worldPos = Vector3f(20 - c.whistleDistance, 0, 0);
        }
        Game::BwZibbiAvailability a;
        HCHECK(ZibbiMgr::getAvailability(indexOf(z), &a));
        HCHECK_EQ(a.verdict, c.verdict);
        HCHECK(std::strcmp(a.reason, c.reason) == 0);
        HCHECK_EQ(a.quirkReady, c.quirkReady);
        z->model = nullptr;
    }));
}

INSTANTIATE_TEST_SUITE_P(Cases, AvailabilityTest,
                         ::testing::Values(AvailabilityCase{"inside", 0, true, 14.9f, 1, "the whistle", 1},
                                           AvailabilityCase{"outside", 0, true, 15.0f, 0, "", 0},
                                           AvailabilityCase{"quiet", 0, false, 0.0f, 0, "", 0},
                                           AvailabilityCase{"gloamlet", 5, false, 0.0f, 0, "", 0},
                                           AvailabilityCase{"carrot", 6, false, 0.0f, 2, "not the Zibbet rig", 2}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ZibbiVrTest, AZibbiWithoutAModelHasNoAvailability) {
    Game::Zibbi* z = squad(Vector3f(1, 0, 0));
    Game::BwZibbiAvailability a;
    EXPECT_FALSE(ZibbiMgr::getAvailability(indexOf(z), &a));
    EXPECT_FALSE(ZibbiMgr::getAvailability(-1, &a));
    EXPECT_FALSE(ZibbiMgr::getAvailability(indexOf(z), nullptr));
}

} // namespace
