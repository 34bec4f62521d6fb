// The post passes over the 3D picture: ambient occlusion, sun shadows, depth
// of field, bloom, FXAA and colour grading, run once per frame before the
// first 2D graph (or by the present when no 2D was drawn), and copied back
// into the scene target. Main thread, context current.
#pragma once

#include <cstdint>

// The user's post settings, replaced whole by the settings layer.
struct PcGxPostSettings {
    uint8_t antialias = 0;
    uint8_t ssao = 0;
    uint8_t aoDebugView = 0;
    float aoRadius = 40.0f;
    float aoIntensity = 0.0f;
    uint8_t bloom = 0;
    float bloomThreshold = 0.75f;
    float bloomIntensity = 0.0f;
    uint8_t dof = 0;
    float dofStrength = 0.0f;
    float dofSharp = 0.25f;
    float dofFalloff = 1.0f;
    int32_t dofPasses = 1;
    uint8_t shadows = 0;
    float shadowStrength = 0.0f;
    int32_t shadowMapSize = 2048;
    float shadowDistance = 1400.0f;
    uint8_t grading = 0;
    float gamma = 1.0f;
    float brightness = 0.0f;
    float saturation = 1.0f;
};

// A pass counts as on only when its predicate holds.
bool pc_gx_post_bloom_on(const PcGxPostSettings& s);
bool pc_gx_post_ssao_on(const PcGxPostSettings& s);
bool pc_gx_post_dof_on(const PcGxPostSettings& s);
bool pc_gx_post_shadows_on(const PcGxPostSettings& s);
bool pc_gx_post_grading_effective(const PcGxPostSettings& s);
bool pc_gx_post_any_pass(const PcGxPostSettings& s);
bool pc_gx_post_needs_depth(const PcGxPostSettings& s);
// Field-by-field equality (flags as bytes, floats by value).
bool pc_gx_post_settings_equal(const PcGxPostSettings& a, const PcGxPostSettings& b);

// What the settings layer fills the record from: the switches, the four
// levels (0..3; above 3 counts as 0) and the grading values. aoDebugView
// follows ZIBBET_AO_DEBUG; the shadow map edge and distance are fixed.
struct PcGxPostLevels {
    int32_t antialiasing = 0;
    int32_t ssao = 0, bloom = 0, dof = 0, shadows = 0;
    int32_t colourGrading = 0;
    float gamma = 1.0f, brightness = 0.0f, saturation = 1.0f;
};
PcGxPostSettings pc_gx_post_settings_for_levels(const PcGxPostLevels& levels);

void pc_gx_set_post_settings(const PcGxPostSettings* settings);
const PcGxPostSettings& pc_gx_post_settings();

// Section rules: non-zero allows post, 0 falls back to the default
// (ZIBBET_POST_ALWAYS). Suppressed while a movie plays.
void pc_gx_set_post_allowed(int allow);
bool pc_gx_post_allowed();
void pc_gx_set_post_suppressed(int suppress);
bool pc_gx_post_suppressed();
// The distance depth of field keeps sharp (negative values are kept as 0).
void pc_gx_set_dof_focus(float distance);
float pc_gx_post_focus();

// The scene-end hook: game sections call it when their 3D is drawn.
void pc_gx_post_scene_end();
// In the headset (eye targets ready) the 3D is over once the flat picture is
// drawn on: the co-op monitor target is let go and an open world pass ends,
// so the frame target is the translator's again. False outside the headset.
bool pc_gx_end_headset_scene();
// Runs the passes (with depth of field when asked) and answers the
// framebuffer that holds the picture: the output's when the composite ran,
// else the scene target's.
uint32_t pc_gx_post_run(int withDepthOfField);
bool pc_gx_post_build_programs();
bool pc_gx_post_run_dof();
// Compiles one stage (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER); 0 with the
// failure line.
uint32_t pc_gx_post_compile_shader(uint32_t type, const char* source, const char* label);
uint32_t pc_gx_post_white_texture();

// Whether the passes ran this frame, and whether the 2D hook ran; the
// present clears both.
bool pc_gx_post_ran();
void pc_gx_clear_post_ran();
bool pc_gx_post_2d_began();
void pc_gx_clear_post_2d_began();

// What the last run built, and its frame projection (x, y, near, far).
struct PcGxPostBuilt {
    bool occlusion = false;
    bool bloom = false;
    bool depth_of_field = false;
    bool shadow_mask = false;
};
const PcGxPostBuilt& pc_gx_post_built();
void pc_gx_post_frame_projection(float out[4]);
// The GL objects the passes made (0 until made), for the probes and tests.
struct PcGxPostObjects {
    uint32_t composite, bright, blur, ssao, ao_blur, dof_coverage, dof_blur;
    uint32_t output_texture, output_framebuffer;
    uint32_t occlusion_texture, bloom_texture, dof_texture;
    int32_t bloom_size[2], dof_size[2];
    uint32_t occlusion_framebuffer;
    int32_t occlusion_size[2];
};
PcGxPostObjects pc_gx_post_objects();

// Test seam: every shader compiled under `label` fails to compile
// (PcGxShaderBreak::Compile) or compiles as a fragment stage without main, so
// its program fails to link (Link). Null clears it.
enum class PcGxShaderBreak { None, Compile, Link };
void pc_gx_post_break_shader(const char* label, PcGxShaderBreak how);
// The source a compile under `label` would get (the seam applied).
const char* pc_gx_post_seam_source(uint32_t type, const char* source, const char* label);

// Back to program start without deleting GL objects (tests).
void pc_gx_reset_post();
