// The stereo world pass inside the graphics translator: the record a pass is
// opened with, the translator-side state of the open pass (its target, the
// shading flags of the following draws, the light-column registry, the
// close-up detail texture) and the queries model, particle and section code
// ask while they draw. Main thread, context current.
#pragma once

#include <cstddef>
#include <cstdint>

// The record the begin hook fills and the translator copies whole at the
// begin of a pass; 360 bytes, little-endian, distances in world units.
struct VrWorldPass {
    uint32_t eyeFramebuffer = 0; // 0: no pass
    uint32_t eyeLayerFramebuffer0 = 0;
    uint32_t eyeLayerFramebuffer1 = 0;
    int32_t eyeWidth = 0;
    int32_t eyeHeight = 0;
    uint8_t multiview = 0;
    uint8_t pad21[3] = {};
    // The eye views: the near clip distance, each eye's four tangents (left,
    // right and the vertical pair as the runtime gives them) and its view
    // matrix from head space (4x4, row-major).
    float nearPlane = 0.0f;
    float eyeTangents[2][4] = {};
    float eyeViewMatrices[2][16] = {};
    float unusedBounds[4] = {}; // -1, 1, -1, 1; nobody reads them
    float nearFadeStart = 0.0f;
    float nearFadeEnd = 0.0f;
    float effectFadeStart = 0.0f;
    float unused216 = 0.0f;
    float effectFadeEnd = 0.0f; // 0 or less: no effects fade
    float wideEffectFadeStart = 0.0f;
    float wideEffectFadeEnd = 0.0f;
    float columnFadeStart = 0.0f;
    float columnFadeEnd = 0.0f;
    float detailStrength = 0.0f; // above 0: the close-up ground detail
    float detailFadeStart = 0.0f;
    float detailFadeEnd = 0.0f;
    float detailScale = 0.0f;
    float viewToWorld[16] = {}; // row-major
    float clipCentreX = 0.0f;
    float clipCentreZ = 0.0f;
    float clipRadiusSquared = 0.0f; // 0 or less: no clip
    float clipBottom = 0.0f;
    float clipTop = 0.0f; // 0: no top
    float fogScale = 0.0f;
    float fogOffset = 0.0f;
    float fogColour[3] = {}; // a negative first component keeps the game's
};
static_assert(sizeof(VrWorldPass) == 360);
static_assert(offsetof(VrWorldPass, multiview) == 20);
static_assert(offsetof(VrWorldPass, nearPlane) == 24);
static_assert(offsetof(VrWorldPass, eyeTangents) == 28);
static_assert(offsetof(VrWorldPass, eyeViewMatrices) == 60);
static_assert(offsetof(VrWorldPass, unusedBounds) == 188);
static_assert(offsetof(VrWorldPass, nearFadeStart) == 204);
static_assert(offsetof(VrWorldPass, effectFadeStart) == 212);
static_assert(offsetof(VrWorldPass, effectFadeEnd) == 220);
static_assert(offsetof(VrWorldPass, wideEffectFadeStart) == 224);
static_assert(offsetof(VrWorldPass, columnFadeStart) == 232);
static_assert(offsetof(VrWorldPass, detailStrength) == 240);
static_assert(offsetof(VrWorldPass, detailScale) == 252);
static_assert(offsetof(VrWorldPass, viewToWorld) == 256);
static_assert(offsetof(VrWorldPass, clipCentreX) == 320);
static_assert(offsetof(VrWorldPass, clipTop) == 336);
static_assert(offsetof(VrWorldPass, fogScale) == 340);
static_assert(offsetof(VrWorldPass, fogOffset) == 344);
static_assert(offsetof(VrWorldPass, fogColour) == 348);

// Opens a pass into the record's eye target; ignored while one is open or
// when `eyeFramebuffer` is 0.
void bw_render_gx_begin_world_pass(const VrWorldPass& pass);
// Closes the open pass, back to the saved frame target cleared to
// transparent black (presentation hook, pc_port/present/hooks/vr_render.h).
void bw_render_end_world_pass();
void bw_render_end_world_pass_if_open();
// The record of the open (or last) pass.
const VrWorldPass& bw_render_stored_world_pass();

// Shading flags of the following draws: an unchanged value does nothing; a
// change draws the pending batch first and advances the uniform generation.
void bw_render_set_effect_fade(bool on);
void bw_render_set_particle_kind(uint32_t resourceId);
void bw_render_set_column_fade(bool on);
void bw_render_set_ground_detail(bool on);
struct VrShadingFlags {
    bool effectFade = false;
    bool wideEffectKind = false;
    bool columnEffectKind = false;
    bool columnModel = false;
    bool groundDetail = false;
};
VrShadingFlags bw_render_shading_flags();

// The light-column registry: 16 slots of (model, translator frame).
class Q3DModel;
int bw_render_note_column_model(const Q3DModel* model);
bool bw_render_is_column_model(const Q3DModel* model);

// World-pass queries.
bool bw_render_in_world_pass();
bool bw_render_world_pass_this_frame();
bool bw_render_hud_canvas_stage();
bool bw_render_stereo_multiview();

// The world-pass flags the co-op monitor target sets aside while it is
// bound, so that the draws into it are plain ones, and puts back after.
struct VrWorldPassFlags {
    bool inWorldPass = false, stereoMultiview = false, hudCanvasStage = false;
};
VrWorldPassFlags bw_render_world_pass_flags();
void bw_render_set_world_pass_flags(const VrWorldPassFlags& flags);

// The close-up detail noise: 256 x 256 RGBA bytes, rows from y = 0, each
// texel grey (byte, byte, byte, 255).
void bw_render_detail_noise_pixels(uint8_t* out);
uint32_t bw_render_detail_texture();

// The translator's frame end: the this-frame and HUD-canvas flags go off.
void bw_render_world_pass_frame_end();
// The world-pass state back to its start (its texture forgotten); tests only.
void bw_render_world_pass_reset_for_tests();
