// The grab (take what the hand closes on, else call one to hop in) and the
// release (a throw along the swing's peak, Quick Throw, or a set down),
// against the recorder's squad and throw.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_frame.h"
#include "tests/pc_port/vr_controls/controls_fixture.h"
#include "tests/support/vr_runtime_fake.h"

namespace zbtest::vrcontrols {
namespace {

// Fixture for grabs and releases. Tests either drive whole play frames through step, or fill the
// hand's state and swing ring directly and call the release, which isolates one decision from the
// frame code.
class GrabThrowTest : public ControlsTest {
protected:
    // The base SetUp has to run first, as the poses are written into the frame that it prepares.
    void SetUp() override {
        ControlsTest::SetUp();
        // The head 1.7 m up, the right hand well out in front of it.
        frame().head.pose = pcvr::kIdentity34;
        frame().head.pose.m[1][3] = 1.7f;
        place(1, 0.2f, 1.2f, -0.5f);
        place(0, -0.2f, 1.2f, -0.5f);
    }
    void place(int hand, float x, float y, float z) {
        pcvr::HandState& h = frame().hands[hand];
        // Grip and aim get the same unturned pose, so a hand points along -z until a test writes
        // other axes into aim.
        h.grip.pose = h.aim.pose = pcvr::kIdentity34;
        h.grip.pose.m[0][3] = h.aim.pose.m[0][3] = x;
        h.grip.pose.m[1][3] = h.aim.pose.m[1][3] = y;
        h.grip.pose.m[2][3] = h.aim.pose.m[2][3] = z;
    }
    void grabPoint(int hand, float out[3]) {
        // The point 2.2 cm from the hand's centre against its second axis, in world units, so
        // squad members can be placed relative to where the hand closes.
        bw_play_room_to_world(bw_play_hand_point(frame().hands[hand], hand, {0.0f, -0.022f, 0.0f})).store(out);
    }
    // Closes the right hand's trigger at the time and returns the log.
    std::string press(double t) {
        HandRow right;
        right.trigger = 1.0f;
        // An open hand one step earlier makes the next step a fresh pull. Without it there would
        // be no change from released to pressed to act on.
        step({t - 0.1, {}, {}});
        step({t, {}, right});
        return output();
    }
    // The right hand holds a taken Zibbi of the colour by its trigger.
    void holding(int colour) {
        // The recorder and the hand's state are both told, so a later release finds them in
        // agreement. A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(recorder().take(1, colour));
        bw_play_take_into_hand(1, colour, false, 0.0f);
        bw_play_hand(1).heldBy = 1;
    }
    // Ring samples of one velocity from t0 to t1, 90 a second.
    void samples(double t0, double t1, float vx, float vy, float vz) {
        HandPlayState& h = bw_play_hand(1);
        // Rounded to whole intervals, with both ends included: 0.1 s gives 9 intervals and 10
        // samples.
        const int n = int(std::lround((t1 - t0) * 90.0));
        for (int i = 0; i <= n; ++i) {
            h.ring[h.ringHead] = SwingSample{t0 + i / 90.0, vx, vy, vz};
            // ringHead is the next slot to write and wraps round, and the count stops at the
            // ring's size. Earlier samples are kept, so two calls in a row make one longer swing.
            h.ringHead = (h.ringHead + 1) % kSwingRing;
            h.ringCount = std::min(h.ringCount + 1, kSwingRing);
        }
        // The clock is moved to the end of the samples, so a release that follows sees the last
        // ones as recent.
        frame().time = t1;
    }
    float u() { return bw_play_world_units(); }
};

TEST_F(GrabThrowTest, TheReachRadiusFollowsTheReachScaleWithinItsLimits) {
    struct Case {
        float scale, metres;
    };
    // The radius is 8 cm times the scale, held between 4 and 16 cm: 0.2 acts as 0.5 and 3 acts as
    // 2. A scale that is no number falls to the lower limit.
    const Case cases[] = {
        {0.2f, 0.04f}, {0.5f, 0.04f}, {1.0f, 0.08f}, {3.0f, 0.16f}, {std::numeric_limits<float>::quiet_NaN(), 0.04f}};
    for (const Case& c : cases) {
        settings().reachScale = c.scale;
        EXPECT_FLOAT_EQ(bw_play_reach_radius(), c.metres) << c.scale;
    }
    settings().reachScale = 0.2f;
    press(1.0);
    ASSERT_FALSE(recorder().takes.empty());
    EXPECT_NEAR(recorder().takes[0].radius, 0.04f * u(), 1e-4f);
    // The quirks are asked with the reach plus 10 cm, 14 cm here, a wider circle than the take
    // itself uses.
    ASSERT_EQ(recorder().quirkRadii.size(), 1u) << "the quirks let go before the take";
    EXPECT_NEAR(recorder().quirkRadii[0], 0.1f * u() + 0.04f * u(), 1e-4f);
}

TEST_F(GrabThrowTest, AHandOverAZibbiTakesItThoughAnotherIsNearerOnTheGround) {
    float g[3];
    grabPoint(1, g);
    // Red stands with its body under the hand; blue is nearer across but far below.
    recorder().squad = {{0, {g[0] + 1.0f, g[1] - 40.0f, g[2]}}, {1, {g[0] + 2.5f, g[1] - 3.0f, g[2]}}};
    const std::string log = press(1.0);
    // One call is enough: the reach, mode 1, succeeds, so no call for a Zibbi to hop in follows.
    // Red wins because blue is 40 units below the hand, though 1 unit across against 2.5.
    ASSERT_EQ(recorder().takes.size(), 1u) << log;
    EXPECT_EQ(recorder().takes[0].mode, 1);
    EXPECT_NEAR(recorder().takes[0].slack, 0.02f * u(), 1e-4f);
    EXPECT_EQ(bw_play_hand(1).heldColour, 1);
    EXPECT_EQ(bw_play_hand(1).heldBy, 1);
    EXPECT_EQ(bw_play_hand(1).called, 0);
    EXPECT_NE(log.find("[VR] grab: the right hand takes the red Zibbet it reaches for\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[VR] grab: in the right hand after 0.00 s (taken where the hand closed)\n"), std::string::npos);
    ASSERT_FALSE(vrfake::runtime().pulses.empty());
    const vrfake::Pulse& p = vrfake::runtime().pulses.back();
    EXPECT_FLOAT_EQ(p.seconds, 0.05f);
    EXPECT_FLOAT_EQ(p.hertz, 140.0f);
    EXPECT_FLOAT_EQ(p.amplitude, 0.45f);
}

TEST_F(GrabThrowTest, WithNoneUnderTheHandTheNearestHopsIn) {
    float g[3];
    grabPoint(1, g);
    recorder().squad = {{0, {g[0] + 10.0f, 0.0f, g[2]}}, {2, {g[0] + 30.0f, 0.0f, g[2]}}};
    const std::string log = press(1.0);
    // The reach is tried first and recorded even though it finds nothing; the second entry is the
    // call, mode 2, with -1 for any colour.
    ASSERT_EQ(recorder().takes.size(), 2u);
    const Recorder::TakeCall& call = recorder().takes[1];
    EXPECT_EQ(call.mode, 2);
    EXPECT_EQ(call.colour, -1);
    EXPECT_NEAR(call.maxDistance, 16.541353f * u(), 1e-3f);
    EXPECT_NEAR(call.hopSpeed, 39.097744f * u(), 1e-3f);
    EXPECT_NEAR(call.hopLimit, 1.8796992f * u(), 1e-3f);
    // The colour is set at the moment of the call, before the Zibbi has arrived. What tells the
    // two apart is called, which is 0 after a direct take.
    EXPECT_EQ(bw_play_hand(1).heldColour, 0);
    EXPECT_EQ(bw_play_hand(1).called, 1);
    EXPECT_NE(log.find("[VR] grab: the right hand calls a blue Zibbet (chosen any): it hops in in 0.10 s\n"),
              std::string::npos)
        << log;
    HandRow right;
    right.trigger = 1.0f;
    // The hop was announced as 0.10 s from 1.0, so at 1.05 it is on its way and at 1.11 it has
    // landed. The trigger stays pulled throughout.
    step({1.05, {}, right});
    EXPECT_EQ(output().find("hopped"), std::string::npos) << "still on its way";
    step({1.11, {}, right});
    EXPECT_NE(output().find("[VR] grab: in the right hand after 0.11 s (hopped 0.6 m)\n"), std::string::npos);
}

TEST_F(GrabThrowTest, AChosenColourNobodyHasCallsAnyColour) {
    recorder().squad = {{1, {40.0f, 0.0f, 0.0f}}};
    bw_play_state().wheelColour = 3;
    const std::string log = press(1.0);
    // The last recorded take still asks for colour 3, so no second request for any colour follows
    // it; the take itself comes back with red.
    EXPECT_EQ(recorder().takes.back().colour, 3);
    EXPECT_EQ(bw_play_hand(1).heldColour, 1);
    EXPECT_NE(log.find("calls a red Zibbet (chosen purple)"), std::string::npos) << log;
}

TEST_F(GrabThrowTest, AnEmptySquadGivesOneWeakPulseAndTheLine) {
    const std::string log = press(1.0);
    EXPECT_EQ(bw_play_hand(1).heldColour, -1);
    EXPECT_NE(log.find("[VR] grab: the right hand finds no Zibbet (squad 0)\n"), std::string::npos) << log;
    // Shorter and weaker than the pulse for a successful take, which lasts 0.05 s at 0.45, so the
    // player can feel the difference.
    ASSERT_EQ(vrfake::runtime().pulses.size(), 1u);
    const vrfake::Pulse& p = vrfake::runtime().pulses[0];
    EXPECT_EQ(p.hand, 1);
    EXPECT_FLOAT_EQ(p.seconds, 0.02f);
    EXPECT_FLOAT_EQ(p.hertz, 160.0f);
    EXPECT_FLOAT_EQ(p.amplitude, 0.15f);
}

TEST_F(GrabThrowTest, TheReachGoesFromTheShoulderOrAlongThePointing) {
    // The right hand points straight left (its minus third axis is -x).
    pcvr::Mat34& aim = frame().hands[1].aim.pose;
    // The third column becomes +x, so the pointing is -x. The first column turns along with it to
    // keep a proper rotation.
    aim.m[0][0] = 0.0f, aim.m[0][2] = 1.0f;
    aim.m[2][0] = -1.0f, aim.m[2][2] = 0.0f;
    const pcvr::Vec3 palm = bw_play_room_to_world(bw_play_hand_point(frame().hands[1], 1, {0.0f, 0.0f, 0.0f}));
    pcvr::Vec3 d = bw_play_reach_direction(1, palm);
    // From the right shoulder (0.17 m right, 0.22 m down) out to the palm.
    const float sx = 0.17f * u(), sy = (1.7f - 0.22f) * u();
    // The head stands at x and z 0, so the palm's z needs no subtraction.
    float e[3] = {palm[0] - sx, palm[1] - sy, palm[2]};
    const float len = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], e[i] / len, 1e-4f) << i;
    // Without a tracked head there is no shoulder to measure from, and the direction falls back to
    // the pointing.
    frame().head.tracked = false;
    d = bw_play_reach_direction(1, palm);
    EXPECT_NEAR(d[0], -1.0f, 1e-5f);
    EXPECT_NEAR(d[1], 0.0f, 1e-5f);
    EXPECT_NEAR(d[2], 0.0f, 1e-5f);
}

