/*
 * Writes one-line reports about draws to the console, up to a fixed number of lines per log. The
 * full-screen log looks at the primitive still open in g_gx_imm, so it has to run before that
 * primitive's vertices are cleared. The indirect log reads the texture stages from g_gx and then
 * asks OpenGL what is bound. Both count their lines in g_logs, which the reset sets back to zero.
 */
#include "pc_port/gx/gx_debug_logs.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/texture.h"

namespace {

const PcEnvSwitch kFullscreenDebug("ZIBBET_FULLSCREEN_DEBUG", PcEnvRule::Present);
const PcEnvSwitch kIndDebug("ZIBBET_IND_DEBUG", PcEnvRule::Present);

// Limits on printed lines, not on draws looked at: a primitive that fails the tests uses up none
// of the 40.
constexpr int kFullscreenLines = 40;
constexpr int kIndirectLines = 400;

struct DebugLogs {
    int fullscreen_lines = 0;
    int indirect_lines = 0;
};

DebugLogs g_logs;

// Red against green or green against blue by more than 0.08: a tinted
// primitive, not a plain black or white fade.
bool coloured(const float c[4]) { return std::fabs(c[0] - c[1]) > 0.08f || std::fabs(c[1] - c[2]) > 0.08f; }

// The first test accepts a primitive whatever its projection. The second is looser ground for
// perspective scenes, so there it is tried just for primitives of at most 4 vertices: a 6-vertex
// perspective shape that fails the first test is turned down.
bool covers_screen(const ImmediatePrimitive& p) {
    if (pc_gx_is_fullscreen_primitive(true)) return true;
    if (pc_gx_projection().perspective && p.vertices.size() > 4) return false;
    return pc_gx_is_fullscreen_primitive(false);
}

// Appends the texture bound to units 0 to 3 to the current output line. It changes GL state: unit
// 0 is active afterwards, whichever unit was active before. Without the needed entry points it
// prints nothing.
void print_units() {
    const auto level = pc_gl.glGetTexLevelParameteriv;
    if (!pc_gl.glActiveTexture || !pc_gl.glGetIntegerv || !level) return;
    for (int u = 0; u < 4; ++u) {
        pc_gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
        GLint bound = 0, w = 0, h = 0;
        pc_gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // With no texture bound the size query is skipped and the unit prints as 0 with size 0x0.
        if (bound) {
            level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
            level(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        }
        std::printf(" | u%d=%u %dx%d", u, static_cast<unsigned>(bound), w, h);
    }
    pc_gl.glActiveTexture(GL_TEXTURE0);
}

} // namespace

void pc_gx_fullscreen_debug() {
    const ImmediatePrimitive& p = g_gx_imm.prim;
    // The cheap tests come first, so with the switch off a draw costs one check. The empty test
    // also has to precede front() and back(), which need at least one vertex.
    if (!kFullscreenDebug.on() || !p.open || p.vertices.empty() || g_logs.fullscreen_lines >= kFullscreenLines) return;
    const BatchVertex& first = p.vertices.front();
    // Colour is judged by the first vertex alone; the last one is merely printed, so that a
    // gradient shows up.
    if (!coloured(first.color) || !covers_screen(p)) return;
    ++g_logs.fullscreen_lines;
    const BatchVertex& last = p.vertices.back();
    std::fprintf(stderr,
                 "[FULLSCREEN] persp=%d verts=%zu col0=(%.2f %.2f %.2f %.2f) colN=(%.2f %.2f %.2f) tex0=%u hasTex=%d "
                 "posMtx=%u\n",
                 pc_gx_projection().perspective ? 1 : 0, p.vertices.size(), static_cast<double>(first.color[0]),
                 static_cast<double>(first.color[1]), static_cast<double>(first.color[2]),
                 static_cast<double>(first.color[3]), static_cast<double>(last.color[0]),
                 static_cast<double>(last.color[1]), static_cast<double>(last.color[2]),
                 static_cast<unsigned>(pc_gx_texture_map_gl_name(0)), pc_gx_texture_map_loaded(0) ? 1 : 0,
                 static_cast<unsigned>(g_gx.cur_mtx));
    std::fflush(stderr);
}

void pc_gx_indirect_debug() {
    if (!kIndDebug.on() || g_gx.ind_stage_count == 0 || g_logs.indirect_lines >= kIndirectLines) return;
    ++g_logs.indirect_lines;
    // The counts are clamped before they index the stage arrays, and the line prints the clamped
    // numbers: a stage count of 20 would appear as stages=16.
    const int stages = g_gx.tev_stage_count < 16 ? g_gx.tev_stage_count : 16;
    const int ind = g_gx.ind_stage_count < 4 ? g_gx.ind_stage_count : 4;
    std::printf("[IND] stages=%d ind=%d", stages, ind);
    for (int i = 0; i < ind; ++i) {
        const GXIndOrder& o = g_gx.ind_orders[i];
        std::printf(" | ind%d map=%d coord=%d scl=%d,%d", i, o.map, o.coord, o.scale_s, o.scale_t);
    }
    for (int s = 0; s < stages; ++s) {
        const GXTevStage& t = g_gx.tev_stages[s];
        const GXTevIndirect& d = g_gx.tev_ind[s];
        std::printf(" | tev%d map=%d tc=%d tex=%d indSt=%d fmt=%d bias=%d mtx=%d wrap=%d,%d add=%d", s, t.tex_map,
                    t.tex_coord, t.tex_enabled, d.ind_stage, d.format, d.bias, d.matrix, d.wrap_s, d.wrap_t,
                    d.add_prev);
    }
    for (int m = 0; m < 3; ++m) {
        const GXIndMatrix& x = g_gx.ind_matrices[m];
        std::printf(" | M%d=[%.3f %.3f %.3f / %.3f %.3f %.3f] e%d", m, static_cast<double>(x.m[0][0]),
                    static_cast<double>(x.m[0][1]), static_cast<double>(x.m[0][2]), static_cast<double>(x.m[1][0]),
                    static_cast<double>(x.m[1][1]), static_cast<double>(x.m[1][2]), x.scale_exp);
    }
    // The units go on the same line, so the newline has to wait until after this call.
    print_units();
    std::printf("\n");
    std::fflush(stdout);
}

void pc_gx_reset_debug_logs() { g_logs = DebugLogs{}; }
