// A cave floor's ground: the merged trace grid, the invisible ground and the
// room-by-room height queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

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

// The ground under a point as the room-by-room query is defined, one
// triangle at a time: the highest answer of every room whose flat circle
// holds the point (0 where none answers; these floors have no invisible
// ground).
struct PlainGround {
    float height = -128000.0f;
    const Sys::Triangle* triangle = nullptr;
};

PlainGround plainGround(Game::RoomMapMgr& map, const Vector3f& p) {
    PlainGround g;
    for (int r = 0; r < map.mRoomMax; ++r) {
        Game::MapRoom& room = map.mRooms[r];
        if (!room.mInUse || !room.mUnit || !room.mUnit->mHasCollision || !room.mUnit->mCollision.divider) continue;
        const float dx = p.x - room.mFlatCircle.center.x, dz = p.z - room.mFlatCircle.center.z;
        if (dx * dx + dz * dz > room.mFlatCircle.radius * room.mFlatCircle.radius) continue;
        Sys::TriDivider* d = room.mUnit->mCollision.divider;
        const Vector3f local = room.mWorldToLocal.mtxMult(p);
        for (Sys::TriIndexList* l = d->gatherTriLists(Sys::Sphere(local, 0.0f)); l; l = l->nextInChain())
            for (int i = 0; i < l->num; ++i) {
                const Sys::Triangle& t = d->triangleTable->objects[l->objects[i]];
                Vector3f at = local;
                if (t.probeVertical(at) && at.y > g.height) {
                    g.height = at.y;
                    g.triangle = &t;
                }
            }
    }
    if (!g.triangle) g.height = 0.0f;
    return g;
}

// The route's walk test made of plain ground answers.
bool plainWalkable(Game::RoomMapMgr& map, const Game::WayPoint& a, const Game::WayPoint& b) {
    float previous = a.position.y, t = 0.0f;
    for (int i = 0; i < 10; ++i, t += 0.1f) {
        const Vector3f p(a.position.x + t * (b.position.x - a.position.x), a.position.y,
                         a.position.z + t * (b.position.z - a.position.z));
        const float ground = plainGround(map, p).height;
        if (std::fabs(previous - ground) > 25.0f) return false;
        previous = ground;
    }
    return true;
}

bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The map's ground answer under each point of a lattice over the floor, row
// by row.
template <typename Visit>
void forLatticeGround(Game::RoomMapMgr& map, Visit visit) {
    for (float x = map.mBox.min.x; x <= map.mBox.max.x; x += 17.3f)
        for (float z = map.mBox.min.z; z <= map.mBox.max.z; z += 13.1f) {
            Game::CurrTriInfo info;
            info.position = Vector3f(x, 0, z);
            info.highestHeight = -128000.0f;
            map.getCurrTri(info);
            visit(info);
        }
}

// Checks in the child: the heights under a lattice over the floor and under
// every link's samples, each route link's back link, and the merged grid's
// cells, each against its plain build.
void expectPlainBuild(Game::RoomMapMgr& map) {
    forLatticeGround(map, [&map](const Game::CurrTriInfo& info) {
        const PlainGround plain = plainGround(map, info.position);
        HCHECK(sameFloat(info.highestHeight, plain.height));
        if (plain.triangle) {
            HCHECK(info.triangle == plain.triangle);
        }
    });
    Game::RouteMgr& route = *map.route;
    std::vector<std::vector<int16_t>> back(size_t(route.numWayPoints));
    int walkable = 0, steep = 0;
    for (int a = 0; a < route.numWayPoints; ++a) {
        Game::WayPoint* from = route.getWayPoint(int16_t(a));
        for (int i = 0; from && i < from->numToLinks; ++i) {
            if (from->toLinks[i] == -1) continue;
            Game::WayPoint* to = route.getWayPoint(from->toLinks[i]);
            if (!plainWalkable(map, *from, *to)) {
                ++steep;
                continue;
            }
            ++walkable;
            std::vector<int16_t>& list = back[size_t(to->index)];
            if (std::find(list.begin(), list.end(), from->index) == list.end()) list.push_back(from->index);
        }
    }
    HCHECK(walkable > 0 && steep > 0);
    for (int w = 0; w < route.numWayPoints; ++w) {
        Game::WayPoint* wp = route.getWayPoint(int16_t(w));
        HCHECK(std::vector<int16_t>(wp->fromLinks, wp->fromLinks + wp->numFromLinks) == back[size_t(w)]);
    }
    map.createGlobalCollision();
    const Sys::GridDivider& grid = *map.mFloorDivider;
    for (int ix = 0; ix < grid.cellsX; ++ix)
        for (int iz = 0; iz < grid.cellsZ; ++iz) {
            const float x0 = grid.bounds.min.x + float(ix) * grid.cellSizeX;
            const float z0 = grid.bounds.min.z + float(iz) * grid.cellSizeZ;
            const Rect<float> cell(x0, z0, x0 + grid.cellSizeX, z0 + grid.cellSizeZ);
            std::vector<int> scan;
            for (int t = 0; t < map.mFloorTriangles->num && scan.size() < 1024; ++t)
                if (map.mFloorTriangles->objects[t].overlapsRectXZ(*map.mFloorVertices, cell)) scan.push_back(t);
            const Sys::TriIndexList& list = grid.cells[ix * grid.cellsZ + iz];
            HCHECK(std::vector<int>(list.objects, list.objects + list.num) == scan);
        }
}

