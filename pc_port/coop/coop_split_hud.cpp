// The split HUDs in the headset's co-op. A player's half of a two-player HUD
// is drawn only in his own pass, so neither view shows the other's panel;
// the overworld's counter pairs are fitted to the display with the frame's
// aspect, so they keep their shape whatever the window's.
#include "pc_port/coop/coop_split_hud.h"

#include "Graphics.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/hooks/coop.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/vr_render/coop_target.h"

namespace {

// The headset's half of a two-player HUD: player 1's panel, moved down by
// half the screen (normalised, y up).
constexpr float kHeadsetPanel[4] = {0.0f, -0.5f, 1.0f, 0.5f};

constexpr float kConsoleAspect = 640.0f / 480.0f;

CoopSplitHudCalls& splitHudCalls() {
    static CoopSplitHudCalls calls;
    return calls;
}

bool ask(bool (*read)()) { return read && read(); }

float frameAspect() {
    const CoopSplitHudCalls& c = splitHudCalls();
    const float r = c.frameAspect ? c.frameAspect() : 0.0f;
    return r > 0.0f ? r : kConsoleAspect;
}

bool monitorPass() { return bw_render_coop_target_bound(); }

// A screen drawn through its own draw after the context takes its port.
void drawScreen(Z2DScreen::Mgr_tuning* screen, Graphics& gfx, Q2DGrafContext& context) {
    if (!screen) return;
    context.setPort();
    screen->draw(gfx, context);
}

void drawCounterAt(Z2DScreen::Mgr_tuning* counter, float x0, float x1, float height, float aspect, Graphics& gfx,
                   Q2DGrafContext& context) {
    if (!counter) return;
    pc_gx_set_screen_subrect(x0, 0.0f, x1, height);
    pc_gx_set_aspect_override(aspect);
    drawScreen(counter, gfx, context);
}

} // namespace

const CoopSplitHudCalls& bw_coop_split_hud_calls() { return splitHudCalls(); }
void bw_coop_set_split_hud_calls(const CoopSplitHudCalls& calls) { splitHudCalls() = calls; }

CoopCounterFit bw_coop_counter_fit(float displayAspect, float frameAspect) {
    if (frameAspect > displayAspect) return {1.0f, displayAspect / frameAspect};
    return {frameAspect / displayAspect, 1.0f};
}

bool bw_coop_draw_split_hud(Z2DScreen::Mgr_tuning* first, Z2DScreen::Mgr_tuning* second, Z2DScreen::Mgr_tuning* third,
                            Graphics* gfx) {
    const CoopSplitHudCalls& c = splitHudCalls();
    if (!ask(c.vrOn) || !ask(c.twoPlayerMode) || !gfx) return false;
    Q2DPerspGraph& context = gfx->perspGraph;
    if (monitorPass()) {
        drawScreen(second, *gfx, context);
    } else {
        pc_gx_set_screen_subrect(kHeadsetPanel[0], kHeadsetPanel[1], kHeadsetPanel[2], kHeadsetPanel[3]);
        drawScreen(first, *gfx, context);
    }
    pc_gx_clear_screen_subrect();
    drawScreen(third, *gfx, context);
    context.setPort();
    return true;
}

// The caller puts the sub-rectangle and the aspect back after both passes.
bool bw_coop_draw_split_counters(int pass, Z2DScreen::Mgr_tuning* left, Z2DScreen::Mgr_tuning* right, Graphics& gfx,
                                 Q2DGrafContext& context) {
    const CoopSplitHudCalls& c = splitHudCalls();
    if (!ask(c.vrOn) || !ask(c.splitCaptains)) return false;
    // The first pair is the headset's, the second player 2's view's.
    if ((pass != 0) != monitorPass()) return true;
    const float r = frameAspect();
    const CoopCounterFit fit = bw_coop_counter_fit(pc_gx_get_display_aspect(), r);
    drawCounterAt(left, 0.0f, fit.width, fit.height, r, gfx, context);
    drawCounterAt(right, 1.0f - fit.width, 1.0f, fit.height, r, gfx, context);
    return true;
}
