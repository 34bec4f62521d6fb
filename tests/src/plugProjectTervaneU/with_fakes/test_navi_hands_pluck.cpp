// Plucking by hand: which sprout a hand can grab, its grab point with and
// without a leaf joint, the pluck itself with its record, and the squad
// queries, sprays, throw apex and poke of the VR hand layer.
#include "Game/Zibbi/AIConstants.h"
#include "Game/PlayData/PlayData.h"
#include "navi_hands_fixture.h"

namespace {

using Game::Navi;
using Game::Zibbi;
using handstest::HandsTest;
using Sprout = Game::ItemZibbihead::Item;

using Pluck = HandsTest;

TEST_F(Pluck, OnlyTheManagersSproutsAreSprouts) {
    Sprout* s = sprout(Vector3f(0, 0, 40));
    EXPECT_EQ(Navi::asSprout(s), s);
    EXPECT_EQ(Navi::asSprout(nullptr), nullptr);
    EXPECT_EQ(Navi::asSprout(navi), nullptr);
    Game::ItemZibbihead::mgr = nullptr;
    EXPECT_EQ(Navi::asSprout(s), nullptr);
    EXPECT_FALSE(Navi::pluckByHand(s, 0, 0, 0));
}

struct LeafCase {
    Vector3f leaf; // from the base
    float grabAbove;
};

// A leaf joint is believed only within 6 sideways and 1-20 up; the line
// telling it is written three times in the run.
TEST_F(Pluck, TheGrabPointFollowsABelievableLeafJoint) {
    Sprout* s = sprout(Vector3f(0, 0, 40));
    EXPECT_EQ(Navi::getSproutGrabPoint(s), Vector3f(0, 6, 40));
    const LeafCase cases[] = {{{1, 10, 0}, 10}, {{0, 25, 0}, 6}, {{7, 10, 0}, 6}, {{0, 0.5f, 0}, 6}};
    std::string out;
    for (const LeafCase& c : cases) {
        const Vector3f leaf = s->position + c.leaf;
        s->leafJoint = &leaf;
        out += captured([&] { EXPECT_EQ(Navi::getSproutGrabPoint(s).y, c.grabAbove) << c.leaf.y; });
        s->leafJoint = nullptr;
    }
    EXPECT_EQ(out,
              "[Brimwater] sprout leaf joint at (1.0 10.0 0.0) from its base\n"
              "[Brimwater] sprout leaf joint at (0.0 25.0 0.0) from its base\n"
              "[Brimwater] sprout leaf joint at (7.0 10.0 0.0) from its base\n");
}

TEST_F(Pluck, TheHandFindsTheStemItIsBeside) {
    sprout(Vector3f(0, 0, 40));
    Vector3f grab;
    EXPECT_NE(Navi::findSproutAtHand(3, 6, 40, 4, 1, 0.5f, &grab), nullptr);
    EXPECT_EQ(grab, Vector3f(0, 6, 40));
    EXPECT_EQ(Navi::findSproutAtHand(5, 6, 40, 4, 1, 0.5f, nullptr), nullptr);     // too far sideways
    EXPECT_EQ(Navi::findSproutAtHand(0, 6.6f, 40, 4, 1, 0.5f, nullptr), nullptr);  // over the grab point
    EXPECT_EQ(Navi::findSproutAtHand(0, -1.5f, 40, 4, 1, 0.5f, nullptr), nullptr); // under the base
}

TEST_F(Pluck, EqualDistancesKeepTheFirstSprout) {
    Sprout* first = sprout(Vector3f(-2, 0, 40));
    sprout(Vector3f(2, 0, 40));
    EXPECT_EQ(Navi::findSproutAtHand(0, 3, 40, 10, 1, 1, nullptr), first);
    EXPECT_EQ(Navi::findNearestSprout(0, 0, 40, 10, nullptr), first);
}

TEST_F(Pluck, TheNearestSproutIsWithinTwentyFiveInHeight) {
    Sprout* high = sprout(Vector3f(0, 26, 40));
    Sprout* near = sprout(Vector3f(5, 24, 40));
    Sprout* far = sprout(Vector3f(9, 0, 40));
    EXPECT_EQ(Navi::findNearestSprout(0, 0, 40, 50, nullptr), near);
    EXPECT_EQ(Navi::findNearestSprout(0, 0, 40, 50, near), far);
    EXPECT_EQ(Navi::findNearestSprout(0, 0, 40, 8, near), nullptr);
    EXPECT_EQ(Navi::findNearestSprout(0, 26, 40, 50, nullptr), high);
}

TEST_F(Pluck, LiftingAndTheGroundPoint) {
    map.floor = 2.0f;
    Sprout* s = sprout(Vector3f(0, 2, 40));
    Navi::liftSprout(s, 3.0f);
    EXPECT_EQ(s->getPosition(), Vector3f(0, 5, 40));
    Vector3f ground;
    ASSERT_TRUE(Navi::getSproutGroundPoint(s, ground));
    EXPECT_EQ(ground, Vector3f(0, 2, 40));
    EXPECT_FALSE(Navi::getSproutGroundPoint(navi, ground));
    Navi::liftSprout(s, 0.0f);
    EXPECT_EQ(s->getPosition(), Vector3f(0, 2, 40));
}

struct PluckCase {
    int hand;
    const char* how;
};

// Out it comes into the being-plucked state, turned away from the hand,
// the captain's own facing kept; its flight is followed until it lands.
TEST_F(Pluck, AHandPluckPopsTheZibbiOutTheGamesWay) {
    const PluckCase cases[] = {{-1, "(Quick Pluck)"}, {0, "by hand"}, {1, "by hand"}};
    for (const PluckCase& c : cases) {
        bw_hands_reset_for_test();
        Sprout* s = sprout(Vector3f(0, 0, 40), Zibbi::Red, Zibbi::Flower);
        navi->faceDir = 1.0f;
        const std::string out = captured([&] { EXPECT_TRUE(Navi::pluckByHand(s, c.hand, 0.0f, 30.0f)); });
        EXPECT_EQ(out, std::string("[Brimwater] pluck: kind 1 happa 2 at (0.0 0.0 40.0) ") + c.how +
                           ", the captain stays at (0.0 0.0): out it flies, the game's way\n");
        EXPECT_FALSE(s->isAlive());
        EXPECT_FALSE(Navi::isSproutPluckable(s));
        EXPECT_EQ(navi->faceDir, 1.0f);
        Zibbi* z = nullptr;
        for (int i = 0; i < zibbis->capacity; ++i)
            if (zibbis->freeFlags[i] == 0 && zibbis->objects[i].getStateID() == Zibbi::kStateNukare)
                z = &zibbis->objects[i];
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->mKind, Zibbi::Red);
        EXPECT_EQ(z->mHappa, Zibbi::Flower);
        EXPECT_EQ(captured([] { bw_hands_frame(0.1f); }), "");
        z->mFsm->transit(z, Zibbi::kStateWalk, nullptr);
        const std::string landed = captured([] { bw_hands_frame(0.1f); });
        EXPECT_EQ(landed.rfind("[Brimwater] plucked: it landed after 0.20 s, ", 0), 0u) << landed;
        zibbis->kill(z);
    }
}

