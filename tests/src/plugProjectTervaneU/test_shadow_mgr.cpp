// Shadows: one round node per creature and its joint roots, moved between
// the inactive and the active lists as the creature enters and leaves play
// (the walking body registers itself); the parameter file.
#include <gtest/gtest.h>

#include "Game/Zibbi/FakeZibbi.h"
#include "Game/ShadowMgr.h"
#include "Stream.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/param_file_writer.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Body : Game::FakeZibbi {};

struct ShadowMgrTest : ::testing::Test {
    Game::ShadowMgr mgr{2};
    void SetUp() override { Game::shadowMgr = &mgr; }
    void TearDown() override { Game::shadowMgr = nullptr; }
};

TEST_F(ShadowMgrTest, CreatingTwiceGivesTheSameNodeCountedOnce) {
    Body body;
    Game::ShadowNode* first = mgr.findShadow(mgr.mInactive, &body);
    ASSERT_NE(first, nullptr); // the body registered itself
    EXPECT_EQ(mgr.createShadow(&body), first);
    body.resetForBirth();
    EXPECT_EQ(mgr.createShadow(&body), first); // found in the active list too
    EXPECT_EQ(mgr.getCreatedCount(), 1);
}

TEST_F(ShadowMgrTest, BirthActivatesAndDeathDeactivates) {
    Body a, b;
    EXPECT_EQ(mgr.getActiveCount(), 0);
    a.resetForBirth();
    b.resetForBirth();
    EXPECT_EQ(mgr.getActiveCount(), 2);
    a.releaseShadow();
    EXPECT_EQ(mgr.getActiveCount(), 1);
    EXPECT_EQ(mgr.findShadow(mgr.mActive, &b)->mCreature, &b);
    EXPECT_NE(mgr.findShadow(mgr.mInactive, &a), nullptr);
}

// Re-entering play starts from identity matrices and no level of detail.
TEST_F(ShadowMgrTest, ReenteringResetsMatricesAndFlags) {
    Body body;
    body.resetForBirth();
    Game::ShadowNode* n = mgr.findShadow(mgr.mActive, &body);
    n->mFlags = 0x10000021;
    n->mViewMatrices[1].setTranslation({5, 6, 7});
    mgr.delShadow(&body);
    mgr.addShadow(&body);
    EXPECT_EQ(n->mFlags, 0u);
    EXPECT_EQ(n->mViewMatrices[1].m[0][3], 0.0f);
    EXPECT_EQ(n->mViewMatrices[1].m[1][1], 1.0f);
}

TEST_F(ShadowMgrTest, DestroyedShadowsLeaveTheListsForGood) {
    Body body;
    body.resetForBirth();
    Game::ShadowNode* n = mgr.findShadow(mgr.mActive, &body);
    mgr.destroyShadow(&body);
    EXPECT_EQ(n->mCreature, nullptr);
    EXPECT_EQ(mgr.getActiveCount(), 0);
    mgr.addShadow(&body); // nothing to move
    EXPECT_EQ(mgr.getActiveCount(), 0);
    delete n;
}

// Without a manager a body is made, born and dies without shadows: it never
// registers one, so a manager that comes later holds nothing of it, and the
// body's next birth has no shadow to move into play.
TEST(ShadowMgr, BodiesWithoutAManager) {
    Game::shadowMgr = nullptr;
    Body body;
    body.resetForBirth();
    body.releaseShadow();
    Game::ShadowMgr later{2};
    Game::shadowMgr = &later;
    EXPECT_EQ(later.findShadow(later.mInactive, &body), nullptr);
    EXPECT_EQ(later.findShadow(later.mActive, &body), nullptr);
    body.resetForBirth();
    EXPECT_EQ(later.getActiveCount(), 0);
    EXPECT_EQ(later.getCreatedCount(), 0);
    Game::shadowMgr = nullptr;
}

} // namespace

