// What the presentation asks of the VR renderer (pc_port/vr_render), which
// defines these. Whether the eye targets are ready, the world pass and stereo
// rendering come through pc_port/texture/hooks/vr_render.h, declared once
// there. Main thread only.
#pragma once

#include <cstdint>

// The eye framebuffers the copies read in a stereo eye pass (0 = none) and
// the eye image size.
struct PcVrEyeTargets {
    uint32_t left_framebuffer = 0;
    uint32_t right_framebuffer = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The player's shadow map as the renderer drew it this frame; the present
// copies it into the frame record unread.
struct PcVrPlayerShadow {
    bool drawn = false;
    uint32_t texture = 0;
    float value = 0.0f;
    uint8_t data1[128] = {};
    uint8_t data2[128] = {};
};

// One headset frame as the present hands it over (zeroed, then filled).
struct PcVrPresentRecord {
    uint8_t stereo_world = 0;
    uint32_t scene_colour_texture = 0;
    int32_t render_width = 0;
    int32_t render_height = 0;
    float renderer_value = 0.0f;
    float far_distance = 0.0f;
    uint8_t renderer_fields[16] = {};
    uint32_t shadow_map_texture = 0;
    int32_t shadow_map_edge = 0;
    float shadow_value = 0.0f;
    uint8_t shadow_data1[128] = {};
    uint8_t shadow_data2[128] = {};
    uint8_t translator_state[8] = {};
};

// An eye pass is drawing (the world or the HUD into an eye target).
bool bw_render_eye_pass_active();
// The world was drawn for both eyes this frame.
bool bw_render_stereo_world_drawn();
// The stereo (multiview) program exists.
bool bw_render_stereo_program_available();
void bw_render_eye_targets(PcVrEyeTargets* out);
// The eye image size for the render size (1600 x 900 without a quality).
void bw_render_eye_size(int32_t* width, int32_t* height);
// The co-op monitor target is bound; unbinds it.
bool bw_render_coop_target_bound();
void bw_render_coop_unbind();
// Ends the headset world pass (the player's shadow, the frame target again).
void bw_render_end_world_pass();
// The coarse-shadow test switch (BRIMWATER_TEST_SHADOW_COARSE) for 0.
bool bw_render_shadow_test(int which);
// Presents one headset frame.
void bw_render_present(const PcVrPresentRecord* record);
// Marks the start of a timed section of the frame (12 = "2D and the rest").
void bw_render_profile_mark(int section);
bool bw_render_section_profile_on();
// This frame's sections as the renderer's marks timed them (0 "begin" to 12
// "2D and the rest"): whether each was marked, its processor time and draws,
// and its GPU time (negative while the timestamp query of its frame has no
// result yet).
constexpr int kPcVrSections = 13;
struct PcVrSectionFrame {
    bool marked[kPcVrSections] = {};
    double cpu_ms[kPcVrSections] = {};
    double draws[kPcVrSections] = {};
    double gpu_ms[kPcVrSections] = {};
};
void bw_render_section_frame(PcVrSectionFrame* out);
// Whether spare frames should build the stereo programs of the list.
bool bw_render_warmup_wanted();
void bw_render_player_shadow(PcVrPlayerShadow* out);
// The float of the renderer's state the frame record carries.
float bw_render_present_value();
// A kept frame was shown again in this frame (the present clears it).
void bw_render_set_restored_frame(bool on);
// The frame's end: the player-shadow-drawn, stereo-world and VR pass flags go
// back to off.
void bw_render_clear_frame_flags();
