// Holding squad Zibbis in the tracked hands: what a hand touches, calling
// one that hops in, placement at the hand, the gentle set-down with its
// let-go time, and what clears a hand.
#include <cmath>

#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "navi_hands_fixture.h"

namespace {

using Game::Zibbi;
using handstest::HandsTest;

struct TouchCase {
    float handHeight; // over the Zibbi's feet
    bool touches;
};

// The feet must lie at most 4 above the hand and 30 below it, whatever the
// reach; within that the body model decides.
TEST_F(HandsTest, HandHeightDecidesWhatItTouches) {
    const TouchCase cases[] = {{31.0f, false}, {-5.0f, false}, {10.0f, true}, {3.0f, true}, {19.5f, true}};
    for (const TouchCase& c : cases) {
        bw_hands_reset_for_test();
        Zibbi* z = member({0, 0, 40});
        const int got = touch(0, Vector3f(0, c.handHeight, 40), 100.0f);
        EXPECT_EQ(got, c.touches ? 0 : -1) << c.handHeight;
        EXPECT_EQ(z->getStateID(), c.touches ? Zibbi::kStateHanged : Zibbi::kStateWalk) << c.handHeight;
        if (c.touches) bw_hands_release(0, 0);
        z->kill(nullptr);
    }
}

struct HopCase {
    float away;
    float duration;
};

// The hop lasts the distance over the hop speed, kept within 0.1-0.26 s.
TEST_F(HandsTest, ACalledZibbiHopsInForItsDistanceOverTheHopSpeed) {
    const HopCase cases[] = {{100.0f, 100.0f / 520.0f}, {10.0f, 0.1f}};
    for (const HopCase& c : cases) {
        bw_hands_reset_for_test();
        Zibbi* z = member({0, 0, 40});
        const std::string out = captured([&] { EXPECT_EQ(call(1, Vector3f(c.away, 14.0f, 40.0f)), 0); });
        EXPECT_NEAR(hop, c.duration, 1e-5f) << c.away;
        EXPECT_NEAR(distance, c.away, 1e-3f);
        EXPECT_NE(out.find("[Brimwater] hand 1 calls a kind 0 Zibbet (chosen -1) from "), std::string::npos) << out;
        EXPECT_NE(out.find(" (it hops in), held 14.0 up its body, 0.0 off its middle"), std::string::npos) << out;
        bw_hands_release(1, 0);
        z->kill(nullptr);
    }
}

TEST_F(HandsTest, AWantedColourNobodyHasTakesTheNearestOfAnyColour) {
    member({0, 0, 80}, Zibbi::Red);
    Zibbi* nearBlue = member({0, 0, 30});
    member({0, 0, 60}, Zibbi::Red);
    EXPECT_EQ(call(0, Vector3f(0, 14, 20), Zibbi::Yellow), Zibbi::Blue);
    EXPECT_EQ(nearBlue->getStateID(), Zibbi::kStateHanged);
    // With the colour present, its nearest is taken before a nearer blue.
    EXPECT_EQ(call(1, Vector3f(0, 14, 20), Zibbi::Red), Zibbi::Red);
}

TEST_F(HandsTest, AHandAlreadyHoldingRefusesAndChangesNothing) {
    Zibbi* held = member({0, 0, 30});
    Zibbi* second = member({5, 0, 30});
    ASSERT_EQ(touch(0, Vector3f(0, 8, 30)), 0);
    EXPECT_EQ(touch(0, Vector3f(5, 8, 30)), -1);
    EXPECT_EQ(bw_hands_held_colour(0), 0);
    EXPECT_TRUE(bw_hands_is_held(held));
    EXPECT_FALSE(bw_hands_is_held(second));
    EXPECT_EQ(second->getStateID(), Zibbi::kStateWalk);
}

TEST_F(HandsTest, BadHandsAreRefused) {
    member({0, 0, 30});
    EXPECT_EQ(touch(2, Vector3f(0, 8, 30)), -1);
    EXPECT_EQ(touch(-1, Vector3f(0, 8, 30)), -1);
    EXPECT_EQ(bw_hands_held_colour(2), -1);
    Vector3f at;
    EXPECT_FALSE(bw_hands_find_touch_candidate(2, Vector3f(0, 8, 30), 3.0f, 0.2f, &at));
    BwThrowPlan plan;
    EXPECT_EQ(bw_hands_throw(2, 0, 1, 50, nullptr, {}, 1.0f, true, &plan), 0);
}

// An untracked hand leaves its Zibbi where it is; a tracked one places the
// grip point at the hand, turned with it, never below half a unit over the
// ground.
TEST_F(HandsTest, TheHeldZibbiHangsAtTheTrackedHand) {
    Zibbi* z = member({0, 0, 30});
    ASSERT_EQ(touch(0, Vector3f(0, 8, 30)), 0);
    const Vector3f before = z->position;
    EXPECT_TRUE(bw_hands_update_held(z));
    EXPECT_EQ(z->position, before);
    track(0, Vector3f(10, 40, 30));
    for (int i = 0; i < 4; ++i) bw_hands_update_held(z); // the touch's short hop runs out
    EXPECT_NEAR(z->position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(z->position.y, 32.0f, 1e-4f);
    track(0, Vector3f(10, 3, 30));
    bw_hands_update_held(z);
    EXPECT_NEAR(z->position.y, 0.5f, 1e-4f);
    // Outside headset play the hand lets go of its record.
    zbtest::fake::sysshape::vr().in_play = false;
    EXPECT_FALSE(bw_hands_update_held(z));
    EXPECT_EQ(bw_hands_held_colour(0), -1);
}

TEST_F(HandsTest, ASetDownFallsForItsTimeAndIsNotGrabbableForAMomentAfter) {
    Zibbi* z = member({0, 0, 30});
    track(0, Vector3f(0, 8, 30));
    ASSERT_EQ(call(0, Vector3f(0, 8, 30), -1, 0.0f), 0); // no hop
    track(0, Vector3f(0, 64, 30));
    bw_hands_update_held(z); // feet at 64 - 14 = 50
    const std::string out = captured([&] { bw_hands_release(0, 1); });
    const float duration = std::sqrt(2.0f * 50.0f / 980.0f);
    char line[160];
    std::snprintf(line, sizeof line, "[Brimwater] set down: hand 0, kind 0, 50.0 units to the ground (%.2f s) [%p]\n",
                  duration, static_cast<void*>(z));
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_TRUE(bw_hands_is_held(z));
    // While it falls its let-go time does not run.
    for (int i = 0; i < 5; ++i) bw_hands_frame(1.0f / 30.0f);
    int frames = 0;
    while (z->getStateID() == Zibbi::kStateHanged && frames < 100) {
        bw_hands_update_held(z);
        ++frames;
    }
    EXPECT_EQ(frames, int(std::ceil(duration * 30.0f - 1e-3f)));
    EXPECT_EQ(z->position.y, 0.0f);
    EXPECT_FALSE(bw_hands_is_held(z));
    EXPECT_EQ(z->getStateID(), Zibbi::kStateWalk);
    // 0.4 s after landing the hand may take it again.
    bw_hands_frame(0.39f);
    EXPECT_EQ(touch(0, Vector3f(0, 8, 30)), -1);
    bw_hands_frame(0.02f);
    EXPECT_EQ(touch(0, Vector3f(0, 8, 30)), 0);
}

struct DropCase {
    float feet;
    float duration;
};

// The fall time √(2 drop / g) stays within 0.12-0.8 s; half a unit or less
// is no fall at all.
TEST_F(HandsTest, TheSetDownTimeIsClamped) {
    const DropCase cases[] = {{2.0f, 0.12f}, {400.0f, 0.8f}, {0.4f, 0.0f}};
    for (const DropCase& c : cases) {
        bw_hands_reset_for_test();
        Zibbi* z = member({0, 0, 30});
        track(0, Vector3f(0, 14, 30));
        ASSERT_EQ(call(0, Vector3f(0, 14, 30), -1, 0.0f), 0);
        track(0, Vector3f(0, 14 + c.feet, 30));
        bw_hands_update_held(z);
        if (c.feet < 0.5f) z->setPosition(Vector3f(0, c.feet, 30), true); // under the half-unit floor
        const std::string out = captured([&] { bw_hands_release(0, 1); });
        char text[48];
        std::snprintf(text, sizeof text, "(%.2f s)", c.duration);
        EXPECT_NE(out.find(text), std::string::npos) << out;
        EXPECT_EQ(bw_hands_is_held(z), c.duration > 0.0f);
        z->kill(nullptr);
    }
}

// Putting back a Zibbi whose formation action already runs, with no work
// near, keeps the action.
TEST_F(HandsTest, SetDownKeepsAFormationActionAlreadyRunning) {
    Zibbi* z = member({0, 0, 30});
    ASSERT_EQ(z->getCurrActionID(), Zibbi::kActionFormation);
    const std::string out = captured([&] { Game::Navi::setDownZibbi(navi, z, Vector3f(3, 20, 30)); });
    EXPECT_EQ(out, "[Brimwater] set down: action 0 -> 0\n");
    EXPECT_EQ(z->position, Vector3f(3, 0, 30));
    EXPECT_EQ(z->getStateID(), Zibbi::kStateWalk);
}

TEST_F(HandsTest, HeldWaitsKeepsHeldZibbisInTheFormation) {
    Zibbi* z = member({0, 0, 30});
    ASSERT_EQ(touch(0, Vector3f(0, 8, 30)), 0);
    EXPECT_TRUE(bw_hands_is_held(z));
    setenv("BRIMWATER_TEST_HELD_WAITS", "1", 1);
    bw_hands_reset_for_test();
    ASSERT_EQ(touch(0, Vector3f(0, 8, 30)), -1); // the reset let go of nothing: still hanging
    z->mFsm->transit(z, Zibbi::kStateWalk, nullptr);
    ASSERT_EQ(touch(0, Vector3f(0, 8, 30)), 0);
    const std::string out = captured([&] {
        EXPECT_FALSE(bw_hands_is_held(z));
        EXPECT_FALSE(bw_hands_is_held(z));
    });
    EXPECT_EQ(out,
              "[Brimwater] test: a Zibbet in a hand counts as one waiting by the captain (BRIMWATER_TEST_HELD_WAITS: "
              "the squad stops)\n");
}

// What the game does to a held Zibbi empties the hand on the next frame; a
// Zibbi gone from the pool is never touched again.
TEST_F(HandsTest, TheGameTakingItsZibbiEmptiesTheHand) {
    Zibbi* walked = member({0, 0, 30});
    Zibbi* gone = member({20, 0, 30});
    ASSERT_EQ(touch(0, Vector3f(0, 8, 30)), 0);
    ASSERT_EQ(touch(1, Vector3f(20, 8, 30)), 0);
    walked->mFsm->transit(walked, Zibbi::kStateWalk, nullptr);
    zibbis->kill(gone);
    const std::string out = captured([] { bw_hands_frame(1.0f / 30.0f); });
    EXPECT_NE(out.find("[Brimwater] hand 0: the game took its Zibbet (it left the hand's state)\n"), std::string::npos);
    EXPECT_NE(out.find("[Brimwater] hand 1: the game took its Zibbet (gone)\n"), std::string::npos);
    EXPECT_NE(out.find("[Brimwater] the held voice stops (no Zibbet in either hand): "), std::string::npos);
    EXPECT_EQ(bw_hands_held_colour(0), -1);
    EXPECT_EQ(bw_hands_held_colour(1), -1);
}

// A new stage on the same addresses still clears every record.
TEST_F(HandsTest, ANewStageClearsEveryHand) {
    Zibbi* z = member({0, 0, 30});
    ASSERT_EQ(touch(0, Vector3f(0, 8, 30)), 0);
    Game::ZibbiMgr::raiseStageSerial();
    const std::string out = captured([&] { EXPECT_FALSE(bw_hands_is_held(z)); });
    EXPECT_EQ(out, "[Brimwater] hands: a new stage - nothing of the last one is held, ringed or followed\n");
    EXPECT_EQ(bw_hands_held_colour(0), -1);
}

// The remembered candidate keeps the hand unless another is nearer by more
// than the margin.
TEST_F(HandsTest, TheTouchCandidateIsSticky) {
    member({0, 0, 30});
    Zibbi* b = member({5, 0, 30});
    Vector3f at;
    ASSERT_TRUE(bw_hands_find_touch_candidate(0, Vector3f(3.5f, 8, 30), 5.0f, 1.0f, &at));
    EXPECT_EQ(at, b->position);
    ASSERT_TRUE(bw_hands_find_touch_candidate(0, Vector3f(2.2f, 8, 30), 5.0f, 1.0f, &at));
    EXPECT_EQ(at, b->position); // a is nearer, but by less than the margin
    ASSERT_TRUE(bw_hands_find_touch_candidate(0, Vector3f(0.5f, 8, 30), 5.0f, 1.0f, &at));
    EXPECT_EQ(at, Vector3f(0, 0, 30));
}

} // namespace

namespace {

using Game::Zibbi;
using handstest::HandsTest;

// The diagnostic lines of the switches: the hold probe on taking and while
// held, and the squad's spread twice a second with those in a hand apart.
TEST_F(HandsTest, TheHoldAndFollowLinesNeedTheirSwitches) {
    member({0, 0, 30});
    member({0, 0, 60});
    setenv("BRIMWATER_LOG_HOLD", "", 1);
    setenv("BRIMWATER_LOG_FOLLOW", "", 1);
    bw_hands_reset_for_test();
    const std::string taken = captured([&] { ASSERT_EQ(touch(0, Vector3f(0, 8, 30)), 0); });
    EXPECT_EQ(taken.rfind("[Brimwater] hold probe (taken, as it stood): hand 0 kind 0 state 0 anim ", 0), 0u) << taken;
    EXPECT_NE(taken.find(" | the fist from its feet (0.0 8.0 0.0), from its stem "), std::string::npos) << taken;
    EXPECT_EQ(captured([] { bw_hands_frame(0.2f); }), "");
    const std::string out = captured([] { bw_hands_frame(0.3f); });
    EXPECT_NE(out.find("[Brimwater] hold probe (held): hand 0 kind 0 state 4 anim "), std::string::npos) << out;
    EXPECT_NE(out.find("[Brimwater] follow: the captain at (0 0), 0 units since the last line; squad 1 + 1 in a hand: "
                       "nearest 60, mean 60, farthest 60 units from him; the plate's middle "),
              std::string::npos)
        << out;
}

} // namespace
