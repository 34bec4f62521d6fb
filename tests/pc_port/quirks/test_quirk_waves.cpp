// Waves on the fake world: the detector fed scripted hand swings through
// driver frames, and the answer to one wave (recruiting, who waves back,
// the half-wave gag and its cheer-up).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pc_port/quirks/anims/anims.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// One driver frame at 90 per second, in seconds.
constexpr double kWaveFrame = 1.0 / 90.0;

// Runs the frames from `from` up to, but not including, from + seconds, so that back-to-back calls
// do not play the boundary twice. The 1e-9 keeps rounding in the summed t from adding one frame
// more. Stdout can have only one capture at a time in gtest, so a test must close its own before
// calling this.
std::string waveFrames(double from, double seconds) {
    testing::internal::CaptureStdout();
    for (double t = from; t < from + seconds - 1e-9; t += kWaveFrame) quirkFrame(t);
    return testing::internal::GetCapturedStdout();
}

bool waveHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The head 1.6 m up in the room, its right axis +x; the right hand open at
// chest height half a metre out in front and to the right.
void waveRoom() {
    // Room positions are in metres and world positions in units, 15.625 to the metre. The palm's
    // world height of 15 is 5 units, or 0.32 m, below the head's 20, close to the 0.3 m between
    // the room heights 1.6 and 1.3.
    QuirkVrFrame& f = fakeQuirkWorld().frame;
    f.headRoom[1] = 1.6f;
    f.roomRight[0] = 1.0f;
    QuirkVrHand& h = f.hands[1];
    h.tracked = true;
    h.roomPosition[0] = 0.3f;
    h.roomPosition[1] = 1.3f;
    h.palmWorld[0] = 0.3f * 15.625f;
    h.palmWorld[1] = 15.0f;
    h.palmWorld[2] = 0.5f * 15.625f;
}

// The right hand swings sideways: `turns` direction changes after the first
// swing, one every `every` seconds; returns what was logged meanwhile and
// for the settle time after.
std::string swingRight(double from, int turns, double every, double settle = 0.4) {
    // Only the velocity changes; the hand's position stays put. With the first swing there are
    // turns + 1 of them, to +x on even passes and to -x on odd ones. swingRight(1.5, 6, 0.12)
    // makes seven swings, turns first at 1.62 s and last at 2.22 s, and stops at 2.34 s.
    QuirkVrHand& h = fakeQuirkWorld().frame.hands[1];
    std::string out;
    double t = from;
    for (int i = 0; i <= turns; ++i) {
        h.velocity[0] = i % 2 ? -1.0f : 1.0f;
        out += waveFrames(t, every);
        t += every;
    }
    // The hand must come to rest, or the settle frames would go on as part of the last swing. A
    // settle of 0 runs no frames at all.
    h.velocity[0] = 0.0f;
    return out + waveFrames(t, settle);
}

// The gaze on the creature's face (2 units below its head point).
void lookAtZibbi(const Game::BwNearbyZibbi& e) {
    QuirkVrFrame& f = fakeQuirkWorld().frame;
    // Scaled to length 1 to serve as a direction, so the face must not coincide with the head's
    // own position.
    const pcvr::Vec3 d = pcvr::Vec3{e.head[0], e.head[1] - 2.0f, e.head[2]} - f.headWorld;
    f.forward = d / pcvr::length(d);
}

// The room is laid out after the reset, so its head and hand values are the ones the first frame
// sees.
void waveWorld(std::initializer_list<std::pair<const char*, const char*>> switches = {}) {
    freshQuirks(switches);
    waveRoom();
}

} // namespace

