/*
 * Builds the matrices that stretch and place a unit shadow volume under a joint or between two
 * points. Each node works out its points, from its joint's world matrix or from its arguments, and
 * hands them to a tube or sphere placement, which writes four columns into the node's matrix: two
 * axes across the volume, one along the light, and the place. The tube nodes that compute an end
 * point also return it, so that a caller can start the next tube there.
 */
#include "Game/Bosses/JointShadowShapes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "SysShape/Model.h"

namespace Game {

namespace {

// Shadow volumes reach this far below the reference height.
constexpr float kVolumeDepth = 100.0f;

// A row a store where the machine has four-float stores: twelve stores of
// one float each cost more than the rest of a node's placement.
void setColumns(Matrix34f& out, const Vector3f& c0, const Vector3f& c1, const Vector3f& c2, const Vector3f& c3) {
#if defined(__SSE2__)
    // _mm_setr_ps puts its first argument at the lowest address, so each store writes one row with
    // the columns in order. The unaligned store asks nothing of the matrix's alignment.
    _mm_storeu_ps(out.m[0], _mm_setr_ps(c0.x, c1.x, c2.x, c3.x));
    _mm_storeu_ps(out.m[1], _mm_setr_ps(c0.y, c1.y, c2.y, c3.y));
    _mm_storeu_ps(out.m[2], _mm_setr_ps(c0.z, c1.z, c2.z, c3.z));
#else
    const Vector3f* columns[4] = {&c0, &c1, &c2, &c3};
    for (int c = 0; c < 4; ++c) {
        out.m[0][c] = columns[c]->x;
        out.m[1][c] = columns[c]->y;
        out.m[2][c] = columns[c]->z;
    }
#endif
}

} // namespace

void placeTubeShadow(Matrix34f& out, const ShadowShapeParms& parms, const Vector3f& a, const Vector3f& e) {
    const Vector3f& n = parms.lightDir;
    const Vector3f half = (e - a) * 0.5f;
    const Vector3f mid = (a + e) * 0.5f;
    // A tube along the light has no side: its side axis stays zero, finite.
    Vector3f side = half.cross(n);
    side.normalise();
    // Measured from the lifted middle of the tube: with mid.y 30, a light of (0, 1, 0), lift 5 and
    // a reference height of 10 it is 30 + 5 - 10 + 100 = 125.
    const float height = mid.y + n.y * parms.lift - parms.position.y + kVolumeDepth;
    setColumns(out, half, n * height, side * parms.width, mid + n * parms.lift);
}

// Depends on the parameters alone, so one result serves all the spheres placed with the same ones.
// With width w and a light of (0, 1, 0) the cross product points along z and the result is (0, 0,
// w).
Vector3f sphereShadowSide(const ShadowShapeParms& parms) {
    const Vector3f across(parms.width, 0.0f, 0.0f);
    Vector3f side = across.cross(parms.lightDir);
    side.normalise();
    return side * parms.width;
}

// The side must come from sphereShadowSide with these same parms, or the axes no longer fit
// together.
void placeSphereShadow(Matrix34f& out, const ShadowShapeParms& parms, const Vector3f& p, const Vector3f& side) {
    const Vector3f& n = parms.lightDir;
    const Vector3f across(parms.width, 0.0f, 0.0f);
    const float height = p.y - parms.position.y + kVolumeDepth;
    setColumns(out, across, n * height, side, p + n * parms.lift);
}

void placeSphereShadow(Matrix34f& out, const ShadowShapeParms& parms, const Vector3f& p) {
    placeSphereShadow(out, parms, p, sphereShadowSide(parms));
}

// Takes the point (offsetX, offsetY, 0) from the joint's space into the world; the matrix's third
// column is left out because z is 0. The joint must be set.
Vector3f JointShadowShapeNode::offsetPoint(const ShadowShapeParms& parms) const {
    const pc_mtx34& m = *joint->getWorldMatrix();
    const float x = parms.offsetX, y = parms.offsetY;
    return Vector3f(m[0][0] * x + m[0][1] * y + m[0][3], m[1][0] * x + m[1][1] * y + m[1][3],
                    m[2][0] * x + m[2][1] * y + m[2][3]);
}

void TubeShadowTransNode::computeShadowMatrix(const ShadowShapeParms& parms, Vector3f& outStart, Vector3f& outEnd) {
    const pc_mtx34& m = *joint->getWorldMatrix();
    outStart = Vector3f(m[0][3], m[1][3], m[2][3]);
    outEnd = offsetPoint(parms);
    placeTubeShadow(*mMatrix, parms, outStart, outEnd);
}

void TubeShadowSetNode::computeShadowMatrix(const ShadowShapeParms& parms, const Vector3f& start, Vector3f& outEnd) {
    outEnd = offsetPoint(parms);
    placeTubeShadow(*mMatrix, parms, start, outEnd);
}

void TubeShadowPosNode::computeShadowMatrix(const ShadowShapeParms& parms, const Vector3f& a, const Vector3f& b) {
    placeTubeShadow(*mMatrix, parms, a, b);
}

void SphereShadowNode::computeShadowMatrix(const ShadowShapeParms& parms, const Vector3f& centre) {
    placeSphereShadow(*mMatrix, parms, centre);
}

void SphereShadowNode::computeShadowMatrix(const ShadowShapeParms& parms, const Vector3f& centre,
                                           const Vector3f& side) {
    placeSphereShadow(*mMatrix, parms, centre, side);
}

} // namespace Game
