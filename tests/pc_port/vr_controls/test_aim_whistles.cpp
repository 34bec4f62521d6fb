// The aim ray over flat and stepped ground, the lasers and the cursor, the
// throwing hand's stick holds, the whistles, the swarm and the nap flick.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "pc_port/host/pc_pad.h"
#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_frame.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "tests/pc_port/vr_controls/controls_fixture.h"
#include "tests/support/vr_runtime_fake.h"

namespace zbtest::vrcontrols {
namespace {

// Checks aiming, lasers, stick holds and whistles by posing the head and hands and then either
// calling one part directly or stepping whole frames. Direct calls suit the ray, the ground march
// and the lasers; holds and flicks need steps, as they are told apart by the times between rows.
// The recorder stands for the game: it supplies ground, squad, microphone and captain, and its
// ground queries are counted. Results are read from the play state, the returned pad and the log,
// which each output() call hands over from the last call on.
constexpr float kDeg = 3.14159265f / 180.0f;

// A pose at a point, pitched down by the angle (its minus third axis the
// forward, -z at no pitch).
pcvr::Mat34 pitched(float x, float y, float z, float down) {
    // The third column is (0, s, c), so the forward is (0, -s, -c): 30 degrees down gives (0,
    // -0.5, -0.87).
    const float c = std::cos(down * kDeg), s = std::sin(down * kDeg);
    return pcvr::Mat34{{{1, 0, 0, x}, {0, c, s, y}, {0, -s, c, z}}};
}

class AimTest : public ControlsTest {
protected:
    // Eyes at 1.7 m and both hands at 1.2 m, 0.2 m to either side and pitched 30 degrees down.
    // Grip and aim share one pose, so a test that moves only the aim leaves the grip behind.
    void SetUp() override {
        ControlsTest::SetUp();
        frame().head.pose = pitched(0.0f, 1.7f, 0.0f, 0.0f);
        for (int hand = 0; hand < 2; ++hand) {
            frame().hands[hand].connected = true;
            frame().hands[hand].grip.tracked = frame().hands[hand].aim.tracked = true;
            frame().hands[hand].grip.pose = frame().hands[hand].aim.pose =
                pitched(hand ? 0.2f : -0.2f, 1.2f, -0.3f, 30.0f);
        }
    }
    // World units to the metre; poses are in metres, while ray points and ground heights are in
    // units.
    float u() { return bw_play_world_units(); }
    // Rows of the right stick, with the left hand still.
    void stick(double t, float x, float y) {
        HandRow right;
        right.stickX = x;
        right.stickY = y;
        step({t, {}, right});
    }
};

TEST_F(AimTest, TheRayMeetsFlatAndSteppedGroundWhereItShould) {
    frame().hands[1].aim.pose = pitched(0.0f, 1.2f, 0.0f, 30.0f);
    const float y0 = 1.2f * u();
    struct Case {
        const char* name;
        std::function<float(float, float, float)> ground;
        float hitY;
    };
    const Case cases[] = {
        {"flat", [](float, float, float) { return 0.0f; }, 0.0f},
        // A step 5 units up from 20 units out: the ray meets its top.
        {"stepped", [](float, float, float z) { return z < -20.0f ? 5.0f : 0.0f; }, 5.0f},
    };
    for (const Case& c : cases) {
        recorder().ground = c.ground;
        // Reset for each case, so that nothing of the last case's ray carries into this one.
        bw_play_aim_reset_for_tests();
        bw_play_hand(1).laserSmoothing = 0;
        pcvr::Vec3 origin, point, far;
        ASSERT_TRUE(bw_play_aim_ray(1, origin, point, &far)) << c.name;
        // The ray falls at 30 degrees, so it travels the height above the ground divided by tan
        // 30, about 1.73 times that height, along -z. That is why dz adds it.
        const float along = (y0 - c.hitY) / std::tan(30.0f * kDeg);
        const float dx = point[0], dy = point[1] - c.hitY, dz = point[2] + along;
        // The allowed error is one 3-unit march step after six halvings, 3 / 64 or about 0.047
        // units.
        EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), 3.0f / 64.0f) << c.name << " " << point[1] << " " << point[2];
        // When ground is met, the far point lies no deeper than the hit.
        EXPECT_FLOAT_EQ(far[2], point[2]);
    }
}

