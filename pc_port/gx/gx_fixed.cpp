/*
 * Depth, blend, cull and write-mask requests are recorded in g_gx and turned into GL calls. The
 * three mode setters compare each request with a cache stamped with g_gx.gl_epoch; on a mismatch
 * they draw what is pending under the old state before changing GL. Raising the epoch makes those
 * caches stale together, which is how code that disturbs GL behind them forces the modes to be
 * issued again. Destination alpha works indirectly, through the blend factors and a shader
 * constant.
 */
#include "pc_port/gx/gx_fixed.h"

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_submit.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/texture.h"
#include "pc_port/gx/hooks/vr_render.h"

namespace {

// When the variable is present, subtract mode uses GL_FUNC_SUBTRACT, which is source minus
// destination.
constinit PcEnvSwitch g_old_subtract("BRIMWATER_TEST_OLD_SUBTRACT", PcEnvRule::Present);

// Codes 2 and 3 mean the other side's colour, so here they select the destination colour and in
// the destination table the source colour. Unknown codes give GL_ONE here and GL_ZERO there, which
// together overwrite the destination.
GLenum blend_source_factor(uint32_t code) {
    static const GLenum table[8] = {GL_ZERO,      GL_ONE,
                                    GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
                                    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
    return code < 8 ? table[code] : GL_ONE;
}

GLenum blend_destination_factor(uint32_t code) {
    static const GLenum table[8] = {GL_ZERO,      GL_ONE,
                                    GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
    return code < 8 ? table[code] : GL_ZERO;
}

GLenum logic_op(uint32_t code) {
    static const GLenum table[16] = {
        GL_CLEAR, GL_AND,   GL_AND_REVERSE, GL_COPY,       GL_AND_INVERTED,  GL_NOOP,        GL_XOR,  GL_OR,
        GL_NOR,   GL_EQUIV, GL_INVERT,      GL_OR_REVERSE, GL_COPY_INVERTED, GL_OR_INVERTED, GL_NAND, GL_SET};
    return code < 16 ? table[code] : GL_COPY;
}

// GL numbers its eight comparisons consecutively from GL_NEVER, so code 3 becomes GL_LEQUAL. A
// negative request turns into a large unsigned value and also ends as GL_LEQUAL.
GLenum depth_func(uint32_t code) { return code <= 7 ? GL_NEVER + code : GL_LEQUAL; }

// A frame buffer without destination alpha reads it as 1.
GLenum without_dst_alpha(GLenum factor) {
    if (factor == GL_DST_ALPHA) return GL_ONE;
    if (factor == GL_ONE_MINUS_DST_ALPHA) return GL_ZERO;
    return factor;
}

bool reads_dst_alpha(GLenum factor) { return factor == GL_DST_ALPHA || factor == GL_ONE_MINUS_DST_ALPHA; }

// Swaps the frame buffer's alpha for the GL blend constant, for a canvas whose own alpha serves
// another purpose.
GLenum as_constant_alpha(GLenum factor) {
    if (factor == GL_DST_ALPHA) return GL_CONSTANT_ALPHA;
    if (factor == GL_ONE_MINUS_DST_ALPHA) return GL_ONE_MINUS_CONSTANT_ALPHA;
    return factor;
}

// Without the separate entry point the alpha factors are dropped and alpha blends with the colour
// factors.
void blend_func_separate(GLenum s, GLenum d, GLenum sa, GLenum da) {
    if (pc_gl.glBlendFuncSeparate)
        pc_gl.glBlendFuncSeparate(s, d, sa, da);
    else
        pc_gl.glBlendFunc(s, d);
}

// Ends an open primitive that holds a vertex, without a new state generation.
void end_open_primitive() {
    const ImmediatePrimitive& p = g_gx_imm.prim;
    if (!p.open || g_gx.flushing || (!p.pending && p.vertices.empty())) return;
    // The flag stays up during GXEnd so that a state change made from inside it cannot end the
    // same primitive again.
    g_gx.flushing = true;
    GXEnd();
    g_gx.flushing = false;
}

// What runs before any GL state call: pending vertices and the open batch are
// drawn under the old state.
void flush_before_gl_change() {
    // The primitive is ended first so that anything it adds to the batch is drawn by the flush
    // that follows.
    end_open_primitive();
    pc_gx_flush_batch();
    ++g_gx.gl_state_changes;
}

void apply_color_mask() {
    if (!pc_gl_loaded()) return;
    const GLboolean c = g_gx.color_update ? GL_TRUE : GL_FALSE;
    // The HUD canvas keeps its alpha where its colour is kept.
    const GLboolean a = bw_render_hud_canvas_stage() ? c : (g_gx.alpha_update ? GL_TRUE : GL_FALSE);
    pc_gl.glColorMask(c, c, c, a);
}

void apply_blend_factors(uint32_t src, uint32_t dst) {
    pc_gl.glEnable(GL_BLEND);
    GLenum s = blend_source_factor(src), d = blend_destination_factor(dst);
    // Factors 6 and 7 become GL_ONE and GL_ZERO here, a plain overwrite. Since this runs before
    // the canvas case, the blend constant is used only when the pixel format has destination
    // alpha.
    if (!g_gx.has_dst_alpha) {
        s = without_dst_alpha(s);
        d = without_dst_alpha(d);
    }
    if (g_gx.dst_alpha_enabled) {
        // The written alpha is the fragment's, which the shader sets to the constant.
        blend_func_separate(s, d, GL_ONE, GL_ZERO);
    } else if (bw_render_hud_canvas_stage()) {
        const bool constant = g_gx.canvas_blend_constant_set;
        // If the source factor reads destination alpha, both factors are converted. In the next
        // branch the source is already known not to, so only the destination changes.
        if (constant && reads_dst_alpha(s)) {
            s = as_constant_alpha(s);
            d = as_constant_alpha(d);
            blend_func_separate(s, d, s, d);
        } else if (constant && reads_dst_alpha(d)) {
            d = as_constant_alpha(d);
            blend_func_separate(s, d, s, d);
        } else {
            // Canvas alpha accumulates coverage whatever the colour factors are: source alpha 0.5
            // over canvas alpha 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
            blend_func_separate(s, d, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    } else {
        pc_gl.glBlendFunc(s, d);
    }
}

void apply_blend(int32_t type, int32_t src, int32_t dst, int32_t op) {
    flush_before_gl_change();
    // Every mode starts from logic operations off and additive blending. GL ignores blending while
    // a colour logic operation is enabled, and a subtract equation left behind would distort the
    // next ordinary blend.
    pc_gl.glDisable(GL_COLOR_LOGIC_OP);
    pc_gl.glBlendEquation(GL_FUNC_ADD);
    switch (type) {
    case GX_BM_BLEND: apply_blend_factors(static_cast<uint32_t>(src), static_cast<uint32_t>(dst)); break;
    case GX_BM_LOGIC:
        pc_gl.glDisable(GL_BLEND);
        pc_gl.glEnable(GL_COLOR_LOGIC_OP);
        pc_gl.glLogicOp(logic_op(static_cast<uint32_t>(op)));
        break;
    case GX_BM_SUBTRACT:
        // Destination minus source.
        pc_gl.glEnable(GL_BLEND);
        // With both factors at one, destination 0.7 and source 0.2 leave 0.5. The requested
        // factors are ignored in this mode.
        pc_gl.glBlendEquation(g_old_subtract.on() ? GL_FUNC_SUBTRACT : GL_FUNC_REVERSE_SUBTRACT);
        pc_gl.glBlendFunc(GL_ONE, GL_ONE);
        break;
    default: pc_gl.glDisable(GL_BLEND); break;
    }
}

// An entry counts only within the epoch it was stored in; valid covers the time before the first
// store.
bool cache_current(uint32_t epoch, bool valid) { return valid && epoch == g_gx.gl_epoch; }

} // namespace

void pc_gx_set_z_mode(int32_t enable, int32_t func, int32_t update) {
    // The request is recorded even if GL is not loaded or the cache matches, because later replays
    // and the saved fixed state read these fields.
    g_gx.z_enable = enable;
    g_gx.z_func = func;
    g_gx.z_update = update;
    GXDepthCache& c = g_gx.depth_cache;
    const uint8_t e = static_cast<uint8_t>(enable), w = static_cast<uint8_t>(update);
    if (!pc_gl_loaded() || (cache_current(c.epoch, c.valid) && c.enable == e && c.func == func && c.write == w)) return;
    c = GXDepthCache{g_gx.gl_epoch, true, e, func, w};
    pc_gx_end_if_complete();
    flush_before_gl_change();
    if (e) {
        pc_gl.glEnable(GL_DEPTH_TEST);
        pc_gl.glDepthFunc(depth_func(static_cast<uint32_t>(func)));
    } else {
        pc_gl.glDisable(GL_DEPTH_TEST);
    }
    // The mask is set even with the test off. GL writes no depth while the test is disabled, so it
    // matters again once the test returns.
    pc_gl.glDepthMask(w ? GL_TRUE : GL_FALSE);
}

void pc_gx_set_blend_mode(int32_t type, int32_t src, int32_t dst, int32_t op) {
    g_gx.blend_type = type;
    g_gx.blend_src = src;
    g_gx.blend_dst = dst;
    g_gx.logic_op = op;
    GXBlendCache& c = g_gx.blend_cache;
    if (!pc_gl_loaded()) return;
    // The two destination alpha flags belong to the key because the same four arguments choose
    // different GL factors when either changes.
    if (cache_current(c.epoch, c.valid) && c.type == type && c.src == src && c.dst == dst && c.logic_op == op &&
        c.has_dst_alpha == g_gx.has_dst_alpha && c.dst_alpha_enabled == g_gx.dst_alpha_enabled)
        return;
    c = GXBlendCache{g_gx.gl_epoch, true, type, src, dst, op, g_gx.has_dst_alpha, g_gx.dst_alpha_enabled};
    apply_blend(type, src, dst, op);
}

void pc_gx_set_cull_mode(int32_t mode) {
    g_gx.cull_mode = mode;
    GXCullCache& c = g_gx.cull_cache;
    if (!pc_gl_loaded() || (cache_current(c.epoch, c.valid) && c.mode == mode)) return;
    c = GXCullCache{g_gx.gl_epoch, true, mode};
    flush_before_gl_change();
    if (mode == GX_CULL_NONE) {
        pc_gl.glDisable(GL_CULL_FACE);
        return;
    }
    pc_gl.glEnable(GL_CULL_FACE);
    // Mode 3 (cull everything) culls back faces only.
    pc_gl.glCullFace(mode == GX_CULL_FRONT ? GL_FRONT : GL_BACK);
}

// There is no epoch cache for the write masks; the stored flag is the comparison. Pending work is
// drawn before the flag changes, and the mask is then rebuilt from both flags, because GL takes
// colour and alpha in one call.
void pc_gx_set_color_update(uint8_t flag) {
    if (flag == static_cast<uint8_t>(g_gx.color_update)) return;
    pc_gx_end_if_complete();
    flush_before_gl_change();
    g_gx.color_update = flag != 0;
    apply_color_mask();
}

void pc_gx_set_alpha_update(uint8_t flag) {
    if (flag == static_cast<uint8_t>(g_gx.alpha_update)) return;
    pc_gx_end_if_complete();
    flush_before_gl_change();
    g_gx.alpha_update = flag != 0;
    apply_color_mask();
}

void GXSetZMode(uint8_t enable, uint32_t func, uint8_t update) {
    pc_gx_set_z_mode(enable, static_cast<int32_t>(func), update);
}
void GXSetBlendMode(uint32_t type, uint32_t src_factor, uint32_t dst_factor, uint32_t logic) {
    pc_gx_set_blend_mode(static_cast<int32_t>(type), static_cast<int32_t>(src_factor), static_cast<int32_t>(dst_factor),
                         static_cast<int32_t>(logic));
}
void GXSetCullMode(uint32_t mode) { pc_gx_set_cull_mode(static_cast<int32_t>(mode)); }
void GXSetColorUpdate(uint8_t enable) { pc_gx_set_color_update(enable); }
void GXSetAlphaUpdate(uint8_t enable) { pc_gx_set_alpha_update(enable); }

void GXSetDstAlpha(uint8_t enable, uint8_t alpha) {
    const bool on = enable != 0;
    const float value = alpha / 255.0f;
    // While disabled, a different alpha value counts as no change and is not stored.
    if (on == g_gx.dst_alpha_enabled && (!on || value == g_gx.dst_alpha_value)) return;
    end_open_primitive();
    pc_gx_flush_batch();
    // The constant reaches the shader as a uniform, so the uniform generation must advance after
    // draws using the old value are out.
    pc_gx_bump_uniform_gen();
    g_gx.dst_alpha_enabled = on;
    g_gx.dst_alpha_value = value;
    // Replays the recorded blend mode. The cache lets it through when the enable flag changed; a
    // new alpha value alone needs no new blend factors.
    pc_gx_set_blend_mode(g_gx.blend_type, g_gx.blend_src, g_gx.blend_dst, g_gx.logic_op);
}

void GXSetPixelFormat(uint32_t pixel_format, uint32_t /*z_format*/) {
    // Only recorded here. The blend factors follow at the next blend request, whose cache key
    // includes this flag.
    g_gx.has_dst_alpha = pixel_format == GX_PF_RGBA6_Z24;
}

void GXCopyDisplay(void* /*dest*/, uint8_t clear) {
    // Pending drawing belongs to the frame being finished, so it goes out before the clear, and
    // even when no clear was asked for.
    flush_before_gl_change();
    if (!clear || !pc_gl_loaded()) return;
    const PcGxCopyClear& cc = pc_gx_copy_clear();
    // GL limits clears to the scissor box, so the test is lifted for a full clear and then put
    // back as it was.
    const bool scissor_on = pc_gl.glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glClearColor(cc.color[0], cc.color[1], cc.color[2], cc.color[3]);
    pc_gl.glClearDepth(cc.depth);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scissor_on) pc_gl.glEnable(GL_SCISSOR_TEST);
}

void pc_gx_clear_depth() {
    end_open_primitive();
    pc_gx_flush_batch();
    if (!pc_gl_loaded()) return;
    // Both the scissor and the depth mask would restrict glClear. They are left changed
    // afterwards, and the raised epoch makes the next depth request set its mask again even if its
    // values are the same.
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glDepthMask(GL_TRUE);
    pc_gl.glClearDepth(pc_gx_copy_clear().depth);
    pc_gl.glClear(GL_DEPTH_BUFFER_BIT);
    ++g_gx.state_gen;
    ++g_gx.gl_epoch;
}

int pc_gx_run_foreign_gl(PcGxForeignGl callback, void* user) {
    // A 0 from here cannot be told apart from a callback that returned 0.
    if (!callback || !pc_gl_loaded() || !bw_render_stereo_world_pass_on()) return 0;
    pc_gx_flush_batch();
    const int result = callback(user);

    // The callback may have changed anything in GL. The colour mask has no epoch cache, so it is
    // issued directly; bindings are reset and their records forgotten, and the epoch must rise
    // before the modes are replayed, or matching caches would skip them.
    apply_color_mask();
    pc_gl.glActiveTexture(GL_TEXTURE0);
    pc_gl.glBindVertexArray(g_gx_backend.main_vertex_array);
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, g_gx_backend.stream_vertex_buffer);
    pc_gl.glUseProgram(0);
    pc_gx_bump_uniform_gen();
    pc_gx_forget_texture_bindings();
    pc_gx_state_touched();
    pc_gx_forget_bound_program();
    ++g_gx.gl_epoch;
    // The caches are stale now, so all three modes reach GL again.
    pc_gx_set_z_mode(g_gx.z_enable, g_gx.z_func, g_gx.z_update);
    pc_gx_set_blend_mode(g_gx.blend_type, g_gx.blend_src, g_gx.blend_dst, g_gx.logic_op);
    pc_gx_set_cull_mode(g_gx.cull_mode);
    return result;
}

void pc_gx_invalidate_gl_state() {
    if (!g_gx_backend.started || !pc_gl_loaded()) return;
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
    pc_gl.glBindVertexArray(g_gx_backend.main_vertex_array);
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, g_gx_backend.stream_vertex_buffer);
    pc_gl.glUseProgram(0);
    pc_gx_forget_texture_bindings();
    // Runs after the vertex array and stream buffer are bound again, so a primitive ended here
    // finds them in place.
    end_open_primitive();
    ++g_gx.state_gen;
    pc_gx_bump_uniform_gen();
    pc_gx_forget_bound_program();
    // Unlike pc_gx_run_foreign_gl, nothing is replayed here; each mode reaches GL with its next
    // request.
    ++g_gx.gl_epoch;
    if (g_gx_backend.render_target_active)
        pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
    pc_gl.glEnable(GL_SCISSOR_TEST);
}

// Copies the requested modes, not what GL currently holds. Write masks and destination alpha are
// not part of it, so a save and restore pair leaves those alone.
void pc_gx_get_fixed_state(PcGxFixedState* out) {
    if (!out) return;
    *out = PcGxFixedState{g_gx.z_enable,  g_gx.z_func,    g_gx.z_update, g_gx.blend_type,
                          g_gx.blend_src, g_gx.blend_dst, g_gx.logic_op, g_gx.cull_mode};
}

void pc_gx_restore_fixed_state(const PcGxFixedState* s) {
    if (!s) return;
    // Going through the setters flushes pending draws when a mode differs and skips GL calls when
    // it does not.
    pc_gx_set_z_mode(s->z_enable, s->z_func, s->z_update);
    pc_gx_set_blend_mode(s->blend_type, s->blend_src, s->blend_dst, s->logic_op);
    pc_gx_set_cull_mode(s->cull_mode);
}

void GXGetScissor(uint32_t* x, uint32_t* y, uint32_t* width, uint32_t* height) {
    int32_t s[4];
    pc_gx_get_scissor_request(s);
    if (x) *x = static_cast<uint32_t>(s[0]);
    if (y) *y = static_cast<uint32_t>(s[1]);
    if (width) *width = static_cast<uint32_t>(s[2]);
    if (height) *height = static_cast<uint32_t>(s[3]);
}

void pc_gx_get_texture_stats(uint64_t* entries, uint64_t* bytes, uint64_t* peak_bytes, uint64_t* uploads_a,
                             uint64_t* uploads_b) {
    uint64_t c[5] = {};
    pc_gx_texture_cache_counters(c);
    // The order must match the counter array: c[0] goes to entries and c[4] to uploads_b.
    uint64_t* outs[5] = {entries, bytes, peak_bytes, uploads_a, uploads_b};
    for (int k = 0; k < 5; ++k)
        if (outs[k]) *outs[k] = c[k];
}
