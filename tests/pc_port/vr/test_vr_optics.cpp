// Headset optics: wired or streamed by the driver's name, the reach of a lens
// outline, and the optics file from a SteamVR session to the emulated headset.
#include <gtest/gtest.h>

#include <cmath>

#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_optics.h"
#include "tests/pc_port/vr/vr_tables.h"
#include "tests/pc_port/vr/vr_test_env.h"

namespace {

using zbtest::captureStdout;

constexpr float kPi = 3.14159265358979f;

// Fixture for optics that can come from a SteamVR session, from a file or from the emulator's own
// profile. The program folder is shared by the writer and the reader, which lets one test go from
// one to the other.
class VrOptics : public zbtest::VrTest {
protected:
    void SetUp() override {
        VrTest::SetUp();
        bw_vr_emu_reset_for_tests();
        // Values set in the shell that runs the tests would change the emulated headset, so they
        // are taken away first.
        for (const char* name : {"ZIBBET_VR_EMU_HMD", "ZIBBET_VR_EMU_HZ", "ZIBBET_VR_EMU_JITTER",
                                 "ZIBBET_VR_EMU_CONTROLLER", "ZIBBET_VR_EMU_DRIVER", "ZIBBET_VR_EMU_UNCAPPED"})
            env_.unset(name);
    }
    vrtest::ProgramFolder folder_{"vr_optics"};
};

TEST_F(VrOptics, LinkDriversAreStreamed) {
    struct Case {
        const char* name;
        bool streamed;
    } const cases[] = {{"Oculus", true},           {"oculus_link", true}, {"Virtual Desktop", true},
                       {"SteamFrameDriver", true}, {"lighthouse", false}, {"", false},
                       {"ALVR server", true}};
    // An empty name counts as wired, and the cases cover names in both upper and lower case. Each
    // round replaces the driver noted by the one before.
    for (const Case& c : cases) {
        const std::string out = captureStdout([&] { bw_vr_note_headset_driver(c.name); });
        EXPECT_EQ(bw_vr_headset_streamed(), c.streamed) << c.name;
        EXPECT_NE(out.find(c.streamed ? "streamed over a link" : "wired (the eye images up to 4096 px a side)"),
                  std::string::npos)
            << c.name;
    }
    // The last case left a name behind, so the empty string shows that null clears the driver.
    captureStdout([] { bw_vr_note_headset_driver(nullptr); });
    EXPECT_EQ(bw_vr_headset_driver(), "");
}

// The outline is in tangents, so a reach is the arctangent of the distance from the centre to the
// edge. Along an axis that is atan(1) = 45 degrees, at a corner atan(sqrt 2) = 54.7356.
TEST_F(VrOptics, ASquareReachesFortyFiveOnTheAxesAndFurtherOnTheDiagonals) {
    const std::vector<pcvr::OutlinePoint> square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int d = 0; d < 8; ++d) {
        const float reach = bw_vr_outline_reach(square, float(d) * kPi / 4.0f);
        // Steps are 45 degrees, so the odd ones point at corners and the even ones at the middle
        // of a side.
        EXPECT_NEAR(reach, d % 2 ? 54.7356f : 45.0f, 0.01f) << d;
    }
    EXPECT_NEAR(bw_vr_outline_least_reach(square), 45.0f, 0.01f);
    // An outline without points reaches nowhere: zero, not an error.
    EXPECT_EQ(bw_vr_outline_reach({}, 0.0f), 0.0f);
}