TEST_F(GrabThrowTest, TheSwingDistanceFollowsSpeedElevationAndStrength) {
    struct Case {
        float strength, speed, elevation, reaches;
    };
    // At 45 degrees the share of the full distance grows evenly from 0.25 at 1 m/s to 1.6 at 6.5
    // m/s and then stays. Strength multiplies the speed and is held between 0.5 and 2: at 5.0, 3
    // m/s counts as 6, giving 0.25 + 1.35 * 5 / 5.5, about 1.48. Steeper swings are scaled down,
    // to 0.45 straight up and 0.35 straight down.
    const Case cases[] = {
        {1.0f, 1.0f, 45.0f, 0.25f},
        {1.0f, 6.5f, 45.0f, 1.6f},
        {1.0f, 9.0f, 45.0f, 1.6f},
        {1.0f, 1.0f, 90.0f, 0.45f * 0.25f},
        {1.0f, 6.5f, 90.0f, 0.45f * 1.6f},
        {1.0f, 6.5f, 120.0f, 0.45f * 1.6f},
        {1.0f, 6.5f, -90.0f, 0.35f * 1.6f},
        {1.0f, 6.5f, 55.0f, 0.925f * 1.6f},
        {0.1f, 3.0f, 45.0f, 0.25f + 1.35f * 0.5f / 5.5f},
        {0.5f, 3.0f, 45.0f, 0.25f + 1.35f * 0.5f / 5.5f},
        {5.0f, 3.0f, 45.0f, 0.25f + 1.35f * 5.0f / 5.5f},
    };
    for (const Case& c : cases) {
        settings().throwStrength = c.strength;
        EXPECT_NEAR(bw_play_swing_distance(c.speed, c.elevation, 100.0f), 100.0f * c.reaches, 1e-3f)
            << c.strength << " " << c.speed << " " << c.elevation;
    }
    // The arc is 0.6 up to 80 percent of the full distance and 1.0 from 160 percent on, with a
    // straight line between: 120 gives 0.8.
    const float arcs[][2] = {{40.0f, 0.6f}, {80.0f, 0.6f}, {120.0f, 0.8f}, {160.0f, 1.0f}, {300.0f, 1.0f}};
    for (const auto& a : arcs) EXPECT_NEAR(bw_play_swing_arc(a[0], 100.0f), a[1], 1e-5f) << a[0];
}

