// The flock draw: every live element of a kind drawn through that kind's
// model, its matrix placed in the view into matrix slot 0.
#include <gtest/gtest.h>

#include <new>

#include "Camera.h"
#include "Game/Map/flockMgr.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "SysShape/Model.h"
#include "System.h"
#include "Viewport.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/child_process.h"
#include "tests/support/gx_recorder.h"

namespace {

// Being pulled makes an element count as dead while it stays in the manager, which is a different
// way out than being killed through it.
class Weed : public Game::TFlock {
public:
    bool isAlive() override { return !pulled; }
    bool pulled = false;
};

class Patch : public Game::TFlockMgr<Weed> {};

// The translations of the position matrices loaded into slot 0.
std::vector<Vector3f> loadedTranslations() {
    std::vector<Vector3f> out;
    for (const gxrec::Call& c : gxrec::calls()) {
        if (c.fn != gxrec::Fn::GXLoadPositionMatrix) continue;
        // A load into another slot adds an extra point, so the list no longer matches the expected
        // one and the test fails.
        if (c.i[0] != 0) out.push_back({-1, -1, -1});
        // The matrix is recorded row by row, four values to a row, so 3, 7 and 11 are the
        // translation column.
        out.push_back({c.f[3], c.f[7], c.f[11]});
    }
    return out;
}

} // namespace

