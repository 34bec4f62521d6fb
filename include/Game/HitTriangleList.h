// The map code's record of the triangles a trace hit: the map's own trace
// appends the triangles of the map mesh, the platforms' trace those of their
// placed meshes with the placing matrix.
#pragma once

#include <cstdint>

#include "Matrix34f.h"
#include "Sys/MoveQuery.h"
#include "Vector3.h"

namespace Sys {
struct Triangle;
struct VertexTable;
} // namespace Sys

namespace Game {

struct HitTriangle {
    Sys::Triangle* triangle = nullptr;
    Vector3f vertices[3]; // in world space
    uint16_t flag = 0;    // 1 for every recorded triangle
    int index = 0;        // the triangle's index in its table
    Matrix34f matrix;     // identity, or the transform of the mesh the triangle came from
};

class HitTriangleList final : public Sys::HitRecorder {
public:
    int count = 0;
    int capacity = 0;
    HitTriangle* items = nullptr; // owned by whoever made the list

    // Appends a triangle of a mesh in world space; nothing when full.
    void add(Sys::Triangle* tri, Sys::VertexTable* vertices, int index);
    // Appends a triangle of a mesh placed by the matrix, its corners
    // transformed into world space; nothing when full.
    void addTransformed(const Matrix34f& m, Sys::Triangle* tri, Sys::VertexTable* vertices, int index) override;
};

} // namespace Game
