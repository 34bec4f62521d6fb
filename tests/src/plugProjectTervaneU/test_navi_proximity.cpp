// What the captain finds in reach: holes, cave entrances and geysers in the
// managers' order, the Onions and the ship, the hand glyph's context action,
// the sprout to pluck and the way to it, and a target's radius.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/NaviFrame.h"
#include "Game/Navi/NaviState.h"
#include "Game/TimeMgr.h"
#include "tests/src/plugProjectTervaneU/creature_fixture.h"
#include "Game/Map/PlatMgr.h"
#include "Stream.h"
#include "Sys/OBBTree.h"
#include "tests/src/plugProjectTervaneU/navi_play_fixture.h"
#include "tests/support/collision_files.h"
#include "tests/support/live_emitters.h"
#include "tests/support/null_map.h"
#include "tests/support/plat_attacher_writer.h"

namespace {

using namespace Game;

// An Onion, the pod or the ship where the test puts it.
struct PlacedOnyon : Onyon {
    // The test fixes both place and facing, so a reach can be worked out from its numbers alone.
    PlacedOnyon(int kind_, const Vector3f& at, float facing_ = 0.0f) : facing(facing_) {
        kind = kind_;
        position = at;
    }
    float getFaceDir() override { return facing; }
    float facing;
};

// A walk-up state that keeps the argument it was entered with.
struct WalkUp : NaviNukuAdjustState {
    // Copies the argument so that it can be read after the transit has returned. The base init is
    // not called, so no real walk-up starts, and the argument must be a non-null
    // NaviNukuAdjustStateArg.
    void init(Navi*, StateArg* arg) override { last = *static_cast<NaviNukuAdjustStateArg*>(arg); }
    NaviNukuAdjustStateArg last;
};

// Points the global item managers and the movie player at members of the fixture. Each test gets a
// new fixture, so the lists start empty and a test adds just the items it needs.
class NaviReach : public naviplay::NaviPlay {
protected:
    void SetUp() override {
        NaviPlay::SetUp();
        ItemHole::mgr = &holes;
        ItemCave::mgr = &caves;
        ItemBigFountain::mgr = &geysers;
        ItemOnyon::mgr = &onyons;
        moviePlayer = &movies;
    }
    // The globals are cleared before the members they point at are destroyed, and the base is torn
    // down last, in the reverse order of SetUp.
    void TearDown() override {
        ItemHole::mgr = nullptr;
        ItemCave::mgr = nullptr;
        ItemBigFountain::mgr = nullptr;
        ItemOnyon::mgr = nullptr;
        moviePlayer = nullptr;
        NaviPlay::TearDown();
    }
    // Takes the next unused element of holeItems, so a test may place at most four holes. The
    // reference stays valid when more are added, because the list holds pointers and the items
    // never move.
    ItemHole::Item& hole(const Vector3f& at) {
        auto& h = holeItems[holes.items.size()];
        h.position = at;
        h.setAlive(true);
        holes.items.push_back(&h);
        return h;
    }
    // Both captains' walk-ups record their arguments.
    void recordWalkUps() {
        // The slot is looked up by state id, and the recording state takes the place of the
        // deleted one, with its machine set by hand. Call this before a search that should be
        // recorded.
        for (Navi* navi : {first, second}) {
            NaviFSM& fsm = *navi->mFsm;
            const int index = fsm.indexOf(NSID_NukuAdjust);
            delete fsm.mStates[index];
            auto* state = new WalkUp;
            state->mStateMachine = &fsm;
            fsm.mStates[index] = state;
        }
    }
    // The cast holds only after recordWalkUps has replaced the state.
    const NaviNukuAdjustStateArg& walkUpOf(Navi* navi) {
        return static_cast<WalkUp*>(navi->mFsm->getState(NSID_NukuAdjust))->last;
    }

