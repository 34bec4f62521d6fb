// The headset page's focus and laser step on the rows' fake: the clock is
// the fake's, the laser point and press are scripted as the VR page would
// hand them over.
#include "pc_port/settings/menu/menu_focus.h"
#include "pc_port/settings/menu/menu_input.h"
#include "pc_port/settings/menu/menu_list_layout.h"
#include "pc_port/settings/menu/menu_pages.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/vr_pages/vr_page_frame.h"
#include "pc_port/settings/vr_pages/vr_page_layout.h"
#include "tests/pc_port/settings/rows/rows_fake.h"

using namespace rowstest;

namespace {

// Runs the headset page without a headset: a test writes the laser, the press state and the raw
// buttons into the shared state, then calls one step at a time. Time moves when the test adds to
// `fake.now`.
class FocusPage : public RowsTest {
protected:
    void SetUp() override {
        RowsTest::SetUp();
        f1menu_layout() = f1menu_layout_for(MenuMode::Headset);
        f1menu_set_open(true);
        // Starts the guard against early presses at the fake's present time; the 300 ms added
        // below exceed its 250 ms, so the other tests' presses count.
        f1menu_focus_opened(fake.now);
        f1menu_set_current_tab(kTabVr);
        vr_page_reset();
        // Cleared so that a button bit left by an earlier test is not taken for a held button.
        f1menu_input_state().vrBitsRaw = 0;
        fake.now += 300; // past the opening guard
        step();          // the first focus line
    }
    // Undoes this fixture's globals first and leaves the services for last, because the base
    // `TearDown` takes the fake away.
    void TearDown() override {
        f1menu_set_open(false);
        f1menu_laser() = LaserState{};
        f1menu_layout() = MenuLayout{};
        f1menu_input_state().vrBitsRaw = 0;
        vr_page_reset();
        RowsTest::TearDown();
    }
    // With no argument this is a frame in which no button was pressed; the laser and the held
    // buttons are still read from the shared state.
    void step(FocusInput in = {}) { f1menu_focus_laser_step(in); }
    // Captures the output of exactly one step. GoogleTest allows one capture of stdout at a time,
    // so a test that captures several steps together must use `step` inside its own capture.
    std::string stepLogged(FocusInput in = {}) {
        testing::internal::CaptureStdout();
        step(in);
        return testing::internal::GetCapturedStdout();
    }
    // The laser's point as the page hands it over, awake, and the trigger.
    void point(int x, int y, int press = 0) {
        LaserState& l = f1menu_laser();
        l.onPage = true;
        l.awake = true;
        // Stamped with the present time, so a test that moves the clock calls `point` again to
        // hand over a fresh laser point.
        l.updatedMs = fake.now;
        l.px = x;
        l.py = y;
        // In these tests 1 is the frame of the pull, 2 a trigger still held and 0 a trigger let
        // go.
        vr_page_state().pressState = press;
    }
    // Begins a gesture: the start point is stored beside the current one, and `laserPull` marks
    // the pull itself. Follow it with `point` at press 2 to drag or press 0 to let go.
    void pull(int x, int y) {
        point(x, y, 1);
        f1menu_laser().pullX = x;
        f1menu_laser().pullY = y;
        FocusInput in;
        in.laserPull = true;
        step(in);
    }
    // Two row entries one after the other on the laid list: the first's top.
    int twoRowsTop(int* first) {
        // Works on the list as scrolled now and skips headings, because the drag tests need two
        // neighbours that are both rows. Gives -1 and leaves `first` alone when no such pair is
        // laid out.
        int entries[kMenuMaxEntries];
        const int n = f1menu_build_entries(kTabVr, entries);
        LaidEntry laid[kPageMaxLaid];
        const int k = f1menu_lay_entries(entries, n, flow().scrollRow, laid);
        for (int i = 0; i + 1 < k; ++i)
            if (!f1menu_entry_is_heading(laid[i].entry) && !f1menu_entry_is_heading(laid[i + 1].entry)) {
                *first = laid[i].entry;
                return laid[i].top;
            }
        return -1;
    }
    MenuFlowState& flow() { return f1menu_flow_state(); }
};

} // namespace

TEST_F(FocusPage, APressInTheFirstQuarterSecondIsIgnored) {
    // Opened again because `SetUp` has already gone past the guard.
    f1menu_focus_opened(fake.now);
    fake.now += 249;
    FocusInput in;
    in.accept = true;
    EXPECT_NE(stepLogged(in).find("[PC Settings] (a press in the page's first 0.25 s: ignored)\n"), std::string::npos);
    // The ignored press is not kept for later: the next step without a button has nothing to
    // report.
    EXPECT_EQ(stepLogged(), "");
    // Now 250 ms since opening, the first moment at which a press counts, so the limit itself lies
    // outside the guard.
    fake.now += 1;
    EXPECT_EQ(stepLogged(in).find("first 0.25 s"), std::string::npos);
}

