// Speedrun mode from the real start: the title menu's speedrun row, the
// Speedrun screen's Start, the run clock over play and a LiveSplit Server
// of the test's own following the run; the test key ends the day (a split),
// and the reset held a second starts the next run at once.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/e2e/e2e_text.h"
#include "tests/support/sample_disc.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

// A LiveSplit Server stand-in on 127.0.0.1: it takes every connection the
// game makes, one after another, and keeps what each sent.
class Listener {
public:
    Listener() {
        fd_ = zbtest::listenOnLoopback(&port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~Listener() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    std::string received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }

private:
    // Polls with a short limit so that the test's end stops it.
    void serve() {
        int peer = -1;
        while (!stop_) {
            pollfd p[2] = {{fd_, POLLIN, 0}, {peer, POLLIN, 0}};
            if (::poll(p, peer >= 0 ? 2 : 1, 100) <= 0) continue;
            if (p[0].revents & POLLIN) {
                if (peer >= 0) ::close(peer);
                peer = ::accept(fd_, nullptr, nullptr);
                continue;
            }
            char buf[512];
            const ssize_t got = ::recv(peer, buf, sizeof buf, 0);
            if (got <= 0) {
                ::close(peer);
                peer = -1;
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            text_.append(buf, size_t(got));
        }
        if (peer >= 0) ::close(peer);
    }
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string text_;
    std::thread thread_;
};

// The title's press start takes Start at 620; Down presses take the menu's
// cursor to its last row (the randomizer) while it waits, Up to the speedrun
// row and A at 960 chooses it. The story section starts about frame 1100
// with the Speedrun screen on its Start (its introduction marked read in the
// settings file): A from 1150 starts the run and the new game's opening
// movie; the later presses land in play. F6 (the speedrun's test key, on
// with ZIBBET_SR_DEBUG) ends the first day from 2000 on (a speedrun keeps
// the game's own day length, whatever the settings say); from 2600 the
// reset key (F5, the action's default) is held for 60 frames, more than a
// second on any machine this runs on and less than the fresh section takes
// to start the next run. The run ends at 3300, in the next run's movie.
constexpr int kSpeedrunFrames = 3300;
constexpr int kRunStartFrom = 1150;

std::string speedrunScript() {
    std::string script = kPadScript;
    script += ",620:S";
    for (int frame = 640; frame <= 900; frame += 10) script += "," + std::to_string(frame) + ":D";
    script += ",930:U,960:A";
    for (int frame = kRunStartFrom; frame <= 1500; frame += 40) script += "," + std::to_string(frame) + ":A";
    for (int frame = 2000; frame <= 2200; frame += 100) script += "," + std::to_string(frame) + ":k63";
    for (int frame = 2600; frame <= 2660; frame += 5) script += "," + std::to_string(frame) + ":k62";
    return script;
}

// The clock's text (its gradient from 0xe1ffff to 0xaae1eb, its thin
// letters softened over the dark panel: lighter than the panel, bluer than
// red) in the clock panel's box, a line of the clock's letters ("0:08.497":
// eight, the last one cut by the box), and the link's dot right of it in the
// "ahead" green: the overlay's units are the 2D space's (480 to the
// height).
bool clock_text(const Px& c) { return c[1] > 60 && c[2] > 60 && c[0] * 10 <= c[2] * 9; }
bool link_up_green(const Px& c) { return near(c, {0x50, 0xe1, 0x6e}, 40); }
bool clock_digits(const Picture& p) {
    const std::vector<InkLine> lines = ink_lines(ink_in_2d_box(p, 18, 13, 70, 34, clock_text));
    return lines.size() == 1 && lines[0].letters.size() >= 6;
}
bool clock_panel_at_its_place(const Picture& p) {
    return share_in_2d_box(p, 18, 13, 70, 34, clock_text) > 0.1 && clock_digits(p) && // the clock's digits
           share_in_2d_box(p, 0, 13, 12, 34, clock_text) == 0.0 &&                    // left of the panel: none
           share_in_2d_box(p, 18, 0, 70, 6, clock_text) == 0.0 &&                     // above it: none
           share_in_2d_box(p, 40, 18, 240, 31, link_up_green) > 0.002;
}

class SampleDiscSpeedrun : public TempDirTest {};

} // namespace

TEST_F(SampleDiscSpeedrun, TheSpeedrunRowStartsATimedRunThatSplitsAndResets) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    Listener listener;
    writeFile(inst / "zibbet_settings.conf",
              "speedrunIntroHidden = 1\nspeedrunLiveSplit = 1\n"
              "speedrunLsHost = 127.0.0.1\nspeedrunLsPort = " +
                  std::to_string(listener.port()) + "\n");
    PlayOptions options;
    options.frames = kSpeedrunFrames;
    options.padScript = speedrunScript();
    // The run's timer and its link to the listener go by the clock: the
    // frames take as long as in play.
    options.draws = FrameDraws::Every;
    options.env = {{"ZIBBET_SR_DEBUG", "1"},
                   {"ZIBBET_FRAME_DUMP_FROM", std::to_string(kRunStartFrom)},
                   {"ZIBBET_FRAME_DUMP_TO", "1800"}};
    const GameRun run = play(tmp, inst, "speedrun", options);
    const std::string& out = run.result.out;
    const std::string& err = run.result.err;
    const std::string sent = listener.received();
    keep_text(out + "\n---- error stream\n" + err + "\n---- the listener's\n" + sent, "speedrun_log");
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "Title menu selected"), "[PC Port] Title menu selected id=6 (Story=0 Challenge=1)\n");
    // The run, its day's end, the reset and the next run.
    EXPECT_EQ(count_of(out, "[Speedrun] Pay Off Debt: run started\n"), 2u) << out;
    EXPECT_EQ(count_of(out, "[Speedrun] reset\n"), 1u) << out;
    EXPECT_EQ(count_of(err, "[Speedrun] split 1 \"Hollow of Quiet 1\": "), 1u) << err;
    EXPECT_NE(out.find("[SR debug] F6 (running=1)\n"), std::string::npos);
    // The listener: "reset" as the link came up before the run, the start
    // sequence, the day's split at its time, the reset and the next start.
    const std::string start = "reset\r\nstarttimer\r\ninitgametime\r\nsetgametime 0:00:00.000\r\n";
    const size_t first = sent.find(start), split = sent.find("split\r\n");
    ASSERT_NE(first, std::string::npos) << sent;
    ASSERT_NE(split, std::string::npos) << sent;
    EXPECT_EQ(sent.substr(0, first), "reset\r\n");
    // Its time as the log writes it: "setgametime 0:01:03.877" is "1:03.877".
    const std::string setTime = sent.substr(first + start.size(), split - first - start.size());
    ASSERT_EQ(setTime.rfind("setgametime 0:", 0), 0u) << sent;
    std::string logTime = setTime.substr(14, 9);
    if (logTime[0] == '0') logTime.erase(0, 1);
    EXPECT_NE(err.find("[Speedrun] split 1 \"Hollow of Quiet 1\": " + logTime), std::string::npos) << setTime << err;
    EXPECT_EQ(sent.substr(split), "split\r\nreset\r\n" + start);
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    // The first frames of the run show the clock panel at its place.
    const std::vector<Shot> shots = read_shots(run.dumps, 1800, kRunStartFrom);
    const Shot* clock = nullptr;
    for (const Shot& s : shots)
        if (!clock && clock_panel_at_its_place(s.picture)) clock = &s;
    ASSERT_TRUE(clock) << "no frame of the run shows the clock panel at its place";
    keep_png(*clock, "speedrun_clock");
    EXPECT_LT(clock->frame, 1500);
}
