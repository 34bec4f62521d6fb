// Two copies of the game on one machine, each in the emulated headset in
// the first area, linked by the friend link over 127.0.0.1: the host's
// room, the joiner's knock and welcome, the pose stream with its status
// lines, each eye showing the other player's avatar where that player
// stands, and the joiner's quit saying goodbye. A second pair given two
// different room keys never links.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/files.h"
#include "tests/support/loopback_port.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// Only the runs' upper bound: each copy's script quits it.
constexpr int kFriendFrames = 20000;
// The scripts' clock goes on by at most a 90 Hz frame a headset frame, so
// that the joiner's walk takes the same number of frames on any machine
// and never steps so far in one frame that the view blinks back onto the
// captain.
constexpr const char* kScriptPace = "90";
// Both heads start level and facing the same way, so that both copies lay
// the room over the world alike (the player's forward along the captain's
// facing) around captains that stand on the same spot.
constexpr const char* kHeadAhead = "head 0 1.65 0 0 0 0";
// The joiner walks two metres ahead in the room (its captain with it),
// then turns about to face the host, who keeps looking ahead.
constexpr const char* kHeadWalkedAhead = "head 0 1.65 -2 0 0 0";
constexpr const char* kHeadTurnedBack = "head 0 1.65 -2 180 0 0";
// How far off each copy waits to see the other before its capture: the
// joiner's walk over, whichever copy runs ahead.
constexpr const char* kSeenApart = "1.8";
// Headset frames the joiner holds still after its capture, for the host's.
constexpr int kJoinerHolds = 600;

// The antenna bulb's red, the colour of a friend whose active captain is
// the first; the bulb is drawn without light.
constexpr sample_colours::Rgb kRedBulb = {0xC2, 0x18, 0x0E};
bool red_bulb(const Px& c) { return near(c, kRedBulb, 24); }

std::string host_script() {
    return std::string("at 0\n") + kHandsIdle + kHeadAhead +
           "\nsync world 900\n"
           "at 0.01\nsync friend 900 " +
           kSeenApart +
           "\n"
           "at 0.02\nframes 20\n"
           "at 0.03\ncapture friend_host\n"
           "at 0.04\nsync nofriend 900\n"
           "at 0.05\nframes 20\n"
           "at 0.06\ncapture alone_host\n"
           "at 0.07\nframes 10\n"
           "at 0.08\nquit\n";
}

std::string joiner_script() {
    return std::string("at 0\n") + kHandsIdle + kHeadAhead +
           "\nsync world 900\n"
           "at 0.01\nframes 30\n"
           "at 0.02\n" +
           kHeadAhead + "\nat 3.02\n" + kHeadWalkedAhead + "\nat 4.02\n" + kHeadTurnedBack +
           "\nat 4.03\nsync friend 900 " + kSeenApart +
           "\n"
           "at 4.04\nframes 20\n"
           "at 4.05\ncapture friend_joiner\n"
           "at 4.06\nframes " +
           std::to_string(kJoinerHolds) +
           "\n"
           "at 4.07\nquit\n";
}

// The bulb's pixels in the middle of either eye (the capture holds both
// eyes side by side), where a friend standing level before the eyes is.
int bulb_pixels_ahead(const Picture& p) {
    int hits = 0;
    for (int eye = 0; eye < 2; ++eye) {
        const int half = p.width / 2, left = eye * half;
        for (int y = p.height * 3 / 10; y < p.height * 7 / 10; ++y)
            for (int x = left + half * 3 / 10; x < left + half * 7 / 10; ++x) hits += red_bulb(p.at(x, y));
    }
    return hits;
}

// Near-black pixels over the horizon in the middle of either eye: the sky
// there has none, and the friend's dark eyes stand below it. (Eye 1 once
// showed a black double of the bulb where eye 0's bulb had left its depth.)
int black_pixels_over_the_horizon(const Picture& p) {
    int hits = 0;
    for (int eye = 0; eye < 2; ++eye) {
        const int half = p.width / 2, left = eye * half;
        for (int y = p.height * 3 / 10; y < p.height * 52 / 100; ++y)
            for (int x = left + half * 3 / 10; x < left + half * 7 / 10; ++x) {
                const Px c = p.at(x, y);
                hits += c[0] < 24 && c[1] < 24 && c[2] < 24;
            }
    }
    return hits;
}

// A copy of the game in the emulated headset with its own installation,
// home and script, its friend link set by `net`.
struct FriendCopy {
    std::string name;
    fs::path inst, script, captures;
    PlayOptions options;
    GameRun run;
};