TEST_F(GrabThrowTest, AGentleLetGoSetsDownAndAOneMetreSwingThrows) {
    const float speeds[] = {0.9f, 1.0f};
    for (float speed : speeds) {
        // A fresh recorder and hand for each speed, or the counts from the first pass would spoil
        // the second.
        recorder() = Recorder{};
        bw_play_frame_reset_for_tests();
        holding(2);
        // The direction (0, 0.6, -0.8) has length 1, so the swing's speed is exactly the loop's
        // value and the two passes sit on either side of the 1 m/s limit.
        samples(2.0, 2.2, 0.0f, 0.6f * speed, -0.8f * speed);
        bw_play_release(1, nullptr);
        const std::string log = output();
        if (speed < 1.0f) {
            EXPECT_TRUE(recorder().throws.empty()) << log;
            ASSERT_EQ(recorder().releases.size(), 1u);
            EXPECT_EQ(recorder().releases[0], std::make_pair(1, 1));
            EXPECT_NE(log.find("[VR] set down: right hand (a gentle let-go; 0.9 m/s at its fastest"), std::string::npos)
                << log;
        } else {
            ASSERT_EQ(recorder().throws.size(), 1u) << log;
            const Recorder::ThrowCall& t = recorder().throws[0];
            // The slowest throw goes a quarter of the full 100 units. Its direction is the level
            // part alone, scaled to length 1, so z is -1 and not -0.8.
            EXPECT_NEAR(t.distance, 25.0f, 0.05f);
            EXPECT_NEAR(t.dirX, 0.0f, 1e-5f);
            EXPECT_NEAR(t.dirZ, -1.0f, 1e-5f);
            EXPECT_FLOAT_EQ(t.arc, 0.6f);
            EXPECT_FALSE(t.preview);
            EXPECT_FALSE(t.hasTarget);
            EXPECT_NE(log.find("[VR] throw: right hand 1.00 m/s"), std::string::npos) << log;
        }
        EXPECT_EQ(bw_play_hand(1).heldColour, -1);
    }
}

