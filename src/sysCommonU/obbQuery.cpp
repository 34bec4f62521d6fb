// Queries of the oriented-box tree: ground heights, candidate lists, segment
// casts and the moving-sphere response.
#include <cmath>

#include "Sys/OBBTree.h"

namespace Sys {

namespace {

// Which children a sphere probe reaches at an inner node.
enum Reach { PositiveOnly, NegativeOnly, Both };

// A sphere that touches the plane reaches both children. With radius 2, a distance of 3 gives the
// positive side, -3 the negative side, and 1 or exactly 2 gives both.
Reach sphereReach(const OBB& node, const Vector3f& c, float r) {
    float d = node.dividePlane.calcDist(c);
    if (d > r) return PositiveOnly;
    if (d < -r) return NegativeOnly;
    return Both;
}

Reach verticalReach(const OBB& node, const Vector3f& point) {
    const Plane& p = node.dividePlane;
    float d;
    if (p.normal.y != 0.0f) {
        // A vertical line crosses a plane that is not upright, so neither side can be ruled out.
        // The point moved onto the plane has a distance of about zero and the result is normally
        // Both. Only an upright plane separates points by side, with a slack of 0.01.
        Vector3f onPlane(point.x, p.getHeightAt(point.x, point.z), point.z);
        d = p.calcDist(onPlane);
    } else {
        d = p.calcDist(point);
    }
    if (d > 0.01f) return PositiveOnly;
    if (d < -0.01f) return NegativeOnly;
    return Both;
}

// Walks to the leaves that `reach` lets through, positive side first. A
// stored node may carry one child only; the missing side holds nothing.
template <typename ReachFn, typename Leaf>
void descend(OBB* node, const ReachFn& reach, Leaf&& leaf) {
    if (!node) return;
    if (node->isLeaf()) {
        leaf(*node);
        return;
    }
    // Each test excludes one side, so Both passes the two of them. A triangle that straddles a
    // plane is listed in both children by OBB::split(), so a leaf callback can meet the same
    // triangle more than once in one walk.
    Reach r = reach(*node);
    if (r != NegativeOnly) descend(node->positive, reach, leaf);
    if (r != PositiveOnly) descend(node->negative, reach, leaf);
}

template <typename Leaf>
void descendVertical(OBB* node, const Vector3f& point, Leaf&& leaf) {
    descend(
        node, [&](const OBB& n) { return verticalReach(n, point); }, leaf);
}

// The sphere's centre is read afresh at every node, so pushes made in an
// earlier leaf steer the rest of the walk.
template <typename Leaf>
void descendSphere(OBB* node, const Sphere& s, Leaf&& leaf) {
    descend(
        node, [&](const OBB& n) { return sphereReach(n, s.center, s.radius); }, leaf);
}

// Returns the leaves' own index lists chained as siblings, with no allocation. The chain lives in
// the tree's nodes and holds until the next gather over the same leaves relinks them.
TriIndexList* gatherNode(OBB* node, const Sphere& s) {
    if (!node) return nullptr;
    if (node->isLeaf()) {
        TriIndexList& list = node->triangles;
        // Links left by an earlier gather must go first, or concat() would run on into the old
        // chain.
        list.next = list.prev = list.parent = list.child = nullptr;
        return &list;
    }
    Reach reach = sphereReach(*node, s.center, s.radius);
    TriIndexList* pos = reach != NegativeOnly ? gatherNode(node->positive, s) : nullptr;
    TriIndexList* neg = reach != PositiveOnly ? gatherNode(node->negative, s) : nullptr;
    // Either side may come back null. When both exist, concat() walks to the end of the positive
    // chain, which may already hold several leaves.
    if (!pos) return neg;
    if (neg) pos->concat(neg);
    return pos;
}

} // namespace

// Keeps the highest surface hit on the vertical through the point, without comparing it with
// point.y here. With no hit, kNoHeight comes back.
float OBBTree::getHeight(const Vector3f& point) {
    float best = kNoHeight;
    descendVertical(&root, point, [&](OBB& leaf) {
        for (int i = 0; i < leaf.triangles.num; i++) {
            // probeVertical() leaves the surface height in its argument, so each triangle gets a
            // fresh copy of the point.
            Vector3f at = point;
            if (triangleTable->objects[leaf.triangles.objects[i]].probeVertical(at) && at.y > best) best = at.y;
        }
    });
    return best;
}

// The lists are candidates: the walk tests divide planes, not triangles. Null means that no leaf
// was reached.
TriIndexList* OBBTree::gatherTriLists(const Sphere& s) { return gatherNode(&root, s); }

// Both extremes are updated whatever pickLowest says, while result, normal and found follow the
// chosen one. For surfaces at 10 and 40 with pickLowest set, result is the triangle at 10 and
// highest still becomes 40. The starting values of lowest and highest come from the caller, so one
// query can be carried over several trees.
void OBBTree::probeGround(GroundQuery& q) {
    q.triangleTable = triangleTable;
    descendVertical(&root, q.position, [&](OBB& leaf) {
        for (int i = 0; i < leaf.triangles.num; i++) {
            Triangle& t = triangleTable->objects[leaf.triangles.objects[i]];
            Vector3f at = q.position;
            if (!t.probeVertical(at)) continue;
            if (at.y < q.lowest) {
                q.lowest = at.y;
                if (q.pickLowest) {
                    q.result = &t;
                    q.normal = t.trianglePlane.normal;
                    q.found = true;
                }
            }
            if (at.y > q.highest) {
                q.highest = at.y;
                if (!q.pickLowest) {
                    q.result = &t;
                    q.normal = t.trianglePlane.normal;
                    q.found = true;
                }
            }
        }
    });
}

// Here b takes world points into tree space and a takes them back. The result says that some
// triangle was crossed, even if an earlier hit in q was nearer and q.hitPoint stays as it was.
bool OBBTree::castSegment(SegmentQuery& q, const Matrix34f& a, const Matrix34f& b) {
    const Vector3f worldStart = q.start, worldEnd = q.end;
    const Vector3f localStart = b.mtxMult(worldStart);
    const Vector3f localEnd = b.mtxMult(worldEnd);
    // The radius is the whole length, not half: a segment of length 10 gets radius 10 though its
    // ends lie 5 from the centre.
    const Sphere bounds((localStart + localEnd) * 0.5f, worldStart.distance(worldEnd));
    if (!bounds.intersect(root.sphere)) return false;

    q.triangleTable = triangleTable;
    // The query holds tree-space ends during the walk; the world ends are put back before
    // returning, while q.bounds stays in tree space.
    q.start = localStart;
    q.end = localEnd;
    q.bounds = bounds;

    bool crossed = false;
    const Segment seg(localStart, localEnd);
    descendSphere(&root, bounds, [&](OBB& leaf) {
        for (int i = 0; i < leaf.triangles.num; i++) {
            const Triangle& t = triangleTable->objects[leaf.triangles.objects[i]];
            const float ny = t.trianglePlane.normal.y;
            // An upright wall has ny = 0 and passes; a slope with ny = 0.5 or more is skipped. The
            // normal is the tree-space one, and so is hitNormalY.
            if (q.wallsOnly && !(ny > -0.1f && ny < 0.5f)) continue;
            Vector3f p;
            if (!t.hitSegment(seg, q.radius, p)) continue;
            crossed = true;
            float sq = p.sqrDistance(localStart);
            if (sq < q.bestSqrDistance) {
                q.bestSqrDistance = sq;
                q.hitPoint = a.mtxMult(p);
                q.hitNormalY = ny;
            }
        }
    });

    q.start = worldStart;
    q.end = worldEnd;
    return crossed;
}

namespace {

// Sphere descent of a trace; with `a` and `b` set the centre is in tree space
// and contacts and normals go out to world space through them.
void traceLeaves(OBBTree& tree, MoveQuery& q, const Matrix34f* a, const Matrix34f* b) {
    Sphere& s = *q.sphere;
    // Velocity changes in place at each contact. For a unit normal and v.dot(normal) = -4, bounce
    // 0 leaves 0 along the normal, bounce 0.5 leaves 2 and bounce 1 leaves 4.
    Vector3f& v = *q.velocity;
    descendSphere(&tree.root, s, [&](OBB& leaf) {
        for (int i = 0; i < leaf.triangles.num; i++) {
            const int index = leaf.triangles.objects[i];
            Triangle& t = tree.triangleTable->objects[index];
            SphereHit hit;
            // Both centres are the current one, so each triangle is resolved against the position
            // left by the contacts before it.
            hit.prevCenter = s.center;
            hit.center = s.center;
            hit.radius = s.radius;
            hit.mode = q.mode;
            if (!t.resolveSphere(*tree.vertexTable, hit)) continue;

            Vector3f contact = a ? a->mtxMult(hit.contact) : hit.contact;
            // Since b leads from world to tree space, its transpose carries the normal the other
            // way.
            Vector3f normal = b ? b->mtxMultDirTransposed(hit.normal) : hit.normal;
            if (q.hitCallback) q.hitCallback->invoke(contact, normal);
            if (a && q.hitRecorder) q.hitRecorder->addTransformed(*a, &t, tree.vertexTable, index);

            // The floor test comes first, then the wall test, and whatever fits neither is filed
            // as ceiling. A later contact of the same kind replaces the earlier one.
            if (normal.y >= q.floorLimit) {
                q.floorTriangle = &t;
                q.floorNormal = normal;
            } else if (std::fabs(normal.y) <= q.wallLimit) {
                q.wallTriangle = &t;
                q.wallNormal = normal;
            } else {
                q.ceilingTriangle = &t;
                q.ceilingNormal = normal;
            }
            // Reflected whatever its direction relative to the normal.
            v -= normal * (v.dot(normal) * (1.0f + q.bounce));
            // The push uses the normal of the triangle test.
            s.center += hit.normal * hit.depth;
        }
    });
}

} // namespace

void OBBTree::traceMove(const Matrix34f& a, const Matrix34f& b, MoveQuery& q) {
    Sphere& s = *q.sphere;
    s.center = b.mtxMult(s.center);
    if (s.intersect(root.sphere)) traceLeaves(*this, q, &a, &b);
    // Needed on a miss as well, because the centre was already moved into tree space.
    s.center = a.mtxMult(s.center);
}

// Sphere and velocity are taken in the tree's own space, and without a matrix q.hitRecorder is not
// called.
void OBBTree::traceMoveLocal(MoveQuery& q) {
    if (q.sphere->intersect(root.sphere)) traceLeaves(*this, q, nullptr, nullptr);
}

} // namespace Sys