TEST_F(VrOptics, HiddenAreaPointsSpanTheEyesTangents) {
    pcvr::EyeInfo eye;
    eye.tanLeft = -2.0f;
    eye.tanRight = 1.0f;
    eye.tanTop = -1.0f;
    eye.tanBottom = 3.0f;
    const float points[] = {0.0f, 0.0f, 1.0f, 0.5f};
    // The last argument counts points, not floats: two points are four values.
    const std::vector<pcvr::OutlinePoint> outline = bw_vr_outline_to_tangents(eye, points, 2);
    ASSERT_EQ(outline.size(), 2u);
    // Across, 0 to 1 runs from the left tangent to the right one, so 0 gives -2 and 1 gives 1.
    EXPECT_FLOAT_EQ(outline[0].x, -2.0f);
    // Upwards the range is flipped: 0 is the bottom tangent, 3, and 0.5 gives 3 + 0.5 * (-1 - 3) =
    // 1.
    EXPECT_FLOAT_EQ(outline[0].y, 3.0f);
    EXPECT_FLOAT_EQ(outline[1].x, 1.0f);
    EXPECT_FLOAT_EQ(outline[1].y, 1.0f);
}

// A round trip: optics set up as in a SteamVR session are written to the file, the state is reset,
// and the emulated headset must come up with the same values.
TEST_F(VrOptics, TheWrittenFileGivesTheViveProfileTheSameOptics) {
    vrtest::useScenarioTables();
    zbvr::Scenario& s = scenario();
    const float loop[] = {0.1f, 0.1f, 0.9f, 0.1f, 0.9f, 0.9f, 0.1f, 0.9f};
    std::copy(std::begin(loop), std::end(loop), s.hiddenArea[0]);
    s.hiddenAreaCount[0] = 4;
    s.hiddenAreaCount[1] = 2; // two points: no hidden area
    pcvr::FrameState& frame = *bw_vr_frame();
    frame.eyeWidth = 1440;
    frame.eyeHeight = 1600;
    // Left, right, top and bottom for each eye. The two eyes differ in every value, so a swap of
    // eyes or sides would show.
    const float tangents[2][4] = {{-1.3f, 1.2f, -1.4f, 1.45f}, {-1.21f, 1.31f, -1.41f, 1.44f}};
    for (int e = 0; e < 2; ++e) {
        frame.eyes[e].tanLeft = tangents[e][0];
        frame.eyes[e].tanRight = tangents[e][1];
        frame.eyes[e].tanTop = tangents[e][2];
        frame.eyes[e].tanBottom = tangents[e][3];
        // The sideways offset of each eye from the head's centre, negative for the left eye; the
        // eyes are 0.065 apart.
        frame.eyes[e].eyeToHead.m[0][3] = e ? 0.0325f : -0.0325f;
    }
    const std::string log = captureStdout([] { bw_vr_write_optics(); });
    EXPECT_NE(log.find("[VR optics] left eye: the lens shows out to right "), std::string::npos);
    EXPECT_NE(log.find("4 outline points"), std::string::npos);
    EXPECT_NE(log.find("[VR optics] right eye: no hidden area\n"), std::string::npos);
    const std::string text = folder_.read("vr_optics.txt");
    // A search limited to position 0 is a test for how the text begins.
    EXPECT_EQ(text.rfind("# Project Brimwater 2: this headset's optics", 0), 0u);
    EXPECT_NE(text.find("size 1440 1600\n"), std::string::npos);
    EXPECT_NE(text.find("loop 0 4 0.10000 0.10000 0.90000"), std::string::npos);
    // An eye without a usable outline gets no loop record at all, rather than one with too few
    // points.
    EXPECT_EQ(text.find("loop 1"), std::string::npos);

    // Clears the frame filled in above, so the tangents checked at the end can only have come
    // through the file.
    bw_vr_state_reset_for_tests();
    env_.set("ZIBBET_VR_EMU_HMD", "vive");
    const std::string start = captureStdout([] { EXPECT_TRUE(bw_vr_emulated_start()); });
    // The size is the one in the file; without a file the same profile starts at 1852x2056.
    EXPECT_NE(start.find("original HTC Vive profile, 1440x1600 per eye, visible area from vr_optics.txt (a real "
                         "session)"),
              std::string::npos);
    for (int e = 0; e < 2; ++e) {
        EXPECT_FLOAT_EQ(bw_vr_frame()->eyes[e].tanLeft, tangents[e][0]);
        EXPECT_FLOAT_EQ(bw_vr_frame()->eyes[e].tanBottom, tangents[e][3]);
    }
    EXPECT_FLOAT_EQ(bw_vr_frame()->eyes[1].eyeToHead.m[0][3], 0.0325f);
}

