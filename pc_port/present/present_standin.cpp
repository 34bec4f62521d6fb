// The present until the renderer exists: clears the window (the retrace wait
// swaps it), and keeps the logical frame size. Beside it, what the graphics
// translator asks of the mapping code until that exists: the viewport and
// scissor requests are kept but not mapped onto the target, the projection is
// kept as given, no pillarbox is ever in force and no frame-buffer copy exists.
#include <SDL.h>
#include <SDL_opengl.h>

#include "pc_port/gx/hooks/present.h"
#include "pc_port/host/hooks/present.h"

namespace {

struct PresentStandin {
    int logical_width = 640;
    int logical_height = 480;
    uint64_t frames_presented = 0;
    uint64_t frame_starts = 0;
    float viewport[4] = {0, 0, 640, 480};
    int32_t scissor[4] = {0, 0, 640, 480};
    bool pillarbox = false;
    bool side_strips_saved = false;
    PcGxProjection projection;
    PcGxCopyTextures copies;
    PcGxCopyClear copy_clear;
};

PresentStandin g_present;

} // namespace

void pc_gx_present() {
    ++g_present.frames_presented;
    if (!SDL_GL_GetCurrentContext()) return;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void pc_gx_set_logical_size(int width, int height) {
    if (width <= 0 || height <= 0) return;
    g_present.logical_width = width;
    g_present.logical_height = height;
}

void pc_gx_set_viewport(float x, float y, float width, float height) {
    const float v[4] = {x, y, width, height};
    for (int k = 0; k < 4; ++k) g_present.viewport[k] = v[k];
}

void pc_gx_set_scissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t s[4] = {x, y, width, height};
    for (int k = 0; k < 4; ++k) g_present.scissor[k] = s[k];
}

void pc_gx_set_projection(const float matrix[4][4], uint32_t type) {
    g_present.projection.perspective = type == 0;
    if (!matrix) return;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g_present.projection.m[c * 4 + r] = matrix[r][c];
}

const PcGxProjection& pc_gx_projection() { return g_present.projection; }

void pc_gx_get_viewport_request(float out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = g_present.viewport[k];
}

void pc_gx_get_scissor_request(int32_t out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = g_present.scissor[k];
}

void pc_gx_apply_viewport(float, float, float, float, float, float) {}
void pc_gx_apply_scissor(int32_t, int32_t, int32_t, int32_t) {}

bool pc_gx_pillarbox_in_force() { return g_present.pillarbox; }
void pc_gx_set_pillarbox(bool on) { g_present.pillarbox = on; }

void pc_gx_frame_start() { ++g_present.frame_starts; }
uint64_t pc_gx_frame_number() { return g_present.frames_presented; }

const PcGxCopyTextures& pc_gx_copy_textures() { return g_present.copies; }
const PcGxCopyClear& pc_gx_copy_clear() { return g_present.copy_clear; }
void pc_gx_forget_side_strips() { g_present.side_strips_saved = false; }
