// Player 2's view in the section's viewport loop. The first hook call of a
// headset frame prepares the frame (whichever viewport or pass it is for):
// the session's record, whether two-player VR play is on, the rate's
// measure and whether the view is due. Every call then routes viewport 1
// into the monitor target or skips it; viewport 0 ends a stretch in the
// monitor target, so the headset's drawing never lands there.
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/coop/coop_log.h"
#include "pc_port/coop/coop_view.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_frame.h"
#include "pc_port/vr_render/coop_target.h"
#include "SysShape/hooks/vr_controls.h"

namespace {

constexpr std::uint32_t kAnnouncedCoop = 1u;
constexpr std::uint32_t kAnnouncedTwoPlayer = 2u;

enum ViewPass : std::int32_t { kPassWorld = 0, kPassEffects = 1 };

void noGloves() {}

CoopViewCalls defaultCalls() {
    CoopViewCalls c;
    c.windowViewSize = bw_render_window_view_size;
    c.makeTarget = bw_render_coop_make_target;
    c.bind = bw_render_coop_bind;
    c.bound = bw_render_coop_target_bound;
    c.unbindIfBound = bw_render_coop_unbind_if_bound;
    c.debugBind = bw_render_coop_debug_bind;
    c.drawFlatGloves = noGloves;
    return c;
}

struct ViewState {
    CoopViewFrame frame;
    CoopViewRate rate;
    CoopViewCalls calls = defaultCalls();
};

ViewState& viewState() {
    static ViewState s;
    return s;
}

template <typename F>
void keep(F& into, F from) {
    if (from) into = from;
}

// The frame that drew the view becomes the last drawn one, with its cost.
void startFrame(CoopViewFrame& f, std::uint64_t frame) {
    if (f.worldDrawn) {
        f.lastDrawnFrame = f.frameNumber;
        f.haveLast = true;
        f.lastCost = f.frameCost;
    } else {
        f.lastCost = 0.0;
    }
    f.frameNumber = frame;
    f.due = f.worldDrawn = f.hudRebound = f.glovesDrawn = false;
    f.frameCost = 0.0;
}

bool twoPlayerVr(const CoopSnapshot& s) {
    return (s.story || s.twoPlayer) && s.active && s.split && s.viewportVisible[0] && s.viewportVisible[1];
}

const char* announceTail(const CoopSnapshot& s) {
    if (!bw_coop_view_wanted()) return " -- Monitor View is off: the monitor mirrors the headset";
    if (s.story || bw_coop_session().player2HasPad) return " with his own view";
    return " -- no gamepad: nobody plays him, the monitor mirrors the headset";
}

// Once a run for each kind of play: who plays where.
void announce(CoopViewFrame& f) {
    const std::uint32_t kind = f.snapshot.story ? kAnnouncedCoop : kAnnouncedTwoPlayer;
    if (f.announced & kind) return;
    f.announced |= kind;
    const char* named = bw_coop_two_player_mode_name();
    const char* mode = f.snapshot.story ? "co-op" : named ? named : "a two-player mode";
    bw_coop_log("[VR coop] %s in VR: %s in the headset, %s (player 2) on the monitor%s\n", mode,
                bw_coop_captain_name(0), bw_coop_captain_name(1), announceTail(f.snapshot));
}

// At half rate the view is due when the toggle flips from on to off, so it
// is never due two frames in a row.
bool rateLetsThrough(CoopViewRate& r) {
    if (r.state == kCoopEveryFrame) return true;
    const bool was = r.toggle;
    r.toggle = !r.toggle;
    return was && !r.toggle;
}

void decideTarget(ViewState& s) {
    if (!bw_coop_view_wanted() || s.rate.state == kCoopMirror) return;
    std::int32_t w = 0, h = 0;
    if (!s.calls.windowViewSize(&w, &h)) return;
    if (!s.calls.makeTarget(w, h)) {
        bw_coop_rate_change(s.rate, kCoopMirror, "no render target");
        return;
    }
    s.frame.due = rateLetsThrough(s.rate);
}

void measure(ViewState& s) {
    const pcvr::FrameState* vr = bw_vr_frame();
    CoopRateFrame m;
    m.frame = s.frame.frameNumber;
    m.periods = bw_vr_frame_periods();
    m.stageKey = s.frame.snapshot.stageKey;
    m.lastCost = s.frame.lastCost;
    m.refreshHz = vr->refreshHz;
    bw_coop_rate_measure(s.rate, m, bw_coop_view_wanted());
}

void prepareFrame(ViewState& s, std::uint64_t frame) {
    CoopViewFrame& f = s.frame;
    startFrame(f, frame);
    CoopSnapshot snap;
    if (!bw_coop_snapshot(snap)) {
        f.active = false;
        return;
    }
    f.snapshot = snap;
    f.snapshotValid = true;
    f.active = twoPlayerVr(snap);
    if (!f.active) return;
    announce(f);
    // Without a gamepad nobody plays player 2 in a two-player mode: the
    // monitor mirrors the headset and nothing is measured.
    if (snap.twoPlayer && !bw_coop_session().player2HasPad) return;
    measure(s);
    decideTarget(s);
}

// A failed bind skips the view for the rest of the frame.
bool bindMonitor(ViewState& s) {
    if (s.calls.bound()) return true;
    if (!s.calls.bind()) {
        s.frame.due = false;
        return false;
    }
    s.frame.bindTime = bw_vr_now_ms();
    return true;
}

int playerTwoPass(ViewState& s, std::int32_t pass) {
    CoopViewFrame& f = s.frame;
    if (!f.due) return 1;
    if (pass == kPassWorld) {
        if (!bindMonitor(s)) return 1;
        f.worldDrawn = true;
        s.calls.debugBind("world");
        return 0;
    }
    // Effects and gauges only go over a world drawn this frame.
    if (!f.worldDrawn || !bindMonitor(s)) return 1;
    if (pass == kPassEffects) {
        s.calls.debugBind("effects");
        if (!f.glovesDrawn) {
            f.glovesDrawn = true;
            s.calls.drawFlatGloves();
            s.calls.debugBind("after the gloves");
        }
    } else {
        s.calls.debugBind("gauges");
    }
    return 0;
}

int dispatch(ViewState& s, std::int32_t viewport, std::int32_t pass) {
    if (!s.frame.active) return 0;
    if (viewport <= 0) {
        if (s.calls.bound()) bw_coop_view_pass_end();
        return 0;
    }
    if (viewport >= 2) return 0;
    return playerTwoPass(s, pass);
}

} // namespace

