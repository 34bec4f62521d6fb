// The uniforms that carry the console's transform unit to the shader:
// projection, position and normal matrices or the matrix palette, the colour
// channels' lights, fog, and the texture-coordinate generators with their
// texture and post-transform matrices.
#include <algorithm>
#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx_draw.h"
#include "pc_port/gx/gx_phantom.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_shadow.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_stereo.h"
#include "pc_port/gx/hooks/vr_render.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/gx_fnv.h"

namespace {

constexpr float kIdentity4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kIdentity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// What was last sent for the matrix palette, so an unchanged palette can be skipped, plus the
// palette size and the debug counter.
struct TransformState {
    int palette_size = 21; // set by the display-list path
    uint64_t palette_hash = 0;
    uint32_t palette_program = 0; // binding a program no longer bumps the uniform generation
    int palette_count = 0;
    uint64_t palette_uploads = 0;
    uint64_t phantom_draws = 0; // draws projecting generator 0 from positions
};

const PcEnvSwitch kPhantomDebug("ZIBBET_PHANTOM_DEBUG", PcEnvRule::Present);
constexpr uint64_t kPhantomEvery = 600;

TransformState g_transform;

const int32_t* gxDrawTransformLoc() { return g_gx_current_locations.loc; }

// Keeps an id inside the 64-entry matrix arrays; anything larger reads matrix 0.
uint32_t matrix_id(uint32_t id) { return id < 64 ? id : 0; }

// Row r of a column-major 4x4 matrix.
void row_of(const GXMatrix44& m, int r, float out[4]) {
    for (int c = 0; c < 4; ++c) out[c] = m.m[c * 4 + r];
}

// Calls GL directly and not through the cached uniform helpers, so it does its own check for an
// unchanged palette. Nothing is sent unless the batch uses the palette and the program has both
// arrays.
void upload_palette() {
    const GXState& s = g_gx;
    if (!g_gx_imm.prim.palette || gxDrawTransformLoc()[kUPosPalette] < 0 || gxDrawTransformLoc()[kUNrmPalette] < 0 ||
        !pc_gl.glUniform4fv)
        return;
    // The upper limit matches the local arrays, 21 matrices of three rows making 63, and keeps the
    // highest matrix id read at 60.
    const int n = std::clamp(g_transform.palette_size, 1, 21);
    // Hashes change counters instead of matrix contents, so code that writes a matrix must also
    // move its counter or the old palette stays in use. The uniform generation is mixed in so that
    // a new generation forces an upload.
    uint64_t hash = (uint64_t{g_gx.uniform_gen} << 32) ^ static_cast<uint64_t>(n);
    for (int k = 0; k < n; ++k)
        hash = (hash ^ (uint64_t{s.pos_mtx_changes[3 * k]} << 20) ^ s.nrm_mtx_changes[3 * k] ^
                (static_cast<uint64_t>(k) << 56)) *
               kGxFnvPrime;
    // Uniform values belong to a program, so an equal hash is not enough when another program is
    // bound. Just the last program is remembered: two programs drawn in turn upload each time.
    if (hash == g_transform.palette_hash && g_transform.palette_program == s.bound_program &&
        n <= g_transform.palette_count)
        return;
    g_transform.palette_hash = hash;
    g_transform.palette_program = s.bound_program;
    g_transform.palette_count = n;
    float pos[63][4];
    float nrm[63][4];
    for (int k = 0; k < n; ++k)
        for (int r = 0; r < 3; ++r) {
            // Palette entry k is matrix id 3k, as the console numbers matrices by rows of three.
            // Entry 2 reads matrix 6 and fills rows 6 to 8.
            row_of(s.pos_mtx[3 * k], r, pos[3 * k + r]);
            const float* m = s.nrm_mtx[3 * k].m;
            // The 3x3 matrix is stored by columns, so row 1 is elements 1, 4 and 7. The zero pads
            // the row to the four floats the upload expects.
            nrm[3 * k + r][0] = m[r];
            nrm[3 * k + r][1] = m[3 + r];
            nrm[3 * k + r][2] = m[6 + r];
            nrm[3 * k + r][3] = 0.0f;
        }
    pc_gl.glUniform4fv(gxDrawTransformLoc()[kUPosPalette], 3 * n, &pos[0][0]);
    pc_gl.glUniform4fv(gxDrawTransformLoc()[kUNrmPalette], 3 * n, &nrm[0][0]);
    ++g_transform.palette_uploads;
}

// Indices into the location table, not GL locations. The first five name the first of consecutive
// entries, one per light, so the order of the kU constants matters; a negative `color` means no
// light colours are sent.
struct ChannelSlots {
    int pos, color, k, dir, a, count, amb, enable, attn;
};

// Up to four of the lights the mask names, in slot order; the number taken.
int upload_lights(int32_t mask, int32_t attn_fn, const ChannelSlots& u) {
    int n = 0;
    // Packs the chosen lights without gaps: mask 0x05 puts slots 0 and 2 into shader lights 0 and
    // 1. A fifth light named by the mask is left out.
    for (int slot = 0; slot < 8 && n < 4; ++slot) {
        if (!(mask & (1 << slot))) continue;
        const GXLightSlot& l = g_gx.lights[slot];
        pc_gx_uniform4f(gxDrawTransformLoc()[u.pos + n], l.pos[0], l.pos[1], l.pos[2], 0.0f);
        if (u.color >= 0)
            pc_gx_uniform4f(gxDrawTransformLoc()[u.color + n], l.color[0], l.color[1], l.color[2], l.color[3]);
        pc_gx_uniform4f(gxDrawTransformLoc()[u.k + n], l.k0, l.k1, l.k2, attn_fn == 2 ? 0.0f : 1.0f);
        pc_gx_uniform4f(gxDrawTransformLoc()[u.dir + n], l.dir[0], l.dir[1], l.dir[2], 0.0f);
        pc_gx_uniform4f(gxDrawTransformLoc()[u.a + n], l.a0, l.a1, l.a2, 0.0f);
        ++n;
    }
    return n;
}

// A disabled channel sends a light count of 0 and the fixed ambient `off_amb`, so the light values
// and ambient of an earlier draw have no part in it.
void upload_color_channel(const GXChannel& c, const ChannelSlots& u, const float off_amb[4]) {
    if (c.color_enable) {
        pc_gx_uniform1i(gxDrawTransformLoc()[u.count], upload_lights(c.color_light_mask, c.color_attn_fn, u));
        pc_gx_uniform4f(gxDrawTransformLoc()[u.amb], c.amb_color[0], c.amb_color[1], c.amb_color[2], c.amb_color[3]);
    } else {
        pc_gx_uniform1i(gxDrawTransformLoc()[u.count], 0);
        pc_gx_uniform4f(gxDrawTransformLoc()[u.amb], off_amb[0], off_amb[1], off_amb[2], off_amb[3]);
    }
    pc_gx_uniform1i(gxDrawTransformLoc()[u.enable], c.color_enable);
    pc_gx_uniform1i(gxDrawTransformLoc()[u.attn], c.color_attn_fn);
}

// Sends light 7 (mask bit 0x80) on its own, because upload_lights stops after four lights and may
// not reach the last slot. It applies just when channel 1 is on with attenuation function 0 and
// that light has been loaded.
void upload_specular() {
    const GXChannel& c = g_gx.chans[1];
    const GXLightSlot& l = g_gx.lights[7];
    if (!c.color_enable || c.color_attn_fn != 0 || !(c.color_light_mask & 0x80) || !l.loaded) return;
    pc_gx_uniform4f(gxDrawTransformLoc()[kUSpecHalf1], l.dir[0], l.dir[1], l.dir[2], 0.0f);
    pc_gx_uniform4f(gxDrawTransformLoc()[kUSpecAttn1], l.a0, l.a1, l.a2, 0.0f);
}

void upload_alpha_channel() {
    if (gxDrawTransformLoc()[kUChanA0En] < 0) return;
    const GXChannel& c = g_gx.chans[0];
    float alphas[4] = {};
    int n = 0;
    if (c.alpha_enable) {
        // The -1 suppresses the light colours, since alpha lighting sends its four alphas in one
        // vector below. The trailing zeros are placeholders that upload_lights doesn't read.
        const ChannelSlots u{kULightPosA, -1, kULightKA, kULightDirA, kULightAA, 0, 0, 0, 0};
        n = upload_lights(c.alpha_light_mask, c.alpha_attn_fn, u);
        int taken = 0;
        // Must walk the mask in the same order as upload_lights, so that alphas[i] belongs to
        // light i. Mask 0x12 takes slots 1 and 4 into alphas[0] and alphas[1].
        for (int slot = 0; slot < 8 && taken < n; ++slot)
            if (c.alpha_light_mask & (1 << slot)) alphas[taken++] = g_gx.lights[slot].color[3];
    }
    pc_gx_uniform1i(gxDrawTransformLoc()[kUChanA0En], c.alpha_enable);
    pc_gx_uniform1i(gxDrawTransformLoc()[kUChanA0AttnFn], c.alpha_attn_fn);
    pc_gx_uniform1i(gxDrawTransformLoc()[kUNumLightsA], n);
    pc_gx_uniform1f(gxDrawTransformLoc()[kUAmbAlpha0], c.amb_color[3]);
    pc_gx_uniform4f(gxDrawTransformLoc()[kULightAlphaA], alphas[0], alphas[1], alphas[2], alphas[3]);
}

// The headset's fog applies to every draw of a world pass, mono or stereo.
void upload_fog() {
    if (bw_render_stereo_world_pass_on() || bw_render_in_world_pass()) {
        pc_gx_upload_stereo_fog();
        return;
    }
    const GXState& s = g_gx;
    pc_gx_uniform4f(gxDrawTransformLoc()[kUFogParams], s.fog_start, s.fog_end, s.fog_near, s.fog_far);
    pc_gx_uniform4f(gxDrawTransformLoc()[kUFogColour], s.fog_color[0], s.fog_color[1], s.fog_color[2], 1.0f);
}

} // namespace

