// The captain's sprays: the counts, the spray state and the bitter spray's
// reach.
#include <optional>

#include <gtest/gtest.h>

#include "Game/CellPyramid.h"
#include "Game/GameMessage.h"
#include "Game/Navi/NaviMgr.h"
#include "tests/support/cell_filing.h"
#include "tests/support/live_emitters.h"
#include "tests/support/test_cell_object.h"
#include "tests/src/plugProjectTervaneU/navi_hurt_fixture.h"

namespace {

using namespace Game;
using hurttest::SprayTarget;
using zbtest::keyEvent;

struct NaviSpray : hurttest::NaviHurtTest {
    void SetUp() override {
        hurttest::NaviHurtTest::SetUp();
        cells.emplace(Rectf(-2000, -2000, 4000, 4000));
    }
    void TearDown() override {
        cells.reset();
        hurttest::NaviHurtTest::TearDown();
    }
    void file(SprayTarget& target, const Vector3f& at) {
        target.position = at;
        cells->file(target, Sys::Sphere(at, 5.0f));
    }
    void spray(Navi* navi, int kind) {
        NaviDopeArg arg(kind);
        navi->transit(NSID_Dope, &arg);
    }
    std::optional<zbtest::InstalledPyramid> cells;
};

// In two-player battle each captain holds his own sprays, and the section
// hears of each one he gets before he holds it; in story play both share
// the play data's.
TEST_F(NaviSpray, InBattleEachCaptainSpraysHisOwn) {
    system.mMode = GAME_MODE_VERSUS;
    int heldWhenTold = -1;
    section.onDoping = [&](const GameMessageVsGetDoping& m) { heldWhenTold = first->getDopeCount(m.kind); };
    first->addDope(1);
    EXPECT_EQ(heldWhenTold, 0);
    first->addDope(1);
    second->addDope(0);
    ASSERT_EQ(section.dopings.size(), 3u);
    EXPECT_EQ(section.dopings[0].naviIndex, 0);
    EXPECT_EQ(section.dopings[0].kind, 1);
    EXPECT_EQ(section.dopings[2].naviIndex, 1);
    EXPECT_EQ(first->getDopeCount(1), 2);
    EXPECT_FALSE(first->hasDope(0));
    EXPECT_TRUE(second->hasDope(0));
    EXPECT_FALSE(second->hasDope(1));
    first->useDope(1);
    EXPECT_EQ(first->getDopeCount(1), 1);
    EXPECT_EQ(playData().getDopeCount(1), 0);

    system.mMode = GAME_MODE_STORY;
    first->addDope(0);
    EXPECT_TRUE(second->hasDope(0));
    second->useDope(0);
    EXPECT_FALSE(first->hasDope(0));
    EXPECT_EQ(section.dopings.size(), 3u);
}

// A spicy spray with an empty squad uses nothing, plays nothing and walks
// again on the next frame; so does any spray with none of its kind left.
TEST_F(NaviSpray, NothingToSprayOrNothingLeftUsesNothing) {
    playData().setDopeCount(0, 3);
    spray(first, 0);
    EXPECT_FALSE(first->isMotion(19));
    EXPECT_EQ(first->soundObj->sounds, 0);
    EXPECT_EQ(playData().getDopeCount(0), 3);
    step(first);
    EXPECT_EQ(first->getStateID(), NSID_Walk);

    spray(first, 1);
    EXPECT_FALSE(first->isMotion(19));
    step(first);
    EXPECT_EQ(first->getStateID(), NSID_Walk);
    EXPECT_EQ(playData().getDopeCount(1), 0);
}

// The bitter spray needs no squad: it reaches what lies 140 units from the
// point 50 towards the cursor, however far the cursor is, and is counted
// only once it has been applied.
TEST_F(NaviSpray, ABitterSprayWithAnEmptySquadHitsTowardsTheCursor) {
    playData().setDopeCount(1, 2);
    first->position = Vector3f(0.0f, 0.0f, 0.0f);
    first->faceDir = 0.0f; // facing +z; the cursor lies along +x
    first->cursor.position = Vector3f(1024.0f, 0.0f, 0.0f);
    SprayTarget reached, beyond, atCursor;
    file(reached, Vector3f(189.0f, 0.0f, 0.0f));
    file(beyond, Vector3f(0.0f, 0.0f, 150.0f));
    file(atCursor, first->cursor.position);
    int countWhenHit = -1;
    reached.onSpray = [&] { countWhenHit = playData().getDopeCount(1); };
    spray(first, 1);
    EXPECT_TRUE(first->isMotion(19));
    EXPECT_EQ(first->soundObj->lastSound, 2144u);
    EXPECT_EQ(reached.kinds, std::vector<int>{1});
    EXPECT_TRUE(beyond.kinds.empty());
    EXPECT_TRUE(atCursor.kinds.empty());
    EXPECT_EQ(countWhenHit, 2);
    EXPECT_EQ(playData().getDopeCount(1), 1);
    EXPECT_TRUE(first->isInvincible());
    step(first);
    EXPECT_EQ(first->getStateID(), NSID_Dope);
    first->onKeyEvent(keyEvent(2));
    EXPECT_EQ(first->getStateID(), NSID_Dope);
    first->onKeyEvent(keyEvent(1000));
    EXPECT_EQ(first->getStateID(), NSID_Walk);
}

// The judge of the bitter spray: the spray point is 50 units towards the
// cursor, and an object exactly 140 units from it is hit.
TEST_F(NaviSpray, AnObjectExactly140UnitsFromTheSprayPointIsHit) {
    first->position = Vector3f(0.0f, 0.0f, 0.0f);
    struct Case {
        Vector3f cursor;
        Vector3f object;
        bool hit;
    } const cases[] = {
        {{0, 0, 64}, {0, 0, 190}, true},                                     // 50 + 140 ahead
        {{0, 0, 64}, {0, 0, -90}, true},                                     // 140 behind the spray point
        {{0, 0, 64}, {0, 0, 190.5f}, false},                                 // just beyond
        {{64, 0, 0}, {0, 0, 190}, false},                                    // the cursor turned: the point moved
        {{64, 0, 0}, {190, 0, 0}, true},     {{0, 0, 0}, {0, 140, 0}, true}, // no way to the cursor: the point is he
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object.z);
        first->cursor.position = c.cursor;
        SprayTarget target;
        target.position = c.object;
        first->bitterSprayHit(&target);
        EXPECT_EQ(target.kinds.size(), c.hit ? 1u : 0u);
    }
}

