// Oriented bounding boxes and the box tree that divides the meshes of
// platforms and other movable collision objects.
#pragma once

#include "CNode.h"
#include "Matrix3f.h"
#include "Plane.h"
#include "Sys/CollTables.h"
#include "Sys/MoveQuery.h"
#include "Sys/Sphere.h"
#include "Sys/TriDivider.h"
#include "Vector3.h"

class Stream;

namespace Sys {

struct OBB : public CNode {
    Plane faces[6];  // 0-2 along the axes through the maximum, 3-5 negated through the minimum
    Vector3f center; // mean of the node's triangle corners
    Vector3f axes[3];
    float minExtents[3] = {0, 0, 0};
    float maxExtents[3] = {0, 0, 0};
    OBB* positive = nullptr; // child on the divide plane's positive side
    OBB* negative = nullptr;
    Plane dividePlane;
    TriIndexList triangles; // kept by every node, leaves and inner nodes alike
    Sphere sphere;

    OBB();

    bool isLeaf() const { return positive == nullptr && negative == nullptr; }

    void fitToTriangles(const VertexTable& vt, const TriangleTable& tt);
    // Axes are the columns of the matrix.
    void setFromAxes(const VertexTable& vt, const TriangleTable& tt, const Matrix3f& axesMtx, const Vector3f& centre);
    void countSides(const VertexTable& vt, const TriangleTable& tt, int axis, int& positiveCount,
                    int& negativeCount) const;
    void chooseSplitPlane(const VertexTable& vt, const TriangleTable& tt);
    bool split(const VertexTable& vt, const TriangleTable& tt);
    void splitRecursive(const VertexTable& vt, const TriangleTable& tt, int minTriangles, int depth);

    // Not provided: reaching one ends the program.
    float calcPointDist(Vector3f& p);
    bool intersect(Vector3f& p);
    bool intersect(Sphere& s);
    bool intersect(VertexTable& vt, Triangle& t);
};

class OBBTree : public TriDivider {
public:
    static constexpr float kNoHeight = -128000.0f;

    OBB root;

    OBBTree();
    ~OBBTree() override;

    void build(VertexTable* vt, TriangleTable* tt, int minTriangles, int maxDepth);

    float getHeight(const Vector3f& point) override;
    TriIndexList* gatherTriLists(const Sphere& s) override;
    // The tree stream: vertices, triangles, then the root node record.
    bool read(Stream& s) override;
    // The triangle table and the root node over a vertex table already read.
    bool readOverVertices(Stream& s, VertexTable* vt);
    // A vertex table in the tree stream's form, for meshes that share one;
    // refused (false, one log line) when its count does not fit the stream.
    static bool readVertices(Stream& s, VertexTable& vt);
    void probeGround(GroundQuery& q) override;
    TriDivider* clone(const Matrix34f& m) override;

    // Nearest crossing of a segment given in world space; a is the tree's
    // local-to-world matrix, b its inverse.
    bool castSegment(SegmentQuery& q, const Matrix34f& a, const Matrix34f& b);
    // Collision response of a moving sphere against the tree placed by a.
    void traceMove(const Matrix34f& a, const Matrix34f& b, MoveQuery& q);
    // The same for a tree already in world space.
    void traceMoveLocal(MoveQuery& q);
};

// The collision code leaves what it allocates to the heap it was made on;
// these give it back where a refused read, an owner or a test must.
// The children below a tree node (recursively) and the node's own list.
void releaseNodes(OBB& node);
// A divider's vertex and triangle tables with their elements.
void releaseTables(TriDivider& d);

} // namespace Sys