TEST_F(FocusPage, UpFromTheFirstRowReachesTheTabsAndDownFromTheLastTheQuickBar) {
    FocusInput up;
    up.up = true;
    // Row 0 has nothing above it, so Up must leave the list for the tabs.
    flow().focusRow = 0;
    step(up);
    EXPECT_TRUE(f1menu_focus_state().tabBarFocus);
    // A step reports the focus it finds before it moves it, so the move made above appears in the
    // log of this one.
    EXPECT_EQ(stepLogged(), "[PC Settings] focus: the tabs\n") << "logged by the next step";
    FocusInput down;
    down.down = true;
    step(down); // leaves the tab bar
    EXPECT_FALSE(f1menu_focus_state().tabBarFocus);
    // Put on the last row directly, so one Down is enough to leave the list at its lower end.
    flow().focusRow = f1menu_row_count(kTabVr) - 1;
    step(down);
    EXPECT_EQ(f1menu_focus_state().quickFocus, 0);
    EXPECT_EQ(stepLogged(), "[PC Settings] focus: quick bar > Recenter\n");
    // Up leads from the quick bar back into the list; -1 says that no quick entry holds the focus.
    step(up);
    EXPECT_EQ(f1menu_focus_state().quickFocus, -1);
}

TEST_F(FocusPage, AStickPushPutsTheLaserToSleepUntilTheHandMoves) {
    // The laser is awake at (200, 100) when the stick moves; that point is what the later movement
    // is measured from.
    point(200, 100);
    FocusInput down;
    down.down = true;
    EXPECT_NE(stepLogged(down).find("[PC Settings] laser asleep (the stick took the focus)\n"), std::string::npos);
    // The second push finds the laser already asleep, so the line does not come again.
    EXPECT_EQ(stepLogged(down).find("laser asleep"), std::string::npos) << "once";
    LaserState& l = f1menu_laser();
    EXPECT_FALSE(l.awake);
    l.updatedMs = fake.now;
    l.px = 205;
    // The shifts across and down are added: 5 + 4 = 9 is not enough.
    l.py = 104; // 9 px: still asleep
    step();
    EXPECT_FALSE(l.awake);
    // One more pixel across makes 6 + 4 = 10, which counts as the hand moving.
    l.px = 206;
    EXPECT_NE(stepLogged().find("[PC Settings] laser awake (the hand moved)\n"), std::string::npos);
    EXPECT_TRUE(l.awake);
}

TEST_F(FocusPage, ATapThatDriftsTwelvePixelsBecomesASwipe) {
    int row = -1;
    const int top = twoRowsTop(&row);
    ASSERT_GE(top, 0);
    // A pull starts as a tap; what the dot does before the trigger is let go decides whether it
    // remains one.
    pull(100, top + 10);
    EXPECT_EQ(f1menu_focus_state().gesture, LaserGesture::Tap);
    // From top + 10 to top + 22 is 12 px straight down, just enough to turn the tap into a scroll.
    point(100, top + 22, 2);
    EXPECT_EQ(stepLogged(), "[PC Settings] laser: a swipe scrolls the list\n");
    EXPECT_EQ(f1menu_focus_state().gesture, LaserGesture::Swipe);
}

TEST_F(FocusPage, ATapDriftingSidewaysOntoTheNextRowIsCancelled) {
    int row = -1;
    const int top = twoRowsTop(&row);
    ASSERT_GE(top, 0);
    // Starts 30 px into the row, near its lower edge, so a small drift is enough to reach the next
    // one.
    pull(100, top + 30);
    // 8 px down is short of the 12 px a swipe needs, and 30 px across outweighs it. The dot is on
    // another row, so it can be neither swipe nor tap.
    point(130, top + 38, 2); // the next row, more across than down
    EXPECT_EQ(stepLogged(), "[PC Settings] laser: the tap is cancelled (the dot left what it began on)\n");
    EXPECT_EQ(f1menu_focus_state().gesture, LaserGesture::Cancelled);
    // Letting go ends the cancelled gesture without a tap, and the next pull can start from None.
    point(130, top + 38, 0);
    step();
    EXPECT_EQ(f1menu_focus_state().gesture, LaserGesture::None);
    EXPECT_EQ(flow().focusRow, 0) << "nothing was tapped";
}

