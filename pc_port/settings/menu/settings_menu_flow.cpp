// The F1 menu's closing and the render-resolution question (see
// settings_menu_flow.h).
#include "pc_port/settings/menu/settings_menu_flow.h"

#include <cmath>
#include <cstdio>

#include "pc_port/host/pc_input.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/settings/vr_pages/vr_page_frame.h"
#include "pc_port/vr/pcvr.h"

namespace {

// The headset page's pulse and sound (nothing on the monitor).
void page_feedback(MenuFeedback kind) { vr_page_feedback(int(kind)); }
void no_cheat_unlocks(const char*) {}

// Whichever page closed the menu, the mouse goes back to the game: the
// close from the headset page never passes the monitor's own close.
MenuFlowCalls standin_calls() { return MenuFlowCalls{page_feedback, pc_input_set_menu_open, no_cheat_unlocks}; }

struct FlowFile {
    MenuFlowState state;
    // Filled from the start, so callers go through the table without a null check even when
    // nothing was installed.
    MenuFlowCalls calls = standin_calls();
};
FlowFile& flow() {
    static FlowFile f;
    return f;
}
RenderResolutionQuestion& question() { return flow().state.question; }

// Rounds instead of cutting: 1.15f is stored slightly below 1.15, so a plain cast would log 114
// where this gives 115.
int percent(float factor) { return int(std::lround(double(factor) * 100.0)); }

constexpr float kSameResolution = 0.001f;

} // namespace

MenuFlowState& f1menu_flow_state() { return flow().state; }

void f1menu_set_flow_calls(const MenuFlowCalls* given) {
    MenuFlowCalls& c = flow().calls;
    c = standin_calls();
    if (!given) return;
    if (given->feedback) c.feedback = given->feedback;
    if (given->setMenuMouse) c.setMenuMouse = given->setMenuMouse;
    if (given->applyCheatUnlocks) c.applyCheatUnlocks = given->applyCheatUnlocks;
}

void f1menu_render_resolution_arm() {
    RenderResolutionQuestion& q = question();
    // The first arm wins: a further step must not overwrite `old` while a change is pending or its
    // question is open. Arming at 1.0 and stepping on to 1.1 and 1.2 still goes back to 1.0.
    if (q.armed || q.open || settings_tool_mode) return;
    q.armed = true;
    q.old = bw_vr_settings()->supersample;
}

void f1menu_render_resolution_changed(std::uint64_t nowMs) {
    RenderResolutionQuestion& q = question();
    // Compares with the value at arming, not with the last step: 1.0 to 1.1 and back to 1.0 asks
    // nothing.
    const bool ask = q.armed && std::fabs(settings_menu_copy.vr.supersample - q.old) >= kSameResolution;
    // Cleared before the early return, so that after a change too small to ask about, the next arm
    // can take a new `old`.
    q.armed = false;
    if (!ask) return;
    q.open = true;
    q.deadlineMs = nowMs + kKeepQuestionMs;
    q.confirmHeldSinceMs = 0;
    std::printf("[PC Settings] keep this resolution? Render Resolution %d%% (was %d%%): going back in 10 s\n",
                percent(settings_menu_copy.vr.supersample), percent(q.old));
}

void f1menu_render_resolution_decide(KeepAnswer answer, const char* reason) {
    RenderResolutionQuestion& q = question();
    if (!q.open) return;
    q.open = false;
    q.confirmHeldSinceMs = 0;
    if (answer == KeepAnswer::Keep) {
        std::printf("[PC Settings] kept: Render Resolution %d%% (%s)\n", percent(settings_menu_copy.vr.supersample),
                    reason);
        flow().calls.feedback(MenuFeedback::Accept);
        return;
    }
    // The copy must hold the old value before it is applied to the headset; f1menu_close later
    // applies the same copy.
    settings_menu_copy.vr.supersample = q.old;
    f1menu_apply_pending_vr();
    flow().state.rowTextsCached = false; // rebuilt with the old value
    std::printf("[PC Settings] reverted: Render Resolution back to %d%% (%s)\n", percent(q.old), reason);
    flow().calls.feedback(MenuFeedback::Back);
}

void f1menu_render_resolution_step(std::uint64_t nowMs, bool confirmHeld, bool backPressed) {
    RenderResolutionQuestion& q = question();
    if (!q.open) return;
    // Tested ahead of the hold, so the deadline wins: a question opened at 5000 ms ends at 15000,
    // and a hold begun at 14200 would need until 15200.
    if (nowMs >= q.deadlineMs) {
        f1menu_render_resolution_decide(KeepAnswer::Revert, "no answer in 10 s");
        return;
    }
    if (backPressed) {
        f1menu_render_resolution_decide(KeepAnswer::Revert, "back");
        return;
    }
    // Letting go forgets the time held so far; two presses of 600 ms do not add up to a keep.
    if (!confirmHeld) {
        q.confirmHeldSinceMs = 0;
        return;
    }
    if (q.confirmHeldSinceMs == 0) q.confirmHeldSinceMs = nowMs;
    if (nowMs - q.confirmHeldSinceMs >= kKeepHoldMs) f1menu_render_resolution_decide(KeepAnswer::Keep, "A held 1 s");
}

namespace {

void drop_experience_switch() {
    MenuFlowState& s = flow().state;
    if (!s.experienceSwitchOpen) return;
    s.experienceSwitchOpen = false;
    std::printf("[PC Settings] Experience: not switched (%s)\n", "the menu closed");
    flow().calls.feedback(MenuFeedback::Back);
}

// A costly VR change still held back reaches the headset now, and may ask
// its question, which the closing then answers.
void flush_waiting_vr_change() {
    MenuFlowState& s = flow().state;
    if (!s.vrChangeWaiting || s.question.open) return;
    s.vrChangeWaiting = false;
    f1menu_apply_pending_vr();
    // Time 0 gives a deadline that is never compared, because f1menu_close decides the question
    // right after this.
    f1menu_render_resolution_changed(0);
}

void reset_menu_state() {
    // Replaces the state alone; the call table lies beside it in FlowFile and survives the
    // closing.
    flow().state = MenuFlowState{};
    f1menu_set_open(false);
}

} // namespace

// The order matters: the flush may open the question, which is then reverted before the menu copy
// is applied, so an unconfirmed resolution is not kept. The reset follows because the earlier
// steps read the flags it clears.
void f1menu_close() {
    drop_experience_switch();
    flush_waiting_vr_change();
    f1menu_render_resolution_decide(KeepAnswer::Revert, "the menu closed");
    question().armed = false;
    settings_apply_menu_copy();
    flow().calls.applyCheatUnlocks("switched on in the settings");
    reset_menu_state();
    flow().calls.setMenuMouse(false);
    std::printf("[PC Settings] menu closed\n");
}
