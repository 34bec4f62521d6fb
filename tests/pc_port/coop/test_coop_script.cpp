// The scripted player 2: the script's lines read into timed events, the
// values its numbers give the pad's axes, and the frame step driving SDL's
// own virtual controller in co-op play's time (each run in a forked child,
// SDL's state being the process's).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "pc_port/coop/coop_script.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using zbtest::ChildResult;

// Feeds script text to the parser and numbers to the axis conversions, comparing the results with
// tables worked out by hand, then plays whole scripts in forked children. In a child a reset takes
// the script's path and frame calls follow, with the clock passed in by the test, so no real time
// has to elapse. The child's return value becomes its exit status, and the parent checks that
// status and the printed lines.
struct Expected {
    double time;
    CoopScriptKind kind;
    int button;
    bool pressed;
};

TEST(CoopScriptLines, TheEventsInTimeOrderWithTapsReleasedLater) {
    const auto events = bw_coop_script_parse(
        "at 2\n"
        "tap a b  # both\n"
        "at 1\n"
        "press start\n"
        "release start\r\n"
        "\n"
        "at 2.1\n"
        "press x\n");
    // Each tapped button gives a press at 2.0 and a release 0.15 s later, so x at 2.1 lands
    // between them although its line comes last. Events of equal time keep the script's order:
    // start is pressed before it is released, both at 1.0.
    const Expected want[] = {
        {1.0, CoopScriptKind::button, SDL_CONTROLLER_BUTTON_START, true},
        {1.0, CoopScriptKind::button, SDL_CONTROLLER_BUTTON_START, false},
        {2.0, CoopScriptKind::button, SDL_CONTROLLER_BUTTON_A, true},
        {2.0, CoopScriptKind::button, SDL_CONTROLLER_BUTTON_B, true},
        {2.1, CoopScriptKind::button, SDL_CONTROLLER_BUTTON_X, true},
        {2.15, CoopScriptKind::button, SDL_CONTROLLER_BUTTON_A, false},
        {2.15, CoopScriptKind::button, SDL_CONTROLLER_BUTTON_B, false},
    };
    // Must stop the test on a mismatch: the loop runs over the parsed events, and a longer list
    // would read past the end of the table.
    ASSERT_EQ(events.size(), std::size(want));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_NEAR(events[i].time, want[i].time, 1e-9) << i;
        EXPECT_EQ(events[i].kind, want[i].kind) << i;
        EXPECT_EQ(events[i].button, want[i].button) << i;
        EXPECT_EQ(events[i].pressed, want[i].pressed) << i;
    }
}

