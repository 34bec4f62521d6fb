// The watch face's state, repaints and hand-over (painted through the held
// painter on the test's thread), the face choice by the art's count, and the
// pokes on its buttons, against a scripted VR runtime and fake neighbours.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc_port/watch/watch_art.h"
#include "pc_port/watch/watch_face.h"
#include "pc_port/watch/watch_faces.h"
#include "pc_port/watch/watch_font.h"
#include "pc_port/watch/watch_poke.h"
#include "pc_port/watch/watch_testing.h"
#include "tests/support/vr_runtime_fake.h"

namespace {

// What the fake neighbours answer and were asked.
struct FaceFakes {
    WatchSnapshot snapshot{};
    // When false, the snapshot is still copied out but reported as not filled, so a caller has to
    // go by the answer and not by the contents.
    bool filled = true;
    int32_t sprays[2] = {3, 3};
    bool usable = true;
    // 1 stands for a spray that was used and 0 for one that was not, which selects the log line
    // and the strength of the pulse.
    int32_t useAnswer = 1;
    // The kinds asked for, in order: 0 is the spicy spray and 1 the bitter one.
    std::vector<int32_t> used;
};
FaceFakes g_faceFakes;

bool fakeSnapshot(WatchSnapshot& out) {
    out = g_faceFakes.snapshot;
    return g_faceFakes.filled;
}
bool fakeSprays(int32_t counts[2]) {
    counts[0] = g_faceFakes.sprays[0];
    counts[1] = g_faceFakes.sprays[1];
    return g_faceFakes.usable;
}
int32_t fakeUse(int32_t kind) {
    g_faceFakes.used.push_back(kind);
    return g_faceFakes.useAnswer;
}

// Fills the first slots with 4 x 4 pictures of 64 bytes each and counts the others as missing, so
// the face choice can be tested without reading a disc.
WatchArtResult artOf(int pictures) {
    WatchArtResult r;
    for (int i = 0; i < pictures; ++i) {
        r.pictures[i].width = r.pictures[i].height = 4;
        r.pictures[i].pixels.assign(64, 200);
        r.read[i] = true;
    }
    r.count = pictures;
    r.missing = kWatchArtSlots - pictures;
    return r;
}

class WatchFaceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bw_watch_load_font(ZB_WATCH_FONT_FILE));
        zbtest::vrfake::reset();
        // With the painter held, a request waits until the test calls bw_watch_paint_pending,
        // which paints on this thread and says whether there was anything to paint. Without this
        // the results would depend on another thread's timing.
        bw_watch_set_painter_mode(WatchPainterMode::held);
        bw_watch_forget_for_tests();
        g_faceFakes = FaceFakes{};
        g_faceFakes.snapshot.filled = 1;
        g_faceFakes.snapshot.day = 3;
        g_faceFakes.snapshot.health[0] = g_faceFakes.snapshot.health[1] = 1;
        // Reading 5 keeps the needle at rest at -90, which is why the expected faces below can set
        // that angle without stepping a needle.
        g_faceFakes.snapshot.reading = 5;
        g_faceFakes.snapshot.distance = 900;
        WatchNeighbours n{};
        n.fillSnapshot = fakeSnapshot;
        n.sprayState = fakeSprays;
        n.useSpray = fakeUse;
        bw_watch_set_neighbours(&n);
        // The cases start with no pictures and so with the plain face; the one that compares the
        // faces puts in its own art.
        bw_watch_art_use_for_tests(artOf(0));
        ASSERT_TRUE(bw_watch_face_available());
    }
    void TearDown() override { bw_watch_set_neighbours(nullptr); }

    // One VR tick and one present with the face at the origin.
    void frame(float shown, bool on = true, const pcvr::Mat34& face = pcvr::kIdentity34) {
        // Time moves first, so the frame and the update both belong to the new tick.
        zbtest::vrfake::advance(1.0 / 90);
        bw_watch_frame();
        bw_watch_update(face, shown, on, 1.0f / 90);
    }
    // The fingertip of the poking hand (the right one) at a point of the face.
    void tipAt(float x, float y, float z) {
        pcvr::HandState& h = zbtest::vrfake::runtime().frame.hands[1];
        h.connected = true;
        h.grip.tracked = true;
        h.grip.pose = pcvr::kIdentity34;
        h.grip.pose.m[0][3] = x;
        h.grip.pose.m[1][3] = y;
        // The fingertip lies 0.085 m from the grip along its -z axis. With an unturned grip,
        // adding that length to z puts the tip itself at the point asked for.
        h.grip.pose.m[2][3] = z + 0.085f;
    }
    std::vector<uint8_t> take() {
        const uint8_t* pixels = nullptr;
        // An empty result means nothing new was painted since the last call; seen_ carries that
        // memory between calls.
        if (!bw_watch_take_face(&seen_, &pixels)) return {};
        return std::vector<uint8_t>(pixels, pixels + kWatchFaceBytes);
    }
    uint32_t seen_ = 0;
};

