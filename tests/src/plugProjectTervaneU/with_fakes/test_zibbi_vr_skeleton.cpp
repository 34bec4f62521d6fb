// The skeleton answers the headset animation layer poses Zibbis from: the
// named joints and parents of a model data, cached per model data, and the
// moment each Zibbi is handed to the layer.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "efx/TZbkEffect.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/fakes/include/Game/hooks/quirks.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
// The creatures of this program make their effect requests of a Zibbi
// effect manager, as in play (one source of the program says so).
#include "tests/support/creature_effects_present.h"
#include "zibbi_vr_fixture.h"

namespace {

using Game::ZibbiMgr;
using vrtest::ZibbiVrTest;

// Every joint the animation layer names, in its order, below a root; the one
// named `leftOut` renamed away.
zbtest::ModelFileContents namedSkeleton(const char* leftOut = "") {
    zbtest::ModelFileContents s = gcutest::rootWithJoints(11);
    s.jointNames = {"kosinull", "sebonjnt", "headjnt",   "happajnt1", "happajnt2", "happajnt3",
                    "rhandjnt", "lhandjnt", "legcentre", "rlegjnt",   "llegjnt",   "spare"};
    for (std::string& name : s.jointNames)
        if (name == leftOut) name = "other";
    return s;
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Two Zibbis of one model data share one entry, logged once; the named
// joints and the parents come from the data.
TEST_F(ZibbiVrTest, ZibbisOfOneModelDataShareOneSkeleton) {
    EXPECT_CHILD_OK(heaptest::inChild([this] {
        Q3DModelData* data = gcutest::loadModelData(namedSkeleton());
        SysShape::Model m1(data, 0, 1), m2(data, 0, 1);
        Game::Zibbi* a = free(Vector3f(0, 0, 0));
        Game::Zibbi* b = free(Vector3f(9, 0, 0));
        a->model = &m1;
        b->model = &m2;
        testing::internal::CaptureStdout();
        Game::BwZibbiSkeleton sa, sb;
        HCHECK(ZibbiMgr::getZibbiSkeleton(indexOf(a), &sa));
        HCHECK(ZibbiMgr::getZibbiSkeleton(indexOf(b), &sb));
        const std::string log = testing::internal::GetCapturedStdout();
        HCHECK_EQ(countOf(log, "a Zibbet model's skeleton: 12 joints"), 1);
        HCHECK(log.find("hips 0 spine 1 head 2 stem 3/4/5 arms 6/7 legs 8/9/10") != std::string::npos);
        HCHECK_EQ(sa.jointCount, 12);
        HCHECK(sa.jointMatrices == m1.q3dModel->mtxBuffer->jointMatrices);
        HCHECK(sb.jointMatrices == m2.q3dModel->mtxBuffer->jointMatrices);
        HCHECK_EQ(sa.spareJoint, -1);
        HCHECK_EQ(sa.parents[0], -1);
        for (int j = 1; j < 12; ++j) HCHECK_EQ(sa.parents[j], 0);
        for (int j = 12; j < 16; ++j) HCHECK_EQ(sa.parents[j], -1);
        HCHECK(ZibbiMgr::skeletonCacheKey(0) == data);
        HCHECK(ZibbiMgr::skeletonCacheKey(1) == nullptr);
        a->model = b->model = nullptr;
    }));
}

// The sample disc's Zibbi body: the skeleton the posing needs (hips, spine
// and head; both hands), every joint below the root, its parts drawn on
// their own joints.
TEST_F(ZibbiVrTest, TheRiggedBodyNamesTheJointsThePosingBends) {
    EXPECT_CHILD_OK(heaptest::inChild([this] {
        const zbtest::ModelFileContents body = zbtest::zibbiRiggedModel({200, 10, 10, 255}, 5.0f, 8.0f);
        Q3DModelData* data = gcutest::loadModelData(body);
        SysShape::Model m(data, 0, 1);
        Game::Zibbi* z = free(Vector3f(0, 0, 0));
        z->model = &m;
        testing::internal::CaptureStdout();
        Game::BwZibbiSkeleton sk;
        HCHECK(ZibbiMgr::getZibbiSkeleton(indexOf(z), &sk));
        const std::string log = testing::internal::GetCapturedStdout();
        HCHECK(log.find("8 joints, 0 envelopes; hips 4 spine 5 head 3 stem 1/-1/2 arms 6/7") != std::string::npos);
        HCHECK_EQ(sk.parents[0], -1);
        for (int j = 1; j < 8; ++j) HCHECK_EQ(sk.parents[j], 0);
        // The face and the arms: one shape each, drawn by joints 3, 6 and 7.
        HCHECK_EQ(int(body.shapes.size()), 4);
        HCHECK_EQ(int(body.shapes[1].groups[0].matrixIndex), 3);
        HCHECK_EQ(int(body.shapes[2].groups[0].matrixIndex), 6);
        HCHECK_EQ(int(body.shapes[3].groups[0].matrixIndex), 7);
        z->model = nullptr;
    }));
}

// The query remembers a state object it found living; a Zibbi in a dying or
// swallowed state, or without its alive flag, still gets no skeleton right
// after a living one was answered, and the living one still gets its own.
TEST_F(ZibbiVrTest, OnlyALivingZibbiHasASkeleton) {
    EXPECT_CHILD_OK(heaptest::inChild([this] {
        Q3DModelData* data = gcutest::loadModelData(namedSkeleton());
        SysShape::Model m1(data, 0, 1), m2(data, 0, 1), m3(data, 0, 1);
        Game::Zibbi* living = free(Vector3f(0, 0, 0));
        Game::Zibbi* gone = free(Vector3f(9, 0, 0));
        Game::Zibbi* flagless = free(Vector3f(18, 0, 0));
        living->model = &m1;
        gone->model = &m2;
        flagless->model = &m3;
        Game::BwZibbiSkeleton s;
        HCHECK(ZibbiMgr::getZibbiSkeleton(indexOf(flagless), &s));
        flagless->setAlive(false);
        for (auto state : {Game::Zibbi::kStateDying, Game::Zibbi::kStateSwallowed}) {
            gone->mFsm->transitUnchecked(gone, state, nullptr);
            HCHECK(ZibbiMgr::getZibbiSkeleton(indexOf(living), &s));
            HCHECK(s.jointMatrices == m1.q3dModel->mtxBuffer->jointMatrices);
            HCHECK(!ZibbiMgr::getZibbiSkeleton(indexOf(gone), &s));
            HCHECK(!ZibbiMgr::getZibbiSkeleton(indexOf(flagless), &s));
            HCHECK(ZibbiMgr::getZibbiSkeleton(indexOf(living), &s));
        }
        living->model = gone->model = flagless->model = nullptr;
    }));
}

TEST_F(ZibbiVrTest, AMissingHeadJointIsMinusOne) {
    EXPECT_CHILD_OK(heaptest::inChild([this] {
        SysShape::Model m(gcutest::loadModelData(namedSkeleton("headjnt")), 0, 1);
        Game::Zibbi* a = free(Vector3f(0, 0, 0));
        a->model = &m;
        Game::BwZibbiSkeleton s;
        HCHECK(ZibbiMgr::getZibbiSkeleton(indexOf(a), &s));
        HCHECK_EQ(s.head, -1);
        HCHECK_EQ(s.hips, 0);
        HCHECK_EQ(s.stem[2], 5);
        HCHECK_EQ(s.legs[2], 10);
        a->model = nullptr;
    }));
}

// A ninth model data takes entry 0; asking for entry 0's old data again
// fills another entry.
TEST_F(ZibbiVrTest, ANinthModelDataReplacesTheFirstEntry) {
    EXPECT_CHILD_OK(heaptest::inChild([this] {
        std::vector<Q3DModelData*> data;
        std::deque<SysShape::Model> models;
        Game::Zibbi* z = free(Vector3f(0, 0, 0));
        testing::internal::CaptureStdout();
        for (int i = 0; i < 9; ++i) {
            data.push_back(gcutest::loadModelData(namedSkeleton()));
            z->model = &models.emplace_back(data.back(), 0, 1);
            Game::BwZibbiSkeleton s;
            HCHECK(ZibbiMgr::getZibbiSkeleton(indexOf(z), &s));
        }
        const std::string log = testing::internal::GetCapturedStdout();
        HCHECK_EQ(countOf(log, "skeleton:"), 6); // six lines in a run at most
        HCHECK(ZibbiMgr::skeletonCacheKey(0) == data[8]);
        for (int e = 1; e < 8; ++e) HCHECK(ZibbiMgr::skeletonCacheKey(e) == data[size_t(e)]);
        z->model = &models[0];
        Game::BwZibbiSkeleton s;
        HCHECK(ZibbiMgr::getZibbiSkeleton(indexOf(z), &s));
        HCHECK(ZibbiMgr::skeletonCacheKey(0) == data[0]);
        z->model = nullptr;
    }));
}

// Only joints 0-15 below the joint count get a parent, and only within the
// first 32 levels: a chain of 40 with joint 7 on level 31 and joint 8 on
// level 32, the others numbered 100 and up.
TEST(ZibbiSkeletonWalk, ParentsStopAtSixteenJointsAndThirtyTwoLevels) {
    std::deque<Q3DJoint> chain(40);
    for (size_t level = 0; level < chain.size(); ++level) {
        chain[level].index = uint16_t(level == 31 ? 7 : level == 32 ? 8 : 100 + level);
        if (level + 1 < chain.size()) chain[level].child = &chain[level + 1];
    }
    Q3DJoint beside;
    beside.index = 3;
    chain[0].sibling = &beside; // a second root
    int32_t parents[16];
    for (int32_t& p : parents) p = -1;
    bw_zibbi_fill_joint_parents(&chain[0], -1, parents, 200, 0);
    EXPECT_EQ(parents[7], 130);
    EXPECT_EQ(parents[8], -1);
    EXPECT_EQ(parents[3], -1); // a root
    for (int32_t& p : parents) p = 5;
    bw_zibbi_fill_joint_parents(&chain[0], -1, parents, 7, 0);
    EXPECT_EQ(parents[7], 5); // not below the joint count
    EXPECT_EQ(parents[3], -1);
}

// The view step hands Zibbis to the animation layer only while it is on.
TEST_F(ZibbiVrTest, TheViewStepHandsZibbisToTheAnimationLayerWhileItIsOn) {
    Game::Zibbi* z = free(Vector3f(0, 0, 0));
    ZibbiMgr::onZibbiViewCalc(z);
    EXPECT_TRUE(zbtest::fake::game::anims().posed.empty());
    zbtest::fake::game::anims().enabled = 1;
    SysShape::Model::setViewCalcPassImmediate();
    ZibbiMgr::onZibbiViewCalc(z);
    ZibbiMgr::onZibbiViewCalc(navi);
    ZibbiMgr::onZibbiViewCalc(nullptr);
    EXPECT_EQ(zbtest::fake::game::anims().posed, std::vector<int>{indexOf(z)});
}

// The pose goes into the matrices that are drawn: those of a viewport's
// immediate pass, and in headset play those of the update's buffered pass,
// as no viewport draw there computes its own.
TEST_F(ZibbiVrTest, TheViewStepPosesInThePassWhoseMatricesAreDrawn) {
    enum class Pass { Buffered, Immediate };
    struct Case {
        Pass pass;
        bool headsetInPlay;
        bool posed;
    };
    const Case cases[] = {
        {Pass::Buffered, false, false},
        {Pass::Buffered, true, true},
        {Pass::Immediate, false, true},
        {Pass::Immediate, true, true},
    };
    Game::Zibbi* z = free(Vector3f(0, 0, 0));
    zbtest::fake::game::anims().enabled = 1;
    for (const Case& c : cases) {
        zbtest::fake::game::anims().posed.clear();
        zbtest::fake::sysshape::vr().in_play = c.headsetInPlay;
        if (c.pass == Pass::Buffered)
            SysShape::Model::setViewCalcPassBuffered();
        else
            SysShape::Model::setViewCalcPassImmediate();
        ZibbiMgr::onZibbiViewCalc(z);
        EXPECT_EQ(zbtest::fake::game::anims().posed.size(), c.posed ? 1u : 0u)
            << (c.pass == Pass::Buffered ? "buffered" : "immediate") << ", headset in play " << c.headsetInPlay;
    }
    zbtest::fake::sysshape::vr().in_play = false;
    SysShape::Model::setViewCalcPassBuffered();
}

} // namespace

namespace {

// A cutscene stops the effects of every Zibbi outside it and starts again
// those that were on; the cutscene's own Zibbis are never touched.
TEST_F(ZibbiVrTest, EffectsOutsideACutsceneStopAndStartAgain) {
    Game::Zibbi* outside = free(Vector3f(0, 0, 0));
    Game::Zibbi* actor = free(Vector3f(9, 0, 0));
    actor->startMovie(false);
    outside->mEffect->mFlags = 0x1 | 0x10;
    actor->mEffect->mFlags = 0x2;
    Game::ZibbiMgr::setEffectsActive(false);
    EXPECT_TRUE(zibbis->mDrawFlags & Game::ZibbiMgr::kDrawCutsceneOnly);
    EXPECT_EQ(outside->mEffect->mFlags, efx::TZbkEffect::kSuspended);
    EXPECT_EQ(actor->mEffect->mFlags, 0x2u);
    Game::ZibbiMgr::setEffectsActive(false); // already suspended: the kept word stays
    Game::ZibbiMgr::setEffectsActive(true);
    EXPECT_FALSE(zibbis->mDrawFlags & Game::ZibbiMgr::kDrawCutsceneOnly);
    EXPECT_EQ(outside->mEffect->mFlags, 0x11u);
    // The glow and the bubble pair are on the shared emitters again.
    EXPECT_NE(outside->mEffect->mKourinContext.parent, nullptr);
    EXPECT_NE(outside->mEffect->mBubbleContexts[0].parent, nullptr);
    EXPECT_EQ(actor->mEffect->mDopingContext.parent, nullptr);
}

} // namespace
