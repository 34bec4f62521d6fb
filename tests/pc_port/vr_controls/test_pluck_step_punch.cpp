// Pluck by the stem, the step up and the punch, against the recorder's
// sprouts, step up and enemy spheres.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/play_frame.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "pc_port/vr_render/glove_pose.h"
#include "tests/pc_port/vr_controls/controls_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/vr_runtime_fake.h"

namespace zbtest::vrcontrols {
namespace {

// Shared ground for the pluck, step up and punch tests. The head is 1.7 m over the origin and both
// hands are 0.4 m up, half a metre ahead and 6 cm apart. Poses are in the room's metres while the
// recorder's sprouts and enemies are in world units, so lengths pass through u() on the way.
class HandsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        frame().head.pose = pcvr::kIdentity34;
        frame().head.pose.m[1][3] = 1.7f;
        place(0, -0.03f, 0.4f, -0.5f);
        place(1, 0.03f, 0.4f, -0.5f);
    }
    // The rotation goes back to identity as well, so a tilt set before this call is lost. Grip and
    // aim share one pose.
    void place(int hand, float x, float y, float z) {
        pcvr::HandState& h = frame().hands[hand];
        h.connected = true;
        h.grip.pose = h.aim.pose = pcvr::kIdentity34;
        h.grip.pose.m[0][3] = h.aim.pose.m[0][3] = x;
        h.grip.pose.m[1][3] = h.aim.pose.m[1][3] = y;
        h.grip.pose.m[2][3] = h.aim.pose.m[2][3] = z;
    }
    // Both poses must rise together, as the grab point and the pointing ray would otherwise come
    // from different hands.
    void raise(int hand, float dy) {
        frame().hands[hand].grip.pose.m[1][3] += dy;
        frame().hands[hand].aim.pose.m[1][3] += dy;
    }
    // The grab point lies 22 mm under the hand's origin in the hand's own frame. The result is in
    // world units, ready to place a sprout or an enemy against.
    void grab(int hand, float out[3]) {
        bw_play_room_to_world(bw_play_hand_point(frame().hands[hand], hand, {0.0f, -0.022f, 0.0f})).store(out);
    }
    float u() { return bw_play_world_units(); }
    // A sprout whose stem stands `metres` to the side of the hand's grab
    // point, its foot 0.2 m under it and its leaf 0.3 m over it.
    void sproutBeside(int hand, float metres) {
        // Only x is shifted, so a negative distance puts the stem on the hand's left. leafHeight
        // is a height in the world, not the length of the stem.
        float g[3];
        grab(hand, g);
        Recorder::Sprout s{};
        s.foot[0] = g[0] + metres * u();
        s.foot[1] = g[1] - 0.2f * u();
        s.foot[2] = g[2];
        s.leafHeight = g[1] + 0.3f * u();
        recorder().sprouts.push_back(s);
    }
    static HandRow trigger() {
        HandRow r;
        r.trigger = 1.0f;
        return r;
    }
    int count(const std::string& log, const std::string& what) {
        int n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    }
};

using PluckTest = HandsTest;

TEST_F(PluckTest, AHandTenCentimetresFromTheStemTakesItAtReachOneNotAtHalf) {
    for (float scale : {1.0f, 0.5f}) {
        // The recorder is replaced and the play reset before the sprout is added, because a new
        // Recorder drops the sprouts of the previous pass.
        recorder() = Recorder{};
        bw_play_frame_reset_for_tests();
        settings().reachScale = scale;
        sproutBeside(1, 0.1f);
        // A frame without the trigger comes first, so that the next one is a fresh press.
        step({1.0, {}, {}});
        step({1.1, {}, trigger()});
        const std::string log = output();
        if (scale == 1.0f) {
            EXPECT_NE(bw_play_hand(1).stem, nullptr) << log;
            // The fist is 0.1 m beside the stem and 0.3 m under the leaf: the root of 0.01 + 0.09
            // is 0.316, printed as 0.32.
            EXPECT_NE(log.find("[VR] pluck: right hand takes the stem (trigger, fist 0.32 m from the leaf), pull up "
                               "13 cm\n"),
                      std::string::npos)
                << log;
            EXPECT_EQ(recorder().pullCues, 1);
            EXPECT_EQ(log.find("[VR] grab:"), std::string::npos) << "the stem took the press";
        } else {
            EXPECT_EQ(bw_play_hand(1).stem, nullptr);
            EXPECT_NE(log.find("[VR] grab: right press by a sprout, not on its stem: nothing (the stem is lower)\n"),
                      std::string::npos)
                << log;
        }
    }
}

