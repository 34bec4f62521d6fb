// Framebuffer copies: the game's copies of the frame become GL textures made
// by blits and registered under the address the game copied to (the texture
// load binds them instead of decoding memory); in a stereo frame they come
// from the eye targets. Also the copy settings, the scene target's depth
// storage, the kept frame and the blur behind the settings menu's panels.
// Main thread only.
#pragma once

#include <cstdint>

#include "pc_port/gx/hooks/present.h"

// The copy settings the API calls store.
struct PcGxCopySettings {
    uint16_t src[4] = {0, 0, 640, 480};
    uint16_t dst_w = 640, dst_h = 480;
    uint32_t dst_format = 6;
    PcGxCopyClear clear;       // the copy's clear, the bar clears, the display copy
    PcGxCopyClear clear_other; // the VR renderer's eye and co-op clears
};
const PcGxCopySettings& pc_gx_copy_settings();

void pc_gx_set_copy_src(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
void pc_gx_set_copy_dst(uint16_t width, uint16_t height, uint32_t format);
// Colour bytes R, G, B, A (R in the lowest byte); depth's low 24 bits.
void pc_gx_set_copy_clear(uint32_t rgba, uint32_t depth);
void pc_gx_copy_tex(void* destination, bool clear);
bool pc_gx_stereo_pair_copy_on();

bool pc_gx_keep_frame();
bool pc_gx_show_kept_frame();
void pc_gx_blur_region(int32_t x, int32_t y, int32_t width, int32_t height, int32_t passes);
int pc_gx_ensure_blur_target(int index, int32_t width, int32_t height);
uint32_t pc_gx_bind_window_framebuffer();
void pc_gx_bind_framebuffer(uint32_t framebuffer);
uint32_t pc_gx_get_scene_colour_texture();
uint32_t pc_gx_get_scene_depth_texture();

// The halving chain last built (tests and the VR renderer's dump).
struct PcGxHalvingStep {
    int32_t width = 0, height = 0;
    uint32_t texture = 0, framebuffer = 0;
};
struct PcGxHalvingChain {
    PcGxHalvingStep steps[6];
    int count = 0;
    int32_t eye_w = 0, eye_h = 0, dst_w = 0, dst_h = 0;
};
const PcGxHalvingChain& pc_gx_halving_chain();
// Builds the chain's sizes from an eye size down toward a destination size
// (no GL); the number of steps.
int pc_gx_halving_sizes(int32_t eye_w, int32_t eye_h, int32_t dst_w, int32_t dst_h, int32_t out_w[6], int32_t out_h[6]);

// The drawn-since-present flag (the present's invalidation reads it).
void pc_gx_mark_drawn();
bool pc_gx_drawn_since_present();
void pc_gx_clear_drawn();

// Back to program start without deleting GL objects (tests).
void pc_gx_reset_efb_copies();