// Chooses the shader's mode number for one generator. The checks depend on their order: the
// disabled case comes first, yet still gives 15 for baked coordinates with source 0.
int pc_gx_texgen_mode(const GXTexGen& g, bool baked) {
    const int32_t src = g.src;
    if (!g.enabled) return (src == 0 && baked) ? 15 : 0;
    if (src == 0) return baked ? 15 : 1;
    // Baked coordinates matter just for source 0. With another source the mode is 0, for which
    // upload_texgens sends no matrix.
    if (baked) return 0;
    if (src == 1) return 2;
    // Sources 4 to 11 become modes 3 to 10.
    if (src >= 4 && src <= 11) return src - 1;
    if (src >= 12 && src <= 18) return (g.func >= 2 && g.func <= 9) ? src - 1 : 3;
    return 0;
}

namespace {

// Sampled: generator 0 projecting positions runs for whole scenes, so only
// every 600th such draw says which texture matrix it used.
void phantom_debug(int proj) {
    const GXTexGen& g = g_gx.texgens[0];
    // Bit 0 of `proj` says generator 0 is enabled with func 0; source 0 then narrows that to
    // projecting positions.
    if (!(proj & 1) || g.src != 0) return;
    if (++g_transform.phantom_draws % kPhantomEvery != 0) return;
    const GXMatrix44& m = g_gx.tex_mtx[matrix_id(g.mtx)];
    float r[3][4];
    for (int i = 0; i < 3; ++i) row_of(m, i, r[i]);
    std::fprintf(stderr,
                 "[PHANTOM-GL] mtx=%u palette=%d baked=%X stages=%d | S %.3f %.3f %.3f %.3f | T %.3f %.3f %.3f %.3f "
                 "| Q %.3f %.3f %.3f %.3f\n",
                 static_cast<unsigned>(g.mtx), g_gx_imm.prim.palette ? 1 : 0,
                 static_cast<unsigned>(g_gx_imm.prim.baked_texcoords), static_cast<int>(g_gx.tev_stage_count),
                 static_cast<double>(r[0][0]), static_cast<double>(r[0][1]), static_cast<double>(r[0][2]),
                 static_cast<double>(r[0][3]), static_cast<double>(r[1][0]), static_cast<double>(r[1][1]),
                 static_cast<double>(r[1][2]), static_cast<double>(r[1][3]), static_cast<double>(r[2][0]),
                 static_cast<double>(r[2][1]), static_cast<double>(r[2][2]), static_cast<double>(r[2][3]));
    std::fflush(stderr);
}

void upload_texgens() {
    const GXState& s = g_gx;
    const uint32_t baked = g_gx_imm.prim.baked_texcoords;
    int proj = 0;
    for (int i = 0; i < 8; ++i) {
        const GXTexGen& g = s.texgens[i];
        // A vertex carries four texture coordinates, so generators 4 to 7 can't be baked and the
        // mask is not tested for them.
        const bool b = i < 4 && (baked & (1u << i));
        const int mode = pc_gx_texgen_mode(g, b);
        pc_gx_uniform1i(gxDrawTransformLoc()[kUTcMode + i], mode);
        if (mode != 0) pc_gx_uniform_mat4(gxDrawTransformLoc()[kUTcMtx + i], s.tex_mtx[matrix_id(g.mtx)].m);
        // One bit per generator, set whether or not its coordinates are baked: generators 0 and 2
        // projecting give 5.
        if (g.enabled && g.func == 0 && (g.src == 0 || g.src == 1)) proj |= 1 << i;
    }
    pc_gx_uniform1i(gxDrawTransformLoc()[kUTcProj], proj);
    if (kPhantomDebug.on()) phantom_debug(proj);
}

void upload_post_matrices() {
    if (gxDrawTransformLoc()[kUTcPostOn] < 0) return;
    const GXState& s = g_gx;
    const uint32_t baked = g_gx_imm.prim.baked_texcoords;
    float rows[12][4];
    int post = 0, norm = 0, two_by_four = 0;
    for (int i = 0; i < 4; ++i) {
        const GXTexGen& g = s.texgens[i];
        // Post-matrix ids start at 64, so id 67 begins at row 3. The clamp at 61 keeps all three
        // rows within the 64 of the table, and lower ids use row 0.
        const int start = std::clamp(static_cast<int>(g.post_mtx) - 64, 0, 61);
        // Rows are copied before the generator is tested, because all twelve go out in one call
        // and the array starts uninitialised.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) rows[3 * i + r][c] = s.post_mtx.rows[start + r][c];
        const bool b = baked & (1u << i);
        if (!g.enabled || (g.func != 0 && g.func != 1) || b) continue;
        if (g.func == 1) two_by_four |= 1 << i;
        if (g.normalize) norm |= 1 << i;
        // Id 125 without normalising counts as no post step. If this holds for all four
        // generators, `post` stays 0 and the matrix upload below is skipped.
        if (g.post_mtx != 125 || g.normalize) post |= 1 << i;
    }
    pc_gx_uniform1i(gxDrawTransformLoc()[kUTcPostOn], post);
    pc_gx_uniform1i(gxDrawTransformLoc()[kUTcNorm], norm);
    pc_gx_uniform1i(gxDrawTransformLoc()[kUTc2x4], two_by_four);
    if (post != 0) pc_gx_uniform4fv(gxDrawTransformLoc()[kUTcPost], 12, &rows[0][0]);
}

// Through the cache: every draw sends the palette, and a program drawn again
// with the same texture matrices already holds it.
void upload_texture_palette() {
    if (gxDrawTransformLoc()[kUTexPalette] < 0) return;
    float rows[30][4];
    // Ten matrices at ids 30, 33 and so on to 57, three rows each, fill the 30 rows exactly.
    for (int k = 0; k < 10; ++k)
        for (int r = 0; r < 3; ++r) row_of(g_gx.tex_mtx[30 + 3 * k], r, rows[3 * k + r]);
    pc_gx_uniform4fv(gxDrawTransformLoc()[kUTexPalette], 30, &rows[0][0]);
}

} // namespace

