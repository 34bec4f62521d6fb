// The co-op notes' place in the headset frame: the eye pass's co-op notice
// layer draws the headset player's note (installed in front of whatever
// drew the layer before).
#include "pc_port/coop/coop_notes.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/neighbours.h"

namespace {

struct CoopNoticeLayer {
    void (*previous)(int, int, const float*) = nullptr;
};
CoopNoticeLayer g_coopNoticeLayer;

void drawCoopNotice(int layer, int eye, const float* viewProjection) {
    if (layer == kLayerCoopNotice) {
        bw_coop_draw_headset_note(eye);
        return;
    }
    if (g_coopNoticeLayer.previous) g_coopNoticeLayer.previous(layer, eye, viewProjection);
}

const bool g_coopNoticeInstalled = [] {
    VrRenderNeighbours n = bw_render_neighbours();
    if (n.drawLayer != drawCoopNotice) g_coopNoticeLayer.previous = n.drawLayer;
    n.drawLayer = drawCoopNotice;
    bw_render_set_neighbours(&n);
    return true;
}();

} // namespace
