/*
 * Keeps the console's drawing state in the global record g_gx. A typical setter calls
 * pc_gx_state_touched first, which draws the vertices already collected through GXEnd and raises
 * state_gen, and only then checks its arguments and writes. Matrix and light loads also raise
 * change counters that tell a reader which entries were loaded again. The GXInitLight calls and
 * GXInitSpecularDir fill only the caller's light object; its values reach g_gx when the object is
 * loaded into a slot. The output tint and per-pixel lighting setters return early when nothing
 * changes and otherwise raise gl_epoch as well.
 */
#include "pc_port/gx/gx_state.h"

#include <cmath>
#include <cstring>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_submit.h"
#include "pc_port/gx/gx_dl.h"
#include "pc_port/gx/gx_draw.h"
#include "pc_port/gx/gx_fifo.h"
#include "pc_port/gx/gx_regs.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/gx/gx_vertex.h"

// Constant initialisation puts the defaults in place before any dynamic initialiser runs, so
// start-up code in another unit cannot see a half-built record.
constinit GXState g_gx;
constinit GXMatrixIndexRegs g_gx_matindex;

namespace {

// Maps bytes to 0..1 by dividing by 255, so 255 gives exactly 1.0 and 128 gives about 0.502.
void unpack_color(GXColor c, float out[4]) {
    out[0] = c.r / 255.0f;
    out[1] = c.g / 255.0f;
    out[2] = c.b / 255.0f;
    out[3] = c.a / 255.0f;
}

// A 3x4 row-major matrix as a GL-ready 4x4 column-major one, last row
// (0, 0, 0, 1). Only `rows` rows are read; the others keep what `out` held.
void store_affine(const float m[3][4], int rows, float out[16]) {
    // Transposes while copying: m[1][3] lands in out[13]. With two rows, out[2], out[6], out[10]
    // and out[14] keep their old values.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c) out[c * 4 + r] = m[r][c];
    out[3] = out[7] = out[11] = 0.0f;
    out[15] = 1.0f;
}

// A vertex still being put together counts as held, although it is not in the list yet.
bool primitive_holds_vertex() { return g_gx_imm.prim.pending || !g_gx_imm.prim.vertices.empty(); }

// The channel ids 0, 2, 4 name channel 0 and 1, 3, 5 channel 1; ids 0 and 1
// the colour part, 2 and 3 the alpha part, 4 and 5 both.
struct ChannelParts {
    GXChannel* chan;
    bool color;
    bool alpha;
};

// Id 3 gives channel 1 with alpha only, and id 4 gives channel 0 with both parts. An id above 5
// gives a null channel, which callers must test before use.
ChannelParts channel_parts(uint32_t id) {
    if (id > 5) return {nullptr, false, false};
    return {&g_gx.chans[id & 1], id <= 1 || id >= 4, id >= 2};
}

void write_channel_color(uint32_t id, GXColor color, bool material) {
    pc_gx_state_touched();
    ChannelParts p = channel_parts(id);
    if (!p.chan) return;
    float rgba[4];
    unpack_color(color, rgba);
    float* dst = material ? p.chan->mat_color : p.chan->amb_color;
    // Each part is written on its own, so id 0 leaves the stored alpha alone and id 2 leaves the
    // stored colour alone.
    if (p.color) {
        dst[0] = rgba[0];
        dst[1] = rgba[1];
        dst[2] = rgba[2];
    }
    if (p.alpha) dst[3] = rgba[3];
}

// The light object's words (4 bytes each) in the console's layout.
float light_word(const void* object, int word) {
    float v;
    // Copying the bytes avoids any demand on the object's alignment or declared type.
    std::memcpy(&v, static_cast<const uint8_t*>(object) + word * 4, sizeof v);
    return v;
}

} // namespace

