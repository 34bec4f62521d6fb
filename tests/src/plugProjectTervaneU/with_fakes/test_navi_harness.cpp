// The wall and water harnesses under a scripted head heading, the enemy
// membership, and the damage rules of the settings and the game modes.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Map/MapMgr.h"
#include "Game/Navi/NaviFrame.h"
#include "tests/src/plugProjectTervaneU/enemy_fixture.h"
#include "tests/src/plugProjectTervaneU/navi_hurt_fixture.h"
#include "tests/support/enemy_lists.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"
#include "tests/support/fakes/include/Game/hooks/settings.h"
#include "tests/support/fakes/include/Game/hooks/vr_controls.h"

namespace {

using namespace Game;
using zbtest::fake::game::headFacing;

struct NaviHarness : hurttest::NaviHurtTest {
    void SetUp() override {
        zbtest::fake::reset_all();
        hurttest::NaviHurtTest::SetUp();
        Navi::resetHarnessesForTest();
        mapMgr = &map;
        first->position = Vector3f(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < 6; ++i) first->mPlate->getSlot(&squad[i], nullptr, false);
    }
    void TearDown() override {
        mapMgr = nullptr;
        unsetenv("BRIMWATER_TEST_WALL");
        unsetenv("BRIMWATER_TEST_WATER");
        Navi::resetHarnessesForTest();
        hurttest::NaviHurtTest::TearDown();
        zbtest::fake::reset_all();
    }
    // Looking along +z.
    static void headAhead() {
        headFacing().available = true;
        headFacing().x = 0.0f;
        headFacing().z = 1.0f;
    }
    std::string runWall() {
        testing::internal::CaptureStdout();
        first->testWall();
        return testing::internal::GetCapturedStdout();
    }
    std::string runWater() {
        testing::internal::CaptureStdout();
        first->testWater();
        return testing::internal::GetCapturedStdout();
    }

