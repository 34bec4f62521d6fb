// Model effects: per-viewport culling, entry and view passes, and effect
// kinds registering with the particle manager (its data root here comes from
// the hook fake). Models live until their heap goes, so the cases run in
// child processes.
#include <cstdint>
#include <cstring>
#include <new>

#include <gtest/gtest.h>

#include "Camera.h"
#include "Graphics.h"
#include "ModelEffect.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "Sys/Cylinder.h"
#include "Sys/Sphere.h"
#include "SysShape/Model.h"
#include "System.h"
#include "Viewport.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/SysShape/hooks/plugProjectQuilloryU.h"

namespace {

// An effect at its world matrix's translation with a sphere of radius 10;
// on request it culls with a cylinder of its own instead.
class SpotEffect final : public ModelEffect {
public:
    explicit SpotEffect(SysShape::Model* m) { model = m; }
    void getBoundingSphere(Sys::Sphere& out) override {
        out.center = {worldMatrix[0][3], worldMatrix[1][3], worldMatrix[2][3]};
        out.radius = 10.0f;
    }
    bool useCylinderCulling() override { return cylinderCulling; }
    void getBoundingCylinder(Sys::Cylinder& out) override { out = cylinder; }
    // Called before the model enters its packets: sees what doEntry decided.
    void onEntry() override;

    bool cylinderCulling = false;
    Sys::Cylinder cylinder;
    bool onEntrySawShown = false;
};

// A camera at (0, 0, 1000) that looks at the origin or away from it.
struct Cameras {
    Cameras() {
        frame(toOrigin, 0.0f);
        frame(away, 2000.0f);
    }
    static void frame(LookAtCamera& c, float targetZ) {
        c.mPosition = {0.0f, 0.0f, 1000.0f};
        c.mTarget = {0.0f, 0.0f, targetZ};
        c.mFieldOfView = 60.0f;
        c.mAspect = 4.0f / 3.0f;
        c.update();
    }
    LookAtCamera toOrigin;
    LookAtCamera away;
};

Q3DShape* shapeOf(SpotEffect& e) { return e.model->q3dModel->modelData->jointTree.joints[0]->materials->shape; }
void SpotEffect::onEntry() { onEntrySawShown = !(shapeOf(*this)->flags & Q3DShape::kHidden); }
bool packetsShown(SpotEffect& e) { return !e.model->q3dModel->shapePackets[0].isHidden(); }

// The graphics object is all the effects ask of the system object: storage
// of a System's size, zeroed, stands for it.
System* standInSystem() {
    alignas(System) static unsigned char storage[sizeof(System)];
    std::memset(storage, 0, sizeof storage);
    return std::launder(reinterpret_cast<System*>(storage));
}

// One viewport of a case: switched on or off, with its camera.
struct View {
    bool on;
    Camera* camera;
};

// A graphics object with these viewports becomes the current one; it lives
// until the case's child process ends.
void setViews(std::initializer_list<View> views) {
    if (!sys) sys = standInSystem();
    auto* g = new Graphics;
    g->allocateViewports(int(views.size()));
    for (const View& view : views) {
        auto* v = new Viewport;
        v->camera = view.camera;
        if (!view.on) v->flags = Viewport::kOff;
        g->addViewport(v);
    }
    sys->currentGraphics = g;
}

// The model the effects of a case share, with two views.
SysShape::Model* spotModel() { return new SysShape::Model(gcutest::loadModelData(zbtest::oneTriangleModel()), 0, 2); }

TEST(ModelEffect, SeenOnlyByTheSecondViewportIsShownThereAlone) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        Cameras cams;
        SpotEffect e(spotModel());
        HCHECK(e.visible[0] && e.visible[1] && !e.visible[2]);
        e.worldMatrix[0][3] = 3.0f;
        setViews({{true, &cams.away}, {true, &cams.toOrigin}});
        e.doAnimation();
        // The model follows the world matrix.
        HCHECK(e.model->q3dModel->baseMatrix[0][3] == 3.0f);
        HCHECK(!e.visible[0] && e.visible[1] && !e.visible[2]);
        Q3DDrawBuffer buffer;
        buffer.allocBuffer(8);
        q3dSys.drawBuffers[0] = q3dSys.drawBuffers[1] = &buffer;
        e.doEntry();
        HCHECK(!(shapeOf(e)->flags & Q3DShape::kHidden));
        HCHECK(e.onEntrySawShown);
        int entered = 0;
        for (uint32_t i = 0; i < buffer.bucketCount; i++) entered += buffer.buckets[i] != nullptr;
        HCHECK_EQ(entered, 1);
        e.doSetView(0);
        HCHECK(!packetsShown(e));
        HCHECK_EQ(e.model->q3dModel->mtxBuffer->mCurrentView, 0u);
        e.doSetView(1);
        HCHECK(packetsShown(e));
        HCHECK_EQ(e.model->q3dModel->mtxBuffer->mCurrentView, 1u);
        e.doSetView(7); // no such viewport: nothing to show there
        HCHECK(!packetsShown(e));
        q3dSys.drawBuffers[0] = q3dSys.drawBuffers[1] = nullptr;
    }));
}