    ItemHole::Mgr holes;
    ItemHole::Item holeItems[4];
    ItemCave::Mgr caves;
    ItemBigFountain::Mgr geysers;
    ItemOnyon::Mgr onyons;
    MoviePlayer movies;
};

// The hole 50 out is placed first and wins over the one 10 out, so distance decides only whether a
// hole counts, not which one is returned. Closed holes are passed over.
TEST_F(NaviReach, OfTwoHolesInReachTheFirstInTheManagersOrderWins) {
    ItemHole::Item& farther = hole(Vector3f(50, 0, 0));
    hole(Vector3f(10, 0, 0));
    EXPECT_EQ(first->findHoleInReach(), &farther);
    farther.open = false;
    EXPECT_EQ(first->findHoleInReach(), holes.items[1]);
    // A hole linked to a captain is passed over too, which leaves none to find.
    holes.items[1]->link = second;
    EXPECT_EQ(first->findHoleInReach(), nullptr);
    hole(Vector3f(60, 0, 0)); // exactly 60 out
    EXPECT_EQ(first->findHoleInReach(), nullptr);
}

// The hole is only 10 away, so his state alone can be what keeps it out of reach.
TEST_F(NaviReach, ItemsAreOnlyInReachWhileHeWalks) {
    hole(Vector3f(10, 0, 0));
    first->transit(NSID_Gather, nullptr);
    EXPECT_EQ(first->findHoleInReach(), nullptr);
    EXPECT_EQ(Navi::getContextAction(), 0);
}

TEST_F(NaviReach, TheFramesPromptsAskTheCaptainsReach) {
    ItemHole::Item& h = hole(Vector3f(10, 0, 0));
    ItemBigFountain::Item geyser;
    geyser.state = ItemBigFountain::Item::kOut;
    geyser.setAlive(true); // an alive geyser gives no prompt
    geysers.items.push_back(&geyser);
    // The geyser is already out, so its alive flag is all that withholds its prompt, while the
    // hole is reported in the same answer.
    navi_frame::PromptReach reach = navi_frame::state().reach(*first);
    EXPECT_EQ(reach.hole, &h);
    EXPECT_EQ(reach.geyser, nullptr);
}

// The codes seen here are 0 for nothing, 2 for a hole, 3 for a cave and 4 for a geyser. The items
// stay in their lists as the test goes on, so each later step also checks which one takes
// precedence.
TEST_F(NaviReach, TheContextActionNamesWhatIsInReach) {
    ItemBigFountain::Item geyser;
    geyser.position = Vector3f(0, 0, 70);
    geyser.setAlive(false);
    geysers.items.push_back(&geyser);
    EXPECT_EQ(Navi::getContextAction(), 0); // buried
    geyser.state = ItemBigFountain::Item::kOut;
    EXPECT_EQ(Navi::getContextAction(), 4);
    geyser.setAlive(true); // an open geyser whose alive flag is set falls through
    EXPECT_EQ(Navi::getContextAction(), 0);
    ItemCave::Item cave;
    cave.setAlive(true);
    cave.position = Vector3f(70, 0, 0);
    caves.items.push_back(&cave);
    EXPECT_EQ(Navi::getContextAction(), 3);
    // The cave is still in reach at 70, so the change from 3 to 2 shows that a hole goes before a
    // cave.
    hole(Vector3f(0, 0, 30));
    EXPECT_EQ(Navi::getContextAction(), 2);
    // Without a movie player the answer is 0, even with the hole and the cave still in reach.
    moviePlayer = nullptr;
    EXPECT_EQ(Navi::getContextAction(), 0);
}

// The limit is strict: 30 is out and 29.9 is in. The search does not stop at the first match, so
// each Onion in reach is marked captainNear, and the one in the latest slot is returned.
TEST_F(NaviReach, AnOnionExactlyThirtyOutIsNotInReachAndTheLastInReachIsReturned) {
    PlacedOnyon blue(0, Vector3f(30, 0, 0)), red(1, Vector3f(0, 0, 29.9f)), yellow(2, Vector3f(-20, 0, 0));
    onyons.onyons[0] = &blue;
    onyons.onyons[1] = &red;
    EXPECT_EQ(first->findOnionInReach(), &red);
    EXPECT_FALSE(blue.captainNear);
    EXPECT_TRUE(red.captainNear);
    EXPECT_EQ(first->naviFlags & Navi::kFlagOnionFar, 0u);
    onyons.onyons[2] = &yellow;
    EXPECT_EQ(first->findOnionInReach(), &yellow);
    EXPECT_TRUE(red.captainNear);
    EXPECT_TRUE(yellow.captainNear);
    EXPECT_EQ(Navi::getContextAction(), 1);
}

// In play an Onion in reach shines its active light column (the red one's
// 250 and 251), one however often it is asked, and out of reach it fades;
// an Onion never in reach shows none.
TEST_F(NaviReach, AnOnionInReachShinesItsActiveLightColumnUntilTheCaptainLeaves) {
    zbtest::effects::TestWorldEffects world;
    system->mFlags |= GAMESYS_ACTIVE_PLAY;
    PlacedOnyon blue(0, Vector3f(60, 0, 0)), red(1, Vector3f(0, 0, 20));
    onyons.onyons[0] = &blue;
    onyons.onyons[1] = &red;
    ASSERT_EQ(first->findOnionInReach(), &red);
    // Asking again must not start a second column, so the counts below stay at one per effect id.
    ASSERT_EQ(first->findOnionInReach(), &red);
    EXPECT_EQ(zbtest::effects::keptWithId(250), 1);
    EXPECT_EQ(zbtest::effects::keptWithId(251), 1);
    EXPECT_EQ(zbtest::effects::liveWithId(248) + zbtest::effects::liveWithId(249), 0) << "the blue one is far";
    red.position = Vector3f(0, 0, 90);
    EXPECT_EQ(first->findOnionInReach(), nullptr);
    EXPECT_EQ(zbtest::effects::keptWithId(250) + zbtest::effects::keptWithId(251), 0);
    // Leaving moves both effects from kept to fading: they are released to die out, not removed at
    // once.
    EXPECT_EQ(zbtest::effects::fadingWithId(250), 1);
    EXPECT_EQ(zbtest::effects::fadingWithId(251), 1);
}

// With facing 0 the ship's reach point lies 135 further along z than its position, so z -135 puts
// it on the captain at the origin. The pod stands right on him and is still neither returned nor
// marked.
TEST_F(NaviReach, TheShipOnlyOnceABlackOrWhiteIsFoundAndThePodNever) {
    PlacedOnyon ship(Onyon::kKindShip, Vector3f(0, 0, -135)); // its reach point on him
    PlacedOnyon pod(3, Vector3f());
    onyons.ship = &ship;
    onyons.pods[0] = &pod;
    EXPECT_EQ(first->findOnionInReach(), nullptr);
    EXPECT_EQ(Navi::getContextAction(), 0);
    // The purple container is the only thing changed between the two searches, so it is what
    // brings the ship into reach.
    playData().setContainer(Zibbi::Purple);
    EXPECT_EQ(first->findOnionInReach(), &ship);
    EXPECT_EQ(Navi::getContextAction(), 1);
    EXPECT_FALSE(pod.captainNear);
}

TEST_F(NaviReach, OnTheFirstDayNoOnionIsInReach) {
    PlacedOnyon blue(0, Vector3f(10, 0, 0));
    onyons.onyons[0] = &blue;
    TimeMgr clock;
    // Day count 0 is the first day. The clock is local to the test, so the system's pointer to it
    // is cleared at the end.
    system->mTimeMgr = &clock;
    EXPECT_EQ(first->findOnionInReach(), nullptr);
    clock.mDayCount = 1;
    EXPECT_EQ(first->findOnionInReach(), &blue);
    system->mTimeMgr = nullptr;
}

// The sprout at height 30 is only 5 away on the flat and would be the nearest if height were
// ignored. Of the other two, the one at 14.14 beats the one at 20, and the follower gets the one
// left over.
TEST_F(NaviReach, TheNearestPluckableSproutIsWalkedUpToAndTheFollowerTakesAnother) {
    recordWalkUps();
    NaviFollowArg follow(0);
    second->transit(NSID_Follow, &follow);
    ItemZibbihead::Item& farther = sprout(Vector3f(0, 0, 20));
    ItemZibbihead::Item& nearer = sprout(Vector3f(10, 0, 10));
    sprout(Vector3f(0, 30, 5)); // too high
    ASSERT_TRUE(first->searchPluck());
    EXPECT_EQ(first->getStateID(), NSID_NukuAdjust);
    const NaviNukuAdjustStateArg& mine = walkUpOf(first);
    EXPECT_EQ(mine.sprout, &nearer);
    EXPECT_EQ(mine.kind, 2);
    EXPECT_FALSE(mine.followAfter);
    // The sprout at (10, 10) lies an eighth of a turn from his facing, and that angle is spread
    // over ten steps, about 0.0785 radians each.
    EXPECT_NEAR(mine.angleStep, (kPi / 4.0f) / 10.0f, 1e-5f);
    const float d = std::sqrt(200.0f);
    // The approach covers the distance beyond 15 units from the sprout. He stands at 14.14,
    // already too close, so the factor is negative and x comes to about -1.82, pointing away from
    // the sprout.
    EXPECT_NEAR(mine.approach.x, 10.0f / d * (d - 15.0f) * 3.0003002f, 1e-4f);
    EXPECT_EQ(second->getStateID(), NSID_NukuAdjust);
    EXPECT_EQ(walkUpOf(second).sprout, &farther);
    // The second captain was following when he was sent, so his argument tells him to follow again
    // afterwards; the first captain's does not.
    EXPECT_TRUE(walkUpOf(second).followAfter);
}

TEST_F(NaviReach, NoSproutWithinTheActionRadiusPlucksNothingUnlessInAChain) {
    sprout(Vector3f(0, 0, 100));
    EXPECT_FALSE(first->searchPluck());
    EXPECT_EQ(first->getStateID(), NSID_Walk);
    recordWalkUps();
    // During a chain the same sprout, 100 away, is accepted. The recording states go in first
    // because this search enters the walk-up.
    first->pluckChain = 1;
    EXPECT_TRUE(first->searchPluck());
}

// The first captain is on side 0. The sprout stays 5 away throughout, so only its side changes the
// result.
TEST_F(NaviReach, InTheBattleACaptainPlucksOnlyTheOtherSidesSprouts) {
    recordWalkUps();
    system->mMode = GAME_MODE_VERSUS;
    ItemZibbihead::Item& own = sprout(Vector3f(0, 0, 5));
    own.side = 0;
    EXPECT_FALSE(first->searchPluck());
    own.side = 1;
    EXPECT_TRUE(first->searchPluck());
}

// Flat ground at 5 with a leaning normal.
struct LeaningGround : zbtest::NullMap {
    // Gives the same answer for any queried point. The normal has length 1 (0.36 + 0.64), so one
    // unit along it adds 0.6 to x and 0.8 to y.
    void getCurrTri(CurrTriInfo& info) override {
        info.triangle = &ground;
        info.highestHeight = 5.0f;
        info.normal = Vector3f(0.6f, 0.8f, 0.0f);
    }
    Sys::Triangle ground;
};

TEST_F(NaviReach, TheCursorLiesOnTheHigherOfTheMapAndAPlatformOneUnitOutAlongItsNormal) {
    namespace coll = zbtest::coll;
    LeaningGround ground;
    mapMgr = &ground;
    first->whistle.offset = Vector3f(0, 0, 10);
    first->whistle.placeOnGround();
    // The offset puts the point at (0, 5, 10) on the ground, and one unit along the normal moves
    // it to (0.6, 5.8, 10).
    EXPECT_NEAR(first->whistle.worldPos.x, 0.6f, 1e-5f);
    EXPECT_NEAR(first->whistle.worldPos.y, 5.8f, 1e-5f);
    EXPECT_NEAR(first->whistle.worldPos.z, 10.0f, 1e-5f);

    std::vector<uint8_t> bytes = coll::writeFlatPad();
    RamStream file(bytes.data(), int(bytes.size()));
    Platform platform;
    ASSERT_TRUE(platform.read(file));
    // The pad at 20 is above the map's 5, so the cursor rests at 20 + 1 = 21 with an upright
    // normal. The pad at -10 is below it, so the map's 5.8 and leaning normal stay.
    for (float height : {20.0f, -10.0f}) {
        Matrix34f at;
        at.m[1][3] = height;
        PlatInstanceArg arg;
        arg.platform = &platform;
        arg.matrix = &at;
        // A new manager for each height, or the pad at 20 would still be there and win the second
        // pass. The global is cleared before this one goes out of scope.
        PlatMgr fresh;
        platMgr = &fresh;
        ASSERT_NE(fresh.addInstance(arg), nullptr);
        first->whistle.placeOnGround();
        const bool onPad = height > 5.0f;
        EXPECT_NEAR(first->whistle.worldPos.y, onPad ? 21.0f : 5.8f, 1e-4f) << height;
        EXPECT_NEAR(first->whistle.groundNormal.y, onPad ? 1.0f : 0.8f, 1e-5f) << height;
        EXPECT_EQ(first->cursor.position, first->whistle.worldPos);
        platMgr = nullptr;
    }
    mapMgr = nullptr;
}

// A creature with the cell and bounding radii the test gives it.
struct Sized : crtest::Probe {
    // Cell and bounding radius are set apart from each other, so a case can show which of them the
    // result came from.
    Sized(int16_t type, float cell_, float bounds_) : Probe(type), cell(cell_), bounds(bounds_) {}
    float getCellRadius() override { return cell; }
    void getBoundingSphere(Sys::Sphere& out) override { out = Sys::Sphere(Vector3f(), bounds); }
    float cell, bounds;
};

// An enemy gets its cell radius, at least 4, and its bounds are ignored. Others get the larger of
// the cell radius and 0.8 of the bounds, held between 4 and 45: cell 10 with bounds 100 gives 80,
// cut to 45, and cell 1 with bounds 2 gives 1.6, raised to 4.
TEST(NaviTargetRadius, EnemiesKeepTheirCellRadiusAndOthersAreCappedAt45) {
    struct Case {
        int16_t type;
        float cell, bounds, want;
    } cases[] = {
        {Creature::kTypeTeki, 2.0f, 100.0f, 4.0f},  // never below 4
        {Creature::kTypeTeki, 60.0f, 10.0f, 60.0f}, // an enemy is not capped
        {Creature::kTypePellet, 10.0f, 100.0f, 45.0f},
        {Creature::kTypePellet, 10.0f, 20.0f, 16.0f}, // 0.8 of its bounds
        {Creature::kTypePellet, 60.0f, 0.0f, 45.0f},
        {Creature::kTypePellet, 1.0f, 2.0f, 4.0f},
    };
    for (const Case& c : cases) {
        Sized s(c.type, c.cell, c.bounds);
        EXPECT_FLOAT_EQ(Navi::getTargetRadius(&s), c.want) << c.type << " " << c.cell << " " << c.bounds;
    }
}

// A radius that is not a number gives way to the bound it is held to.
TEST(NaviTargetRadius, ARadiusNotANumberTakesTheBound) {
    // Comparisons with NaN are false, so the order of the operands decides what remains. A NaN
    // cell radius gives way to 0.8 of the bounds, 16 for bounds of 20, but NaN bounds end at the
    // cap of 45 and do not fall back to the cell radius of 10.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int16_t type;
        float cell, bounds, want;
    } cases[] = {
        {Creature::kTypeTeki, nan, 10.0f, 4.0f},
        {Creature::kTypePellet, nan, 20.0f, 16.0f},
        {Creature::kTypePellet, 10.0f, nan, 45.0f},
        {Creature::kTypePellet, nan, nan, 45.0f},
    };
    for (const Case& c : cases) {
        Sized s(c.type, c.cell, c.bounds);
        EXPECT_FLOAT_EQ(Navi::getTargetRadius(&s), c.want) << c.type << " " << c.cell << " " << c.bounds;
    }
}

} // namespace