TEST(CoopScriptLines, TextsNumbersAndWhatIsRefused) {
    testing::internal::CaptureStdout();
    const auto events = bw_coop_script_parse(
        "log hello  there\n"
        "stick 0.5\n"
        "trigger 0 1 9\n"
        "capture shot extra\n"
        "Tap a\n"
        "press a guide b\n"
        "unplug\n"
        "plugin");
    const std::string out = testing::internal::GetCapturedStdout();
    // Command names are case-sensitive, and a refused line is reported by its number while the
    // lines after it are still read.
    EXPECT_NE(out.find("[VR coop] P2 script line 5: unknown command 'Tap'\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[VR coop] P2 script line 6: unknown button 'guide'\n"), std::string::npos) << out;
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].kind, CoopScriptKind::logLine);
    // A log keeps everything after the command word, the leading space included, whereas capture
    // keeps only its first word.
    EXPECT_EQ(events[0].text, " hello  there");
    EXPECT_EQ(events[1].kind, CoopScriptKind::leftStick);
    EXPECT_EQ(events[1].value1, 0.5f);
    // A missing second number reads as 0; the surplus 9 on the trigger line is ignored.
    EXPECT_EQ(events[1].value2, 0.0f);
    EXPECT_EQ(events[2].kind, CoopScriptKind::triggers);
    EXPECT_EQ(events[2].value2, 1.0f);
    EXPECT_EQ(events[3].text, "shot");
    EXPECT_EQ(events[4].button, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(events[5].button, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(events[6].kind, CoopScriptKind::unplug);
    EXPECT_EQ(events[7].kind, CoopScriptKind::plugIn);
}

TEST(CoopScriptAxes, SticksAndTriggers) {
    // Sticks scale by 32767 and round: 0.5 gives 16383.5, so 16384, and -0.25 gives -8191.75, so
    // -8192. Triggers spread 0 to 1 over the whole axis range: 0.75 of 65535 is 49151.25, which
    // less 32768 leaves 16383. Values beyond the range are held at its ends, so 2 acts as 1 and a
    // negative trigger as 0.
    const struct {
        float v;
        int stick, trigger;
    } rows[] = {
        {0.5f, 16384, 0},        {1.0f, 32767, 32767},    {2.0f, 32767, 32767},  {0.0f, 0, -32768},
        {-1.0f, -32767, -32768}, {-0.25f, -8192, -32768}, {0.75f, 24575, 16383},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(bw_coop_script_stick_axis(r.v), r.stick) << r.v;
        EXPECT_EQ(bw_coop_script_trigger_axis(r.v), r.trigger) << r.v;
    }
    // A positive script y pushes up: the axis gets it negated.
    EXPECT_EQ(bw_coop_script_stick_axis(-1.0f), -32767);
}

// The harness over SDL's own virtual controller.
struct PadRun {
    SDL_Joystick* reader = nullptr;

    bool start(const std::string& path) {
        // As the start-up hints set it for a script: with a window open (a GL
        // case of this program may have made one) SDL would otherwise drop
        // the pad's input while the window lacks focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return false;
        bw_coop_script_reset_for_test(path.c_str());
        return true;
    }
    // The update must follow the script's step: SDL hands a virtual controller's new values to its
    // readers only when the joysticks are updated.
    void frame(bool coopPlay, double clock) {
        bw_coop_script_frame(coopPlay, clock);
        SDL_JoystickUpdate();
    }
    // The pad is asked for on each read because unplugging and plugging in replace it. SDL answers
    // 0 for a null pad, so a 0 alone does not prove that one is attached.
    int button(int b) const { return SDL_JoystickGetButton(bw_coop_script_pad(), b); }
    int axis(int a) const { return SDL_JoystickGetAxis(bw_coop_script_pad(), a); }
};

// Returns 1 for a failure so that the calls can be summed into the child's exit status; the text
// on stderr tells the parent which condition failed.
int checks(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "failed: %s\n", what);
    return ok ? 0 : 1;
}
#define PAD_CHECK(cond) failures += checks((cond), #cond)

