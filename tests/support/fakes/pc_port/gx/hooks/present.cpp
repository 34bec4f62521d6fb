/*
 * Holds the view state, scripted answers and call records in one shared Present. Viewport, scissor
 * and projection setters store requests that the matching getters return, whereas the pixel
 * rectangles are separate fields that are not derived from those requests. Batch flushing, vertex
 * ring preparation and the GL table come from outside this fake, so some calls here reach beyond
 * its own state.
 */
#include "tests/support/fakes/pc_port/gx/hooks/present.h"

#include <cstring>

#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::gx {
namespace {
Present g_present;
const ResetRegistration g_reset([] { g_present = Present{}; });
} // namespace
Present& present() { return g_present; }
} // namespace zbtest::fake::gx

using zbtest::fake::gx::present;

// A changed viewport or scissor draws the open batch first, as the mapping
// code does.
void pc_gx_set_viewport(float x, float y, float width, float height) {
    float* v = present().viewport;
    const float wanted[4] = {x, y, width, height};
    // The flush must come before the store, so that the open batch is drawn under the old
    // viewport. The comparison is bytewise, so -0.0 against 0.0 counts as a change; sizeof takes
    // the array because v is just a pointer.
    if (std::memcmp(v, wanted, sizeof wanted) != 0) pc_gx_flush_batch();
    v[0] = x;
    v[1] = y;
    v[2] = width;
    v[3] = height;
}

void pc_gx_set_scissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    int32_t* s = present().scissor;
    const int32_t wanted[4] = {x, y, width, height};
    // Same order as for the viewport: compare, flush, then store. Repeating the current rectangle
    // does not flush.
    if (std::memcmp(s, wanted, sizeof wanted) != 0) pc_gx_flush_batch();
    s[0] = x;
    s[1] = y;
    s[2] = width;
    s[3] = height;
}

void pc_gx_set_projection(const float matrix[4][4], uint32_t type) {
    // Type 0 means perspective. This is stored before the null check, so a null matrix still
    // switches the type and keeps the old values.
    present().projection.perspective = type == 0;
    if (!matrix) return;
    // Turns rows into columns, the layout GL expects: matrix[0][3] lands in m[12], matrix[3][0] in
    // m[3].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) present().projection.m[c * 4 + r] = matrix[r][c];
}

// Returns a reference to the live state, so a later pc_gx_set_projection shows through it.
const PcGxProjection& pc_gx_projection() { return present().projection; }

void pc_gx_get_viewport_request(float out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = present().viewport[k];
}

void pc_gx_get_scissor_request(int32_t out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = present().scissor[k];
}

// Re-applying counts one viewport and one scissor application.
void pc_gx_reapply_view_requests() {
    ++present().apply_viewport_calls;
    ++present().apply_scissor_calls;
    // Remembers the mapping in force at this moment, which lets a test tell whether it was
    // switched before or after the re-apply.
    present().pillarbox_at_last_apply = present().pillarbox;
}

bool pc_gx_get_mapping_43() { return present().pillarbox; }

void pc_gx_set_mapping_43(bool on) {
    // Must run before the store below, or the difference would be lost. Setting the same value
    // twice counts one change at most.
    if (on != present().pillarbox) ++present().pillarbox_changes;
    present().pillarbox = on;
}

void pc_gx_frame_begin() {
    // Does not advance frame_number, which stays at whatever a test put there.
    ++present().frame_starts;
    pc_gx_prepare_vertex_ring();
}
uint64_t pc_gx_frame_number() { return present().frame_number; }
const PcGxCopyTextures& pc_gx_copy_textures() { return present().copies; }
const PcGxCopyClear& pc_gx_copy_clear() { return present().copy_clear; }
void pc_gx_set_copy_src(uint16_t, uint16_t, uint16_t, uint16_t) {}
void pc_gx_set_copy_dst(uint16_t, uint16_t, uint32_t) {}
void pc_gx_set_copy_clear(uint32_t, uint32_t) {}
// Notes just the destination address; no pixels are written to it, and the flag is ignored.
void pc_gx_copy_tex(void* destination, bool) { present().copies_to.push_back(destination); }
void pc_gx_forget_side_strips() { present().side_strips_saved = false; }

// Builds a std::string from the label, so the record outlives the caller's text; the label must
// not be null.
void pc_gx_check_gl_error(const char* label) { present().gl_checks.emplace_back(label); }

void pc_gx_get_render_size(int* width, int* height) {
    // Either pointer may be null when the caller wants one dimension.
    if (width) *width = present().render_width;
    if (height) *height = present().render_height;
}
float pc_gx_get_render_scale() { return present().render_scale; }
void pc_gx_set_render_scale(float scale) { present().render_scale = scale; }
bool pc_gx_depth_with_stencil() { return present().depth_with_stencil; }
bool pc_tick_stats_enabled() { return present().tick_stats; }
bool pc_gx_perf_report_on() { return present().perf_report; }
void pc_gx_filesel_trace_draw() { ++present().filesel_trace_draws; }

void pc_gx_depth_storage(int width, int height) {
    // Without a loaded GL entry point there is nothing to call, so tests that run without GL pass
    // through here.
    if (!pc_gl.glTexImage2D) return;
    // Internal format, format and type must agree: packed 24/8 data goes with depth-stencil, plain
    // unsigned int with depth alone. The null data pointer allocates storage without filling it.
    if (present().depth_with_stencil)
        pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL,
                           GL_UNSIGNED_INT_24_8, nullptr);
    else
        pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                           GL_UNSIGNED_INT, nullptr);
}

bool pc_gx_post_shadows_on() { return present().post_shadows_on; }
bool pc_gx_post_ran_this_frame() { return present().post_ran; }
bool pc_gx_shadow_depth_pass_active() { return present().shadow_depth_pass; }
void pc_gx_viewport_pixels(int32_t out[4]) {
    // The size comes from the source array, since out is a pointer here; the caller must provide
    // room for four values.
    std::memcpy(out, present().viewport_pixels, sizeof present().viewport_pixels);
}
void pc_gx_scissor_pixels(int32_t out[4]) {
    std::memcpy(out, present().scissor_pixels, sizeof present().scissor_pixels);
}
void pc_gx_projection_offset(float out[2]) {
    std::memcpy(out, present().projection_offset, sizeof present().projection_offset);
}
bool pc_gx_projection_depth_values(float out[4]) {
    // The values are copied even when the answer is false, so callers have to check the result
    // before using them.
    std::memcpy(out, present().projection_depth, sizeof present().projection_depth);
    return present().projection_depth_valid;
}
