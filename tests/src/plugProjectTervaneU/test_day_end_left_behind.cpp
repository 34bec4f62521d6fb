// The sunset cutscene's command 1: the creatures lost this evening, counted
// by colour and head stage, stand once more on a ring of 30 round the ship
// spot, on the ground, in the cutscene; any other command, or a map without
// a ship spot (a cave), brings nobody back.
#include <cmath>

#include <gtest/gtest.h>

#include "Game/PlayData/GameStat.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Matrix34f.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/null_map.h"

namespace {

using Game::Zibbi;
using Game::ZibbiMgr;

// Ground at height 12; the ship spot at (100, 0, 50), or none.
struct LeftBehindMap : zbtest::NullMap {
    float getMinY(const Vector3f&) override { return 12.0f; }
    const Matrix34f* getStartMatrix() override { return hasShipSpot ? &spot : nullptr; }
    Matrix34f spot;
    bool hasShipSpot = true;
};

class DayEndLeftBehind : public ::testing::Test {
protected:
    void SetUp() override {
        settings_apply_load_defaults(settings_store);
        Game::GameStat::clearAll();
        Game::PlayData::destroyGlobalForTest();
        for (int i = 0; i < 57; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        map.spot.makeT(Vector3f(100.0f, 0.0f, 50.0f));
        Game::mapMgr = &map;
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
        state.mLeftBehind.getCount(Zibbi::Red, Zibbi::Flower) = 2;
        state.mLeftBehind.getCount(Zibbi::Blue, Zibbi::Leaf) = 1;
    }
    void TearDown() override {
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
        Game::mapMgr = nullptr;
        Game::FakeZibbi::animMgr = nullptr;
        Game::GameStat::clearAll();
        Game::PlayData::destroyGlobalForTest();
    }
    int countOf(ZibbiMgr& mgr, int kind, int stage) {
        int n = 0;
        for (int i = 0; i < mgr.capacity; ++i) {
            Zibbi* z = mgr.getAt(i);
            if (mgr.freeFlags[i] == 0 && z->mKind == kind && z->mHappa == stage) ++n;
        }
        return n;
    }

    zbtest::Anims anims;
    LeftBehindMap map;
    Game::SingleGame::DayEndState state;
};

TEST_F(DayEndLeftBehind, CommandOneBringsTheLostBackRoundTheShipSpot) {
    ZibbiMgr mgr(8);
    state.onMovieCommand(nullptr, 1);
    EXPECT_EQ(mgr.liveCount, 3);
    EXPECT_EQ(countOf(mgr, Zibbi::Red, Zibbi::Flower), 2);
    EXPECT_EQ(countOf(mgr, Zibbi::Blue, Zibbi::Leaf), 1);
    for (int i = 0; i < mgr.capacity; ++i) {
        if (mgr.freeFlags[i] != 0) continue;
        const Vector3f at = mgr.getAt(i)->getPosition();
        EXPECT_NEAR(std::hypot(at.x - 100.0f, at.z - 50.0f), 30.0f, 1e-3f);
        EXPECT_FLOAT_EQ(at.y, 12.0f);
    }
}

TEST_F(DayEndLeftBehind, OtherCommandsOrNoShipSpotBringNobodyBack) {
    ZibbiMgr mgr(8);
    state.onMovieCommand(nullptr, 0);
    state.onMovieCommand(nullptr, 2);
    EXPECT_EQ(mgr.liveCount, 0);
    map.hasShipSpot = false;
    state.onMovieCommand(nullptr, 1);
    EXPECT_EQ(mgr.liveCount, 0);
    // A pool that fills stops the births without harm.
    map.hasShipSpot = true;
    ZibbiMgr small(2);
    state.onMovieCommand(nullptr, 1);
    EXPECT_EQ(small.liveCount, 2);
}

} // namespace