TEST_F(Pluck, ARefusedBirthLeavesTheSprout) {
    Sprout* s = sprout(Vector3f(0, 0, 40));
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
    while (zibbis->birth(nullptr)) {}
    Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
    EXPECT_FALSE(Navi::pluckByHand(s, 0, 0, 30));
    EXPECT_TRUE(s->isAlive());
    EXPECT_TRUE(Navi::isSproutPluckable(s));
    EXPECT_EQ(Game::ZibbiMgr::sBirthMode, Game::ZibbiMgr::kBirthLimited);
}

// A live sprout that is sinking in, sprouting, growing or wilting is not in
// its wait state: no hand finds it, the quick pluck passes it by, and a pluck
// of it is refused with the sprout left as it is. Back in its wait state it
// is pluckable again.
TEST_F(Pluck, ALiveSproutOutOfItsWaitStateIsNotPluckable) {
    using Game::ItemZibbihead::StateID;
    const StateID states[] = {Game::ItemZibbihead::kBury, Game::ItemZibbihead::kHatuga, Game::ItemZibbihead::kGrow,
                              Game::ItemZibbihead::kSiore};
    for (StateID id : states) {
        Sprout* s = sprout(Vector3f(0, 0, 40));
        s->mFsm->transit(s, id, nullptr);
        ASSERT_TRUE(s->isAlive());
        EXPECT_FALSE(Navi::isSproutPluckable(s)) << id;
        EXPECT_EQ(Navi::findSproutAtHand(0, 3, 40, 4, 1, 0.5f, nullptr), nullptr) << id;
        EXPECT_EQ(Navi::findNearestSprout(0, 0, 40, 50, nullptr), nullptr) << id;
        Vector3f ground;
        EXPECT_TRUE(Navi::getSproutGroundPoint(s, ground)) << id; // the marker needs no wait state
        EXPECT_EQ(captured([&] { EXPECT_FALSE(Navi::pluckByHand(s, 0, 0, 30)) << id; }), "");
        EXPECT_TRUE(s->isAlive()) << id;
        EXPECT_EQ(s->getStateID(), id);
        s->mFsm->transit(s, Game::ItemZibbihead::kWait, nullptr);
        EXPECT_TRUE(Navi::isSproutPluckable(s)) << id;
        EXPECT_EQ(Navi::findNearestSprout(0, 0, 40, 50, nullptr), s) << id;
        s->kill(nullptr);
    }
}