TEST_F(PluckTest, AHalfPullHumsAt170HertzAndRaisesTheSproutAThird) {
    sproutBeside(1, 0.05f);
    step({1.0, {}, {}});
    step({1.1, {}, trigger()});
    ASSERT_NE(bw_play_hand(1).stem, nullptr) << output();
    // 6.5 cm is half of the 13 cm pull.
    raise(1, 0.065f);
    step({1.2, {}, trigger()});
    const vrfake::Pulse& p = vrfake::runtime().pulses.back();
    EXPECT_NEAR(p.hertz, 170.0f, 0.01f);
    EXPECT_NEAR(p.amplitude, 0.385f, 1e-4f);
    // The sprout follows by 0.33 of the hand's rise: 0.065 m * 0.33 = 0.02145 m, then turned into
    // world units.
    EXPECT_NEAR(recorder().sprouts[0].raised, 0.13f * 0.5f * 0.33f * u(), 1e-3f);
    EXPECT_NE(output().find("[VR] pluck: right hand pulling, 50%\n"), std::string::npos);
    // Let go: the sprout sinks back.
    step({1.3, {}, {}});
    EXPECT_EQ(bw_play_hand(1).stem, nullptr);
    EXPECT_FLOAT_EQ(recorder().sprouts[0].raised, 0.0f);
    EXPECT_NE(output().find("[VR] pluck: right hand let go of the stem ("), std::string::npos);
}

TEST_F(PluckTest, TwoHandsPullInStagesAndPluckOnce) {
    float l[3], r[3];
    grab(0, l);
    grab(1, r);
    // Half the signed gap between the grab points is -0.03 m, which stands the stem midway, 3 cm
    // from each hand.
    sproutBeside(1, 0.5f * (l[0] - r[0]) / u());
    step({1.0, {}, {}});
    step({1.1, trigger(), trigger()});
    ASSERT_NE(bw_play_hand(0).stem, nullptr) << output();
    ASSERT_EQ(bw_play_hand(0).stem, bw_play_hand(1).stem);
    EXPECT_NE(output().find("the other hand holds it too: a two-handed pull"), std::string::npos);
    // Stage pulses are told apart by their 65 Hz. The count runs over the whole test, so the
    // expected values add up: 2 after the first stage, 4 after the second.
    auto stagePulses = [] {
        int n = 0;
        for (const vrfake::Pulse& p : vrfake::runtime().pulses) n += p.hertz == 65.0f;
        return n;
    };
    // Only the left hand rises, by 5, 10 and then 14 cm in all. The log's 14 cm shows that the
    // hand pulled further sets the pull, since an average of the two would give 7.
    raise(0, 0.05f);
    step({1.2, trigger(), trigger()});
    EXPECT_EQ(stagePulses(), 2) << "a third: both hands";
    raise(0, 0.05f);
    step({1.3, trigger(), trigger()});
    EXPECT_EQ(stagePulses(), 4) << "two thirds";
    raise(0, 0.04f);
    step({1.4, trigger(), trigger()});
    const std::string log = output();
    // One pluck although two hands hold the stem; both then let go of it and each gets a strong
    // pulse.
    EXPECT_EQ(count(log, "[VR] pluck: out it comes (both hands, 14 cm)"), 1) << log;
    EXPECT_TRUE(recorder().sprouts[0].plucked);
    EXPECT_EQ(bw_play_hand(0).stem, nullptr);
    EXPECT_EQ(bw_play_hand(1).stem, nullptr);
    int strong = 0;
    for (const vrfake::Pulse& p : vrfake::runtime().pulses) strong += p.hertz == 80.0f && p.amplitude == 1.0f;
    EXPECT_EQ(strong, 2);
}

TEST_F(PluckTest, ARefusedPluckLeavesTheSproutAndEmptyHands) {
    // The pull is completed as usual and only the game's answer differs, so this covers the
    // clearing up after a refusal.
    recorder().pluckRefused = true;
    sproutBeside(1, 0.05f);
    step({1.0, {}, {}});
    step({1.1, {}, trigger()});
    raise(1, 0.14f);
    step({1.2, {}, trigger()});
    EXPECT_NE(output().find("[VR] pluck: the game refused it (no room?)\n"), std::string::npos);
    EXPECT_FALSE(recorder().sprouts[0].plucked);
    EXPECT_EQ(bw_play_hand(1).stem, nullptr);
    // plucking must be back at 0 as well as stem at null, or the hand would still count as busy
    // with a pluck.
    EXPECT_EQ(bw_play_hand(1).plucking, 0);
}

