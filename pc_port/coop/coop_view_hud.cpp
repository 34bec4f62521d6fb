// The co-op hooks around player 2's view: whether the monitor shows it at
// all, the HUD's second pass into the monitor target (the headset's HUD
// pass stays as it is), and the bookkeeping of the time spent bound to the
// monitor target. While that target is bound every draw goes into player 2's
// view; that is how each hook tells the headset's pass from the monitor's.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "pc_port/coop/coop_log.h"
#include "pc_port/coop/coop_notes.h"
#include "pc_port/coop/coop_view.h"
#include "pc_port/vr/pcvr.h"

namespace {

// The box the fade covers, in the orthographic context's coordinates: well
// past the 640 x 480 screen on every side, whatever the view's aspect.
constexpr Q2DBox kFadeBox{-400.0f, -400.0f, 1200.0f, 1000.0f};

enum class Forced : std::int8_t { unread, no, off, on };

// The once-read test switches.
struct HudSwitches {
    Forced view = Forced::unread;
    bool slowRead = false;
    double slowMs = 0.0;
};

HudSwitches& hudSwitches() {
    static HudSwitches s;
    return s;
}

// BRIMWATER_COOP_VIEW "0" or "1" holds the answer for the run.
Forced forcedView() {
    HudSwitches& s = hudSwitches();
    if (s.view != Forced::unread) return s.view;
    const char* v = std::getenv("BRIMWATER_COOP_VIEW");
    s.view = Forced::no;
    if (v && (v[0] == '0' || v[0] == '1')) {
        s.view = v[0] == '1' ? Forced::on : Forced::off;
        bw_coop_log("[VR coop] test: player 2's view %s (BRIMWATER_COOP_VIEW)\n", v[0] == '1' ? "on" : "off");
    }
    return s.view;
}

// BRIMWATER_COOP_TEST_SLOW: extra milliseconds player 2's view costs, so a
// test run can drive the rate down without a slow PC.
double slowDelayMs() {
    HudSwitches& s = hudSwitches();
    if (s.slowRead) return s.slowMs;
    s.slowRead = true;
    const char* v = std::getenv("BRIMWATER_COOP_TEST_SLOW");
    s.slowMs = v ? std::max(0.0, std::atof(v)) : 0.0;
    if (s.slowMs > 0.0)
        bw_coop_log("[VR coop] test: player 2's view costs %.1f ms more (BRIMWATER_COOP_TEST_SLOW)\n", s.slowMs);
    return s.slowMs;
}

// The test's extra cost is spent at the end of the world pass, a third of
// it, in the CPU time the measure counts.
void spendTestDelay(const CoopViewFrame& f) {
    const double delay = slowDelayMs();
    if (delay <= 0.0 || !f.worldDrawn || f.hudRebound) return;
    const double until = bw_vr_now_ms() + delay / 3.0;
    while (bw_vr_now_ms() < until) {}
}

} // namespace

bool bw_coop_view_wanted() {
    const Forced forced = forcedView();
    if (forced == Forced::on || forced == Forced::off) return forced == Forced::on;
    const pcvr::VrSettings* settings = bw_vr_settings();
    return !settings || settings->coopDesktopView;
}

void bw_coop_view_pass_end() {
    CoopViewFrame& f = bw_coop_view_frame();
    spendTestDelay(f);
    bw_coop_view_calls().unbindIfBound();
    f.frameCost += bw_vr_now_ms() - f.bindTime;
}

bool bw_coop_view_hud_begin() {
    CoopViewFrame& f = bw_coop_view_frame();
    // The view's record keeps its last frame once VR ends, and the frame
    // number stands still then: without the runtime's word a flat frame would
    // pass for that frame and lose its HUD to the monitor target.
    if (!bw_vr_active()) return false;
    if (f.frameNumber != bw_vr_frame()->frameNumber || !f.due || !f.worldDrawn) return false;
    const CoopViewCalls& calls = bw_coop_view_calls();
    if (!calls.bound()) {
        if (!calls.bind()) return false;
        f.bindTime = bw_vr_now_ms();
    }
    f.hudRebound = true;
    return true;
}

void bw_coop_view_hud_end() {
    if (bw_coop_view_calls().bound()) bw_coop_view_pass_end();
}

std::uint8_t bw_coop_fade_alpha(float fadeLevel) {
    if (!(fadeLevel > 0.0f)) return 0;
    return std::uint8_t(std::min(255.0, std::trunc(double(fadeLevel) * 255.0 + 0.5)));
}

void bw_coop_fade_view(Q2DOrthoGraph& ortho, float fadeLevel) {
    const std::uint8_t alpha = bw_coop_fade_alpha(fadeLevel);
    if (alpha == 0) return;
    ortho.setPort();
    ortho.setColor(Q2DColor{0, 0, 0, alpha});
    ortho.fillBox(kFadeBox);
}

void bw_coop_draw_eye_note(int eye) { bw_coop_draw_headset_note(eye); }

void bw_coop_view_switches_reset_for_test() { hudSwitches() = HudSwitches{}; }