// The middle of the spicy button in metres on the face. The bitter button mirrors it at -kSpicyX
// and the same height.
constexpr float kSpicyX = -0.0294737f, kSprayY = -0.0812632f;

TEST(WatchFaceState, QuantisesTheSnapshot) {
    struct Case {
        float hours, sun, health;
        int32_t minutes, sunField, percent;
    };
    const Case cases[] = {
        {13.5f, 1.0f, 0.494f, 810, 600, 49},
        {-2.0f, -0.1f, 1.7f, 0, 0, 100},
        {0.0f, 0.9999f, -0.2f, 0, 599, 0},
        {23.99f, 0.5f, 0.505f, 1439, 300, 51},
    };
    // Hours become minutes and are held to the day: 13.5 gives 810 and -2 gives 0. The sun's 600
    // steps round down, so 0.9999 gives 599 and only a full 1 reaches 600. Health goes to the
    // nearest percent, 0.505 giving 51, and stays within 0 and 100.
    for (const Case& c : cases) {
        WatchSnapshot s{};
        s.timeOfDay = c.hours;
        s.sunRatio = c.sun;
        s.health[0] = c.health;
        const WatchFaceState f = bw_watch_build_state(s, WatchFaceInputs{});
        EXPECT_EQ(f.clockMinutes, c.minutes) << c.hours;
        EXPECT_EQ(f.sun, c.sunField) << c.sun;
        EXPECT_EQ(f.health[0], c.percent) << c.health;
    }
    WatchSnapshot cave{};
    cave.inCave = 1;
    cave.money = 40;
    cave.activeCaptain = 1;
    // The squad shown is the active captain's, so the 17 only comes through because activeCaptain
    // is 1.
    cave.following[1] = 17;
    cave.reading = 3;
    WatchFaceInputs in;
    in.sprays[0] = -2;
    in.needle = -38.25f;
    const WatchFaceState f = bw_watch_build_state(cave, in);
    EXPECT_EQ(f.caveMoney, 40);
    EXPECT_EQ(f.activeCaptain, 1);
    EXPECT_EQ(f.squad, 17);
    EXPECT_EQ(f.sprays[0], 0);
    EXPECT_EQ(f.gaugeMode, 2);
    EXPECT_EQ(f.needle, -38);
    // Outside a cave the cave money is -1, which keeps it apart from a cave where nothing was
    // collected yet.
    EXPECT_EQ(bw_watch_build_state(WatchSnapshot{}, in).caveMoney, -1);
}

TEST(WatchFaceState, TheNeedleSettlesWhereTheReadingSays) {
    struct Case {
        int32_t reading;
        float distance, settles;
    };
    const Case cases[] = {{2, 0, 90}, {2, 450, -38.25f}, {1, 900, -81}, {0, 100, -90}, {5, 100, -90}};
    for (const Case& c : cases) {
        WatchSnapshot s{};
        s.reading = c.reading;
        s.distance = c.distance;
        WatchNeedle n;
        // Two hundred steps of half a second leave nothing of the way still to go, so only the
        // resting angle is tested here.
        for (int i = 0; i < 200; ++i) bw_watch_step_needle(n, s, 0.5f, i);
        EXPECT_NEAR(n.angle, c.settles, 0.01f) << c.reading << " " << c.distance;
    }
    WatchSnapshot s{};
    s.reading = 2;
    WatchNeedle n;
    bw_watch_step_needle(n, s, 1.0f / 90, 0);
    // The needle starts at -90 and aims at 90. It keeps 0.9 of the remaining way per thirtieth of
    // a second, so a ninetieth leaves the cube root of 0.9, about 0.965, and it arrives near
    // -83.8.
    EXPECT_NEAR(n.angle, -90 + 180 * (1 - std::pow(0.9f, 1.0f / 3)), 1e-3);
}

TEST_F(WatchFaceTest, AFadedOutWatchIsPaintedOnceAndThenOnlyWhenShown) {
    frame(0);
    ASSERT_TRUE(bw_watch_paint_pending());
    EXPECT_EQ(take().size(), kWatchFaceBytes);
    EXPECT_TRUE(take().empty()); // nothing new since
    // A change while the watch is faded out is not painted at once. It is caught up on the first
    // shown frame, so the wearer does not see the old day.
    g_faceFakes.snapshot.day = 4;
    frame(0);
    EXPECT_FALSE(bw_watch_paint_pending());
    frame(0.5f);
    EXPECT_TRUE(bw_watch_paint_pending());
    frame(0.5f); // unchanged
    EXPECT_FALSE(bw_watch_paint_pending());
}

