// Real-time sun shadows as a post step: the casters the frame recorded are
// drawn from the light into a depth map fitted around each lit view's visible
// slice, then the scene's depth becomes a screen-space mask (1 lit, darker
// shadowed) that the composite multiplies in.
#pragma once

#include <cstdint>

struct PcGxPostSettings;
struct ShadowView;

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
