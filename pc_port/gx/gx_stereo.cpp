// The stereo pass's uniforms. Written straight to GL (not through the write
// cache): they go out only in the headset's multiview pass, and the eye
// projections change with every head movement.
#include "pc_port/gx/gx_stereo.h"

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/gx/hooks/vr_render.h"

namespace {

const PcEnvSwitch kNoFade("BRIMWATER_TEST_PTCL_NOFADE", PcEnvRule::Present);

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
        for (int i = 0; i < 16; ++i) both[0][i] = both[1][i] = projection[i];
    }
    pc_gl.glUniformMatrix4fv(at, 2, GL_FALSE, &both[0][0]);
}

void send_clip(const PcGxStereoValues& v, bool perspective) {
    const bool circle = v.clip_circle && perspective;
    const int32_t clip = loc()[kUVrClip];
    if (clip >= 0 && pc_gl.glUniform4f) {
        if (circle)
            pc_gl.glUniform4f(clip, v.clip[0], v.clip[1], v.clip[2], v.clip[3]);
        else
            pc_gl.glUniform4f(clip, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    if (loc()[kUVrClipTop] >= 0 && pc_gl.glUniform1f) pc_gl.glUniform1f(loc()[kUVrClipTop], v.clip_top);
}

void send_view_to_world(const PcGxStereoValues& v) {
    const int32_t at = loc()[kUVrViewToWorld];
    if (at >= 0 && pc_gl.glUniformMatrix4fv) pc_gl.glUniformMatrix4fv(at, 1, GL_FALSE, v.view_to_world);
}

void send_detail(const PcGxStereoValues& v) {
    const bool detail = v.detail_on && v.detail_texture;
    const int32_t at = loc()[kUVrDetail];
    if (at >= 0 && pc_gl.glUniform4f) {
        if (detail)
            pc_gl.glUniform4f(at, v.detail[0], v.detail[1], v.detail[2], v.detail[3]);
        else
            pc_gl.glUniform4f(at, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (!v.detail_on) return;
    send_view_to_world(v);
    pc_gx_uniform1i(loc()[kUVrDetailTex], kPcGxDetailTextureUnit);
}

} // namespace

void pc_gx_effect_fade(const PcGxStereoValues& v, bool no_fade, float out[3]) {
    if (v.effect_fade_on && v.fade_distance > 0.0f && !no_fade) {
        if ((v.flag_a || v.flag_b) && v.pair2[1] > 0.0f)
            set3(out, v.pair2[0], v.pair2[1], true);
        else if (v.flag_c && v.pair3[1] > 0.0f)
            set3(out, v.pair3[0], v.pair3[1], true);
        else
            set3(out, v.fade_start, v.fade_distance, true);
        return;
    }
    if (v.flag_a && v.pair2[1] > 0.0f)
        set3(out, v.pair2[0], v.pair2[1], true);
    else
        set3(out, v.fade_start, v.fade_distance, false);
}

void pc_gx_upload_stereo_uniforms(const float projection[16]) {
    PcGxStereoValues v;
    bw_render_stereo_values(&v);
    const bool perspective = projection[11] != 0.0f;
    if (loc()[kUVrNearFade] >= 0 && pc_gl.glUniform2f)
        pc_gl.glUniform2f(loc()[kUVrNearFade], v.near_fade[0], v.near_fade[1]);
    float fade[3];
    pc_gx_effect_fade(v, kNoFade.on(), fade);
    if (loc()[kUVrEffectFade] >= 0 && pc_gl.glUniform3f)
        pc_gl.glUniform3f(loc()[kUVrEffectFade], fade[0], fade[1], fade[2]);
    pc_gx_uniform1i(loc()[kUVrScreenTc], static_cast<int32_t>(pc_gx_screen_texgen_mask()));
    send_clip(v, perspective);
    if (v.clip_circle && perspective) send_view_to_world(v);
    send_detail(v);
    send_eye_projections(projection, perspective);
}