// Three units of ground at three heights (links up to the raised room are
// too steep), each with its own grid.
std::vector<zbtest::UnitRec> threeGroundUnits(const zbtest::AssetsTree& tree) {
    const std::vector<zbtest::UnitRec> recs = {
        {"hall", 2, 2, 1, 0, {0, 0}, {zbtest::unitDoor(0, 0), zbtest::unitDoor(2, 1)}},
        {"ledge", 1, 1, 2, 0, {0, 0}, {zbtest::unitDoor(0, 0), zbtest::unitDoor(2, 0)}},
        {"cross", 1, 2, 1, 0, {0, 0}, {zbtest::unitDoor(0, 0), zbtest::unitDoor(1, 0), zbtest::unitDoor(3, 1)}},
    };
    struct Ground {
        float y;
        int quads, cells;
    } grounds[] = {{0.0f, 13, 3}, {40.0f, 6, 2}, {12.5f, 7, 4}};
    for (size_t u = 0; u < recs.size(); ++u) {
        zbtest::CaveUnitFolder unit;
        unit.name = recs[u].name;
        unit.sizeX = recs[u].sizeX;
        unit.sizeZ = recs[u].sizeZ;
        unit.floorY = grounds[u].y;
        unit.gridQuads = grounds[u].quads;
        unit.gridCells = grounds[u].cells;
        unit.route = zbtest::doorRoute(recs[u]);
        zbtest::writeCaveUnit(tree, unit);
    }
    return recs;
}

const std::pair<int, int> kOpenDoor{-1, -1};

// Floors of rooms turned every way, overlapping and joined at their doors.
const std::vector<std::vector<roomtest::PlacedRoom>>& threeGroundLayouts() {
    static const std::vector<std::vector<roomtest::PlacedRoom>> layouts = {
        {{"hall", 1.0f, 1.0f, 0, {kOpenDoor, {0, 1}}}, {"ledge", 1.5f, 2.5f, 0, {{1, 0}, kOpenDoor}}},
        {{"cross", 0.5f, 1.0f, 1, {kOpenDoor, kOpenDoor, kOpenDoor}},
         {"hall", 2.3f, 0.7f, 3, {kOpenDoor, kOpenDoor}},
         {"ledge", 1.1f, 1.9f, 2, {kOpenDoor, kOpenDoor}},
         {"hall", -0.4f, 2.2f, 2, {kOpenDoor, kOpenDoor}}},
        {{"hall", 0.0f, 0.0f, 1, {kOpenDoor, kOpenDoor}},
         {"cross", 1.2f, 0.3f, 0, {kOpenDoor, kOpenDoor, kOpenDoor}},
         {"cross", 0.3f, 1.7f, 3, {kOpenDoor, kOpenDoor, kOpenDoor}},
         {"ledge", 2.2f, 2.2f, 1, {kOpenDoor, kOpenDoor}},
         {"hall", 3.1f, 1.4f, 0, {kOpenDoor, kOpenDoor}}},
    };
    return layouts;
}

