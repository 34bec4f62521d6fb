// The stereo pass's uniforms. Written straight to GL (not through the write
// cache): they go out only in the headset's multiview pass, and the eye
// projections change with every head movement.
#include "pc_port/gx/gx_stereo.h"

#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/texture.h"
#include "pc_port/gx/hooks/vr_render.h"

namespace {

// With Present rules a variable counts as on by being set; the value it holds is not read here.
const PcEnvSwitch kNoFade("BRIMWATER_TEST_PTCL_NOFADE", PcEnvRule::Present);
const PcEnvSwitch kDebugEfb("BRIMWATER_DEBUG_EFB", PcEnvRule::Present);
// Screen texture generators run for whole scenes: only every 200th such
// draw is logged.
constexpr uint64_t kEfbLogEvery = 200;

// Both counters move only while kDebugEfb is on and the draw has a non-zero screen texgen mask, so
// they are log throttles and not totals of the run.
struct StereoState {
    uint64_t efb_draws = 0;            // draws of programs with uVrScreenTc
    uint64_t efb_draws_no_uniform = 0; // draws of programs without it
};

StereoState g_stereo;

// Looked up afresh on each use because the table belongs to whichever program is current. A
// negative entry means that program has no such uniform, hence the tests before the direct GL
// calls.
const int32_t* loc() { return g_gx_current_locations.loc; }

void set3(float out[3], float x, float y, bool on) {
    out[0] = x;
    out[1] = y;
    out[2] = on ? 1.0f : 0.0f;
}

void send_eye_projections(const float projection[16], bool perspective) {
    const int32_t at = loc()[kUEyeProj];
    if (at < 0 || !pc_gl.glUniformMatrix4fv) return;
    float both[2][16];
    if (perspective) {
        pc_gx_eye_projections(projection, both);
    } else {
        // A draw without perspective gets the same matrix for both eyes, so it lands on the same
        // spot in each view and shows no parallax.
        for (int i = 0; i < 16; ++i) both[0][i] = both[1][i] = projection[i];
    }
    // Count 2 fills a two-element matrix array from 32 adjacent floats, first eye first; GL_FALSE
    // passes them as column-major.
    pc_gl.glUniformMatrix4fv(at, 2, GL_FALSE, &both[0][0]);
}

void send_clip(const PcGxStereoValues& v, bool perspective) {
    const bool circle = v.clip_circle && perspective;
    const int32_t clip = loc()[kUVrClip];
    if (clip >= 0 && pc_gl.glUniform4f) {
        // A program keeps its uniform values between draws, so zeros must be sent when the circle
        // does not apply; skipping the call would leave the circle of an earlier draw in force.
        if (circle)
            pc_gl.glUniform4f(clip, v.clip[0], v.clip[1], v.clip[2], v.clip[3]);
        else
            pc_gl.glUniform4f(clip, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // The top goes out whether or not the circle is on, and for flat projections too.
    if (loc()[kUVrClipTop] >= 0 && pc_gl.glUniform1f) pc_gl.glUniform1f(loc()[kUVrClipTop], v.clip_top);
}

void send_view_to_world(const PcGxStereoValues& v) {
    const int32_t at = loc()[kUVrViewToWorld];
    if (at >= 0 && pc_gl.glUniformMatrix4fv) pc_gl.glUniformMatrix4fv(at, 1, GL_FALSE, v.view_to_world);
}

void send_detail(const PcGxStereoValues& v) {
    // The switch alone is not enough: without a texture the neutral vector (0, 0, 0, 1) is sent,
    // which also replaces values left by an earlier draw.
    const bool detail = v.detail_on && v.detail_texture;
    const int32_t at = loc()[kUVrDetail];
    if (at >= 0 && pc_gl.glUniform4f) {
        if (detail)
            pc_gl.glUniform4f(at, v.detail[0], v.detail[1], v.detail[2], v.detail[3]);
        else
            pc_gl.glUniform4f(at, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    // This tests the switch only, so with detail on but no texture the matrix and the sampler unit
    // are still sent.
    if (!v.detail_on) return;
    send_view_to_world(v);
    // A sampler uniform takes the number of a texture unit, not the GL name of a texture.
    pc_gx_uniform1i(loc()[kUVrDetailTex], kPcGxDetailTextureUnit);
}

void log_screen_texgen_stages(uint32_t mask) {
    const PcGxCopyTextures& copies = pc_gx_copy_textures();
    // The stage array has 16 entries, so a larger count is cut before it is used as an index.
    const int stages = g_gx.tev_stage_count < 16 ? g_gx.tev_stage_count : 16;
    std::printf("[EFB] screen texgens 0x%x (stages %d):", mask, stages);
    for (int i = 0; i < stages; ++i) {
        const GXTevStage& t = g_gx.tev_stages[i];
        // The range test comes first because a negative map would turn into a huge index in the
        // cast. Unmapped stages print texture 0.
        const bool mapped =
            t.tex_map >= 0 && t.tex_map < 8 && pc_gx_texture_map_loaded(static_cast<uint32_t>(t.tex_map));
        const uint32_t tex = mapped ? pc_gx_texture_map_gl_name(static_cast<uint32_t>(t.tex_map)) : 0;
        const bool coord = t.tex_coord >= 0 && t.tex_coord <= 7;
        std::printf(" s%d[map %d coord %d tex %u%s type %d src %d]", i, t.tex_map, t.tex_coord, tex,
                    pc_gx_is_copy_texture(tex, copies) ? " pair" : "", coord ? g_gx.texgens[t.tex_coord].func : -1,
                    coord ? g_gx.texgens[t.tex_coord].src : -1);
    }
    for (int i = 0; i < stages; ++i) {
        const GXTevIndirect& d = g_gx.tev_ind[i];
        // A zero matrix means the stage reads no indirect offset, so it is left out of the line.
        if (d.matrix != 0)
            std::printf(" ind[s%d st%d fmt %d bias %d mtx %d]", i, d.ind_stage, d.format, d.bias, d.matrix);
    }
    for (int m = 0; m < 3; ++m) {
        const GXIndMatrix& x = g_gx.ind_matrices[m];
        std::printf(" M%d[%.3f %.3f %.3f / %.3f %.3f %.3f]x2^%d", m, static_cast<double>(x.m[0][0]),
                    static_cast<double>(x.m[0][1]), static_cast<double>(x.m[0][2]), static_cast<double>(x.m[1][0]),
                    static_cast<double>(x.m[1][1]), static_cast<double>(x.m[1][2]), x.scale_exp);
    }
    for (int i = 0; i < g_gx.ind_stage_count && i < 4; ++i) {
        const GXIndOrder& o = g_gx.ind_orders[i];
        std::printf(" indtex%d[map %d coord %d scale %d,%d]", i, o.map, o.coord, o.scale_s, o.scale_t);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// Which draws sample a frame-buffer copy in screen space, and a program
// that cannot be told to.
void debug_screen_texgens(uint32_t mask) {
    if (!kDebugEfb.on() || mask == 0) return;
    if (loc()[kUVrScreenTc] >= 0) {
        // Counting before the test makes draws 200, 400 and so on the logged ones; the first draw
        // is not.
        if (++g_stereo.efb_draws % kEfbLogEvery == 0) log_screen_texgen_stages(mask);
        return;
    }
    const PcGxCopyTextures& copies = pc_gx_copy_textures();
    // With no frame-buffer copy in existence there is nothing for the draw to sample, so it is not
    // counted.
    if (copies.current == 0 && copies.count == 0) return;
    if (++g_stereo.efb_draws_no_uniform % kEfbLogEvery != 0) return;
    std::printf("[EFB] a screen texgen draw whose program has no uVrScreenTc\n");
    std::fflush(stdout);
}

} // namespace

void pc_gx_upload_stereo_fog() {
    PcGxStereoFog fog;
    bw_render_stereo_fog(&fog);
    const GXState& s = g_gx;
    // Local copies keep the game's fog state as it was; writing the mapped values back would scale
    // them again at the next draw.
    float range[2] = {s.fog_start, s.fog_end};
    float colour[3] = {s.fog_color[0], s.fog_color[1], s.fog_color[2]};
    pc_gx_stereo_fog(fog, range, colour);
    // Start and end are the mapped values, while near and far go out as the game set them.
    pc_gx_uniform4f(loc()[kUFogParams], range[0], range[1], s.fog_near, s.fog_far);
    pc_gx_uniform4f(loc()[kUFogColour], colour[0], colour[1], colour[2], 1.0f);
}

void pc_gx_stereo_fog(const PcGxStereoFog& fog, float range[2], float colour[3]) {
    // With scale 0.5 and offset 10, a range of 100 to 300 becomes 60 to 160.
    for (int i = 0; i < 2; ++i) range[i] = range[i] * fog.scale + fog.offset;
    if (fog.color[0] < 0.0f) return;
    for (int c = 0; c < 3; ++c) colour[c] = fog.color[c];
}

void pc_gx_effect_fade(const PcGxStereoValues& v, bool no_fade, float out[3]) {
    // The first match wins: pair2 under flag_a or flag_b, then pair3 under flag_c, then the plain
    // distance fade. A pair whose second value is not positive is passed over, so flag_a with
    // pair2 {5, 0} falls through to the next choice.
    if (v.effect_fade_on && v.fade_distance > 0.0f && !no_fade) {
        if ((v.flag_a || v.flag_b) && v.pair2[1] > 0.0f)
            set3(out, v.pair2[0], v.pair2[1], true);
        else if (v.flag_c && v.pair3[1] > 0.0f)
            set3(out, v.pair3[0], v.pair3[1], true);
        else
            set3(out, v.fade_start, v.fade_distance, true);
        return;
    }
    // With the distance fade off, or held off by no_fade, flag_a can still switch pair2 on; flag_b
    // and flag_c have no effect here. Otherwise the third value is 0, which marks the fade as off.
    if (v.flag_a && v.pair2[1] > 0.0f)
        set3(out, v.pair2[0], v.pair2[1], true);
    else
        set3(out, v.fade_start, v.fade_distance, false);
}

void pc_gx_upload_stereo_uniforms(const float projection[16]) {
    PcGxStereoValues v;
    bw_render_stereo_values(&v);
    // In column-major order element 11 is column 2, row 3, the factor that carries depth into w.
    // An orthographic matrix has 0 there.
    const bool perspective = projection[11] != 0.0f;
    if (loc()[kUVrNearFade] >= 0 && pc_gl.glUniform2f)
        pc_gl.glUniform2f(loc()[kUVrNearFade], v.near_fade[0], v.near_fade[1]);
    float fade[3];
    pc_gx_effect_fade(v, kNoFade.on(), fade);
    if (loc()[kUVrEffectFade] >= 0 && pc_gl.glUniform3f)
        pc_gl.glUniform3f(loc()[kUVrEffectFade], fade[0], fade[1], fade[2]);
    const uint32_t screen_tc = pc_gx_screen_texgen_mask();
    // A zero mask is sent as well, so that a program does not keep the mask of its previous draw.
    pc_gx_uniform1i(loc()[kUVrScreenTc], static_cast<int32_t>(screen_tc));
    debug_screen_texgens(screen_tc);
    send_clip(v, perspective);
    // The circle needs this matrix even when the detail is off; send_detail sends it for its own
    // use.
    if (v.clip_circle && perspective) send_view_to_world(v);
    send_detail(v);
    send_eye_projections(projection, perspective);
}
