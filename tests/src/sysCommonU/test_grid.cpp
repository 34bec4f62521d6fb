#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MapCollision.h"
#include "Sys/TriDivider.h"
#include "coll_test_util.h"
#include "tests/support/collision_files.h"

using colltest::addPad;
using colltest::BytesStream;
using colltest::Mesh;
namespace coll = zbtest::coll;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Ground at y 0 over [0, 100] x [0, 100], an overhang at y 50 over
// [0, 40] x [0, 40], and a wall along x = 90, z 60..80.
struct World {
    std::vector<Vector3f> v;
    std::vector<std::array<int, 3>> t;
    World() {
        addPad(v, t, 0, 0, 100, 100, 0);
        addPad(v, t, 0, 0, 40, 40, 50);
        int b = int(v.size());
        v.push_back({90, 0, 60});
        v.push_back({90, 30, 60});
        v.push_back({90, 0, 80});
        t.push_back({b, b + 1, b + 2});
    }
};

struct Grid {
    World world;
    Mesh mesh{world.v, world.t};
    Sys::GridDivider grid;
    Grid(int cx = 4, int cz = 4) {
        grid.create(BoundBox(Vector3f(0, 0, 0), Vector3f(100, 50, 100)), cx, cz, &mesh.vt, &mesh.tt);
    }
    ~Grid() { colltest::releaseCells(grid); }
};

} // namespace

TEST(GridDivider, CellsListOverlappingTrianglesAndSizes) {
    Grid g;
    EXPECT_EQ(g.grid.cellSizeX, 25.0f);
    EXPECT_EQ(g.grid.cellSizeZ, 25.0f);
    // The test is the triangles' ground-plan boxes against the cells, touching
    // edges included: both ground triangles are in every cell.
    EXPECT_EQ(g.grid.cells[0].num, 4);         // (0, 0): ground and overhang
    EXPECT_EQ(g.grid.cells[1 * 4 + 0].num, 4); // (1, 0): the overhang reaches x 40
    EXPECT_EQ(g.grid.cells[2 * 4 + 0].num, 2); // (2, 0): ground only
    EXPECT_EQ(g.grid.cells[3 * 4 + 2].num, 3); // (3, 2): the wall at x 90, z 60..80
    EXPECT_EQ(g.grid.cells[3 * 4 + 3].num, 3);
    EXPECT_EQ(g.grid.cells[3 * 4 + 3].objects[2], 4);
}

// A corner that is not a number adds nothing to its triangle's ground plan,
// wherever it stands among the corners: the plan is the other corners'.
TEST(GridDivider, ACornerThatIsNotANumberLeavesThePlanToTheOthers) {
    const Vector3f nan(kNaN, 0, kNaN);
    const Vector3f a(30, 0, 30), b(45, 0, 30), c(30, 0, 45);
    const std::vector<Vector3f> orders[] = {{nan, a, b}, {a, nan, b}, {a, b, nan}, {nan, c, a}};
    for (const std::vector<Vector3f>& corners : orders) {
        Mesh mesh(corners, {{0, 1, 2}});
        Sys::GridDivider grid;
        grid.create(BoundBox(Vector3f(0, 0, 0), Vector3f(100, 50, 100)), 4, 4, &mesh.vt, &mesh.tt);
        // [30, 45] x [30, 45] lies in cell (1, 1) alone.
        for (int cell = 0; cell < 16; ++cell) EXPECT_EQ(grid.cells[cell].num, cell == 1 * 4 + 1 ? 1 : 0) << cell;
        colltest::releaseCells(grid);
    }
}

TEST(GridDivider, HeightsInsideAndOutsideTriangles) {
    Grid g;
    EXPECT_EQ(g.grid.getHeight(Vector3f(10, 999, 10)), 0.0f); // lowest of 0 and 50
    EXPECT_EQ(g.grid.getHeight(Vector3f(60, 0, 60)), 0.0f);
    EXPECT_EQ(g.grid.getHeight(Vector3f(-50, 0, 10)), 0.0f); // outside the grid
    // A sloped triangle alone: inside answers its height, outside nothing (0).
    Mesh slope({{0, 0, 0}, {10, 10, 0}, {0, 0, 10}}, {{0, 1, 2}});
    Sys::GridDivider one;
    one.create(BoundBox(Vector3f(0, 0, 0), Vector3f(20, 10, 20)), 1, 1, &slope.vt, &slope.tt);
    EXPECT_NEAR(one.getHeight(Vector3f(4, 0, 2)), 4.0f, 1e-5f);
    EXPECT_EQ(one.getHeight(Vector3f(15, 0, 15)), 0.0f);
    colltest::releaseCells(one);
}