// Must be called before the new value is written; a write made first would apply to vertices
// issued under the old one.
void pc_gx_state_touched() {
    // Vertices collected so far are drawn first, under the generation they
    // were issued under; the state key cached for that generation stays true.
    ImmediatePrimitive& p = g_gx_imm.prim;
    // The flushing flag stops a state change made while GXEnd runs from starting a second flush
    // inside the first.
    if (p.open && !g_gx.flushing && primitive_holds_vertex()) {
        g_gx.flushing = true;
        GXEnd();
        g_gx.flushing = false;
    }
    // Rises on each call, even if the setter then rejects its arguments or stores an equal value.
    // A new generation therefore means that state may have changed, not that it did.
    ++g_gx.state_gen;
}

void pc_gx_end_if_complete() {
    const ImmediatePrimitive& p = g_gx_imm.prim;
    if (!p.open) return;
    // A primitive announced with no vertices is never complete.
    const size_t have = p.vertices.size() + (p.pending ? 1 : 0);
    // The pending vertex counts as arrived: with 4 expected, 3 stored and 1 pending, the primitive
    // is complete and ends here.
    if (p.expected_count != 0 && have >= p.expected_count) GXEnd();
}

void pc_gx_bump_uniform_gen() {
    // Unsigned overflow turns 0xFFFFFFFF into 0, which is replaced by 1 to keep the counter
    // nonzero.
    if (++g_gx.uniform_gen == 0) g_gx.uniform_gen = 1;
}

void pc_gx_reset_state() {
    // The record is replaced before the other resets run, so one that reads g_gx finds the
    // defaults.
    g_gx = GXState{};
    g_gx_matindex = GXMatrixIndexRegs{};
    pc_gx_reset_vertex_tables();
    pc_gx_reset_immediate();
    pc_gx_reset_submit();
    pc_gx_reset_uniforms();
    pc_gx_reset_draw();
    pc_gx_reset_transform_uniforms();
    pc_gx_reset_regs();
    pc_gx_reset_fifo();
    pc_gx_reset_dl();
}

// ---- Texture environment ----

void GXSetTevStageCount(uint8_t count) {
    pc_gx_state_touched();
    // A count above 16 is cut to the size of tev_stages.
    g_gx.tev_stage_count = count < 16 ? count : 16;
}

void GXSetTevColorInputs(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    pc_gx_state_touched();
    // The range check follows the flush, so a bad stage number still ends an open primitive and
    // raises state_gen but stores nothing. The other indexed setters keep this order too.
    if (stage >= 16) return;
    int32_t* in = g_gx.tev_stages[stage].color_in;
    in[0] = static_cast<int32_t>(a);
    in[1] = static_cast<int32_t>(b);
    in[2] = static_cast<int32_t>(c);
    in[3] = static_cast<int32_t>(d);
}

void GXSetTevAlphaInputs(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    pc_gx_state_touched();
    if (stage >= 16) return;
    int32_t* in = g_gx.tev_stages[stage].alpha_in;
    in[0] = static_cast<int32_t>(a);
    in[1] = static_cast<int32_t>(b);
    in[2] = static_cast<int32_t>(c);
    in[3] = static_cast<int32_t>(d);
}

void GXSetTevColorOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale, uint8_t clamp, uint32_t out_reg) {
    pc_gx_state_touched();
    if (stage >= 16) return;
    GXTevStage& s = g_gx.tev_stages[stage];
    // The codes are stored as the console gives them, without translation or a range check.
    s.color_op = static_cast<int32_t>(op);
    s.color_bias = static_cast<int32_t>(bias);
    s.color_scale = static_cast<int32_t>(scale);
    s.color_clamp = clamp;
    s.color_out = static_cast<int32_t>(out_reg);
}

void GXSetTevAlphaOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale, uint8_t clamp, uint32_t out_reg) {
    pc_gx_state_touched();
    if (stage >= 16) return;
    GXTevStage& s = g_gx.tev_stages[stage];
    s.alpha_op = static_cast<int32_t>(op);
    s.alpha_bias = static_cast<int32_t>(bias);
    s.alpha_scale = static_cast<int32_t>(scale);
    s.alpha_clamp = clamp;
    s.alpha_out = static_cast<int32_t>(out_reg);
}

