/*
 * Holds the collision geometry as a vertex table, triangles that index it, and lists that index
 * the triangles. Planes and bounding spheres are derived from vertex positions, so moving vertices
 * means rebuilding them for the triangles that use them. The index lists supply the projection
 * range and covariance of a subset of triangles.
 */
#include <cmath>

#include "Stream.h"
#include "Sys/CollTables.h"
#include "collRead.h"

namespace Sys {

// VertexTable

VertexTable::VertexTable() {}

void VertexTable::writeObject(Stream& s, Vector3f& v) { v.write(s); }

void VertexTable::readObject(Stream& s, Vector3f& v) { v.read(s); }

void VertexTable::write(Stream& s) { writeFilled(*this, s); }

void VertexTable::addOne(Vector3f& v) {
    if (num < limit) objects[num++] = v;
    // The bounds take in v even when the table is full and v is not stored.
    bounds.include(v);
}

void VertexTable::recomputeBounds() {
    // Starting from empty lets the box shrink as well as grow; a table with no vertices keeps the
    // empty box.
    bounds.resetToEmpty();
    for (int i = 0; i < num; i++) bounds.include(objects[i]);
}

// Triangle planes and spheres built from the old positions are not updated here.
void VertexTable::transform(const Matrix34f& m) {
    for (int i = 0; i < num; i++) objects[i] = m.mtxMult(objects[i]);
    recomputeBounds();
}

void VertexTable::copyTransformed(const Matrix34f& m, const VertexTable& src) {
    alloc(src.limit);
    num = src.num;
    for (int i = 0; i < src.limit; i++) objects[i] = m.mtxMult(src.objects[i]);
    recomputeBounds();
}

// TriangleTable

TriangleTable::TriangleTable() {}

// The field order must match readObject. The code and the bounding sphere are not written, so
// after a read the spheres have to come from buildSpheres.
void TriangleTable::writeObject(Stream& s, Triangle& t) {
    for (int c = 0; c < 3; c++) s.writeInt(t.vertices[c]);
    t.trianglePlane.write(s);
    for (Plane& p : t.edgePlanes) p.write(s);
}

void TriangleTable::readObject(Stream& s, Triangle& t) {
    for (int c = 0; c < 3; c++) t.vertices[c] = s.readInt();
    t.trianglePlane.read(s);
    for (Plane& p : t.edgePlanes) p.read(s);
}

// Copies indices and codes but rebuilds planes and spheres from vt, which may be a transformed
// copy. The vertices must therefore be in their final place before this call.
void TriangleTable::copyFrom(const TriangleTable& src, const VertexTable& vt) {
    alloc(src.limit);
    num = src.num;
    for (int i = 0; i < src.limit; i++) {
        Triangle& t = objects[i];
        const Triangle& from = src.objects[i];
        for (int c = 0; c < 3; c++) t.vertices[c] = from.vertices[c];
        t.code = from.code;
        t.buildPlanes(vt);
        t.buildBoundingSphere(vt);
    }
}

void TriangleTable::buildSpheres(const VertexTable& vt) {
    for (int i = 0; i < num; i++) objects[i].buildBoundingSphere(vt);
}

// Index lists

IndexList::IndexList() {}

void IndexList::writeObject(Stream& s, int& i) { s.writeInt(i); }

void IndexList::readObject(Stream& s, int& i) { i = s.readInt(); }

TriIndexList::TriIndexList() {}

void TriIndexList::fillAll(const TriangleTable& table) {
    alloc(table.num);
    for (int i = 0; i < table.num; i++) objects[num++] = i;
}

// Gives the extent along axis relative to origin: with axis (1, 0, 0) and origin x 10, corners at
// x 5 and 30 give -5 and 20. An empty list leaves min above max.
void TriIndexList::getProjectionRange(const VertexTable& vt, const TriangleTable& tt, const Vector3f& axis,
                                      const Vector3f& origin, float& min, float& max) const {
    min = 1e10f;
    max = -1e10f;
    for (int i = 0; i < num; i++) {
        const Triangle& t = tt.objects[objects[i]];
        for (int c = 0; c < 3; c++) {
            float p = (t.corner(vt, c) - origin).dot(axis);
            if (p < min) min = p;
            if (p > max) max = p;
        }
    }
}

// Averages over triangle corners, not distinct vertices, so a vertex shared by four listed
// triangles weighs four times. The list must hold at least one triangle, as the factor is one over
// the corner count: two triangles give 1/6.
void TriIndexList::getMeanAndCovariance(const VertexTable& vt, const TriangleTable& tt, float cov[3][3],
                                        Vector3f& mean) const {
    const float f = 1.0f / float(3 * num);
    Vector3f sum;
    for (int i = 0; i < num; i++) {
        const Triangle& t = tt.objects[objects[i]];
        for (int c = 0; c < 3; c++) sum += t.corner(vt, c);
    }
    mean = sum * f;
    for (int r = 0; r < 3; r++)
        for (int s = 0; s < 3; s++) cov[r][s] = 0.0f;
    // A second pass is needed because the deviations are taken from the finished mean.
    for (int i = 0; i < num; i++) {
        const Triangle& t = tt.objects[objects[i]];
        for (int c = 0; c < 3; c++) {
            Vector3f d = t.corner(vt, c) - mean;
            const float v[3] = {d.x, d.y, d.z};
            for (int r = 0; r < 3; r++)
                for (int s = 0; s < 3; s++) cov[r][s] += v[r] * v[s];
        }
    }
    for (int r = 0; r < 3; r++)
        for (int s = 0; s < 3; s++) cov[r][s] *= f;
}

// The cast is unchecked: a chain may link only TriIndexList nodes.
TriIndexList* TriIndexList::nextInChain() const { return static_cast<TriIndexList*>(next); }

} // namespace Sys