namespace {

struct JointRoot : Game::JointShadowRootNode {
    explicit JointRoot(Game::Creature* c) : Game::JointShadowRootNode(c) {}
};

TEST_F(ShadowMgrTest, JointRootsJoinTheInactiveListAndMoveWithTheirCreature) {
    Body body;
    JointRoot root(&body);
    Game::JointShadowNode tube(2);
    root.add(&tube);
    ASSERT_EQ(root.parent, &mgr.mInactiveJoints);
    tube.mMatrix->setTranslation({1, 2, 3});
    tube.mViewMatrices[1].setTranslation({4, 5, 6});
    mgr.setForceVisible(&body, true);
    EXPECT_EQ(root.mForceDraw, 1);

    mgr.addShadow(&body);
    EXPECT_EQ(root.parent, &mgr.mActiveJoints);
    EXPECT_EQ(root.mForceDraw, 0); // entering play clears the force
    EXPECT_EQ(tube.mMatrix->getTranslation().x, 0.0f);
    EXPECT_EQ(tube.mViewMatrices[1].getTranslation().z, 0.0f);
    EXPECT_EQ(mgr.getActiveCount(), 1); // the round shadow came along

    mgr.delJointShadow(&body);
    EXPECT_EQ(root.parent, &mgr.mInactiveJoints);
    EXPECT_EQ(mgr.getActiveCount(), 1); // the round one stays
    Game::ShadowNode* round = mgr.createShadow(&body);
    mgr.destroyShadow(&body);
    delete round; // unlinked for good: the section's heap would take it
    EXPECT_EQ(root.parent, nullptr);
    EXPECT_EQ(root.mCreature, nullptr);
    root.removeFromParent();
    tube.removeFromParent();
}

TEST_F(ShadowMgrTest, ForcingSetsAndClearsBit28Only) {
    Body body;
    body.resetForBirth();
    Game::ShadowNode* n = mgr.createShadow(&body);
    n->setLevel(1, 2);
    mgr.setForceVisible(&body, true);
    EXPECT_EQ(n->mFlags, 0x10000020u);
    EXPECT_TRUE(n->isForced());
    mgr.setForceVisible(&body, false);
    EXPECT_EQ(n->mFlags, 0x20u);
    EXPECT_FALSE(n->isForced());
}

TEST_F(ShadowMgrTest, TheIndexQueriesWalkTheActiveRoundShadows) {
    Body a, b;
    a.resetForBirth();
    b.resetForBirth();
    int seen = 0;
    for (int i = mgr.getFirstIndex(); !mgr.isDone(i); i = mgr.getNextIndex(i)) {
        EXPECT_EQ(mgr.getActiveCreature(i), i == 0 ? static_cast<Game::Creature*>(&a) : &b);
        seen++;
    }
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(mgr.getActiveCreature(2), nullptr);
}

std::string shadowFile(std::string_view head, float lodNear) {
    std::string text(head);
    text += zbtest::ParamTextWriter()
                .begin("ShadowParms")
                .entry("lodn", 4, std::to_string(lodNear), "LOD Near")
                .end()
                .str();
    return text;
}

// The file is read onto the current heap: the managers are made in a child.
TEST(ShadowMgrFile, AMissingFileKeepsTheDefaults) {
    zbtest::AssetsTree tree;
    const auto r = heaptest::inChild([] {
        heaptest::makeRoot();
        Game::ShadowMgr mgr(2);
        HCHECK_EQ(mgr.mEnabled, 1);
        HCHECK_EQ(mgr.mLodEnabled, 1);
        HCHECK_EQ(mgr.mCylinderKind, 0);
        HCHECK(mgr.mParms.mLodNear.value == 0.1f);
        HCHECK(mgr.mParms.mLodFar.value == 0.02f);
        for (uint8_t c : mgr.mColour) HCHECK_EQ(c, 0);
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

TEST(ShadowMgrFile, TheFileGivesTheColourAndLevelsButTheFlagsComeBackOn) {
    zbtest::AssetsTree tree;
    tree.write("user/Brassel/Shadow/shadowParms.txt", shadowFile("0 0 1 7 10 20 30 40\n", 0.15f));
    const auto r = heaptest::inChild([] {
        heaptest::makeRoot();
        Game::ShadowMgr mgr(2);
        HCHECK_EQ(mgr.mColour[0], 10);
        HCHECK_EQ(mgr.mColour[3], 40);
        HCHECK(mgr.mParms.mLodNear.value == 0.15f);
        // The constructor sets these after reading, whatever the file said.
        HCHECK_EQ(mgr.mEnabled, 1);
        HCHECK_EQ(mgr.mCylinderKind, 0);
        HCHECK_EQ(mgr.mReserved, 0);
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

struct CutCase {
    const char* text;
    bool complete;
    int kind;
    uint8_t green;
};

TEST(ShadowMgrFile, CutAndDamagedFilesKeepWhatTheyGave) {
    const CutCase cases[] = {
        {"", false, 0, 0},                                   // nothing at all
        {"1 1 1", false, 1, 0},                              // ends after the kind
        {"1 1 1 0 5 6", false, 1, 6},                        // ends inside the colour
        {"1 1 9 0 5 6 7 8 # ShadowParms\n{\n", false, 0, 6}, // an unknown kind, then a set without its end
    };
    for (const CutCase& c : cases) {
        Game::ShadowMgr mgr(2);
        std::string bytes(c.text);
        RamStream stream(bytes.data(), int(bytes.size()));
        stream.mode = STREAM_MODE_TEXT;
        EXPECT_EQ(mgr.readChecked(stream), c.complete) << c.text;
        EXPECT_EQ(mgr.mCylinderKind, c.kind) << c.text;
        EXPECT_EQ(mgr.mColour[1], c.green) << c.text;
        EXPECT_EQ(mgr.currentDrawer(), mgr.mCylinders[c.kind]);
    }
}

TEST(ShadowMgrFile, WhatIsWrittenReadsBack) {
    Game::ShadowMgr out(2);
    out.mEnabled = 0;
    out.mCylinderKind = 1;
    out.mReserved = 12;
    out.mColour[3] = 200;
    out.mParms.mLodFar.value = 0.05f;
    std::vector<char> buffer(4096, 0);
    RamStream w(buffer.data(), int(buffer.size()));
    w.mode = STREAM_MODE_TEXT;
    out.write(w);
    Game::ShadowMgr in(2);
    RamStream r(buffer.data(), int(strnlen(buffer.data(), buffer.size())));
    r.mode = STREAM_MODE_TEXT;
    EXPECT_TRUE(in.readChecked(r));
    EXPECT_EQ(in.mEnabled, 0);
    EXPECT_EQ(in.mCylinderKind, 1);
    EXPECT_EQ(in.mReserved, 12);
    EXPECT_EQ(in.mColour[3], 200);
    EXPECT_FLOAT_EQ(in.mParms.mLodFar.value, 0.05f);
}

// The flags keep a level for four views, the drawers a camera for four.
TEST(ShadowMgr, TheViewCountIsHeldToFour) {
    EXPECT_EQ(Game::ShadowMgr(9).mViewCount, 4);
    EXPECT_EQ(Game::ShadowMgr(0).mViewCount, 1);
}

TEST(ShadowMgr, NaviFacingNeedsBothPointers) {
    float angle = 0;
    EXPECT_FALSE(Game::getNaviFacing(nullptr, &angle));
}

} // namespace