// The built floor answers, links and cells as their plain builds do.
TEST_F(CaveCollision, BuiltFloorsMatchTheirPlainBuild) {
    const std::vector<zbtest::UnitRec> recs = threeGroundUnits(tree);
    const auto& layouts = threeGroundLayouts();
    for (size_t l = 0; l < layouts.size(); ++l) {
        auto r = inChild([&] {
            makeRoot(32u << 20);
            roomtest::Floor floor(recs);
            floor.build(layouts[l]);
            expectPlainBuild(*floor.map);
        });
        EXPECT_CHILD_OK(r) << "layout " << l;
    }
}

// FNV-1a over raw bytes: every bit of every value counts.
struct BitHash {
    uint64_t value = 1469598103934665603ull;
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
    template <typename T>
    void add(const T& v) {
        add(&v, sizeof v);
    }
};

void addPlane(BitHash& h, const Plane& p) {
    h.add(p.normal.x);
    h.add(p.normal.y);
    h.add(p.normal.z);
    h.add(p.d);
}

// Every bit a built floor's collision and route hold: the merged vertices,
// triangles, triangle rooms and grid cells, each waypoint's place and links,
// and the ground under a lattice over the floor.
uint64_t floorCollisionHash(Game::RoomMapMgr& map) {
    BitHash h;
    map.createGlobalCollision();
    for (int v = 0; v < map.mFloorVertices->num; ++v) h.add(map.mFloorVertices->objects[v]);
    for (int t = 0; t < map.mFloorTriangles->num; ++t) {
        const Sys::Triangle& tri = map.mFloorTriangles->objects[t];
        for (int c = 0; c < 3; ++c) h.add(tri.vertices[c]);
        addPlane(h, tri.trianglePlane);
        for (const Plane& e : tri.edgePlanes) addPlane(h, e);
        h.add(tri.sphere.center);
        h.add(tri.sphere.radius);
        h.add(tri.code.code);
        h.add(map.mTriangleRooms[t]);
    }
    const Sys::GridDivider& grid = *map.mFloorDivider;
    for (int c = 0; c < grid.cellsX * grid.cellsZ; ++c) {
        h.add(grid.cells[c].num);
        h.add(grid.cells[c].objects, sizeof(int) * size_t(grid.cells[c].num));
    }
    for (int w = 0; w < map.route->numWayPoints; ++w) {
        const Game::WayPoint& wp = *map.route->getWayPoint(int16_t(w));
        h.add(wp.position);
        h.add(wp.numToLinks);
        h.add(wp.toLinks, sizeof(int16_t) * size_t(wp.numToLinks));
        h.add(wp.numFromLinks);
        h.add(wp.fromLinks, sizeof(int16_t) * size_t(wp.numFromLinks));
    }
    forLatticeGround(map, [&h](const Game::CurrTriInfo& info) {
        h.add(info.highestHeight);
        h.add(info.lowestHeight);
    });
    return h.value;
}

// The floors' collision, route and ground to the bit as they were built
// before their build was made faster: a faster build must give them all.
TEST_F(CaveCollision, BuiltFloorsKeepTheirCollisionToTheBit) {
    const std::vector<zbtest::UnitRec> recs = threeGroundUnits(tree);
    const auto& layouts = threeGroundLayouts();
    const uint64_t expected[] = {0x3d0a7cf5ec373253ull, 0xce24f9f2c84bb6ceull, 0xea2409aee1958869ull};
    for (size_t l = 0; l < layouts.size(); ++l) {
        auto r = inChild([&] {
            makeRoot(32u << 20);
            roomtest::Floor floor(recs);
            floor.build(layouts[l]);
            const uint64_t hash = floorCollisionHash(*floor.map);
            if (hash != expected[l]) std::printf("layout %zu: hash 0x%016llxull\n", l, (unsigned long long)hash);
            HCHECK(hash == expected[l]);
        });
        EXPECT_CHILD_OK(r) << "layout " << l;
    }
}

} // namespace
