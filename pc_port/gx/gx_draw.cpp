/*
 * Gets GL ready for one primitive under the state held in g_gx and leaves the vertices to the
 * batch. pc_gx_draw first ends a primitive still being collected, then has a program chosen, sends
 * the uniforms and binds the textures the stages read. The program comes before the uniforms
 * because the locations they are sent to belong to it. Uniforms that follow the settings are
 * skipped when the program already holds them, and a texture is bound only where the unit's
 * recorded name differs.
 */
#include "pc_port/gx/gx_draw.h"

#include <cmath>
#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_debug_logs.h"
#include "pc_port/gx/gx_draw_stats.h"
#include "pc_port/gx/gx_draw_timing.h"
#include "pc_port/gx/gx_frame_work.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/texture.h"

namespace {

const PcEnvValue kMaxStages("ZIBBET_MAX_STAGES");
const PcEnvValue kDebugFastPath("ZIBBET_DEBUG_FASTPATH");
const PcEnvSwitch kVerbose("ZIBBET_VERBOSE", PcEnvRule::Present);

struct DrawState {
    uint64_t fast_path_draws = 0; // forced codes outside 1..3 too
    int texbind_logged = 0;
};

DrawState g_draw;

const int32_t* loc() { return g_gx_current_locations.loc; }

// A konstant selector's value: fixed fractions, a whole konstant colour or
// one of its components.
float konst_component(int32_t sel, int channel) {
    // Steps of an eighth downwards: 0 gives 1.0, 4 gives 0.5 and 7 gives 0.125.
    if (sel >= 0 && sel <= 7) return 1.0f - static_cast<float>(sel) / 8.0f;
    if (sel >= 12 && sel <= 15) return g_gx.konst_colors[sel - 12][channel];
    // The low two bits pick the colour, the bits above them the component: 22 is colour 2,
    // component 1 (22 >> 2 is 5, less 4).
    if (sel >= 16 && sel <= 31) return g_gx.konst_colors[sel & 3][(sel >> 2) - 4];
    return 1.0f;
}

void upload_konst(int stage) {
    const int32_t csel = g_gx.konst_color_sel[stage];
    const int32_t asel = g_gx.konst_alpha_sel[stage];
    float rgb[3];
    // A whole-colour selector reads a different component per channel; the other selectors give
    // one number that fills red, green and blue alike.
    for (int c = 0; c < 3; ++c) rgb[c] = konst_component(csel, csel >= 12 && csel <= 15 ? c : 0);
    // Selectors 12 to 15 name a whole colour, which is no single alpha value, so alpha becomes 1.
    const float a = (asel >= 12 && asel <= 15) ? 1.0f : konst_component(asel, 0);
    pc_gx_uniform4f(loc()[kUTevKonst + stage], rgb[0], rgb[1], rgb[2], a);
}

void upload_stage(int i) {
    const GXTevStage& s = g_gx.tev_stages[i];
    upload_konst(i);
    pc_gx_uniform4i(loc()[kUTevCSel + i], s.color_in[0], s.color_in[1], s.color_in[2], s.color_in[3]);
    pc_gx_uniform4i(loc()[kUTevASel + i], s.alpha_in[0], s.alpha_in[1], s.alpha_in[2], s.alpha_in[3]);
    const int32_t map = (s.tex_enabled && s.tex_map >= 0 && s.tex_map < 8) ? s.tex_map : -1;
    pc_gx_uniform4i(loc()[kUTevTexInfo + i], map, s.tex_coord, 0, 0);
    // The clamp flag travels in the operation's integer as an added 256: operation 1 with clamping
    // is sent as 257.
    pc_gx_uniform4i(loc()[kUTevCOps + i], s.color_op + (s.color_clamp ? 256 : 0), s.color_bias, s.color_scale,
                    s.color_out);
    pc_gx_uniform4i(loc()[kUTevAOps + i], s.alpha_op + (s.alpha_clamp ? 256 : 0), s.alpha_bias, s.alpha_scale,
                    s.alpha_out);
    pc_gx_uniform4i(loc()[kUTevChan + i], s.ras_chan, 0, 0, 0);
    pc_gx_uniform2i(loc()[kUTevSwapSel + i], g_gx.swap_ras_sel[i], g_gx.swap_tex_sel[i]);
}

void upload_pixel_uniforms() {
    const GXState& s = g_gx;
    const GXChannel& c0 = s.chans[0];
    pc_gx_uniform4f(loc()[kUMaterialColor], c0.mat_color[0], c0.mat_color[1], c0.mat_color[2], c0.mat_color[3]);
    pc_gx_uniform1i(loc()[kUUseMaterialRgb], c0.color_mat_src == 0);
    pc_gx_uniform1i(loc()[kUUseMaterialAlpha], c0.alpha_mat_src == 0);
    pc_gx_uniform1i(loc()[kUAlphaComp0], s.alpha_comp0);
    pc_gx_uniform1i(loc()[kUAlphaComp1], s.alpha_comp1);
    pc_gx_uniform1i(loc()[kUAlphaOp], s.alpha_op);
    pc_gx_uniform1f(loc()[kUAlphaRef0], s.alpha_ref0);
    pc_gx_uniform1f(loc()[kUAlphaRef1], s.alpha_ref1);
    pc_gx_uniform3f(loc()[kUOutTint], s.out_tint[0], s.out_tint[1], s.out_tint[2]);
    // A negative number marks destination alpha as off, since 0 is itself a usable value.
    pc_gx_uniform1f(loc()[kUDstAlpha], s.dst_alpha_enabled ? s.dst_alpha_value : -1.0f);
    pc_gx_uniform1i(loc()[kUPerPixel], s.per_pixel_lighting ? 1 : 0);
    for (int r = 0; r < 4; ++r) {
        const float* v = s.tev_regs[r];
        pc_gx_uniform4f(loc()[kUTevPrev + r], v[0], v[1], v[2], v[3]);
        const float* k = s.konst_colors[r];
        pc_gx_uniform4f(loc()[kUKonst0 + r], k[0], k[1], k[2], k[3]);
    }
}

// The stage count and fast-path code the shader runs, counted for the
// statistics on every draw.
void choose_stage_count_and_fast_path(PcGxSettingsInputs* inputs) {
    int stages = g_gx.tev_stage_count;
    const long forced = kMaxStages.integer(0);
    if (forced > 0 && forced < stages) stages = static_cast<int>(forced);
    inputs->stages = stages;
    const long debug = kDebugFastPath.integer(0);
    const int code = debug != 0 ? static_cast<int>(debug) : pc_gx_fast_path_code();
    inputs->fast_path = code;
    if (code == 0) return;
    ++g_draw.fast_path_draws;
    pc_gx_count_fast_path(code, g_gx_imm.prim.vertices.size());
}

void upload_stage_count_and_fast_path(const PcGxSettingsInputs& inputs) {
    pc_gx_uniform1i(loc()[kUNumStages], inputs.stages);
    pc_gx_uniform1i(loc()[kUFastPath], inputs.fast_path);
}

void upload_indirect_matrices() {
    if (loc()[kUIndMtx] < 0 || !pc_gl.glUniform3fv) return;
    float rows[18];
    float scales[3];
    for (int m = 0; m < 3; ++m) {
        const GXIndMatrix& im = g_gx.ind_matrices[m];
        // The exponent becomes a power of two: -1 gives 0.5 and 3 gives 8. The rows go up already
        // multiplied; the bare factors follow in their own uniform.
        scales[m] = std::ldexp(1.0f, im.scale_exp);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) rows[m * 6 + r * 3 + c] = im.m[r][c] * scales[m];
    }
    // Six vec3 rows, two per matrix: matrix 1 fills floats 6 to 11, which are vectors 2 and 3.
    pc_gl.glUniform3fv(loc()[kUIndMtx], 6, rows);
    if (loc()[kUIndScale] >= 0 && pc_gl.glUniform1fv) pc_gl.glUniform1fv(loc()[kUIndScale], 3, scales);
}