// Two changes of direction make a wave and one does not. The cases after those two turn three
// times, more than enough, so what rules them out is the palm, the height or the other hand and
// not a lack of swings.
TEST(QuirkWaves, SwingsMakeAWaveOnlyWhenTheyAreOne) {
    struct Case {
        const char* what;
        int turns;
        bool palmToFace, bothUp, clap;
        bool answered;
    };
    const Case cases[] = {
        {"one reversal", 1, false, false, false, false},
        {"two reversals within 1.5 s", 2, false, false, false, true},
        {"the palm turned to the face from 40 cm", 3, true, false, false, false},
        {"both hands swinging above the head", 3, false, true, false, false},
        {"clapping at chest height", 3, false, false, true, false},
    };
    for (const Case& c : cases) {
        waveWorld({{"ZIBBET_VR_QUIRKS_SEED", "3"}});
        addQuirkZibbi(1, 2.0f, 0.0f);
        // Half a second without any swing, so the world has run before the hand starts at 1.5 s.
        waveFrames(1.0, 0.5);
        QuirkVrFrame& f = fakeQuirkWorld().frame;
        if (c.palmToFace) {
            QuirkVrHand& h = f.hands[1];
            // The palm sits at head height, 0.4 m straight ahead, with its normal along -z, back
            // towards the face.
            h.palmWorld[0] = 0.0f;
            h.palmWorld[1] = 20.0f;
            h.palmWorld[2] = 0.4f * 15.625f;
            h.palmNormalWorld[2] = -1.0f;
        }
        QuirkVrHand& left = f.hands[0];
        if (c.bothUp || c.clap) {
            left.tracked = true;
            // 1.9 m is above the head's 1.6 m, and 1.3 m is the chest height that the right hand
            // already has.
            left.roomPosition[0] = -0.3f;
            left.roomPosition[1] = c.bothUp ? 1.9f : 1.3f;
            if (c.bothUp) f.hands[1].roomPosition[1] = 1.9f;
        }
        std::string out;
        double t = 1.5;
        for (int i = 0; i <= c.turns; ++i) {
            f.hands[1].velocity[0] = i % 2 ? -1.0f : 1.0f;
            // Together over the head the arms swing alike; clapping hands
            // meet from both sides.
            if (c.bothUp) left.velocity[0] = f.hands[1].velocity[0];
            if (c.clap) left.velocity[0] = -f.hands[1].velocity[0];
            out += waveFrames(t, 0.25);
            t += 0.25;
        }
        out += waveFrames(t, 0.4);
        EXPECT_EQ(waveHas(out, "wave #1 (right hand)"), c.answered) << c.what << "\n" << out;
        // A wave #1 with other wording than the plain right hand line may still appear with both
        // arms up, but then the text must mark it as part of a two-arm wave.
        if (c.bothUp && waveHas(out, "wave #1")) {
            EXPECT_TRUE(waveHas(out, "part of a two-arm wave")) << out;
        }
    }
}

// The turns come at 1.62, 1.74, 1.86 s and so on up to 2.22 s. The second one makes the wave, and
// the four after it, enough for another, all fall within 0.48 s of it.
TEST(QuirkWaves, TwoWavesWithinASecondGetOneAnswer) {
    waveWorld({{"ZIBBET_VR_QUIRKS_SEED", "3"}});
    addQuirkZibbi(1, 2.0f, 0.0f);
    waveFrames(1.0, 0.5);
    // Six turns 0.12 s apart: a wave at the second turn, the later ones
    // within a second of it.
    const std::string out = swingRight(1.5, 6, 0.12);
    EXPECT_TRUE(waveHas(out, "wave #1 (right hand)")) << out;
    EXPECT_FALSE(waveHas(out, "wave #2")) << out;
    // front() on an empty list is undefined, so the test must end here if nothing buzzed.
    ASSERT_FALSE(fakeQuirkWorld().buzzes.empty());
    const FakeQuirkWorld::Buzz& b = fakeQuirkWorld().buzzes.front();
    EXPECT_EQ(b.hand, 1);
    EXPECT_FLOAT_EQ(b.seconds, 0.05f);
    EXPECT_FLOAT_EQ(b.hertz, 140.0f);
    EXPECT_FLOAT_EQ(b.amplitude, 0.2f);
    EXPECT_TRUE(waveHas(out, "1 answer (the nearest in front)")) << out;
}