TEST(GridDivider, ProbeGroundPicksTheLowerOrUpperFloor) {
    Grid g;
    Sys::GroundQuery q;
    q.position = Vector3f(10, 0, 10);
    q.pickLowest = true;
    q.lowest = q.highest = 777;
    g.grid.probeGround(q);
    ASSERT_NE(q.result, nullptr);
    EXPECT_EQ(q.result, &g.mesh.tt.objects[0]);
    EXPECT_EQ(q.lowest, 0.0f);
    EXPECT_EQ(q.highest, 50.0f);
    EXPECT_EQ(q.normal, Vector3f(0, 1, 0));

    Sys::GroundQuery up;
    up.position = Vector3f(10, 0, 10);
    g.grid.probeGround(up);
    EXPECT_EQ(up.result, &g.mesh.tt.objects[2]);
    EXPECT_EQ(up.highest, 50.0f);

    // Outside the grid nothing is written.
    Sys::GroundQuery out;
    out.position = Vector3f(-40, 0, 10);
    out.lowest = 5;
    out.highest = 6;
    g.grid.probeGround(out);
    EXPECT_EQ(out.result, nullptr);
    EXPECT_EQ(out.lowest, 5.0f);
    EXPECT_EQ(out.highest, 6.0f);
}

TEST(GridDivider, CellOfAPointTruncatesTowardZero) {
    Grid g;
    // Up to one cell outside the minimum edge still falls into cell 0.
    EXPECT_EQ(g.grid.findCell(-0.5f * 25, 10), &g.grid.cells[0]);
    EXPECT_EQ(g.grid.findCell(-1.5f * 25, 10), nullptr);
    // A border belongs to the higher cell.
    EXPECT_EQ(g.grid.findCell(25, 0), &g.grid.cells[1 * 4 + 0]);
    EXPECT_EQ(g.grid.findCell(100, 0), nullptr);
    EXPECT_EQ(g.grid.findCell(99.99f, 99.99f), &g.grid.cells[15]);
    // NaN and huge coordinates never become a cell index.
    EXPECT_EQ(g.grid.findCell(kNaN, 10), nullptr);
    EXPECT_EQ(g.grid.findCell(10, kNaN), nullptr);
    EXPECT_EQ(g.grid.findCell(3e38f, 10), nullptr);
    EXPECT_EQ(g.grid.findCell(-3e38f, 10), nullptr);
    EXPECT_EQ(g.grid.findCell(std::numeric_limits<float>::infinity(), 10), nullptr);
    EXPECT_EQ(g.grid.getHeight(Vector3f(kNaN, 0, kNaN)), 0.0f);
    Sys::GroundQuery q;
    q.position = Vector3f(1e30f, 0, 1e30f);
    g.grid.probeGround(q);
    EXPECT_EQ(q.result, nullptr);
}

TEST(GridDivider, WallOnlyCellAndZeroCells) {
    // Only the wall: its cell answers no height.
    World w;
    Mesh wall({w.v[8], w.v[9], w.v[10]}, {{0, 1, 2}});
    Sys::GridDivider g;
    g.create(BoundBox(Vector3f(80, 0, 50), Vector3f(100, 30, 90)), 1, 1, &wall.vt, &wall.tt);
    EXPECT_EQ(g.cells[0].num, 1);
    EXPECT_EQ(g.getHeight(Vector3f(90, 0, 70)), 0.0f);
    colltest::releaseCells(g);

    // Zero cells along an axis: no cell exists, every query finds nothing.
    Grid none(0, 4);
    EXPECT_EQ(none.grid.cells, nullptr);
    EXPECT_EQ(none.grid.getHeight(Vector3f(10, 0, 10)), 0.0f);
    EXPECT_EQ(none.grid.gatherTriLists(Sys::Sphere(Vector3f(10, 0, 10), 5)), nullptr);
    Sys::TriangleGather gather;
    gather.position = Vector3f(10, 0, 10);
    none.grid.collectTriangles(gather);
    EXPECT_EQ(gather.vertices, nullptr);
    EXPECT_EQ(gather.count, 0);
}