TEST_F(GrabThrowTest, AStraightUpSwingThrowsAlongThePointing) {
    holding(0);
    // Pointing along +x.
    pcvr::Mat34& aim = frame().hands[1].aim.pose;
    aim.m[0][0] = 0.0f, aim.m[0][2] = -1.0f;
    aim.m[2][0] = 1.0f, aim.m[2][2] = 0.0f;
    // A swing straight up has no level direction to throw along, so the heading comes from the
    // hand's pointing. The speed gives 1.6 of the full distance and the steepness cuts that to
    // 0.45, which makes 72 units.
    samples(1.0, 1.1, 0.0f, 6.5f, 0.0f);
    bw_play_release(1, nullptr);
    ASSERT_EQ(recorder().throws.size(), 1u) << output();
    EXPECT_NEAR(recorder().throws[0].dirX, 1.0f, 1e-5f);
    EXPECT_NEAR(recorder().throws[0].dirZ, 0.0f, 1e-5f);
    EXPECT_NEAR(recorder().throws[0].distance, 160.0f * 0.45f, 0.5f);
}

TEST_F(GrabThrowTest, TheAssistFollowsItsSetting) {
    struct Case {
        float setting;
        float assist[4];
    };
    // The setting is held at 0 from below. The first value is 18 times the setting and the third
    // 0.3 times it, so 0.005 gives 0.09 and 0.0015; the second stays 0.3, and the last is still 0
    // at that small setting.
    const Case cases[] = {
        {-1.0f, {0.0f, 0.3f, 0.0f, 0.0f}}, {0.005f, {0.09f, 0.3f, 0.0015f, 0.0f}}, {1.0f, {18.0f, 0.3f, 0.3f, 1.0f}}};
    for (const Case& c : cases) {
        recorder() = Recorder{};
        bw_play_frame_reset_for_tests();
        settings().throwAssist = c.setting;
        holding(0);
        samples(1.0, 1.1, 0.0f, 2.0f, -2.0f);
        bw_play_release(1, nullptr);
        ASSERT_EQ(recorder().throws.size(), 1u);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(recorder().throws[0].assist[i], c.assist[i], 1e-5f) << c.setting;
    }
}

