/*
 * Tests triangles against vertical probes, segments, spheres, cylinders and rectangles, mostly
 * through four planes per triangle: the face and one outward plane per edge. buildPlanes and
 * buildBoundingSphere must run on the current vertices before the tests that use their results. A
 * distance of zero or less from all three edge planes means a point lies over the face. The
 * vertical probe handles four triangles at once, with SSE2 or with a plain loop giving the same
 * mask layout.
 */
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "PlaneLanes.h"
#include "Sys/CollTables.h"
#include "Sys/Triangle.h"
#include "sysAssert.h"

namespace Sys {

#if defined(__SSE2__)
namespace {

// probeVertical's steps in four lanes: the face's height at (x, z), then
// which side of each edge plane that point lies; edgeOf(e) gives edge e's
// lanes as they are needed.
template <typename EdgeLanes>
int probeFour(const PlaneLanes& face, EdgeLanes edgeOf, float x, float z, float heights[4]) {
    const __m128 vx = _mm_set1_ps(x), vz = _mm_set1_ps(z);
    // Plane::getHeightAt: ((d - n.x x) - n.z z) / n.y; lanes facing down or
    // sideways divide too, and are refused below as probeVertical refuses them.
    const __m128 h = _mm_div_ps(_mm_sub_ps(_mm_sub_ps(face.d, _mm_mul_ps(face.x, vx)), _mm_mul_ps(face.z, vz)), face.y);
    // Strictly upward faces only. A sideways face divides by zero above, but its lane is already
    // false here, so the bad height is never reported as a hit.
    __m128 inside = _mm_cmpgt_ps(face.y, _mm_setzero_ps());
    // Zero counts as inside, so a point exactly on an edge shared by two upward faces can hit both
    // and does not fall between them.
    for (int e = 0; e < 3; ++e)
        inside = _mm_and_ps(inside, _mm_cmple_ps(planeDistances(edgeOf(e), vx, h, vz), _mm_setzero_ps()));
    _mm_storeu_ps(heights, h);
    // Bit n stands for lane n: hits in lanes 0 and 2 return 5. A height is written for every lane
    // but means something only where the bit is set.
    return _mm_movemask_ps(inside);
}

// Each row holds one component (normal x, y, z, then d) for four triangles. The unaligned loads
// put no alignment demand on the array.
PlaneLanes loadLanes(const float (&plane)[4][4]) {
    return {_mm_loadu_ps(plane[0]), _mm_loadu_ps(plane[1]), _mm_loadu_ps(plane[2]), _mm_loadu_ps(plane[3])};
}

} // namespace

// All four pointers are dereferenced, so a group of fewer triangles must still fill every entry.
int probeVerticalFour(const Triangle* const four[4], float x, float z, float heights[4]) {
    const PlaneLanes face =
        planeLanes(four[0]->trianglePlane, four[1]->trianglePlane, four[2]->trianglePlane, four[3]->trianglePlane);
    const auto edgeOf = [four](int e) {
        return planeLanes(four[0]->edgePlanes[e], four[1]->edgePlanes[e], four[2]->edgePlanes[e],
                          four[3]->edgePlanes[e]);
    };
    return probeFour(face, edgeOf, x, z, heights);
}

// Plane 0 is the face and planes 1 to 3 are the edges, the layout that TriangleLanes::set writes.
int probeVerticalLanes(const TriangleLanes& lanes, float x, float z, float heights[4]) {
    const auto edgeOf = [&lanes](int e) { return loadLanes(lanes.planes[1 + e]); };
    return probeFour(loadLanes(lanes.planes[0]), edgeOf, x, z, heights);
}
#else
int probeVerticalFour(const Triangle* const four[4], float x, float z, float heights[4]) {
    int inside = 0;
    for (int lane = 0; lane < 4; ++lane) {
        Vector3f at(x, 0.0f, z);
        if (four[lane]->probeVertical(at)) inside |= 1 << lane;
        heights[lane] = at.y;
    }
    return inside;
}

// Rebuilds four triangles with just their planes filled in, then shares the loop above. Their
// corner indices and spheres must not be relied on.
int probeVerticalLanes(const TriangleLanes& lanes, float x, float z, float heights[4]) {
    Triangle t[4];
    const Triangle* four[4] = {&t[0], &t[1], &t[2], &t[3]};
    for (int lane = 0; lane < 4; ++lane) {
        const auto plane = [&](int p) {
            return Plane(lanes.planes[p][0][lane], lanes.planes[p][1][lane], lanes.planes[p][2][lane],
                         lanes.planes[p][3][lane]);
        };
        t[lane].trianglePlane = plane(0);
        for (int e = 0; e < 3; ++e) t[lane].edgePlanes[e] = plane(1 + e);
    }
    return probeVerticalFour(four, x, z, heights);
}
#endif

namespace {

void setLane(TriangleLanes& lanes, int p, int lane, const Plane& plane) {
    lanes.planes[p][0][lane] = plane.normal.x;
    lanes.planes[p][1][lane] = plane.normal.y;
    lanes.planes[p][2][lane] = plane.normal.z;
    lanes.planes[p][3][lane] = plane.d;
}

} // namespace

// Copies the planes, so a lane has to be set again after its triangle's planes are rebuilt.
void TriangleLanes::set(int lane, const Triangle& t) {
    setLane(*this, 0, lane, t.trianglePlane);
    for (int e = 0; e < 3; ++e) setLane(*this, 1 + e, lane, t.edgePlanes[e]);
}

void TriangleLanes::setEmpty(int lane) {
    // A face normal pointing down can never pass the upward test, so an unused lane reports no hit
    // at any x and z.
    const Plane down(0.0f, -1.0f, 0.0f, 0.0f);
    for (int p = 0; p < 4; ++p) setLane(*this, p, lane, down);
}

// The index is not range checked; vt must be the table this triangle's corners refer to.
const Vector3f& Triangle::corner(const VertexTable& vt, int i) const { return vt.objects[vertices[i]]; }

void Triangle::buildPlanes(const VertexTable& vt) {
    const Vector3f& a = corner(vt, 0);
    const Vector3f& b = corner(vt, 1);
    const Vector3f& c = corner(vt, 2);

    // The operand order fixes which side is the front: corners (0, 0, 0), (1, 0, 0) and (0, 0, 1)
    // give the normal (0, 1, 0). Swapping two corners flips the face, and with it the vertical
    // probe's answer.
    Vector3f n = (c - a).cross(b - a);
    n.normalise();
    trianglePlane = Plane(n, a.dot(n));

    const Vector3f* from[3] = {&a, &b, &c};
    const Vector3f* to[3] = {&b, &c, &a};
    for (int i = 0; i < 3; i++) {
        // Points away from the triangle. In the example above the first edge gets (0, 0, -1), so
        // the third corner is at distance -1, inside. Edge i runs from corner i to the next one,
        // the same order the sphere tests walk.
        Vector3f en = (*from[i] - *to[i]).cross(n);
        en.normalise();
        edgePlanes[i] = Plane(en, from[i]->dot(en));
    }
}

void Triangle::buildBoundingSphere(const VertexTable& vt) {
    const Vector3f& a = corner(vt, 0);
    const Vector3f& b = corner(vt, 1);
    const Vector3f& c = corner(vt, 2);
    // Centred on the corners' average with the farthest corner as radius, so it encloses the
    // triangle but is not always the smallest such sphere.
    sphere.center = (a + b + c) * 0.33333334f;
    float r = 0.0f;
    for (const Vector3f* p : {&a, &b, &c}) {
        float d = sphere.center.distance(*p);
        if (d > r) r = d;
    }
    sphere.radius = r;
}

float Triangle::classifyAgainstPlane(const Plane& p, const VertexTable& vt) const {
    float d0 = p.calcDist(corner(vt, 0));
    float d1 = p.calcDist(corner(vt, 1));
    float d2 = p.calcDist(corner(vt, 2));
    float lo = std::fmin(d0, std::fmin(d1, d2));
    float hi = std::fmax(d0, std::fmax(d1, d2));
    // Non-zero only when all corners are strictly on one side. Distances 2, 3, 5 give 2, the
    // nearest; -1, -2, -4 give -4, the farthest; -1, 2, 3 give 0, as does a corner lying on the
    // plane.
    return (lo * hi > 0.0f) ? lo : 0.0f;
}

bool Triangle::hitSegment(const Segment& seg, float r, Vector3f& point) const {
    float depth;
    return hitSegmentDepth(seg, r, point, depth);
}

bool Triangle::hitSegmentDepth(const Segment& seg, float r, Vector3f& point, float& depth) const {
    const Vector3f dir = seg.end - seg.start;
    const float len = dir.length();
    if (len == 0.0f) return false;
    // The radius as a fraction of the segment's length: radius 2 on length 10 gives 0.2, so
    // crossings from t = -0.2 to 1.2 count.
    const float tol = r / len;

    const float nd = trianglePlane.normal.dot(dir);
    // dir is not normalised, so this compares the segment's travel along the normal, in world
    // units, and not an angle. Very short segments take the parallel branch too.
    if (std::fabs(nd) >= 0.01f) {
        float t = (trianglePlane.d - trianglePlane.normal.dot(seg.start)) / nd;
        if (t < -tol || t > 1.0f + tol) return false;
        Vector3f p = seg.start + dir * t;
        // point and depth are written before the edge test, so they may change even when the
        // result is false.
        point = p;
        depth = r - trianglePlane.calcDist(p);
        return edgePlanes[0].calcDist(p) <= r && edgePlanes[1].calcDist(p) <= r && edgePlanes[2].calcDist(p) <= r;
    }

    // Nearly parallel to the plane: cross the edge planes instead.
    if (std::fabs(trianglePlane.calcDist(seg.start)) > r) return false;
    for (const Plane& e : edgePlanes) {
        float ed = e.normal.dot(dir);
        // Written as a negated comparison so that a NaN is skipped along with edges parallel to
        // the segment.
        if (!(std::fabs(ed) > 0.01f)) continue;
        float t = (e.d - e.normal.dot(seg.start)) / ed;
        if (t > -tol && t < 1.0f + tol) {
            Vector3f p = seg.start + dir * t;
            point = p;
            float h = trianglePlane.calcDist(p);
            depth = r - h;
            // The first edge plane crossed within range settles the result; later edges are not
            // tried.
            return std::fabs(h) < r;
        }
    }
    return false;
}

// Sphere against one edge.

bool Sphere::touchesSegment(const Segment& seg) const {
    const Vector3f& a = seg.start;
    const Vector3f& b = seg.end;
    // Both ends are tested first, which is why a centre projecting beyond either end can be
    // rejected below without another distance check.
    if (a.distance(center) <= radius) return true;
    if (b.distance(center) <= radius) return true;
    Vector3f u = b - a;
    float len = u.normalise();
    Vector3f ac = center - a;
    float t = u.dot(ac);
    if (t < 0.0f || t > len) return false;
    // What is left after removing the part along the edge is the perpendicular offset from it.
    return (ac - u * t).length() <= radius;
}

bool Sphere::touchesSegmentAt(const Segment& seg, Vector3f& point) const {
    const Vector3f& a = seg.start;
    const Vector3f& b = seg.end;
    if (a.distance(center) <= radius) {
        point = a;
        return true;
    }
    if (b.distance(center) <= radius) {
        point = b;
        return true;
    }
    Vector3f u = b - a;
    float len = u.normalise();
    Vector3f ap = point - a;
    float t = u.dot(ap);
    if (t >= 0.0f && t <= len && (ap - u * t).length() <= radius) {
        point = a + u * t;
        return true;
    }
    return false;
}

// On a hit, normal points from the edge to the centre and depth is how far to move along it to
// just touch. Neither is written on a miss.
bool Sphere::pushFromSegment(const Segment& seg, Vector3f& normal, float& depth) const {
    const Vector3f& a = seg.start;
    const Vector3f& b = seg.end;
    Vector3f u = b - a;
    float len = u.normalise();
    Vector3f ac = center - a;
    float t = u.dot(ac);

    // Beyond the ends the nearest point of the segment is an end, so the push goes straight away
    // from that corner.
    if (t < 0.0f || t > len) {
        for (const Vector3f* end : {&a, &b}) {
            Vector3f toCentre = center - *end;
            float dist = toCentre.length();
            if (dist <= radius) {
                toCentre.normalise();
                normal = toCentre;
                depth = radius - dist;
                return true;
            }
        }
        return false;
    }

    Vector3f w = ac - u * t;
    float dist = w.length();
    if (dist > 0.0f) {
        if (dist < radius) {
            // With radius 5 and a centre 3 from the edge, the depth is 2. Dividing by dist is
            // possible because zero is handled separately below.
            normal = w / dist;
            depth = radius - dist;
            return true;
        }
        return false;
    }
    if (radius > 0.0f) {
        // A centre exactly on the edge gives no direction to push in, so the normal is zero while
        // the depth is the full radius. Callers have to allow for a hit with a zero normal.
        normal = Vector3f(0, 0, 0);
        depth = radius;
        return true;
    }
    return false;
}

// Sphere tests.

bool Triangle::hitSphere(const VertexTable& vt, const Sphere& s) const {
    const Vector3f& c = s.center;
    const float r = s.radius;
    // The plane and edge distances are cheap and reject most far spheres before the square roots
    // of the edge tests.
    if (std::fabs(trianglePlane.calcDist(c)) > r) return false;
    float e0 = edgePlanes[0].calcDist(c), e1 = edgePlanes[1].calcDist(c), e2 = edgePlanes[2].calcDist(c);
    if (e0 > r || e1 > r || e2 > r) return false;
    for (int i = 0; i < 3; i++) {
        if (s.touchesSegment(Segment(corner(vt, i), corner(vt, (i + 1) % 3)))) return true;
    }
    // With no edge touched, the sphere can only meet the face itself, which needs its centre over
    // the interior.
    return e0 <= 0.0f && e1 <= 0.0f && e2 <= 0.0f;
}

bool Triangle::edgeContact(const VertexTable& vt, const Vector3f& c, float r, Vector3f& point) const {
    Sphere s(c, r);
    // Edges are tried in corner order and the first one reported wins, not the closest.
    for (int i = 0; i < 3; i++) {
        if (s.touchesSegmentAt(Segment(corner(vt, i), corner(vt, (i + 1) % 3)), point)) return true;
    }
    return false;
}

bool Triangle::hitSphereAt(const VertexTable& vt, const Sphere& s, Vector3f& point) const {
    const Vector3f& c = s.center;
    const float r = s.radius;
    const float h = trianglePlane.calcDist(c);
    if (std::fabs(h) > r) return false;
    if (edgeContact(vt, c, r, point)) return true;
    // Drops the centre onto the face's plane before the edge tests.
    Vector3f q = c - trianglePlane.normal * h;
    if (edgePlanes[0].calcDist(q) <= 0.0f && edgePlanes[1].calcDist(q) <= 0.0f && edgePlanes[2].calcDist(q) <= 0.0f) {
        // This is the sphere's own point furthest against the normal, which lies on the plane only
        // when the sphere just touches it.
        point = c - trianglePlane.normal * r;
        return true;
    }
    return false;
}

bool Triangle::hitSphereFront(const VertexTable& vt, const Sphere& s, Vector3f& point) const {
    const Vector3f& c = s.center;
    const float r = s.radius;
    // Only the front side is limited: a centre at distance -100 passes this test, unlike in
    // hitSphereAt, where the distance is taken without its sign.
    if (trianglePlane.calcDist(c) > r) return false;
    float e0 = edgePlanes[0].calcDist(c), e1 = edgePlanes[1].calcDist(c), e2 = edgePlanes[2].calcDist(c);
    if (e0 > r || e1 > r || e2 > r) return false;
    if (edgeContact(vt, c, r, point)) return true;
    if (e0 <= 0.0f && e1 <= 0.0f && e2 <= 0.0f) {
        point = c - trianglePlane.normal * r;
        return true;
    }
    return false;
}

bool Triangle::resolveSphere(const VertexTable& vt, SphereHit& hit) const {
    const Vector3f c = hit.center;
    const float r = hit.radius;
    const float dist = trianglePlane.calcDist(c);

    switch (hit.mode) {
    case SphereHit::TwoSided:
        if (std::fabs(dist) > r) return false;
        break;
    case SphereHit::FrontSide:
        // Allows some sinking behind the face: with radius 10, distances from -15 to 10 go on to
        // the edge tests.
        if (dist > r || dist < -5.0f - r) return false;
        break;
    case SphereHit::Swept:
        // A sphere that moved is judged by its path alone, so a fast one that ends up beyond the
        // face is still caught. One that stood still has no path and falls through to the overlap
        // tests.
        if (!(hit.prevCenter == c)) {
            bool crossed = hitSegmentDepth(Segment(hit.prevCenter, c), r, hit.contact, hit.depth);
            if (crossed) hit.normal = trianglePlane.normal;
            return crossed;
        }
        if (dist > r) return false;
        break;
    default: break;
    }

    // Outside any edge plane the face cannot push the sphere, only an edge or corner can. The
    // first edge in reach decides the normal and depth.
    if (edgePlanes[0].calcDist(c) > 0.0f || edgePlanes[1].calcDist(c) > 0.0f || edgePlanes[2].calcDist(c) > 0.0f) {
        Sphere s(c, r);
        for (int i = 0; i < 3; i++) {
            if (s.pushFromSegment(Segment(corner(vt, i), corner(vt, (i + 1) % 3)), hit.normal, hit.depth)) {
                hit.contact = c - hit.normal * r;
                return true;
            }
        }
        return false;
    }

    hit.normal = trianglePlane.normal;
    // Moving the centre by depth along the normal leaves it exactly one radius in front: at radius
    // 10, distance 4 gives 6 and distance -3 gives 13.
    hit.depth = r - dist;
    hit.contact = c - trianglePlane.normal * r;
    return true;
}

bool Triangle::hitCylinder(const Cylinder& cyl, float& depth) const {
    const float k = cyl.length * 0.5f;
    const Vector3f lower = cyl.center - cyl.axis * k;
    const Vector3f upper = cyl.center + cyl.axis * k;
    auto projectedRadius = [&](const Vector3f& m) {
        float am = cyl.axis.dot(m);
        // Reach of the round side along m: zero when the axis is parallel to m, the full radius
        // when it is perpendicular. This holds only for a unit axis and unit m.
        return cyl.radius * fastSqrt(1.0f - am * am);
    };

    // A cylinder wholly outside one edge plane misses, as every other test
    // of the triangle rejects a shape on the outer side of an edge.
    for (const Plane& e : edgePlanes) {
        float s = projectedRadius(e.normal);
        // Both ends must lie outside the same edge plane. A cylinder leaning across it goes on to
        // the face test.
        if (e.calcDist(lower) - s > 0.0f && e.calcDist(upper) - s > 0.0f) return false;
    }

    const float s = projectedRadius(trianglePlane.normal);
    const float lo = trianglePlane.calcDist(lower) - s;
    const float hi = trianglePlane.calcDist(upper) + s;
    if (lo * hi > 0.0f) return false;
    depth = (lo < 0.0f) ? -lo : -hi;
    return true;
}

// A coarse test that needs no vertex table. It relies on buildBoundingSphere having run, and a
// true result means only that the triangle may be hit.
bool Triangle::boundingSphereTouches(const Sphere& s) const {
    return s.center.distance(sphere.center) <= s.radius + sphere.radius;
}

// Compares bounding boxes, so a rectangle beside a slanted edge can pass without touching the
// triangle. The rectangle's y is the world's z, and touching borders count as overlap.
bool Triangle::overlapsRectXZ(const VertexTable& vt, const Rect<float>& rect) const {
    constexpr float kLimit = 12800000.0f;
    auto clamp = [](float v) { return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v); };
    float minX = kLimit, maxX = -kLimit, minZ = kLimit, maxZ = -kLimit;
    for (int i = 0; i < 3; i++) {
        const Vector3f& p = corner(vt, i);
        float x = clamp(p.x), z = clamp(p.z);
        minX = std::fmin(minX, x);
        maxX = std::fmax(maxX, x);
        minZ = std::fmin(minZ, z);
        maxZ = std::fmax(maxZ, z);
    }
    if (minX > rect.p2.x || maxX < rect.p1.x) return false;
    if (minZ > rect.p2.y || maxZ < rect.p1.y) return false;
    return true;
}

bool Triangle::intersectOptimistic(Sphere&, Vector3f&) {
    sysUnimplemented("bool Sys::Triangle::intersectOptimistic(Sys::Sphere&, Vector3f&)");
}

} // namespace Sys
