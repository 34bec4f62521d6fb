// A cave floor's rooms: doors shared by the rooms they join, the floor box,
// the room look-up, and door directions that agree with the cave grid.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/CellPyramid.h"
#include "Game/GameSystem.h"
#include "Game/Map/WayPoint.h"
#include "SysShape/Model.h"
#include "room_map_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/cave_units.h"
#include "tests/support/cave_unit_files.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

bool near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// For every turn and door of a unit, the room's world vector of the door
// points from the room's centre to the door's position on the grid.
TEST(RoomMapDoors, WorldVectorsPointFromTheCentreToTheDoor) {
    cavetest::CaveUnits units(
        {{"room_x",
          2,
          3,
          1,
          0,
          {0, 0},
          {zbtest::unitDoor(0, 0), zbtest::unitDoor(1, 2), zbtest::unitDoor(2, 1), zbtest::unitDoor(3, 0)}}},
        {});
    for (int r = 0; r < 4; ++r) {
        Game::Cave::MapNode* node = units.catalogueNode("room_x", r);
        node->setOffset(0, 0);
        float cx = 0, cz = 0;
        node->getCentre(cx, cz);
        const Vector3f centre(cx * 170.0f, 0, cz * 170.0f);
        const float halves[2] = {float(node->getSizeX()) * 85.0f, float(node->getSizeY()) * 85.0f};
        for (int d = 0; d < node->getNumDoors(); ++d) {
            SCOPED_TRACE(testing::Message() << "rotation " << r << " door " << d);
            const int unturned = units.list.units[0].getDoor(d)->mDirection;
            const Vector3f v = Game::RoomMapMgr::doorOutward(unturned, float(r) * -90.0f);
            const Vector3f toDoor = node->getDoorGlobalPosition(d) - centre;
            // On the edge the vector leaves by: half the room's extent along it.
            const bool alongX = std::fabs(v.x) > 0.5f;
            EXPECT_NEAR(v.x * toDoor.x + v.z * toDoor.z, halves[alongX ? 0 : 1], 1e-2f);
            EXPECT_NEAR(std::fabs(v.x) + std::fabs(v.z), 1.0f, 1e-5f);
        }
    }
}

zbtest::UnitRec oneDoorRoom(const char* name, int direction, int wayPoint = -1) {
    zbtest::UnitRec u{name, 1, 1, 1, 0, {0, 0}, {zbtest::unitDoor(direction, 0)}};
    u.doors[0].wayPoint = wayPoint;
    return u;
}

// A door waypoint on the unit's edge (local x = side * 85) and one at the
// centre, each linked to the other.
zbtest::CaveUnitFolder sideDoorUnit(const char* name, float side, float floorY) {
    zbtest::CaveUnitFolder f;
    f.name = name;
    f.floorY = floorY;
    f.route = {{0, {1}, side * 85.0f, 0, 0, 20}, {1, {0}, 0, 0, 0, 30}};
    return f;
}

class RoomMap : public zbtest::AssetsTreeTest {};

