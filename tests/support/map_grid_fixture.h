// Collision grids for map tests: one cell holding every triangle, the flat
// floor (with an optional ledge), read into a map and given back by hand.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Map/MapMgr.h"
#include "Sys/CollTables.h"
#include "tests/support/collision_files.h"

namespace zbtest::mapgrid {

namespace coll = zbtest::coll;

// A collision grid of one cell holding every triangle, its box the triangles'.
inline std::vector<uint8_t> oneCellGrid(const std::vector<coll::Vec>& v, const std::vector<coll::TriRec>& t) {
    coll::GridFile g;
    g.vertices = v;
    g.triangles = t;
    g.min = {-1000, -100, -1000};
    g.max = {1000, 100, 1000};
    g.cellsX = g.cellsZ = 1;
    g.sizeX = g.sizeZ = 2000;
    g.cells.resize(1);
    for (size_t i = 0; i < t.size(); i++) g.cells[0].push_back(int32_t(i));
    return coll::writeGrid(g);
}

// The floor y = 0 over the whole grid, and with `overhang` a ledge facing up
// at y = 50 over x, z in [-100, 100].
inline std::vector<uint8_t> floorGrid(bool overhang = false) {
    std::vector<coll::Vec> v = {{-1000, 0, -1000}, {1000, 0, -1000}, {-1000, 0, 1000}, {1000, 0, 1000}};
    std::vector<coll::TriRec> t = {coll::triangle(v, 0, 1, 2), coll::triangle(v, 1, 3, 2)};
    if (overhang) {
        v.insert(v.end(), {{-100, 50, -100}, {100, 50, -100}, {-100, 50, 100}});
        t.push_back(coll::triangle(v, 4, 5, 6));
    }
    return oneCellGrid(v, t);
}

// What a read grid holds lives until its heap goes in the game; here it is
// given back by hand.
inline void releaseGrid(MapCollision& mc) {
    auto* g = static_cast<Sys::GridDivider*>(mc.divider);
    if (!g) return;
    for (int i = 0; g->cells && i < g->cellsX * g->cellsZ; i++) delete[] g->cells[i].objects;
    if (g->vertexTable) delete[] g->vertexTable->objects;
    if (g->triangleTable) delete[] g->triangleTable->objects;
    delete g->vertexTable;
    delete g->triangleTable;
    delete g;
    mc.divider = nullptr;
}

// A map over the grid's bytes, which live as long as it does.
struct Map {
    Game::ShapeMapMgr map;
    std::vector<uint8_t> grid;
    explicit Map(std::vector<uint8_t> bytes) : grid(std::move(bytes)) {
        EXPECT_TRUE(map.readCollision(grid.data(), int(grid.size())));
    }
    ~Map() { releaseGrid(map.collision); }
};

} // namespace zbtest::mapgrid