TEST_F(AimTest, AtTheSkyThePointIs320UnitsOutAtGroundHeight) {
    // A negative pitch looks up, so the ray never comes down to the ground at -2 and the fallback
    // point is used.
    frame().hands[1].aim.pose = pitched(0.0f, 1.2f, 0.0f, -30.0f);
    recorder().ground = [](float, float, float) { return -2.0f; };
    pcvr::Vec3 origin, point;
    ASSERT_TRUE(bw_play_aim_ray(1, origin, point, nullptr));
    EXPECT_NEAR(point[2], -320.0f * std::cos(30.0f * kDeg), 1e-3f);
    EXPECT_FLOAT_EQ(point[1], -2.0f);
    // With 3-unit steps, 106 of them reach 318 units and one more would pass 320. The last query
    // gives the far point its height.
    EXPECT_EQ(recorder().groundQueries, 107) << "106 steps and the far point";
}

TEST_F(AimTest, GroundThatIsNoNumberIsNoHit) {
    frame().hands[1].aim.pose = pitched(0.0f, 1.2f, 0.0f, 30.0f);
    recorder().ground = [](float, float, float) { return std::numeric_limits<float>::quiet_NaN(); };
    pcvr::Vec3 origin, point;
    ASSERT_TRUE(bw_play_aim_ray(1, origin, point, nullptr));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(point[i])) << i;
    // With no usable height below it, the far point keeps its height on the ray, 160 units under
    // the origin.
    EXPECT_NEAR(point[1], origin[1] - 320.0f * std::sin(30.0f * kDeg), 1e-3f) << "the far point itself";
    // Ground with holes: the holes are passed over, the ground beyond is met.
    recorder().ground = [](float, float, float z) {
        return z > -10.0f ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
    };
    ASSERT_TRUE(bw_play_aim_ray(1, origin, point, nullptr));
    EXPECT_NEAR(point[1], 0.0f, 3.0f / 64.0f);
}

// The march as plainly written: each step's point worked out and asked in
// turn, the first under the ground refined by six halvings.
bool plainMarch(const std::function<float(float, float, float)>& ground, const pcvr::Vec3& origin,
                const pcvr::Vec3& dir, float step, int steps, float probe, pcvr::Vec3& out) {
    // The ground is asked from a little above the point but compared with the point itself, so the
    // probe height changes the query and not the test.
    auto below = [&](pcvr::Vec3 p) {
        const float g = ground(p.x, p.y + probe, p.z);
        // A height that is no number fails the first comparison and an infinite one the second, so
        // neither counts as ground.
        return g >= p.y && g < HUGE_VALF;
    };
    for (int k = 1; k <= steps; ++k) {
        // Worked out from the step's number and not by adding up, as the results are compared bit
        // for bit and a running sum would round differently.
        const float t = step * float(k);
        const float g = ground(origin.x + t * dir.x, origin.y + t * dir.y + probe, origin.z + t * dir.z);
        // Written as a negated test so that a height that is no number goes on to the next step;
        // turning the comparison round would take it for a hit.
        if (!(g >= origin.y + t * dir.y && g < HUGE_VALF)) continue;
        // The two ends hold the crossing between them: this step's point is under the ground, the
        // one a step back was not, or is the origin itself.
        pcvr::Vec3 lower = origin + t * dir;
        pcvr::Vec3 upper = lower - step * dir;
        for (int b = 0; b < 6; ++b) {
            // The middle replaces the end it agrees with, so lower stays under the ground
            // throughout. Six rounds bring 3 units down to 0.047.
            const pcvr::Vec3 mid = 0.5f * (lower + upper);
            (below(mid) ? lower : upper) = mid;
        }
        out = lower;
        return true;
    }
    // A miss leaves out untouched, which the comparison below relies on.
    return false;
}

