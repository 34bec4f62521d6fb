// The culling's and the shoulder view's neighbours until the game installs
// its own: in play while a play mode runs in the headset, and no viewport,
// captain, map or co-op player, so the culling finds no scene camera and the
// shoulder view waits.
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_render/view_calls.h"

#include <cmath>

#include "pc_port/vr/pcvr.h"

namespace {

// Both halves are needed: a play mode number alone does not count while VR is inactive.
bool play_mode() { return bw_vr_active() && pcvr::isPlayStage(bw_vr_mode()); }
bool no_coop() { return false; }
int32_t no_viewports() { return 0; }
Viewport* no_viewport(int32_t) { return nullptr; }
bool not_visible(const Viewport*) { return false; }
void no_bounds(Viewport*) {}
bool not_driven(Camera*) { return false; }
bool no_captain(float*, float*) { return false; }
// NaN stands for no ground. It compares false with every number, so a caller has to test for a
// finite height before using it.
float no_ground(float, float, float) { return NAN; }
bool no_hit(const float*, const float*, float*) { return false; }
bool no_fog(float*, float*) { return false; }
void console_frame(float* w, float* h) {
    *w = 640.0f;
    *h = 480.0f;
}

struct CallsState {
    VrViewCalls table = bw_render_default_view_calls();
};

// The table is built on the first call, so the game's installer, which runs during static
// initialisation in another unit, finds it ready whatever the order of the units.
CallsState& viewCallsState() {
    static CallsState s;
    return s;
}

// Both arguments share the type F, so an entry of another signature does not compile.
template <typename F>
void keep(F& into, F from) {
    if (from) into = from;
}

} // namespace

// The local table starts with indeterminate pointers, so every entry has to be assigned here. A
// new entry also needs its line in the setter below, or an installed function for it is dropped.
VrViewCalls bw_render_default_view_calls() {
    VrViewCalls c;
    c.inPlay = play_mode;
    c.coopTwoPlayers = no_coop;
    c.viewportCount = no_viewports;
    c.viewport = no_viewport;
    c.viewportVisible = not_visible;
    c.updateViewportBounds = no_bounds;
    c.cutsceneDrives = not_driven;
    c.activeCaptain = no_captain;
    c.groundHeight = no_ground;
    c.segmentHit = no_hit;
    c.fogRange = no_fog;
    c.frameSize = console_frame;
    return c;
}

const VrViewCalls& bw_render_view_calls() { return viewCallsState().table; }

// Entries add up over calls: a table holding only viewportCount replaces that one and leaves the
// other eleven as they were.
void bw_render_set_view_calls(const VrViewCalls* table) {
    VrViewCalls& t = viewCallsState().table;
    if (!table) {
        t = bw_render_default_view_calls();
        return;
    }
    keep(t.inPlay, table->inPlay);
    keep(t.coopTwoPlayers, table->coopTwoPlayers);
    keep(t.viewportCount, table->viewportCount);
    keep(t.viewport, table->viewport);
    keep(t.viewportVisible, table->viewportVisible);
    keep(t.updateViewportBounds, table->updateViewportBounds);
    keep(t.cutsceneDrives, table->cutsceneDrives);
    keep(t.activeCaptain, table->activeCaptain);
    keep(t.groundHeight, table->groundHeight);
    keep(t.segmentHit, table->segmentHit);
    keep(t.fogRange, table->fogRange);
    keep(t.frameSize, table->frameSize);
}
