// The buried sprouts' leaves: drawn with the Zibbi manager's head models in
// five passes, each sprout's at its leaf joint placed in the view, purple and
// white buds and flowers in red, the sprouts not seen in the drawn view
// skipped; every sprout's leaf position follows its joint, 3 higher, and
// its leaf joint's point the joint itself; each has its one sphere.
#include <gtest/gtest.h>

#include <vector>

#include "CollInfo.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Viewport.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/child_process.h"
#include "tests/support/gx_recorder.h"

namespace {

namespace Sprout = Game::ItemZibbihead;

std::vector<float> loadedX() {
    std::vector<float> out;
    for (const gxrec::Call& c : gxrec::calls())
        if (c.fn == gxrec::Fn::GXLoadPositionMatrix) out.push_back(c.f[3]);
    return out;
}

TEST(SproutLeaves, DrawnByHeadModelAtEachLeafJoint) {
    const auto r = zbtest::run_forked([] {
        Game::ZibbiMgr zibbis(1);
        for (Q3DModelData*& head : zibbis.mHeadModelData) {
            head = gcutest::loadModelData(zbtest::oneTriangleModel());
            Game::ZibbiMgr::prepareHeadModel(head);
        }
        Sprout::Mgr sprouts;
        struct Case {
            int colour, stage;
            bool seen;
        };
        // Drawn in head order: leaf (x 2), bud (x 0), red bud (x 1), red flower (x 5).
        const Case cases[] = {
            {0, 1, true}, {3, 1, true}, {3, 0, true}, {1, 2, false}, {2, 2, false}, {4, 2, true},
        };
        Matrix34f joints[6];
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < 6; ++i) {
            Sprout::InitArg arg(cases[i].colour, Vector3f(0, 0, 0));
            Sprout::Item* s = sprouts.birth(arg);
            s->headStage = int16_t(cases[i].stage);
            s->lodFlags = cases[i].seen ? 0x14 : 0x24;
            joints[i].setTranslation({float(i), 7, 0});
            s->mEffect->mLeafJointMatrix = &joints[i];
        }
        Matrix34f view;
        view.setTranslation({100, 5, 0});
        Viewport viewport;
        *viewport.defaultMatrix = view;
        gxrec::reset();
        sprouts.doViewportDraw(&viewport);
        int status = loadedX() == std::vector<float>{102, 100, 101, 105} ? 0 : 1;
        if (gxrec::count(gxrec::Fn::GXLoadNormalMatrix) != 4) status = 2;
        // The second captain's view, viewport 1, draws the sprouts its
        // camera sees: those the first view left out.
        Viewport second;
        second.vpNo = 1;
        *second.defaultMatrix = view;
        gxrec::reset();
        sprouts.doViewportDraw(&second);
        if (loadedX() != std::vector<float>{103, 104}) status = 6;
        for (int i = 0; i < 6; ++i) {
            Sprout::Item* s = sprouts.getUsed(i);
            if (s->mLeafPosition != Vector3f(float(i), 10, 0)) status = 3;
            if (s->mLeafJointPosition != Vector3f(float(i), 7, 0)) status = 4;
            if (!s->collTree->root || s->collTree->root->radius != Sprout::Item::kCollisionRadius) status = 5;
        }
        for (int i = 0; i < 6; ++i) sprouts.getUsed(i)->mEffect->mLeafJointMatrix = nullptr;
        return status;
    });
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << "\n" << r.err;
}

} // namespace