FriendCopy make_copy(const TempDir& tmp, const std::string& name, const std::string& script, const std::string& net,
                     const std::string& settings) {
    FriendCopy c;
    c.name = name;
    c.inst = tmp / ("games-" + name) / "Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, c.inst);
    EXPECT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    without_course_in_scene(c.inst);
    c.script = tmp / (name + ".txt");
    c.captures = tmp / (name + "-captures");
    writeFile(c.script, script);
    // Eye images at half the headset's size each way: the software
    // rasteriser's work is most of a run, and two run at once. The motion
    // warning, which comes up as play begins, was seen before: it would
    // stand before the friend.
    writeFile(c.inst / "zibbet_settings.conf", "vr_supersample = 0.5\nvr_cutsceneWarned = 1\n" + settings);
    c.options.frames = kFriendFrames;
    c.options.padScript = "";
    c.options.dumps = FrameDumps::None;
    c.options.env = {{"ZIBBET_VR", "emulate"},
                     {"BRIMWATER_NET", net},
                     {"HOME", (tmp / (name + "-home")).string()},
                     {"ZIBBET_VR_SCRIPT", c.script.string()},
                     {"ZIBBET_VR_SCRIPT_PACE", kScriptPace},
                     {"ZIBBET_VR_CAPTURE_DIR", c.captures.string()}};
    return c;
}

// Both copies play at once, each in a thread of its own that waits on it.
void play_both(const TempDir& tmp, FriendCopy& a, FriendCopy& b) {
    std::thread other([&] { b.run = play(tmp, b.inst, b.name, b.options); });
    a.run = play(tmp, a.inst, a.name, a.options);
    other.join();
}

std::string net_lines(const FriendCopy& c) { return lines_with(c.run.result.out, "[Net]"); }

// The text after `prefix` in the first line that holds it, up to `end`.
std::string field_after(const std::string& text, const std::string& prefix, char end) {
    const size_t at = text.find(prefix);
    if (at == std::string::npos) return "";
    const size_t from = at + prefix.size();
    return text.substr(from, text.find(end, from) - from);
}

// The farthest distance a status line drew the friend at, in metres (-1: never drawn).
double farthest_drawn(const std::string& lines) {
    const std::string drawn = "; the friend drawn ";
    double farthest = -1.0;
    for (size_t at = lines.find(drawn); at != std::string::npos; at = lines.find(drawn, at + 1))
        farthest = std::max(farthest, std::atof(lines.c_str() + at + drawn.size()));
    return farthest;
}

class SampleDiscFriendLink : public TempDirTest {};

} // namespace