TEST(GridDivider, CellsKeepTheFirst1024Triangles) {
    std::vector<Vector3f> v;
    std::vector<std::array<int, 3>> t;
    for (int i = 0; i < 1100; i++) addPad(v, t, 1, 1, 2, 2, float(i)); // 2200 triangles in one spot
    Mesh m(v, t);
    Sys::GridDivider g;
    g.create(BoundBox(Vector3f(0, 0, 0), Vector3f(10, 10, 10)), 1, 1, &m.vt, &m.tt);
    ASSERT_EQ(g.cells[0].num, 1024);
    EXPECT_EQ(g.cells[0].objects[1023], 1023);

    // At most 128 are collected, each once, corners moved along the normal.
    Sys::TriangleGather gather;
    gather.position = Vector3f(2, 0, 2);
    gather.offset = 0.5f;
    gather.minNormalY = 0.5f;
    g.collectTriangles(gather);
    ASSERT_EQ(gather.count, 128);
    EXPECT_EQ(gather.vertices[0], Vector3f(1, 0.5f, 1));
    EXPECT_EQ(gather.vertices[3 * 127 + 2], Vector3f(1, 63.5f, 3)); // triangle 127: pad 63's second, corner C
    delete[] gather.vertices;
    gather.minNormalY = 1.0f; // strictly greater: none
    g.collectTriangles(gather);
    EXPECT_EQ(gather.count, 0);
    delete[] gather.vertices;
    colltest::releaseCells(g);
}

// Each triangle visits only the cells near its ground plan; the lists are
// those of a scan of every cell against every triangle, in triangle order:
// triangles on cell edges, wider than the grid, beyond it, degenerate or
// with corners that are not numbers, on boxes of odd sizes (the filing finds
// a plan's cells with the reciprocal of their width).
TEST(GridDivider, CellsAreThoseOfAScanOfEveryCell) {
    std::vector<Vector3f> v;
    std::vector<std::array<int, 3>> t;
    uint32_t seed = 7;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 300; i++) {
        const int b = int(v.size());
        const float x = next(-30, 130), z = next(-30, 130), w = next(0, i % 10 == 0 ? 200 : 30);
        v.push_back({x, 0, z});
        v.push_back({x + w, next(-5, 5), z});
        v.push_back({x, 0, z + next(0, w)});
        t.push_back({b, b + 1, b + 2});
    }
    for (float edge : {0.0f, 25.0f, 33.3333f, 100.0f}) // corners on cell edges, from above and below
        for (float side : {5.0f, -5.0f}) {
            const int b = int(v.size());
            v.push_back({edge, 0, edge});
            v.push_back({edge + side, 0, edge});
            v.push_back({edge, 0, edge + side});
            t.push_back({b, b + 1, b + 2});
        }
    const int b = int(v.size());
    v.push_back({kNaN, 0, 40});
    v.push_back({60, 0, kNaN});
    v.push_back({70, 0, 70});
    v.push_back({kNaN, 0, kNaN});
    t.push_back({b, b + 1, b + 2});
    t.push_back({b + 3, b + 3, b + 3});
    t.push_back({b + 2, b + 2, b + 2});
    Mesh m(v, t);
    struct Box {
        Vector3f min, max;
        int cx, cz;
    } boxes[] = {{{0, 0, 0}, {100, 10, 100}, 4, 4},
                 {{-7.3f, 0, 3.1f}, {91.7f, 10, 77.9f}, 3, 7},
                 {{0, 0, 0}, {100, 10, 100}, 1, 1},
                 {{10, 0, 10}, {10, 10, 10}, 2, 2},
                 // Many cells of widths whose reciprocals are not exact, and
                 // cells too narrow to have a finite reciprocal.
                 {{-12.5f, 0, 40.1f}, {117.3f, 10, 59.9f}, 48, 11},
                 {{0, 0, 0}, {1e-38f, 10, 1e-38f}, 8, 8}};
    for (const Box& box : boxes) {
        Sys::GridDivider g;
        g.create(BoundBox(box.min, box.max), box.cx, box.cz, &m.vt, &m.tt);
        for (int ix = 0; ix < box.cx; ix++)
            for (int iz = 0; iz < box.cz; iz++) {
                const float x0 = box.min.x + float(ix) * g.cellSizeX, z0 = box.min.z + float(iz) * g.cellSizeZ;
                const Rect<float> cell(x0, z0, x0 + g.cellSizeX, z0 + g.cellSizeZ);
                std::vector<int> scan;
                for (int i = 0; i < m.tt.num; i++)
                    if (m.tt.objects[i].overlapsRectXZ(m.vt, cell)) scan.push_back(i);
                const Sys::TriIndexList& list = g.cells[ix * box.cz + iz];
                EXPECT_EQ(std::vector<int>(list.objects, list.objects + list.num), scan)
                    << box.cx << "x" << box.cz << " cell " << ix << "," << iz;
            }
        colltest::releaseCells(g);
    }
}