void upload_tev_uniforms() {
    upload_indirect_matrices();
    const int stages = g_gx.tev_stage_count < 16 ? g_gx.tev_stage_count : 16;
    for (int i = 0; i < stages; ++i) upload_stage(i);
    for (int t = 0; t < 4; ++t) {
        const int32_t* v = g_gx.swap_tables[t];
        pc_gx_uniform4i(loc()[kUTevSwapTable + t], v[0], v[1], v[2], v[3]);
    }
}

// One bit per texture map: stages reading maps 0 and 2 give 5. Maps of indirect stages count too,
// since no TEV stage need name them.
uint32_t used_texture_maps() {
    uint32_t used = 0;
    for (int i = 0; i < g_gx.tev_stage_count && i < 16; ++i) {
        const GXTevStage& s = g_gx.tev_stages[i];
        if (s.tex_enabled && s.tex_map >= 0 && s.tex_map < 8) used |= 1u << s.tex_map;
    }
    for (int i = 0; i < g_gx.ind_stage_count && i < 4; ++i)
        if (g_gx.ind_orders[i].map < 8) used |= 1u << g_gx.ind_orders[i].map;
    return used;
}

void bind_textures() {
    const uint32_t used = used_texture_maps();
    int active = 0;
    for (uint32_t m = 0; m < 8; ++m) {
        if (!(used & (1u << m))) continue;
        const bool has = pc_gx_texture_map_loaded(m);
        // A map with nothing loaded wants name 0, which unbinds whatever the unit held from an
        // earlier draw.
        const uint32_t wanted = has ? pc_gx_texture_map_gl_name(m) : 0;
        if (kVerbose.on() && g_draw.texbind_logged < 20) {
            ++g_draw.texbind_logged;
            std::printf("[PC TexBind] map=%d used=%d has=%d active=%u bound=%u wanted=%u\n", m, 1, has ? 1 : 0,
                        pc_gx_texture_map_gl_name(m), g_gx_backend.bound_textures[m], wanted);
        }
        // The record stands in for asking GL, so code that binds a texture behind it must put the
        // old one back, or a needed bind is skipped here.
        if (g_gx_backend.bound_textures[m] == wanted) continue;
        pc_gl.glActiveTexture(GL_TEXTURE0 + m);
        pc_gl.glBindTexture(GL_TEXTURE_2D, wanted);
        g_gx_backend.bound_textures[m] = wanted;
        active = static_cast<int>(m);
    }
    // Units are visited upwards and active holds the last one changed, so unit 0 is selected again
    // only after a higher unit was touched.
    if (active != 0) pc_gl.glActiveTexture(GL_TEXTURE0);
}

