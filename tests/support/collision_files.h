// Writers of the collision files of maps and platforms in their big-endian
// layouts: "grid.bin" (map terrain grid), "platform.bin" (oriented-box tree of
// a platform) and "mapcode.bin" (one ground code per triangle). Written from
// the formats' descriptions, with BeWriter.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <optional>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest::coll {

struct Vec {
    float x = 0, y = 0, z = 0;
};

// nx, ny, nz, d: the points p with n . p = d.
struct PlaneRec {
    float nx = 0, ny = 1, nz = 0, d = 0;
};

// Three corner indices, then the triangle plane and the edge planes of the
// edges A-B, B-C and C-A.
struct TriRec {
    int32_t a = 0, b = 0, c = 0;
    PlaneRec plane;
    PlaneRec edges[3];
};

// A triangle record with its planes worked out in double precision: the
// normal (C - A) x (B - A) made unit, each edge plane through its edge,
// perpendicular to the triangle and facing away from it.
inline TriRec triangle(const std::vector<Vec>& v, int32_t a, int32_t b, int32_t c) {
    auto sub = [](const Vec& p, const Vec& q) {
        return std::vector<double>{double(p.x) - q.x, double(p.y) - q.y, double(p.z) - q.z};
    };
    auto cross = [](const std::vector<double>& p, const std::vector<double>& q) {
        return std::vector<double>{p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
    };
    auto unit = [](std::vector<double> p) {
        double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (l > 0)
            for (double& e : p) e /= l;
        return p;
    };
    auto plane = [](const std::vector<double>& n, const Vec& on) {
        return PlaneRec{float(n[0]), float(n[1]), float(n[2]), float(n[0] * on.x + n[1] * on.y + n[2] * on.z)};
    };
    TriRec t;
    t.a = a;
    t.b = b;
    t.c = c;
    const Vec& A = v[size_t(a)];
    const Vec& B = v[size_t(b)];
    const Vec& C = v[size_t(c)];
    auto n = unit(cross(sub(C, A), sub(B, A)));
    t.plane = plane(n, A);
    t.edges[0] = plane(unit(cross(sub(A, B), n)), A);
    t.edges[1] = plane(unit(cross(sub(B, C), n)), B);
    t.edges[2] = plane(unit(cross(sub(C, A), n)), C);
    return t;
}

inline void putPlane(BeWriter& w, const PlaneRec& p) { w.f32(p.nx).f32(p.ny).f32(p.nz).f32(p.d); }
inline void putVec(BeWriter& w, const Vec& v) { w.f32(v.x).f32(v.y).f32(v.z); }

inline void putVertices(BeWriter& w, const std::vector<Vec>& v) {
    w.s32(int32_t(v.size()));
    for (const Vec& p : v) putVec(w, p);
}

inline void putTriangles(BeWriter& w, const std::vector<TriRec>& t) {
    w.s32(int32_t(t.size()));
    for (const TriRec& r : t) {
        w.s32(r.a).s32(r.b).s32(r.c);
        putPlane(w, r.plane);
        for (const PlaneRec& e : r.edges) putPlane(w, e);
    }
}

// "grid.bin": vertices, triangles, bounds, cell counts, the two stored cell
// sizes, then per cell (x-major) a count and the triangle indices.
struct GridFile {
    std::vector<Vec> vertices;
    std::vector<TriRec> triangles;
    Vec min, max;
    int32_t cellsX = 0, cellsZ = 0;
    float sizeX = 0, sizeZ = 0;              // stored, not used by readers
    std::vector<std::vector<int32_t>> cells; // cellsX * cellsZ lists
};

inline std::vector<uint8_t> writeGrid(const GridFile& g) {
    BeWriter w;
    putVertices(w, g.vertices);
    putTriangles(w, g.triangles);
    putVec(w, g.min);
    putVec(w, g.max);
    w.s32(g.cellsX).s32(g.cellsZ).f32(g.sizeX).f32(g.sizeZ);
    for (const auto& cell : g.cells) {
        w.s32(int32_t(cell.size()));
        for (int32_t i : cell) w.s32(i);
    }
    return w.data();
}

// One node record of "platform.bin", its children following depth first.
struct BoxNode {
    PlaneRec faces[6];
    Vec center;
    Vec axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float extents[3][2] = {}; // per axis: minimum, maximum
    PlaneRec divide;
    Vec sphereCenter;
    float sphereRadius = 0;
    std::optional<std::vector<int32_t>> triangles; // written when present
    uint8_t listFlagOverride = 0;                  // non-zero: written instead of 0/1
    std::unique_ptr<BoxNode> positive, negative;
    std::optional<uint8_t> childFlagsOverride;
};

inline void putNode(BeWriter& w, const BoxNode& n) {
    for (const PlaneRec& f : n.faces) putPlane(w, f);
    putVec(w, n.center);
    for (const Vec& a : n.axes) putVec(w, a);
    for (const auto& e : n.extents) w.f32(e[0]).f32(e[1]);
    putPlane(w, n.divide);
    putVec(w, n.sphereCenter);
    w.f32(n.sphereRadius);
    w.u8(n.listFlagOverride ? n.listFlagOverride : (n.triangles ? 1 : 0));
    if (n.triangles) {
        w.s32(int32_t(n.triangles->size()));
        for (int32_t i : *n.triangles) w.s32(i);
    }
    uint8_t flags = uint8_t((n.positive ? 1 : 0) | (n.negative ? 2 : 0));
    w.u8(n.childFlagsOverride.value_or(flags));
    if (n.positive) putNode(w, *n.positive);
    if (n.negative) putNode(w, *n.negative);
}

// "platform.bin": the platform's own vertices, its triangles and the tree.
inline std::vector<uint8_t> writePlatform(const std::vector<Vec>& vertices, const std::vector<TriRec>& triangles,
                                          const BoxNode& root) {
    BeWriter w;
    putVertices(w, vertices);
    putTriangles(w, triangles);
    putNode(w, root);
    return w.data();
}

// "mapcode.bin": a count, then one code byte per triangle.
inline std::vector<uint8_t> writeMapCodes(const std::vector<uint8_t>& codes) {
    BeWriter w;
    w.s32(int32_t(codes.size()));
    for (uint8_t c : codes) w.u8(c);
    return w.data();
}

// A small mesh for seed corpora: two floor pads at different heights and a
// slope, four triangles.
inline std::vector<Vec> seedVertices() {
    return {{0, 1, 0}, {40, 1, 0}, {0, 1, 40}, {40, 1, 40}, {60, 3, 0}, {100, 3, 0}, {60, 3, 40}, {80, 20, 20}};
}
inline std::vector<TriRec> seedTriangles(const std::vector<Vec>& v) {
    return {triangle(v, 0, 1, 2), triangle(v, 1, 3, 2), triangle(v, 4, 5, 6), triangle(v, 4, 7, 5)};
}

// The seed mesh's tree: the pads on the positive side of x = 50, the slope
// and the high pad on the negative side, one leaf each.
inline BoxNode seedSplitTree() {
    BoxNode tree;
    tree.divide = {-1, 0, 0, -50};
    tree.sphereCenter = {50, 5, 20};
    tree.sphereRadius = 60;
    tree.positive = std::make_unique<BoxNode>();
    tree.positive->triangles = std::vector<int32_t>{0, 1};
    tree.positive->sphereCenter = {20, 1, 20};
    tree.positive->sphereRadius = 30;
    tree.negative = std::make_unique<BoxNode>();
    tree.negative->triangles = std::vector<int32_t>{2, 3};
    tree.negative->sphereCenter = {80, 10, 20};
    tree.negative->sphereRadius = 30;
    return tree;
}

} // namespace zbtest::coll
