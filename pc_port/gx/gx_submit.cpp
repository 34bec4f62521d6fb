/*
 * Takes the primitive collected vertex by vertex and passes it to the batcher together with a key
 * for the current GX state. GXEnd stores the last vertex and, for a full-screen primitive, puts a
 * flush and a mapping change on both sides of the submission. pc_gx_submit then trims the list,
 * finds the key, informs the observer, batches the vertices and closes the primitive. The open
 * primitive lives in g_gx_imm, while g_submit keeps the cached key, the counters and the log
 * limits. The cached key holds only as long as a state change also changes g_gx.state_gen.
 */
#include "pc_port/gx/gx_submit.h"

#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_debug_logs.h"
#include "pc_port/gx/gx_draw_timing.h"
#include "pc_port/gx/gx_frame_work.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/vr_render.h"

namespace {

const PcEnvSwitch kVerbose("ZIBBET_VERBOSE", PcEnvRule::Present);
const PcEnvSwitch kKeyCheck("ZIBBET_STATEKEY_CHECK", PcEnvRule::Present);
const PcEnvValue kCanvasDstAlpha("BRIMWATER_TEST_CANVAS_DSTALPHA");

// The key is valid while these five equal the primitive's.
struct KeyCache {
    bool valid = false;
    uint32_t state_gen = 0;
    bool pretransformed = false;
    bool palette = false;
    // Stored as 0 for pretransformed primitives, whatever matrix is current.
    uint32_t matrix_id = 0;
    uint32_t primitive = 0;
    uint64_t key = 0;
};

struct SubmitState {
    PcGxSubmitHook hook = nullptr;
    BatchVertexList expanded; // for the observer only
    KeyCache key;
    uint64_t submissions = 0;
    // Indexed through kKindOfCode, with triangles in slot 0 and quads in slot 6.
    uint64_t by_kind[7] = {};
    int mismatches_logged = 0;
    int key_misses_logged = 0;
    bool canvas_logged = false;
    bool first_draw_logged = false;
};

SubmitState g_submit;

// Clearing the open flag turns a further pc_gx_submit into a no-op. The vertex list itself is not
// emptied here.
void close_primitive() {
    g_gx_imm.prim.open = false;
    g_gx_imm.raw.component_count = 0;
}

// Draws the primitive across the whole wide target: full-screen fades and
// overlays cover the side bars too.
void set_mapping_43_around_draw(bool on) {
    // Flushing has to come before the switch: vertices already in the batch belong to the old
    // mapping and would otherwise be drawn with the new one.
    pc_gx_flush_batch();
    pc_gx_set_mapping_43(on);
    pc_gx_reapply_view_requests();
}

// Only reports a mismatch, at most 16 times; pc_gx_submit does the trimming.
void check_count(const ImmediatePrimitive& p) {
    if (p.vertices.size() == p.expected_count) return;
    if (kVerbose.on() && g_submit.mismatches_logged < 16) {
        ++g_submit.mismatches_logged;
        std::fprintf(stderr, "[PC GX] immediate vertex-count mismatch: primitive=0x%02x fmt=%u expected=%u got=%zu\n",
                     p.primitive, p.format, p.expected_count, p.vertices.size());
    }
}

// Alpha-only draws into the VR HUD canvas: the alpha they would write becomes
// the blend constant the later destination-alpha blends read.
void note_canvas_alpha_only_draw() {
    // Only a value that begins with 0 turns this off; an unset variable or other text leaves it
    // on.
    if (const char* v = kCanvasDstAlpha.text(); v && v[0] == '0') return;
    if (!bw_render_hud_canvas_stage() || g_gx.color_update || !g_gx.alpha_update) return;
    // With destination alpha disabled, the constant is taken as fully opaque, 1.0.
    const float e = g_gx.dst_alpha_enabled ? g_gx.dst_alpha_value : 1.0f;
    // Repeated draws with the same alpha stop here and make no GL call.
    if (g_gx.canvas_blend_constant_set && g_gx.canvas_blend_alpha == e) return;
    if (!pc_gl.glBlendColor) return;
    pc_gl.glBlendColor(0, 0, 0, e);
    if (!g_gx.canvas_blend_constant_set) ++g_gx.gl_epoch;
    g_gx.canvas_blend_constant_set = true;
    g_gx.canvas_blend_alpha = e;
    if (g_submit.canvas_logged) return;
    g_submit.canvas_logged = true;
    std::printf(
        "[VR] HUD canvas: an alpha-only draw (destination alpha %.2f) - the draws after it that read "
        "destination alpha read that\n",
        e);
    std::fflush(stdout);
}

uint64_t state_key_for(const ImmediatePrimitive& p) {
    KeyCache& c = g_submit.key;
    // A pretransformed primitive does not depend on the current matrix, so using 0 keeps the
    // cached key usable when cur_mtx changes.
    const uint32_t matrix = p.pretransformed ? 0 : g_gx.cur_mtx;
    if (c.valid && c.state_gen == g_gx.state_gen && c.pretransformed == p.pretransformed && c.palette == p.palette &&
        c.matrix_id == matrix && c.primitive == p.primitive) {
        // In check mode even a cache hit computes the key again. A difference means state changed
        // while state_gen stayed the same; the fresh key is then stored and used.
        if (!kKeyCheck.on()) return c.key;
        const uint64_t again = pc_gx_state_key();
        if (again != c.key && g_submit.key_misses_logged < 20) {
            ++g_submit.key_misses_logged;
            std::fprintf(stderr,
                         "[PC GX statekey] state changed without state_touched() (gen %u): a setter is missing\n",
                         g_gx.state_gen);
        }
        c.key = again;
        return again;
    }
    c = KeyCache{true, g_gx.state_gen, p.pretransformed, p.palette, matrix, p.primitive, pc_gx_state_key()};
    return c.key;
}

// The report's order of the primitive codes 0x80 (quads) to 0xB8 (points);
// -1 for the reserved code.
constexpr int kKindOfCode[8] = {6, -1, 0, 1, 2, 3, 4, 5};

void count_kind(uint32_t primitive) {
    // Codes are 8 apart, so 0x90 gives slot 2 and kind 0, triangles, while 0x80 gives slot 0 and
    // kind 6, quads. The low three bits drop out.
    const uint32_t slot = (primitive - GX_PRIM_QUADS) >> 3;
    // Unknown codes and the reserved one are not counted, though they still count as submissions.
    if (primitive < GX_PRIM_QUADS || slot >= 8 || kKindOfCode[slot] < 0) return;
    ++g_submit.by_kind[kKindOfCode[slot]];
}

void notify_observer(const ImmediatePrimitive& p) {
    if (!g_submit.hook) return;
    g_submit.expanded.clear();
    pc_gx_expand_primitive(p.vertices.data(), p.vertices.size(), p.primitive, g_submit.expanded);
    // The submission points into g_submit.expanded, which the next notification clears and
    // refills. A hook that needs the vertices after it returns must copy them.
    g_submit.hook(PcGxSubmission{g_submit.expanded.data(), g_submit.expanded.size(), p.primitive,
                                 pc_gx_gl_mode(p.primitive), g_gx.state_gen});
}

const char* gl_error_name(GLenum e) {
    switch (e) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default: return "UNKNOWN";
    }
}