// The swap selectors read are those of stage 0, so s has to be stage 0, as in
// pc_gx_fast_path_code.
bool plain_stage(const GXTevStage& s) {
    return s.color_op == 0 && s.alpha_op == 0 && s.color_bias == 0 && s.alpha_bias == 0 && s.color_scale == 0 &&
           s.alpha_scale == 0 && s.color_out == 0 && s.alpha_out == 0 && g_gx.swap_ras_sel[0] == 0 &&
           g_gx.swap_tex_sel[0] == 0;
}

bool inputs_are(const int32_t in[4], int a, int b, int c, int d) {
    return in[0] == a && in[1] == b && in[2] == c && in[3] == d;
}

} // namespace

int pc_gx_fast_path_code() {
    if (g_gx.tev_stage_count != 1) return 0;
    const GXTevStage& s = g_gx.tev_stages[0];
    if (!plain_stage(s)) return 0;
    const bool tex0 = s.tex_enabled && s.tex_map == 0 && s.tex_coord == 0;
    // The single operand may stand in the last slot or the first. Colour and alpha may differ in
    // that here, while code 2 below wants both in the same slot.
    if (tex0 && (inputs_are(s.color_in, 15, 15, 15, 8) || inputs_are(s.color_in, 8, 15, 15, 15)) &&
        (inputs_are(s.alpha_in, 7, 7, 7, 4) || inputs_are(s.alpha_in, 4, 7, 7, 7)))
        return 1;
    if (!s.tex_enabled && ((inputs_are(s.color_in, 15, 15, 15, 10) && inputs_are(s.alpha_in, 7, 7, 7, 5)) ||
                           (inputs_are(s.color_in, 10, 15, 15, 15) && inputs_are(s.alpha_in, 5, 7, 7, 7))))
        return 2;
    if (tex0 && inputs_are(s.color_in, 15, 8, 10, 15) && inputs_are(s.alpha_in, 7, 4, 5, 7)) return 3;
    return 0;
}

