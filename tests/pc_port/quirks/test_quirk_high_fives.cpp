// High fives on the fake world: which creature an open hand held out is
// offered to, the offer raised, the walk-up, the leap and its slap, and the
// three-in-a-row cheer and the every-colour count.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pc_port/quirks/anims/anims.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// World units to a metre: the helpers below take metres and multiply by this, so 0.5 m becomes
// 7.8125 units.
constexpr float kFiveUnits = 15.625f;

// Steps of 1/90 s over a half-open span, so 0.3 s from 1.0 is 27 frames and a following call from
// 1.3 does not run the same moment twice. The 1e-9 keeps rounding in the summed t from letting in
// one frame more.
std::string fiveFrames(double from, double seconds) {
    testing::internal::CaptureStdout();
    for (double t = from; t < from + seconds - 1e-9; t += 1.0 / 90.0) quirkFrame(t);
    return testing::internal::GetCapturedStdout();
}

bool fiveHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int fiveCount(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The right hand open, half a metre ahead of the head and 0.5 m below it,
// its palm facing along the normal given.
void holdOut(float nx, float ny, float nz, float aheadMetres = 0.5f, float sideMetres = 0.0f) {
    QuirkVrHand& h = fakeQuirkWorld().frame.hands[1];
    h.tracked = true;
    h.palmWorld[0] = sideMetres * kFiveUnits;
    // In world units, unlike the metres of the parameters. With the head at 20 this is 8 units
    // down, about 0.51 m.
    h.palmWorld[1] = 12.0f;
    h.palmWorld[2] = aheadMetres * kFiveUnits;
    h.palmNormalWorld[0] = nx;
    h.palmNormalWorld[1] = ny;
    h.palmNormalWorld[2] = nz;
}

// Only z changes, so the distance equals aheadMetres just for a creature placed straight ahead. An
// index that is not in the world changes nothing.
void moveZibbi(int index, float aheadMetres) {
    for (Game::BwNearbyZibbi& e : fakeQuirkWorld().zibbis)
        if (e.index == index) e.pos[2] = e.head[2] = aheadMetres * kFiveUnits;
}

} // namespace

TEST(QuirkHighFives, OnlyAnOpenPalmHeldAwayIsOffered) {
    struct Case {
        const char* what;
        float nx, ny, nz, ahead;
        bool offered;
    };
    const Case cases[] = {
        {"palm away", 0.0f, 0.0f, 1.0f, 0.5f, true},
        {"palm down", 0.0f, -1.0f, 0.0f, 0.5f, false},
        {"palm up", 0.0f, 1.0f, 0.0f, 0.5f, true},
        {"0.25 m before the face", 0.0f, 0.0f, 1.0f, 0.25f, false},
    };
    for (const Case& c : cases) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "5"}});
        addQuirkZibbi(3, 1.0f, 0.0f);
        fiveFrames(1.0, 0.3);
        holdOut(c.nx, c.ny, c.nz, c.ahead);
        // With the usual height a hand 0.25 m ahead would still be about 0.57 m from the head, as
        // it hangs 0.51 m lower. Raising it to the head's height makes it really close to the
        // face.
        if (c.ahead < 0.3f) fakeQuirkWorld().frame.hands[1].palmWorld[1] = 20.0f;
        const std::string out = fiveFrames(1.3, 0.3);
        // The creature stands 1 m ahead and the hand 0.5 m, which leaves the 0.5 m in the log
        // line.
        EXPECT_EQ(fiveHas(out, "Zibbet 3 0.5 m from it: it raises its hand"), c.offered) << c.what << "\n" << out;
        EXPECT_EQ(bw_quirks_hand_in_high_five(1), c.offered ? 1 : 0) << c.what;
    }
}