TEST_F(SampleDiscFriendLink, TwoCopiesInTheHeadsetSeeEachOtherAndSayGoodbye) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const std::string port = std::to_string(freeLoopbackPort());
    FriendCopy host = make_copy(tmp, "friend-host", host_script(), "host:" + port, "");
    FriendCopy joiner = make_copy(tmp, "friend-joiner", joiner_script(), "join:127.0.0.1:" + port, "");
    for (FriendCopy* c : {&host, &joiner}) c->options.env["BRIMWATER_BOOT"] = "0";
    play_both(tmp, host, joiner);
    for (const FriendCopy* c : {&host, &joiner}) {
        SCOPED_TRACE(c->name);
        ASSERT_TRUE(c->run.result.exited_with(0))
            << exit_report(c->run.result) << TempDir::read(c->inst / "zibbet2_crash.log");
        EXPECT_EQ(lines_with(c->run.result.out, "PANIC"), "");
        EXPECT_EQ(missing_beyond(c->run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
            << "the sample disc lacks these";
        EXPECT_EQ(lines_with(c->run.result.out, "gave up waiting"), "") << lines_with(c->run.result.out, "[VR script");
    }
    const std::string h = net_lines(host), j = net_lines(joiner);

    // The room on loopback, and the knock that joined it: the host names
    // the joiner's own port and both name the same session.
    EXPECT_NE(h.find("[Net] hosting on 127.0.0.1:" + port +
                     " (loopback only), protocol 1, room key the built-in "
                     "loopback test key (set BRIMWATER_NET_KEY for a private room), up to 90 poses/s\n"),
              std::string::npos)
        << h;
    const std::string joinerPort = field_after(j, "[Net] joining 127.0.0.1:" + port + " from loopback port ", ',');
    ASSERT_FALSE(joinerPort.empty()) << j;
    const std::string hostSession =
        field_after(h, "[Net] a friend joined from loopback port " + joinerPort + " (session ", ')');
    const std::string joinerSession = field_after(j, "(session ", ')');
    EXPECT_EQ(hostSession.size(), 8u) << h;
    EXPECT_EQ(hostSession, joinerSession) << h << j;
    EXPECT_NE(j.find("[Net] joined the host after "), std::string::npos) << j;

    // The status line every 5 s while linked, the friend drawn on each side.
    for (const std::string* lines : {&h, &j}) {
        EXPECT_NE(lines->find("[Net] link: rtt "), std::string::npos) << *lines;
        EXPECT_GE(farthest_drawn(*lines), 1.8) << *lines;
        EXPECT_LE(farthest_drawn(*lines), 2.2) << *lines;
    }

    // Each eye shows the other player's antenna bulb, in the friend's red,
    // straight ahead where the other stands; the host's view without the
    // friend shows none there.
    Shot seen, seenBack, alone;
    ASSERT_TRUE(readPpm(host.captures / "friend_host.ppm", seen.picture)) << lines_with(host.run.result.out, "[VR");
    ASSERT_TRUE(readPpm(joiner.captures / "friend_joiner.ppm", seenBack.picture))
        << lines_with(joiner.run.result.out, "[VR");
    ASSERT_TRUE(readPpm(host.captures / "alone_host.ppm", alone.picture)) << lines_with(host.run.result.out, "[VR");
    keep_png(seen, "friend_seen_by_host");
    keep_png(seenBack, "friend_seen_by_joiner");
    keep_png(alone, "friend_gone_host");
    EXPECT_GE(bulb_pixels_ahead(seen.picture), 6) << "the joiner's bulb before the host's eyes";
    EXPECT_GE(bulb_pixels_ahead(seenBack.picture), 6) << "the host's bulb before the joiner's eyes";
    EXPECT_LT(bulb_pixels_ahead(alone.picture), bulb_pixels_ahead(seen.picture) / 3) << "no bulb once the friend left";
    EXPECT_EQ(black_pixels_over_the_horizon(seen.picture), 0) << "one bulb a friend, in each eye";
    EXPECT_EQ(black_pixels_over_the_horizon(seenBack.picture), 0) << "one bulb a friend, in each eye";

    // The joiner's quit path says goodbye; the host takes it and waits again.
    EXPECT_NE(j.find("[Net] leaving: goodbye sent to the friend\n"), std::string::npos) << j;
    const size_t left = h.find("[Net] the friend left (goodbye received)\n");
    EXPECT_NE(left, std::string::npos) << h;
    EXPECT_NE(h.find("[Net] waiting for a friend again on 127.0.0.1\n", left), std::string::npos) << h;
    EXPECT_EQ(h.find("timed out"), std::string::npos) << h;
}

TEST_F(SampleDiscFriendLink, CopiesGivenDifferentRoomKeysNeverLink) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const std::string port = std::to_string(freeLoopbackPort());
    // Both copies stay at the boot's screens for a few hundred frames: the
    // joiner knocks twice a second from its first headset frame on.
    const std::string script = "at 0\n" + std::string(kHandsIdle) + kHeadAhead + "\nframes 500\nat 0.01\nquit\n";
    FriendCopy host = make_copy(tmp, "keyed-host", script, "host:" + port, "");
    FriendCopy joiner =
        make_copy(tmp, "keyed-joiner", script, "join:127.0.0.1:" + port, "netRoomKey = another-room-entirely\n");
    host.options.env["BRIMWATER_NET_KEY"] = "one-room-only";
    play_both(tmp, host, joiner);
    for (const FriendCopy* c : {&host, &joiner}) {
        SCOPED_TRACE(c->name);
        ASSERT_TRUE(c->run.result.exited_with(0))
            << exit_report(c->run.result) << TempDir::read(c->inst / "zibbet2_crash.log");
        // Neither key is ever logged.
        EXPECT_EQ(c->run.result.out.find("one-room-only"), std::string::npos);
        EXPECT_EQ(c->run.result.out.find("another-room-entirely"), std::string::npos);
        EXPECT_EQ(c->run.result.out.find("joined"), std::string::npos) << net_lines(*c);
    }
    const std::string h = net_lines(host), j = net_lines(joiner);
    EXPECT_NE(h.find("room key from BRIMWATER_NET_KEY"), std::string::npos) << h;
    EXPECT_NE(j.find("room key from the settings (netRoomKey)"), std::string::npos) << j;
    const std::string ignored = field_after(h, "[Net] ignored ", ' ');
    EXPECT_GT(std::atoi(ignored.c_str()), 0) << h;
    EXPECT_NE(h.find("[Net] ignored " + ignored + " packet(s): " + ignored +
                     " without this room's key or session, 0 replayed, 0 malformed\n"),
              std::string::npos)
        << h;
}