TEST(ModelEffect, ViewportVerdicts) {
    struct Case {
        const char* name;
        bool firstOn, secondOn;
        bool firstSeesOrigin;
        float x; // the effect's place on the x axis
        bool cylinder;
        bool expect0, expect1, shown;
    };
    const Case cases[] = {
        {"both see it", true, true, true, 0, false, true, true, true},
        {"the first is switched off", false, true, true, 0, false, false, true, true},
        {"both off", false, false, true, 0, false, false, false, false},
        {"far to the side", true, true, true, 5000, false, false, false, false},
        // The sphere lies far to the side, the cylinder across the origin.
        {"the cylinder decides", true, true, true, 5000, true, true, true, true},
        {"neither looks its way", true, true, false, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_CHILD_OK(heaptest::inChild([&c] {
            heaptest::makeRoot(4u << 20);
            Cameras cams;
            SpotEffect e(spotModel());
            e.worldMatrix[0][3] = c.x;
            e.cylinderCulling = c.cylinder;
            e.cylinder = Sys::Cylinder({-100.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 200.0f, 5.0f);
            LookAtCamera* cam = c.firstSeesOrigin ? &cams.toOrigin : &cams.away;
            setViews({{c.firstOn, cam}, {c.secondOn, c.firstSeesOrigin ? cam : &cams.away}});
            e.doAnimation();
            HCHECK_EQ(e.visible[0], c.expect0);
            HCHECK_EQ(e.visible[1], c.expect1);
            e.doEntry();
            HCHECK_EQ(!(shapeOf(e)->flags & Q3DShape::kHidden), c.shown);
        }));
    }
}

TEST(ModelEffect, AThirdViewportIsAskedEveryFrameLikeTheOthers) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        Cameras cams;
        SpotEffect e(spotModel());
        setViews({{true, &cams.away}, {true, &cams.away}, {true, &cams.toOrigin}});
        e.doAnimation();
        HCHECK(!e.visible[0] && !e.visible[1] && e.visible[2]);
        // The first two decide whether the model is shown; the third's flag
        // picks only its own view pass's packets.
        e.doEntry();
        HCHECK(shapeOf(e)->flags & Q3DShape::kHidden);
        e.doSetView(2);
        HCHECK(packetsShown(e));
        // Once the third has seen it, the first is still asked.
        setViews({{true, &cams.toOrigin}, {true, &cams.away}, {true, &cams.away}});
        e.doAnimation();
        HCHECK(e.visible[0] && !e.visible[1] && !e.visible[2]);
        e.doEntry();
        HCHECK(!(shapeOf(e)->flags & Q3DShape::kHidden));
        // Fewer viewports leave the missing ones' flags as they were.
        e.visible[1] = true;
        setViews({{true, &cams.away}});
        e.doAnimation();
        HCHECK(!e.visible[0] && e.visible[1]);
    }));
}

// A kind that makes spot effects over one model data.
class SpotData final : public ModelEffectData {
public:
    explicit SpotData(uint64_t id_) : id(id_) {}
    uint64_t getId() override { return id; }
    ModelEffect* create(ModelEffectCreateArg*) override { return nullptr; }
    uint64_t id;
};

TEST(ModelEffectData, KindsRegisterUnderTheParticleManagersRoot) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        zbtest::fake::reset_all();
        ModelEffectDataRoot root;
        HCHECK(root.getId() == 0x524f4f54u && root.create(nullptr) == nullptr);
        zbtest::fake::sysshape::particles().root = &root;
        SpotData a(1), b(2);
        HCHECK(root.child == &a && a.next == &b && b.parent == &root);
        a.allocModelData(3);
        HCHECK_EQ(a.modelDataCount, 3);
        for (int i = 0; i < 3; i++) HCHECK(a.modelData[i] == nullptr);
    }));
    EXPECT_DEATH(
        {
            zbtest::fake::reset_all();
            SpotData orphan(1);
        },
        "Z2Assert");
}

} // namespace
