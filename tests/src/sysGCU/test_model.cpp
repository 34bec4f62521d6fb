// Models: the joint tree mirrors the skeleton, joints by name, shapes hidden
// by joint, material-animation sets, the rough sphere and the view passes.
// Models live until their heap goes, so each case runs on a heap of its own
// in a child process.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Camera.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialAnm.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "SysShape/Model.h"
#include "System.h"
#include "Viewport.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "tests/support/model_file_writer.h"

namespace {

using SysShape::Joint;
using SysShape::Model;

// A root with children A and B (B A's younger sibling); A carries the one
// material and its triangle.
zbtest::ModelFileContents rootWithTwoChildren() {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.joints = {zbtest::ModelJoint{}, zbtest::ModelJoint{}, zbtest::ModelJoint{}};
    s.joints[1].boundsMin[0] = -4;
    s.joints[1].boundsMax[0] = 2;
    s.joints[2].boundsMin[1] = -1;
    s.joints[2].boundsMax[1] = 6;
    s.joints[1].radius = 3;
    s.joints[2].radius = 50;
    s.jointNames = {"root", "A", "B"};
    s.drawMatrices = {{0, 0}, {0, 1}, {0, 2}};
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x10, 1}, {1, 0},    {0x11, 0}, {1, 0},
                   {0x12, 0}, {2, 0}, {2, 0},    {0x10, 2}, {2, 0}};
    return s;
}

// The model data of the contents, loaded from bytes kept for the process.
Q3DModelData* load(const zbtest::ModelFileContents& s, uint32_t flags = 0) {
    auto* bytes = new std::vector<uint8_t>(zbtest::buildModelFile(s).bytes);
    return Q3DModelLoader::load(bytes->data(), uint32_t(bytes->size()), flags);
}

TEST(Model, JointTreeMirrorsTheSkeleton) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        Q3DModelData* data = load(rootWithTwoChildren());
        HCHECK(data != nullptr);
        HCHECK_EQ(data->jointTree.jointCount, 3);
        Model model(data, 0, 1);
        HCHECK_EQ(model.jointCount, 3);
        Joint* root = &model.joints[0];
        Joint* a = &model.joints[1];
        Joint* b = &model.joints[2];
        HCHECK(std::string(root->name) == "root" && std::string(a->name) == "A");
        HCHECK(root->parent == nullptr && root->next == nullptr);
        HCHECK(root->child == a);
        HCHECK(a->next == b && b->next == nullptr);
        HCHECK(a->parent == root && b->parent == root);
        HCHECK(a->prev == nullptr && b->prev == nullptr);
        HCHECK(model.getJoint("B") == b);
        HCHECK(model.getJoint("C") == nullptr);
        HCHECK_EQ(model.getJointIndex("C"), -1);
        HCHECK(model.getMatrix(-1) == nullptr);
        HCHECK(model.getMatrix(1) == &model.q3dModel->mtxBuffer->jointMatrices[1]);
        for (int i = 0; i < 3; i++) HCHECK(data->jointTree.joints[i]->mtxCalc == nullptr);
    }));
}

TEST(Model, JointVisibleHidesOnlyThatJointsShapesAndShowRestores) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        Q3DModelData* data = load(rootWithTwoChildren());
        Model model(data, 0, 1);
        Q3DShape* shape = data->jointTree.joints[1]->materials->shape;
        HCHECK(shape != nullptr);
        model.jointVisible(false, 0);
        HCHECK(!(shape->flags & Q3DShape::kHidden));
        model.jointVisible(false, model.getJoint("A"));
        HCHECK(shape->flags & Q3DShape::kHidden);
        model.show();
        HCHECK(!(shape->flags & Q3DShape::kHidden));
        model.hide();
        HCHECK(shape->flags & Q3DShape::kHidden);
        model.jointVisible(true, 1);
        HCHECK(!(shape->flags & Q3DShape::kHidden));
        model.hidePackets();
        HCHECK(model.q3dModel->shapePackets[0].isHidden());
        model.showPackets();
        HCHECK(!model.q3dModel->shapePackets[0].isHidden());
    }));
}