// Reads the current matrices and batch flags, so it has to run after both are set for the draw and
// with the draw's program current, since the locations come from that program.
void pc_gx_upload_transform_uniforms() {
    float projection[16];
    pc_gx_draw_projection(pc_gx_projection().m, projection);
    pc_gx_uniform_mat4(gxDrawTransformLoc()[kUProjMtx], projection);
    // Takes the game's projection itself, not the adjusted copy sent above.
    if (bw_render_stereo_world_pass_on()) pc_gx_upload_stereo_uniforms(pc_gx_projection().m);
    const ImmediatePrimitive& p = g_gx_imm.prim;
    // Pretransformed vertices already have the position matrix applied; using it again would move
    // them twice, hence the identity.
    pc_gx_uniform_mat4(gxDrawTransformLoc()[kUPosMtx],
                       p.pretransformed ? kIdentity4 : g_gx.pos_mtx[matrix_id(g_gx.cur_mtx)].m);
    pc_gx_uniform1i(gxDrawTransformLoc()[kUUsePalette], p.palette ? 1 : 0);
    upload_palette();
}

void pc_gx_upload_normal_matrix() {
    const ImmediatePrimitive& p = g_gx_imm.prim;
    pc_gx_uniform_mat3(gxDrawTransformLoc()[kUNrmMtx],
                       p.pretransformed ? kIdentity3 : g_gx.nrm_mtx[matrix_id(g_gx.cur_mtx)].m);
    // The shadow pass lights the casters from the world's own light.
    if (pc_gx_projection().perspective && !pc_gx_shadow_depth_pass_active() && g_gx.chans[0].color_enable)
        pc_gx_note_shadow_light();
}

