// Triangle dividers answer collision questions about one mesh without
// testing every triangle: the grid of the map terrain and the oriented-box
// tree of platforms.
#pragma once

#include <cstdint>

#include "BoundBox.h"
#include "CNode.h"
#include "Matrix34f.h"
#include "Sys/CollTables.h"
#include "Sys/Sphere.h"
#include "Vector3.h"

class Stream;

namespace Sys {

// The triangles under a point.
struct GroundQuery {
    Vector3f position;                      // x and z are used
    bool pickLowest = false;                // report the lowest triangle, else the highest
    bool found = false;                     // set by the tree when it records a triangle
    TriangleTable* triangleTable = nullptr; // set by the tree
    Triangle* result = nullptr;
    float lowest = 0; // the tree updates both as running values
    float highest = 0;
    Vector3f normal; // the result triangle's plane normal
};

// Ground triangles around a point, copied out for decals.
struct TriangleGather {
    Vector3f position;            // x and z are used
    float offset = 0;             // corners move by offset along the normal
    float minNormalY = 0;         // only triangles whose normal y exceeds this
    Vector3f* vertices = nullptr; // result: three corners per triangle
    int count = 0;                // result: number of triangles
};

struct TriDivider : public CNode {
    VertexTable* vertexTable = nullptr;     // not owned
    TriangleTable* triangleTable = nullptr; // not owned

    TriDivider();
    ~TriDivider() override;

    // Grid: the lowest ground height at x, z (0 when none); tree: the highest
    // (-128000 when none).
    virtual float getHeight(const Vector3f& point) = 0;
    // Head of a chain of index lists the sphere may touch, or null. The chain
    // lives in the lists' own node links: valid until the next such query.
    virtual TriIndexList* gatherTriLists(const Sphere& s) = 0;
    // Reads the whole divider with its tables. Counts and indices are checked
    // against the stream's bound and the tables; a truncated or corrupt file
    // is refused with a log line ("[Collision] ... refused: ..."), leaving the
    // divider without triangles, and the answer is false. Give the RamStream
    // the file's length as its bound: without one only the counts' sign, a
    // size cap and the indices can be checked.
    virtual bool read(Stream& s) = 0;
    virtual void probeGround(GroundQuery& q) = 0;
    virtual void collectTriangles(TriangleGather&) {}
    virtual void getBounds(BoundBox&) {}
    // A new divider over a transformed copy of the mesh.
    virtual TriDivider* clone(const Matrix34f& m) = 0;
    // A new divider of the same kind and layout over the given tables.
    virtual TriDivider* cloneOver(const Matrix34f&, VertexTable*, TriangleTable*) { return nullptr; }

    // The vertex table, then the triangle table, in the whole-table form.
    void writeTables(Stream& s);
};

// The ground plan a grid sorts a triangle by: its corners' x and z ranges
// (min x, min z, max x, max z), each corner clamped to +-12,800,000; a corner
// that is not a number leaves the plan to the others.
Rect<float> groundPlan(const Triangle& t, const VertexTable& vt);

class GridDivider : public TriDivider {
public:
    static constexpr int kMaxCellTriangles = 1024;
    static constexpr int kMaxGatherTriangles = 128;

    int cellsX = 0;
    int cellsZ = 0;
    TriIndexList* cells = nullptr; // cellsX * cellsZ lists; (ix, iz) at ix * cellsZ + iz
    BoundBox bounds;
    float cellSizeX = 0;
    float cellSizeZ = 0;

    GridDivider();
    ~GridDivider() override;

    void create(const BoundBox& box, int cellsAlongX, int cellsAlongZ, VertexTable* vt, TriangleTable* tt);
    // create with every triangle's ground plan already made (groundPlan of
    // each triangle, in triangle order): a builder that has just made the
    // triangles makes their plans while their corners are at hand.
    void createFromPlans(const BoundBox& box, int cellsAlongX, int cellsAlongZ, VertexTable* vt, TriangleTable* tt,
                         const Rect<float>* plans);

    float getHeight(const Vector3f& point) override;
    TriIndexList* gatherTriLists(const Sphere& s) override;
    // The index of the one cell gatherTriLists gives a point there (a sphere
    // of radius 0); -1 for none.
    int cellUnder(float x, float z) const;
    bool read(Stream& s) override;
    void probeGround(GroundQuery& q) override;
    void collectTriangles(TriangleGather& g) override;
    void getBounds(BoundBox& out) override { out = bounds; }
    TriDivider* clone(const Matrix34f& m) override;
    TriDivider* cloneOver(const Matrix34f& m, VertexTable* vt, TriangleTable* tt) override;

    // The list of the cell holding (x, z), or null outside the grid (NaN and
    // huge coordinates are outside).
    TriIndexList* findCell(float x, float z) const;

private:
    void computeCellSizes();
};

} // namespace Sys