// Being counted and being called are separate: at 5 m and 80 degrees the Zibbi counts as idle
// within 6 m but is not in front, so it is not called. With the setting off, even one 3 m straight
// ahead is not counted.
TEST(QuirkWaves, RecruitingCountsIdleOnesAndCallsThoseInFront) {
    struct Case {
        const char* what;
        bool recruitOn;
        float metres, degrees;
        const char* line;
        size_t called;
    };
    const Case cases[] = {
        {"Wave to Recruit off", false, 3.0f, 0.0f,
         "0 idle Zibbet join your squad (0 idle within 6 m) (Wave to Recruit is off)", 0},
        {"5 m away at 80 degrees", true, 5.0f, 80.0f, "0 idle Zibbet join your squad (1 idle within 6 m);", 0},
        {"3 m straight ahead", true, 3.0f, 0.0f, "1 idle Zibbet join your squad (1 idle within 6 m);", 1},
    };
    for (const Case& c : cases) {
        waveWorld({{"ZIBBET_VR_QUIRKS_SEED", "3"}});
        fakeQuirkWorld().settings.waveRecruit = c.recruitOn;
        addQuirkZibbi(7, c.metres, c.degrees, 2);
        waveFrames(1.0, 0.5);
        testing::internal::CaptureStdout();
        // Hands over a finished wave and skips the detector. The first value is the hand, 1 for
        // the right; the next two are the creature looked at and the one the hand points at, with
        // -1 for nobody.
        bw_quirks_wave_answer({1, -1, -1, 0});
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(waveHas(out, c.line)) << c.what << "\n" << out;
        EXPECT_EQ(fakeQuirkWorld().recruited.size(), c.called) << c.what;
        // A join buzzes a second, stronger pulse.
        EXPECT_EQ(fakeQuirkWorld().buzzes.size(), c.called ? 2u : 1u) << c.what;
    }
}

// Answering is limited to once in 3 s but recruiting is not. The second wave comes about 2 s after
// the first: nobody waves back, yet creature 7 is called again.
TEST(QuirkWaves, ASecondWaveSoonAfterAnAnswerStillRecruits) {
    waveWorld({{"ZIBBET_VR_QUIRKS_SEED", "3"}});
    const Game::BwNearbyZibbi a = addQuirkZibbi(1, 2.0f, 0.0f);
    addQuirkZibbi(7, 3.0f, 10.0f, 2);
    // The call is recorded but does not take, so creature 7 is still idle for the second wave.
    // That is why the list ends up with two calls.
    fakeQuirkWorld().recruitWorks = false;
    waveFrames(1.0, 0.5);
    lookAtZibbi(a);
    testing::internal::CaptureStdout();
    bw_quirks_wave_answer({1, 1, -1, 0});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(waveHas(out, "1 answer (the one you look at)")) << out;
    waveFrames(1.5, 2.0);
    testing::internal::CaptureStdout();
    bw_quirks_wave_answer({1, 1, -1, 0});
    out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(waveHas(out, "0 answer (an answer came less than 3 s ago)")) << out;
    EXPECT_EQ(fakeQuirkWorld().recruited.size(), 2u);
}

