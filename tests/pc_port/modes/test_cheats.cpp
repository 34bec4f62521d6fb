// The unlock cheats from day 2 on, the area select's list-again request,
// the Ctrl+digit keys and the HUD toggle, the idle count and the trace.
#include <cstdlib>
#include <string>

#include <SDL.h>

#include "tests/pc_port/modes/rules_fixture.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Adds one helper to RulesTest: a poll at a chosen time whose printed text can be compared whole.
class Cheats : public RulesTest {
protected:
    // Sets the clock before the poll, so each test states its times outright. GoogleTest allows
    // one stdout capture at a time, so a test must not hold its own capture around this call.
    static std::string poll_at(uint32_t ticks) {
        world().ticks = ticks;
        CaptureStdout();
        cheats_poll();
        return GetCapturedStdout();
    }
};

constexpr const char* kDayOneLine =
    "[Brimwater] cheats: Unlock All Zones / All Onions wait for the end of day 1 (its "
    "tutorial plays as it is)\n";

TEST_F(Cheats, DayOneWaitsWithOneLineThenDayTwoOpensTheAreasInCourseOrder) {
    // The day counts from 0: value 0 is the day 1 of the message, and value 1 is day 2, when the
    // areas may open.
    settings().unlockZones = 1;
    world().day = 0;
    EXPECT_EQ(poll_at(5000), kDayOneLine);
    // A full second has passed since 5000, so the silence here comes from the line being said
    // already and not from the one-second limit.
    EXPECT_EQ(poll_at(6000), "") << "said once per program run";
    EXPECT_FALSE(world().courses[1]);
    world().day = 1;
    // The silent poll at 6000 also started a new second: 6500 is 1500 ms after the first poll but
    // 500 ms after the second. At 7000 the second is full and the areas open.
    EXPECT_EQ(poll_at(6500), "") << "at most once a second";
    EXPECT_EQ(poll_at(7000), "[Brimwater] cheats: opened Morning Thicket, Puzzling Mere, Longing Heath (in play)\n");
    EXPECT_TRUE(world().courses[1] && world().courses[2] && world().courses[3]);
    EXPECT_TRUE(world().given.empty()) << "All Onions is off";
}