using Squad = HandsTest;

// Only walkers that may be thrown count; a colour byte of 8 or more never.
TEST_F(Squad, TheColourCountsTakeOnlyReadyWalkers) {
    member({0, 0, 30}, Zibbi::Red);
    member({5, 0, 30}, Zibbi::Red);
    Zibbi* held = member({10, 0, 30}, Zibbi::Yellow);
    Zibbi* thrown = member({15, 0, 30}, Zibbi::Yellow);
    Zibbi* odd = member({20, 0, 30}, Zibbi::Blue);
    member({25, 0, 30}, Zibbi::White);
    ASSERT_EQ(touch(1, Vector3f(10, 8, 30)), Zibbi::Yellow);
    thrown->mFsm->transit(thrown, Zibbi::kStateFlying, nullptr);
    odd->mKind = 9;
    navi->nextThrowZibbi = held;
    int32_t counts[Navi::kSquadColourSlots];
    int heldColour = -2;
    EXPECT_EQ(Navi::getSquadColourCounts(counts, &heldColour), Zibbi::Yellow);
    const int32_t expected[Navi::kSquadColourSlots] = {0, 2, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < Navi::kSquadColourSlots; ++i) EXPECT_EQ(counts[i], expected[i]) << i;
    EXPECT_EQ(heldColour, Zibbi::Yellow); // the right hand throws
    zbtest::fake::game::hands().throwingHand = 0;
    Navi::getSquadColourCounts(counts, &heldColour);
    EXPECT_EQ(heldColour, -1);
    Game::naviMgr = nullptr;
    EXPECT_EQ(Navi::getSquadColourCounts(counts, &heldColour), -1);
    EXPECT_EQ(counts[1], 0);
    Game::naviMgr = &captains;
    odd->mKind = Zibbi::Blue;
}

TEST_F(Squad, SprayCountsAndTheFreeCaptain) {
    Game::playData().setDopeCount(0, 3);
    Game::playData().setDopeCount(1, 5);
    int32_t counts[2] = {-1, -1};
    EXPECT_TRUE(Navi::getSprayCounts(counts));
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], 5);
    navi->transit(Game::NSID_ThrowWait, nullptr);
    EXPECT_FALSE(Navi::getSprayCounts(counts));
    EXPECT_EQ(counts[1], 5);
}

