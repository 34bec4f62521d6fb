// The driver's own small reactions, through driver frames on the fake
// world: a petting that is over, a creature called up to a hand waiting
// under it, the squad watching the held creature, yawns and hums catching.
#include <gtest/gtest.h>

#include <string>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// Plays frames at 90 a second through the driver and returns what they logged, so that each test
// can pin a reaction to a moment. The tests place creatures, then write either the fake world's
// inputs or the driver's own state, such as touches, catches or the held creature, and run the
// next frames. The references they keep into that state are read again after the frames to see
// what changed. Times must rise from call to call within a test, and a gap between two calls
// stands for time passing without frames.
std::string reactionFrames(double from, int count) {
    testing::internal::CaptureStdout();
    for (int i = 0; i < count; ++i) quirkFrame(from + i / 90.0);
    return testing::internal::GetCapturedStdout();
}

bool reactionHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(QuirkReactions, APettingOverForgetsItsTouchesAndOnlyALongOneMaySigh) {
    struct Case {
        int touches;
        bool maySigh;
    };
    // Three strokes may end in a sigh but need not, so that case takes either outcome and only
    // asks that the log and the sound agree. Two strokes must never sigh.
    for (const Case c : {Case{3, true}, Case{2, false}}) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "2"}, {"ZIBBET_VR_QUIRKS_SEED", "11"}});
        addQuirkZibbi(5, 1.0f, 0.0f);
        reactionFrames(1.0, 1);
        QuirkRecord& r = bw_quirks_state().records[5];
        r.touches = c.touches;
        // With the last touch at 0.6, the frame at 2.0 is 1.4 s later and too early, and the one
        // at 2.11 is 1.51 s later and ends the petting. The 0.4 s in the line run from the first
        // touch to the last.
        r.firstTouchTime = 0.2;
        r.lastTouchTime = 0.6;
        // 1.5 s after the last touch it is over, not before.
        EXPECT_FALSE(reactionHas(reactionFrames(2.0, 1), "petting is over"));
        const std::string out = reactionFrames(2.11, 1);
        const std::string line =
            std::string("pet: Zibbet 5's petting is over (") + std::to_string(c.touches) + " strokes in 0.4 s)";
        EXPECT_TRUE(reactionHas(out, line)) << out;
        EXPECT_EQ(r.touches, 0);
        const bool sighed = reactionHas(out, ": a contented sigh");
        if (!c.maySigh) {
            EXPECT_FALSE(sighed);
        }
        EXPECT_EQ(fakeQuirkWorld().sounds.size(), sighed ? 1u : 0u);
    }
}

TEST(QuirkReactions, ACreatureCalledUpToAHandWaitsUnderItAndThePalmOverItsHeadPetsIt) {
    freshQuirks();
    Game::BwNearbyZibbi& z = addQuirkZibbi(6, 0.8f, 0.0f);
    const pcvr::Vec3 head = pcvr::Vec3::of(z.head);
    fakeQuirkWorld().inHand[1] = 6;
    QuirkVrHand& h = fakeQuirkWorld().frame.hands[1];
    h.tracked = true;
    h.palmWorld[0] = head[0];
    // The palm hangs 0.2 m above the head point, at 15.625 units to the metre, and straight over
    // it in x and z.
    h.palmWorld[1] = head[1] + 0.2f * 15.625f;
    h.palmWorld[2] = head[2];
    reactionFrames(1.0, 3);
    const BwAnimSlot* slot = bw_anims_slot_of(6);
    ASSERT_NE(slot, nullptr);
    // Any of the three being above zero shows that the animation layer took the petting, whichever
    // stage it has reached after three frames.
    EXPECT_GT(slot->pettedLeft + slot->holdLeft + slot->holdWeight, 0.0f);
}

TEST(QuirkReactions, AtMostThreeOfTheSquadWatchTheHeldOneAndStopAfterFiveSeconds) {
    freshQuirks();
    // The five stand 0.8, 1.1, 1.4, 1.7 and 2.0 m away. Creature 3 is within the 2.5 m as well and
    // is left out only because the three nearer ones fill the places.
    for (int i = 0; i < 5; ++i) addQuirkZibbi(i, 0.8f + 0.3f * float(i), 30.0f * float(i));
    addQuirkZibbi(7, 3.0f, 0.0f); // beyond 2.5 m
    Game::BwPlayerStatus& s = fakeQuirkWorld().status;
    s.holding = 1;
    s.heldIndex = 4;
    s.heldHead[1] = 25.0f;
    s.heldHead[2] = 8.0f;
    reactionFrames(1.0, 2);
    const QuirkState& st = bw_quirks_state();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(st.records[i].watchingHeld, 1) << i;
    EXPECT_EQ(st.records[3].watchingHeld, 0);
    EXPECT_EQ(st.records[4].watchingHeld, 0) << "not the held one itself";
    EXPECT_EQ(st.counters.heldWatched, 3);
    // 5.1 s after the first frame the watching is over. nextWatchTime then lies ahead, which keeps
    // the same creature from starting again in the next frame while the held one is still held.
    reactionFrames(6.1, 1);
    EXPECT_EQ(st.records[0].watchingHeld, 0);
    EXPECT_GT(st.records[0].nextWatchTime, 6.1);
    // The held one put down: nobody watches.
    s.holding = 0;
    s.heldIndex = -1;
    reactionFrames(6.2, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(st.records[i].watchingHeld, 0) << i;
}

TEST(QuirkReactions, ADueYawnCatchesWithItsVoiceButNotWhileWalkingOff) {
    for (const bool walking : {false, true}) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "5"}});
        addQuirkZibbi(2, 1.5f, 0.0f);
        reactionFrames(1.0, 30);
        QuirkState& st = bw_quirks_state();
        // The catch is for creature 2 and due at 1.3. The frames so far ended at about 1.32,
        // before it was written, so the frame at 1.34 is the first to find it.
        st.catches[0] = {2, 1.3, 1, kCatchYawn};
        if (walking) fakeQuirkWorld().status.speed = 40.0f;
        const std::string out = reactionFrames(1.34, 1);
        // The slot is freed in both cases: a captain walking off uses the catch up, it is not put
        // off until later.
        EXPECT_EQ(st.catches[0].creature, -1);
        EXPECT_EQ(reactionHas(out, "a yawn is catching: the blue Zibbet 2 yawns too"), !walking) << out;
        EXPECT_EQ(st.records[2].kind, walking ? kQuirkNone : kQuirkYawn);
        int yawnVoices = 0;
        // The voice is looked for among the requests waiting in the state, not among the sounds
        // the world has played. Both creature and sound must match, so another creature's voice is
        // not counted.
        for (const QuirkVoiceRequest& v : st.voices) yawnVoices += v.creature == 2 && v.sound == 10292;
        EXPECT_EQ(yawnVoices, walking ? 0 : 1);
    }
}