void GXSetTevOrder(uint32_t stage, uint32_t coord, uint32_t map, uint32_t channel) {
    pc_gx_state_touched();
    if (stage >= 16) return;
    GXTevStage& s = g_gx.tev_stages[stage];
    s.tex_map = static_cast<int32_t>(map);
    // A coordinate outside 0..7 becomes 0, while the map is kept unchanged and only decides
    // tex_enabled. Map 255 with coordinate 255 thus stores map 255, coordinate 0 and texturing
    // off.
    s.tex_coord = coord < 8 ? static_cast<int32_t>(coord) : 0;
    s.tex_enabled = map < 8 ? 1 : 0;
    // A channel id not named in these tests falls through to channel 0.
    if (channel == GX_CHAN_ZERO || channel == GX_CHAN_NONE)
        s.ras_chan = -1;
    else if (channel == GX_CHAN_COLOR1 || channel == GX_CHAN_ALPHA1 || channel == GX_CHAN_COLOR1A1)
        s.ras_chan = 1;
    else
        s.ras_chan = 0;
}

void GXSetTevColor(uint32_t reg, GXColor color) {
    pc_gx_state_touched();
    if (reg >= 4) return;
    unpack_color(color, g_gx.tev_regs[reg]);
}

void GXSetTevColorSigned(uint32_t reg, GXColorS10 color) {
    pc_gx_state_touched();
    if (reg >= 4) return;
    float* r = g_gx.tev_regs[reg];
    // The components are signed and are not clamped, so registers can leave 0..1: 510 gives 2.0
    // and -255 gives -1.0.
    r[0] = color.r / 255.0f;
    r[1] = color.g / 255.0f;
    r[2] = color.b / 255.0f;
    r[3] = color.a / 255.0f;
}

void GXSetTevKonstColor(uint32_t id, GXColor color) {
    pc_gx_state_touched();
    if (id >= 4) return;
    unpack_color(color, g_gx.konst_colors[id]);
}

// The selectors change what a stage reads, so they flush like every other
// setter: a primitive open across the change keeps the selectors it was
// issued under.
void GXSetTevKonstColorSel(uint32_t stage, uint32_t selector) {
    pc_gx_state_touched();
    if (stage >= 16) return;
    g_gx.konst_color_sel[stage] = static_cast<int32_t>(selector);
}

void GXSetTevKonstAlphaSel(uint32_t stage, uint32_t selector) {
    pc_gx_state_touched();
    if (stage >= 16) return;
    g_gx.konst_alpha_sel[stage] = static_cast<int32_t>(selector);
}

void GXSetTevSwapMode(uint32_t stage, uint32_t ras_table, uint32_t tex_table) {
    pc_gx_state_touched();
    if (stage >= 16) return;
    // Both values are row numbers into swap_tables, whose four rows GXSetTevSwapTable fills.
    g_gx.swap_ras_sel[stage] = static_cast<int32_t>(ras_table);
    g_gx.swap_tex_sel[stage] = static_cast<int32_t>(tex_table);
}

void GXSetTevSwapTable(uint32_t table, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    pc_gx_state_touched();
    if (table >= 4) return;
    // Each entry names the source component for one output: the default row {0, 1, 2, 3} changes
    // nothing, and {0, 0, 0, 3} spreads red over the colour.
    int32_t* t = g_gx.swap_tables[table];
    t[0] = static_cast<int32_t>(red);
    t[1] = static_cast<int32_t>(green);
    t[2] = static_cast<int32_t>(blue);
    t[3] = static_cast<int32_t>(alpha);
}

void GXSetAlphaCompare(uint32_t comp0, uint8_t ref0, uint32_t op, uint32_t comp1, uint8_t ref1) {
    pc_gx_state_touched();
    g_gx.alpha_comp0 = static_cast<int32_t>(comp0);
    // References are kept in 0..1, so a byte of 128 becomes about 0.502. The shadow recorder
    // copies alpha_ref0 in this form.
    g_gx.alpha_ref0 = ref0 / 255.0f;
    g_gx.alpha_op = static_cast<int32_t>(op);
    g_gx.alpha_comp1 = static_cast<int32_t>(comp1);
    g_gx.alpha_ref1 = ref1 / 255.0f;
}

