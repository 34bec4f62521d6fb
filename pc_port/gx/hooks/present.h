// What the translator asks of the frame-buffer, mapping and present code
// (pc_port/present), which defines these.
#pragma once

#include <cstdint>

// The console calls that set the viewport, the scissor and the projection, in
// the 640 x 480 logical space: mapped onto the render target and applied
// (GL is called only when the mapped rectangle or the mapping changed).
void pc_gx_set_viewport(float x, float y, float width, float height);
void pc_gx_set_scissor(int32_t x, int32_t y, int32_t width, int32_t height);
// Matrix row-major; type 0 perspective, any other orthographic. A null matrix
// changes only the mapping state.
void pc_gx_set_projection(const float matrix[4][4], uint32_t type);

// The current projection: 4x4 column-major (GL order); element 11 (column 2,
// row 3) non-zero means perspective.
struct PcGxProjection {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool perspective = false;
};
const PcGxProjection& pc_gx_projection();

// The last logical viewport and scissor asked for (0, 0, 640, 480 at start).
void pc_gx_get_viewport_request(float out[4]);
void pc_gx_get_scissor_request(int32_t out[4]);
// Maps and applies the two requests again (after a mapping change).
void pc_gx_reapply_view_requests();

// The 4:3 mapping: the logical area kept 4:3 in the middle of a wide target
// (on while an orthographic projection is current). Setting it always adds
// one to the mapping generation.
bool pc_gx_get_mapping_43();
void pc_gx_set_mapping_43(bool on);

// The start of a frame's drawing (the first GXInvalidateVertexCache): per-pass
// mapping flags, the render size, the vertex ring and the GPU timer.
void pc_gx_frame_begin();
// Frames presented so far.
uint64_t pc_gx_frame_number();

// The frame-buffer copy textures: the last copy's GL texture and the stereo
// pair copies (up to 8).
struct PcGxCopyTextures {
    uint32_t current = 0;
    uint32_t list[8] = {};
    uint32_t count = 0;
};
const PcGxCopyTextures& pc_gx_copy_textures();

// The copy-clear colour (0..1) and depth (0..1) of copies and clears.
struct PcGxCopyClear {
    float color[4] = {0.1f, 0.1f, 0.15f, 1.0f};
    float depth = 1.0f;
};
const PcGxCopyClear& pc_gx_copy_clear();

// The copy settings and the copy itself behind GXSetTexCopySrc,
// GXSetTexCopyDst, GXSetCopyClear (colour bytes R, G, B, A with R lowest;
// depth's low 24 bits) and GXCopyTex.
void pc_gx_set_copy_src(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
void pc_gx_set_copy_dst(uint16_t width, uint16_t height, uint32_t format);
void pc_gx_set_copy_clear(uint32_t rgba, uint32_t depth);
void pc_gx_copy_tex(void* destination, bool clear);

// Forgets that the pillarbox side strips are saved, so the next copy saves
// them again.
void pc_gx_forget_side_strips();

// With ZIBBET_GL_CHECK: reads every pending GL error and names it with the
// label ("batch upload", "batch draw", "uniform upload", ...).
void pc_gx_check_gl_error(const char* label);

// The internal render target's size (640 x 480 at program start; either
// output may be null) and scale (2/3 at program start; clamped to 0.25..4).
void pc_gx_get_render_size(int* width, int* height);
float pc_gx_get_render_scale();
void pc_gx_set_render_scale(float scale);
// Allocates the bound 2D texture's storage as depth (with stencil unless
// ZIBBET_DEPTH_STENCIL says otherwise); no data.
void pc_gx_depth_storage(int width, int height);
// Whether depth storage carries stencil (the attachment point and the
// renderbuffer format follow it).
bool pc_gx_depth_with_stencil();

// What the shadow-caster recorder reads of the post-processing and mapping
// code: the post settings' shadow switch (its flag set and its value above
// 0), whether the post-processing already ran this frame, whether the shadow
// map is being drawn now.
bool pc_gx_post_shadows_on();
bool pc_gx_post_ran_this_frame();
bool pc_gx_shadow_depth_pass_active();
// The pixel boxes on the render target of the last viewport and scissor (x,
// y, width, height), and the projection offset of split views.
void pc_gx_viewport_pixels(int32_t out[4]);
void pc_gx_scissor_pixels(int32_t out[4]);
void pc_gx_projection_offset(float out[2]);
// True when the current projection is a perspective one with a valid near and
// far distance (near above 0 and not 1, far above near); `out` then holds its
// reciprocal horizontal and vertical scales, near and far.
bool pc_gx_projection_depth_values(float out[4]);
// Whether the translator measures its GL work for the tick statistics
// (ZIBBET_TICK_STATS or ZIBBET_PERF_HUD).
bool pc_tick_stats_enabled();
// The per-frame performance report (ZIBBET_PERF_STATS) is on: the draw path
// then counts its statistics.
bool pc_gx_perf_report_on();
// The file-select probe's draw trace: every draw reports itself (inert while
// the probe does not trace).
void pc_gx_filesel_trace_draw();
