// Defined in src/plugProjectBrasselU/shadows.
// The placements of the tube and sphere shadow volumes that follow a boss's
// limbs: each writes its joint-shadow node's matrix (columns 0 to 2 the
// volume's axes, column 3 its position) from the caller's shape record.
// The bosses' shadow managers place one per limb segment every frame.
#pragma once

#include "Game/ShadowMgr.h"
#include "Matrix34f.h"
#include "Vector3.h"

namespace SysShape {
struct Joint;
}

namespace Game {

// Filled by the caller each frame.
struct ShadowShapeParms {
    Vector3f position{0.0f, 0.0f, 0.0f};  // its y is the height shadows are measured from
    Vector3f lightDir{0.0f, -1.0f, 0.0f}; // taken as it is, not normalised
    float offsetX = 0.0f;                 // a point in the node joint's local XY plane
    float offsetY = 0.0f;
    float width = 0.0f;
    float lift = 0.0f; // along the light direction
};

// The volume of a tube from a to e, and of a sphere at p.
void placeTubeShadow(Matrix34f& out, const ShadowShapeParms& parms, const Vector3f& a, const Vector3f& e);
void placeSphereShadow(Matrix34f& out, const ShadowShapeParms& parms, const Vector3f& p);
// A sphere's side column depends on its width and the light alone, so
// spheres of one size share it (a square root and three divisions each):
// `side` is sphereShadowSide of the same parms.
Vector3f sphereShadowSide(const ShadowShapeParms& parms);
void placeSphereShadow(Matrix34f& out, const ShadowShapeParms& parms, const Vector3f& p, const Vector3f& side);

// A joint-shadow node placed from one joint of the boss's model.
class JointShadowShapeNode : public JointShadowNode {
public:
    JointShadowShapeNode(int viewCount, SysShape::Joint* joint_) : JointShadowNode(viewCount), joint(joint_) {}
    ~JointShadowShapeNode() override {}

    // The world point of (offset x, offset y, 0) through the joint.
    Vector3f offsetPoint(const ShadowShapeParms& parms) const;

    SysShape::Joint* joint;
};

// From the joint's own place to its offset point.
class TubeShadowTransNode : public JointShadowShapeNode {
public:
    using JointShadowShapeNode::JointShadowShapeNode;
    void computeShadowMatrix(const ShadowShapeParms& parms, Vector3f& outStart, Vector3f& outEnd);
};

// From a given start (the previous segment's end) to the joint's offset point.
class TubeShadowSetNode : public JointShadowShapeNode {
public:
    using JointShadowShapeNode::JointShadowShapeNode;
    void computeShadowMatrix(const ShadowShapeParms& parms, const Vector3f& start, Vector3f& outEnd);
};

// Between two given points.
class TubeShadowPosNode : public JointShadowShapeNode {
public:
    using JointShadowShapeNode::JointShadowShapeNode;
    void computeShadowMatrix(const ShadowShapeParms& parms, const Vector3f& a, const Vector3f& b);
};

class SphereShadowNode : public JointShadowShapeNode {
public:
    using JointShadowShapeNode::JointShadowShapeNode;
    void computeShadowMatrix(const ShadowShapeParms& parms, const Vector3f& centre);
    void computeShadowMatrix(const ShadowShapeParms& parms, const Vector3f& centre, const Vector3f& side);
};

} // namespace Game
