// What the presentation asks of the VR renderer (pc_port/vr_render), which
// defines these. Whether the eye targets are ready, the world pass and stereo
// rendering come through pc_port/texture/hooks/vr_render.h, declared once
// there. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// The eye framebuffers the copies read in a stereo eye pass (0 = none) and
// the eye image size.
struct PcVrEyeTargets {
    uint32_t left_framebuffer = 0;
    uint32_t right_framebuffer = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The player's shadow map as the renderer drew it this frame, with the
// near-fade pair of the stored world-pass record; the present copies it into
// the frame record unread.
struct PcVrPlayerShadow {
    bool drawn = false;
    uint32_t texture = 0;
    float value = 0.0f;
    uint8_t data1[128] = {};
    uint8_t data2[128] = {};
    float near_fade_start = 0.0f;
    float near_fade_end = 0.0f;
};

// One headset frame as the frame end hands it over (zeroed, then filled);
// 316 bytes, little-endian, read by the VR present as it is laid out here.
struct PresentRequest {
    uint8_t worldDrawn = 0;     // a world pass was begun this frame
    uint32_t canvasTexture = 0; // the game's flat picture with alpha; 0 = none
    int32_t canvasWidth = 0;
    int32_t canvasHeight = 0;
    float nearDistance = 0.0f; // nearPlane of this frame's world pass
    float farDistance = 0.0f;  // 10000
    uint8_t reserved[16] = {};
    uint32_t shadowMapTexture = 0; // the shadow fields, zero unless a world and a shadow map
    int32_t shadowMapSize = 0;
    float shadowDepthBias = 0.0f;
    float eyeClipToLight[2][16] = {};
    float eyeInverseProjection[2][16] = {};
    float nearFadeStart = 0.0f;
    float nearFadeEnd = 0.0f;
};
static_assert(sizeof(PresentRequest) == 316);
static_assert(offsetof(PresentRequest, canvasTexture) == 4);
static_assert(offsetof(PresentRequest, nearDistance) == 16);
static_assert(offsetof(PresentRequest, farDistance) == 20);
static_assert(offsetof(PresentRequest, shadowMapTexture) == 40);
static_assert(offsetof(PresentRequest, shadowDepthBias) == 48);
static_assert(offsetof(PresentRequest, eyeClipToLight) == 52);
static_assert(offsetof(PresentRequest, eyeInverseProjection) == 180);
static_assert(offsetof(PresentRequest, nearFadeStart) == 308);
static_assert(offsetof(PresentRequest, nearFadeEnd) == 312);

// A world pass was begun since the last frame end.
bool bw_render_world_pass_this_frame();
// The stereo (multiview) program exists.
bool bw_render_stereo_program_available();
void bw_render_eye_targets(PcVrEyeTargets* out);
// The eye image size for the render size (1600 x 900 without a quality).
void bw_render_eye_size(int32_t* width, int32_t* height);
// In VR the game's flat picture (the frame target the world pass hands back)
// is 1600 x 900, 2048 x 1152 (answering true) while the settings menu has its
// own panel; both outputs are written even when VR is off.
bool bw_render_flat_target_size(int32_t* width, int32_t* height);
// The co-op monitor target is bound; unbinds it; the frame end's check, which
// unbinds a target still bound with a line.
bool bw_render_coop_target_bound();
void bw_render_coop_unbind();
void bw_render_coop_unbind_at_frame_end();
// Ends the headset world pass (the player's shadow, the frame target again).
void bw_render_end_world_pass();
// The coarse-shadow test switch (BRIMWATER_TEST_SHADOW_COARSE) for 0.
bool bw_render_shadow_test(int which);
// Presents one headset frame.
void bw_render_present(const PresentRequest* record);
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
