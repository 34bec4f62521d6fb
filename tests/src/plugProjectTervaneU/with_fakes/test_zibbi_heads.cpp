// The Zibbis' heads: drawn per head model in five batches, each Zibbi's at
// its leaf tip placed in the view, black and white wearing the red bud and
// flower, the doped and the unseen none.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "SysShape/Model.h"
#include "Viewport.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/child_process.h"
#include "tests/support/gx_recorder.h"

namespace {

using Game::Zibbi;

std::vector<float> loadedX() {
    std::vector<float> out;
    for (const gxrec::Call& c : gxrec::calls())
        if (c.fn == gxrec::Fn::GXLoadPositionMatrix) out.push_back(c.f[3]);
    return out;
}

TEST(ZibbiHeads, BatchedByHeadModelAtEachLeafTip) {
    const auto r = zbtest::run_forked([] {
        Game::ZibbiMgr mgr(6);
        for (Q3DModelData*& head : mgr.mHeadModelData) {
            head = gcutest::loadModelData(zbtest::oneTriangleModel());
            Game::ZibbiMgr::prepareHeadModel(head);
        }
        struct Case {
            int kind, happa;
            bool doped, seen;
        };
        // Drawn in head-model order: leaf (x 2), bud (x 0), red bud (x 1, 5).
        const Case cases[] = {
            {Zibbi::Blue, Zibbi::Bud, false, true},       {Zibbi::Purple, Zibbi::Bud, false, true},
            {Zibbi::Purple, Zibbi::Leaf, false, true},    {Zibbi::Red, Zibbi::Flower, true, true},
            {Zibbi::Yellow, Zibbi::Flower, false, false}, {Zibbi::White, Zibbi::Bud, false, true},
        };
        std::vector<std::unique_ptr<SysShape::Model>> tips;
        for (int i = 0; i < 6; ++i) {
            Zibbi* z = mgr.birth(nullptr);
            z->mKind = uint8_t(cases[i].kind);
            z->changeHappa(cases[i].happa);
            z->mDopeKind = cases[i].doped ? 0 : -1;
            z->lodFlags = cases[i].seen ? 0x14 : 0x24;
            tips.push_back(std::make_unique<SysShape::Model>(gcutest::loadModelData(zbtest::oneTriangleModel()), 0, 1));
            z->mHappaTopJoint = &tips.back()->joints[0];
            (*z->mHappaTopJoint->getWorldMatrix())[0][3] = float(i);
        }
        Matrix34f view;
        view.setTranslation({100, 5, 0});
        Viewport viewport;
        *viewport.defaultMatrix = view;
        gxrec::reset();
        mgr.doViewportDraw(&viewport);
        const std::vector<float> want = {102, 100, 101, 105};
        int status = loadedX() == want ? 0 : 1;
        if (gxrec::count(gxrec::Fn::GXLoadNormalMatrix) != 4) status = 2;
        viewport.vpNo = 1;
        gxrec::reset();
        mgr.doViewportDraw(&viewport);
        if (gxrec::count(gxrec::Fn::GXLoadPositionMatrix) != 1) status = 3; // the yellow one
        for (int i = 0; i < 6; ++i) mgr.getAt(i)->mHappaTopJoint = nullptr;
        return status;
    });
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << "\n" << r.err;
}

// The heads have no model of their own: drawn after a body, they are drawn
// from their own vertices, not the body's (the body's corners there turned
// a leaf into a sheet as large as the last thing drawn).
TEST(ZibbiHeads, DrawnFromTheHeadModelsOwnVertices) {
    const auto r = zbtest::run_forked([] {
        Game::ZibbiMgr mgr(1);
        for (Q3DModelData*& head : mgr.mHeadModelData) head = nullptr;
        Q3DModelData* leaf = gcutest::loadModelData(zbtest::oneTriangleModel());
        Game::ZibbiMgr::prepareHeadModel(leaf);
        mgr.mHeadModelData[0] = leaf;
        SysShape::Model tip(gcutest::loadModelData(zbtest::oneTriangleModel()), 0, 1);
        Zibbi* z = mgr.birth(nullptr);
        z->mKind = uint8_t(Zibbi::Blue);
        z->changeHappa(Zibbi::Leaf);
        z->lodFlags = 0x14;
        z->mHappaTopJoint = &tip.joints[0];
        // What the last body drawn left as the current arrays.
        static const float kBodyCorners[9] = {-500, 0, -500, 500, 0, -500, -500, 0, 500};
        q3dSys.positionArray = kBodyCorners;
        q3dSys.normalArray = q3dSys.colorArray = nullptr;
        Viewport viewport;
        mgr.doViewportDraw(&viewport);
        int status = q3dSys.positionArray == leaf->vertexData.positions ? 0 : 1;
        if (q3dSys.colorArray != leaf->vertexData.colors[0]) status = 2;
        z->mHappaTopJoint = nullptr;
        return status;
    });
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << "\n" << r.err;
}

} // namespace
