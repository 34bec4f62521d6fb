// Models and their joint trees over the 3D library's model instances.
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialAnm.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "Camera.h"
#include "Graphics.h"
#include "SysShape/Model.h"
#include "System.h"
#include "Viewport.h"
#include "SysShape/hooks/vr_controls.h"
#include "SysShape/hooks/vr_view.h"

namespace SysShape {
namespace {

// Puts a Model with its own tree of Joints around a 3D library model instance. The constructor
// attaches the model data first, since the joints take their names, bounds and links from it.
// Hiding works on two levels: hide and jointVisible mark shapes in the model data, which other
// models may share, while hidePackets marks the packets of this instance. View matrices depend on
// one pass setting common to all models, and viewCalc does its work in the pass that suits the
// model.
const char* const kSysShapeModelSource = "sysGCU/sysShapeModel";

// The model data's immediate-matrix flag.
constexpr uint32_t kMtxImmediate = 0x10;
constexpr float kBoxLimit = 32768.0f;

// The view-matrix pass the game is in.
struct ViewPass {
    bool immediate = false;
};
ViewPass gViewPass;

Vector3f toVector(const float v[3]) { return {v[0], v[1], v[2]}; }

} // namespace

// The box starts inside out, its minimum above its maximum, until init fills it from the 3D joint.
Joint::Joint() : boundsMin(kBoxLimit, kBoxLimit, kBoxLimit), boundsMax(-kBoxLimit, -kBoxLimit, -kBoxLimit) {
    name = "Joint";
}

void Joint::init(uint16_t jointIndex, Model* owner, Q3DJoint* joint) {
    index = jointIndex;
    model = owner;
    q3dJoint = joint;
    const QUTNameTab names(owner->q3dModel->modelData->jointTree.jointNames);
    if (const char* jointName = names.getName(jointIndex)) name = jointName;
    boundsMin = toVector(joint->boundsMin);
    boundsMax = toVector(joint->boundsMax);
}

pc_mtx34* Joint::getWorldMatrix() { return &model->q3dModel->mtxBuffer->jointMatrices[index]; }

Model::Model(Q3DModelData* data, uint32_t modelFlags, uint32_t views) {
    q3dModel = new Q3DModel;
    q3dModel->attachModelData(data, modelFlags, views);
    jointCount = data->jointTree.jointCount;
    buildJointTree();
    materialAnimated = false;
    clearAnimatorAll();
}

void Model::buildJointTree() {
    Q3DJointTree& tree = q3dModel->modelData->jointTree;
    joints = new Joint[size_t(jointCount)];
    for (int i = 0; i < jointCount; i++) joints[i].init(uint16_t(i), this, tree.joints[i]);
    if (jointCount == 0) return;
    // Depth first from joint 0, without recursion (a deep skeleton must not
    // run the stack out) and without a work list: a model re-made on a solid
    // heap cannot give a freed list back, so building one must allocate
    // nothing it frees again. The way back up follows the parent links
    // already set.
    Q3DJoint* at = tree.joints[0];
    Joint* parent = nullptr;
    while (at) {
        // The 3D joint's index is used as its place in the array, so tree.joints[i] has to carry
        // index i.
        Joint& j = joints[at->index];
        j.parent = parent;
        if (at->sibling) j.next = &joints[at->sibling->index];
        if (at->child) {
            j.child = &joints[at->child->index];
            parent = &j;
            at = at->child;
            continue;
        }
        // The next sibling of this joint or of its nearest ancestor that has
        // one.
        while (at && !at->sibling) {
            // Suppose joint 0 has children 1 and 2, and 1 has child 3. At 3 there is no sibling,
            // so at goes to 1 and parent to 0; 1 has sibling 2, which comes next with parent 0.
            // Climbing past the root makes both null and ends the walk.
            at = parent ? parent->q3dJoint : nullptr;
            parent = parent ? static_cast<Joint*>(parent->parent) : nullptr;
        }
        if (at) at = at->sibling;
    }
}

// The calculators hang on the model data's joints, so this clears them for any other model on the
// same data too.
void Model::clearAnimatorAll() {
    Q3DJointTree& tree = q3dModel->modelData->jointTree;
    for (int i = 0; i < jointCount; i++) tree.joints[i]->mtxCalc = nullptr;
}

int Model::getJointIndex(const char* jointName) {
    return QUTNameTab(q3dModel->modelData->jointTree.jointNames).getIndex(jointName);
}

Joint* Model::getJoint(const char* jointName) {
    // An index of -1 becomes 65535 in the cast and fails the range test below, giving null.
    const uint16_t i = uint16_t(getJointIndex(jointName));
    return i < jointCount ? &joints[i] : nullptr;
}

// An index of -1 gives null; any other must lie from 0 to jointCount - 1, as it is not tested.
pc_mtx34* Model::getMatrix(int index) { return index == -1 ? nullptr : joints[index].getWorldMatrix(); }

void Model::setJointShapesHidden(int jointIndex, bool hidden) {
    for (Q3DMaterial* m = joints[jointIndex].q3dJoint->materials; m; m = m->next) {
        if (!m->shape) continue;
        if (hidden) {
            m->shape->flags |= Q3DShape::kHidden;
        } else {
            m->shape->flags &= ~Q3DShape::kHidden;
        }
    }
}

void Model::hide() {
    for (int i = 0; i < jointCount; i++) setJointShapesHidden(i, true);
}

void Model::show() {
    for (int i = 0; i < jointCount; i++) setJointShapesHidden(i, false);
}

void Model::hidePackets() {
    const uint16_t shapes = q3dModel->modelData->shapeTable.count;
    for (uint16_t i = 0; i < shapes; i++) q3dModel->shapePackets[i].flags |= Q3DShapePacket::kHidden;
}

void Model::showPackets() {
    const uint16_t shapes = q3dModel->modelData->shapeTable.count;
    for (uint16_t i = 0; i < shapes; i++) q3dModel->shapePackets[i].flags &= ~Q3DShapePacket::kHidden;
}

// Stops at the first viewport that shows the sphere and keeps the answer in visible. Without a
// system or current graphics the answer is false.
bool Model::isVisible(const Sys::Sphere& sphere) {
    visible = false;
    Graphics* g = sys ? sys->currentGraphics : nullptr;
    for (int i = 0; g && i < g->viewportCount && !visible; ++i) {
        Viewport* v = g->getViewport(i);
        // A viewport without a camera sees nothing, as for the model effects.
        visible = v->isVisible() && v->camera && v->camera->isVisible(sphere.center, sphere.radius);
    }
    return visible;
}

void Model::jointVisible(bool on, int jointIndex) { setJointShapesHidden(jointIndex, !on); }

void Model::jointVisible(bool on, Joint* joint) { jointVisible(on, int(joint->index)); }

// Mode 0 gives each material in the table its own animation object, mode 1 panics and other modes
// do nothing. The objects hang on the model data, so they reach every model that uses it.
void Model::enableMaterialAnim(Q3DModelData* data, int mode) {
    if (mode == 1) QUTException::panic(kSysShapeModelSource, __LINE__, "manda\n");
    if (mode != 0) return;
    Q3DMaterialTable& table = data->materialTable;
    for (uint16_t i = 0; i < table.count; i++) {
        Q3DMaterial* m = table.materials[i];
        m->change();
        m->materialAnm = new Q3DMaterialAnm;
        m->materialAnm->initialize();
    }
}

void Model::enableMaterialAnim(int mode) {
    enableMaterialAnim(q3dModel->modelData, mode);
    materialAnimated = true;
}

// The corner farthest from the origin is taken whole, not axis by axis. Minimum corners (-1,0,0)
// and (-3,0,0) with maximum corners (1,0,0) and (5,0,0) give the centre (1,0,0). Joint matrices
// are not applied, so the pose plays no part.
Vector3f Model::getRoughCenter() {
    if (jointCount == 0) return {0.0f, 0.0f, 0.0f};
    Vector3f lowest = joints[0].boundsMin, highest = joints[0].boundsMax;
    for (int i = 1; i < jointCount; i++) {
        if (joints[i].boundsMin.length() > lowest.length()) lowest = joints[i].boundsMin;
        if (joints[i].boundsMax.length() > highest.length()) highest = joints[i].boundsMax;
    }
    return {(lowest.x + highest.x) * 0.5f, (lowest.y + highest.y) * 0.5f, (lowest.z + highest.z) * 0.5f};
}

float Model::getRoughBoundingRadius() {
    if (jointCount == 0) return 0.0f;
    const Vector3f c = getRoughCenter();
    float corners = 0.0f, radii = 0.0f;
    for (int i = 0; i < jointCount; i++) {
        const float a = c.distance(joints[i].boundsMin), b = c.distance(joints[i].boundsMax);
        if (a > corners) corners = a;
        if (b > corners) corners = b;
        if (joints[i].q3dJoint->radius > radii) radii = joints[i].q3dJoint->radius;
    }
    // The smaller of two estimates is taken: a farthest corner at 4 and a largest joint radius of
    // 3 give 3.
    return corners < radii ? corners : radii;
}

void Model::setViewCalcPassBuffered() { gViewPass.immediate = false; }
void Model::setViewCalcPassImmediate() { gViewPass.immediate = true; }
bool Model::isViewCalcPassBuffered() { return !gViewPass.immediate; }

bool Model::isMtxImmediate() { return (q3dModel->modelData->flags & kMtxImmediate) != 0; }

// Outside the headset cases a model answers true in exactly one of the two passes: the immediate
// one if its data has the immediate-matrix flag, else the buffered one.
bool Model::needViewCalc() {
    if (!gViewPass.immediate) return !isMtxImmediate();
    // The headset's eyes look from their own place: every model's view
    // matrices are made per eye.
    if (bw_play_in_play() || bw_view_immersive_cutscene()) return true;
    return isMtxImmediate();
}

void Model::viewCalc() {
    if (needViewCalc()) q3dModel->viewCalc();
}

// With two views, 0 and 1 are accepted; 2 leaves the current view as it was.
void Model::setCurrentViewNo(uint32_t view) {
    // A view the buffer lacks would select matrices past its sets.
    if (!isMtxImmediate() && view < q3dModel->mtxBuffer->mViewCount) q3dModel->mtxBuffer->mCurrentView = view;
}

} // namespace SysShape