TEST_F(FocusPage, ALetGoTapFocusesTheRow) {
    int row = -1;
    const int top = twoRowsTop(&row);
    pull(100, top + 10);
    // The focus moves on letting go, not on the pull, because until then the gesture may still
    // become a swipe.
    point(100, top + 10, 0);
    step();
    EXPECT_EQ(flow().focusRow, row);
}

// The list follows the hand at 34 px an entry, so 68 px is two. Pulling down from item 3 gives 3 -
// 2 = 1; from item 1 it would give -1 and stops at 0. Pulling up from last - 1 stops at last.
TEST_F(FocusPage, ASixtyEightPixelSwipeMovesTwoEntriesNeverPastAnEnd) {
    const int last = f1menu_max_scroll();
    ASSERT_GE(last, 4);
    struct {
        int from, dy, expected;
    } const cases[] = {{3, 68, 1}, {3, -68, 5}, {1, 68, 0}, {last - 1, -68, last}};
    for (const auto& c : cases) {
        flow().scrollRow = c.from;
        // Chosen so both ends of the drag stay on the list: 80 + 68 = 148 going down and 230 - 68
        // = 162 going up.
        const int y = c.dy > 0 ? 80 : 230;
        pull(100, y);
        point(100, y + c.dy, 2);
        testing::internal::CaptureStdout();
        // Two steps are needed with the same point: the first merely changes the gesture from tap
        // to swipe, and the list moves in the second.
        step(); // becomes a swipe
        step(); // scrolls
        // The closing line with the list's position is written when the trigger is let go, so the
        // capture has to include this step.
        point(100, y + c.dy, 0);
        step(); // let go
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(flow().scrollRow, c.expected) << c.from << " " << c.dy;
        EXPECT_NE(log.find("[PC Settings] laser: a swipe let go, the list at item " + std::to_string(c.expected) +
                           " of " + std::to_string(last) + "\n"),
                  std::string::npos)
            << log;
    }
}

TEST_F(FocusPage, HoldingAOnTheExperienceQuestionSwitchesAfterASecond) {
    pcvr::VrSettings& v = settings_menu_copy.vr;
    // With these four off and the other two on, the step to the left has something to change, so
    // it opens the question instead of passing without one.
    v.zibbetNotice = v.waveRecruit = v.petUpClose = v.zibbetQuirks = false;
    v.easterEggs = v.sunsetHaptics = true;
    const int row = rowOf(kTabVr, kVrExperience);
    testing::internal::CaptureStdout();
    f1menu_row_step(kTabVr, row, -1);
    ASSERT_TRUE(f1menu_experience_ask().open);
    // The hold is read from the raw button bits, not from `accept`, since it needs to know that
    // the button is still down.
    f1menu_input_state().vrBitsRaw = 0x100;
    step();
    fake.now += 900;
    step();
    // 900 ms is not enough, and letting go throws it away. Were the time added up, the 999 ms of
    // the next hold would already switch.
    f1menu_input_state().vrBitsRaw = 0; // let go at 0.9 s
    step();
    f1menu_input_state().vrBitsRaw = 0x100;
    step();
    fake.now += 999;
    step();
    EXPECT_TRUE(f1menu_experience_ask().open) << "the second starts again";
    // 1000 ms since the second hold began: the limit itself is enough.
    fake.now += 1;
    step();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(f1menu_experience_ask().open);
    EXPECT_NE(log.find("[PC Settings] Experience: switched to Classic (A held 1 s)\n"), std::string::npos) << log;
    EXPECT_FALSE(v.easterEggs);
}

TEST_F(FocusPage, TheExperienceQuestionCancelsByItsDeadlineOrBack) {
    pcvr::VrSettings& v = settings_menu_copy.vr;
    v.easterEggs = true;
    const int row = rowOf(kTabVr, kVrExperience);
    testing::internal::CaptureStdout();
    f1menu_row_step(kTabVr, row, -1);
    // Exactly the question's 10 s; the deadline counts as passed when it is reached.
    fake.now += 10000;
    step();
    FocusInput back;
    back.back = true;
    // The first question ended without a switch, so the same step opens a new one, which the back
    // button then ends. One capture covers both endings.
    f1menu_row_step(kTabVr, row, -1);
    step(back);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[PC Settings] Experience: not switched (no answer in 10 s)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[PC Settings] Experience: not switched (back)\n"), std::string::npos) << log;
    EXPECT_TRUE(v.easterEggs);
}

