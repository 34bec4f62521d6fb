// Query records of the moving-sphere trace and the segment cast that the
// map, platform and creature code fill and the collision tree answers.
#pragma once

#include <cstdint>

#include "Delegate.h"
#include "Matrix34f.h"
#include "Sys/Sphere.h"
#include "Vector3.h"

namespace Sys {

struct Triangle;
struct TriangleTable;
struct VertexTable;

// Told of every triangle a trace hits (the map code's hit triangle list).
class HitRecorder {
public:
    virtual void addTransformed(const Matrix34f& localToWorld, Triangle* tri, VertexTable* vertices, int index) = 0;

protected:
    ~HitRecorder() = default;
};

// A moving sphere traced against a mesh.
struct MoveQuery {
    Sphere* sphere = nullptr;     // its centre is moved in place
    Vector3f* velocity = nullptr; // changed in place
    float bounce = 0;             // 0 stops the normal component, 1 reflects it
    // Called with the contact point and the normal of every hit; it may change the normal.
    IDelegate2<Vector3f&, Vector3f&>* hitCallback = nullptr;
    uint8_t mode = 0;          // SphereHit mode: 0 two-sided, 1 front side, 2 swept
    bool cylinderBody = false; // the map's own trace tests a cylinder instead
    Vector3f cylinderAxis;
    float cylinderLength = 0;
    float wallLimit = 0;  // |n.y| at most this: wall
    float floorLimit = 0; // n.y at least this: floor
    Triangle* floorTriangle = nullptr;
    Triangle* wallTriangle = nullptr;
    Triangle* ceilingTriangle = nullptr;
    Vector3f floorNormal;
    Vector3f wallNormal;
    Vector3f ceilingNormal;
    HitRecorder* hitRecorder = nullptr;
};

// A segment cast against platforms.
struct SegmentQuery {
    Vector3f start;
    Vector3f end;
    float radius = 0;                       // tolerance of the segment test
    bool wallsOnly = false;                 // only triangles with -0.1 < n.y < 0.5
    Sphere bounds;                          // filled by the query
    TriangleTable* triangleTable = nullptr; // filled by the query
    Vector3f hitPoint;                      // in world space
    float bestSqrDistance = 0;              // running value, set large by the caller
    float hitNormalY = 0;
};

} // namespace Sys
