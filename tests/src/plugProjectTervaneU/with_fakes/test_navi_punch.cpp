// The captain's punches: the follow-ups on A, the end, the hit sphere and
// the story flag that lets them hurt.
#include <cmath>

#include "CollInfo.h"
#include "Game/CellPyramid.h"
#include "Game/Interaction.h"
#include "Game/Navi/NaviState.h"
#include "efx/TSimple.h"
#include "navi_walk_fixture.h"
#include "tests/support/fakes/include/Game/hooks/coop.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "tests/support/cell_filing.h"
#include "tests/support/live_emitters.h"

namespace {

using Game::NaviPunchState;
using navitest::NaviPlayTest;

// A creature of the enemy kind with one collision sphere; it writes down
// the attacks it is offered.
struct Dummy : Game::Creature {
    Dummy() {
        typeID = kTypeTeki;
        tree.createSingleSphere(nullptr, 0, Sys::Sphere(Vector3f(), 5.0f), nullptr);
        collTree = &tree;
    }
    // A part made without a manager is the tree's own.
    ~Dummy() override { delete tree.root; }
    void place(const Vector3f& at) {
        where = at;
        tree.root->center = at;
    }
    Vector3f getPosition() override { return where; }
    void getBoundingSphere(Sys::Sphere& out) override { out = Sys::Sphere(where, 5.0f); }
    bool stimulate(Game::Interaction& interaction) override {
        auto* attack = dynamic_cast<Game::InteractAttack*>(&interaction);
        if (!attack) return false;
        ++attacks;
        lastDamage = attack->mDamage;
        return true;
    }
    CollTree tree;
    Vector3f where;
    int attacks = 0;
    float lastDamage = 0.0f;
};

struct PunchTest : NaviPlayTest {
    NaviPunchState& punch() { return stateObject<NaviPunchState>(Game::NSID_Punch); }
    void punchFrom(bool fromFollow) {
        Game::NaviPunchInitArg arg(fromFollow ? 1 : 0, fromFollow ? Game::NSID_Follow : Game::NSID_Walk);
        navi->transit(Game::NSID_Punch, &arg);
    }
    // A pressed during the punch, then the motion's end.
    void pressAndEnd() {
        frame(PC_PAD_A);
        frame(0);
        key(1000);
    }
    zbtest::InstalledPyramid cells;
    Game::CellPyramid& pyramid = cells.pyramid;
};

// The following captain has no pad of his own; a pad on him would not
// chain either.
TEST_F(PunchTest, AFollowingCaptainNeverChainsAndReturnsToFollowing) {
    Game::playData().mKestorData.setItem(0);
    punchFrom(true);
    frame(PC_PAD_A);
    EXPECT_FALSE(punch().comboRequested);
    key(1000);
    EXPECT_EQ(punch().comboCount, 0);
    EXPECT_EQ(punch().endDelay, 4);
    EXPECT_TRUE(navi->isMotion(31));
    // No punch motion plays any more: he leaves at once for following.
    frame();
    EXPECT_EQ(state(), Game::NSID_Follow);
}

// Each press during a punch asks for one follow-up; after the second there
// is none, however often A is pressed.
TEST_F(PunchTest, WithTheGloveTwoFollowUpsAndNoFourthPunch) {
    Game::playData().mKestorData.setItem(0);
    punchFrom(false);
    EXPECT_TRUE(navi->isMotion(64));
    EXPECT_TRUE(navi->playSounds.played(2048));
    pressAndEnd();
    EXPECT_TRUE(navi->isMotion(65));
    pressAndEnd();
    EXPECT_TRUE(navi->isMotion(66));
    EXPECT_EQ(punch().comboCount, 2);
    frame(PC_PAD_A);
    EXPECT_FALSE(punch().comboRequested);
    key(1000);
    EXPECT_TRUE(navi->isMotion(31));
    EXPECT_EQ(punch().endDelay, 4);
}

// The headset player's punch faces where his hand points; a follower's,
// or one of a captain the headset does not own, keeps his facing.
TEST_F(PunchTest, TheHeadsetPlayersPunchFacesHisHand) {
    zbtest::fake::sysshape::vr().hand_points = true;
    zbtest::fake::sysshape::vr().hand_yaw = 1.25f;
    navi->faceDir = 0.5f;
    punchFrom(false);
    EXPECT_FLOAT_EQ(navi->faceDir, 0.5f) << "not the headset's captain";
    zbtest::fake::game::headsetCaptains().owns[0] = true;
    punchFrom(true);
    EXPECT_FLOAT_EQ(navi->faceDir, 0.5f) << "a follower's punch";
    punchFrom(false);
    EXPECT_FLOAT_EQ(navi->faceDir, 1.25f);
}

TEST_F(PunchTest, WithoutTheGloveAPressIsKeptButThePunchEnds) {
    punchFrom(false);
    frame(PC_PAD_A);
    EXPECT_TRUE(punch().comboRequested);
    key(1000);
    EXPECT_EQ(punch().comboCount, 0);
    EXPECT_TRUE(navi->isMotion(31));
}

// 15 ahead and 20 up, radius 20: a creature 20 ahead is hit, one 60 ahead
// is not; before the fighting flag nothing is hurt at all.
TEST_F(PunchTest, TheHitKeyHurtsOnlyOnceTheCaptainHasLearntToFight) {
    zbtest::effects::TestWorldEffects effects;
    Dummy near, far;
    near.place({0, 20, 20});
    far.place({0, 20, 60});
    zbtest::fileInPyramid(pyramid, near, 5.0f);
    zbtest::fileInPyramid(pyramid, far, 5.0f);
    punchFrom(false);
    key(2);
    EXPECT_EQ(near.attacks, 0);
    Game::playData().setDemoFlag(35);
    key(2);
    EXPECT_EQ(near.attacks, 1);
    EXPECT_FLOAT_EQ(near.lastDamage, 7.5f);
    EXPECT_EQ(far.attacks, 0);
    EXPECT_TRUE(navi->playSounds.played(2049));
    // Without a hand part the fist is his position: the spark 15 towards the
    // struck part.
    // The punch's spark (621), once.
    ASSERT_EQ(zbtest::effects::liveIds(), std::vector<uint16_t>{621});
    const pc_vec3 spark = zbtest::effects::liveOfId(621).position;
    EXPECT_NEAR(spark.y, 15.0f * 20.0f / std::sqrt(800.0f), 1e-4f);
    EXPECT_NEAR(spark.z, 15.0f * 20.0f / std::sqrt(800.0f), 1e-4f);
}

// A hit is offered to each touched part, so a body touched at two parts is
// attacked twice by one punch.
TEST_F(PunchTest, EachTouchedPartIsAttackedOnItsOwn) {
    Game::playData().setDemoFlag(35);
    Dummy target;
    target.place({0, 20, 20});
    CollPart left, right;
    for (CollPart* part : {&left, &right}) {
        part->type = COLLTYPE_SPHERE;
        part->radius = part->baseRadius = 2.0f;
        target.tree.root->add(part);
    }
    left.center = Vector3f(-2, 20, 20);
    right.center = Vector3f(2, 20, 20);
    zbtest::fileInPyramid(pyramid, target, 5.0f);
    punchFrom(false);
    key(2);
    EXPECT_EQ(target.attacks, 2);
}

TEST_F(PunchTest, TheLastPunchReachesFartherAndHitsHarder) {
    Game::playData().setDemoFlag(35);
    Game::playData().mKestorData.setItem(0);
    Dummy target;
    target.place({0, 35, 55}); // beyond the first punches' sphere
    zbtest::fileInPyramid(pyramid, target, 5.0f);
    punchFrom(false);
    key(2);
    EXPECT_EQ(target.attacks, 0);
    pressAndEnd();
    pressAndEnd();
    ASSERT_TRUE(navi->isMotion(66));
    key(2);
    EXPECT_EQ(target.attacks, 1);
    EXPECT_FLOAT_EQ(target.lastDamage, 18.75f);
    EXPECT_TRUE(navi->playSounds.played(10280));
}

TEST_F(PunchTest, APlayersHitCallsTheFollowingCaptainButAFollowersDoesNot) {
    Game::playData().setDemoFlag(35);
    Dummy target;
    target.place({0, 20, 20});
    zbtest::fileInPyramid(pyramid, target, 5.0f);
    other->transit(Game::NSID_Follow, nullptr);
    auto& follow = *static_cast<Game::NaviFollowState*>(other->currState());
    punchFrom(true);
    key(2);
    EXPECT_EQ(follow.punchTarget, nullptr);
    punchFrom(false);
    key(2);
    EXPECT_EQ(follow.punchTarget, &target);
    EXPECT_EQ(follow.followMode, Game::NaviFollowState::kToPunch);
}

} // namespace