// ---- Indirect texturing ----

void GXSetIndStageCount(uint8_t count) {
    pc_gx_state_touched();
    g_gx.ind_stage_count = count < 4 ? count : 4;
}

void GXSetIndTexOrder(uint32_t ind_stage, uint32_t coord, uint32_t map) {
    pc_gx_state_touched();
    if (ind_stage >= 4) return;
    // Coordinate and map wrap to their low three bits, so 9 becomes 1. GXSetTevOrder treats large
    // values differently.
    g_gx.ind_orders[ind_stage].coord = static_cast<uint8_t>(coord & 7);
    g_gx.ind_orders[ind_stage].map = static_cast<uint8_t>(map & 7);
}

void GXSetIndTexCoordScale(uint32_t ind_stage, uint32_t scale_s, uint32_t scale_t) {
    pc_gx_state_touched();
    if (ind_stage >= 4) return;
    // The scale codes saturate at 8 instead of wrapping.
    g_gx.ind_orders[ind_stage].scale_s = static_cast<uint8_t>(scale_s < 8 ? scale_s : 8);
    g_gx.ind_orders[ind_stage].scale_t = static_cast<uint8_t>(scale_t < 8 ? scale_t : 8);
}

void GXSetIndTexMatrix(uint32_t id, const float matrix[2][3], int8_t scale_exp) {
    pc_gx_state_touched();
    // Ids 1..3 fill array entries 0..2; id 0 has no entry and is ignored, as is a null matrix.
    if (id < 1 || id > 3 || !matrix) return;
    GXIndMatrix& m = g_gx.ind_matrices[id - 1];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = matrix[r][c];
    // The exponent is stored beside the matrix and not multiplied into it, so a reader has to
    // apply it.
    m.scale_exp = scale_exp;
}

void pc_gx_set_tev_indirect(uint32_t stage, uint32_t ind_stage, uint32_t format, uint32_t bias, uint32_t matrix,
                            uint32_t wrap_s, uint32_t wrap_t, uint32_t add_prev) {
    pc_gx_state_touched();
    if (stage >= 16) return;
    GXTevIndirect& t = g_gx.tev_ind[stage];
    // The bit fields are masked to their width, while the wrap codes saturate: a format of 5
    // becomes 1, but a wrap of 9 becomes 6.
    t.ind_stage = static_cast<uint8_t>(ind_stage & 3);
    t.format = static_cast<uint8_t>(format & 3);
    t.bias = static_cast<uint8_t>(bias & 7);
    t.matrix = static_cast<uint8_t>(matrix & 15);
    t.wrap_s = static_cast<uint8_t>(wrap_s < 6 ? wrap_s : 6);
    t.wrap_t = static_cast<uint8_t>(wrap_t < 6 ? wrap_t : 6);
    t.add_prev = add_prev != 0 ? 1 : 0;
}

void GXSetTevIndirect(uint32_t stage, uint32_t ind_stage, uint32_t format, uint32_t bias, uint32_t matrix,
                      uint32_t wrap_s, uint32_t wrap_t, uint8_t add_prev, uint8_t /*lod_source*/,
                      uint32_t /*alpha_select*/) {
    // The level-of-detail source and the alpha selection are accepted but not stored.
    pc_gx_set_tev_indirect(stage, ind_stage, format, bias, matrix, wrap_s, wrap_t, add_prev);
}

// Zeros are also the start values of GXTevIndirect, so this undoes an earlier indirect setup of
// the stage.
void GXSetTevDirect(uint32_t stage) { pc_gx_set_tev_indirect(stage, 0, 0, 0, 0, 0, 0, 0); }

// ---- Texture-coordinate generators ----