TEST_F(VrOptics, WithoutTheFileTheViveProfileIsApproximated) {
    env_.set("ZIBBET_VR_EMU_HMD", "vive");
    const std::string start = captureStdout([] { bw_vr_emulated_start(); });
    EXPECT_NE(start.find("1852x2056 per eye, visible area approximated (52 deg round)"), std::string::npos);
    // The profile's built-in left tangent for the left eye, the same number that the reader's
    // cases below treat as unchanged.
    EXPECT_FLOAT_EQ(bw_vr_frame()->eyes[0].tanLeft, -1.3968f);
}

// A record is taken whole or not at all. In the table -1.2427 and -1.3968 are the profile's own
// values, so they mean that the record was refused. Eye 2 is refused because the eyes are 0 and 1,
// and a line of unknown words does not stop the record after it from being read.
TEST_F(VrOptics, TheReaderTakesOnlyUsableRecords) {
    struct Case {
        const char* text;
        float rightTanLeft; // eye 1's left tangent after reading
        float leftTanLeft;
        bool outline;
    } const cases[] = {
        {"eye 2 tan -9 9 -9 9 x 0.1\n", -1.2427f, -1.3968f, false},
        {"eye 1 tan -1.1 1.2 -1.3 1.4 x 0.03\n", -1.1f, -1.3968f, false},
        {"eye 0 tan 1 -1 -1 1 x 0\n", -1.2427f, -1.3968f, false},  // inverted: kept
        {"eye 0 tan nan 1 -1 1 x 0\n", -1.2427f, -1.3968f, false}, // not finite: kept
        {"loop 0 2 0 0 1 1\n", -1.2427f, -1.3968f, false},         // two points: no outline
        {"loop 0 3 0 0 1 0 1 1\n", -1.2427f, -1.3968f, true},
        {"loop 0 3 0 0 1 0 1 inf\n", -1.2427f, -1.3968f, false},
        {"loop 0 4000000000 0 0 1 0\n", -1.2427f, -1.3968f, false}, // claims more than it holds: stops
        {"# a comment eye 0 tan\nsize 10 20\neye 1 tan -1 1", -1.2427f, -1.3968f, false}, // truncated
        {"junk words here\neye 0 tan -1 1 -1 1 x 0\n", -1.2427f, -1.0f, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh profile; otherwise a value accepted in one case would look
        // like a result of the next.
        pcvr::EmuProfile profile = bw_vr_emu_vive_profile();
        const pcvr::OpticsFileResult r = bw_vr_emu_parse_optics(c.text, profile);
        EXPECT_FLOAT_EQ(profile.tangents[1][0], c.rightTanLeft) << c.text;
        EXPECT_FLOAT_EQ(profile.tangents[0][0], c.leftTanLeft) << c.text;
        EXPECT_EQ(r.usableOutline, c.outline) << c.text;
    }
}

TEST_F(VrOptics, ALoopPastTheCapUsesItsFirstPointsWithOneLine) {
    // The record really holds the 5000 points it claims, unlike the overlong count in the table
    // above, so the limit is what shortens it.
    std::string text = "loop 1 5000";
    for (int i = 0; i < 5000; ++i) text += " 0.5 0.25";
    pcvr::EmuProfile profile = bw_vr_emu_vive_profile();
    pcvr::OpticsFileResult r;
    const std::string out = captureStdout([&] { r = bw_vr_emu_parse_optics(text, profile); });
    EXPECT_TRUE(r.usableOutline);
    EXPECT_TRUE(r.capped);
    // One newline means one message for the whole loop, not one per dropped point.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

} // namespace