TEST(CoopScriptPad, TheScriptPlaysOnTheTestPadInCoopPlaysTime) {
    zbtest::TempDir dir;
    const auto path = dir.write("p2.txt",
                                "at 2\ntap a\nstick 0.5 1\ntrigger 0 1\nlog hello\ncapture ../shot\n"
                                "at 2.4\ntrigger 0.5 0\nat 3\nunplug\nat 3.2\nplugin\n");
    ChildResult r = zbtest::run_forked([&] {
        int failures = 0;
        PadRun run;
        // Two failed checks would also exit with 2, but they leave "failed:" lines on stderr.
        if (!run.start(path.string())) return 2;
        // The clock stands still outside co-op play.
        for (double t = 0.0; t < 5.0; t += 0.5) run.frame(false, t);
        PAD_CHECK(bw_coop_script_clock() == 0.0 && bw_coop_script_played() == 0);
        PAD_CHECK(bw_coop_script_pad() != nullptr);
        PAD_CHECK(run.axis(4) == -32768 && run.axis(5) == -32768);
        double t = 5.0;
        // Steps a binary fraction long, so that the clock meets the events'
        // times exactly or passes them.
        constexpr double kStep = 1.0 / 64.0;
        // Steps until the script's clock has reached the given time, overshooting by less than one
        // step; the 1e-9 keeps rounding from adding a frame. It advances the shared t, so
        // successive calls continue from one another.
        auto playTo = [&](double coopSeconds) {
            while (bw_coop_script_clock() + 1e-9 < coopSeconds) run.frame(true, t += kStep);
        };
        run.frame(true, t);
        playTo(1.95);
        PAD_CHECK(run.button(SDL_CONTROLLER_BUTTON_A) == 0);
        playTo(2.0);
        PAD_CHECK(run.button(SDL_CONTROLLER_BUTTON_A) == 1);
        // The script's stick 0.5 1 arrives as 16384 and, with y negated, -32767.
        PAD_CHECK(run.axis(0) == 16384 && run.axis(1) == -32767);
        PAD_CHECK(run.axis(4) == -32768 && run.axis(5) == 32767);
        char name[8] = "x";
        PAD_CHECK(bw_coop_script_take_capture(name, sizeof name) && std::string(name) == "../shot");
        // Taking a capture also clears it, so one request yields one picture.
        PAD_CHECK(!bw_coop_script_take_capture(name, sizeof name));
        playTo(2.14);
        PAD_CHECK(run.button(SDL_CONTROLLER_BUTTON_A) == 1);
        playTo(2.15);
        PAD_CHECK(run.button(SDL_CONTROLLER_BUTTON_A) == 0);
        playTo(2.4);
        PAD_CHECK(run.axis(4) == 0 && run.axis(5) == -32768);
        // A long frame moves the script's clock by a tenth of a second.
        const double before = bw_coop_script_clock();
        // Three seconds pass here but the clock gains only 0.1, so it stays short of the unplug at
        // 3.0.
        run.frame(true, t += 3.0);
        PAD_CHECK(std::fabs(bw_coop_script_clock() - before - 0.1) < 1e-9);
        playTo(3.0);
        PAD_CHECK(bw_coop_script_pad() == nullptr && SDL_NumJoysticks() == 0);
        playTo(3.2);
        PAD_CHECK(bw_coop_script_pad() != nullptr && SDL_NumJoysticks() == 1);
        return failures;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    // The nine events are two from the tap and one from each of the other seven commands. The
    // lines are searched for separately, so their order in the output is not checked.
    for (const char* line :
         {"[VR coop] P2 script " /* path */, ": 9 events\n",
          "[VR coop] P2 test pad: attached (device 0, game controller yes)\n",
          "[VR coop] P2 script: co-op play begins: the script's clock starts\n",
          "[VR coop] P2 script: hello (at 2.0 s of co-op play)\n", "[VR coop] P2 script: capture ../shot\n",
          "[VR coop] P2 script: the pad unplugged (at 3.0 s of co-op play)\n",
          "[VR coop] P2 script: the pad plugged in again (at 3.2 s of co-op play)\n",
          "[VR coop] P2 pad at 3.2 s: left stick"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

// These four answers replace the device queries: one controller is present, and the false from the
// third makes the harness treat it as a real one.
bool startedNow() { return true; }
int onePad() { return 1; }
bool physical(int) { return false; }
const char* padName(int) { return "Desk pad"; }

TEST(CoopScriptPad, APhysicalControllerEndsTheRunWithStatusThree) {
    zbtest::TempDir dir;
    const auto path = dir.write("p2.txt", "tap a\n");
    ChildResult r = zbtest::run_forked([&] {
        bw_coop_script_set_devices({startedNow, onePad, physical, padName});
        bw_coop_script_reset_for_test(path.string().c_str());
        bw_coop_script_frame(true, 0.0);
        // Reached only if the frame call returns; the expected status 3 shows that the process
        // ended inside it.
        return 0;
    });
    EXPECT_TRUE(r.exited_with(3)) << r.out << r.err;
    EXPECT_NE(r.out.find("[VR coop] P2 test pad: a physical controller is connected and not filtered (Desk pad); "
                         "this scripted run stops here so it never reaches it\n"),
              std::string::npos)
        << r.out;
}

TEST(CoopScriptPad, AnUnreadableScriptOrNoneLeavesTheHarnessOff) {
    ChildResult r = zbtest::run_forked([] {
        if (SDL_Init(SDL_INIT_JOYSTICK) != 0) return 2;
        for (const char* path : {"", "/nonexistent/p2.txt"}) {
            bw_coop_script_reset_for_test(path);
            for (int i = 0; i < 3; ++i) bw_coop_script_frame(true, i * 0.05);
            if (bw_coop_script_pad() != nullptr || SDL_NumJoysticks() != 0) return 1;
        }
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("[VR coop] P2 script /nonexistent/p2.txt: cannot open\n"), std::string::npos) << r.out;
    // Searches again from just past the first match: the message must appear once, so neither the
    // later frames nor the empty path may print it.
    EXPECT_EQ(r.out.find("cannot open", r.out.find("cannot open") + 1), std::string::npos) << r.out;
}

} // namespace
