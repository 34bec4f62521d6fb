// A captain in a creature model wears the Zibbis' leaf at his antenna tip:
// drawn in each view that sees him, not for a captain in his own model, and
// not while his body is hidden in that view; each view's set-up marks for the
// headset whether it hides the embodied captain.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "SysShape/Model.h"
#include "Viewport.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"
#include "tests/support/fakes/include/Game/hooks/vr_render.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/model_file_writer.h"

namespace {

std::vector<float> loadedX() {
    std::vector<float> out;
    for (const gxrec::Call& c : gxrec::calls())
        if (c.fn == gxrec::Fn::GXLoadPositionMatrix) out.push_back(c.f[3]);
    return out;
}

TEST(NaviLeaf, DrawnAtTheAntennaOfACaptainInACreatureModel) {
    const auto r = zbtest::run_forked([] {
        Game::ZibbiMgr zibbis(0);
        zibbis.mHeadModelData[0] = gcutest::loadModelData(zbtest::oneTriangleModel());
        Game::ZibbiMgr::prepareHeadModel(zibbis.mHeadModelData[0]);
        Game::NaviMgr mgr;
        mgr.alloc(2);
        Q3DModelData* body = gcutest::loadModelData(zbtest::zibbiBoxModel({200, 10, 10, 255}));
        SysShape::Model bodies[2] = {{body, 0, 2}, {body, 0, 2}};
        for (int i = 0; i < 2; ++i) {
            Game::Navi* navi = mgr.birth();
            navi->model = &bodies[i];
            (*bodies[i].getJoint("happajnt3")->getWorldMatrix())[0][3] = float(i + 1);
        }
        // The first seen in view 0 only, the second in both.
        mgr.getAt(0)->lodFlags = 0x14;
        mgr.getAt(1)->lodFlags = 0x34;
        Matrix34f view;
        view.setTranslation({100, 5, 0});
        Viewport viewport;
        *viewport.defaultMatrix = view;
        auto& models = zbtest::fake::game::captainModels();
        int status = 0;

        models.creature = false;
        gxrec::reset();
        mgr.doViewportDraw(&viewport);
        if (gxrec::count(gxrec::Fn::GXLoadPositionMatrix) != 0) status = 1;

        models.creature = true;
        gxrec::reset();
        mgr.doViewportDraw(&viewport);
        if (loadedX() != std::vector<float>{101, 102}) status = 2;
        viewport.vpNo = 1;
        gxrec::reset();
        mgr.doViewportDraw(&viewport);
        if (loadedX() != std::vector<float>{102}) status = 3;
        // The second captain's light tint colours his leaf alone, and is
        // put back after it.
        models.lightTinted = true;
        models.lightTint[0] = 0.25f;
        viewport.vpNo = 0;
        gxrec::reset();
        mgr.doViewportDraw(&viewport);
        std::vector<gxrec::Fn> order;
        for (const gxrec::Call& c : gxrec::calls())
            if (c.fn == gxrec::Fn::GXLoadPositionMatrix || c.fn == gxrec::Fn::GXSetOutTint ||
                c.fn == gxrec::Fn::GXResetOutTint)
                order.push_back(c.fn);
        const std::vector<gxrec::Fn> tintedSecond = {gxrec::Fn::GXLoadPositionMatrix, gxrec::Fn::GXLoadPositionMatrix,
                                                     gxrec::Fn::GXSetOutTint, gxrec::Fn::GXResetOutTint};
        if (order != tintedSecond) status = 5;
        for (const gxrec::Call& c : gxrec::calls())
            if (c.fn == gxrec::Fn::GXSetOutTint && (c.f[0] != 0.25f || c.f[1] != 1.0f)) status = 6;
        models.lightTinted = false;
        viewport.vpNo = 1;
        // The embodied captain's hidden body takes the leaf with it.
        bodies[1].hidePackets();
        gxrec::reset();
        mgr.doViewportDraw(&viewport);
        if (gxrec::count(gxrec::Fn::GXLoadPositionMatrix) != 0) status = 4;

        for (int i = 0; i < 2; ++i) mgr.getAt(i)->model = nullptr;
        return status;
    });
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << "\n" << r.err;
}

// Each view's set-up tells the headset which captain's model it hides: the
// embodied captain in his own view, no one in the other.
TEST(NaviViewMark, EachViewMarksWhetherTheEmbodiedCaptainIsHidden) {
    const auto r = zbtest::run_forked([] {
        Q3DModelData* data = gcutest::loadModelData(zbtest::zibbiBoxModel({200, 10, 10, 255}));
        SysShape::Model body(data, 0, 2);
        Game::Navi navi;
        navi.model = &body;
        navi.mIndex = 1;
        navi.lodFlags = 0x34;
        Game::firstPersonCaptain[1] = &navi;
        navi.setupViewport(0);
        navi.setupViewport(1);
        Game::firstPersonCaptain[1] = nullptr;
        navi.model = nullptr;
        const auto& marks = zbtest::fake::game::gameVr().marks;
        if (marks.size() != 2) return 1;
        if (marks[0].captain != &navi || marks[0].hidden) return 2;
        if (marks[1].captain != &navi || !marks[1].hidden) return 3;
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.err;
}

// Drawn after another model, the leaf is drawn from its own vertices, not
// from those that model left as the current arrays.
TEST(NaviLeaf, DrawnFromTheLeafModelsOwnVertices) {
    const auto r = zbtest::run_forked([] {
        Game::ZibbiMgr zibbis(0);
        Q3DModelData* leaf = gcutest::loadModelData(zbtest::oneTriangleModel());
        zibbis.mHeadModelData[0] = leaf;
        Game::ZibbiMgr::prepareHeadModel(leaf);
        Game::NaviMgr mgr;
        mgr.alloc(1);
        SysShape::Model body(gcutest::loadModelData(zbtest::zibbiBoxModel({200, 10, 10, 255})), 0, 2);
        Game::Navi* navi = mgr.birth();
        navi->model = &body;
        navi->lodFlags = 0x14;
        zbtest::fake::game::captainModels().creature = true;
        static const float kOtherCorners[9] = {-500, 0, -500, 500, 0, -500, -500, 0, 500};
        q3dSys.positionArray = kOtherCorners;
        Viewport viewport;
        mgr.doViewportDraw(&viewport);
        return q3dSys.positionArray == leaf->vertexData.positions ? 0 : 1;
    });
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << "\n" << r.err;
}

} // namespace
