// Which of the eye pass's later layers the renderer draws, and with what.
#include "pc_port/vr_render/eye_layers.h"

#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/hud_canvas.h"
#include "pc_port/vr_render/hud_placement.h"
#include "pc_port/vr_render/marks.h"
#include "pc_port/vr_render/overlays.h"

// Sends each layer the renderer owns to its overlay, HUD or mark drawing and answers true, so that
// the eye pass stops there. False means nothing was drawn, and the caller hands the layer to the
// neighbours' table.
bool bw_render_draw_own_layer(int layer, int eye, bool worldView, const float viewProjection[16],
                              const PresentRequest& request, const HudPlacement& hud) {
    switch (layer) {
    case kLayerShadowCompose: bw_render_draw_shadow_compose(eye, request); return true;
    case kLayerController0:
    case kLayerController1:
        // The hand is the distance from kLayerController0, 0 or 1, so the two enumerators have to
        // stay consecutive.
        bw_render_draw_controller(layer - kLayerController0, viewProjection, worldView);
        return true;
    case kLayerGloveMark: bw_render_draw_glove_marks(viewProjection, eye); return true;
    case kLayerWatchFace: bw_render_draw_watch_face(viewProjection, hud); return true;
    case kLayerMarks: bw_render_draw_marks(viewProjection, eye); return true;
    case kLayerVisor: bw_render_draw_visor(eye); return true;
    case kLayerHudCanvas:
    case kLayerSteadyHud: bw_render_draw_hud_canvas(eye, request, hud); return true;
    default: return false;
    }
}