void log_active_uniforms(GLuint program) {
    GLint linked = 0, count = 0;
    pc_gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A link failure is printed even without the verbose switch.
    if (!linked) {
        char log[4096] = {};
        pc_gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::printf("[PC Port] Shader link error: %s\n", log);
    }
    // The program's uniforms are a developer's look at the driver's answer;
    // a player's terminal gets only the link error.
    if (!kVerbose.on()) return;
    pc_gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    std::printf("[PC Port] Active uniforms: %d\n", count);
    for (GLint i = 0; i < count && pc_gl.glGetActiveUniform; ++i) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        pc_gl.glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        std::printf("[PC Port] Uniform %d: %s (type 0x%04x)\n", i, name, type);
    }
}

// Once per run: what the first draw found, for reports from machines whose
// driver draws nothing.
void log_first_draw(const ImmediatePrimitive& p) {
    // The flag is set only once the backend is usable, so primitives submitted before that do not
    // use up the single report.
    if (g_submit.first_draw_logged || !pc_gx_backend_usable()) return;
    g_submit.first_draw_logged = true;
    // glGetError returns a recorded error and clears it, so the status may stem from any earlier
    // GL call, not just from this draw.
    const GLenum status = pc_gl.glGetError();
    std::printf("[PC Port] First GX draw: %zu vertices, GL status 0x%04x\n", p.vertices.size(), status);
    if (status != GL_NO_ERROR) std::printf("[PC Port] GL Error: %s\n", gl_error_name(status));
    log_active_uniforms(g_gx.bound_program);
    const float* proj = pc_gx_projection().m;
    // A matrix index of 64 or more falls back to matrix 0 to stay inside the range read here.
    const float* view = g_gx.pos_mtx[g_gx.cur_mtx < 64 ? g_gx.cur_mtx : 0].m;
    // Reading the first vertex relies on pc_gx_submit having returned early for an empty list.
    const float* v = p.vertices[0].pos;
    std::printf(
        "[PC Port] First vertex: (%.2f, %.2f, %.2f); projection scale=(%.4f, %.4f), offset=(%.4f, %.4f); "
        "view offset=(%.2f, %.2f, %.2f)\n",
        v[0], v[1], v[2], proj[0], proj[5], proj[12], proj[13], view[12], view[13], view[14]);
    std::fflush(stdout);
}

} // namespace

