/*
 * Builds, reads, copies and frees a tree of oriented boxes over lists of triangle indices.
 * Building fits a box to the root's triangles, splits them by a plane through the box centre and
 * repeats on both halves; reading takes finished nodes from the stream, depth first. Nodes hold
 * indices, so they mean nothing without the triangle and vertex tables the tree points to. A
 * refused read empties the tree through one shared path.
 */
#include <cmath>
#include <initializer_list>

#include "Stream.h"
#include "Sys/OBBTree.h"
#include "collRead.h"
#include "sysAssert.h"

namespace Sys {

namespace {
// Deeper node chains than this are refused: no tree of a collision file comes
// near it, and the reader and the queries recurse once per level.
constexpr int kMaxReadDepth = 256;
} // namespace

// OBB

OBB::OBB() { name = "OBB"; }

// Needs the triangle list filled first. The covariance of the triangles is diagonalized, and the
// columns of the resulting rotation become the box axes, so the box follows the directions in
// which the triangles spread.
void OBB::fitToTriangles(const VertexTable& vt, const TriangleTable& tt) {
    float cov[3][3];
    Vector3f mean;
    triangles.getMeanAndCovariance(vt, tt, cov, mean);
    Matrix3f c;
    for (int r = 0; r < 3; r++)
        for (int s = 0; s < 3; s++) c.m[r][s] = cov[r][s];
    Matrix3f diag, rot;
    Matrix3f::diagonalize(c, diag, rot);
    setFromAxes(vt, tt, rot, mean);
}

void OBB::setFromAxes(const VertexTable& vt, const TriangleTable& tt, const Matrix3f& axesMtx, const Vector3f& centre) {
    center = centre;
    for (int i = 0; i < 3; i++) axes[i] = axesMtx.column(i);
    // Extents are measured from the centre passed in. That is the mean when called from
    // fitToTriangles(), not the middle of the box, so the two ends can differ in size.
    for (int i = 0; i < 3; i++) triangles.getProjectionRange(vt, tt, axes[i], center, minExtents[i], maxExtents[i]);

    Vector3f far = center, near = center;
    for (int i = 0; i < 3; i++) {
        far += axes[i] * maxExtents[i];
        near += axes[i] * minExtents[i];
    }
    // far and near are opposite corners, so their midpoint is the true middle of the box. Extents
    // of -1 and 3 along an axis move the sphere centre 1 along it. The larger distance is taken so
    // that rounding leaves neither corner outside.
    sphere.center = (far + near) * 0.5f;
    float r1 = sphere.center.distance(far);
    float r2 = sphere.center.distance(near);
    sphere.radius = r1 > r2 ? r1 : r2;

    // Faces 0 to 2 look along the axes and 3 to 5 against them, so all normals point outwards.
    // With the centre at the origin and extents -1 and 3, the two offsets are 1 and 3.
    for (int i = 0; i < 3; i++) {
        faces[i] = Plane(axes[i], (center + axes[i] * maxExtents[i]).dot(axes[i]));
        Vector3f neg = -axes[i];
        faces[i + 3] = Plane(neg, (center + axes[i] * minExtents[i]).dot(neg));
    }
}

void OBB::countSides(const VertexTable& vt, const TriangleTable& tt, int axis, int& positiveCount,
                     int& negativeCount) const {
    Plane p(axes[axis], axes[axis].dot(center));
    positiveCount = negativeCount = 0;
    for (int i = 0; i < triangles.num; i++) {
        // A result of exactly 0 counts on both sides, so the two counts can add up to more than
        // the number of triangles.
        float side = tt.objects[triangles.objects[i]].classifyAgainstPlane(p, vt);
        if (side >= 0.0f) positiveCount++;
        if (side <= 0.0f) negativeCount++;
    }
}

// The lowest score wins, which favours few shared triangles over equal halves. For n = 10, counts
// 9 and 1 score 10 and beat 6 and 5 with 11; counts 10 and 0 score 20, and 10 and 10 score 40. On
// a tie the earlier axis stays.
void OBB::chooseSplitPlane(const VertexTable& vt, const TriangleTable& tt) {
    const int n = triangles.num;
    int best = 100000000;
    int bestAxis = 0;
    for (int axis = 0; axis < 3; axis++) {
        int p, q;
        countSides(vt, tt, axis, p, q);
        int score = p + q;
        if (p == n) score += n;
        if (q == n) score += n;
        if (score < best) {
            best = score;
            bestAxis = axis;
        }
    }
    dividePlane = Plane(axes[bestAxis], axes[bestAxis].dot(center));
}

// Counts first so that the child lists can be allocated at their exact size. On false no child has
// been created and the node stays as it was, apart from its divide plane.
bool OBB::split(const VertexTable& vt, const TriangleTable& tt) {
    chooseSplitPlane(vt, tt);
    const int n = triangles.num;
    int u = 0, w = 0;
    for (int i = 0; i < n; i++) {
        float side = tt.objects[triangles.objects[i]].classifyAgainstPlane(dividePlane, vt);
        if (side >= 0.0f) u++;
        if (side <= 0.0f) w++;
    }
    if (u == 0 || w == 0) return false;
    // If both children would hold the full list, splitting gains nothing. One full child is
    // allowed, as with counts 10 and 3 of 10, so it is the depth limit that bounds such a chain.
    if (u == n && w == n) return false;

    positive = new OBB;
    negative = new OBB;
    add(positive);
    add(negative);
    positive->triangles.alloc(u);
    negative->triangles.alloc(w);
    for (int i = 0; i < n; i++) {
        int index = triangles.objects[i];
        float side = tt.objects[index].classifyAgainstPlane(dividePlane, vt);
        // Two separate tests, not an else: a triangle with side 0 goes into both lists. They must
        // match the counting loop above, or the lists would outgrow their allocation.
        if (side >= 0.0f) positive->triangles.objects[positive->triangles.num++] = index;
        if (side <= 0.0f) negative->triangles.objects[negative->triangles.num++] = index;
    }
    positive->fitToTriangles(vt, tt);
    negative->fitToTriangles(vt, tt);
    return true;
}

// Recurses into the positive child and loops on the negative one, with the depth lowered alike for
// both. A node that has been split keeps its own triangle list.
void OBB::splitRecursive(const VertexTable& vt, const TriangleTable& tt, int minTriangles, int depth) {
    OBB* node = this;
    while (node->triangles.num > minTriangles && depth > 0) {
        if (!node->split(vt, tt)) return;
        node->positive->splitRecursive(vt, tt, minTriangles, depth - 1);
        node = node->negative;
        depth--;
    }
}

float OBB::calcPointDist(Vector3f&) { sysUnimplemented("f32 Sys::OBB::calcPointDist(Vector3f&)"); }
bool OBB::intersect(Vector3f&) { sysUnimplemented("bool Sys::OBB::intersect(Vector3f&)"); }
bool OBB::intersect(Sphere&) { sysUnimplemented("bool Sys::OBB::intersect(Sys::Sphere&)"); }
bool OBB::intersect(VertexTable&, Triangle&) {
    sysUnimplemented("bool Sys::OBB::intersect(Sys::VertexTable&, Sys::Triangle&)");
}

// Reading: one node record and its subtree, depth first.
static bool readNode(CollisionFileReader& in, OBB& node, const TriangleTable& tt, int depth) {
    Stream& s = in.stream();
    // The root is read at depth 0, so depth 256 still passes and 257 is refused before anything of
    // that node is read.
    if (depth > kMaxReadDepth) return in.fail("nodes nested deeper than %d", kMaxReadDepth);
    // Planes, centre, axes, extents, divide plane, sphere and the list flag.
    if (!in.expect("box node", 51, 201)) return false;
    // Fifty floats and the flag make 51 values, or 50 * 4 + 1 = 201 bytes.
    for (Plane& f : node.faces) f.read(s);
    node.center.read(s);
    for (Vector3f& a : node.axes) a.read(s);
    for (int i = 0; i < 3; i++) {
        node.minExtents[i] = s.readFloat();
        node.maxExtents[i] = s.readFloat();
    }
    node.dividePlane.read(s);
    node.sphere.center.read(s);
    node.sphere.radius = s.readFloat();
    if (s.readByte() == 1 && !in.readIndexList(node.triangles, tt, "box triangle count")) return false;

    if (!in.expect("child flags", 1, 1)) return false;
    // Bit 1 announces a positive child and bit 2 a negative one; with 3 the whole positive subtree
    // comes first.
    const uint8_t children = s.readByte();
    if (children & 1) {
        // The child is attached before its subtree is read, so a failure further down can still
        // free it from the root.
        node.positive = new OBB;
        node.add(node.positive);
        if (!readNode(in, *node.positive, tt, depth + 1)) return false;
    }
    if (children & 2) {
        node.negative = new OBB;
        node.add(node.negative);
        if (!readNode(in, *node.negative, tt, depth + 1)) return false;
    }
    return true;
}

// OBBTree

OBBTree::OBBTree() {}

OBBTree::~OBBTree() {}

// The tables are kept by pointer and must stay alive as long as the tree is queried.
void OBBTree::build(VertexTable* vt, TriangleTable* tt, int minTriangles, int maxDepth) {
    vertexTable = vt;
    triangleTable = tt;
    root.triangles.fillAll(*tt);
    root.fitToTriangles(*vt, *tt);
    if (root.triangles.num > minTriangles) root.splitRecursive(*vt, *tt, minTriangles, maxDepth);
}

// Frees the subtree below the node but not the node itself, since the root is part of the tree
// object. The child link is cleared too, because it would still point at deleted boxes.
void releaseNodes(OBB& node) {
    for (OBB* c : {node.positive, node.negative}) {
        if (!c) continue;
        releaseNodes(*c);
        delete c;
    }
    node.positive = node.negative = nullptr;
    node.child = nullptr;
    releaseArray(node.triangles);
}

// A refused file leaves a tree without triangles and without children; the
// tables the read made itself are emptied.
static bool refuseTree(OBBTree& tree, bool ownVertices) {
    releaseNodes(tree.root);
    tree.root.sphere = Sphere();
    if (tree.triangleTable) releaseArray(*tree.triangleTable);
    if (ownVertices && tree.vertexTable) releaseArray(*tree.vertexTable);
    return false;
}

bool OBBTree::read(Stream& s) {
    CollisionFileReader in(s, "collision tree");
    auto* vt = new VertexTable;
    vertexTable = vt;
    // If readOverVertices() fails it has already refused the tree but kept the vertices; this call
    // empties them as well, since read() created that table.
    if (!in.readVertices(*vt) || !readOverVertices(s, vt)) return refuseTree(*this, true);
    return true;
}

bool OBBTree::readVertices(Stream& s, VertexTable& vt) {
    CollisionFileReader in(s, "collision tree");
    if (in.readVertices(vt)) return true;
    releaseArray(vt);
    return false;
}

// The triangles are read against vt and the nodes against the triangles, so vt must be filled
// beforehand. On failure the caller's vertices are left alone.
bool OBBTree::readOverVertices(Stream& s, VertexTable* vt) {
    CollisionFileReader in(s, "collision tree");
    vertexTable = vt;
    triangleTable = new TriangleTable;
    if (!in.readTriangles(*triangleTable, *vt) || !readNode(in, root, *triangleTable, 0))
        return refuseTree(*this, false);
    return true;
}

TriDivider* OBBTree::clone(const Matrix34f& m) {
    auto* tree = new OBBTree;
    // The triangle table is shared with the source tree, so a code changed through one shows in
    // the other. Vertices are copied because the transform changes them.
    tree->triangleTable = triangleTable;
    auto* vt = new VertexTable;
    vt->alloc(vertexTable->num);
    for (int i = 0; i < vertexTable->num; i++) vt->addOne(vertexTable->objects[i]);
    vt->transform(m);
    tree->vertexTable = vt;
    // The boxes are fitted again from the moved vertices, so the copy's nodes need not match those
    // of the source.
    tree->root.triangles.fillAll(*triangleTable);
    tree->root.fitToTriangles(*vt, *triangleTable);
    if (tree->root.triangles.num > 8) tree->root.splitRecursive(*vt, *triangleTable, 8, 8);
    return tree;
}

} // namespace Sys
