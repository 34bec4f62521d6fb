// Writer of platform attacher files (the bridges' "platform.bin"): the
// platform count, one joint index (short) per platform, one vertex table that
// every platform shares, then per platform its triangle table and box tree
// without vertices of its own. Big-endian, from the format's description.
// Also a leaf box record around a set of triangles, for small platforms.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/collision_files.h"

namespace zbtest::coll {

struct AttachedShape {
    int16_t joint = 0;
    std::vector<TriRec> triangles;
    const BoxNode* root = nullptr;
};

// `countOverride` replaces the written platform count when set (damaged files).
inline std::vector<uint8_t> writePlatAttacher(const std::vector<Vec>& vertices,
                                              const std::vector<AttachedShape>& shapes,
                                              std::optional<int32_t> countOverride = std::nullopt) {
    BeWriter w;
    w.s32(countOverride.value_or(int32_t(shapes.size())));
    for (const AttachedShape& s : shapes) w.s16(s.joint);
    putVertices(w, vertices);
    for (const AttachedShape& s : shapes) {
        putTriangles(w, s.triangles);
        putNode(w, *s.root);
    }
    return w.data();
}

// One leaf holding the listed triangles, its sphere around the listed
// vertices (centre: their mean; radius: the farthest of them, plus one).
inline BoxNode leafAround(const std::vector<Vec>& vertices, const std::vector<int32_t>& triangles) {
    BoxNode leaf;
    leaf.triangles = triangles;
    double cx = 0, cy = 0, cz = 0;
    for (const Vec& v : vertices) {
        cx += v.x;
        cy += v.y;
        cz += v.z;
    }
    const double n = vertices.empty() ? 1.0 : double(vertices.size());
    leaf.sphereCenter = {float(cx / n), float(cy / n), float(cz / n)};
    double r = 0;
    for (const Vec& v : vertices)
        r = std::fmax(r, std::sqrt((v.x - cx / n) * (v.x - cx / n) + (v.y - cy / n) * (v.y - cy / n) +
                                   (v.z - cz / n) * (v.z - cz / n)));
    leaf.sphereRadius = float(r + 1.0);
    leaf.center = leaf.sphereCenter;
    return leaf;
}

// "platform.bin" of one square pad of side 100 at height 0 in its own
// frame: two triangles in one leaf.
inline std::vector<uint8_t> writeFlatPad() {
    const std::vector<Vec> v = {{-50, 0, -50}, {50, 0, -50}, {-50, 0, 50}, {50, 0, 50}};
    return writePlatform(v, {triangle(v, 0, 1, 2), triangle(v, 1, 3, 2)}, leafAround(v, {0, 1}));
}

} // namespace zbtest::coll