void GXSetTexCoordGen(uint32_t texgen, uint32_t func, uint32_t src, uint32_t matrix, uint8_t normalize,
                      uint32_t post_matrix) {
    // Two setters on the console: the generator's function, then its
    // post-transform part; each flushes.
    pc_gx_state_touched();
    if (texgen < 8) {
        GXTexGen& g = g_gx.texgens[texgen];
        g.enabled = 1;
        g.func = static_cast<int32_t>(func);
        g.src = static_cast<int32_t>(src);
        g.mtx = matrix;
    }
    // The first flush has normally ended any open primitive, so the main effect here is that
    // state_gen rises a second time, also for a generator number out of range.
    pc_gx_state_touched();
    if (texgen < 8) {
        GXTexGen& g = g_gx.texgens[texgen];
        g.normalize = normalize != 0 ? 1 : 0;
        // A post-transform id outside 64..127 is replaced by the identity matrix.
        g.post_mtx = (post_matrix >= 64 && post_matrix <= 127) ? post_matrix : GX_POSTMTX_IDENTITY;
    }
}

// Each index takes six bits. Register a holds generators 0..3 from bit 6 up, its lowest six bits
// being skipped, and register b holds generators 4..7 from bit 0. For example, a = 0xF00 gives
// generator 0 the index 60.
void pc_gx_sync_texgen_mtx_indices() {
    const uint32_t a = g_gx_matindex.a, b = g_gx_matindex.b;
    const uint32_t fields[8] = {(a >> 6) & 63, (a >> 12) & 63, (a >> 18) & 63, (a >> 24) & 63,
                                b & 63,        (b >> 6) & 63,  (b >> 12) & 63, (b >> 18) & 63};
    for (int n = 0; n < 8; ++n) {
        // Skipping equal fields means that writing the same registers again neither flushes nor
        // raises state_gen.
        if (g_gx.texgens[n].mtx == fields[n]) continue;
        pc_gx_state_touched();
        g_gx.texgens[n].mtx = fields[n];
    }
}

// ---- Colour channels and lights ----

void GXSetChannelControl(uint32_t channel, uint8_t enable, uint32_t amb_src, uint32_t mat_src, uint32_t light_mask,
                         uint32_t diff_fn, uint32_t attn_fn) {
    pc_gx_state_touched();
    ChannelParts p = channel_parts(channel);
    if (!p.chan) return;
    GXChannel& c = *p.chan;
    const uint8_t on = enable != 0 ? 1 : 0;
    // Colour and alpha settings are kept apart, so ids 0 and 1 leave the alpha half as it was, and
    // ids 2 and 3 the colour half.
    if (p.color) {
        c.color_enable = on;
        c.color_mat_src = static_cast<int32_t>(mat_src);
        c.color_amb_src = static_cast<int32_t>(amb_src);
        c.color_light_mask = static_cast<int32_t>(light_mask);
        c.color_diff_fn = static_cast<int32_t>(diff_fn);
        c.color_attn_fn = static_cast<int32_t>(attn_fn);
    }
    if (p.alpha) {
        c.alpha_enable = on;
        c.alpha_mat_src = static_cast<int32_t>(mat_src);
        c.alpha_amb_src = static_cast<int32_t>(amb_src);
        c.alpha_light_mask = static_cast<int32_t>(light_mask);
        c.alpha_diff_fn = static_cast<int32_t>(diff_fn);
        c.alpha_attn_fn = static_cast<int32_t>(attn_fn);
    }
}

void GXSetChannelAmbientColor(uint32_t channel, GXColor color) { write_channel_color(channel, color, false); }
void GXSetChannelMaterialColor(uint32_t channel, GXColor color) { write_channel_color(channel, color, true); }

void GXLoadLightObjImm(const GXLightObj* light, uint32_t light_bit) {
    pc_gx_state_touched();
    if (light) pc_gx_load_light_slots(light, light_bit);
}

