// The headset page's focus and laser step (see menu_focus.h).
#include "pc_port/settings/menu/menu_focus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc_port/settings/menu/menu_input.h"
#include "pc_port/settings/menu/menu_list_layout.h"
#include "pc_port/settings/menu/menu_lists.h"
#include "pc_port/settings/menu/menu_pages.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/settings/vr_pages/vr_page_frame.h"
#include "pc_port/settings/vr_pages/vr_page_layout.h"

namespace {

// Turns one frame of headset input into focus moves, row changes, laser gestures and answers to
// the timed questions. Each step first does its housekeeping, then hands the input to one
// receiver: an open question, a running gesture or the stick focus. Focus, holds and the gesture
// live in one state that is reset whenever the page opens, while the selected tab, row and scroll
// position are shared with the rest of the menu. A gesture lasts from the trigger pull to its
// release and keeps stick input away from the rows meanwhile.
constexpr std::uint64_t kFreshMs = 120;
constexpr std::uint64_t kOpeningGuardMs = 250;
// Compared with "at most", so a waiting change goes out from 500 ms on.
constexpr std::uint64_t kStickLetGoMs = 499;
constexpr std::uint64_t kHoldMs = 1000;
// Vertical movement in pixels that still counts as a tap: 11 stays a tap, 12 becomes a swipe.
constexpr int kTapDrift = 11;
// The slider bar's left end on the page. With the 70 px length, x = 348 is 0, 383 is one half and
// 418 is 1.
constexpr int kSliderLeft = 348;
constexpr float kSliderLength = 70.0f;
constexpr std::uint16_t kRawA = 0x100;

MenuFocusState g_focus;

MenuFocusState& fs() { return g_focus; }
MenuFlowState& flow() { return f1menu_flow_state(); }
MenuServices& services() { return f1menu_services(); }
std::uint64_t now_ms() { return services().nowMs(); }

void give(RowFeedback kind) { services().feedback(kind); }
void hover_feedback() { vr_page_feedback(0); }

bool laser_pressed() { return vr_page_press_state() != 0; }
// State 2 is a narrower case of pressed: another nonzero state keeps a gesture alive but doesn't
// move its tracked point.
bool laser_held() { return vr_page_press_state() == 2; }

// The knob position is left out on purpose, so moving along a slider's bar still counts as the
// same target.
bool same_target(const F1menuHit& a, const F1menuHit& b) {
    return a.kind == b.kind && a.row == b.row && a.quick == b.quick && a.tab == b.tab;
}

int row_count() { return f1menu_row_count(flow().currentTab); }

int quick_entries() {
    int present[8];
    return f1menu_quick_bar_present(present);
}

// ---- The focus log ----

void log_focus() {
    MenuFocusState& s = fs();
    const MenuFlowState& f = flow();
    // Logs only when one of the four remembered values differs, so a resting focus doesn't print
    // every frame.
    if (s.loggedRow == f.focusRow && s.loggedTab == f.currentTab && s.loggedTabBar == s.tabBarFocus &&
        s.loggedQuick == s.quickFocus)
        return;
    s.loggedRow = f.focusRow;
    s.loggedTab = f.currentTab;
    s.loggedTabBar = s.tabBarFocus;
    s.loggedQuick = s.quickFocus;
    int present[8];
    const int n = f1menu_quick_bar_present(present);
    // The range check protects the index into `present`, since the quick bar may have fewer
    // entries than when the focus was set.
    if (s.quickFocus >= 0 && s.quickFocus < n) {
        std::printf("[PC Settings] focus: quick bar > %s\n", f1menu_quick_bar_entry(present[s.quickFocus]).caption);
        return;
    }
    const std::string label = s.tabBarFocus ? "the tabs" : f1menu_row_label(f.currentTab, f.focusRow);
    std::printf("[PC Settings] focus: %s\n", label.c_str());
}

// ---- The slider test switch ----

void read_slider_script() {
    MenuFocusState& s = fs();
    // Set before the variable is read, so a missing script isn't looked up every frame. The flag
    // is part of the focus state, so opening the page again reads the script afresh.
    s.sliderScriptRead = true;
    const char* text = std::getenv("BRIMWATER_TEST_SLIDER");
    if (!text) return;
    const char* p = text;
    while (*p) {
        char* end = nullptr;
        // Reads pairs of seconds and bar fraction: "2.5:0.75,4:0.1" pulls to 75% after 2.5 s and
        // to 10% after 4 s. A malformed pair ends the reading, and the pairs before it are kept.
        const double at = std::strtod(p, &end);
        if (end == p || *end != ':') break;
        p = end + 1;
        const float fraction = std::strtof(p, &end);
        if (end == p) break;
        s.sliderScript.emplace_back(at, fraction);
        p = end;
        if (*p == ',') ++p;
    }
}

void slider_test(std::uint64_t openedMs) {
    MenuFocusState& s = fs();
    if (!s.sliderScriptRead) read_slider_script();
    if (s.sliderScript.empty()) return;
    const auto [at, fraction] = s.sliderScript.front();
    // Only the front pair is looked at, at most one per step, so pairs run in the order written
    // and a late one holds back those behind it.
    if (double(now_ms() - openedMs) / 1000.0 < at) return;
    s.sliderScript.erase(s.sliderScript.begin());
    const MenuFlowState& f = flow();
    // The pull goes to whichever row has the focus at that moment, so a script depends on where
    // the focus stands.
    f1menu_laser_set_slider(f.currentTab, f.focusRow, fraction);
    int knob = -1, count = 0;
    f1menu_row_widget(f.currentTab, f.focusRow, &knob, &count);
    std::printf("[PC Settings] test: %s's slider pulled at %.2f of its bar: %s (the knob at %d of %d)\n",
                f1menu_row_label(f.currentTab, f.focusRow).c_str(), double(fraction),
                f1menu_row_value(f.currentTab, f.focusRow).c_str(), knob, count);
}

// ---- A costly change reaches the headset ----

void flush_costly_change(const FocusInput& in) {
    MenuFlowState& f = flow();
    // Waits until left and right are released and the last change is old enough, so sweeping
    // through several values applies just the final one.
    if (!f.vrChangeWaiting || in.left || in.right || now_ms() - f1menu_vr_change_ms() <= kStickLetGoMs) return;
    // Cleared before applying, so each waiting change is applied once.
    f.vrChangeWaiting = false;
    f1menu_apply_pending_vr();
    std::printf("[PC Settings] applied to the headset (the stick let go)\n");
    f1menu_render_resolution_changed(now_ms());
}

// ---- The laser's sleep ----

void laser_sleep() {
    LaserState& l = f1menu_laser();
    if (l.awake) std::printf("[PC Settings] laser asleep (the stick took the focus)\n");
    l.awake = false;
    // Takes the dot's present position as the starting point for the wake check that follows.
    l.checkStarted = true;
    l.startX = l.px;
    l.startY = l.py;
}

void sticks_and_wake(const FocusInput& in) {
    // Any stick direction takes the focus from the laser. Sleep comes before the wake check, so
    // that check already works from the new starting point.
    if (in.up || in.down || in.left || in.right) laser_sleep();
    f1menu_laser_check_awake(now_ms());
}

// A pull from a sleeping laser is ignored, so a trigger press can't act on something the stick has
// moved away from.
bool awake_pull(const FocusInput& in) { return in.laserPull && f1menu_laser_awake(); }

bool fresh_on(int left, int right) {
    const LaserState& l = f1menu_laser();
    // Tests where the dot is now, not where the trigger was pulled. All four edges belong to the
    // button.
    return f1menu_laser_fresh(now_ms()) && l.py >= kQuestionButtonTop && l.py <= kQuestionButtonBottom &&
           l.px >= left && l.px <= right;
}

// ---- The questions ----

enum class QuestionAnswer { None, Yes, No };

struct QuestionOutcome {
    QuestionAnswer answer = QuestionAnswer::None;
    // Only points at the text, so whatever it names must outlive the returned outcome.
    const char* reason = "";
};

// The hold rules both questions share: A held 1 s, or the laser held 1 s on
// the confirming button; a pull on the refusing one refuses.
QuestionOutcome question_holds(const FocusInput& in, const char* confirmName, const char* refuseName) {
    MenuFocusState& s = fs();
    const std::uint64_t now = now_ms();
    // Static because the outcome carries pointers into these strings after the function has
    // returned. They are rebuilt on each call, so a reason must be used within the same step.
    static std::string laserHeld, laserRefused;
    laserHeld = std::string("the laser held 1 s on ") + confirmName;
    laserRefused = std::string("the laser on ") + refuseName;
    if (f1menu_input_state().vrBitsRaw & kRawA) {
        // The hold counts from the first question step that sees A down, so time held before the
        // question appeared doesn't help to confirm it.
        if (s.aHeldSinceMs == 0) s.aHeldSinceMs = now;
        // The same as at least 1000 ms.
        if (now - s.aHeldSinceMs > kHoldMs - 1) return {QuestionAnswer::Yes, "A held 1 s"};
    } else {
        s.aHeldSinceMs = 0;
    }
    sticks_and_wake(in);
    if (awake_pull(in)) {
        const LaserState& l = f1menu_laser();
        // The point of the pull decides: on the confirming button it starts the timer, on the
        // refusing one it answers at once.
        if (l.pullY >= kQuestionButtonTop && l.pullY <= kQuestionButtonBottom) {
            if (l.pullX >= kConfirmLeft && l.pullX <= kConfirmRight) s.laserHeldSinceMs = now;
            if (l.pullX >= kRefuseLeft && l.pullX <= kRefuseRight) return {QuestionAnswer::No, laserRefused.c_str()};
        }
    }
    if (s.laserHeldSinceMs != 0) {
        // Letting go or losing the laser restarts the hold. A dot that merely wanders off the
        // button keeps its start time, but it must be back on the button for the answer to count.
        if (!laser_pressed() || !f1menu_laser_fresh(now)) {
            s.laserHeldSinceMs = 0;
        } else if (fresh_on(kConfirmLeft, kConfirmRight) && now - s.laserHeldSinceMs >= kHoldMs) {
            return {QuestionAnswer::Yes, laserHeld.c_str()};
        }
    }
    return {};
}

// Called once a question is answered, so neither start time carries over into the next question's
// hold or bar.
void end_question_holds() {
    fs().aHeldSinceMs = 0;
    fs().laserHeldSinceMs = 0;
}

void experience_question(const FocusInput& in) {
    // A copy, because the tab, row and step are still needed after the ask has been dropped.
    const ExperienceAsk ask = f1menu_experience_ask();
    QuestionOutcome out;
    // The deadline is tested first, so a hold that completes after it still counts as no answer.
    if (now_ms() >= ask.deadlineMs)
        out = {QuestionAnswer::No, "no answer in 10 s"};
    else if (in.back)
        out = {QuestionAnswer::No, "back"};
    else
        out = question_holds(in, "Switch", "Cancel");
    if (out.answer == QuestionAnswer::None) return;
    end_question_holds();
    f1menu_experience_ask_drop();
    if (out.answer == QuestionAnswer::No) {
        std::printf("[PC Settings] Experience: not switched (%s)\n", out.reason);
        vr_page_feedback(2);
        return;
    }
    std::printf("[PC Settings] Experience: switched to %s (%s)\n", ask.expanded ? "Expanded" : "Classic", out.reason);
    // The flag is up only around this one step and must come down again straight after it.
    f1menu_set_row_test_running(true);
    f1menu_row_step(ask.tab, ask.row, ask.step);
    f1menu_set_row_test_running(false);
}

void resolution_question(const FocusInput& in) {
    const RenderResolutionQuestion& q = flow().question;
    QuestionOutcome out;
    if (now_ms() >= q.deadlineMs)
        out = {QuestionAnswer::No, "no answer in 10 s"};
    else if (in.back)
        out = {QuestionAnswer::No, "back"};
    else
        out = question_holds(in, "Keep", "Go back");
    if (out.answer == QuestionAnswer::None) return;
    end_question_holds();
    // Both answers go through this call, with the reason for it. Unlike the Experience question,
    // nothing is dropped here first.
    f1menu_render_resolution_decide(out.answer == QuestionAnswer::Yes ? KeepAnswer::Keep : KeepAnswer::Revert,
                                    out.reason);
}

// ---- The laser on the page ----

int hover_id(const F1menuHit& h) {
    // Packs each target into one number, so a single comparison shows that the dot moved to
    // another. Rows are 8 apart, which leaves room for the four row parts as long as their enum
    // values lie within 8 of each other. Anything else gives -1.
    switch (h.kind) {
    case HitKind::Tab: return 1000 + h.tab;
    case HitKind::Close: return 2000;
    case HitKind::QuickBar: return 3000 + h.quick;
    case HitKind::ScrollBar: return 4000;
    case HitKind::Row:
    case HitKind::RowLeft:
    case HitKind::RowRight:
    case HitKind::RowValue: return 5000 + int(h.kind) + 8 * h.row;
    default: return -1;
    }
}

void hover_step() {
    MenuFocusState& s = fs();
    const LaserState& l = f1menu_laser();
    if (!f1menu_laser_awake() || !f1menu_laser_fresh(now_ms())) {
        // Forgetting the target makes a laser that wakes over the same spot give its feedback
        // again.
        s.hoverId = -1;
        return;
    }
    const int id = hover_id(f1menu_hit_test(nullptr, l.px, l.py));
    // Silent during a gesture, though the target is still recorded below, so no late feedback
    // comes when the gesture ends.
    if (id != s.hoverId && id >= 0 && s.gesture == LaserGesture::None) hover_feedback();
    s.hoverId = id;
}

// The focus is on a row only when the tab bar flag is off and the quick bar index is -1, so all
// three are set together.
void focus_row(int row) {
    flow().focusRow = row;
    fs().tabBarFocus = false;
    fs().quickFocus = -1;
}

void pull_on_tab(const F1menuHit& hit) {
    // The hit carries a position in the bar, which is turned into the tab's number here.
    const int tab = f1menu_tab_at(hit.tab);
    if (tab >= 0 && tab != flow().currentTab) {
        f1menu_set_current_tab(tab);
        flow().focusRow = 0;
        flow().scrollRow = 0;
        // The row numbers now belong to another tab, so widgets remembered for the old one must
        // go.
        f1menu_widget_cache_clear();
        std::printf("[PC Settings] tab: %s\n", f1menu_tab_name(tab));
        give(RowFeedback::Confirm);
    }
    fs().tabBarFocus = false;
}

void begin_gesture(const F1menuHit& hit) {
    MenuFocusState& s = fs();
    const LaserState& l = f1menu_laser();
    s.pullHit = hit;
    s.pullX = l.pullX;
    s.pullY = l.pullY;
    // Three points are kept: where the trigger was pulled, where the laser is now, and the tracked
    // point that starts at the pull. Later only the laser's movement is added to the pull point,
    // so any gap between the first two causes no jump.
    s.pullLaserX = l.px;
    s.pullLaserY = l.py;
    s.trackX = l.pullX;
    s.trackY = l.pullY;
    // A swipe works from this starting position, not from the previous frame's.
    s.pullScroll = flow().scrollRow;
    const int tab = flow().currentTab;
    if (hit.kind == HitKind::ScrollBar) {
        s.gesture = LaserGesture::ScrollDrag;
        f1menu_scrollbar_drag(l.pullY);
        return;
    }
    int knob = -1, count = 0;
    // A slider follows the laser from the pull on. Rows for which f1menu_row_asks_keep is true
    // begin a tap, so they change only when the trigger is let go.
    if (hit.kind == HitKind::RowValue && f1menu_row_widget(tab, hit.row, &knob, &count) == RowWidget::Slider &&
        !f1menu_row_asks_keep(tab, hit.row)) {
        focus_row(hit.row);
        s.gesture = LaserGesture::SliderDrag;
        f1menu_laser_set_slider(tab, hit.row, std::clamp(hit.knob, 0.0f, 1.0f));
        return;
    }
    s.gesture = LaserGesture::Tap;
}

// Returns true when the menu closed.
bool pull_step() {
    const LaserState& l = f1menu_laser();
    const F1menuHit hit = f1menu_hit_test(nullptr, l.pullX, l.pullY);
    // Close and the tabs act on the pull itself. Everything else begins a gesture, and a tap takes
    // effect on release.
    if (hit.kind == HitKind::Close) {
        give(RowFeedback::Cancel);
        f1menu_close();
        return true;
    }
    if (hit.kind == HitKind::Tab) {
        pull_on_tab(hit);
        return false;
    }
    begin_gesture(hit);
    return false;
}

void tap_value(int tab, const F1menuHit& hit) {
    const MenuRow* row = f1menu_row_at(tab, hit.row);
    int knob = -1, count = 0;
    const RowWidget w = f1menu_row_widget(tab, hit.row, &knob, &count);
    // These two rows move one step towards the tapped side and don't jump to the tapped place.
    const bool stepped = row && row->kind == RowKind::Vr && (row->id == kVrRenderResolution || row->id == kVrQuality);
    if (stepped && w == RowWidget::Slider && count >= 2 && knob >= 0) {
        // With the knob at 2 of 5 steps this is 0.5, so a tap at 0.8 steps up and one at 0.3 steps
        // down. The test for two or more steps above keeps the divisor from being zero.
        const float at = float(knob) / float(count - 1);
        f1menu_row_step(tab, hit.row, hit.knob > at ? +1 : -1);
        return;
    }
    f1menu_row_press(tab, hit.row);
}

void finish_tap() {
    MenuFocusState& s = fs();
    const F1menuHit now = f1menu_hit_test(nullptr, s.trackX, s.trackY);
    // The tap counts only if the laser is still fresh and the tracked point ends on the same
    // target it began on.
    if (!f1menu_laser_fresh(now_ms()) || !same_target(now, s.pullHit)) {
        std::printf("[PC Settings] laser: the tap is cancelled (let go off what it began on)\n");
        return;
    }
    const int tab = flow().currentTab;
    const F1menuHit& hit = s.pullHit;
    switch (hit.kind) {
    case HitKind::Row:
        // A tap on the plain part of a row only moves the focus. Changing the value takes a tap on
        // an arrow or on the value.
        focus_row(hit.row);
        hover_feedback();
        break;
    case HitKind::RowLeft:
    case HitKind::RowRight:
        focus_row(hit.row);
        f1menu_row_step(tab, hit.row, hit.kind == HitKind::RowLeft ? -1 : +1);
        break;
    case HitKind::RowValue:
        focus_row(hit.row);
        tap_value(tab, hit);
        break;
    case HitKind::QuickBar:
        s.quickFocus = hit.quick;
        s.tabBarFocus = false;
        f1menu_quick_bar_press(hit.quick);
        break;
    default: break;
    }
}

void end_gesture() {
    MenuFocusState& s = fs();
    if (s.gesture == LaserGesture::Tap) {
        finish_tap();
    } else if (s.gesture == LaserGesture::Swipe || s.gesture == LaserGesture::ScrollDrag) {
        std::printf("[PC Settings] laser: %s let go, the list at item %d of %d\n",
                    s.gesture == LaserGesture::Swipe ? "a swipe" : "the scroll bar", flow().scrollRow,
                    f1menu_max_scroll());
    }
    // From the next step on, the sticks reach the page again.
    s.gesture = LaserGesture::None;
}

void cancel_tap(const char* why) {
    // Not None, because the trigger is still down: the cancelled gesture goes on holding back new
    // pulls and the sticks until it is released.
    fs().gesture = LaserGesture::Cancelled;
    std::printf("[PC Settings] laser: the tap is cancelled (%s)\n", why);
}

void become_swipe() {
    fs().gesture = LaserGesture::Swipe;
    std::printf("[PC Settings] laser: a swipe scrolls the list\n");
}

void pending_tap_step() {
    MenuFocusState& s = fs();
    if (std::abs(s.trackY - s.pullY) > kTapDrift) {
        become_swipe();
        return;
    }
    const F1menuHit now = f1menu_hit_test(nullptr, s.trackX, s.trackY);
    const F1menuHit& was = s.pullHit;
    // The same kind of target on the same row leaves the tap pending, unless the quick bar entry
    // or the tab changed.
    if (now.kind == was.kind && now.row == was.row) {
        if (now.quick != was.quick || now.tab != was.tab) cancel_tap("the dot left what it began on");
        return;
    }
    // Below the drift limit, crossing to another row can still be a swipe when the movement is
    // mainly vertical. Going sideways, or leaving the rows, cancels the tap.
    const bool sideways = std::abs(s.trackX - s.pullX) > std::abs(s.trackY - s.pullY);
    if (was.kind == HitKind::QuickBar || was.kind == HitKind::Tab || now.row < 0 || was.row < 0 || sideways) {
        cancel_tap("the dot left what it began on");
        return;
    }
    become_swipe();
}

void swipe_step() {
    MenuFocusState& s = fs();
    // Counted in whole rows from the pull, so rounding errors don't add up over the frames.
    // Starting at item 5, a move two rows up gives -2 and shows item 7.
    const int moved = int(std::lround(double(s.trackY - s.pullY) / kEntryRowHeight));
    const int scroll = std::clamp(s.pullScroll - moved, 0, f1menu_max_scroll());
    // Returns when nothing changed, so the scroll feedback comes once for each new position.
    if (scroll == flow().scrollRow) return;
    flow().scrollRow = scroll;
    give(RowFeedback::Scroll);
}

void gesture_step() {
    MenuFocusState& s = fs();
    const LaserState& l = f1menu_laser();
    const bool fresh = f1menu_laser_fresh(now_ms());
    if (fresh && laser_held()) {
        // Pull point plus laser movement: pulled at 200 with the laser at 206, a laser now at 216
        // puts the tracked point at 210.
        s.trackX = s.pullX + (l.px - s.pullLaserX);
        s.trackY = s.pullY + (l.py - s.pullLaserY);
    } else if (fresh) {
        // Without a hold the tracked point stays; later movement counts from here.
        s.pullLaserX = l.px - (s.trackX - s.pullX);
        s.pullLaserY = l.py - (s.trackY - s.pullY);
    }
    // Tested after the tracked point is updated, so a release is judged by the newest position.
    if (!laser_pressed()) {
        end_gesture();
        return;
    }
    switch (s.gesture) {
    case LaserGesture::Tap:
        // Only a pending tap is cancelled by a stale laser. Swipes and drags stay at their last
        // tracked point and go on when the laser returns.
        if (!fresh)
            cancel_tap("the laser left the page");
        else
            pending_tap_step();
        break;
    case LaserGesture::Swipe: swipe_step(); break;
    case LaserGesture::ScrollDrag: f1menu_scrollbar_drag(s.trackY); break;
    case LaserGesture::SliderDrag:
        // Uses the focused row, which is the slider's own: the pull set it, and the sticks can't
        // move it while the gesture runs.
        f1menu_laser_set_slider(flow().currentTab, flow().focusRow,
                                std::clamp(float(s.trackX - kSliderLeft) / kSliderLength, 0.0f, 1.0f));
        break;
    default: break;
    }
}

// ---- Sticks and buttons ----

void switch_shown_tab(int step) {
    f1menu_switch_tab(step);
    f1menu_widget_cache_clear();
}

void quick_bar_focus(const FocusInput& in) {
    MenuFocusState& s = fs();
    const int n = quick_entries();
    if (n <= 0) {
        s.quickFocus = -1;
        return;
    }
    // The bar may have become shorter since the last step, so the index is brought back into range
    // before it is used.
    s.quickFocus = std::min(s.quickFocus, n - 1);
    if (in.up) {
        s.quickFocus = -1;
        // Going up returns to the row that had the focus before. In a tab without rows the tab bar
        // is next.
        if (row_count() > 0)
            f1menu_scroll_to_focus_laid();
        else
            s.tabBarFocus = true;
        hover_feedback();
    } else if (in.left && s.quickFocus > 0) {
        --s.quickFocus;
        hover_feedback();
    } else if (in.right && s.quickFocus < n - 1) {
        ++s.quickFocus;
        hover_feedback();
    } else if (in.accept) {
        f1menu_quick_bar_press(s.quickFocus);
    }
}

void tab_bar_focus_step(const FocusInput& in) {
    MenuFocusState& s = fs();
    if (in.left || in.right) {
        const int count = f1menu_tab_count();
        const int at = f1menu_tab_index(flow().currentTab);
        // Wraps at both ends. With 5 tabs, left from 0 gives (0 + 4) % 5 = 4, and right from 4
        // gives 0. A tab missing from the bar counts as position 0.
        const int next = ((at < 0 ? 0 : at) + (in.right ? 1 : count - 1)) % std::max(1, count);
        f1menu_set_current_tab(f1menu_tab_at(next));
        flow().focusRow = 0;
        flow().scrollRow = 0;
        f1menu_widget_cache_clear();
        std::printf("[PC Settings] tab: %s\n", f1menu_tab_name(flow().currentTab));
        give(RowFeedback::Confirm);
    }
    // Both lead down to the rows. Up has no effect here, since nothing lies above the tabs.
    if (in.down || in.accept) {
        s.tabBarFocus = false;
        hover_feedback();
    }
}

void rows_focus(const FocusInput& in) {
    MenuFocusState& s = fs();
    MenuFlowState& f = flow();
    const int n = row_count();
    const int quick = quick_entries();
    // With no rows the focus can only pass through to the tabs above or the quick bar below.
    if (n <= 0) {
        if (in.up) s.tabBarFocus = true;
        if (in.down && quick > 0) s.quickFocus = 0;
        return;
    }
    // The row count can change between steps, so the focus is put back in range before it moves or
    // acts.
    f.focusRow = std::clamp(f.focusRow, 0, n - 1);
    if (in.up || in.down) {
        // The first row leads up to the tabs and the last one down to the quick bar. Without a
        // quick bar, down on the last row leaves the focus there.
        if (in.up && f.focusRow == 0)
            s.tabBarFocus = true;
        else if (in.up)
            --f.focusRow;
        else if (f.focusRow == n - 1 && quick > 0)
            s.quickFocus = 0;
        else if (f.focusRow < n - 1)
            ++f.focusRow;
        f1menu_scroll_to_focus_laid();
        hover_feedback();
        // Vertical movement ends the step, so a diagonal stick can't also change the value of the
        // row just reached.
        return;
    }
    if (in.left || in.right)
        f1menu_row_step(f.currentTab, f.focusRow, in.right ? +1 : -1);
    else if (in.accept)
        f1menu_row_press(f.currentTab, f.focusRow);
}

void stick_focus(const FocusInput& in) {
    // Back comes first, then the tab buttons, wherever the focus is. Only the remaining input
    // depends on the focused part.
    if (in.back) {
        give(RowFeedback::Cancel);
        f1menu_close();
        return;
    }
    if (in.previousTab || in.nextTab) {
        switch_shown_tab(in.nextTab ? +1 : -1);
        fs().tabBarFocus = false;
        give(RowFeedback::Confirm);
        return;
    }
    if (fs().quickFocus >= 0)
        quick_bar_focus(in);
    else if (fs().tabBarFocus)
        tab_bar_focus_step(in);
    else
        rows_focus(in);
}

void page_step(const FocusInput& in) {
    sticks_and_wake(in);
    hover_step();
    if (awake_pull(in) && fs().gesture == LaserGesture::None) {
        // Stops at once when the pull closed the menu, so nothing more is done to a closed page.
        if (pull_step()) return;
    }
    // A gesture begun just above is stepped in the same frame, so a very short pull can already
    // end here as a tap.
    if (fs().gesture != LaserGesture::None) {
        gesture_step();
        return;
    }
    stick_focus(in);
}

// The sub-pages (Resolution list, binding pages, Texture Packs, HD Models)
// and their restart prompts are drawn and stepped by the monitor page only,
// and in the headset their rows are locked. One left open when the menu moved
// into the headset is closed as Back would close it (a prompt answered no), so
// a hidden page never holds the input or a key capture under the headset page.
void close_monitor_page() {
    if (!f1menu_page_shown()) return;
    const int page = flow().page;
    const std::string what = page != 0 ? std::string(f1menu_tab_name(page)) + " page" : "restart question";
    std::printf("[PC Settings] headset page: the monitor's %s closed (it is shown on the monitor only)\n",
                what.c_str());
    // Both prompt flags are cleared before the page closes, so the restart questions end as
    // refused.
    f1menu_pages_state().hdRestartPrompt = false;
    f1menu_pack_state().restartAsked = false;
    f1menu_close_page();
}

} // namespace

