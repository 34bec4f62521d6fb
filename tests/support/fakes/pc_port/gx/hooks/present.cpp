#include "tests/support/fakes/pc_port/gx/hooks/present.h"

#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::gx {
namespace {
Present g_present;
const ResetRegistration g_reset([] { g_present = Present{}; });
} // namespace
Present& present() { return g_present; }
} // namespace zbtest::fake::gx

using zbtest::fake::gx::present;

void pc_gx_set_viewport(float x, float y, float width, float height) {
    float* v = present().viewport;
    v[0] = x;
    v[1] = y;
    v[2] = width;
    v[3] = height;
}

void pc_gx_set_scissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    int32_t* s = present().scissor;
    s[0] = x;
    s[1] = y;
    s[2] = width;
    s[3] = height;
}

void pc_gx_set_projection(const float matrix[4][4], uint32_t type) {
    present().projection.perspective = type == 0;
    if (!matrix) return;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) present().projection.m[c * 4 + r] = matrix[r][c];
}

const PcGxProjection& pc_gx_projection() { return present().projection; }

void pc_gx_get_viewport_request(float out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = present().viewport[k];
}

void pc_gx_get_scissor_request(int32_t out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = present().scissor[k];
}

void pc_gx_apply_viewport(float, float, float, float, float, float) {
    ++present().apply_viewport_calls;
    present().pillarbox_at_last_apply = present().pillarbox;
}

void pc_gx_apply_scissor(int32_t, int32_t, int32_t, int32_t) { ++present().apply_scissor_calls; }

bool pc_gx_pillarbox_in_force() { return present().pillarbox; }

void pc_gx_set_pillarbox(bool on) {
    if (on != present().pillarbox) ++present().pillarbox_changes;
    present().pillarbox = on;
}

void pc_gx_frame_start() { ++present().frame_starts; }
uint64_t pc_gx_frame_number() { return present().frame_number; }
const PcGxCopyTextures& pc_gx_copy_textures() { return present().copies; }
const PcGxCopyClear& pc_gx_copy_clear() { return present().copy_clear; }
void pc_gx_forget_side_strips() { present().side_strips_saved = false; }