// Does not flush by itself: a caller must run pc_gx_state_touched first, as GXLoadLightObjImm
// does, or collected vertices would be drawn with the new lights. Several bits in the mask load
// the same object into several slots.
void pc_gx_load_light_slots(const void* object, uint32_t mask) {
    if (!object) return;
    for (int n = 0; n < 8; ++n)
        if (mask & (1u << n)) ++g_gx.lights[n].changes;
    const uint8_t* bytes = static_cast<const uint8_t*>(object);
    for (int n = 0; n < 8; ++n) {
        if (!(mask & (1u << n))) continue;
        GXLightSlot& s = g_gx.lights[n];
        for (int k = 0; k < 3; ++k) {
            // Positions start at word 10 (byte 40) and directions at word 13 (byte 52). The last
            // word read is 15, so the object must hold at least 64 readable bytes.
            s.pos[k] = light_word(object, 10 + k);
            s.dir[k] = light_word(object, 13 + k);
        }
        s.a0 = light_word(object, 4);
        s.a1 = light_word(object, 5);
        s.a2 = light_word(object, 6);
        // The colour is word 3 of the object, read as four single bytes, so it does not go through
        // light_word.
        for (int k = 0; k < 4; ++k) s.color[k] = bytes[12 + k] / 255.0f;
        s.k0 = light_word(object, 7);
        s.k1 = light_word(object, 8);
        s.k2 = light_word(object, 9);
        s.loaded = true;
    }
}

// Changes the caller's object only. A slot loaded from it earlier keeps its copy until the object
// is loaded again, which is why the init calls need no flush.
void GXInitLightPos(GXLightObj* light, float x, float y, float z) {
    if (!light) return;
    light->pos[0] = x;
    light->pos[1] = y;
    light->pos[2] = z;
}

void GXInitLightDir(GXLightObj* light, float x, float y, float z) {
    if (!light) return;
    light->dir[0] = x;
    light->dir[1] = y;
    light->dir[2] = z;
}

void GXInitLightColor(GXLightObj* light, GXColor color) {
    if (light) light->color = color;
}

void GXInitLightAttn(GXLightObj* light, float a0, float a1, float a2, float k0, float k1, float k2) {
    // Both halves test for null themselves, so no check is needed here.
    GXInitLightAttnA(light, a0, a1, a2);
    GXInitLightAttnK(light, k0, k1, k2);
}

void GXInitLightAttnA(GXLightObj* light, float a0, float a1, float a2) {
    if (!light) return;
    light->a0 = a0;
    light->a1 = a1;
    light->a2 = a2;
}

void GXInitLightAttnK(GXLightObj* light, float k0, float k1, float k2) {
    if (!light) return;
    light->k0 = k0;
    light->k1 = k1;
    light->k2 = k2;
}

// A specular light sits far away against the given direction; its direction
// is the half-angle vector towards the viewer.
void GXInitSpecularDir(GXLightObj* light, float x, float y, float z) {
    if (!light) return;
    // The factor is 2 to the 20th, a power of two, so the scaling changes only the exponent and
    // loses no precision in normal ranges.
    light->pos[0] = -x * 1048576.0f;
    light->pos[1] = -y * 1048576.0f;
    light->pos[2] = -z * 1048576.0f;
    // Adds the reversed direction to the viewer axis (0, 0, 1). For the input (0, 0, -1) the sum
    // is (0, 0, 2), which normalises to (0, 0, 1).
    const float hx = -x, hy = -y, hz = 1.0f - z;
    const float len = std::sqrt(hx * hx + hy * hy + hz * hz);
    // The input (0, 0, 1) makes the sum zero; the fallback avoids dividing by that length and uses
    // the viewer axis.
    if (len > 0.000001f) {
        light->dir[0] = hx / len;
        light->dir[1] = hy / len;
        light->dir[2] = hz / len;
    } else {
        light->dir[0] = 0.0f;
        light->dir[1] = 0.0f;
        light->dir[2] = 1.0f;
    }
}

void pc_gx_set_per_pixel_lighting(bool on) {
    // Repeating the current setting returns before the flush, so it does not break up an open
    // primitive.
    if (g_gx.per_pixel_lighting == on) return;
    pc_gx_state_touched();
    g_gx.per_pixel_lighting = on;
    // The depth, blend and cull caches hold only while their epoch equals this one, so raising it
    // makes them stale.
    ++g_gx.gl_epoch;
}

// Only stores the flag: unlike the setters around it, it neither flushes nor raises state_gen.
void pc_gx_set_fog_allowed(bool allowed) { g_gx.fog_allowed = allowed; }

// ---- Matrices ----