// Records what the lighting and texgen upload reads from the batch and the matrices, with change
// counters standing in for matrix contents. On false `inputs` is left untouched and must not be
// compared.
bool pc_gx_lighting_and_texgen_inputs(PcGxSettingsInputs* inputs) {
    // The sampled debug lines are not the settings' alone: such draws always
    // upload. The headset's fog is: a world pass's record holds still while it
    // is open, and its begin, its end and the flags set aside around it move
    // the uniform generation on, which ends what every program holds.
    if (kPhantomDebug.on()) return false;
    const GXState& s = g_gx;
    inputs->baked_texcoords = g_gx_imm.prim.baked_texcoords;
    // Goes through matrix_id as upload_texgens does, so the counter watched is that of the matrix
    // really sent, including the fallback to matrix 0.
    for (int i = 0; i < 8; ++i) inputs->texgen_matrix_changes[i] = s.tex_mtx_changes[matrix_id(s.texgens[i].mtx)];
    inputs->post_mtx_changes = s.post_mtx_changes;
    inputs->tex_palette_changes = s.tex_palette_changes;
    return true;
}

void pc_gx_upload_lighting_and_texgen_uniforms() {
    // Ambient colours for disabled channels: white for channel 0, and black with full alpha for
    // channel 1.
    static const float kWhite[4] = {1, 1, 1, 1};
    static const float kBlack[4] = {0, 0, 0, 1};
    upload_color_channel(
        g_gx.chans[0],
        {kULightPos, kULightColor, kULightK, kULightDir, kULightA, kUNumLights, kUAmbColor, kUChan0En, kUChan0AttnFn},
        kWhite);
    upload_color_channel(g_gx.chans[1],
                         {kULightPos1, kULightColor1, kULightK1, kULightDir1, kULightA1, kUNumLights1, kUAmbColor1,
                          kUChan1En, kUChan1AttnFn},
                         kBlack);
    upload_specular();
    upload_alpha_channel();
    const float* m1 = g_gx.chans[1].mat_color;
    pc_gx_uniform4f(gxDrawTransformLoc()[kUMaterialColor1], m1[0], m1[1], m1[2], m1[3]);
    upload_fog();
    pc_gx_uniform1i(gxDrawTransformLoc()[kUUseMaterialRgb1], g_gx.chans[1].color_mat_src == 0);
    upload_texgens();
    upload_post_matrices();
    upload_texture_palette();
}

// Stored as given; upload_palette clamps it when used. A size of 0 therefore uploads one matrix,
// while pc_gx_palette_size still answers 0.
void pc_gx_set_palette_size(int size) { g_transform.palette_size = size; }
int pc_gx_palette_size() { return g_transform.palette_size; }
uint64_t pc_gx_palette_uploads() { return g_transform.palette_uploads; }

// Setting palette_count back to 0 makes the next palette upload go ahead whatever its hash,
// because at least one matrix is always asked for.
void pc_gx_reset_transform_uniforms() { g_transform = TransformState{}; }

bool pc_gx_phantom_debug() { return kPhantomDebug.on(); }