TEST(QuirkHighFives, TheTargetWeighsTheCalledOneTheSlackAndWhoMayNeverHaveOne) {
    struct Case {
        const char* what;
        std::function<void()> place;
        int previous, expected;
    };
    const Case cases[] = {
        {"the one called up to the hand beats a closer stranger",
         [] {
             addQuirkZibbi(1, 0.8f, 0.0f);
             addQuirkZibbi(2, 1.5f, 10.0f);
             // This alone favours creature 2: it stands about 1 m from the hand, while the
             // stranger is only 0.3 m from it.
             fakeQuirkWorld().inHand[1] = 2;
         },
         -1, 2},
        {"a new target needs 2.5 m", [] { addQuirkZibbi(1, 3.2f, 0.0f); }, -1, -1},
        {"a target held holds at 2.7 m", [] { addQuirkZibbi(1, 3.2f, 0.0f); }, 1, 1},
        {"a Gloamlet", [] { addQuirkZibbi(1, 1.0f, 0.0f, 1, 5); }, -1, -1},
        {"a sleeper",
         [] {
             addQuirkZibbi(1, 1.0f, 0.0f);
             QuirkRecord& r = bw_quirks_state().records[1];
             r.kind = kQuirkDoze;
             r.stage = 2;
         },
         -1, -1},
    };
    for (const Case& c : cases) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "5"}});
        holdOut(0.0f, 0.0f, 1.0f);
        fakeQuirkWorld().settings.quirks = false;
        // Placed after freshQuirks because the sleeper case writes straight into the quirk state's
        // records, and before the frames so that they run with the creature there.
        c.place();
        fiveFrames(1.0, 0.05);
        // The picker is asked directly, with the target held so far or -1 for none. At 3.2 m the
        // creature is 2.7 m from the hand: too far for a new target at 2.5 m, yet near enough to
        // keep one already held.
        EXPECT_EQ(bw_quirks_five_target(1, c.previous), c.expected) << c.what;
    }
}

TEST(QuirkHighFives, TurningToAnotherInTheFirstMomentRestartsTheOffer) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "5"}});
    addQuirkZibbi(1, 1.0f, 0.0f);
    addQuirkZibbi(2, 1.0f, 50.0f);
    fiveFrames(1.0, 0.3);
    holdOut(0.0f, 0.0f, 1.0f);
    std::string out = fiveFrames(1.3, 0.1);
    // Sine and cosine of 50 degrees. They move the palm onto the line to creature 2 and turn it
    // that way, still 0.5 m out, so the distance to its new target is again 0.5 m.
    const float s = 0.76604444f, c = 0.64278761f;
    holdOut(s, 0.0f, c, 0.5f * c, 0.5f * s);
    out += fiveFrames(1.4, 0.15);
    // The palm has now been out for 0.25 s, but only 0.15 s of that towards creature 2. A count
    // carried over from creature 1 could raise a hand here; a restarted one needs the further
    // frames below.
    EXPECT_FALSE(fiveHas(out, "raises its hand")) << out;
    out = fiveFrames(1.55, 0.15);
    EXPECT_TRUE(fiveHas(out, "Zibbet 2 0.5 m from it: it raises its hand")) << out;
}

TEST(QuirkHighFives, OneFarOffTrotsUpLeapsAndSlaps) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "5"}});
    addQuirkZibbi(3, 2.0f, 0.0f);
    fiveFrames(1.0, 0.3);
    holdOut(0.0f, 0.0f, 1.0f);
    std::string out = fiveFrames(1.3, 0.3);
    EXPECT_TRUE(fiveHas(out, "a blue Zibbet 3 1.5 m from it: it raises its hand")) << out;
    EXPECT_TRUE(fiveHas(out, "high five: Zibbet 3 trots up to your right hand (1.5 m)")) << out;
    ASSERT_FALSE(fakeQuirkWorld().walkUps.empty());
    const FakeQuirkWorld::WalkUp& w = fakeQuirkWorld().walkUps.front();
    EXPECT_TRUE(w.go);
    // The goal lies 0.42 m beyond the hand, on the creature's side: 0.92 m, or 14.375 units.
    EXPECT_NEAR(w.z, (0.5f + 0.42f) * kFiveUnits, 0.01f);
    EXPECT_FALSE(fiveHas(out, "leaps"));

    // The test itself puts the creature at the walk-up's goal, so the leap can follow without
    // waiting for a walk.
    moveZibbi(3, 0.92f);
    out.clear();
    double t = 1.6;
    // State 3 is the leap. Running single frames stops the loop on the frame that enters it, and t
    // has then already moved on, so the leap's own time is t - 1/90. The 2 s limit turns a leap
    // that does not come into a failed check instead of an endless loop.
    while (bw_quirks_state().hands[1].highFiveState != 3 && t < 2.0) {
        out += fiveFrames(t, 1.0 / 90.0);
        t += 1.0 / 90.0;
    }
    EXPECT_TRUE(fiveHas(out, "high five: Zibbet 3 leaps for your right hand")) << out;
    // Not before 0.25 s after it raised its hand.
    EXPECT_GE(t - 1.0 / 90.0, bw_quirks_state().hands[1].offerTaken + 0.25 - 1e-6);
    EXPECT_EQ(bw_anims_current_move(3), kMoveHighfive);
    // Drops earlier buzzes, so that the single one expected below can only be from the slap or the
    // frames around it.
    fakeQuirkWorld().buzzes.clear();
    // These two spans fence in the slap: not in the first 0.45 s of frames after the leap began,
    // but within the next 0.1 s.
    out = fiveFrames(t, 0.45);
    EXPECT_FALSE(fiveHas(out, "high five!")) << out;
    out = fiveFrames(t + 0.45, 0.1);
    EXPECT_TRUE(fiveHas(out, "high five! a blue Zibbet slaps your right hand (1 so far)")) << out;
    ASSERT_EQ(fakeQuirkWorld().buzzes.size(), 1u);
    const FakeQuirkWorld::Buzz& b = fakeQuirkWorld().buzzes.front();
    EXPECT_EQ(b.hand, 1);
    EXPECT_FLOAT_EQ(b.seconds, 0.04f);
    EXPECT_FLOAT_EQ(b.hertz, 180.0f);
    EXPECT_FLOAT_EQ(b.amplitude, 1.0f);
    bool thump = false;
    // Other sounds may be played too, so one match among them is enough.
    for (const auto& [creature, sound] : fakeQuirkWorld().sounds) thump |= creature == 3 && sound == 10248u;
    EXPECT_TRUE(thump);
    // The leap over, the walk-up is let go.
    fiveFrames(t + 0.55, 1.0);
    EXPECT_FALSE(fakeQuirkWorld().walkUpsStopped.empty());
    EXPECT_EQ(bw_quirks_state().hands[1].highFiveState, 0);
}