// A platform or map room filed near him is no creature: it is passed over.
TEST_F(NaviSpray, ABitterSprayPassesOverCellObjectsThatAreNoCreatures) {
    playData().setDopeCount(1, 1);
    first->cursor.position = Vector3f(0.0f, 0.0f, 64.0f);
    zbtest::TestCellObject plate(Vector3f(0.0f, 0.0f, 60.0f), 5.0f);
    cells->file(plate, Sys::Sphere(plate.getPosition(), 5.0f));
    first->bitterSprayHit(&plate);
    spray(first, 1);
    EXPECT_EQ(playData().getDopeCount(1), 0);
}

// The spicy spray reaches every Zibbi of the squad and nothing near the
// cursor.
TEST_F(NaviSpray, ASpicySprayReachesTheSquad) {
    playData().setDopeCount(0, 1);
    hurttest::SprayedZibbi member;
    SprayTarget stranger;
    member.position = Vector3f(0.0f, 0.0f, -30.0f);
    first->mPlate->getSlot(&member, nullptr, false);
    file(stranger, first->position);
    spray(first, 0);
    EXPECT_TRUE(first->isMotion(19));
    EXPECT_EQ(first->soundObj->lastSound, 2145u);
    EXPECT_EQ(member.kinds, std::vector<int>{0});
    EXPECT_TRUE(stranger.kinds.empty());
    EXPECT_EQ(playData().getDopeCount(0), 0);
    endMotion(first);
    step(first);
    EXPECT_EQ(first->getStateID(), NSID_Walk);
}

// The directions the live smoke emitters of an id blow in.
std::vector<Vector3f> smokeDirections(uint16_t id) {
    std::vector<Vector3f> out;
    const QPAEmitterManager* mgr = particleMgr->emitterMgr;
    for (uint8_t g = 0; g < mgr->mGroupCount; ++g)
        for (QSUPtrLink* l = mgr->mGroups[g].getFirstLink(); l; l = l->getNext()) {
            const auto* e = static_cast<const QPABaseEmitter*>(l->getObjectPtr());
            if (e->mResource->mUserIndex == id)
                out.emplace_back(e->mLocalDirection.x, e->mLocalDirection.y, e->mLocalDirection.z);
        }
    return out;
}

// The spicy smoke (both its emitters) blows from him towards the middle of
// his squad; the bitter one towards the cursor.
TEST_F(NaviSpray, TheSmokeBlowsTowardsTheSquadOrTheCursor) {
    zbtest::effects::TestWorldEffects effects;
    playData().setDopeCount(0, 1);
    playData().setDopeCount(1, 1);
    first->position = Vector3f(10.0f, 0.0f, 10.0f);
    hurttest::SprayedZibbi left, right;
    left.position = Vector3f(-30.0f, 0.0f, 0.0f);
    right.position = Vector3f(-30.0f, 0.0f, -40.0f);
    first->mPlate->getSlot(&left, nullptr, false);
    first->mPlate->getSlot(&right, nullptr, false);
    spray(first, 0);
    const Vector3f towardsSquad = Vector3f(-0.8f, 0.0f, -0.6f);
    for (uint16_t id : {uint16_t(69), uint16_t(68)}) {
        const std::vector<Vector3f> blown = smokeDirections(id);
        ASSERT_EQ(blown.size(), 1u) << id;
        EXPECT_NEAR(blown[0].x, towardsSquad.x, 1e-4f) << id;
        EXPECT_NEAR(blown[0].z, towardsSquad.z, 1e-4f) << id;
    }
    endMotion(first);
    step(first);
    effects.clear();
    first->cursor.position = Vector3f(10.0f, 0.0f, 110.0f);
    spray(first, 1);
    const std::vector<Vector3f> bitter = smokeDirections(67);
    ASSERT_EQ(bitter.size(), 1u);
    EXPECT_NEAR(bitter[0].z, 1.0f, 1e-4f);
}

TEST_F(NaviSpray, MissingKindOrAnUnknownKindStopsTheGame) {
    EXPECT_DEATH(first->transit(NSID_Dope, nullptr), "Z2Assert.*naviState");
    system.mMode = GAME_MODE_VERSUS;
    EXPECT_DEATH(first->addDope(2), "Z2Assert");
}

// Every kind answers true to the common and story steps: the battle section
// goes on to the kind's own step.
TEST(GameMessages, EveryKindPassesTheCommonAndStorySteps) {
    Game::GameMessageVsUseCard card(1);
    Game::GameMessageVsGetDoping spray(0, 1);
    Game::GameMessageVsBirthTekiTreasure treasure(Vector3f(0, 0, 0), 2);
    Game::GameMessage* kinds[] = {&card, &spray, &treasure};
    for (Game::GameMessage* m : kinds) {
        EXPECT_TRUE(m->doCommon(nullptr));
        EXPECT_TRUE(m->doStory(nullptr));
    }
}

} // namespace