TEST(GridDivider, GatherChainsCellListsXMajor) {
    Grid g;
    Sys::TriIndexList* head = g.grid.gatherTriLists(Sys::Sphere(Vector3f(25, 0, 25), 5));
    ASSERT_EQ(head, &g.grid.cells[0]);
    std::vector<Sys::TriIndexList*> chain;
    for (Sys::TriIndexList* l = head; l; l = l->nextInChain()) chain.push_back(l);
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[1], &g.grid.cells[1]); // (0, 1): iz inner
    EXPECT_EQ(chain[2], &g.grid.cells[4]); // (1, 0)
    EXPECT_EQ(chain[3], &g.grid.cells[5]);
    EXPECT_EQ(chain[1]->prev, chain[0]);
    // A sphere beyond the grid takes the clamped edge cells; a NaN one nothing.
    Sys::TriIndexList* edge = g.grid.gatherTriLists(Sys::Sphere(Vector3f(500, 0, 500), 1));
    EXPECT_EQ(edge, &g.grid.cells[15]);
    EXPECT_EQ(edge->next, nullptr);
    EXPECT_EQ(g.grid.gatherTriLists(Sys::Sphere(Vector3f(kNaN, 0, 0), 1)), nullptr);
    EXPECT_EQ(g.grid.gatherTriLists(Sys::Sphere(Vector3f(50, 0, 50), -10)), nullptr); // empty ranges
}

// The cell under a point is the one list a sphere of radius 0 there gathers:
// inside, on cell edges, at -0, beyond every side (clamped), and none for a
// point that is not a number or a grid without cells.
TEST(GridDivider, TheCellUnderAPointIsTheOneAPointSphereGathers) {
    Grid g;
    const float points[][2] = {{25, 25},   {0, 0},    {-0.0f, -0.0f}, {25, 50},   {50, 25},   {99.9f, 0.1f},
                               {100, 100}, {-30, 40}, {500, -500},    {kNaN, 10}, {10, kNaN}, {1e30f, -1e30f}};
    for (const auto& p : points) {
        Sys::TriIndexList* gathered = g.grid.gatherTriLists(Sys::Sphere(Vector3f(p[0], 7, p[1]), 0.0f));
        const int cell = g.grid.cellUnder(p[0], p[1]);
        if (!gathered) {
            EXPECT_EQ(cell, -1) << p[0] << "," << p[1];
            continue;
        }
        EXPECT_EQ(gathered->next, nullptr) << p[0] << "," << p[1];
        EXPECT_EQ(cell, int(gathered - g.grid.cells)) << p[0] << "," << p[1];
    }
    Grid none(0, 4);
    EXPECT_EQ(none.grid.cellUnder(10, 10), -1);
}

TEST(GridDivider, ReadsGridFilesAndRecomputesCellSizes) {
    coll::GridFile f;
    f.vertices = {{0, 0, 0}, {20, 0, 0}, {0, 0, 20}, {20, 0, 20}, {0, 9, 0}, {10, 9, 0}, {0, 9, 10}};
    f.triangles = {coll::triangle(f.vertices, 0, 1, 2), coll::triangle(f.vertices, 1, 3, 2),
                   coll::triangle(f.vertices, 4, 5, 6)};
    f.min = {0, 0, 0};
    f.max = {20, 9, 20};
    f.cellsX = 2;
    f.cellsZ = 1;
    f.sizeX = 3; // disagrees with the bounds: the computed sizes win
    f.sizeZ = 3;
    f.cells = {{0, 1, 2}, {0, 1}};
    BytesStream in(coll::writeGrid(f));
    Sys::GridDivider g;
    ASSERT_TRUE(g.read(in.stream));
    EXPECT_EQ(in.stream.position, int(in.bytes.size()));
    EXPECT_EQ(g.cellSizeX, 10.0f);
    EXPECT_EQ(g.cellSizeZ, 20.0f);
    EXPECT_EQ(g.vertexTable->num, 7);
    EXPECT_EQ(g.vertexTable->bounds.min.x, 32768.0f); // left empty
    EXPECT_EQ(g.triangleTable->objects[2].code.code, 0);
    EXPECT_GT(g.triangleTable->objects[2].sphere.radius, 0.0f); // spheres are built
    EXPECT_EQ(g.getHeight(Vector3f(2, 0, 2)), 0.0f);
    Sys::GroundQuery q;
    q.position = Vector3f(2, 0, 2);
    g.probeGround(q);
    EXPECT_EQ(q.highest, 9.0f);
    BoundBox b;
    g.getBounds(b);
    EXPECT_EQ(b.max, Vector3f(20, 9, 20));
    colltest::releaseCells(g);
    colltest::releaseTables(g);
}