TEST_F(Cheats, EachCheatWritesOnlyWhatIsMissingAndSaysSo) {
    // Course 2 open beforehand must drop Puzzling Mere from the line, and Onion 1 found beforehand
    // must drop red. The remaining names keep their order.
    const struct {
        const char* name;
        int zones, onions;
        bool course2Open, redFound;
        const char* line; // null: nothing changes
    } kCases[] = {
        {"both", 1, 1, false, false,
         "[Brimwater] cheats: opened Morning Thicket, Puzzling Mere, Longing Heath; the Onions given: red, yellow, "
         "blue (the area select opens)\n"},
        {"some granted", 1, 1, true, true,
         "[Brimwater] cheats: opened Morning Thicket, Longing Heath; the Onions given: yellow, blue (the area select "
         "opens)\n"},
        {"onions only", 0, 1, false, false,
         "[Brimwater] cheats: the Onions given: red, yellow, blue (the area select "
         "opens)\n"},
        {"neither on", 0, 0, false, false, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case also empties the list of given Onions, so a grant from the case
        // before cannot be mistaken for one of this case.
        world() = RulesWorld{};
        world().courses[2] = c.course2Open;
        world().onions[1] = c.redFound;
        settings().unlockZones = c.zones;
        settings().allOnions = c.onions;
        CaptureStdout();
        // The return value tells whether anything was granted, so it has to agree with whether a
        // line is printed.
        EXPECT_EQ(cheats_on_area_select(), c.line != nullptr);
        EXPECT_EQ(GetCapturedStdout(), c.line ? c.line : "");
        if (!c.onions) continue;
        // A copy, not a reference: the second call below could append to the same list, and the
        // comparison would then hold whatever happened.
        const std::vector<int> after = world().given;
        CaptureStdout();
        EXPECT_FALSE(cheats_on_area_select()) << "everything granted already";
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_EQ(world().given, after) << "each Onion given once";
    }
}

TEST_F(Cheats, OutsideStoryPlayNothingIsTouched) {
    // Both cheats stay on for both cases, so the one condition that take() removes from the fresh
    // world is what stops them.
    settings().unlockZones = settings().allOnions = 1;
    const struct {
        const char* name;
        void (*take)();
    } kCases[] = {
        {"no play data", [] { world().playData = false; }},
        {"not the story", [] { world().story = false; }},
    };
    for (const auto& c : kCases) {
        world() = RulesWorld{};
        c.take();
        CaptureStdout();
        EXPECT_FALSE(cheats_apply_unlocks("in play")) << c.name;
        EXPECT_EQ(GetCapturedStdout(), "") << c.name << ": not even the day-1 line";
        EXPECT_FALSE(world().courses[1]) << c.name;
    }
}

TEST_F(Cheats, SwitchedOnInTheMenuTheAreaSelectListsAgainOnce) {
    // This capture spans the call that changes nothing and the one that grants, hence the search
    // for a part of the text further down.
    CaptureStdout();
    EXPECT_FALSE(cheats_on_settings_change()) << "nothing switched on";
    EXPECT_FALSE(cheats_take_refresh());
    settings().allOnions = 1;
    EXPECT_TRUE(cheats_on_settings_change());
    EXPECT_NE(GetCapturedStdout().find("the Onions given: red, yellow, blue (switched on in the settings)"),
              std::string::npos);
    EXPECT_TRUE(cheats_take_refresh());
    EXPECT_FALSE(cheats_take_refresh()) << "taken once";
    CaptureStdout();
    settings().unlockZones = 1;
    // The areas open at once on the settings change, and a list-again request is left pending for
    // the checks below.
    EXPECT_TRUE(cheats_on_settings_change());
    EXPECT_TRUE(cheats_on_area_select() == false) << "the areas are open already";
    // Opening the area select drops the pending request even though it granted nothing, so the
    // list is not built a second time.
    EXPECT_FALSE(cheats_take_refresh()) << "the area select opening lists them anyway";
    // Ends the capture, since the next CaptureStdout in the program would fail while this one is
    // open. The text itself is not checked.
    GetCapturedStdout();
}

// ---- the debug keys and the HUD ----

class DebugKeys : public RulesTest {
protected:
    static void hold(int scancode, bool down) { world().keys[scancode] = down; }
};

// The hook fires on the frame where Ctrl and the digit first are down together. Releasing either
// one arms it again, and the order in which they go down does not matter.
TEST_F(DebugKeys, CtrlWithADigitFiresOncePerPress) {
    // One frame per row: the keys held, whether Ctrl+1 fires.
    const struct {
        bool ctrl, one;
        bool fires;
    } kFrames[] = {
        {true, true, true},   // Ctrl+1 goes down
        {true, true, false},  // held
        {true, true, false},  // held
        {false, true, false}, // Ctrl let go: re-armed
        {true, true, true},   // Ctrl again on the held 1
        {true, false, false}, // 1 let go
        {false, true, false}, // 1 first ...
        {true, true, true},   // ... then Ctrl
    };
    int frame = 0;
    // The hook is called on the frames that must not fire too: it remembers the previous state
    // between calls, and a release it is never asked about would go unnoticed.
    for (const auto& f : kFrames) {
        hold(SDL_SCANCODE_LCTRL, f.ctrl);
        hold(SDL_SCANCODE_1, f.one);
        EXPECT_EQ(hooks_ctrl_digit_pressed(1), f.fires) << "frame " << frame;
        ++frame;
    }
    // With the left Ctrl key up, the modifier flag alone has to stand for Ctrl in the checks that
    // follow.
    hold(SDL_SCANCODE_LCTRL, false);
    world().modifiers = KMOD_RCTRL; // the right Ctrl, as SDL's modifiers say it
    hold(SDL_SCANCODE_1, false);
    hold(SDL_SCANCODE_9, true);
    EXPECT_TRUE(hooks_ctrl_digit_pressed(9));
    EXPECT_FALSE(hooks_ctrl_digit_pressed(1));
    EXPECT_FALSE(hooks_ctrl_digit_pressed(0)) << "digits 1..9 only";
    EXPECT_FALSE(hooks_ctrl_digit_pressed(10));
}

TEST_F(DebugKeys, TheHudToggleSaysWhichWayItWent) {
    EXPECT_FALSE(hooks_hud_hidden());
    CaptureStderr();
    // Two toggles lead from shown to hidden and back. The message goes to stderr, and
    // hooks_hud_hidden must agree with it after each one.
    hooks_toggle_hud();
    EXPECT_EQ(GetCapturedStderr(), "[RECORD] HUD hidden\n");
    EXPECT_TRUE(hooks_hud_hidden());
    CaptureStderr();
    hooks_toggle_hud();
    EXPECT_EQ(GetCapturedStderr(), "[RECORD] HUD shown\n");
    EXPECT_FALSE(hooks_hud_hidden());
}

// Unlike the Ctrl+digit hook this one keeps no memory: it answers true on every call while the key
// is down.
TEST_F(DebugKeys, F6ReadsTheKeyAsHeld) {
    EXPECT_FALSE(record_f6_down());
    hold(SDL_SCANCODE_F6, true);
    EXPECT_TRUE(record_f6_down());
    EXPECT_TRUE(record_f6_down()) << "the caller finds the frame it goes down";
}

// ---- the idle count and the trace ----

RulesZibbi zibbi(bool alive, bool hidden, int action) {
    // Fields not set here keep their defaults, which the trace test relies on for its follower:
    // kind 0, state 0 and position (0, 0, 0).
    RulesZibbi z;
    z.alive = alive;
    z.hidden = hidden;
    z.action = action;
    return z;
}

TEST_F(RulesTest, TheIdleCountTakesTheFreeVisibleLivingZibbisEvery200Ms) {
    // Of these five, the first two count. The third is hidden, the fourth is dead and the fifth
    // has action 0, so it is not free.
    world().zibbis = {zibbi(true, false, 1), zibbi(true, false, 1), zibbi(true, true, 1), zibbi(false, false, 1),
                      zibbi(true, false, 0)};
    settings().idleCounter = 1;
    hooks_count_idle();
    EXPECT_EQ(hooks_idle_count(), 2);
    world().zibbis.push_back(zibbi(true, false, 1));
    // 199 ms after the first count the old figure 2 still stands. One more millisecond makes 200
    // and the new Zibbi is counted.
    world().ticks += 199;
    hooks_count_idle();
    EXPECT_EQ(hooks_idle_count(), 2) << "not yet 200 ms";
    world().ticks += 1;
    hooks_count_idle();
    EXPECT_EQ(hooks_idle_count(), 3);
    // The store answers the setting off while a speedrun runs as well.
    settings().idleCounter = 0;
    // The interval has to pass here as well, so that the count is due again and 0 replaces the
    // earlier 3.
    world().ticks += 200;
    hooks_count_idle();
    EXPECT_EQ(hooks_idle_count(), 0);
    settings().idleCounter = 1;
    // The three idle Zibbis are still in the list and the setting is on again, so the missing
    // manager alone accounts for the 0.
    world().zibbiMgr = false;
    world().ticks += 200;
    hooks_count_idle();
    EXPECT_EQ(hooks_idle_count(), 0) << "no Zibbi manager";
}

TEST_F(RulesTest, TheTraceWritesTheLiveZibbisOnlyWithItsSwitch) {
    // Only the address matters: the trace prints the pointer, and the expected line is built from
    // the same one.
    static int captain = 0;
    RulesZibbi swimmer = zibbi(true, false, 1);
    swimmer.kind = 2;
    swimmer.state = 5;
    // Positions are printed rounded to whole numbers: 10.4 becomes 10 and -3.6 becomes -4.
    swimmer.x = 10.4f;
    swimmer.y = -3.6f;
    swimmer.z = 200.0f;
    swimmer.inWater = true;
    RulesZibbi follower = zibbi(true, true, 0);
    follower.captain = &captain;
    // The dead Zibbi comes first on purpose. The swimmer behind it still gets number 0, so numbers
    // count the live ones and are not list positions.
    world().zibbis = {zibbi(false, false, 1), swimmer, follower};

    unsetenv("ZIBBET2_ZIBBI_TRACE");
    CaptureStderr();
    hooks_creature_trace();
    EXPECT_EQ(GetCapturedStderr(), "");

    cheats_reset(); // the switch is read at the first call of a run
    setenv("ZIBBET2_ZIBBI_TRACE", "", 1);
    CaptureStderr();
    hooks_creature_trace();
    // 999 ms is just short of the next second, so the second call adds nothing and the output
    // holds one set of lines.
    world().ticks += 999;
    hooks_creature_trace();
    const std::string out = GetCapturedStderr();
    unsetenv("ZIBBET2_ZIBBI_TRACE");
    char followerLine[160];
    std::snprintf(followerLine, sizeof followerLine,
                  "[ZIBBI] #1 kind=0 state=0 action=0 pos=(0, 0, 0) water=0 visible=0 navi=%p\n",
                  static_cast<const void*>(&captain));
    // How %p prints a null pointer differs between C libraries, so the expected text is made with
    // the same format instead of being written out.
    char noCaptain[32];
    std::snprintf(noCaptain, sizeof noCaptain, "%p", static_cast<const void*>(nullptr));
    EXPECT_EQ(out, std::string("[ZIBBI] #0 kind=2 state=5 action=1 pos=(10, -4, 200) water=1 visible=1 navi=") +
                       noCaptain + "\n" + followerLine)
        << "once a second, live ones only, numbered from 0";
}

} // namespace
