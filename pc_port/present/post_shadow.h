// Real-time sun shadows as a post step: the casters the frame recorded are
// drawn from the light into a depth map fitted around each lit view's visible
// slice, then the scene's depth becomes a screen-space mask (1 lit, darker
// shadowed) that the composite multiplies in.
#pragma once

#include <cstdint>

struct PcGxPostSettings;
struct ShadowView;
struct ShadowCasterDraw;

// The "shadow depth" program and its uniform locations. The sun shadows and
// the headset's own shadow of the player both draw their casters with it.
struct PcGxShadowDepthProgram {
    uint32_t id = 0;
    int32_t light_vp = -1, pos_mtx = -1, use_palette = -1, pos_palette = -1, tex = -1, alpha_test = -1, alpha_ref = -1;
};
// Links the program on first use; false (tried again on the next call) when
// it does not link.
bool pc_gx_shadow_build_depth_program(PcGxShadowDepthProgram& program);

// The vertex arrays the casters are drawn from: the streamed casters' buffer
// and array (24 bytes a vertex), and the resident mesh arena's array (made
// once the arena exists, 80 bytes a vertex).
struct PcGxCasterArrays {
    uint32_t buffer = 0, stream = 0, resident = 0;
};
void pc_gx_shadow_make_caster_arrays(PcGxCasterArrays& arrays);
// What the last caster left applied, so a run of casters changes only what
// differs (vertex array, culling, alpha test, texture).
struct PcGxCasterState {
    uint32_t vao = UINT32_MAX;
    int32_t cull = -1;
    int alpha_test = -1;
    uint32_t texture = UINT32_MAX;
};
// Binds a depth map's framebuffer and clears it for casters: the whole
// `size` square, depth test LEQUAL with writes, no blending, no colour, the
// polygon offset pushing the casters back by the factor and units given.
void pc_gx_shadow_begin_depth_pass(uint32_t framebuffer, int32_t size, float offset_factor, float offset_units);
// Draws one recorded caster with the program in use (its light matrix set);
// a resident caster is skipped while there is no resident array.
void pc_gx_shadow_draw_caster(const ShadowCasterDraw& draw, const PcGxShadowDepthProgram& program,
                              const PcGxCasterArrays& arrays, PcGxCasterState& state);

// Links a vertex and a fragment source with the translator's attribute
// locations; 0 with "[PC Port] <label> failed to link; shadows are off".
uint32_t pc_gx_shadow_link_program(const char* vertex_source, const char* fragment_source, const char* label);

// The step: true when at least one view's mask was drawn.
bool pc_gx_shadow_run(const PcGxPostSettings& settings, uint32_t empty_vertex_array);
uint32_t pc_gx_shadow_mask_texture();
uint32_t pc_gx_shadow_map_texture();
// 1 with fewer than two lit views, else 0.5 (each view takes a quarter).
float pc_gx_shadow_map_scale();

// The light box of one view: its light matrix (column-major, as uploaded)
// for a map of `edge` texels at `map_scale`, no GL.
void pc_gx_shadow_light_matrix(const ShadowView& view, float shadow_distance, int32_t edge, float map_scale,
                               float out[16]);

// Back to program start without deleting GL objects (tests).
void pc_gx_reset_shadow_pass();