    hurttest::HarnessMap map;
    hurttest::SprayTarget squad[6];
};

// With its switch set, a harness waits for a heading, runs on the first frame
// with one, even when it finds nothing, and never again.
TEST_F(NaviHarness, EachRunsOnceOnTheFirstFrameWithAHeading) {
    EXPECT_EQ(runWall(), "");
    EXPECT_EQ(headFacing().asks, 0); // switch off: not even asked
    setenv("BRIMWATER_TEST_WALL", "", 1);
    setenv("BRIMWATER_TEST_WATER", "", 1);
    Navi::resetHarnessesForTest();
    EXPECT_EQ(runWall(), "");
    EXPECT_EQ(runWater(), "");
    EXPECT_EQ(headFacing().asks, 2);
    headAhead();
    EXPECT_EQ(runWall(), "[Brimwater] test wall: no wall ahead within 190 m\n");
    EXPECT_EQ(runWater(), "[Brimwater] test water: none on this stage\n");
    const int asks = headFacing().asks;
    EXPECT_EQ(runWall(), "");
    EXPECT_EQ(runWater(), "");
    EXPECT_EQ(headFacing().asks, asks);
}

// The captain stops 8 units short of the wall ahead; his squad stands in
// rows of five, the first row 22 behind him, 7 apart.
TEST_F(NaviHarness, TheWallPutsTheSquadInRowsBehindHim) {
    setenv("BRIMWATER_TEST_WALL", "1", 1);
    headAhead();
    map.wallZ = 100.0f;
    map.ground = [](float, float) { return 3.0f; };
    const std::string log = runWall();
    // The second trace creeps up in 5-unit steps: the last free centre is 95.
    EXPECT_EQ(first->position, Vector3f(0.0f, 3.0f, 87.0f));
    const struct {
        int member;
        float x, z;
    } places[] = {{0, -14.0f, 65.0f}, {2, 0.0f, 65.0f}, {4, 14.0f, 65.0f}, {5, -14.0f, 58.0f}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.member);
        EXPECT_EQ(squad[p.member].position, Vector3f(p.x, 3.0f, p.z));
    }
    EXPECT_NE(log.find("a wall 95 units ahead; the captain put 8 units short of it at (0.0 3.0 87.0)"),
              std::string::npos)
        << log;
    // The let-go beyond the wall comes back to the trace's last free centre
    // on his side of it.
    EXPECT_NE(log.find("[Brimwater] let go at a wall: from 20 units out to 9, on your side of it\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("a let-go 20 units out comes back to 8.7 units out"), std::string::npos) << log;
}

// The water harness: a box 100 long ahead of him, its surface at 0; the
// ground dry (10) up to `dryTo`, neither dry nor wet up to `wetFrom`, wet
// (-10) beyond, and wet too left of x = -10.
struct Shore {
    float dryTo;
    float wetFrom;
};

TEST_F(NaviHarness, TheWaterShoreKeepsTwelveUnitsAndRefusesWideBanks) {
    struct Case {
        Shore shore;
        bool found;
        float spotZ;
    } const cases[] = {
        {{30.0f, 30.0f}, true, 20.0f}, // last dry probe 28, first wet 32: 12 short of 32
        {{10.0f, 28.0f}, true, 8.0f},  // dry at 8, wet at 28: 20 apart, the dry probe itself
        {{10.0f, 52.0f}, false, 0.0f}, // 44 between them: no shore
        {{-1.0f, 0.0f}, false, 0.0f},  // wet from the edge: no dry probe before it
    };
    map.addWater(Vector3f(-50.0f, -100.0f, 0.0f), Vector3f(50.0f, 0.0f, 200.0f), 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shore.wetFrom);
        setenv("BRIMWATER_TEST_WATER", "1", 1);
        Navi::resetHarnessesForTest();
        headAhead();
        first->setPosition(Vector3f(0.0f, 10.0f, -5.0f), false);
        const Shore s = c.shore;
        map.ground = [s](float x, float z) {
            if (x < -10.0f || z >= s.wetFrom) return -10.0f;
            return z < s.dryTo ? 10.0f : 0.0f;
        };
        const std::string log = runWater();
        if (!c.found) {
            EXPECT_EQ(log, "[Brimwater] test water: no dry shore found in the nearest water\n");
            EXPECT_EQ(first->position, Vector3f(0.0f, 10.0f, -5.0f));
            continue;
        }
        const Vector3f spot(0.0f, 10.0f, c.spotZ);
        EXPECT_EQ(first->position, spot);
        // Members 0 and 5 stand left, in the wet: on his spot instead.
        EXPECT_EQ(squad[0].position, spot);
        EXPECT_EQ(squad[5].position, spot);
        EXPECT_EQ(squad[2].position, Vector3f(0.0f, 10.0f, c.spotZ - 22.0f));
        EXPECT_NE(log.find("water top 0.0; the captain at (0.0 10.0 " + std::to_string(int(c.spotZ))),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("6 squad Zibbet with him"), std::string::npos) << log;
    }
}

// Of two boxes the nearer one's shore is used.
TEST_F(NaviHarness, TheNearestWaterIsTaken) {
    setenv("BRIMWATER_TEST_WATER", "1", 1);
    headAhead();
    map.addWater(Vector3f(-50.0f, -100.0f, 500.0f), Vector3f(50.0f, 0.0f, 700.0f), 0.0f);
    map.addWater(Vector3f(-50.0f, -100.0f, 0.0f), Vector3f(50.0f, 0.0f, 200.0f), 0.0f);
    map.ground = [](float, float z) { return (z < 30.0f || (z > 500.0f && z < 530.0f)) ? 10.0f : -10.0f; };
    runWater();
    EXPECT_FLOAT_EQ(first->position.z, 20.0f);
}

// The steered captain's frame runs them once play has settled for 120
// frames.
TEST_F(NaviHarness, TheFrameRunsTheHarnessesAfterPlaySettles) {
    navi_frame::resetForTest();
    setenv("BRIMWATER_TEST_WALL", "1", 1);
    headAhead();
    map.wallZ = 100.0f;
    first->mController = &pad;
    for (int i = 0; i < 120; ++i) first->doAI();
    EXPECT_EQ(first->position, Vector3f(0.0f, 0.0f, 0.0f));
    testing::internal::CaptureStdout();
    first->doAI();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(first->position, Vector3f(0.0f, 0.0f, 87.0f));
    first->mController = nullptr;
    navi_frame::resetForTest();
}

// --- enemy membership ------------------------------------------------------------

TEST_F(NaviHarness, AKnownEnemyIsOneOfSomeSpeciesManagersObjects) {
    enemytest::FakeEnemy a(5), b(5), stranger(5);
    EXPECT_FALSE(Navi::isKnownEnemy(&a)); // no enemy manager
    zbtest::EnemyLists enemies;
    enemies.addMgr(5, {&a});
    enemies.addMgr(5);
    enemies.addMgr(5, {&b});
    EXPECT_TRUE(Navi::isKnownEnemy(&a));
    EXPECT_TRUE(Navi::isKnownEnemy(&b));
    EXPECT_FALSE(Navi::isKnownEnemy(&stranger));
    EXPECT_FALSE(Navi::isKnownEnemy(nullptr));
}

// --- damage rules ----------------------------------------------------------------

// The shield, Hard mode and the health setting in percent scale the damage
// in that order; a setting of 0 is 100, a negative one makes him unhurtable.
TEST_F(NaviHarness, TheDamageRulesScaleTheAmount) {
    struct Case {
        bool shield, hard;
        int percent;
        float left;
    } const cases[] = {
        {true, true, 200, 100.0f - 3.75f}, {false, false, 0, 90.0f},  {false, false, 100, 90.0f},
        {false, true, 100, 85.0f},         {false, false, 50, 80.0f}, {false, false, -1, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        PlayData::destroyGlobalForTest();
        if (c.shield) playData().mKestorData.setItem(Navi::kShieldItem);
        zbtest::fake::game::captainDamageRule().hard = c.hard;
        zbtest::fake::game::captainHealthSetting().naviHealthPct = c.percent;
        first->resetHealth();
        first->addDamage(10.0f);
        EXPECT_FLOAT_EQ(first->health, c.left);
    }
}

} // namespace
