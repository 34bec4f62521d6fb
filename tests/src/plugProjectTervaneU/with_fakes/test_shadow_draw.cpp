// The shadows' frame: what the update bakes and what each view's draw hands
// the drawer, on the monitor and in the headset's world pass.
#include <cmath>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "SysShape/Model.h"
#include "tests/src/plugProjectTervaneU/with_fakes/shadow_fixture.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/child_process.h"

namespace {

using shadowtest::Body;
using shadowtest::expectNear;
using shadowtest::ShadowDrawTest;

// A model's root joint placed at `at`: nothing calculates the models here,
// so their matrix buffers hold whatever the heap had.
void placeRoot(SysShape::Model& model, const Vector3f& at) {
    Matrix34f m;
    m.setTranslation(at);
    pc_mtx_copy(m.m, *model.getMatrix(0));
}

TEST_F(ShadowDrawTest, AForcedShadowIsDrawnWhereItsCreatureIsNotSeen) {
    Body& forced = body({0, 0, 0}, 0x1);
    body({10, 0, 0}, 0x1);
    mgr.setForceVisible(&forced, true);
    mgr.update();
    drawView(1); // neither is seen in view 1
    EXPECT_EQ(drawer().mDrawCount, 1);
    EXPECT_EQ(drawer().mBeginCount, 1);
    EXPECT_EQ(drawer().mEndCount, 1);
    EXPECT_EQ(drawer().mLastSetupView, 1); // the two-pass drawer's view setup
    drawView(0);
    EXPECT_EQ(drawer().mDrawCount, 2);
}

TEST_F(ShadowDrawTest, NothingIsDrawnWhenOffOrTheViewportIsHidden) {
    body({0, 0, 0}, 0x3);
    mgr.update();
    viewports[1].flags |= Viewport::kOff;
    drawView(1);
    EXPECT_EQ(drawer().mBeginCount, 0);
    mgr.mEnabled = 0;
    drawView(0);
    EXPECT_EQ(drawer().mBeginCount, 0);
}

TEST_F(ShadowDrawTest, TheUpdateBakesEachShadowIntoItsViewsCamera) {
    body({30, 0, -20}, 0x3);
    mgr.update();
    drawView(0);
    ASSERT_EQ(drawer().mTraceCount, 1);
    // The volume stands half a unit above the creature's feet.
    expectNear(drawnAt(0), inView({30, 0.5f, -20}));
    // A later camera move does not reach the monitor's draw before the next
    // update.
    cameras[0].mPosition.x += 100;
    cameras[0].updateMatrix();
    drawView(0);
    expectNear(drawnAt(0), cameras[1].mLookAtMatrix.mtxMult({30, 0.5f, -20}));
}

TEST_F(ShadowDrawTest, LevelsFollowTheProjectedSizeUnlessLevelsAreOff) {
    cameras[0].mPosition = Vector3f(0, 0, 500); // looking down -z
    cameras[0].updateMatrix();
    // A radius of 4 over the depth against the thresholds 0.1 and 0.02.
    struct Case {
        Vector3f at;
        int level;
    } cases[] = {
        {{0, 0, 480}, 0},  // 20 deep: the finest cut
        {{0, 0, 400}, 1},  // 100 deep: between the thresholds
        {{0, 0, -500}, 2}, // 1000 deep
        {{0, 0, 600}, 0},  // behind the eye
    };
    for (const Case& c : cases) body(c.at, 0x3);
    mgr.update();
    drawView(0);
    ASSERT_EQ(drawer().mTraceCount, 4);
    for (int i = 0; i < 4; i++) EXPECT_EQ(drawer().mTrace[i].levelOrShape, cases[i].level) << i;
    mgr.mLodEnabled = 0;
    mgr.update();
    drawView(0);
    for (int i = 0; i < 4; i++) EXPECT_EQ(drawer().mTrace[i].levelOrShape, 0) << i;
}

TEST_F(ShadowDrawTest, ReenteringPlayClearsTheLevelsAndMatrices) {
    Body& b = body({0, 0, -40000}, 0x3); // far: a level above 0
    mgr.update();
    Game::ShadowNode* n = mgr.findShadow(mgr.mActive, &b);
    ASSERT_NE(n, nullptr);
    EXPECT_NE(n->mFlags, 0u);
    mgr.delShadow(&b);
    mgr.addShadow(&b);
    EXPECT_EQ(n->mFlags, 0u);
    EXPECT_EQ(n->mViewMatrices[0].getTranslation().z, 0.0f);
}

TEST_F(ShadowDrawTest, TheWorldPassRebasesOntoTheViewDrawn) {
    headset(true);
    body({30, 0, -20}, 0x1);
    mgr.update();
    cameras[0].mPosition.x += 40; // the head moved after the update
    cameras[0].updateMatrix();
    testing::internal::CaptureStdout();
    drawView(0);
    drawView(0);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(drawer().mTraceCount, 1);
    expectNear(drawnAt(0), inView({30, 0.5f, -20}), 1e-2f);
    EXPECT_EQ(drawer().mTrace[0].levelOrShape, 0);
    // Each line once in the run.
    const std::string rebase = "[VR shadow] round shadows: drawn from this frame's view";
    EXPECT_EQ(out.find(rebase), out.rfind(rebase));
    EXPECT_NE(out.find(rebase), std::string::npos);
    EXPECT_NE(out.find("the game's LOD cuts are for the TV)\n"), std::string::npos);
}

TEST_F(ShadowDrawTest, WithoutABakedViewTheWorldPassDrawsTheUpdatesMatrices) {
    headset(true);
    viewports[0].camera = nullptr; // nothing to re-base from
    body({30, 0, -20}, 0x1);
    mgr.update();
    drawView(0);
    ASSERT_EQ(drawer().mTraceCount, 1);
    expectNear(drawnAt(0), {30, 0.5f, -20}); // the viewport's own identity view
}

TEST_F(ShadowDrawTest, TheEmbodiedCaptainCastsNoRoundShadowInTheWorldPass) {
    headset(true);
    Body& captain = body({0, 0, 0}, 0x1);
    body({5, 0, 0}, 0x1);
    zbtest::fake::game::gameVr().player_captain = &captain;
    mgr.update();
    drawView(0);
    EXPECT_EQ(drawer().mDrawCount, 1);
    zbtest::fake::q3d::vr_render().world_pass = false; // the monitor's view shows him
    drawView(0);
    EXPECT_EQ(drawer().mDrawCount, 2);
}

TEST_F(ShadowDrawTest, TheLodTestKeepsTheGamesCutsInTheWorldPass) {
    headset(true);
    zbtest::fake::present::vr_render().shadow_test_mask = 1 << 1;
    body({0, 0, -40000}, 0x1);
    mgr.update();
    testing::internal::CaptureStdout();
    drawView(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(drawer().mTrace[0].levelOrShape, 2);
    EXPECT_NE(out.find("(the game's LOD cuts kept: BRIMWATER_TEST_SHADOW_LOD)"), std::string::npos);
}

TEST_F(ShadowDrawTest, JointShadowsDrawTheirShapesWhenSeenOrForced) {
    Body& b = body({0, 0, 0}, 0x1);
    Game::JointShadowRootNode root(&b);
    Game::JointShadowNode tube(2), sphere(2);
    sphere.mShapeIndex = 3;
    root.add(&tube);
    root.add(&sphere);
    mgr.addJointShadow(&b);
    sphere.mMatrix->setTranslation({1, 2, 3});
    mgr.update();
    drawView(0);
    ASSERT_EQ(drawer().mTraceCount, 3); // the round one, then the joints
    EXPECT_EQ(drawer().mTrace[2].levelOrShape, 3);
    expectNear(drawnAt(2), inView({1, 2, 3}));
    drawView(1);
    EXPECT_EQ(drawer().mDrawCount, 0);
    mgr.setForceVisible(&b, true);
    drawView(1);
    EXPECT_EQ(drawer().mDrawCount, 3);
    Game::ShadowNode* round = mgr.findShadow(mgr.mActive, &b);
    mgr.destroyShadow(&b);
    delete round; // unlinked for good: the section's heap would take it
    tube.removeFromParent();
    sphere.removeFromParent();
}

TEST_F(ShadowDrawTest, TheThreePassDrawerHasNoViewSetup) {
    mgr.mCylinderKind = 1;
    body({0, 0, 0}, 0x1);
    mgr.update();
    drawView(0);
    EXPECT_EQ(drawer().mSetupCount, 0);
    EXPECT_EQ(drawer().mDrawCount, 1);
    EXPECT_EQ(mgr.mCylinders[0]->mBeginCount, 0);
}

TEST_F(ShadowDrawTest, TheFollowTableTakesAtMost512AFrame) {
    headset(false);
    const auto r = zbtest::run_forked([this] {
        Q3DModelData* data = gcutest::loadModelData(zbtest::oneTriangleModel());
        std::vector<std::unique_ptr<SysShape::Model>> models;
        for (int i = 0; i < 600; i++) {
            models.push_back(std::make_unique<SysShape::Model>(data, 0, 2));
            placeRoot(*models.back(), {float(i), 0, 0});
            body({float(i), 0, 0}, 0x1).model = models.back().get();
        }
        mgr.update();
        if (mgr.followCount() != 512) return 1;
        int found = 0;
        for (CNode* n = mgr.mActive.child; n; n = n->next)
            if (const auto* e = mgr.findFollow(static_cast<Game::ShadowNode*>(n)))
                found += e->creature == static_cast<Game::ShadowNode*>(n)->mCreature;
        if (found != 512) return 2;
        mgr.update(); // cleared and filled again, not added to
        return mgr.followCount() == 512 ? 0 : 3;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

TEST_F(ShadowDrawTest, AModelWithoutAFiniteRootIsNotFollowed) {
    headset(false);
    const auto r = zbtest::run_forked([this] {
        Q3DModelData* data = gcutest::loadModelData(zbtest::oneTriangleModel());
        SysShape::Model lost(data, 0, 2), kept(data, 0, 2);
        placeRoot(lost, {std::nanf(""), 0, 0});
        placeRoot(kept, {1, 2, 3});
        body({0, 0, 0}, 0x1).model = &lost;
        body({0, 0, 0}, 0x1); // no model at all
        body({0, 0, 0}, 0x1).model = &kept;
        mgr.update();
        return mgr.followCount() == 1 ? 0 : 1;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

// In an immersive cutscene a round shadow keeps under its model as drawn,
// unless the model jumped further than 50 units since the update.
TEST_F(ShadowDrawTest, ImmersiveCutscenesFollowSmallModelMovesOnly) {
    headset(true);
    zbtest::fake::sysshape::vr().immersive_cutscene = true;
    const auto r = zbtest::run_forked([this] {
        Q3DModelData* data = gcutest::loadModelData(zbtest::oneTriangleModel());
        SysShape::Model near(data, 0, 2), far(data, 0, 2);
        placeRoot(near, {0, 0, 0});
        placeRoot(far, {100, 0, 0});
        body({0, 0, 0}, 0x1).model = &near;
        body({100, 0, 0}, 0x1).model = &far;
        mgr.update();
        (*near.getMatrix(0))[0][3] += 10.0f;
        (*far.getMatrix(0))[0][3] += 60.0f;
        std::fflush(stdout);
        drawView(0);
        const Vector3f a = drawnAt(0), b = drawnAt(1);
        const Vector3f wantA = inView({10, 0.5f, 0}), wantB = inView({100, 0.5f, 0});
        int status = 0;
        if ((a - wantA).length() > 1e-2f) status |= 1;
        if ((b - wantB).length() > 1e-2f) status |= 2;
        return status;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("(the first moved 10.00 units)"), std::string::npos) << r.out;
}

TEST_F(ShadowDrawTest, NoFollowingWithTheNoFollowTest) {
    headset(true);
    zbtest::fake::sysshape::vr().immersive_cutscene = true;
    zbtest::fake::present::vr_render().shadow_test_mask = 1 << 2;
    const auto r = zbtest::run_forked([this] {
        Q3DModelData* data = gcutest::loadModelData(zbtest::oneTriangleModel());
        SysShape::Model model(data, 0, 2);
        placeRoot(model, {0, 0, 0});
        body({0, 0, 0}, 0x1).model = &model;
        mgr.update();
        (*model.getMatrix(0))[0][3] += 10.0f;
        drawView(0);
        return (drawnAt(0) - inView({0, 0.5f, 0})).length() < 1e-2f ? 0 : 1;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

} // namespace