TEST_F(Squad, TheThrowApexOfEachColour) {
    float reach = 0, gravity = 0;
    EXPECT_EQ(Navi::getThrowApex(1, &reach, &gravity), 80.0f); // without the AI constants
    EXPECT_EQ(reach, 100.0f);
    Game::AIConstants constants("/nonexistent/aiConstants.txt");
    constants.mGravity.value = 1000.0f;
    Game::aiConstants = &constants;
    EXPECT_FLOAT_EQ(Navi::getThrowApex(1, &reach, &gravity), 80.0f); // (250 + 150)² / 2000
    EXPECT_EQ(gravity, 1000.0f);
    EXPECT_NEAR(Navi::getThrowApex(3, nullptr, nullptr), 245.0f * 245.0f / 2000.0f, 1e-3f);
    Game::aiConstants = nullptr;
}

// The gesture layer answers first; else the first walker in pool order
// within reach of the point, 12 over its feet, is startled.
TEST_F(Squad, APokeStartlesTheFirstWalkerInPoolOrder) {
    Zibbi* first = member({0, 0, 30});
    Zibbi* second = member({1, 0, 30});
    zbtest::fake::game::quirks().pokeAnswer = 0;
    EXPECT_EQ(Navi::pokeNearbyZibbi(1, 12, 30, 2), 0);
    EXPECT_EQ(first->getStateID(), Zibbi::kStateWalk);
    zbtest::fake::game::quirks().pokeAnswer = -1;
    EXPECT_EQ(Navi::pokeNearbyZibbi(1, 12, 30, 2), 1);
    EXPECT_EQ(first->getStateID(), Zibbi::kStateEmotion);
    EXPECT_EQ(second->getStateID(), Zibbi::kStateWalk);
    EXPECT_EQ(Navi::pokeNearbyZibbi(1, 12, 30, 2), 1); // the first no longer walks
    EXPECT_EQ(second->getStateID(), Zibbi::kStateEmotion);
    EXPECT_EQ(Navi::pokeNearbyZibbi(1, 12, 30, 2), 0);
}

// An open hand's pet: the gesture layer's answer where it gives one, else a
// walker within the radius answers it.
TEST_F(Squad, AnOpenHandPetsAWalkerWithinItsRadius) {
    Zibbi* walker = member({0, 0, 30});
    struct Case {
        int gesture;
        float x;
        bool touched;
        int state;
    } cases[] = {
        {0, 1, false, Zibbi::kStateWalk},    // the gesture layer took the hand: no pat now
        {1, 1, true, Zibbi::kStateWalk},     // its own pat
        {-1, 20, false, Zibbi::kStateWalk},  // out of the hand's radius
        {-1, 1, true, Zibbi::kStateEmotion}, // the walker answers
    };
    for (const Case& c : cases) {
        zbtest::fake::game::quirks().pokeAnswer = c.gesture;
        EXPECT_EQ(Navi::touchCreatures(c.x, 12, 30, 2), c.touched) << c.gesture << " " << c.x;
        EXPECT_EQ(walker->getStateID(), c.state) << c.gesture << " " << c.x;
    }
}

} // namespace

namespace {

using Game::Navi;
using Game::Zibbi;

// With the hold switch, a hand-plucked Zibbi's flight is told each time it
// crosses a quarter second.
TEST_F(Pluck, TheHoldSwitchFollowsAPluckedFlight) {
    setenv("BRIMWATER_LOG_HOLD", "", 1);
    bw_hands_reset_for_test();
    Game::ItemZibbihead::Item* s = sprout(Vector3f(0, 0, 40));
    captured([&] { ASSERT_TRUE(Navi::pluckByHand(s, 1, 0.0f, 30.0f)); });
    EXPECT_EQ(captured([] { bw_hands_frame(0.2f); }), "");
    const std::string out = captured([] { bw_hands_frame(0.1f); });
    EXPECT_EQ(out.rfind("[Brimwater] plucked, in flight 0.30 s: its body ", 0), 0u) << out;
    EXPECT_EQ(captured([] { bw_hands_frame(0.1f); }), "");
}

} // namespace
