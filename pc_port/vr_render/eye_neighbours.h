// What the composed eye asks of the subsystems above the renderer that the
// headset frame's own table (neighbours.h) does not carry: the settings
// page's HUD claims, the VR cards' dead zone, the peek view, the hand play's
// glove frame and glove offset, the glove draw's back heights, the runtime's
// controller render models, the watch's mark icons, the player's own shadow
// (the renderer's own, unless a test scripts it) and the display fader. One
// table, so that tests can script a frame. Main thread only.
#pragma once

#include <cstdint>

#include "pc_port/vr/pcvr.h"

struct HudPlacement;
struct VrHandRenderModel;
struct OwnShadow;

struct VrEyeNeighbours {
    // Settings page: the HUD kept off the wrist, its claim on the placement
    // (true when it set it), and the watch on the inside of the wrist.
    bool (*hideHud)();
    bool (*hudOverride)(HudPlacement* placement);
    bool (*watchInside)();
    // VR cards: the canvas's dead zone in degrees for the one asked.
    float (*cardDeadZone)(float degrees);
    // VR view: the peek view is on.
    bool (*peekActive)();
    // Hand play: the glove frame in the controller's space, and the glove
    // offset added to a pose.
    void (*gloveFrame)(int hand, pcvr::Mat34* out);
    void (*adjustGlovePose)(int hand, pcvr::Mat34* pose);
    // Glove draw: the back height (metres) it measured this headset frame.
    bool (*gloveBackHeight)(int hand, float* metres);
    // Runtime: the hand's controller render model (never null).
    const VrHandRenderModel* (*handRenderModel)(int hand);
    // Watch: paints the 96 x 96 premultiplied RGBA icon of a colour word.
    void (*drawMarkIcon)(uint32_t colour, uint8_t* pixels);
    // The player's own shadow of this headset frame.
    void (*ownShadow)(OwnShadow* out);
    // System layer: the display fader's level (0 clear, 1 faded).
    float (*fadeLevel)();
};

const VrEyeNeighbours& bw_render_eye_neighbours();
// Replaces the table (null entries keep their defaults); null restores them.
void bw_render_set_eye_neighbours(const VrEyeNeighbours* table);
VrEyeNeighbours bw_render_default_eye_neighbours();