TEST_F(GrabThrowTest, QuickThrowGoesToTheLaserPointOrSetsDownNearby) {
    settings().throwMode = 1;
    float g[3];
    grabPoint(1, g);
    const float metres[] = {0.5f, 5.0f};
    for (float m : metres) {
        recorder() = Recorder{};
        bw_play_frame_reset_for_tests();
        settings().throwMode = 1;
        holding(4);
        HandPlayState& h = bw_play_hand(1);
        // No play frame runs in this test, so the laser point has to be written by hand.
        h.laserValid = 1;
        h.laserTarget[0] = g[0];
        h.laserTarget[1] = 0.0f;
        // The distance is measured along the ground: the target lies at height 0, well below the
        // hand, yet the expected throw is exactly 5 m in world units.
        h.laserTarget[2] = g[2] - m * u();
        // A slow swing: Quick Throw goes whatever the swing was.
        samples(1.0, 1.1, 0.0f, 0.1f, 0.0f);
        bw_play_release(1, nullptr);
        const std::string log = output();
        if (m < 0.9f) {
            EXPECT_TRUE(recorder().throws.empty()) << log;
            EXPECT_NE(log.find("[VR] set down: right hand (a gentle let-go"), std::string::npos) << log;
        } else {
            ASSERT_EQ(recorder().throws.size(), 1u) << log;
            const Recorder::ThrowCall& t = recorder().throws[0];
            EXPECT_TRUE(t.hasTarget);
            EXPECT_FLOAT_EQ(t.arc, 1.0f);
            EXPECT_NEAR(t.target[2], g[2] - 5.0f * u(), 1e-3f);
            EXPECT_NEAR(t.distance, 5.0f * u(), 1e-3f);
            EXPECT_NE(log.find("[VR] throw: right hand, Quick Throw, a white to the laser point 78 units out\n"),
                      std::string::npos)
                << log;
        }
    }
}