int bw_coop_viewport_hook(int viewport, int pass) {
    if (!bw_vr_active() || !bw_play_in_play()) return 0;
    const PcHostHeapScope heap;
    ViewState& s = viewState();
    const std::uint64_t frame = bw_vr_frame()->frameNumber;
    if (frame != s.frame.frameNumber) prepareFrame(s, frame);
    return dispatch(s, viewport, pass);
}

bool bw_coop_drawing_monitor_view() { return viewState().calls.bound(); }

const CoopViewCalls& bw_coop_view_calls() { return viewState().calls; }

void bw_coop_set_view_calls(const CoopViewCalls* calls) {
    CoopViewCalls& t = viewState().calls;
    if (!calls) {
        t = defaultCalls();
        return;
    }
    keep(t.windowViewSize, calls->windowViewSize);
    keep(t.makeTarget, calls->makeTarget);
    keep(t.bind, calls->bind);
    keep(t.bound, calls->bound);
    keep(t.unbindIfBound, calls->unbindIfBound);
    keep(t.debugBind, calls->debugBind);
    keep(t.drawFlatGloves, calls->drawFlatGloves);
}

CoopViewFrame& bw_coop_view_frame() { return viewState().frame; }
CoopViewRate& bw_coop_view_rate() { return viewState().rate; }

void bw_coop_view_reset_for_test() {
    ViewState& s = viewState();
    s.frame = CoopViewFrame{};
    s.rate = CoopViewRate{};
    s.calls = defaultCalls();
    bw_coop_view_switches_reset_for_test();
}