TEST_F(WatchFaceTest, OfTwoRequestsBeforeThePainterWakesOnlyTheSecondIsPainted) {
    frame(1);
    g_faceFakes.snapshot.day = 9;
    frame(1);
    ASSERT_TRUE(bw_watch_paint_pending());
    EXPECT_FALSE(bw_watch_paint_pending());
    // The builder is given empty inputs, so what the running watch adds is filled in by hand: the
    // fake's sprays, that they can be used, and the resting needle.
    WatchFaceState expected = bw_watch_build_state(g_faceFakes.snapshot, WatchFaceInputs{});
    expected.sprays[0] = expected.sprays[1] = 3;
    expected.spraysUsable = 1;
    expected.needle = -90;
    std::vector<uint8_t> direct;
    bw_watch_paint_face(expected, direct);
    EXPECT_TRUE(take() == direct);
}

TEST_F(WatchFaceTest, NothingIsAskedOutsidePlayOrWhileTheWatchIsOff) {
    // Nothing has been painted yet, and a first frame would ask for a painting even while faded
    // out. So each refusal here comes from the one condition being tried, with the earlier ones
    // put back.
    zbtest::vrfake::runtime().mode = 1;
    frame(1);
    EXPECT_FALSE(bw_watch_paint_pending());
    zbtest::vrfake::runtime().mode = 2;
    frame(1, false);
    EXPECT_FALSE(bw_watch_paint_pending());
    g_faceFakes.filled = false;
    frame(1);
    EXPECT_FALSE(bw_watch_paint_pending());
}

TEST_F(WatchFaceTest, SixtyPicturesGiveTheArtFaceAndFiftyNineThePlain) {
    struct Case {
        int pictures;
        bool art;
    };
    // A disc without the watch's archives gives no picture: the plain face.
    for (const Case c : {Case{60, true}, Case{59, false}, Case{0, false}}) {
        // The watch's state and seen_ start over together, so the new face counts as unseen and
        // take() returns it.
        bw_watch_forget_for_tests();
        seen_ = 0;
        bw_watch_art_use_for_tests(artOf(c.pictures));
        frame(1);
        ASSERT_TRUE(bw_watch_paint_pending());
        const std::vector<uint8_t> face = take();
        WatchFaceState s = bw_watch_build_state(g_faceFakes.snapshot, WatchFaceInputs{});
        s.sprays[0] = s.sprays[1] = 3;
        s.spraysUsable = 1;
        s.needle = -90;
        WatchCanvas expected;
        if (c.art) {
            // The art face is only expected when this flag is part of the state; the plain face is
            // painted with it left at 0.
            s.artWanted = 1;
            bw_watch_paint_art_face(s, expected);
        } else {
            bw_watch_paint_plain_face(s, expected);
        }
        EXPECT_TRUE(face == expected.pixels) << c.pictures;
    }
}

TEST_F(WatchFaceTest, TheColourMarkIsRepaintedOnlyForANewColour) {
    const uint8_t* pixels = nullptr;
    EXPECT_TRUE(bw_watch_colour_mark(0xFF000000u, &pixels));
    // The middle texel of a 96 x 96 picture with four bytes a texel. The colour's top byte is red,
    // and it arrives here as the first channel.
    EXPECT_EQ(pixels[(48 * 96 + 48) * 4], 247);
    EXPECT_FALSE(bw_watch_colour_mark(0xFF000000u, &pixels));
    EXPECT_TRUE(bw_watch_colour_mark(0x00FF00FFu, &pixels));
    EXPECT_FALSE(bw_watch_colour_mark(0x00FF00FFu, &pixels));
}

