// The VR test script: its reader, the waits that hold the script clock, the
// markers and the two test switches of the emulated headset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_frame.h"
#include "tests/pc_port/vr/vr_test_env.h"
#include "tests/support/fakes/pc_port/vr/hooks/coop.h"
#include "tests/support/fakes/pc_port/vr/hooks/vr_render.h"

namespace {

using zbtest::captureStdout;

// Fixture that runs the emulated headset on a script and on made-up time. load() writes the script
// and starts the headset, then frameAt() steps it. The game's time is what frameAt() sets; the
// script clock is kept apart, in previousTime, and stands still while a wait holds it.
class VrScript : public zbtest::VrTest {
protected:
    void SetUp() override {
        VrTest::SetUp();
        for (const char* name : {"ZIBBET_VR_EMU_CONTROLLER", "ZIBBET_VR_TEST_SETTINGS", "ZIBBET_VR_TEST_ANISO",
                                 "ZIBBET_VR_SCRIPT_PACE", "ZIBBET_VR_EMU_HMD", "ZIBBET_VR_EMU_HZ"})
            env_.unset(name);
        bw_vr_emu_reset_for_tests();
        // The fakes note their calls only while this is on; the tests on captures and settings
        // search that list.
        zbtest::fake::call_log().record = true;
    }
    void TearDown() override {
        bw_vr_emu_reset_for_tests();
        VrTest::TearDown();
    }
    // The emulated start with a script file of `text`; the start's output.
    std::string load(const std::string& text) {
        std::ofstream(path_, std::ios::binary) << text;
        env_.set("ZIBBET_VR_SCRIPT", path_.c_str());
        const std::string out = captureStdout([] { bw_vr_emulated_start(); });
        // Set after the start. The tests invent their frame times, so a frame has no reason to
        // wait for the headset's real rate.
        bw_vr_emu_state().pacing.uncapped = true;
        // The start has read the whole script into memory, so the file can go before the first
        // frame runs.
        std::filesystem::remove(path_);
        return out;
    }
    // Runs one frame at the given time and returns what it printed. The time may jump by any
    // amount, but the frame number goes up by one, which matters to waits that count frames.
    std::string frameAt(double time) {
        pcvr::FrameState& f = *bw_vr_frame();
        f.time = time;
        ++f.frameNumber;
        return captureStdout([] { bw_vr_emu_frame(); });
    }
    pcvr::EmuState& emu() { return bw_vr_emu_state(); }