void GXSetCurrentMatrix(uint32_t id) {
    // A primitive with all its vertices is ended before the generation moves. One that is still
    // incomplete but holds a vertex is flushed by the next call instead.
    pc_gx_end_if_complete();
    pc_gx_state_touched();
    // An id of 64 or more leaves the old selection, so this setter keeps cur_mtx usable as an
    // index into pos_mtx.
    if (id < 64) g_gx.cur_mtx = id;
}

void GXLoadPositionMatrix(const float matrix[3][4], uint32_t id) {
    pc_gx_end_if_complete();
    pc_gx_state_touched();
    if (id >= 64 || !matrix) return;
    store_affine(matrix, 3, g_gx.pos_mtx[id].m);
    // The counter belongs to this id alone, so a reader can tell which of the 64 matrices was
    // loaded again.
    ++g_gx.pos_mtx_changes[id];
}

void GXLoadNormalMatrix(const float matrix[3][4], uint32_t id) {
    pc_gx_state_touched();
    if (id >= 64 || !matrix) return;
    float* n = g_gx.nrm_mtx[id].m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) n[c * 3 + r] = matrix[r][c];
    // Only the left 3x3 part was copied, transposed to column order: matrix[1][2] went to n[7],
    // and the fourth column is not read.
    ++g_gx.nrm_mtx_changes[id];
}

void pc_gx_load_tex_mtx(const float matrix[3][4], uint32_t id, int rows) {
    pc_gx_state_touched();
    if (id >= 64 || !matrix) return;
    // With two rows the third row keeps its earlier content, but the last row is still set to (0,
    // 0, 0, 1).
    store_affine(matrix, rows, g_gx.tex_mtx[id].m);
    g_gx.tex_mtx_loaded[id] = true;
    ++g_gx.tex_mtx_changes[id];
    // Ids 30..59 share one extra counter, so a change anywhere in that range shows up in a single
    // comparison.
    if (id >= 30 && id <= 59) ++g_gx.tex_palette_changes;
}

void pc_gx_load_post_mtx(const float matrix[3][4], uint32_t id, int rows) {
    pc_gx_state_touched();
    // The upper bound keeps a three-row load inside the 64 rows: id 125 writes rows 61, 62 and 63.
    if (id < 64 || id > 125 || !matrix) return;
    // Row by row: the source may be a matrix of the same memory.
    for (int r = 0; r < rows; ++r) {
        float row[4];
        std::memcpy(row, matrix[r], sizeof row);
        std::memcpy(g_gx.post_mtx.rows[id - 64 + r], row, sizeof row);
    }
    // One counter serves the whole post-transform memory, because loads at neighbouring ids can
    // overlap in rows: ids 64 and 65 share rows 1 and 2.
    ++g_gx.post_mtx_changes;
}

// A 2x4 matrix has two rows; reading a third would run past the caller's
// matrix, so the third row keeps what it held (as the console's load of 8
// words does).
void GXLoadTexMatrix(const float matrix[3][4], uint32_t id, uint32_t type) {
    // Every type other than GX_MTX_2x4 is read as three rows, so the caller's matrix must then
    // hold 12 floats.
    const int rows = type == GX_MTX_2x4 ? 2 : 3;
    if (id < 64)
        pc_gx_load_tex_mtx(matrix, id, rows);
    else
        pc_gx_load_post_mtx(matrix, id, rows);
}

// ---- Output tint ----

void GXSetOutTint(float r, float g, float b) {
    // An equal tint returns before the flush and leaves both state_gen and gl_epoch alone. The
    // comparison is exact, so a NaN component never counts as equal.
    if (g_gx.out_tint[0] == r && g_gx.out_tint[1] == g && g_gx.out_tint[2] == b) return;
    pc_gx_state_touched();
    g_gx.out_tint[0] = r;
    g_gx.out_tint[1] = g;
    g_gx.out_tint[2] = b;
    ++g_gx.gl_epoch;
}

// White is also the start value, so the call does nothing when no tint is set.
void GXResetOutTint() { GXSetOutTint(1.0f, 1.0f, 1.0f); }