MenuFocusState& f1menu_focus_state() { return g_focus; }

void f1menu_focus_opened(std::uint64_t nowMs) {
    // Resets everything, including a half-finished gesture or hold and the test script's progress.
    // The opening time is then the base for the opening guard and the script's clock.
    g_focus = MenuFocusState{};
    g_focus.openMs = nowMs;
}

bool f1menu_laser_fresh(std::uint64_t nowMs) {
    const LaserState& l = f1menu_laser();
    // Needs the laser on the page and an update at most 120 ms old, so a tracking gap of a few
    // frames doesn't interrupt a hold or drag.
    return l.onPage && nowMs - l.updatedMs <= kFreshMs;
}

void f1menu_focus_laser_step(const FocusInput& in) {
    close_monitor_page();
    log_focus();
    slider_test(fs().openMs);
    flush_costly_change(in);
    // The steps above still run during this guard. It only drops input, so the press that opened
    // the page can't act on it.
    if (now_ms() - fs().openMs < kOpeningGuardMs) {
        if (in.up || in.down || in.left || in.right || in.accept || in.back || in.previousTab || in.nextTab ||
            in.laserPull)
            std::printf("[PC Settings] (a press in the page's first 0.25 s: ignored)\n");
        return;
    }
    // An open question takes all the input and the page gets none. The Experience question goes
    // first if both are open.
    if (f1menu_experience_ask().open) {
        experience_question(in);
        return;
    }
    if (flow().question.open) {
        resolution_question(in);
        return;
    }
    page_step(in);
}
