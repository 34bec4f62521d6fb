// A cave floor's ground: the merged trace grid, the invisible ground and the
// room-by-room height queries.
#include <gtest/gtest.h>

#include <cstring>

#include "Game/Cave/CaveInfo.h"
#include "Sys/TriDivider.h"
#include "room_map_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/cave_unit_files.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

zbtest::UnitRec closedRoom(const char* name) { return {name, 1, 1, 1, 0, {0, 0}, {}}; }

// One cell of flat ground at height 30.
void writeFlatAt30(const zbtest::AssetsTree& tree) {
    zbtest::CaveUnitFolder unit;
    unit.name = "flat";
    unit.floorY = 30;
    zbtest::writeCaveUnit(tree, unit);
}

Game::MoveInfo moveOf(Sys::Sphere& s, Vector3f& v, float bounce) {
    Game::MoveInfo move;
    move.sphere = &s;
    move.velocity = &v;
    move.bounceFactor = bounce;
    move.floorLimit = 0.5f;
    return move;
}

class CaveCollision : public zbtest::AssetsTreeTest {};

TEST_F(CaveCollision, GridCellsFollowTheMergedBoxUpTo48) {
    struct Case {
        float width;
        int cells;
    } cases[] = {{100, 1}, {4000, 48}, {1e30f, 48}};
    for (const Case& c : cases) {
        zbtest::CaveUnitFolder unit;
        unit.name = "flat";
        unit.gridHalfX = c.width / 2.0f;
        unit.gridHalfZ = 50.0f;
        zbtest::writeCaveUnit(tree, unit);
        auto r = inChild([&c] {
            makeRoot(16u << 20);
            roomtest::Floor floor({closedRoom("flat")});
            floor.build({{"flat", 0.5f, 0.5f, 0, {}}});
            floor.map->createGlobalCollision();
            HCHECK_EQ(floor.map->mFloorDivider->cellsX, c.cells);
            HCHECK_EQ(floor.map->mFloorDivider->cellsZ, 1);
        });
        EXPECT_CHILD_OK(r) << c.width;
    }
}

// The merged triangles' planes and spheres, built in world space four at a
// time, are each triangle's own build bit for bit: rooms turned every way,
// and counts that leave one to three triangles over.
TEST_F(CaveCollision, MergedTrianglesAreBuiltAsEachTriangleBuildsItself) {
    zbtest::CaveUnitFolder unit;
    unit.name = "flat";
    unit.floorY = 12.5f;
    unit.gridQuads = 7;
    zbtest::writeCaveUnit(tree, unit);
    auto r = inChild([] {
        makeRoot(16u << 20);
        roomtest::Floor floor({closedRoom("flat")});
        floor.build({{"flat", 0.5f, 0.5f, 0, {}},
                     {"flat", 3.3f, 1.7f, 1, {}},
                     {"flat", -2.1f, 5.9f, 2, {}},
                     {"flat", 7.7f, -4.4f, 3, {}}});
        floor.map->createGlobalCollision();
        const Sys::TriangleTable& merged = *floor.map->mFloorTriangles;
        HCHECK(merged.num > 8);
        for (int t = 0; t < merged.num; ++t) {
            Sys::Triangle own = merged.objects[t];
            own.buildPlanes(*floor.map->mFloorVertices);
            own.buildBoundingSphere(*floor.map->mFloorVertices);
            HCHECK(std::memcmp(&own, &merged.objects[t], sizeof own) == 0);
        }
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(CaveCollision, TheInvisibleGroundStopsAFallAtZero) {
    writeFlatAt30(tree);
    auto r = inChild([] {
        makeRoot(16u << 20);
        struct Case {
            int hidden;
            float bounce;
            float restY;     // sphere centre after the trace
            float velocityY; // after the trace
        } cases[] = {
            {1, 0.0f, 10.0f, -300.0f},
            {1, 1.0f, 10.0f, 0.0f},
            {0, 0.0f, -100.0f, -300.0f},
        };
        for (const Case& c : cases) {
            roomtest::Floor floor({closedRoom("flat")});
            Game::Cave::FloorInfo info;
            info.mParms.mInvisibleGround.value = c.hidden;
            floor.map->mFloorInfo = &info;
            floor.build({{"flat", 0.5f, 0.5f, 0, {}}});
            floor.map->createGlobalCollision();
            // Falling beside the room, where no triangle is.
            Sys::Sphere s(Vector3f(1000, 0, 1000), 10);
            Vector3f v(0, -300, 0);
            Game::MoveInfo move = moveOf(s, v, c.bounce);
            floor.map->traceMove(move, 1.0f / 3.0f);
            HCHECK(std::fabs(s.center.y - c.restY) < 1e-3f);
            HCHECK(std::fabs(v.y - c.velocityY) < 1e-3f);
            HCHECK((move.floorTriangle == &floor.map->mHiddenGround) == (c.hidden == 1));
            // Between rooms the ground is at 0.
            HCHECK(floor.map->getMinY(Vector3f(1000, 0, 1000)) == 0.0f);
            HCHECK(floor.map->getMinY(Vector3f(85, 0, 85)) == 30.0f);
            floor.map->mFloorInfo = nullptr;
        }
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(CaveCollision, ATraceLandsOnTheRoomItCameFrom) {
    writeFlatAt30(tree);
    auto r = inChild([] {
        makeRoot(16u << 20);
        roomtest::Floor floor({closedRoom("flat"), closedRoom("flat2")});
        floor.build({{"flat", 0.5f, 0.5f, 0, {}}, {"flat", 2.5f, 0.5f, 2, {}}});
        floor.map->createGlobalCollision();
        Sys::Sphere s(Vector3f(425, 41, 85), 10);
        Vector3f v(0, -60, 0);
        Game::MoveInfo move = moveOf(s, v, 0.0f);
        floor.map->traceMove(move, 1.0f / 30.0f);
        HCHECK_EQ(move.roomIndex, 1);
        HCHECK(move.floorTriangle != nullptr);
        HCHECK(std::fabs(s.center.y - 40.0f) < 1e-2f);
        // A sphere wider than the floor box goes to its low side.
        Sys::Sphere wide(Vector3f(200, 0, 85), 5000);
        floor.map->keepInsideBounds(wide);
        HCHECK(wide.center.x == -320.0f + 5000.0f);
        Game::CreateTriangleArg decal;
        decal.position = Vector3f(425, 30, 85);
        decal.radius = 20;
        decal.minNormalY = 0.5f;
        floor.map->createTriangles(decal);
        HCHECK(decal.count >= 1 && decal.count <= 2);
        delete[] decal.vertices;
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
