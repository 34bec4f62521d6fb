// Round shadows: one node per creature, moved between the inactive and the
// active list as the creature enters and leaves play; the walking body
// registers itself.
#include <gtest/gtest.h>

#include "Game/FakeZibbi.h"
#include "Game/ShadowMgr.h"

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

// Without a manager a body is born and dies without shadows.
TEST(ShadowMgr, BodiesWithoutAManager) {
    Game::shadowMgr = nullptr;
    Body body;
    body.resetForBirth();
    body.releaseShadow();
}

} // namespace