TEST_F(PluckTest, QuickPluckTakesTheSproutPointedAtThenTheNearestYourFeet) {
    settings().quickPluck = true;
    // The right hand pointing 45 degrees down from 1.2 m: the ray meets the
    // ground 1.2 m ahead.
    pcvr::Mat34& aim = frame().hands[1].aim.pose;
    // The hand points along minus its third column, here (0, -0.7071, -0.7071), so it falls as
    // fast as it goes ahead. Only the aim is changed; the grip stays where SetUp put it.
    aim = pcvr::Mat34{{{1, 0, 0, 0}, {0, 0.7071f, 0.7071f, 1.2f}, {0, -0.7071f, 0.7071f, 0}}};
    Recorder::Sprout ahead{};
    ahead.foot[2] = -1.2f * u();
    Recorder::Sprout feet{};
    // This one is 1 m from the origin, nearer than the 1.2 m of the other. The first pluck
    // therefore shows that pointing goes before nearness.
    feet.foot[0] = 1.0f * u();
    recorder().sprouts = {ahead, feet};
    step({1.0, {}, {}});
    step({1.1, {}, trigger()});
    std::string log = output();
    EXPECT_TRUE(recorder().sprouts[0].plucked) << log;
    EXPECT_NE(log.find("[VR] quick pluck: the sprout pointed at\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("[VR] grab:"), std::string::npos) << "the pluck took the press";
    // The trigger stays down from 1.1 on. At 1.3 only 0.2 s have passed; at 1.45 it is 0.35 s, and
    // the held press plucks again. The sprout pointed at is gone by then, which leaves the one by
    // the feet.
    step({1.3, {}, trigger()});
    EXPECT_FALSE(recorder().sprouts[1].plucked) << "not before 0.3 s";
    step({1.45, {}, trigger()});
    log = output();
    EXPECT_TRUE(recorder().sprouts[1].plucked) << log;
    EXPECT_NE(log.find("[VR] quick pluck: the sprout nearest your feet\n"), std::string::npos) << log;
    // Nothing left: the press does not grab while it repeats.
    step({1.8, {}, trigger()});
    step({1.9, {}, {}});
    step({2.0, {}, trigger()});
    EXPECT_NE(output().find("[VR] grab: right press\n"), std::string::npos) << "let go, it disarmed";
}

// The sprout log gives the nearest sprout's leaf and foot and the right
// fist in the room's metres, at most once a second and only while the right
// hand is tracked.
TEST_F(PluckTest, TheSproutLogPlacesTheNearestStemBesideTheRightFistOnceASecond) {
    ScopedEnv env("BRIMWATER_LOG_SPROUTS", "1");
    bw_play_frame_reset_for_tests();
    sproutBeside(1, 0.1f);
    const pcvr::Vec3 fist = bw_play_hand_point(frame().hands[1], 1, {0.0f, -0.022f, 0.0f});
    char want[200];
    std::snprintf(want, sizeof want,
                  "[VR] test: nearest sprout: leaf at tracking (%.2f %.2f %.2f), foot (%.2f %.2f %.2f); right fist at "
                  "(%.2f %.2f %.2f)\n",
                  fist.x + 0.1f, fist.y + 0.3f, fist.z, fist.x + 0.1f, fist.y - 0.2f, fist.z, fist.x, fist.y, fist.z);
    // The frame at 1.0 writes the line, the one at 1.5 comes too soon, and at 2.1 enough time has
    // passed but the right hand is lost.
    step({1.0, {}, {}});
    step({1.5, {}, {}});
    HandRow lost;
    lost.tracked = false;
    step({2.1, {}, lost});
    std::string log = output();
    EXPECT_EQ(count(log, want), 1) << log;
    step({2.2, {}, {}});
    log = output();
    // The text read before is not given again by output(), so this 1 is the line of the frame at
    // 2.2. The frame with the lost hand did not restart the second.
    EXPECT_EQ(count(log, want), 1) << "a second after the last line: " << log;
}

using StepUpTest = HandsTest;

TEST_F(StepUpTest, AStillHandHeldOutLowCallsOneAndTheChestSendsItBack) {
    // The two distances lie on either side of the reach that counts as held out. The 0.42 further
    // down only tells the two passes apart.
    for (float ahead : {0.45f, 0.40f}) {
        recorder() = Recorder{};
        bw_play_frame_reset_for_tests();
        place(1, 0.0f, 1.4f, -0.1f);
        // The hand rests close to the body for most of a second before it is held out.
        for (double t = 0.5; t < 1.25; t += 0.1) step({t, {}, {}});
        place(1, 0.0f, 1.2f, -ahead);
        // About half a second without movement, enough for a call.
        for (double t = 1.3; t < 1.85; t += 0.05) step({t, {}, {}});
        const std::string log = output();
        if (ahead < 0.42f) {
            EXPECT_TRUE(recorder().stepUps.empty()) << log;
            // Nothing was called at 0.40 m, so there is nothing to send back.
            continue;
        }
        ASSERT_FALSE(recorder().stepUps.empty()) << log;
        EXPECT_EQ(recorder().stepUps[0].keep, 1);
        EXPECT_NEAR(recorder().stepUps[0].radius, 3.0f * u(), 1e-3f);
        EXPECT_NE(log.find("[VR] step up: the right hand, held out, calls one up under it\n"), std::string::npos);
        // Raised by 0.3 m at the same distance ahead, so it is the height that ends the step up,
        // and one frame is enough.
        place(1, 0.0f, 1.5f, -ahead);
        step({1.9, {}, {}});
        EXPECT_NE(output().find("[VR] step up: the right hand's Zibbet goes back (the hand went up to your chest"),
                  std::string::npos);
        // An entry with keep 1 calls or holds and one with keep 0 lets go, so the last entry tells
        // how it ended.
        EXPECT_EQ(recorder().stepUps.back().keep, 0);
    }
}

TEST_F(StepUpTest, TwentySecondsWithoutAPatSendItBack) {
    place(1, 0.0f, 1.4f, -0.1f);
    for (double t = 0.5; t < 1.25; t += 0.1) step({t, {}, {}});
    place(1, 0.0f, 1.2f, -0.45f);
    // The call comes some time after 1.3, so 20 s more still end before 22. The check stops at
    // "after 20." because quarter-second frames leave the fraction open.
    for (double t = 1.3; t < 22.0; t += 0.25) step({t, {}, {}});
    const std::string log = output();
    EXPECT_NE(log.find("goes back (a long while without a pat, after 20."), std::string::npos) << log;
}

TEST_F(StepUpTest, WithPettingUpCloseOffItLogsOnceAndNeverCalls) {
    settings().petUpClose = false;
    place(1, 0.0f, 1.4f, -0.1f);
    for (double t = 0.5; t < 1.25; t += 0.1) step({t, {}, {}});
    place(1, 0.0f, 1.2f, -0.45f);
    // The hand is held out for some 2.6 s over many frames, far longer than a call needs, so a
    // message written on each frame would fail the count.
    for (double t = 1.3; t < 4.0; t += 0.1) step({t, {}, {}});
    EXPECT_TRUE(recorder().stepUps.empty());
    EXPECT_EQ(count(output(), "[VR] step up: the right hand is held out, but no call yet (Petting Up Close is off)\n"),
              1);
}

// The punch is updated directly instead of through step(), so move() has to supply the time, the
// frame length, the velocity and the position itself.
class PunchTest : public HandsTest {
protected:
    // One clock serves both hands: moving one also runs down the cooldowns of the other.
    double t_ = 1.0;
    // One frame of the hand moving at `speed` m/s toward minus z.
    void move(int hand, float speed, double dt = 0.01) {
        t_ += dt;
        frame().time = t_;
        frame().dt = float(dt);
        // Velocity and position must agree, since one gives the fist's speed and the other where
        // it arrives. At 1.5 m/s a frame of 0.01 s covers 1.5 cm.
        frame().hands[hand].grip.velocity[2] = -speed;
        frame().hands[hand].grip.pose.m[2][3] -= speed * float(dt);
        bw_play_update_punch(hand);
    }
    // An enemy `metres` ahead of the hand's grab point (its surface there).
    void enemyAhead(int hand, float metres) {
        float g[3];
        grab(hand, g);
        // The centre is set back by the radius of 0.5 world units, so the near surface is exactly
        // `metres` from the grab point.
        recorder().enemies.push_back({g[0], g[1], g[2] - metres * u() - 0.5f, 0.5f});
    }
};

TEST_F(PunchTest, APeakOf13NeverPunchesAnd15DoesOnceTheFistWasCalm) {
    struct Case {
        float speed;
        bool calmFirst, punches;
    };
    // The third case has the speed of the second without the calm frame, so it fails for that
    // reason alone.
    const Case cases[] = {{1.3f, true, false}, {1.5f, true, true}, {1.5f, false, false}};
    for (const Case& c : cases) {
        recorder() = Recorder{};
        bw_play_frame_reset_for_tests();
        place(1, 0.03f, 1.2f, -0.3f);
        // The fist's radius is 0.055 m, which leaves a gap of 5 mm. Even 1.3 m/s closes it in the
        // first frame, so the slow case is refused for its speed and not for falling short.
        enemyAhead(1, 0.06f);
        if (c.calmFirst) move(1, 0.0f);
        for (int i = 0; i < 5; ++i) move(1, c.speed);
        const std::string log = output();
        EXPECT_EQ(!recorder().punches.empty(), c.punches) << c.speed << " " << c.calmFirst << log;
        EXPECT_EQ(log.find("[VR] punch: right fist at 1.5 m/s hits") != std::string::npos, c.punches) << log;
        if (c.punches) {
            EXPECT_NEAR(recorder().punches[0].radius, 0.055f * u(), 1e-4f);
            EXPECT_FLOAT_EQ(recorder().punches[0].damage, 4.5f);
            const vrfake::Pulse& p = vrfake::runtime().pulses.back();
            EXPECT_FLOAT_EQ(p.hertz, 60.0f);
            EXPECT_FLOAT_EQ(p.amplitude, 1.0f);
        }
    }
}

TEST_F(PunchTest, ASecondPunchWithinTheCooldownsIsIgnored) {
    enemyAhead(1, 0.06f);
    move(1, 0.0f);
    move(1, 1.5f);
    ASSERT_EQ(recorder().punches.size(), 1u) << output();
    // The first punch landed at 1.02 on the test's clock. The calm frame before each further try
    // leaves the cooldown as the only reason to refuse it.
    place(0, -0.03f, 0.4f, -0.5f);
    enemyAhead(0, 0.06f);
    move(0, 0.0f, 0.1);
    // The clock is at 1.13, 0.11 s after the punch.
    move(0, 1.5f);
    EXPECT_EQ(recorder().punches.size(), 1u) << "the other hand within 0.25 s";
    move(1, 0.0f, 0.1);
    // The clock is at 1.33: 0.31 s is past the 0.25 s between hands but within the 0.45 s of the
    // same hand.
    move(1, 1.5f, 0.1);
    EXPECT_EQ(recorder().punches.size(), 1u) << "the same hand within 0.45 s";
    move(0, 0.0f, 0.05);
    // The clock is at 1.39, 0.37 s after the punch. The two refused tries did not start a cooldown
    // of their own.
    move(0, 1.5f);
    EXPECT_EQ(recorder().punches.size(), 2u) << "the other hand after 0.25 s";
}

TEST_F(PunchTest, AFistStoppingTenCentimetresShortReachesOnAndBack) {
    place(1, 0.03f, 1.2f, -0.3f);
    move(1, 0.0f);
    // The run comes before the enemy exists, so the fist is already still when there is something
    // to reach for.
    for (int i = 0; i < 4; ++i) move(1, 1.5f);
    float g[3];
    grab(1, g);
    // The body's skin 0.1 m beyond the stopped fist's middle.
    recorder().enemies.push_back({g[0], g[1], g[2] - 0.1f * u() - 0.5f, 0.5f});
    double started = -1.0;
    for (int i = 0; i < 40; ++i) {
        move(1, 0.0f);
        // A negative reachStart means no reach. The first start is kept, because the 0.4 s of this
        // loop outlast the 0.05 s out and 0.1 s back.
        if (started < 0.0 && bw_play_hand(1).punch.reachStart >= 0.0) started = bw_play_hand(1).punch.reachStart;
    }
    const std::string log = output();
    ASSERT_GE(started, 0.0) << log;
    const PunchFields& p = bw_play_hand(1).punch;
    // The glove has to cover the distance to the skin less the fist's own radius: 0.1 - 0.055 =
    // 0.045 m.
    EXPECT_NEAR(p.reachDistance, 0.1f - 0.055f, 1e-3f);
    EXPECT_DOUBLE_EQ(p.outTime, 0.05);
    EXPECT_DOUBLE_EQ(p.backTime, 0.1);
    EXPECT_NE(log.find("[VR] punch: right fist at 1.5 m/s hits (the glove reached on 0.0"), std::string::npos) << log;
}

// The glove as a fist at twice its size in the model, carried to the palm
// frame by the mesh's half scale: its knuckles' box spans x -0.04..0.05,
// y -0.03..0.03, z -0.02..0.04 (middle 0.005, 0, 0.01); one wrist point
// lies at z 0.10, outside the box.
struct FistGlove {
    // Counts the drawings, to show that the points are kept after the first.
    int calls = 0;
    GloveDrawVertex vertices[4] = {};
};
FistGlove& fistGlove() {
    // The mesh points into these vertices after drawFist has returned, so they must outlive the
    // call. A plain function pointer has no other place for its state either.
    static FistGlove g;
    return g;
}
bool drawFist(uint32_t, int, const pcvr::Mat34&, float, const GlovePose& pose, GloveMesh* mesh) {
    FistGlove& g = fistGlove();
    ++g.calls;
    // Grip, trigger and thumb at 1 each make 3.
    EXPECT_EQ(pose.grip + pose.trigger + pose.thumb, 3.0f) << "the glove is posed as a full fist";
    // The mesh's scale halves these: x -0.08 and 0.10 become -0.04 and 0.05, and the wrist's 0.20
    // becomes 0.10.
    const float model[4][3] = {
        {-0.08f, -0.06f, -0.04f}, {0.10f, 0.06f, -0.04f}, {0.0f, 0.0f, 0.08f}, {0.0f, 0.0f, 0.20f}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) g.vertices[i].position[k] = model[i][k];
    mesh->vertices = g.vertices;
    mesh->vertexCount = 4;
    mesh->modelToWorld = pcvr::kIdentity34;
    for (int r = 0; r < 3; ++r) mesh->modelToWorld.m[r][r] = 0.5f;
    return true;
}

TEST_F(PunchTest, TheFistIsThePosedGlovesKnucklesAndReachesAsFarAsItsPointsGo) {
    fistGlove() = FistGlove{};
    // The fixture's neighbours are copied and only the glove drawing is exchanged, so the rest
    // still goes to the fakes.
    PlayNeighbours t = bw_play_neighbours();
    t.drawGlove = drawFist;
    bw_play_set_neighbours(&t);
    pcvr::Mat34 glove;
    bw_play_glove_frame(glove, 1);
    const pcvr::Mat34 palm = pcvr::pose_multiply(frame().hands[1].grip.pose, glove);
    struct Case {
        pcvr::Vec3 direction;
        // Measured from the middle to the furthest point that way: 0.01 + 0.02 = 0.03 for the
        // knuckles, 0.05 - 0.005 = 0.045 for the side, 0.10 - 0.01 = 0.09 for the wrist. The wrist
        // point extends the reach but does not shift the middle.
        float reach;
    } cases[] = {
        {-pcvr::column(palm, 2), 0.03f}, // the knuckles
        {pcvr::column(palm, 0), 0.045f}, // the little finger's side
        {pcvr::column(palm, 2), 0.09f},  // back to the wrist's point
    };
    for (const Case& c : cases) {
        const FistSphere f = bw_play_fist_sphere(1, c.direction);
        EXPECT_NEAR(f.reach, c.reach, 1e-5f);
        const pcvr::Vec3 middle = pcvr::pose_apply(palm, {0.005f, 0.0f, 0.01f});
        EXPECT_NEAR(pcvr::length(f.centre - middle), 0.0f, 1e-5f);
    }
    EXPECT_EQ(fistGlove().calls, 1) << "the fist's points are made once";
}

TEST_F(PunchTest, WithoutAGloveTheFistIsABallRoundTheGrabPoint) {
    const FistSphere f = bw_play_fist_sphere(1, {0.0f, 0.0f, -1.0f});
    EXPECT_FLOAT_EQ(f.reach, 0.055f);
    const pcvr::Vec3 grabRoom = bw_play_hand_point(frame().hands[1], 1, {0.0f, -0.022f, 0.0f});
    EXPECT_NEAR(pcvr::length(f.centre - grabRoom), 0.0f, 1e-6f);
}

TEST_F(PunchTest, AHoldingHandNeverPunches) {
    enemyAhead(1, 0.06f);
    // Colour 0 is a real colour, so it must count as holding and not as an empty hand.
    bw_play_hand(1).heldColour = 0;
    move(1, 0.0f);
    // Twice the 1.5 m/s that punches in the tests above, after a calm frame, so only the held
    // Zibbet stands in the way.
    for (int i = 0; i < 5; ++i) move(1, 3.0f);
    EXPECT_TRUE(recorder().punches.empty());
}

} // namespace
} // namespace zbtest::vrcontrols
