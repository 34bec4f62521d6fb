// The end of one headset frame: what the headset shows, both eyes composed
// and submitted, a requested capture, and the desktop window when the pacing
// lets it be refreshed. Main thread, context current.
#pragma once

#include <cstdint>

#include "pc_port/vr/pcvr.h"

// The state other parts of the renderer read.
struct VrPresentView {
    float presentFade = 0.0f;
    float wipeLevel = 0.0f;
    bool cinemaPlaced = false;
    pcvr::Mat34 cinemaScreenPose = pcvr::kIdentity34;
    float cinemaScreenWidth = 3.0f;
    float messagePanelAlpha = 0.0f;
    pcvr::Mat34 messagePanelPose = pcvr::kIdentity34;
    bool windowDue = false;
    bool watchFaceReady = false;
    uint32_t watchFaceTexture = 0;
    uint32_t gloveMarkTexture = 0;
    int32_t markState[2] = {};
    uint32_t markColour[2] = {};
    pcvr::Mat34 lastHeadPose = pcvr::kIdentity34;
    pcvr::Mat34 steadyViewPose = pcvr::kIdentity34;
    uint32_t secondPresentCount = 0;
    bool presentHasRun = false;
    // A flat frame of an immersive cutscene drew the shadow kept from the
    // last world frame.
    bool keptShadow = false;
};
const VrPresentView& bw_render_present_view();

// Uploads RGBA8 pixels into a texture of the renderer's own (made on first
// use, then replaced in place), mipmapped where the driver can, clamped.
void bw_render_upload_rgba(uint32_t& texture, int32_t w, int32_t h, const uint8_t* pixels);

// The steady recording view's pose from the head's rotation (room space) at
// VR frame time `now`: heading and pitch, smoothed, the pitch held to -60..45
// degrees; straight up or down the heading comes from the head's up axis so
// the view does not spin. Keeps its smoothing state between calls.
pcvr::Mat34 bw_render_steady_view_pose(const pcvr::Mat34& head, double now);

// The reveal hold of BRIMWATER_TEST_REVEAL_HOLD (seconds; 3 without it).
double bw_render_reveal_hold();

// A headset frame was submitted during a long load: the next world shown
// waits for the texture pack as after a load.
void bw_render_present_after_loading_frame();
// The cinema screen and the HUD canvas are placed anew.
void bw_render_present_forget_placements();

// The present state back to its start; tests only.
void bw_render_present_reset_for_tests();
