// A course's map is the global map manager from its making on, while the
// loader thread still reads its files, and the headset's view asks it for
// the ground every frame: before its grid is read it answers as a map
// without ground, and the grid it is given is there whole.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Map/MapMgr.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/move_request.h"

namespace {

using zbtest::mapgrid::floorGrid;
using zbtest::mapgrid::releaseGrid;

TEST(MapWithoutGrid, EveryQueryAnswersNoGround) {
    Game::ShapeMapMgr map;
    EXPECT_FLOAT_EQ(map.getMinY(Vector3f(-500, 300, -500)), -128000.0f);

    Game::CurrTriInfo tri;
    tri.position = Vector3f(-500, 300, -500);
    map.getCurrTri(tri);
    EXPECT_EQ(tri.triangle, nullptr);
    EXPECT_FLOAT_EQ(tri.highestHeight, -128000.0f);

    BoundBox box(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    map.getBoundBox(box);
    EXPECT_FLOAT_EQ(box.min.x, BoundBox::kEmptyBound);
    EXPECT_FLOAT_EQ(box.max.x, -BoundBox::kEmptyBound);
    BoundBox2d flat;
    map.getBoundBox2d(flat);
    EXPECT_FLOAT_EQ(flat.minX, BoundBox::kEmptyBound);

    Game::CreateTriangleArg decals;
    decals.position = Vector3f(-500, 0, -500);
    decals.count = 7;
    map.createTriangles(decals);
    EXPECT_EQ(decals.count, 0);
    EXPECT_EQ(decals.vertices, nullptr);

    Game::RayIntersectInfo ray;
    ray.start = Vector3f(-500, 100, -500);
    ray.end = Vector3f(-500, -100, -500);
    EXPECT_FALSE(map.findRayIntersection(ray));

    // A mover falls through: nothing to stand on.
    zbtest::Mover m({-500, 5, -500}, 10, {0, -10, 0});
    map.traceMove(m.info, 1.0f / 30);
    EXPECT_EQ(m.info.floorTriangle, nullptr);
}

TEST(MapWithoutGrid, TheGridReadAnswersFromThenOn) {
    std::vector<uint8_t> grid = floorGrid();
    Game::ShapeMapMgr map;
    EXPECT_FLOAT_EQ(map.getMinY(Vector3f(-500, 300, -500)), -128000.0f);
    ASSERT_TRUE(map.readCollision(grid.data(), int(grid.size())));
    EXPECT_FLOAT_EQ(map.getMinY(Vector3f(-500, 300, -500)), 0.0f);
    releaseGrid(map.collision);
}

} // namespace