// Creatures 1 and 2 stand 12 degrees apart, so gaze and hand can single out different ones. The
// one looked at waves in full; the one pointed at starts and gives up, which is remembered for the
// next wave.
TEST(QuirkWaves, LookingAtOneAndWavingAtAnotherPlaysTheGagThenTheCheerUp) {
    waveWorld({{"ZIBBET_VR_QUIRKS_SEED", "3"}});
    const Game::BwNearbyZibbi a = addQuirkZibbi(1, 2.0f, -6.0f);
    const Game::BwNearbyZibbi b = addQuirkZibbi(2, 2.0f, 6.0f);
    waveFrames(1.0, 0.5);
    lookAtZibbi(a);
    testing::internal::CaptureStdout();
    bw_quirks_wave_answer({1, 1, 2, 0});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(waveHas(out, "wave: you look at Zibbet 1 and wave at Zibbet 2: it starts to wave too, then gives up"))
        << out;
    EXPECT_TRUE(waveHas(out, "2 answer (the one you look at waves; the one your hand points at half waves")) << out;
    EXPECT_EQ(bw_anims_current_move(1), kMoveWave);
    EXPECT_EQ(bw_anims_current_move(2), kMoveHalfwave);

    // 2 s on, within 3 s of that answer: one swing while looking at the one
    // that gave up cheers it up 0.12 s later.
    waveFrames(1.5, 2.0);
    lookAtZibbi(b);
    // The counted swing comes at 3.6 s; the answer waits 0.12 s, not 0.3 s.
    out = swingRight(3.5, 1, 0.1, 0.0);
    EXPECT_FALSE(waveHas(out, "cheers up")) << out;
    // Covers 3.7 to 3.8 s, which holds 3.72 s. An answer after 0.3 s would come at 3.9 s and be
    // missed.
    out = waveFrames(3.7, 0.1);
    EXPECT_TRUE(waveHas(out, "wave: Zibbet 2, which gave up on your last wave, sees this one is for it")) << out;
    EXPECT_TRUE(waveHas(out, "1 answer (the one that gave up cheers up)")) << out;
    EXPECT_EQ(bw_anims_current_move(2), kMoveCheerup);
}

// The same answer line as for the other Zibbi, but the move played is a hop. The 0 in the wave is
// the left hand, which the log must name.
TEST(QuirkWaves, AGloamletAnswersWithAHop) {
    waveWorld({{"ZIBBET_VR_QUIRKS_SEED", "3"}});
    const Game::BwNearbyZibbi g = addQuirkZibbi(4, 2.0f, 0.0f, 1, 5);
    waveFrames(1.0, 0.5);
    lookAtZibbi(g);
    testing::internal::CaptureStdout();
    bw_quirks_wave_answer({0, 4, -1, 0});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(waveHas(out, "wave #0 (left hand)")) << out;
    EXPECT_TRUE(waveHas(out, "1 answer (the one you look at)")) << out;
    EXPECT_EQ(bw_anims_current_move(4), kMoveHop);
}

TEST(QuirkWaves, AnAnswerCutShortLetsTheNextWaveBeAnsweredAtOnce) {
    waveWorld({{"ZIBBET_VR_QUIRKS_SEED", "3"}});
    const Game::BwNearbyZibbi a = addQuirkZibbi(1, 2.0f, 0.0f);
    waveFrames(1.0, 0.5);
    lookAtZibbi(a);
    testing::internal::CaptureStdout();
    bw_quirks_wave_answer({1, 1, -1, 0});
    testing::internal::GetCapturedStdout();
    waveFrames(1.5, 0.5);
    // Ends the answer from outside half a second after it began. The few frames after this let the
    // quirks run once more before the next wave.
    bw_quirks_end(1, "the game needs it");
    waveFrames(2.0, 0.1);
    testing::internal::CaptureStdout();
    bw_quirks_wave_answer({1, 1, -1, 0});
    const std::string out = testing::internal::GetCapturedStdout();
    // The second wave comes about 0.6 s after the first, far inside the 3 s limit, so only the
    // cut-short answer can have lifted it.
    EXPECT_EQ(out.find("an answer came less than 3 s ago"), std::string::npos) << out;
    EXPECT_NE(out.find("wave #0 (right hand): 0 idle Zibbet join your squad (0 idle within 6 m); 1 answer (the one you "
                       "look at)"),
              std::string::npos)
        << out;
}
