// The eye pass: each eye's picture composed in one fixed order of steps
// (world image or dark room, late sky, hands, world overlays, lines, marks,
// steady copy, visor, the headset-only tail). Main thread, context current.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/vr/pcvr.h"

struct PresentRequest;

// Where the HUD canvas and the watch are shown this headset frame.
struct HudPlacement {
    pcvr::Mat34 pose = pcvr::kIdentity34;
    float width = 0.62f;
    float fade = 0.0f;
    bool onWrist = false;
};

// The copies of the eye images the desktop window's steady view is made from.
struct SteadyView {
    bool active = false;
    bool ready = false;
    uint32_t texture[2] = {};
    uint32_t framebuffer[2] = {};
    int32_t width = 0, height = 0;
};
SteadyView& bw_render_steady_view();

// This headset frame's line vertices (7 floats: x, y, z in world units, then
// r, g, b, a) and how many marks are listed; both last one headset frame.
struct VrFrameLists {
    std::vector<float> lineVertices;
    int32_t marks = 0;
};
VrFrameLists& bw_render_frame_lists();
void bw_render_clear_frame_lists();

// The later layers the pass hands to their own draws (VrRenderNeighbours::drawLayer).
enum VrEyeLayer : int {
    kLayerShadowCompose = 0,
    kLayerController0,
    kLayerController1,
    kLayerHandCamera,
    kLayerFriend,
    kLayerGloveMark,
    kLayerWatchFace,
    kLayerRadar,
    kLayerMarks,
    kLayerVisor,
    kLayerCards,
    kLayerHudCanvas,
    kLayerNotePanel,
    kLayerCoopNotice,
    kLayerLateComfort,
    kLayerSteadyHud,
    kLayerCount
};

// The eye's view-projection (16 floats, row-major): the world view in game
// units when `worldView`, else the room view in metres. `nearDistance` is the
// request's; zero, less or not a number gives 0.05 m in game units.
void bw_render_eye_view_projection(int eye, bool worldView, float nearDistance, float out[16]);

// One triangle covering the view (corners (-1,-1), (3,-1), (-1,3)) from the
// shared overlay buffer, with the program and state the caller set.
void bw_render_draw_covering_triangle();

void bw_render_eye_pass(int eye, const PresentRequest& request, const HudPlacement& hud);

// The names of the steps the passes ran while tracing is on ("0 world
// image", "1 lines", ...); for tests and the harness. Turning it on or off
// empties the trace.
void bw_render_trace_eye_passes(bool on);
const std::vector<std::string>& bw_render_eye_pass_trace();