// The march works its points out a chunk ahead of their queries; it asks the
// very points the plain march asks, in its order, and answers bit for bit
// as it does: ground met at the first step, at either side of a chunk's
// edge (the chunks grow: 16, 32, then 64 steps), at the last step and
// never; heights that are no number or infinite; march lengths shorter than
// a chunk, of whole chunks and not, past the chunks' growth.
TEST_F(AimTest, TheMarchAsksAndAnswersAsThePlainMarch) {
    const pcvr::Vec3 origin{3.25f, 40.0f, -7.5f};
    pcvr::Vec3 dir{0.3f, -0.2f, -0.9f};
    bw_play_normalise(dir.x, dir.y, dir.z);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Ground {
        const char* name;
        std::function<float(float, float, float)> height;
    };
    // The ray's height falls 3 * 0.2 / 0.96 units a step, from 40.
    auto stepUpAt = [&](int k) {
        const float z = origin.z + 3.0f * float(k) * dir.z + 0.01f;
        return [z](float, float, float pz) { return pz <= z ? 60.0f : 0.0f; };
    };
    // The chunks end at steps 16, 48 (16 + 32) and 112 (48 + 64), so the walls stand at those
    // steps and at 17, 49 and 113, the first of the next chunk.
    const Ground grounds[] = {
        {"a slope the ray meets", [](float x, float, float z) { return 30.0f + 0.1f * x - 0.05f * z; }},
        {"a wall at the first step", stepUpAt(1)},
        {"a wall at the 16th step", stepUpAt(16)},
        {"a wall at the 17th step", stepUpAt(17)},
        {"a wall at the 33rd step", stepUpAt(33)},
        {"a wall at the 48th step", stepUpAt(48)},
        {"a wall at the 49th step", stepUpAt(49)},
        {"a wall at the 112th step", stepUpAt(112)},
        {"a wall at the 113th step", stepUpAt(113)},
        {"a wall at the last step", stepUpAt(40)},
        {"far below", [](float, float, float) { return -1000.0f; }},
        {"no number past the 5th step",
         [&](float, float, float z) { return z < origin.z + 15.0f * dir.z ? nan : -1e3f; }},
        {"infinite at first", [](float, float, float) { return HUGE_VALF; }},
        {"infinite past the 20th step",
         [&](float, float, float z) { return z < origin.z + 60.0f * dir.z ? HUGE_VALF : -1e3f; }},
    };
    for (const Ground& g : grounds) {
        // Each ground is tried at each length, so a wall is also a miss when the march is too
        // short: the wall at step 17 is not met in 16 steps.
        for (const int steps : {1, 15, 16, 17, 32, 40, 48, 49, 106, 112, 113, 180}) {
            std::vector<std::array<float, 3>> asked, plainAsked;
            recorder().ground = [&](float x, float y, float z) {
                asked.push_back({x, y, z});
                return g.height(x, y, z);
            };
            // Both outputs start from the same values, so a miss that writes to its output shows
            // up in the byte comparison.
            pcvr::Vec3 out{-1.0f, -1.0f, -1.0f}, plainOut = out;
            // Its ground queries go to the recorder, which notes each point in order, just as
            // plainGround does for the plain march.
            const bool hit = bw_play_march_ground(origin, dir, 3.0f, steps, 4.0f, out);
            const auto plainGround = [&](float x, float y, float z) {
                plainAsked.push_back({x, y, z});
                return g.height(x, y, z);
            };
            const bool plainHit = plainMarch(plainGround, origin, dir, 3.0f, steps, 4.0f, plainOut);
            EXPECT_EQ(hit, plainHit) << g.name << " " << steps;
            EXPECT_EQ(std::memcmp(&out, &plainOut, sizeof out), 0) << g.name << " " << steps;
            // An ASSERT, because the loop below indexes both lists by the length of the first.
            ASSERT_EQ(asked.size(), plainAsked.size()) << g.name << " " << steps;
            for (size_t i = 0; i < asked.size(); ++i)
                EXPECT_EQ(std::memcmp(&asked[i], &plainAsked[i], sizeof asked[i]), 0)
                    << g.name << " " << steps << " " << i;
        }
    }
}