TEST_F(WatchFaceTest, AFingertipOnASprayFiresItOnceUntilItLeaves) {
    tipAt(kSpicyX, kSprayY, 0);
    testing::internal::CaptureStdout();
    // Two frames with the tip resting on the button give a single use, because the button has to
    // be left before it fires again.
    frame(1);
    frame(1);
    EXPECT_EQ(g_faceFakes.used, (std::vector<int32_t>{0}));
    struct Move {
        float x, y, z;
        bool rearms;
    };
    // Away across the face (0.015 m), in front (0.045 m), or not far enough.
    const Move moves[] = {{kSpicyX - 0.0109474f - 0.0138947f - 0.016f, kSprayY, 0, true},
                          {kSpicyX, kSprayY, 0.046f, true},
                          {kSpicyX, kSprayY + 0.0138947f + 0.01f, 0, false},
                          {kSpicyX, kSprayY, 0.03f, false}};
    // The button is 0.0109474 either side of its middle plus round ends of 0.0138947. The first
    // move goes 0.016 past that edge and the second 0.046 in front, both just over their limits.
    // The third is 0.01 from the edge and the last 0.03 in front, so coming back does not fire.
    for (const Move& m : moves) {
        g_faceFakes.used.clear();
        tipAt(m.x, m.y, m.z);
        frame(1);
        tipAt(kSpicyX, kSprayY, 0);
        frame(1);
        EXPECT_EQ(g_faceFakes.used.size(), m.rearms ? 1u : 0u) << m.x << " " << m.y << " " << m.z;
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[VR] watch: the spicy button poked (sprays)\n"), std::string::npos) << log;
    const auto& pulses = zbtest::vrfake::runtime().pulses;
    // The pulses pile up over the whole case, so the first one belongs to the first poke. It goes
    // to hand 1, the one whose finger touched.
    ASSERT_FALSE(pulses.empty());
    EXPECT_EQ(pulses[0].hand, 1);
    EXPECT_FLOAT_EQ(pulses[0].hertz, 220.0f);
    EXPECT_FLOAT_EQ(pulses[0].amplitude, 0.4f);
}

TEST_F(WatchFaceTest, AnEmptySprayGivesTheWeakPulseAndStillShowsPressed) {
    g_faceFakes.sprays[1] = 0;
    g_faceFakes.useAnswer = 0;
    tipAt(-kSpicyX, kSprayY, -0.03f); // behind the face still touches
    testing::internal::CaptureStdout();
    frame(1);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_faceFakes.used, (std::vector<int32_t>{1}));
    EXPECT_NE(log.find("[VR] watch: the bitter button poked (none left)\n"), std::string::npos) << log;
    const auto& pulses = zbtest::vrfake::runtime().pulses;
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_FLOAT_EQ(pulses[0].seconds, 0.02f);
    EXPECT_FLOAT_EQ(pulses[0].hertz, 110.0f);
    EXPECT_FLOAT_EQ(pulses[0].amplitude, 0.15f);
    // The pressed look follows the touch and not the outcome, and it is over 0.21 s later.
    EXPECT_TRUE(bw_watch_spray_pressed(1, zbtest::vrfake::runtime().frame.time));
    EXPECT_FALSE(bw_watch_spray_pressed(1, zbtest::vrfake::runtime().frame.time + 0.21));
}

TEST_F(WatchFaceTest, NothingFiresWhileTheWristMovesOrOneHandedOrFarBehind) {
    struct Case {
        const char* what;
        float speed; // m/s of the wrist
        int32_t oneHanded;
        float z;
    };
    const Case cases[] = {{"moving", 0.5f, 0, 0}, {"One-Handed", 0, 1, 0}, {"behind", 0, 0, -0.05f}};
    for (const Case& c : cases) {
        bw_watch_forget_for_tests();
        g_faceFakes.used.clear();
        zbtest::vrfake::runtime().settings.oneHanded = c.oneHanded;
        pcvr::Mat34 face = pcvr::kIdentity34;
        // Eight ticks hold the tip 0.1 m in front of the face and four bring it to the button,
        // which is a proper poke apart from the one condition tried. The tip travels with the
        // face, so the moving case differs only in the wrist's speed.
        for (int i = 0; i < 12; ++i) {
            face.m[0][3] += c.speed / 90;
            tipAt(face.m[0][3] + kSpicyX, kSprayY, i < 8 ? 0.1f : c.z);
            frame(1, true, face);
        }
        EXPECT_TRUE(g_faceFakes.used.empty()) << c.what;
    }
    zbtest::vrfake::runtime().settings.oneHanded = 0;
}

TEST(WatchPoke, ButtonDistancesFollowTheirShapes) {
    EXPECT_FLOAT_EQ(bw_watch_spray_distance(0, kSpicyX, kSprayY), 0.0f);
    // A point at the end of the straight part and one end radius up lies exactly on the outline,
    // which still counts as touching. Going 0.01 further up gives 0.01 in the next line.
    EXPECT_FLOAT_EQ(bw_watch_spray_distance(1, -kSpicyX + 0.0109474f, kSprayY + 0.0138947f), 0.0f);
    EXPECT_NEAR(bw_watch_spray_distance(0, kSpicyX, kSprayY + 0.0238947f), 0.01f, 1e-6);
    EXPECT_NEAR(bw_watch_badge_distance(0.0665263f, -0.0488421f + 0.02f), 0.02f, 1e-6);
}

} // namespace