TEST_F(RoomMap, TwoRoomsShareTheirDoorWaypointAtHeightZero) {
    zbtest::writeCaveUnit(tree, sideDoorUnit("room_a", 1, 20));
    zbtest::writeCaveUnit(tree, sideDoorUnit("room_b", -1, 20));
    auto r = inChild([] {
        makeRoot(16u << 20);
        roomtest::Floor floor({oneDoorRoom("room_a", 1), oneDoorRoom("room_b", 3)});
        floor.build({{"room_a", 0.5f, 0.5f, 0, {{0, 1}}}, {"room_b", 1.5f, 0.5f, 0, {{0, 0}}}});
        Game::RoomMapMgr& map = *floor.map;
        Game::RouteMgr& route = *map.route;
        HCHECK_EQ(int(route.numWayPoints), 3);
        Game::WayPoint* door = route.getWayPoint(0);
        HCHECK(near(door->position.x, 170) && door->position.y == 0.0f && near(door->position.z, 85));
        HCHECK(door->inRoom(0) && door->inRoom(1));
        // The second room's links at the door come after the first room's.
        HCHECK_EQ(int(door->numToLinks), 2);
        HCHECK(door->toLinks[0] == 1 && door->toLinks[1] == 2);
        HCHECK(route.getWayPoint(1)->position.y == 20.0f && route.getWayPoint(2)->position.y == 20.0f);
        HCHECK(route.getWayPoint(2)->isLinkedFrom(0));
        HCHECK(near(map.getRoom(0)->mDoors[0].outward.x, 1) && near(map.getRoom(1)->mDoors[0].outward.x, -1));
        BoundBox box;
        map.getBoundBox(box);
        HCHECK(box.min.x == -320.0f && box.max.x == 660.0f && box.min.z == -320.0f && box.max.z == 490.0f);
        HCHECK_EQ(map.mKindOneCount, 2);
        HCHECK_EQ(map.findRoomIndex(Sys::Sphere(Vector3f(250, 0, 85), 1)), 1);
        HCHECK_EQ(map.findRoomIndex(Sys::Sphere(Vector3f(900, 0, 85), 1)), -1);
        // The same through the room pyramid, over the floor's plan.
        Game::CellPyramid rooms;
        rooms.create(Rectf(box.min.x, box.min.z, box.max.x, box.max.z), 170.0f);
        Game::mapRoomCellMgr = &rooms;
        map.entryRoomsToCells();
        HCHECK_EQ(map.findRoomIndex(Sys::Sphere(Vector3f(80, 0, 85), 1)), 0);
        HCHECK_EQ(map.findRoomIndex(Sys::Sphere(Vector3f(250, 0, 85), 1)), 1);
        HCHECK_EQ(map.findRoomIndex(Sys::Sphere(Vector3f(500, 0, 85), 1)), -1);
        Game::mapRoomCellMgr = nullptr;
        HCHECK(map.getRoom(0)->mWayPointMap == nullptr);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(r.out.find("[Cave]"), std::string::npos) << r.out;
}

// A room standing 60 above its door: the door's link up into it is too steep
// to walk, the link down is not. A floor whose map becomes the global one only
// once its rooms exist judges its links on those rooms all the same: every
// waypoint's height and every backward link as when the map was global from
// the start.
TEST_F(RoomMap, AFloorMadeGlobalAfterItsRoomsKeepsItsWaypointsAndOneWayLinks) {
    zbtest::writeCaveUnit(tree, sideDoorUnit("room_a", 1, 60));
    zbtest::writeCaveUnit(tree, sideDoorUnit("room_b", -1, 60));
    auto r = inChild([] {
        makeRoot(32u << 20);
        struct Built {
            std::vector<Vector3f> positions;
            std::vector<std::vector<int16_t>> fromLinks;
        };
        auto build = [](roomtest::MapGlobal global) {
            roomtest::Floor floor({oneDoorRoom("room_a", 1), oneDoorRoom("room_b", 3)}, global);
            floor.build({{"room_a", 0.5f, 0.5f, 0, {{0, 1}}}, {"room_b", 1.5f, 0.5f, 0, {{0, 0}}}});
            Built built;
            Game::RouteMgr& route = *floor.map->route;
            for (int i = 0; i < route.numWayPoints; ++i) {
                Game::WayPoint* wp = route.getWayPoint(int16_t(i));
                built.positions.push_back(wp->position);
                built.fromLinks.emplace_back(wp->fromLinks, wp->fromLinks + wp->numFromLinks);
            }
            delete floor.map;
            Game::mapMgr = nullptr;
            return built;
        };
        const Built atOnce = build(roomtest::MapGlobal::AtOnce);
        const Built afterRooms = build(roomtest::MapGlobal::AfterRooms);
        HCHECK_EQ(int(atOnce.positions.size()), 3);
        HCHECK(atOnce.positions.size() == afterRooms.positions.size());
        for (size_t i = 0; i < atOnce.positions.size() && i < afterRooms.positions.size(); ++i) {
            HCHECK(atOnce.positions[i].x == afterRooms.positions[i].x);
            HCHECK(atOnce.positions[i].y == afterRooms.positions[i].y);
            HCHECK(atOnce.positions[i].z == afterRooms.positions[i].z);
            HCHECK(atOnce.fromLinks[i] == afterRooms.fromLinks[i]);
        }
        // Door 0 at height 0, the rooms' centres at 60: walked down to the
        // door, never up from it.
        HCHECK(afterRooms.positions.size() == 3 && afterRooms.positions[1].y == 60.0f);
        HCHECK(afterRooms.fromLinks.size() == 3 && afterRooms.fromLinks[0].size() == 2);
        HCHECK(afterRooms.fromLinks.size() == 3 && afterRooms.fromLinks[1].empty() && afterRooms.fromLinks[2].empty());
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(RoomMap, ATurnedRoomTurnsItsWaypointsAndDoors) {
    zbtest::CaveUnitFolder unit = sideDoorUnit("room_a", 1, 0);
    unit.textureAnimations = 2;
    zbtest::writeCaveUnit(tree, unit);
    auto r = inChild([] {
        makeRoot(16u << 20);
        roomtest::Floor floor({oneDoorRoom("room_a", 1)});
        // Turned by 1 (-90 degrees): the door of direction 1 faces direction 2, +z.
        floor.build({{"room_a", 0.5f, 0.5f, 1, {{-1, -1}}}});
        Game::WayPoint* door = floor.map->route->getWayPoint(0);
        HCHECK(near(door->position.x, 85) && near(door->position.z, 170));
        const Vector3f out = floor.map->getRoom(0)->mDoors[0].outward;
        HCHECK(near(out.x, 0) && near(out.z, 1));
        // Each room loops the unit's texture animations.
        HCHECK_EQ(floor.map->getRoom(0)->mAnimatorCount, 2);
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(RoomMap, ADoorWhoseWaypointIsNotItsNumberIsToldOncePerUnit) {
    zbtest::CaveUnitFolder unit = sideDoorUnit("room_w", 1, 0);
    // The door waypoint is the second one.
    unit.route = {{0, {1}, 0, 0, 0, 30}, {1, {0}, 85, 0, 0, 20}};
    zbtest::writeCaveUnit(tree, unit);
    auto r = inChild([] {
        makeRoot(16u << 20);
        roomtest::Floor floor({oneDoorRoom("room_w", 1, 1)});
        floor.build({{"room_w", 0.5f, 0.5f, 0, {{-1, -1}}}, {"room_w", 3.5f, 0.5f, 0, {{-1, -1}}}});
        HCHECK_EQ(int(floor.map->route->numWayPoints), 4);
    });
    EXPECT_CHILD_OK(r);
    const std::string line = "[Cave] unit room_w: door 0 has waypoint 1; a joined door takes waypoint 0";
    const size_t at = r.out.find(line);
    EXPECT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[Cave]", at + 1), std::string::npos) << r.out;
}

// A unit whose model file is no model is not drawn, and one without a grid
// has no ground and leaves the floor box alone; both still join their routes.
TEST_F(RoomMap, AUnitWithoutModelOrGroundStillJoinsItsRoute) {
    zbtest::writeCaveUnit(tree, sideDoorUnit("room_a", 1, 20));
    zbtest::CaveUnitFolder plain = sideDoorUnit("room_b", -1, 0);
    plain.realModel = false;
    plain.withGrid = false;
    zbtest::writeCaveUnit(tree, plain);
    auto r = inChild([] {
        makeRoot(16u << 20);
        roomtest::Floor floor({oneDoorRoom("room_a", 1), oneDoorRoom("room_b", 3)});
        floor.build({{"room_a", 0.5f, 0.5f, 0, {{0, 1}}}, {"room_b", 1.5f, 0.5f, 0, {{0, 0}}}});
        Game::RoomMapMgr& map = *floor.map;
        HCHECK(map.getRoom(1)->mModel == nullptr && map.getRoom(0)->mModel != nullptr);
        HCHECK_EQ(int(map.route->numWayPoints), 3);
        BoundBox box;
        map.getBoundBox(box);
        HCHECK(box.min.x == -320.0f && box.max.x == 490.0f);
        // No ground under the second room.
        HCHECK(map.getMinY(Vector3f(255, 0, 85)) == 0.0f);
        HCHECK(map.route->getWayPoint(2)->position.y == 0.0f);
    });
    EXPECT_CHILD_OK(r);
    const size_t at = r.out.find("[Cave] user/Dorrit/mapunits/arc/room_b/arc.szs: view.bmd refused");
    EXPECT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("[Cave]", at + 1), std::string::npos) << r.out;
}

// With no camera seeing it a room is left out of a one-player frame, and
// entered hidden on two-player floors.
TEST_F(RoomMap, AnUnseenRoomIsEnteredHiddenOnlyInTwoPlayerModes) {
    zbtest::writeCaveUnit(tree, sideDoorUnit("room_a", 1, 0));
    auto r = inChild([] {
        makeRoot(16u << 20);
        roomtest::Floor floor({oneDoorRoom("room_a", 1)});
        floor.build({{"room_a", 0.5f, 0.5f, 0, {{-1, -1}}}});
        Game::GameSystem system(nullptr);
        Game::gameSystem = &system;
        Game::MapRoom* room = floor.map->getRoom(0);
        HCHECK(room->mModel != nullptr);
        for (int mode : {Game::GAME_MODE_STORY, Game::GAME_MODE_CHALLENGE_1P, Game::GAME_MODE_VERSUS,
                         Game::GAME_MODE_CHALLENGE_2P}) {
            system.mMode = mode;
            room->mEntries = 0;
            room->mModel->show();
            floor.map->doAnimation();
            floor.map->doEntry();
            HCHECK_EQ(floor.map->mCulledRooms, 1);
            const bool twoPlayer = mode == Game::GAME_MODE_VERSUS || mode == Game::GAME_MODE_CHALLENGE_2P;
            HCHECK_EQ(room->mEntries, twoPlayer ? 1 : 0);
        }
        Game::gameSystem = nullptr;
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