TEST_F(AimTest, TheSmoothingFollowsATurnQuicklyAndDampsJitter) {
    pcvr::Vec3 origin, point;
    frame().dt = 1.0f / 90.0f;
    // The first call settles the ray on the resting 30-degree pose, so the turn that follows has
    // something to be smoothed from.
    ASSERT_TRUE(bw_play_aim_ray(1, origin, point, nullptr));
    // A 90-degree turn to straight down is followed within two frames.
    frame().hands[1].aim.pose = pitched(0.2f, 1.2f, -0.3f, 90.0f);
    bw_play_aim_ray(1, origin, point, nullptr);
    bw_play_aim_ray(1, origin, point, nullptr);
    // A y of -0.99 is within about 8 degrees of straight down.
    EXPECT_LT(bw_play_hand(1).laserDir[1], -0.99f);
    // A 0.2-degree jitter moves it only a little.
    frame().hands[1].aim.pose = pitched(0.2f, 1.2f, -0.3f, 60.0f);
    // 200 frames at one pose let the smoothing come to rest, so that the movement measured next is
    // the jitter's alone.
    for (int i = 0; i < 200; ++i) bw_play_aim_ray(1, origin, point, nullptr);
    const float before = bw_play_hand(1).laserDir[1];
    frame().hands[1].aim.pose = pitched(0.2f, 1.2f, -0.3f, 60.2f);
    bw_play_aim_ray(1, origin, point, nullptr);
    const float moved = std::fabs(bw_play_hand(1).laserDir[1] - before);
    // What the ray would move without smoothing, about 0.0017; the smoothed ray must stay under a
    // fifth of it.
    const float full = std::fabs(std::sin(60.2f * kDeg) - std::sin(60.0f * kDeg));
    EXPECT_LT(moved, 0.2f * full);
}

TEST_F(AimTest, OneHandedRightShowsNoLeftLaserAndTheCameraHidesOne) {
    settings().oneHanded = 2;
    settings().throwMode = 1;
    // Both hands hold the same colour and are posed alike, so only the setting, and later the
    // camera, tells them apart.
    bw_play_hand(0).heldColour = bw_play_hand(1).heldColour = 0;
    // One long frame of 0.2 s is enough to bring the laser from hidden to fully shown, so a single
    // update can be checked against 1.
    frame().dt = 0.2f;
    bw_play_update_lasers();
    EXPECT_FALSE(bw_play_laser_allowed(0));
    EXPECT_EQ(bw_play_hand(0).laserValid, 0);
    EXPECT_FLOAT_EQ(bw_play_hand(0).laserShown, 0.0f);
    EXPECT_EQ(bw_play_hand(1).laserValid, 1);
    EXPECT_FLOAT_EQ(bw_play_hand(1).laserShown, 1.0f);
    EXPECT_EQ(bw_play_hand(1).laserColour, 0xFFFFFFu);
    EXPECT_NE(output().find("[VR] aim: the right hand's laser shown\n"), std::string::npos);
    recorder().cameraHand[1] = true;
    bw_play_update_lasers();
    EXPECT_EQ(bw_play_hand(1).laserValid, 0);
    EXPECT_NE(output().find("[VR] aim: the right hand's laser hidden\n"), std::string::npos);
}

TEST_F(AimTest, TheCursorFollowsTheWhistlingOrSwarmingHand) {
    PlayFrameState& f = bw_play_state();
    // The flags are set by hand and only the laser update runs, so no button or microphone input
    // has a say in which hand gets the cursor.
    f.buttonWhistle = true;
    bw_play_update_lasers();
    EXPECT_EQ(f.cursorHand, 0);
    EXPECT_TRUE(f.cursorActive);
    EXPECT_EQ(bw_play_hand(0).laserColour, 0x9FE8FFu);
    EXPECT_FLOAT_EQ(f.cursorPoint[0], bw_play_hand(0).laserTarget[0]);
    f.buttonWhistle = false;
    f.swarm = true;
    bw_play_update_lasers();
    EXPECT_EQ(f.cursorHand, 1);
    EXPECT_EQ(bw_play_hand(1).laserColour, 0xFFC060u);
    f.swarm = false;
    f.micWhistle = true;
    // Placement 2 is the whistle where you look. The cursor then comes from micPoint and not from
    // either hand's laser.
    f.micPlacement = 2;
    f.micPoint[0] = 7.0f;
    bw_play_update_lasers();
    EXPECT_TRUE(f.cursorActive);
    EXPECT_TRUE(f.cursorFromLaser);
    EXPECT_FLOAT_EQ(f.cursorPoint[0], 7.0f);
}