TEST_F(GrabThrowTest, QuickThrowPreviewsTheArcToTheLaserPointEachFrame) {
    settings().throwMode = 1;
    // The right hand pointing 30 degrees down at the ground ahead.
    pcvr::Mat34& aim = frame().hands[1].aim.pose;
    const float c = std::cos(0.5236f), s = std::sin(0.5236f);
    // The third column is (0, 0.5, 0.87), so the pointing, its negative, goes forward and down and
    // meets the ground.
    aim.m[1][1] = c, aim.m[1][2] = s;
    aim.m[2][1] = -s, aim.m[2][2] = c;
    HandRow right;
    right.trigger = 1.0f;
    // Pulls the trigger with an empty squad, so nothing is taken. When the Zibbi is put into the
    // hand afterwards, the next step sees a trigger already held and previews; it does not treat
    // it as a new grab.
    step({1.0, {}, right});
    holding(2);
    step({1.1, {}, right});
    const std::string log = output();
    ASSERT_EQ(recorder().throws.size(), 1u) << log;
    EXPECT_TRUE(recorder().throws[0].preview);
    EXPECT_TRUE(recorder().throws[0].hasTarget);
    const HandPlayState& h = bw_play_hand(1);
    EXPECT_EQ(h.heldColour, 2) << "a preview throws nothing";
    ASSERT_EQ(h.previewValid, 1);
    EXPECT_FLOAT_EQ(h.previewFlightTime, 1.0f);
    // With a flight of 1 s and gravity of 1000, the rise is the launch speed minus 500, so the
    // speed must be 500 plus the difference in height.
    EXPECT_NEAR(h.previewLaunchSpeed, 1000.0f * 0.5f + (h.previewTarget[1] - h.previewStart[1]), 1e-2f);
    EXPECT_EQ(h.laserColour, 0xFFFFFFu) << "white while holding with Quick Throw";
}

TEST_F(GrabThrowTest, ABurstOlderThanATenthOfASecondIsIgnored) {
    holding(0);
    // The fast part ends about 0.13 s before the release and the slow part fills the last 0.1 s,
    // so 10 m/s of swing must count for nothing.
    samples(1.0, 1.07, 0.0f, 6.0f, -8.0f);
    samples(1.1, 1.2, 0.0f, 0.3f, 0.0f);
    pcvr::Vec3 peak;
    float age = -1.0f;
    ASSERT_TRUE(bw_play_swing_peak(bw_play_hand(1), peak, &age));
    EXPECT_NEAR(peak[1], 0.3f, 1e-5f);
    bw_play_release(1, nullptr);
    EXPECT_TRUE(recorder().throws.empty());
    EXPECT_NE(output().find("[VR] set down: right hand (a gentle let-go"), std::string::npos);
}

TEST_F(GrabThrowTest, ThePeakIsTheStrongestWindowedMeanAndKeepsTheNewerOnATie) {
    HandPlayState& h = bw_play_hand(1);
    // Samples 1/90 s apart; a lone spike is averaged with its neighbours.
    samples(1.0, 1.2, 0.0f, 0.0f, -2.0f);
    // ringHead - 1 is the newest sample, so this is the ninth from the end, 8/90 s old. The ring's
    // size is added before the remainder so that the index cannot be negative.
    h.ring[(h.ringHead - 9 + kSwingRing) % kSwingRing].vz = -8.0f;
    pcvr::Vec3 peak;
    float age = 0.0f;
    ASSERT_TRUE(bw_play_swing_peak(h, peak, &age));
    // Five windows hold the spike with four plain samples; the newest stays.
    EXPECT_NEAR(peak[2], -(2.0f * 4 + 8.0f) / 5.0f, 1e-4f);
    // The age is that of the window's middle sample. The newest window with the spike holds
    // samples 4 to 8 intervals old, so its middle is 6.
    EXPECT_NEAR(age, 6.0f / 90.0f, 1e-4f);
}

TEST_F(GrabThrowTest, ARefusedThrowSetsDownWithoutItsOwnLine) {
    recorder().throwAnswer = 0;
    holding(1);
    samples(1.0, 1.1, 0.0f, 3.0f, -3.0f);
    bw_play_release(1, nullptr);
    const std::string log = output();
    ASSERT_EQ(recorder().throws.size(), 1u);
    // A refused throw still empties the hand, through one release, so the Zibbi is not left held
    // after the trigger is up.
    ASSERT_EQ(recorder().releases.size(), 1u);
    EXPECT_EQ(bw_play_hand(1).heldColour, -1);
    EXPECT_EQ(log.find("[VR] throw:"), std::string::npos) << log;
    EXPECT_EQ(log.find("[VR] set down:"), std::string::npos) << log;
}

