// Meshes for the collision tests, and clean-up of the tables and nodes that
// the collision code leaves to its heap (in the tests, the C heap).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Stream.h"
#include "Sys/CollTables.h"
#include "Sys/OBBTree.h"
#include "Sys/TriDivider.h"
#include "src/sysCommonU/collRead.h"

namespace colltest {

// A vertex table and a triangle table with planes and spheres built.
struct Mesh {
    Sys::VertexTable vt;
    Sys::TriangleTable tt;

    Mesh(const std::vector<Vector3f>& vertices, const std::vector<std::array<int, 3>>& triangles) {
        vt.alloc(int(vertices.size()));
        for (Vector3f v : vertices) vt.addOne(v);
        tt.alloc(int(triangles.size()));
        tt.num = int(triangles.size());
        for (size_t i = 0; i < triangles.size(); i++) {
            Sys::Triangle& t = tt.objects[i];
            for (int c = 0; c < 3; c++) t.vertices[c] = triangles[i][size_t(c)];
            t.buildPlanes(vt);
            t.buildBoundingSphere(vt);
        }
    }
    ~Mesh() {
        delete[] vt.objects;
        delete[] tt.objects;
    }
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    Sys::Triangle& operator[](int i) { return tt.objects[i]; }
};

// Appends a floor pad (two triangles facing up) of sx by sz at height y with
// its lower corner at (x, z).
inline void addPad(std::vector<Vector3f>& v, std::vector<std::array<int, 3>>& t, float x, float z, float sx, float sz,
                   float y) {
    int base = int(v.size());
    v.push_back({x, y, z});
    v.push_back({x + sx, y, z});
    v.push_back({x, y, z + sz});
    v.push_back({x + sx, y, z + sz});
    t.push_back({base, base + 1, base + 2});
    t.push_back({base + 1, base + 3, base + 2});
}

using Sys::releaseArray;
using Sys::releaseNodes;
using Sys::releaseTables;

inline void releaseCells(Sys::GridDivider& g) {
    for (int i = 0; g.cells && i < g.cellsX * g.cellsZ; i++) releaseArray(g.cells[i]);
}

// Everything of a grid made by clone or read, the grid itself included.
inline void releaseGrid(Sys::GridDivider* g) {
    releaseCells(*g);
    releaseTables(*g);
    delete g;
}

// A bounded stream over a byte vector, binary and big-endian.
struct BytesStream {
    std::vector<uint8_t> bytes;
    RamStream stream;
    explicit BytesStream(std::vector<uint8_t> b)
        : bytes(std::move(b)), stream(bytes.empty() ? nullptr : bytes.data(), int(bytes.size())) {}
};

} // namespace colltest
