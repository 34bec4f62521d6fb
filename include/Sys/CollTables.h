// The tables of a collision mesh: vertices with their bounding box,
// triangles naming their corners by index, and lists of triangle indices.
#pragma once

#include "BoundBox.h"
#include "Container.h"
#include "Matrix34f.h"
#include "Sys/Triangle.h"
#include "Vector3.h"

class Stream;

namespace Sys {

struct TriangleTable;

struct VertexTable : public ArrayContainer<Vector3f> {
    BoundBox bounds; // starts as the empty box

    VertexTable();

    void writeObject(Stream& s, Vector3f& v) override;
    void readObject(Stream& s, Vector3f& v) override;
    // Count, then the counted vertices.
    void write(Stream& s) override;
    // Appends when there is room; widens the box in every case.
    void addOne(Vector3f& v) override;

    // Transforms every vertex, then recomputes the box from the empty box.
    void transform(const Matrix34f& m);
    // Reserves the source's capacity, takes its count, transforms every slot
    // of the source into this table and computes the box over the counted ones.
    void copyTransformed(const Matrix34f& m, const VertexTable& src);
    void recomputeBounds();
};

struct TriangleTable : public ArrayContainer<Triangle> {
    TriangleTable();

    void writeObject(Stream& s, Triangle& t) override;
    void readObject(Stream& s, Triangle& t) override;

    // Indices and map codes of the source, with planes and spheres rebuilt
    // against the given vertex table.
    void copyFrom(const TriangleTable& src, const VertexTable& vt);
    void buildSpheres(const VertexTable& vt);
};

struct IndexList : public ArrayContainer<int> {
    IndexList();

    void writeObject(Stream& s, int& i) override;
    void readObject(Stream& s, int& i) override;
};

struct TriIndexList : public IndexList {
    TriIndexList();

    // Indices 0 .. count - 1 of the table.
    void fillAll(const TriangleTable& table);
    // Range of the listed corners' projections (p - origin) . axis.
    void getProjectionRange(const VertexTable& vt, const TriangleTable& tt, const Vector3f& axis,
                            const Vector3f& origin, float& min, float& max) const;
    // Mean and covariance of the listed triangles' corners (3 per triangle).
    void getMeanAndCovariance(const VertexTable& vt, const TriangleTable& tt, float cov[3][3], Vector3f& mean) const;
    // The next list of a query's result chain.
    TriIndexList* nextInChain() const;
};

} // namespace Sys