void pc_gx_set_submit_hook(PcGxSubmitHook hook) { g_submit.hook = hook; }

// Strips, fans and quads are expanded to plain lists before drawing, so three modes are enough: 0
// for points, 1 for lines, 4 for triangles.
int pc_gx_gl_mode(uint32_t primitive) {
    if (primitive == GX_PRIM_POINTS) return 0;
    if (primitive == GX_PRIM_LINES || primitive == GX_PRIM_LINE_STRIP) return 1;
    return 4;
}

void pc_gx_submit() {
    ImmediatePrimitive& p = g_gx_imm.prim;
    if (!p.open) return;
    // The newest vertex waits in current until it is pushed. GXEnd may have done that already;
    // clearing pending keeps it from being added twice.
    if (p.pending) {
        p.vertices.push_back(p.current);
        p.pending = false;
    }
    check_count(p);
    // Vertices beyond the announced count are dropped; a short list is drawn
    // with what it has.
    if (p.vertices.size() > p.expected_count) p.vertices.resize(p.expected_count);
    if (p.vertices.empty()) {
        // An empty primitive must be closed too, or it would stay open after its end.
        close_primitive();
        return;
    }
    note_canvas_alpha_only_draw();
    // The submit time leaves out the draw preparation, which is timed apart.
    const bool timing = pc_gx_timing_on();
    PcGxTimingStats& t = pc_gx_timing_stats();
    const double start = timing ? pc_gx_timing_now_ms() : 0.0;
    const double prepared_before = t.prepare_ms;
    uint64_t key;
    {
        const PcGxStepTimer timed(PcGxStep::StateKey);
        key = state_key_for(p);
    }
    ++g_submit.submissions;
    if (timing) pc_gx_note_submission_run(key, g_gx.gl_state_changes);
    // The observer is called before batching, and so also sees primitives that only join an open
    // batch.
    notify_observer(p);
    pc_gx_batch_primitive(p.vertices.data(), p.vertices.size(), p.primitive, key);
    count_kind(p.primitive);
    log_first_draw(p);
    // With batching off, each primitive is flushed as soon as it has been added.
    if (!pc_gx_batching_on()) pc_gx_flush_batch();
    close_primitive();
    // If 0.5 ms passed and prepare_ms grew by 0.3 in that time, 0.2 ms is added.
    if (timing) t.submit_ms += pc_gx_timing_now_ms() - start - (t.prepare_ms - prepared_before);
}

void GXEnd() {
    ImmediatePrimitive& p = g_gx_imm.prim;
    // The last vertex is stored before the full-screen test so that the test sees the complete
    // list.
    if (p.open && p.pending) {
        p.vertices.push_back(p.current);
        p.pending = false;
    }
    pc_gx_fullscreen_debug();
    if (!pc_gx_is_fullscreen_primitive(true)) {
        pc_gx_submit();
        return;
    }
    set_mapping_43_around_draw(false);
    pc_gx_submit();
    // The flush inside this call draws the full-screen primitive while the changed mapping still
    // applies; only then is the mapping turned on again.
    set_mapping_43_around_draw(true);
}

uint64_t pc_gx_flush_batch_count() { return pc_gx_batch_stats().flush_calls; }
uint64_t pc_gx_submission_count() { return g_submit.submissions; }
const uint64_t* pc_gx_submissions_by_kind() { return g_submit.by_kind; }

void pc_gx_reset_submit() {
    g_submit.hook = nullptr;
    g_submit.expanded.clear();
    // An invalid cache entry forces the next submission to compute its key.
    g_submit.key = KeyCache{};
    g_submit.submissions = 0;
    for (uint64_t& n : g_submit.by_kind) n = 0;
    g_submit.mismatches_logged = 0;
    g_submit.key_misses_logged = 0;
    g_submit.canvas_logged = false;
    g_submit.first_draw_logged = false;
    pc_gx_reset_batch();
    pc_gx_reset_debug_logs();
    pc_gx_reset_frame_work();
}
