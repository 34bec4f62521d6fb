// What the translator, the texture side and the 3D library ask of the world
// pass, answered from the stored record and the shading flags.
#include <cstring>

#include "QSystem/Q3D/hooks/vr_render.h"
#include "pc_port/gx/hooks/vr_render.h"
#include "pc_port/texture/hooks/vr_render.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/multiview.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/world_pass.h"

bool bw_render_stereo_world_pass_on() { return bw_render_stereo_multiview(); }

// The translator asks these for every draw of a world pass, so each field of
// the caller's record is written once, in place: no cleared copy first.
void bw_render_eye_params(PcGxEyeParams* out) {
    const VrWorldPass& p = bw_render_stored_world_pass();
    out->near_limit = p.nearPlane;
    std::memcpy(out->tangents, p.eyeTangents, sizeof out->tangents);
    std::memcpy(out->eye_matrix, p.eyeViewMatrices, sizeof out->eye_matrix);
}

namespace {

void put_fades(const VrWorldPass& p, const VrShadingFlags& f, PcGxStereoValues& v) {
    v.near_fade[0] = p.nearFadeStart;
    v.near_fade[1] = p.nearFadeEnd;
    v.effect_fade_on = f.effectFade;
    v.fade_start = p.effectFadeStart;
    v.fade_distance = p.effectFadeEnd;
    v.pair2[0] = p.columnFadeStart;
    v.pair2[1] = p.columnFadeEnd;
    v.pair3[0] = p.wideEffectFadeStart;
    v.pair3[1] = p.wideEffectFadeEnd;
    v.flag_a = f.columnModel;
    v.flag_b = f.columnEffectKind;
    v.flag_c = f.wideEffectKind;
}

void put_clip(const VrWorldPass& p, PcGxStereoValues& v) {
    v.clip_circle = p.clipRadiusSquared > 0.0f;
    v.clip[0] = p.clipCentreX;
    v.clip[1] = p.clipCentreZ;
    v.clip[2] = p.clipRadiusSquared;
    v.clip[3] = p.clipBottom;
    v.clip_top = p.clipTop;
}

void put_detail(const VrWorldPass& p, const VrShadingFlags& f, PcGxStereoValues& v) {
    v.detail_on = f.groundDetail && p.detailStrength > 0.0f;
    v.detail_texture = bw_render_detail_texture() != 0;
    v.detail[0] = p.detailStrength;
    v.detail[1] = p.detailFadeStart;
    v.detail[2] = p.detailFadeEnd;
    v.detail[3] = p.detailScale;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) v.view_to_world[c * 4 + r] = p.viewToWorld[r * 4 + c];
}

} // namespace

void bw_render_stereo_values(PcGxStereoValues* out) {
    const VrWorldPass& p = bw_render_stored_world_pass();
    const VrShadingFlags f = bw_render_shading_flags();
    put_fades(p, f, *out);
    put_clip(p, *out);
    put_detail(p, f, *out);
}

bool bw_render_eye_targets_ready() {
    if (!bw_vr_active()) return false;
    if (!bw_render_gl().tried) bw_render_load_gl_entry_points();
    return bw_render_gl().allFound;
}

bool bw_render_stereo_rendering() { return bw_render_stereo_multiview(); }
