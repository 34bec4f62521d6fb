// A unit part's editable view: its model placed by the view's matrix and
// entered, viewed per viewport; a unit list entry is such a view.
#include <gtest/gtest.h>

#include <type_traits>

#include "Game/Map/MapUnitInterface.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/q3d_draw_buffers.h"

namespace {

// Checked at compile time, since a test below binds a unit list entry to a PartsView reference and
// calls it through that.
static_assert(std::is_base_of_v<Game::PartsView, Game::MapUnitInterface>);

// One non-null bucket is enough, so the answer does not depend on which bucket the model's packet
// was sorted into.
bool anyBucketFilled(const Q3DDrawBuffer& b) {
    for (uint32_t i = 0; i < b.bucketCount; i++)
        if (b.buckets[i]) return true;
    return false;
}

TEST(PartsView, EntryPlacesTheModelByTheViewsMatrix) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        zbtest::Q3DDrawBuffers buffers;
        buffers.frameInit();
        SysShape::Model model(gcutest::loadModelData(zbtest::oneTriangleModel()), 0, 2);
        Game::PartsView view;
        view.mModel = &model;
        // The scale differs on each axis and the translation is not symmetric, so an identity
        // matrix or swapped axes would fail the comparison below.
        view.mMatrix.makeST(Vector3f(2, 1, 3), Vector3f(170, 0, -340));
        view.doSetView(1);
        view.doEntry();
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 4; c++) HCHECK_EQ(model.q3dModel->baseMatrix[r][c], view.mMatrix.m[r][c]);
        // Either list counts: the test is about the model being entered, not about how its
        // material is sorted.
        HCHECK(anyBucketFilled(buffers.opaque) || anyBucketFilled(buffers.translucent));
        view.doViewCalc();
    }));
}

// A unit list entry has no model: every operation passes.
TEST(PartsView, WithoutAModelNothingHappens) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        zbtest::Q3DDrawBuffers buffers;
        buffers.frameInit();
        Game::MapUnitInterface entry;
        Game::PartsView& view = entry;
        view.doAnimation();
        view.doEntry();
        view.doSetMatrix();
        view.doSetView(0);
        view.doViewCalc();
        view.doSimulation(1.0f / 30);
        // frameInit ran before these calls and nothing else draws here, so a filled bucket could
        // only come from the view itself.
        HCHECK(!anyBucketFilled(buffers.opaque) && !anyBucketFilled(buffers.translucent));
        HCHECK_EQ(view.mRouteMgr.numWayPoints, 0);
        HCHECK(view.mDoorRoot.child == nullptr && view.mBaseGenRoot.child == nullptr);
    }));
}

} // namespace