TEST_F(AimTest, ADownFlickStepsTheColourAndAHoldDismisses) {
    struct Case {
        double releaseAfter;
        bool flick, dismiss;
    };
    // Let go soon after 0.25 s it is a flick, after 0.65 s a dismiss; 0.35 s lies between the two
    // and does neither.
    const Case cases[] = {{0.25, true, false}, {0.35, false, false}, {0.65, false, true}};
    for (const Case& c : cases) {
        recorder() = Recorder{};
        bw_play_frame_reset_for_tests();
        // Blue (0) and yellow (2) are in the squad and red (1) is not, so the choice has to pass
        // over a colour.
        recorder().squad = {{0, {0, 0, 0}}, {2, {0, 0, 0}}};
        // A row with the stick in the middle first, so that the next one is a fresh push.
        stick(1.0, 0.0f, 0.0f);
        uint16_t buttons = 0;
        HandRow down;
        down.stickY = -1.0f;
        // The small addition keeps a last row from being lost to rounding. Buttons are gathered
        // over all rows, since X may show in only some of them.
        for (double t = 1.01; t < 1.01 + c.releaseAfter + 1e-6; t += 0.05) buttons |= step({t, {}, down}).buttons;
        // The stick is still down exactly at releaseAfter and is let go 10 ms later.
        buttons |= step({1.01 + c.releaseAfter, {}, down}).buttons;
        buttons |= step({1.02 + c.releaseAfter, {}, {}}).buttons;
        const std::string log = output();
        // Blue is the first present colour: a flick down wraps to yellow.
        EXPECT_EQ(bw_play_state().wheelColour, c.flick ? 2 : -1) << c.releaseAfter << log;
        if (c.flick) {
            EXPECT_NE(log.find("[VR] colour: blue -> yellow (1 in the squad; a flick down)\n"), std::string::npos);
        }
        EXPECT_EQ(log.find("[VR] dismiss: the stick held down\n") != std::string::npos, c.dismiss) << log;
        EXPECT_EQ((buttons & PC_PAD_X) != 0, c.dismiss) << "the game's X for the dismiss";
    }
}

TEST_F(AimTest, TheDismissLetsGoOfWhatTheHandsHoldAndTheDozebagLaysHimDown) {
    for (bool dozebag : {false, true}) {
        recorder() = Recorder{};
        bw_play_frame_reset_for_tests();
        recorder().dozebag = dozebag;
        ASSERT_TRUE(recorder().take(0, 1));
        // The recorder's take fills the game's record and this call the hand play's own; the two
        // have to agree before the first frame.
        bw_play_take_into_hand(0, 1, false, 0.0f);
        bw_play_hand(0).heldBy = 2;
        HandRow left;
        // The grip stays down in every row, so letting go of it cannot be what empties the hand.
        left.grip = true;
        HandRow right;
        step({1.0, left, right});
        right.stickY = -1.0f;
        for (double t = 1.01; t < 2.5; t += 0.05) step({t, left, right});
        const std::string log = output();
        EXPECT_EQ(bw_play_hand(0).heldColour, -1);
        EXPECT_NE(log.find("[VR] set down: left hand (the dismiss; "), std::string::npos) << log;
        // Near the dozebag X stays down for as long as the stick does, well past the dismiss
        // itself; elsewhere it is already up by now.
        EXPECT_EQ(bw_play_state().dismissX, dozebag);
        EXPECT_EQ(log.find("[VR] nap: the stick held down") != std::string::npos, dozebag) << log;
        right.stickY = 0.0f;
        step({2.6, left, right});
        EXPECT_FALSE(bw_play_state().dismissX) << "the stick back in the middle lets X go";
    }
}

TEST_F(AimTest, AStickSwungSidewaysCancelsTheHoldAndAnUpFlickStepsUp) {
    recorder().squad = {{0, {0, 0, 0}}, {2, {0, 0, 0}}};
    stick(1.0, 0.0f, 0.0f);
    stick(1.01, 0.0f, -1.0f);
    // The stick leaves the down position after 90 ms, early enough for a flick, yet going out
    // sideways cancels it and no colour is chosen.
    stick(1.1, 1.0f, -0.2f);
    stick(1.15, 0.0f, 0.0f);
    EXPECT_EQ(bw_play_state().wheelColour, -1);
    stick(1.2, 0.0f, 1.0f);
    stick(1.3, 0.0f, 0.0f);
    EXPECT_EQ(bw_play_state().wheelColour, 2) << output();
    stick(1.4, 0.0f, 1.0f);
    // Held for 0.4 s, past the 0.30 s limit, where the push above lasted 0.1 s and stepped the
    // colour.
    stick(1.8, 0.0f, 1.0f);
    EXPECT_NE(output().find("[VR] stick held up past 0.30 s: no colour (held, it looks from above)\n"),
              std::string::npos);
}