TEST(Model, MaterialAnimationSetsAndTheRoughSphere) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        Q3DModelData* data = load(rootWithTwoChildren());
        Model model(data, 0, 1);
        model.enableMaterialAnim(7);
        HCHECK(model.materialAnimated);
        HCHECK(data->materialTable.materials[0]->materialAnm == nullptr);
        model.enableMaterialAnim(0);
        HCHECK(data->materialTable.materials[0]->materialAnm != nullptr);
        HCHECK(!data->materialTable.materials[0]->materialAnm->texMtx[0].isOn());
        // Longest minimum corner (-4, 0, 0), longest maximum (0, 6, 0).
        const Vector3f c = model.getRoughCenter();
        HCHECK(c.x == -2.0f && c.y == 3.0f && c.z == 0.0f);
        // The corners lie within about 5 of the centre; the joints' radii
        // allow 50, so the corners win.
        const float r = model.getRoughBoundingRadius();
        HCHECK(r > 4.5f && r < 5.5f);
    }));
    EXPECT_DEATH(Model::enableMaterialAnim(nullptr, 1), "manda");
}

TEST(Model, ViewPasses) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        zbtest::fake::reset_all();
        Model buffered(load(rootWithTwoChildren()), 0, 2);
        Model immediate(load(rootWithTwoChildren()), 0, 2);
        immediate.q3dModel->modelData->flags |= 0x10;
        HCHECK(!buffered.isMtxImmediate() && immediate.isMtxImmediate());
        Model::setViewCalcPassBuffered();
        HCHECK(buffered.needViewCalc() && !immediate.needViewCalc());
        Model::setViewCalcPassImmediate();
        HCHECK(!buffered.needViewCalc() && immediate.needViewCalc());
        zbtest::fake::sysshape::vr().in_play = true;
        HCHECK(buffered.needViewCalc() && immediate.needViewCalc());
        zbtest::fake::sysshape::vr().in_play = false;
        zbtest::fake::sysshape::vr().immersive_cutscene = true;
        HCHECK(buffered.needViewCalc());
        Model::setViewCalcPassBuffered();
        buffered.setCurrentViewNo(1);
        HCHECK_EQ(buffered.q3dModel->mtxBuffer->mCurrentView, 1u);
        buffered.setCurrentViewNo(9); // the buffer has two views
        HCHECK_EQ(buffered.q3dModel->mtxBuffer->mCurrentView, 1u);
        immediate.setCurrentViewNo(1);
        HCHECK_EQ(immediate.q3dModel->mtxBuffer->mCurrentView, 0u);
    }));
}

} // namespace

namespace {

// The current graphics object is all the test needs of the system object:
// storage of a System's size, zeroed, stands for it.
System* standInSystem() {
    alignas(System) static unsigned char storage[sizeof(System)];
    std::memset(storage, 0, sizeof storage);
    return std::launder(reinterpret_cast<System*>(storage));
}

// Unseen before any test; two viewports where only the second's camera
// sees the sphere; then the first without a camera; then the second
// switched off; then no graphics object at all.
TEST(Model, VisibleWhenSomeActiveViewportsCameraSeesTheSphere) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        Q3DModelData* data = load(rootWithTwoChildren());
        HCHECK(data != nullptr);
        Model model(data, 0, 1);
        HCHECK(!model.isVisible());
        LookAtCamera away, towards;
        for (LookAtCamera* c : {&away, &towards}) {
            c->mPosition = {0.0f, 0.0f, 1000.0f};
            c->mAspect = 4.0f / 3.0f;
        }
        away.mTarget = {0.0f, 0.0f, 2000.0f};
        towards.mTarget = {0.0f, 0.0f, 0.0f};
        away.update();
        towards.update();

        sys = standInSystem();
        Graphics g;
        sys->currentGraphics = &g;
        g.allocateViewports(2);
        Viewport first, second;
        first.camera = &away;
        second.camera = &towards;
        g.addViewport(&first);
        g.addViewport(&second);
        const Sys::Sphere sphere({0.0f, 0.0f, 0.0f}, 10.0f);
        HCHECK(model.isVisible(sphere));
        HCHECK(model.isVisible());

        // A switched-on viewport without a camera sees nothing; the next
        // one is still asked.
        first.camera = nullptr;
        HCHECK(model.isVisible(sphere));

        second.flags = Viewport::kOff;
        HCHECK(!model.isVisible(sphere));
        HCHECK(!model.isVisible());

        sys->currentGraphics = nullptr;
        HCHECK(!model.isVisible(sphere));
        sys = nullptr;
    }));
}

} // namespace
