// The creatures cave rooms bring: the timed enemy, gates in doors, fixed
// objects by game mode, and the floor's sinking walls.
#include <gtest/gtest.h>

#include "Game/Cave/CaveInfo.h"
#include "Game/CaveObjectBirths.h"
#include "Game/GameSystem.h"
#include "Game/PlayData.h"
#include "Game/WayPoint.h"
#include "pc_port/bramlow_stubs/os_time.h"
#include "room_map_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/cave_unit_files.h"

using Game::CaveBirth;
using heaptest::inChild;
using heaptest::makeRoot;

namespace {

int countKind(int kind) {
    int n = 0;
    for (const CaveBirth& b : Game::caveBirths().births) n += b.kind == kind;
    return n;
}

zbtest::CaveUnitFolder routedUnit(std::vector<zbtest::RouteRecord> route) {
    zbtest::CaveUnitFolder unit;
    unit.name = "hall";
    unit.floorY = 15;
    unit.route = std::move(route);
    return unit;
}

class RoomObjects : public zbtest::AssetsTreeTest {};

TEST_F(RoomObjects, TheTimedEnemyIsBornOnlyWhileThePlayDataSaysItLives) {
    zbtest::writeCaveUnit(tree, routedUnit({}));
    auto r = inChild([] {
        makeRoot(16u << 20);
        for (bool alive : {true, false}) {
            Game::playData().mCaveSaveData.mTimedEnemyAlive = alive;
            auto* layout = new roomtest::Layout;
            roomtest::Node enemy;
            enemy.id = 99;
            enemy.x = 10;
            layout->nodes[0].push_back(enemy);
            roomtest::Floor floor({{"hall", 1, 1, 1, 0, {0, 0}, {}}});
            Game::Cave::FloorInfo info;
            info.mParms.mBlackManTimer.value = 240.0f;
            floor.map->mFloorInfo = &info;
            floor.build({{"hall", 0.5f, 0.5f, 0, {}, layout}});
            floor.map->placeObjects();
            HCHECK_EQ(countKind(CaveBirth::kEnemy), alive ? 1 : 0);
            HCHECK_EQ(floor.map->mTimedEnemy != nullptr, alive);
            if (alive) {
                HCHECK(floor.map->mTimedEnemy->mTimer == 240.0f);
                // It stands on the room's ground.
                HCHECK(Game::caveBirths().births[0].position.y == 15.0f);
            }
            floor.map->mFloorInfo = nullptr;
        }
    });
    EXPECT_CHILD_OK(r);
}

// Two different waypoints are drawn for the walls; a route of one has no
// second one to draw, and the floor is built without walls.
TEST_F(RoomObjects, SinkingWallsTakeTwoDifferentWaypoints) {
    struct Case {
        std::vector<zbtest::RouteRecord> route;
        int walls;
    } cases[] = {
        {{{0, {1}, -40, 0, 0, 20}, {1, {0}, 40, 0, 0, 20}}, 2},
        {{{0, {}, 0, 0, 0, 20}}, 0},
    };
    for (const Case& c : cases) {
        zbtest::writeCaveUnit(tree, routedUnit(c.route));
        auto r = inChild([&c] {
            makeRoot(16u << 20);
            roomtest::Floor floor({{"hall", 1, 1, 1, 0, {0, 0}, {}}});
            Game::Cave::FloorInfo info;
            info.mParms.mSinkingWalls.value = 1;
            floor.map->mFloorInfo = &info;
            floor.build({{"hall", 0.5f, 0.5f, 0, {}}});
            pc_srand(7);
            floor.map->placeObjects();
            HCHECK_EQ(countKind(CaveBirth::kDownFloor), c.walls);
            if (c.walls == 2) {
                // One on each waypoint: 85 - 40 and 85 + 40.
                const auto& births = Game::caveBirths().births;
                HCHECK(births[0].position.x + births[1].position.x == 170.0f);
                HCHECK(births[0].position.x != births[1].position.x);
            }
            floor.map->mFloorInfo = nullptr;
        });
        EXPECT_CHILD_OK(r);
        const size_t at = r.out.find("[Cave] floor 0: sinking walls need two waypoints, the route has 1; none placed");
        EXPECT_EQ(at != std::string::npos, c.walls == 0) << r.out;
        EXPECT_EQ(r.out.find("[Cave]", at == std::string::npos ? 0 : at + 1), std::string::npos) << r.out;
    }
}

TEST_F(RoomObjects, AGateStandsInItsDoorFacingOut) {
    zbtest::CaveUnitFolder unit = routedUnit({{0, {1}, 85, 0, 0, 20}, {1, {0}, 0, 0, 0, 20}});
    zbtest::writeCaveUnit(tree, unit);
    auto r = inChild([] {
        makeRoot(16u << 20);
        auto* layout = new roomtest::Layout;
        roomtest::Node gate;
        gate.door = 0;
        gate.life = 350;
        layout->nodes[2].push_back(gate);
        roomtest::Node none; // a gate in no door places nothing
        layout->nodes[2].push_back(none);
        roomtest::Floor floor({{"hall", 1, 1, 1, 0, {0, 0}, {zbtest::unitDoor(1, 0)}}});
        floor.build({{"hall", 0.5f, 0.5f, 0, {{-1, -1}}, layout}});
        floor.map->placeObjects();
        HCHECK_EQ(countKind(CaveBirth::kGate), 1);
        const CaveBirth& b = Game::caveBirths().births[0];
        HCHECK(b.life == 350.0f && std::fabs(b.position.x - 170.0f) < 1e-3f && b.position.y == 0.0f);
        HCHECK(std::fabs(b.angle - 3.1415927f / 2.0f) < 1e-3f);
    });
    EXPECT_CHILD_OK(r);
}

// The start onion stays out of versus floors, the two versus bases are made
// in every mode, the hole and geyser take their challenge values, and a hole
// under a rock gets its rock.
TEST_F(RoomObjects, FixedObjectsFollowTheGameMode) {
    zbtest::writeCaveUnit(tree, routedUnit({}));
    auto r = inChild([] {
        makeRoot(16u << 20);
        struct Case {
            int mode;
            int onyons; // start plus versus bases
            int holeValue;
            int geyserValue;
        } cases[] = {
            {Game::GAME_MODE_STORY, 3, 0, 0},
            {Game::GAME_MODE_VERSUS, 2, 0, 0},
            {Game::GAME_MODE_CHALLENGE_1P, 3, 2, 3},
        };
        Game::GameSystem system(nullptr);
        Game::gameSystem = &system;
        for (const Case& c : cases) {
            system.mMode = c.mode;
            auto* layout = new roomtest::Layout;
            for (int kind = 3; kind <= 7; ++kind) {
                roomtest::Node fixed;
                fixed.id = 1;
                fixed.subType = kind;
                fixed.x = 40;
                layout->nodes[kind].push_back(fixed);
            }
            roomtest::Floor floor({{"hall", 1, 1, 1, 0, {0, 0}, {}}});
            Game::Cave::FloorInfo info;
            info.mParms.mExitUnderRock.value = 1;
            floor.map->mFloorInfo = &info;
            floor.build({{"hall", 0.5f, 0.5f, 0, {}, layout}});
            floor.map->placeObjects();
            HCHECK_EQ(countKind(CaveBirth::kOnyon), c.onyons);
            HCHECK_EQ(countKind(CaveBirth::kRock), 1);
            for (const CaveBirth& b : Game::caveBirths().births) {
                if (b.kind == CaveBirth::kHole) HCHECK(b.initValue == c.holeValue && b.position.y == 15.0f);
                if (b.kind == CaveBirth::kGeyser) HCHECK(b.initValue == c.geyserValue && b.position.y == 0.0f);
                if (b.kind == CaveBirth::kOnyon && b.id == 0) HCHECK(b.subType == 0 || b.subType == 1);
            }
            floor.map->mFloorInfo = nullptr;
        }
        Game::gameSystem = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