// Adds the mouth pose. The resting hands of AimTest are half a metre below the eyes, so they do
// not whistle at the mouth by accident.
class WhistleTest : public AimTest {
protected:
    // The left hand at the mouth (7 cm below and in front of the eyes).
    void atMouth() { frame().hands[0].grip.pose = frame().hands[0].aim.pose = pitched(0.0f, 1.63f, -0.07f, 0.0f); }
};

TEST_F(WhistleTest, TheWalkingGripWhistlesAtTheLaserOrAtTheMouthRoundYou) {
    const double held[] = {0.14, 0.15};
    for (double d : held) {
        recorder() = Recorder{};
        bw_play_frame_reset_for_tests();
        atMouth();
        // 0.25 and 0.4 are 0.15 s apart without a rounding below it.
        step({0.25, {}, {}});
        HandRow grip;
        grip.grip = true;
        // The grip closes d seconds after the hand was first seen at the mouth. At 0.15 s the
        // whistle goes round you; at 0.14 s the hand has not been there long enough and its laser
        // is used.
        step({0.25 + d, grip, {}});
        const std::string log = output();
        const bool round = d >= 0.15;
        EXPECT_TRUE(bw_play_state().buttonWhistle);
        EXPECT_EQ(bw_play_state().whistleRoundYou, round) << d;
        EXPECT_NE(log.find(round ? "[VR] whistle: at your mouth, round you\n"
                                 : "[VR] whistle: at the walking hand's laser\n"),
                  std::string::npos)
            << log;
        // The whistle is the game's B, still pressed almost a second on while the grip is held.
        EXPECT_NE(step({1.1 + d, grip, {}}).buttons & PC_PAD_B, 0);
        step({1.2 + d, {}, {}});
        EXPECT_FALSE(bw_play_state().buttonWhistle);
        EXPECT_FALSE(bw_play_state().whistleRoundYou);
    }
}

TEST_F(WhistleTest, AMicrophoneWhistleNeverStartsUnderAButtonWhistleAndStopsForOne) {
    HandRow grip;
    grip.grip = true;
    step({1.0, grip, {}});
    recorder().micHeard = true;
    step({1.1, grip, {}});
    EXPECT_FALSE(bw_play_state().micWhistle);
    EXPECT_EQ(output().find("[VR] mic whistle"), std::string::npos);
    // The microphone has been heard since 1.1, but its whistle starts only here, when the button
    // lets go. The grip at 1.5 then ends it, hence the 0.30 s in the log.
    step({1.2, {}, {}});
    EXPECT_TRUE(bw_play_state().micWhistle);
    step({1.5, grip, {}});
    EXPECT_FALSE(bw_play_state().micWhistle);
    EXPECT_NE(output().find("[VR] mic whistle: stopped after 0.30 s (the button whistles instead)\n"),
              std::string::npos);
}

TEST_F(WhistleTest, LookingElevenDegreesDownWhistlesThereAndNineRoundYou) {
    recorder().micHeard = true;
    frame().head.pose = pitched(0.0f, 1.7f, 0.0f, 11.0f);
    step({1.0, {}, {}});
    const std::string log = output();
    EXPECT_EQ(bw_play_state().micPlacement, 2) << log;
    EXPECT_NE(log.find("[VR] mic whistle: where you look (8.7 m away, head 11 deg down)\n"), std::string::npos) << log;
    // From 1.7 m up, 11 degrees down meets flat ground 1.7 / tan 11 = 8.75 m ahead, which the log
    // shows as 8.7.
    EXPECT_NEAR(bw_play_state().micPoint[2], -1.7f / std::tan(11.0f * kDeg) * u(), 3.0f / 64.0f);
    EXPECT_TRUE(bw_play_state().cursorFromLaser);
    // A silence in between ends the first whistle, so the second starts afresh with the head at 9
    // degrees.
    recorder().micHeard = false;
    step({1.5, {}, {}});
    EXPECT_NE(output().find("[VR] mic whistle: stopped after 0.50 s (silence)\n"), std::string::npos);
    recorder().micHeard = true;
    frame().head.pose = pitched(0.0f, 1.7f, 0.0f, 9.0f);
    step({2.0, {}, {}});
    EXPECT_EQ(bw_play_state().micPlacement, 3);
    EXPECT_TRUE(bw_play_state().whistleRoundYou);
    EXPECT_NE(output().find("[VR] mic whistle: round you (head 9 deg down)\n"), std::string::npos);
}