TEST_F(GrabThrowTest, ASwingThatIsNoNumberSetsDown) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad value in each component in turn. A comparison with NaN is false, so a plain speed
    // limit is not enough to rely on here, and the swing has to end as a gentle let-go.
    const float bad[][3] = {{nan, 2.0f, -2.0f}, {0.0f, inf, -2.0f}, {0.0f, 2.0f, -inf}};
    for (const auto& v : bad) {
        recorder() = Recorder{};
        bw_play_frame_reset_for_tests();
        holding(0);
        samples(1.0, 1.1, v[0], v[1], v[2]);
        bw_play_release(1, nullptr);
        EXPECT_TRUE(recorder().throws.empty()) << "no throw request of no number";
        ASSERT_EQ(recorder().releases.size(), 1u);
        EXPECT_NE(output().find("[VR] set down: right hand (a gentle let-go"), std::string::npos);
    }
}

TEST_F(GrabThrowTest, AGripHeldZibbiIsLetGoWhenTheHandLosesTracking) {
    HandRow grip;
    grip.grip = true;
    step({1.0, {}, grip});
    holding(3);
    // Set after holding, which marks the trigger as the holder. The trigger is not pulled in this
    // test, so with that mark the release would come from the trigger and not from the lost
    // tracking.
    bw_play_hand(1).heldBy = 2;
    grip.tracked = false;
    step({1.1, {}, grip});
    EXPECT_EQ(bw_play_hand(1).heldColour, -1);
    ASSERT_EQ(recorder().releases.size(), 1u);
    EXPECT_NE(output().find("[VR] set down: right hand (a gentle let-go"), std::string::npos);
}

TEST_F(GrabThrowTest, AReleaseWithAReasonSetsDownAndAnEmptyHandDoesNothing) {
    // The hand is empty, so a release does nothing and logs nothing, even with a reason given.
    bw_play_release(1, "the dismiss");
    EXPECT_TRUE(recorder().releases.empty());
    EXPECT_EQ(output(), "");
    holding(0);
    // A swing of about 7 m/s, far above the limit for a throw. The given reason must still force a
    // set down, and it takes the place of the usual one in the log.
    samples(1.0, 1.1, 0.0f, 5.0f, -5.0f);
    bw_play_release(1, "the dismiss");
    EXPECT_TRUE(recorder().throws.empty());
    EXPECT_NE(output().find("[VR] set down: right hand (the dismiss; "), std::string::npos);
}

TEST_F(GrabThrowTest, GrabSwingAndLetGoThrowOnceThroughThePlayFrame) {
    recorder().squad = {{0, {0.0f, 0.0f, -20.0f}}};
    HandRow right;
    right.trigger = 1.0f;
    // The path a player takes: open hand, pull, wait for the hop, swing, let go. Step 1.3 comes
    // well after the pull, so the Zibbi is in the hand before the swing starts.
    step({1.0, {}, {}});
    step({1.1, {}, right});
    ASSERT_EQ(bw_play_hand(1).heldColour, 0) << output();
    // Hops in, then a 5.7 m/s swing up and forward.
    step({1.3, {}, right});
    // 4 up and 4 forward is a speed of 5.66 m/s, the number the log must show.
    frame().hands[1].grip.velocity[1] = 4.0f;
    frame().hands[1].grip.velocity[2] = -4.0f;
    step({1.31, {}, right});
    step({1.32, {}, right});
    step({1.33, {}, {}});
    const std::string log = output();
    ASSERT_EQ(recorder().throws.size(), 1u) << log;
    EXPECT_EQ(recorder().throws[0].hand, 1);
    EXPECT_LT(recorder().throws[0].dirZ, -0.99f);
    EXPECT_EQ(bw_play_hand(1).heldColour, -1);
    EXPECT_NE(log.find("[VR] throw: right hand 5.66 m/s"), std::string::npos) << log;
}

} // namespace
} // namespace zbtest::vrcontrols