TEST(GridDivider, PinnedBytesOfASmallGrid) {
    // No vertices, no triangles, bounds (0,0,0)-(64,0,64), 1 x 1 cell, sizes 64, one empty cell.
    const std::vector<uint8_t> bytes = {
        0,    0,    0, 0, 0,    0,    0, 0,                   // vertex and triangle counts
        0,    0,    0, 0, 0,    0,    0, 0, 0,    0,    0, 0, // min
        0x42, 0x80, 0, 0, 0,    0,    0, 0, 0x42, 0x80, 0, 0, // max 64, 0, 64
        0,    0,    0, 1, 0,    0,    0, 1,                   // cells 1 x 1
        0x42, 0x80, 0, 0, 0x42, 0x80, 0, 0,                   // stored sizes
        0,    0,    0, 0,                                     // the cell: empty
    };
    coll::GridFile f;
    f.max = {64, 0, 64};
    f.cellsX = f.cellsZ = 1;
    f.sizeX = f.sizeZ = 64;
    f.cells = {{}};
    EXPECT_EQ(coll::writeGrid(f), bytes);
    BytesStream in(bytes);
    Sys::GridDivider g;
    ASSERT_TRUE(g.read(in.stream));
    EXPECT_EQ(g.cellSizeX, 64.0f);
    EXPECT_EQ(g.cells[0].num, 0);
    EXPECT_EQ(g.getHeight(Vector3f(1, 0, 1)), 0.0f);
    colltest::releaseTables(g);
}

TEST(GridDivider, CloneTransformsTheMeshAndKeepsCodes) {
    Grid g(2, 2);
    g.mesh.tt.objects[2].code.setCode(3, 1, 1);
    Matrix34f m;
    m.m[0][3] = 1000;
    m.m[1][3] = 7;
    Sys::TriDivider* copy = g.grid.clone(m);
    auto* grid = static_cast<Sys::GridDivider*>(copy);
    EXPECT_EQ(grid->cellsX, 2);
    EXPECT_EQ(grid->bounds.min.x, 1000.0f); // the new vertex table's box
    EXPECT_EQ(grid->triangleTable->objects[2].code.code, g.mesh.tt.objects[2].code.code);
    Sys::GroundQuery q;
    q.position = Vector3f(1010, 0, 10);
    grid->probeGround(q);
    EXPECT_EQ(q.highest, 57.0f);
    EXPECT_EQ(q.lowest, 7.0f);
    colltest::releaseGrid(grid);
}

TEST(MapCollision, ReadsTheGridAndForwardsQueries) {
    coll::GridFile f;
    f.vertices = {{0, 2, 0}, {10, 2, 0}, {0, 2, 10}};
    f.triangles = {coll::triangle(f.vertices, 0, 1, 2)};
    f.max = {10, 2, 10};
    f.cellsX = f.cellsZ = 1;
    f.cells = {{0}};
    BytesStream in(coll::writeGrid(f));
    MapCollision mc;
    ASSERT_TRUE(mc.read(in.stream));
    Sys::GroundQuery q;
    q.position = Vector3f(1, 0, 1);
    mc.probeGround(q);
    EXPECT_EQ(q.highest, 2.0f);
    BoundBox b;
    mc.getBounds(b);
    EXPECT_EQ(b.max.x, 10.0f);
    Sys::TriangleGather gather;
    gather.position = Vector3f(1, 0, 1);
    mc.collectTriangles(gather);
    EXPECT_EQ(gather.count, 1);
    delete[] gather.vertices;

    Matrix34f m;
    m.m[1][3] = 3;
    MapCollision* placed = mc.clone(m);
    Sys::GroundQuery q2;
    q2.position = Vector3f(1, 0, 1);
    placed->probeGround(q2);
    EXPECT_EQ(q2.highest, 5.0f);

    colltest::releaseGrid(static_cast<Sys::GridDivider*>(mc.divider));
    colltest::releaseGrid(static_cast<Sys::GridDivider*>(placed->divider));
    delete placed;
}