TEST_F(WhistleTest, TheTestMicrophoneRangesAreReadUpToTheFirstBadEntry) {
    struct Case {
        const char* ranges;
        double time;
        bool heard;
    };
    // A comma or a blank parts the ranges. The x ends the reading, so 3.5-4 behind it is lost,
    // while in 1-2-3 the range 1-2 was already read and still counts. A lone number is no range.
    const Case cases[] = {{"1-2", 1.5, true},       {"1-2", 2.5, false},         {"1-2, 3.5-4", 3.7, true},
                          {"1-2 3.5-4", 3.7, true}, {"1-2,x,3.5-4", 3.7, false}, {"", 0.0, false},
                          {"2.5", 2.5, false},      {"1-2-3", 1.5, true}};
    for (const Case& c : cases) EXPECT_EQ(bw_play_test_mic_at(c.ranges, c.time), c.heard) << c.ranges << " " << c.time;
}

TEST_F(WhistleTest, OneHandedAShortGripNeverWhistlesAndTheSwarmNeverStarts) {
    settings().oneHanded = 2;
    HandRow grip;
    grip.grip = true;
    step({1.0, {}, {}});
    step({1.01, {}, grip});
    step({1.1, {}, grip});
    // The grip was down for at most 0.11 s, too short for a whistle when one hand does everything.
    step({1.12, {}, {}});
    EXPECT_EQ(output().find("[VR] whistle"), std::string::npos);
    step({1.2, {}, grip});
    // After 0.13 s the same grip whistles. With two hands that hold would start the swarm, as the
    // next test shows.
    step({1.33, {}, grip});
    EXPECT_TRUE(bw_play_state().buttonWhistle);
    EXPECT_FALSE(bw_play_state().swarm);
}

TEST_F(WhistleTest, TheThrowingGripHeldSwarmsUntilLetGo) {
    HandRow grip;
    grip.grip = true;
    step({1.0, {}, {}});
    step({1.01, {}, grip});
    step({1.1, {}, grip});
    EXPECT_FALSE(bw_play_state().swarm);
    // Down since 1.01: 0.09 s at the row before was too short, 0.13 s is enough.
    step({1.14, {}, grip});
    EXPECT_TRUE(bw_play_state().swarm);
    step({1.2, {}, {}});
    EXPECT_FALSE(bw_play_state().swarm);
    const std::string log = output();
    EXPECT_NE(log.find("[VR] swarm on: the squad charges where the throwing hand points\n"), std::string::npos);
    EXPECT_NE(log.find("[VR] swarm off\n"), std::string::npos);
}

// The captain swarms for the hand play's swarm or the tabletop's own; the
// tabletop merely being on does not swarm.
TEST_F(WhistleTest, TheTabletopSwarmsOnlyWhenItsOwnSwarmIsOn) {
    // One frame puts the game in play; after it the recorder's flags are changed and asked about
    // with no further frame, so the answer follows them at once.
    step({1.0, {}, {}});
    ASSERT_TRUE(bw_play_state().inPlay);
    recorder().tabletop = true;
    EXPECT_FALSE(bw_play_swarm_active());
    recorder().tabletopSwarming = true;
    EXPECT_TRUE(bw_play_swarm_active());
    recorder().tabletop = recorder().tabletopSwarming = false;
    EXPECT_FALSE(bw_play_swarm_active());
}

TEST_F(WhistleTest, AFlickOfAStickWakesTheNappingCaptainOnce) {
    recorder().napping = true;
    step({1.0, {}, {}});
    HandRow flick;
    flick.stickY = 0.9f;
    step({1.1, flick, {}});
    // The flick asks for three pulses and step's own pad fill has already taken one, which leaves
    // two.
    EXPECT_EQ(bw_play_pulses().count[3], 3 - 1) << "D-pad up, served once by the pad fill";
    // The stick is still up and the captain still naps, yet this row must not count as a second
    // flick; the loop below counts the log lines to prove it.
    step({1.2, flick, {}});
    const std::string log = output();
    size_t n = 0;
    for (size_t at = log.find("[VR] nap: a flick of the left stick"); at != std::string::npos;
         at = log.find("[VR] nap: a flick of the left stick", at + 1))
        ++n;
    EXPECT_EQ(n, 1u) << log;
}

} // namespace
} // namespace zbtest::vrcontrols