    const std::string path_ = (std::filesystem::temp_directory_path() / "t.vrs").string();
};

// An indented # starts a comment too. The logged counts are of what the file gave, which is why
// they can be 0 while the head still has a key.
TEST_F(VrScript, CommentsAndBlankLinesGiveZeroCounts) {
    const std::string out = load("# only a comment\n\n   # another\n");
    EXPECT_NE(
        out.find("[VR] emulator script " + path_ + ": 0 head, 0 left, 0 right keys, 0 button events, 0 markers\n"),
        std::string::npos);
    EXPECT_EQ(emu().keys[pcvr::kEmuHead].size(), 1u); // the idle pose
}

TEST_F(VrScript, AMissingFileIsReported) {
    std::string out = captureStdout([] { EXPECT_FALSE(bw_vr_script_load("/nonexistent/x.vrs")); });
    EXPECT_EQ(out, "[VR] emulator script /nonexistent/x.vrs not found\n");
    const std::string path = (std::filesystem::temp_directory_path() / "vr_script_test.vrs").string();
    // Starts through the environment variable and not by a direct load, so the start's own line
    // about a scripted headset is covered as well.
    std::ofstream(path) << "at 1\nhead 0 1 0 0 0\n";
    env_.set("ZIBBET_VR_SCRIPT", path.c_str());
    out = captureStdout([] { bw_vr_emulated_start(); });
    EXPECT_NE(out.find("1 head, 0 left, 0 right keys"), std::string::npos);
    EXPECT_NE(out.find("emulated headset (scripted)"), std::string::npos);
    std::filesystem::remove(path);
}

// The x coordinate repeats each key's place in time. The key at 2 comes first in the file and must
// end up last, while the two at time 1 stay as written. For the two grip events at time 0 the
// order decides whether the grip ends held or released.
TEST_F(VrScript, KeysAreUsedInTimeOrderAndTiesKeepFileOrder) {
    load("at 2\nhead 2 0 0 0 0\nat 1\nhead 1 0 0 0 0\nhead 1.5 0 0 0 0\nat 0\nleft grip 1\nat 0\nleft grip 0\n");
    const std::vector<pcvr::PoseKey>& keys = emu().keys[pcvr::kEmuHead];
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FLOAT_EQ(keys[0].position[0], 1.0f);
    EXPECT_FLOAT_EQ(keys[1].position[0], 1.5f);
    EXPECT_FLOAT_EQ(keys[2].position[0], 2.0f);
    ASSERT_EQ(emu().events.size(), 2u);
    EXPECT_FLOAT_EQ(emu().events[0].value1, 1.0f);
    EXPECT_FLOAT_EQ(emu().events[1].value1, 0.0f);
}

// An "at" holds for the lines after it until the next one, and it may go back in time. Markers
// stay in file order here, with 5 before 2.
TEST_F(VrScript, AtStampsWhatFollows) {
    load("at 5\nlog hello  there\nleft pose 0 1 0 0 0\nat 2\nright menu 1\nat\nlog again\n");
    ASSERT_EQ(emu().markers.size(), 2u);
    EXPECT_DOUBLE_EQ(emu().markers[0].time, 5.0);
    // The double space survives, so the argument is the rest of the line as written and not words
    // joined again.
    EXPECT_EQ(emu().markers[0].argument, "hello  there");
    EXPECT_DOUBLE_EQ(emu().keys[pcvr::kEmuLeft][0].time, 5.0);
    EXPECT_DOUBLE_EQ(emu().events[0].time, 2.0);
    EXPECT_DOUBLE_EQ(emu().markers[1].time, 2.0); // "at" without a time keeps it
}

TEST_F(VrScript, UnknownCommandsAreReportedWithTheirLine) {
    const std::string out = load("log a\n\nJump 3\n");
    EXPECT_NE(out.find("[VR] script " + path_ + ":3: unknown command 'jump'\n"), std::string::npos);
}

TEST_F(VrScript, ANonNumberValueCountsAsNotZero) {
    load("left grip yes\n");
    frameAt(0.0);
    EXPECT_TRUE(bw_vr_frame()->hands[0].gripButton.down);
}

TEST_F(VrScript, SyncHoldsTheClockUntilPlay) {
    load("at 3\nsync 2\nat 3.5\nlog after\n");
    // Any mode other than 2 keeps the wait going.
    bw_vr_set_mode(0);
    frameAt(0.0);
    std::string out;
    // The clock runs along with the frames up to 3, meets the marker and stays there while the
    // time goes on to 9.
    for (double t = 1.0; t < 10.0; t += 1.0) out += frameAt(t);
    EXPECT_EQ(out.find("after"), std::string::npos) << out;
    EXPECT_NEAR(emu().previousTime, 3.0, 1e-9);
    bw_vr_set_mode(2);
    out = frameAt(10.0);
    // The wait began at 3 and ended at 10, hence 7.0 s. The last frame's one second is then added
    // to the held clock, 3 + 1 = 4, which passes the log marker at 3.5.
    EXPECT_NE(out.find("[VR script 3.00s] sync: mode 2 after 7.0 s\n"), std::string::npos);
    // The clock goes on from the marker's time plus the frame that saw the mode.
    EXPECT_NE(out.find("[VR script 4.00s] after\n"), std::string::npos);
    EXPECT_NEAR(emu().previousTime, 4.0, 1e-9);
    frameAt(11.0);
    EXPECT_NEAR(emu().previousTime, 5.0, 1e-9);
}

TEST_F(VrScript, SyncGivesUpAfterItsTimeOut) {
    load("sync 2 5\nsync\n");
    frameAt(0.0);
    const std::string out = frameAt(5.5);
    // The limit was 5 s and 5.5 s have passed; the message rounds that to 6.
    EXPECT_NE(out.find("sync: gave up waiting for mode 2 after 6 s (mode 0)"), std::string::npos);
    // A sync without a mode is reported as mode -1, and it gives up in the same frame as the one
    // before it.
    EXPECT_NE(out.find("sync: gave up waiting for mode -1"), std::string::npos);
}

// The mode word says play through a load too; "sync world" waits for the
// renderer's next frame that shows the world.
TEST_F(VrScript, SyncWorldHoldsTheClockUntilTheWorldIsShown) {
    // The wait has to compare with the count at its own start. A test for "more than zero" would
    // end at once on these three old frames.
    zbtest::fake::vr::vr_render().world_frames_shown = 3; // an earlier stage's
    load("at 1\nsync World 900\nat 1.5\nlog after\n");
    // The mode is already play during the whole wait, so it cannot be what ends it.
    bw_vr_set_mode(2);
    frameAt(0.0);
    std::string out;
    for (double t = 1.0; t < 200.0; t += 1.0) out += frameAt(t);
    EXPECT_EQ(out.find("after"), std::string::npos) << out;
    EXPECT_NEAR(emu().previousTime, 1.0, 1e-9);
    zbtest::fake::vr::vr_render().world_frames_shown = 4;
    // The wait ran from 1 to 200, so 199.0 s, and the clock moves on by this frame's one second,
    // from 1 to 2.
    out = frameAt(200.0);
    EXPECT_NE(out.find("[VR script 1.00s] sync: the world shown after 199.0 s\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[VR script 2.00s] after\n"), std::string::npos) << out;
}

TEST_F(VrScript, SyncWorldGivesUpAfterItsTimeOut) {
    load("sync world 5\nat 0.5\nlog after\n");
    frameAt(0.0);
    // Exactly 5 s is not yet past the limit.
    EXPECT_EQ(frameAt(5.0).find("after"), std::string::npos);
    const std::string out = frameAt(5.5);
    EXPECT_NE(out.find("[VR script 0.00s] sync: gave up waiting for the world after 6 s\n"), std::string::npos) << out;
    // Giving up lets the script go on in the same frame. The frame adds its 5.5 - 5.0 = 0.5 s to
    // the clock held at 0, just enough for the marker at 0.5.
    EXPECT_NE(out.find("[VR script 0.50s] after\n"), std::string::npos) << out;
}

// A second copy of the game comes into view at its own pace: "sync friend"
// holds the clock until the friend link draws the friend, "sync nofriend"
// until it no longer does; each gives up after its time-out.
TEST_F(VrScript, SyncFriendWaitsForTheFriendLinksView) {
    auto& link = zbtest::fake::vr::coop_net();
    // The first number is the time-out and the second the least distance at which the friend
    // counts as seen.
    load("at 1\nsync friend 900 1.5\nat 1.5\nlog seen\nat 2\nsync NoFriend 900\nat 2.5\nlog gone\n");
    frameAt(0.0);
    std::string out;
    for (double t = 1.0; t < 40.0; t += 1.0) out += frameAt(t);
    link.friendDistance = 1.0f; // drawn, but nearer than the wait asks
    for (double t = 40.0; t < 50.0; t += 1.0) out += frameAt(t);
    EXPECT_EQ(out.find("seen"), std::string::npos) << out;
    link.friendDistance = 2.0f;
    out = frameAt(50.0);
    // Waited from 1 to 50. The clock then goes from 1 to 2, which prints the marker at 1.5 and
    // also reaches the next wait at 2, so that one starts in this same frame.
    EXPECT_NE(out.find("[VR script 1.00s] sync: the friend drawn after 49.0 s\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[VR script 2.00s] seen\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("gone"), std::string::npos) << out;
    // The friend is still drawn, so the ten seconds between these frames do not move the clock.
    out = frameAt(60.0);
    EXPECT_EQ(out.find("gone"), std::string::npos) << out;
    // A negative distance stands for a friend that is not drawn.
    link.friendDistance = -1.0f;
    out = frameAt(70.0);
    EXPECT_NE(out.find("[VR script 2.00s] sync: the friend gone after 20.0 s\n"), std::string::npos) << out;
    // The clock jumps by the ten seconds of this frame, so the time in front of the message is not
    // pinned here.
    EXPECT_NE(out.find("s] gone\n"), std::string::npos) << out;
}

TEST_F(VrScript, SyncFriendGivesUpAfterItsTimeOut) {
    load("sync friend 5\nat 0.5\nlog after\n");
    // No friend is ever drawn in this test, so the time-out is the only way on; it follows the
    // same 5 s and 5.5 s steps as the wait for the world.
    frameAt(0.0);
    EXPECT_EQ(frameAt(5.0).find("after"), std::string::npos);
    const std::string out = frameAt(5.5);
    EXPECT_NE(out.find("[VR script 0.00s] sync: gave up waiting for the friend drawn after 6 s\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("[VR script 0.50s] after\n"), std::string::npos) << out;
}

TEST_F(VrScript, FramesHoldsTheClockForItsFrames) {
    load("at 0.5\nframes 0\nat 1\nframes 30\n");
    frameAt(0.0);
    std::string out;
    // The first of these frames reaches both markers. A count of 0 passes at once, while for the
    // other this frame is the start and is not counted, so 29 have passed when the loop ends.
    for (int i = 1; i <= 30; ++i) out += frameAt(1.0 + i * 0.01);
    EXPECT_NE(out.find("[VR script 0.50s] frames: 0 frames passed\n"), std::string::npos);
    EXPECT_EQ(out.find("30 frames passed"), std::string::npos);
    EXPECT_NEAR(emu().previousTime, 1.0, 1e-9);
    // The thirtieth frame after the marker ends the wait; how much time it took plays no part.
    out = frameAt(1.5);
    EXPECT_NE(out.find("[VR script 1.00s] frames: 30 frames passed\n"), std::string::npos);
}

TEST_F(VrScript, ServerMarkersNumberTheEmulatedServer) {
    // The second start comes without an "off" between them and still counts as a new server, with
    // the next number.
    load("server on\nserver again\nat 1\nserver off\n");
    const std::string out = frameAt(0.0);
    EXPECT_NE(out.find("the emulated SteamVR server starts (1001)\n"), std::string::npos);
    EXPECT_NE(out.find("the emulated SteamVR server starts (1002)\n"), std::string::npos);
    EXPECT_EQ(bw_vr_emu_server_pid(), 1002u);
    EXPECT_NE(frameAt(1.0).find("the emulated SteamVR server exits (0)\n"), std::string::npos);
}

TEST_F(VrScript, DropSubmitFailsEverySubmissionUntilCodeZero) {
    load("drop submit 108\nat 1\ndrop submit 0\n");
    frameAt(0.0);
    std::string out = captureStdout([] { bw_vr_submit_eye(0, 0); });
    EXPECT_NE(out.find("[VR] Submit failed: 108"), std::string::npos);
    // refusals[1] counts refused submissions and refusals[0] refused waits for poses.
    EXPECT_EQ(bw_vr_session_end()->refusals[1], 1);
    frameAt(1.0);
    captureStdout([] { bw_vr_submit_eye(0, 0); });
    // An accepted submission sets the count back to 0, so it measures refusals in a row.
    EXPECT_EQ(bw_vr_session_end()->refusals[1], 0);
}

TEST_F(VrScript, DropWaitReportsWaitGetPosesEveryFrame) {
    load("drop wait\n");
    const std::string out = frameAt(0.0) + frameAt(0.1);
    EXPECT_NE(out.find("[VR script 0.00s] drop wait\n"), std::string::npos);
    // The marker runs once but its effect lasts: two frames give two refusals.
    EXPECT_EQ(bw_vr_session_end()->refusals[0], 2);
}

TEST_F(VrScript, DropQuitEndsTheSessionAndRestoreBringsItBack) {
    // The server has to be off as well, because the session's end is followed by a wait for
    // SteamVR to come back.
    load("drop quit\nserver off\nat 1\nrestore\n");
    std::string out = frameAt(0.0);
    EXPECT_NE(out.find("[VR] ending the VR session: SteamVR closed the VR session\n"), std::string::npos);
    EXPECT_TRUE(bw_vr_session_end()->quitSeen);
    // The rest of the test is about that wait, so it stops here if there is none.
    ASSERT_TRUE(bw_vr_wait_for_steamvr());
    EXPECT_TRUE(bw_vr_steamvr_closed());
    pcvr::FrameState& f = *bw_vr_frame();
    f.time = 1.0;
    ++f.frameNumber;
    // Goes through the runtime's frame and not frameAt(), since the session is over. The script
    // must still run there, or its restore would not be reached.
    out = captureStdout([] { bw_vr_runtime_frame(); });
    EXPECT_NE(out.find("restore (SteamVR runs again)"), std::string::npos);
    EXPECT_NE(out.find("the emulated SteamVR is back"), std::string::npos);
    EXPECT_FALSE(bw_vr_steamvr_closed());
}

TEST_F(VrScript, MarkersPrintAndAct) {
    // The first six markers share time 0 and must all act in one frame; the last three undo or end
    // things at 1.
    load("present 0\nfogvisor 0.5\nskytime 18\ntime 7.5\ncapture\ncapture shot1\nat 1\ntime off\npresent 1\nquit\n");
    std::string out = frameAt(0.0);
    EXPECT_NE(out.find("[VR script 0.00s] headset off\n"), std::string::npos);
    EXPECT_NE(out.find("[VR script 0.00s] fog on the visor 0.5\n"), std::string::npos);
    EXPECT_NE(out.find("[VR script 0.00s] sky at 18\n"), std::string::npos);
    EXPECT_NE(out.find("[VR script 0.00s] clock held at 7.50 h\n"), std::string::npos);
    EXPECT_FALSE(bw_vr_frame()->onHead);
    EXPECT_FLOAT_EQ(emu().skyHour, 18.0f);
    const std::vector<std::string>& calls = zbtest::fake::call_log().calls;
    // A capture without a name is asked for under the name "capture".
    EXPECT_NE(std::find(calls.begin(), calls.end(), "bw_render_request_capture capture"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "bw_render_request_capture shot1"), calls.end());
    out = frameAt(1.0);
    EXPECT_NE(out.find("[VR script 1.00s] clock runs\n"), std::string::npos);
    EXPECT_NE(out.find("[VR script 1.00s] quit\n"), std::string::npos);
    EXPECT_TRUE(bw_vr_quit_flag());
    EXPECT_TRUE(bw_vr_frame()->onHead);
}

TEST_F(VrScript, TestSettingsSetKnownNamesAndSkipBareWords) {
    const std::string out =
        captureStdout([] { bw_vr_apply_test_settings("walkSpeed=0.8;x=1;vignette;oneHanded=2.7;viewMode=0.1"); });
    EXPECT_FLOAT_EQ(bw_vr_settings()->walkSpeed, 0.8f);
    // A word without "=" is passed over without a log line and leaves the setting as it was.
    EXPECT_TRUE(bw_vr_settings()->vignette);
    // Whole-number settings drop the fraction, so 2.7 becomes 2.
    EXPECT_EQ(bw_vr_settings()->oneHanded, 2);
    // This one is a switch: any value other than zero turns it on, so 0.1 gives 1 and not 0.
    EXPECT_EQ(bw_vr_settings()->viewMode, 1);
    const std::vector<std::string>& calls = zbtest::fake::call_log().calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "settings_note_vr_test_setting walkSpeed 0.800000"), calls.end());
    // Recorded are walkSpeed, oneHanded and viewMode.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("settings_note_vr_test_setting", 0) == 0; }),
              3); // the unknown name is not recorded
    // The log shows the number as given, before it is fitted to its field.
    EXPECT_EQ(out,
              "[VR] test settings: walkSpeed = 0.8\n[VR] test settings: x = 1 (unknown, ignored)\n"
              "[VR] test settings: oneHanded = 2.7\n[VR] test settings: viewMode = 0.1\n");
}

TEST_F(VrScript, NumbersNoFieldCanHoldAreCut) {
    // Converting a NaN or a number too large for the type to an int is undefined in C++, so the
    // limits have to be applied before the conversion. NaN becomes 0 and the others stop at two
    // thousand million either way.
    captureStdout([] { bw_vr_apply_test_settings("oneHanded=nan;turnMode=1e300;throwMode=-1e300"); });
    EXPECT_EQ(bw_vr_settings()->oneHanded, 0);
    EXPECT_EQ(bw_vr_settings()->turnMode, 2000000000);
    EXPECT_EQ(bw_vr_settings()->throwMode, -2000000000);
    load("sync 3e47 1\nsync -0.5\n");
    frameAt(0.0);
    const std::string out = frameAt(2.0);
    // A mode in a script has its own limit, the largest int, and a negative one such as -0.5
    // counts as -1.
    EXPECT_NE(out.find("sync: gave up waiting for mode 2147483647"), std::string::npos) << out;
    EXPECT_NE(out.find("sync: gave up waiting for mode -1"), std::string::npos) << out;
}

TEST_F(VrScript, TestSettingsWaitForPlay) {
    env_.set("ZIBBET_VR_TEST_SETTINGS", "walkSpeed=0.3");
    load("");
    // Outside play the settings are held back, however many frames run.
    bw_vr_set_mode(1);
    EXPECT_EQ(frameAt(0.0).find("test settings"), std::string::npos);
    bw_vr_set_mode(2);
    EXPECT_NE(frameAt(0.1).find("[VR] test settings: walkSpeed = 0.3\n"), std::string::npos);
    // They are applied once, so later changes made during play are not overwritten frame by frame.
    EXPECT_EQ(frameAt(0.2).find("test settings"), std::string::npos);
}

// The angles are in degrees, in the order yaw, pitch, roll, and the quaternion is stored as x, y,
// z, w. A yaw of 90 alone is a half angle of 45 about y, so y and w are both sqrt(0.5).
TEST_F(VrScript, EulerAnglesComposeYawPitchRoll) {
    float q[4];
    bw_vr_quat_euler(90.0f, 0.0f, 0.0f, q);
    EXPECT_NEAR(q[1], std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q[3], std::sqrt(0.5f), 1e-6f);
    bw_vr_quat_euler(90.0f, 90.0f, 0.0f, q);
    // qY(90) qX(90) = (0.5, 0.5, -0.5, 0.5)
    EXPECT_NEAR(q[0], 0.5f, 1e-6f);
    EXPECT_NEAR(q[1], 0.5f, 1e-6f);
    // The sign of z tells the order of the product: pitch before yaw the other way round would
    // give +0.5 here, with the other three unchanged.
    EXPECT_NEAR(q[2], -0.5f, 1e-6f);
    EXPECT_NEAR(q[3], 0.5f, 1e-6f);
}

} // namespace