TEST(QuirkHighFives, OneThatCannotComeIsWithdrawnAndACutLeapIsLogged) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "5"}, {"ZIBBET_VR_QUIRKS_LOG", "2"}});
    addQuirkZibbi(3, 2.0f, 0.0f);
    // The world's answer of 0 to a walk-up request makes the offer end. The creature is 1.5 m from
    // the hand, so it has to walk.
    fakeQuirkWorld().walkUpAnswer = 0;
    fiveFrames(1.0, 0.3);
    holdOut(0.0f, 0.0f, 1.0f);
    std::string out = fiveFrames(1.3, 0.3);
    EXPECT_TRUE(fiveHas(out, "it cannot come to your hand")) << out;

    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "5"}});
    addQuirkZibbi(3, 1.0f, 0.0f);
    fiveFrames(1.0, 0.3);
    holdOut(0.0f, 0.0f, 1.0f);
    out = fiveFrames(1.3, 0.5);
    ASSERT_TRUE(fiveHas(out, "leaps for your right hand")) << out;
    // By 1.8 s the leap has begun but its slap, roughly half a second after the start, is still to
    // come. Stopping the move in that gap is what brings out the line about a cut leap.
    bw_anims_stop(3);
    out = fiveFrames(1.8, 0.05);
    EXPECT_TRUE(fiveHas(out, "high five: Zibbet 3's jump for your right hand stopped before the slap")) << out;
}

TEST(QuirkHighFives, ThreeSlapsCheerOnceAndEveryColourRunsTheRainbowOnce) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "5"}});
    // Kept through the rounds as the squad member left to cheer. It is about 2 m from the hand, so
    // the newcomer at 0.5 m is the closer target.
    const Game::BwNearbyZibbi bystander = addQuirkZibbi(9, 2.0f, 90.0f);
    fiveFrames(1.0, 0.3);
    holdOut(0.0f, 0.0f, 1.0f);
    std::string out;
    double t = 1.3;
    for (int colour = 0; colour < 5; ++colour) {
        // Replaces the whole list, removing the creature that has just slapped. The next one has a
        // fresh index as well as a new colour, so no creature's own rest between high fives gets
        // in the way.
        fakeQuirkWorld().zibbis = {bystander};
        addQuirkZibbi(10 + colour, 1.0f, 0.0f, 1, colour);
        out += fiveFrames(t, 2.75);
        t += 2.75;
    }
    EXPECT_EQ(fiveCount(out, "high five! a "), 5) << out;
    EXPECT_TRUE(fiveHas(out, "high five! a white Zibbet slaps your right hand (5 so far)")) << out;
    EXPECT_EQ(fiveCount(out, "high fives: three in a row! 1 of your squad cheer"), 1) << out;
    // From the first slap to the fifth there are four rounds of 2.75 s, hence 11 s. The cheer came
    // at the third slap, and the two after it must not repeat it.
    EXPECT_EQ(fiveCount(out, "egg rainbow: you high-fived every colour in 11 s; "), 1) << out;
}
