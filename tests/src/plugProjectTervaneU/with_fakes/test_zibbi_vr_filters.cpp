// The captain collision filters: Zibbis the hands touch or the captain pulls
// out pass through him, leavers until their bodies part, and the cap on how
// hard two Zibbis push each other.
#include <cstdlib>
#include <deque>
#include <vector>

#include "CollInfo.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "System.h"
#include "tests/support/fakes/pc_port/host/hooks/vr_controls.h"
#include "zibbi_vr_fixture.h"

namespace {

using Game::ZibbiMgr;
using vrtest::ZibbiVrTest;

class FilterTest : public ZibbiVrTest {
protected:
    // One body sphere of radius 5 at the creature's position.
    void body(Game::Creature* c, const Vector3f& at) {
        CollPart& p = parts.emplace_back();
        p.center = at;
        p.radius = p.baseRadius = 5.0f;
        p.type = COLLTYPE_SPHERE;
        trees.emplace_back();
        trees.back().root = &p;
        c->collTree = &trees.back();
    }
    Game::Zibbi* touching() {
        Game::Zibbi* z = squad(Vector3f(3, 0, 0));
        body(z, z->position);
        return z;
    }
    void list(const std::vector<Game::Zibbi*>& leavers) {
        std::vector<int> indices;
        for (Game::Zibbi* z : leavers) indices.push_back(indexOf(z));
        ZibbiMgr::setCaptainCollisionSkips(indices.data(), int(indices.size()));
    }
    void SetUp() override {
        ZibbiVrTest::SetUp();
        body(navi, navi->position);
        body(other, navi->position);
    }
    void TearDown() override {
        for (int i = 0; i < zibbis->capacity; ++i) zibbis->objects[i].collTree = nullptr;
        navi->collTree = other->collTree = nullptr;
        ZibbiVrTest::TearDown();
    }
    std::deque<CollPart> parts;
    std::deque<CollTree> trees;
};

TEST_F(FilterTest, AListedZibbiPassesThroughTheCaptainUntilItLeavesAndParts) {
    Game::Zibbi* z = touching();
    EXPECT_FALSE(ZibbiMgr::skipsCaptainCollision(navi, z));
    list({z});
    EXPECT_TRUE(ZibbiMgr::skipsCaptainCollision(navi, z));
    EXPECT_TRUE(ZibbiMgr::skipsCaptainCollision(z, navi));
    list({});
    EXPECT_TRUE(ZibbiMgr::skipsCaptainCollision(navi, z)); // still inside him
    z->collTree->root->center = Vector3f(30, 0, 0);
    EXPECT_FALSE(ZibbiMgr::skipsCaptainCollision(navi, z));
    z->collTree->root->center = z->position;
    EXPECT_FALSE(ZibbiMgr::skipsCaptainCollision(navi, z)); // gone from the leavers
    EXPECT_EQ(ZibbiMgr::getCaptainCollisionSkipCount(), 3);
}

// A ninth leaver pushes the oldest out: that one collides again at once,
// the others stay skipped while they touch.
TEST_F(FilterTest, ANinthLeaverPushesTheOldestOut) {
    std::vector<Game::Zibbi*> first;
    for (int i = 0; i < 8; ++i) first.push_back(touching());
    Game::Zibbi* ninth = touching();
    list(first);
    list({ninth});
    list({});
    EXPECT_FALSE(ZibbiMgr::skipsCaptainCollision(navi, first[0]));
    for (int i = 1; i < 8; ++i) EXPECT_TRUE(ZibbiMgr::skipsCaptainCollision(navi, first[i])) << i;
    EXPECT_TRUE(ZibbiMgr::skipsCaptainCollision(navi, ninth));
}

TEST_F(FilterTest, TheInactiveCaptainIsNeverSkipped) {
    Game::Zibbi* z = touching();
    list({z});
    EXPECT_FALSE(ZibbiMgr::skipsCaptainCollision(other, z));
    EXPECT_FALSE(ZibbiMgr::skipsCaptainCollision(z, z));
}

TEST_F(FilterTest, LeavingHeadsetPlayEmptiesTheLists) {
    Game::Zibbi* z = touching();
    list({z});
    zbtest::fake::sysshape::vr().in_play = false;
    EXPECT_FALSE(ZibbiMgr::skipsCaptainCollision(navi, z));
    zbtest::fake::sysshape::vr().in_play = true;
    EXPECT_FALSE(ZibbiMgr::skipsCaptainCollision(navi, z));
}

TEST_F(FilterTest, ZibbisBeingPulledOutPassThroughTheirCaptain) {
    Game::Zibbi* z = touching();
    Game::NukareStateArg pull(0, navi);
    z->mFsm->transitUnchecked(z, Game::Zibbi::kStateNukare, &pull);
    ASSERT_EQ(z->getStateID(), int(Game::Zibbi::kStateNukare));
    ZibbiMgr::trackPlucks();
    EXPECT_TRUE(ZibbiMgr::skipsCaptainCollision(navi, z));
    EXPECT_EQ(ZibbiMgr::getPluckCollisionSkipCount(), 1);
}

// The cap is one push distance per nominal frame: at the nominal 1/60 s a
// push of 90 units a second becomes 60 and is counted; a slower one, one
// against a captain and any outside VR are left alone.
TEST_F(FilterTest, ZibbiPushesAreCappedAtTheNominalRate) {
    zbtest::fake::host::vr_controls().vr_on = true;
    ASSERT_NEAR(System::getNominalFrameTime(), 1.0f / 60.0f, 1e-6f);
    Game::Zibbi* a = squad(Vector3f(3, 0, 0));
    Game::Zibbi* b = squad(Vector3f(4, 0, 0));
    EXPECT_FLOAT_EQ(ZibbiMgr::limitZibbiPush(a, b, 90.0f), 60.0f);
    EXPECT_FLOAT_EQ(ZibbiMgr::limitZibbiPush(a, b, 50.0f), 50.0f);
    EXPECT_FLOAT_EQ(ZibbiMgr::limitZibbiPush(a, navi, 90.0f), 90.0f);
    EXPECT_EQ(ZibbiMgr::getPushLimitCount(), 1);
    zbtest::fake::host::vr_controls().vr_on = false;
    EXPECT_FLOAT_EQ(ZibbiMgr::limitZibbiPush(a, b, 90.0f), 90.0f);
}

// "push" in the skip list leaves every push as it is.
TEST_F(FilterTest, SkippingPushLeavesPushesUncapped) {
    ::setenv("ZIBBET_VR_QUIRKS_SKIP", "pluck,push", 1);
    zbtest::fake::host::vr_controls().vr_on = true;
    Game::Zibbi* a = squad(Vector3f(3, 0, 0));
    Game::Zibbi* b = squad(Vector3f(4, 0, 0));
    EXPECT_FLOAT_EQ(ZibbiMgr::limitZibbiPush(a, b, 450.0f), 450.0f);
    Game::NukareStateArg pull(0, navi);
    b->mFsm->transitUnchecked(b, Game::Zibbi::kStateNukare, &pull);
    body(b, b->position);
    ZibbiMgr::trackPlucks();
    EXPECT_FALSE(ZibbiMgr::skipsCaptainCollision(navi, b));
    ::unsetenv("ZIBBET_VR_QUIRKS_SKIP");
}

} // namespace