namespace {

void bind_textures_timed(bool timing) {
    if (!timing) {
        bind_textures();
        return;
    }
    const double start = pc_gx_timing_now_ms();
    bind_textures();
    pc_gx_timing_stats().texbind_ms += pc_gx_timing_now_ms() - start;
}

// The uniforms that follow the settings: a program drawn again with the
// settings and inputs its own table holds from its last draw already has
// every one of them (the boards alternate two programs, each with the same
// settings draw after draw, only their matrices changing).
void upload_settings_uniforms(uint64_t settings) {
    PcGxSettingsInputs inputs;
    // Has to come before the early return below, or draws that reuse their uniforms would go
    // missing from the fast-path counts.
    choose_stage_count_and_fast_path(&inputs);
    inputs.dst_alpha_enabled = g_gx.dst_alpha_enabled;
    inputs.dst_alpha_value = g_gx.dst_alpha_value;
    if (!pc_gx_lighting_and_texgen_inputs(&inputs)) settings = 0;
    if (pc_gx_program_holds_settings(settings, inputs)) return;
    upload_pixel_uniforms();
    upload_stage_count_and_fast_path(inputs);
    upload_tev_uniforms();
    pc_gx_upload_lighting_and_texgen_uniforms();
    pc_gx_note_program_settings(settings, inputs);
}

} // namespace

void pc_gx_draw(bool timing, double start_ms) {
    // Read before the draw touches the state: the settings the key of the
    // primitive being drawn was made from.
    uint64_t settings = pc_gx_settings_serial();
    ++g_gx.state_gen;
    const ImmediatePrimitive& p = g_gx_imm.prim;
    // Ending the primitive can lead back into this function; the flushing flag makes such an inner
    // call skip this block instead of ending the same primitive again.
    if (p.open && !g_gx.flushing && (p.pending || !p.vertices.empty())) {
        g_gx.flushing = true;
        GXEnd();
        g_gx.flushing = false;
        // After the flush the serial read above is dropped, which makes upload_settings_uniforms
        // send its uniforms instead of relying on the program's record.
        settings = 0;
    }
    if (!pc_gx_backend_usable()) return;
    pc_gx_choose_program();
    // Measured from the caller's start_ms, so the time of a flush above is included.
    if (timing) pc_gx_timing_stats().program_ms += pc_gx_timing_now_ms() - start_ms;
    pc_gx_count_draw_stats();
    pc_gx_filesel_trace_draw();
    pc_gx_record_alpha_test();
    {
        const PcGxStepTimer timed(PcGxStep::Uniforms);
        pc_gx_upload_transform_uniforms();
        pc_gx_upload_normal_matrix();
        upload_settings_uniforms(settings);
    }
    bind_textures_timed(timing);
    pc_gx_indirect_debug();
}

void pc_gx_reset_draw() {
    g_draw = DrawState{};
    pc_gx_reset_draw_stats();
    pc_gx_reset_timing_stats();
}