TEST_F(FocusPage, TheResolutionQuestionRevertsByItselfAfterTenSeconds) {
    // The question is filled in by hand here, which tests its deadline apart from the row that
    // normally opens it.
    RenderResolutionQuestion& q = flow().question;
    settings_menu_copy.vr.supersample = 1.5f;
    q.open = true;
    // The value to go back to. The menu copy already holds 1.5, so the revert must bring 1.0,
    // shown as 100%, into the copy.
    q.old = 1.0f;
    q.deadlineMs = fake.now + 10000;
    // One millisecond before the deadline nothing happens and nothing is logged.
    fake.now += 9999;
    EXPECT_EQ(stepLogged(), "");
    fake.now += 1;
    EXPECT_EQ(stepLogged(), "[PC Settings] reverted: Render Resolution back to 100% (no answer in 10 s)\n");
    EXPECT_FLOAT_EQ(settings_menu_copy.vr.supersample, 1.0f);
}

TEST_F(FocusPage, TheLaserHeldOnKeepKeepsTheResolution) {
    RenderResolutionQuestion& q = flow().question;
    q.open = true;
    q.old = 1.0f;
    q.deadlineMs = fake.now + 10000;
    // This point lies on Keep, and the pull starts the one second hold. A single tap does not
    // answer the question.
    pull(250, 230);
    fake.now += 999;
    // Same spot, trigger still held, with a new time stamp: at 999 ms the question must stay open
    // in silence.
    point(250, 230, 2);
    EXPECT_EQ(stepLogged(), "");
    fake.now += 1;
    point(250, 230, 2);
    EXPECT_NE(stepLogged().find("(the laser held 1 s on Keep)"), std::string::npos);
    EXPECT_FALSE(q.open);
}

TEST_F(FocusPage, AMonitorPageLeftOpenIsClosedByTheHeadsetStep) {
    // One way a monitor page can be left open: a page number, one of the two restart questions, or
    // both, with the text that closing it must log.
    struct Case {
        int page;
        bool hdPrompt, packPrompt;
        const char* line;
    };
    const Case cases[] = {
        {kPageResolution, false, false, "the monitor's Resolution page closed"},
        {kPageTexturePacks, false, false, "the monitor's Texture Packs page closed"},
        {kPageHdModels, false, false, "the monitor's HD Models page closed"},
        {kPageKeyboard, false, false, "the monitor's Keyboard page closed"},
        {kPageGamepad, false, false, "the monitor's Gamepad page closed"},
        {0, true, false, "the monitor's restart question closed"},
        {kPageTexturePacks, false, true, "the monitor's Texture Packs page closed"},
    };
    // The last case has a restart question on top of its page. One step must clear both, and the
    // log names the page.
    for (const Case& c : cases) {
        flow().page = c.page;
        f1menu_pages_state().hdRestartPrompt = c.hdPrompt;
        f1menu_pack_state().restartAsked = c.packPrompt;
        // Proves that the state set above really shows a page; otherwise the check after the step
        // would pass without testing anything.
        ASSERT_TRUE(f1menu_page_shown());
        const std::string log = stepLogged();
        EXPECT_NE(log.find(c.line), std::string::npos) << c.page << ": " << log;
        EXPECT_FALSE(f1menu_page_shown()) << c.page;
        // A second step finds nothing left to close, so the line does not repeat every frame.
        EXPECT_EQ(stepLogged().find("closed"), std::string::npos) << "once: " << c.page;
    }
}

TEST_F(FocusPage, APageRowPressedInTheHeadsetOpensNothingAndSaysWhy) {
    fake.headset = true;
    f1menu_set_current_tab(kTabGraphics);
    int packs = -1;
    // Searched by label, because the headset has its own order of rows and a fixed index could
    // point at another one.
    for (int i = 0; i < f1menu_row_count(kTabGraphics); ++i) {
        if (f1menu_row_label(kTabGraphics, i) == "Texture Packs") packs = i;
    }
    ASSERT_GE(packs, 0);
    flow().focusRow = packs;
    // Lets the new focus settle before the press, so the captured step is about the press.
    step();
    FocusInput accept;
    accept.accept = true;
    const std::string log = stepLogged(accept);
    EXPECT_NE(log.find("Graphics > Texture Packs: not changed. On the monitor only"), std::string::npos) << log;
    EXPECT_FALSE(f1menu_page_shown());
    // The page number is checked as well as `f1menu_page_shown`, so a page that was set but not
    // drawn would also be caught.
    EXPECT_EQ(flow().page, 0);
}
