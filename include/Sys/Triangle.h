// The unit of all map and platform collision: a triangle of a collision
// mesh with its precomputed planes and bounding sphere.
#pragma once

#include <cstdint>

#include "MapCode/MapCode.h"
#include "Plane.h"
#include "Rect.h"
#include "Sys/Cylinder.h"
#include "Sys/Sphere.h"
#include "Vector3.h"

namespace Sys {

struct VertexTable;

struct Segment {
    Vector3f start;
    Vector3f end;

    constexpr Segment() = default;
    constexpr Segment(const Vector3f& s, const Vector3f& e) : start(s), end(e) {}
};

// Record of the moving-sphere test Triangle::resolveSphere.
struct SphereHit {
    enum Mode : uint8_t { TwoSided = 0, FrontSide = 1, Swept = 2 };

    Vector3f prevCenter; // where the sphere was before this step (swept mode)
    Vector3f center;
    float radius = 0;
    uint8_t mode = TwoSided;
    // Results.
    Vector3f normal;
    float depth = 0;
    Vector3f contact;
};

struct Triangle {
    int vertices[3] = {0, 0, 0}; // corners A, B, C in the vertex table
    Plane trianglePlane;         // unit normal (C - A) x (B - A), d = A . n
    Plane edgePlanes[3];         // through A-B, B-C, C-A, normals pointing out
    Sphere sphere;               // centre of the corners, radius to the farthest
    MapCode::Code code;

    Triangle() = default;

    const Vector3f& corner(const VertexTable& vt, int i) const;

    void buildPlanes(const VertexTable& vt);
    void buildBoundingSphere(const VertexTable& vt);

    // The smallest corner distance when all corners lie strictly on one side
    // (its sign tells which), else 0.
    float classifyAgainstPlane(const Plane& p, const VertexTable& vt) const;
    // Vertical probe: false for walls and ceilings (n.y <= 0); otherwise sets
    // point.y to the plane's height at x, z and answers whether that point
    // lies inside all three edge planes.
    bool probeVertical(Vector3f& point) const;
    // Segment crossing with tolerance r; point receives the crossing.
    bool hitSegment(const Segment& seg, float r, Vector3f& point) const;
    bool hitSegmentDepth(const Segment& seg, float r, Vector3f& point, float& depth) const;
    bool hitSphere(const VertexTable& vt, const Sphere& s) const;
    // Two-sided, with a contact point.
    bool hitSphereAt(const VertexTable& vt, const Sphere& s, Vector3f& point) const;
    // Front side only, with a contact point.
    bool hitSphereFront(const VertexTable& vt, const Sphere& s, Vector3f& point) const;
    // Moving-sphere test: normal, depth and contact point into the record.
    bool resolveSphere(const VertexTable& vt, SphereHit& hit) const;
    bool hitCylinder(const Cylinder& c, float& depth) const;
    bool boundingSphereTouches(const Sphere& s) const;
    // Whether the ground plan of the triangle overlaps the rectangle (min x,
    // min z, max x, max z); touching counts.
    bool overlapsRectXZ(const VertexTable& vt, const Rect<float>& rect) const;
    // Not provided: reaching it ends the program.
    bool intersectOptimistic(Sphere& s, Vector3f& point);

private:
    bool edgeContact(const VertexTable& vt, const Vector3f& c, float r, Vector3f& point) const;
};

// Inline: a ground query probes every triangle of its cells.
inline bool Triangle::probeVertical(Vector3f& point) const {
    if (trianglePlane.normal.y <= 0.0f) return false;
    point.y = trianglePlane.getHeightAt(point.x, point.z);
    return edgePlanes[0].calcDist(point) <= 0.0f && edgePlanes[1].calcDist(point) <= 0.0f &&
           edgePlanes[2].calcDist(point) <= 0.0f;
}

// probeVertical of four triangles at one (x, z): bit `lane` of the result
// says whether that triangle answers, and then heights[lane] is its height. Every lane takes probeVertical's steps in its order, so heights
// and answers are its own bit for bit; a ground query over a cell's many
// triangles then branches once per four instead of once per plane.
int probeVerticalFour(const Triangle* const four[4], float x, float z, float heights[4]);

// Four triangles' face and edge planes held as a probe of four reads them:
// planes[0] the faces, planes[1 + e] edge e's, each as normal x, y, z and d
// of lanes 0 to 3. A grid cell laid out so is read whole, in order, instead
// of each triangle's planes gathered from its record.
struct TriangleLanes {
    float planes[4][4][4];

    void set(int lane, const Triangle& t);
    // A lane no probe answers: its face looks down.
    void setEmpty(int lane);
};

// probeVerticalFour of the four triangles the lanes hold, to the bit.
int probeVerticalLanes(const TriangleLanes& lanes, float x, float z, float heights[4]);

} // namespace Sys
