// The present until the renderer exists: clears the window (the retrace wait
// swaps it), and keeps the logical frame size. Beside it, what the graphics
// translator asks of the mapping code until that exists: the viewport and
// scissor requests are kept but not mapped onto the target, the projection is
// kept as given, no pillarbox is ever in force and no frame-buffer copy exists.
// A changed viewport, scissor or projection draws the open batch first; a
// pass start prepares the translator's vertex ring.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/host/hooks/present.h"

namespace {

// Keeps the requests of the setters below in one object, g_present, and answers the getters from
// it, so a caller reads back what it last asked for even though nothing is mapped onto the target.
// The viewport, scissor and projection setters flush the open batch before they store, because its
// vertices were collected under the old values. The frame number is the count of presents, while
// frame starts are counted apart. The copy textures and the projection are handed out by
// reference, so a holder of one sees later changes.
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
    int render_width = 640;
    int render_height = 480;
    float render_scale = 2.0f / 3.0f;
};

const PcEnvSwitch kGlCheck("ZIBBET_GL_CHECK", PcEnvRule::Present);
const PcEnvValue kDepthStencil("ZIBBET_DEPTH_STENCIL");

// Covers the error codes named here; another code prints as UNKNOWN instead of being dropped.
const char* gl_error_name(GLenum e) {
    switch (e) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default: return "UNKNOWN";
    }
}

PresentStandin g_present;

} // namespace

void pc_gx_present() {
    // Counted before the context test, so pc_gx_frame_number moves on even when there is nothing
    // to clear.
    ++g_present.frames_presented;
    if (!SDL_GL_GetCurrentContext()) return;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void pc_gx_set_logical_size(int width, int height) {
    // A size with either side zero or negative is refused whole, so width and height change
    // together or not at all.
    if (width <= 0 || height <= 0) return;
    g_present.logical_width = width;
    g_present.logical_height = height;
}

void pc_gx_set_viewport(float x, float y, float width, float height) {
    const float v[4] = {x, y, width, height};
    // The comparison is by bytes: an identical request keeps the batch open, while 0.0 against
    // -0.0 counts as a change and costs one extra flush.
    if (std::memcmp(v, g_present.viewport, sizeof v) == 0) return;
    pc_gx_flush_batch();
    for (int k = 0; k < 4; ++k) g_present.viewport[k] = v[k];
}

void pc_gx_set_scissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t s[4] = {x, y, width, height};
    if (std::memcmp(s, g_present.scissor, sizeof s) == 0) return;
    pc_gx_flush_batch();
    for (int k = 0; k < 4; ++k) g_present.scissor[k] = s[k];
}

void pc_gx_set_projection(const float matrix[4][4], uint32_t type) {
    // Flushed without comparing, so each projection call ends the batch, even one that repeats the
    // matrix in force.
    pc_gx_flush_batch();
    g_present.projection.perspective = type == 0;
    // A null matrix changes the perspective flag only; the sixteen stored values stay as they
    // were.
    if (!matrix) return;
    // Turns the row-first input into column-major order: matrix[0][3], for instance, lands in
    // m[12], where GL expects the x translation.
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

void pc_gx_frame_start() {
    ++g_present.frame_starts;
    pc_gx_prepare_vertex_ring();
}
uint64_t pc_gx_frame_number() { return g_present.frames_presented; }

const PcGxCopyTextures& pc_gx_copy_textures() { return g_present.copies; }
const PcGxCopyClear& pc_gx_copy_clear() { return g_present.copy_clear; }
void pc_gx_forget_side_strips() { g_present.side_strips_saved = false; }

void pc_gx_check_gl_error(const char* label) {
    // glGetError has no defined result without a current context, so the loop is not entered then.
    if (!kGlCheck.on() || !SDL_GL_GetCurrentContext()) return;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        std::printf("[PC GX check] %s raised %s\n", label, gl_error_name(e));
    std::fflush(stdout);
}

void pc_gx_render_size(int* width, int* height) {
    *width = g_present.render_width;
    *height = g_present.render_height;
}
float pc_gx_render_scale() { return g_present.render_scale; }
// Stores the factor alone; the size pc_gx_render_size answers does not follow it.
void pc_gx_set_render_scale(float scale) { g_present.render_scale = scale; }

bool pc_gx_depth_with_stencil() {
    const char* v = kDepthStencil.text();
    // Unset means a stencil is wanted; a set value must begin with 1 to keep it, so 0 selects
    // plain depth.
    return !v || v[0] == '1';
}

// Gives storage to the texture the caller has bound to GL_TEXTURE_2D. Format and type must suit
// the internal format, hence two separate calls, and the null data leaves the contents undefined
// until the first clear or draw.
void pc_gx_alloc_depth_texture(int width, int height) {
    if (pc_gx_depth_with_stencil())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                     nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
}