TEST(FlockDraw, LiveElementsOfEachKindInTheFirstTwoViewports) {
    // The body runs in a forked child, which keeps its changes to global state away from other
    // tests. Each return value names the check that failed; 0 means all passed.
    const auto r = zbtest::run_forked([] {
        SysShape::Model shape(gcutest::loadModelData(zbtest::oneTriangleModel()), 0, 1);
        SysShape::Model* shapes[2] = {&shape, &shape};
        Patch patch;
        patch.alloc(5);
        const float xs[] = {10, 20, 30, 40};
        for (float x : xs) {
            Weed* w = patch.birth();
            w->matrix.setTranslation({x, 0, 0});
        }
        // Of the elements at 10, 20, 30 and 40, the second becomes kind 1, the third is pulled and
        // the fourth is killed. Only 10 and 20 are left to draw, one of each kind.
        patch.objects[1].kind = 1;
        patch.objects[2].pulled = true;
        patch.killFlock(&patch.objects[3]);
        Matrix34f view;
        // The view lifts everything by 5, so an element at (10, 0, 0) must be loaded as (10, 5,
        // 0); without the view the y would stay 0.
        view.setTranslation({0, 5, 0});
        Viewport viewport;
        *viewport.defaultMatrix = view;

        patch.visible[0] = 1;
        gxrec::reset();
        patch.directDraw(&viewport, shapes, 2);
        const std::vector<Vector3f> want = {{10, 5, 0}, {20, 5, 0}};
        if (loadedTranslations() != want) return 1;
        if (gxrec::count(gxrec::Fn::GXLoadNormalMatrix) != 2) return 2;
        // The shape's lists are replayed after each element's matrices.
        const std::vector<gxrec::Fn> seq = gxrec::sequence();
        // If the last recorded call were a matrix load, nothing would have been drawn after the
        // last element's matrices.
        if (seq.empty() || seq.back() == gxrec::Fn::GXLoadNormalMatrix) return 5;

        patch.visible[0] = 0;
        gxrec::reset();
        patch.directDraw(&viewport, shapes, 2);
        if (gxrec::count(gxrec::Fn::GXLoadPositionMatrix) != 0) return 3;
        // Viewport 2 draws nothing even though its visible flag is set, as only viewports 0 and 1
        // are drawn. The recorder still stands at zero from the step before.
        viewport.vpNo = 2;
        patch.visible[2] = 1;
        patch.directDraw(&viewport, shapes, 2);
        if (gxrec::count(gxrec::Fn::GXLoadPositionMatrix) != 0) return 4;
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << "\n" << r.err;
}

// The kind's model, not the last one drawn, gives the vertices and colours
// its shapes are drawn from: its own arrays, and its materials' shared lists.
TEST(FlockDraw, EachKindDrawsFromItsOwnModelsVertexArraysAndSharedLists) {
    const auto r = zbtest::run_forked([] {
        Q3DModelData* data = gcutest::loadModelData(zbtest::oneTriangleModel());
        data->createSharedDisplayLists(0x40000);
        data->makeSharedDisplayLists();
        SysShape::Model shape(data, 0, 1);
        SysShape::Model* shapes[1] = {&shape};
        Patch patch;
        patch.alloc(1);
        patch.birth();
        Viewport viewport;
        patch.visible[0] = 1;
        // Stands in for the arrays some other model left behind. A draw that failed to set the
        // pointers would leave them here, and the comparisons below would catch it.
        static char lastDrawn[16];
        q3dSys.positionArray = q3dSys.colorArray = lastDrawn;
        gxrec::reset();
        patch.directDraw(&viewport, shapes, 1);
        const Q3DModelData& own = *shape.q3dModel->modelData;
        if (q3dSys.positionArray != own.vertexData.positions) return 1;
        if (q3dSys.colorArray != own.vertexData.colors[0]) return 2;
        const Q3DSwapDisplayList* shared = own.materialTable.getMaterial(0)->sharedDisplayList;
        if (!shared) return 3;
        // One replay of the first material's shared list is enough to pass; other calls may
        // surround it.
        for (const gxrec::Call& c : gxrec::calls())
            if (c.fn == gxrec::Fn::GXCallDisplayList && c.p == shared->front) return 0;
        return 4;
    });
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << "\n" << r.err;
}

// The bounding sphere is tested per viewport of the current graphics object:
// an active viewport whose camera sees it.
TEST(FlockDraw, UpdateCullsTheFlockPerViewport) {
    const auto r = zbtest::run_forked([] {
        // Zeroed, aligned storage takes the place of a System whose constructor is never run; the
        // only member set is the current graphics object that the update reads its viewports from.
        alignas(System) static unsigned char storage[sizeof(System)] = {};
        sys = std::launder(reinterpret_cast<System*>(storage));
        Graphics gfx;
        sys->currentGraphics = &gfx;
        gfx.allocateViewports(4);
        Viewport views[4];
        Camera sees, culls;
        // The sphere has radius 50 about the origin. Its centre lies 100 inside these planes, so
        // it is seen, and 500 outside those of the other camera, so it is culled.
        for (int i = 0; i < sees.num; ++i) sees.objects[i] = Plane(0, 1, 0, -100);
        for (int i = 0; i < culls.num; ++i) culls.objects[i] = Plane(1, 0, 0, 500);
        // Each viewport has its own case: seen, culled, no camera at all, and a camera that would
        // see the flock in a viewport that is switched off.
        Camera* cameras[4] = {&sees, &culls, nullptr, &sees};
        for (int i = 0; i < 4; ++i) {
            views[i].bounds.p2 = {100, 100};
            views[i].camera = cameras[i];
            gfx.addViewport(&views[i]);
        }
        views[3].flags |= Viewport::kOff;
        Patch patch;
        patch.boundingSphere = Sys::Sphere({0, 0, 0}, 50);
        // Set beforehand, so the update has to clear the flags of the culled viewport and the one
        // without a camera, not merely leave them at zero.
        patch.visible[1] = patch.visible[2] = 1;
        patch.update();
        const uint8_t want[4] = {1, 0, 0, 0};
        // A failure returns 10 plus the viewport's number, so 12 means viewport 2.
        for (int i = 0; i < 4; ++i)
            if (patch.visible[i] != want[i]) return 10 + i;
        delete[] gfx.viewports;
        gfx.viewports = nullptr;
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << "\n" << r.err;
}
