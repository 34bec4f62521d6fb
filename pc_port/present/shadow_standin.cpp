// What the shadow-caster recorder asks of the post-processing and mapping
// code until they exist: the post settings have shadows off, the passes never
// ran and no shadow map is drawn; the pixel boxes are the logical requests
// scaled onto the render target; the split views' projection offset is the
// screen mapping's; the projection's depth values are derived from the kept matrix.
#include <cmath>

#include "pc_port/gx/hooks/present.h"
#include "pc_port/present/screen_map.h"

namespace {

// The logical 640 x 480 box scaled onto the render target.
void to_pixels(const float logical[4], int32_t out[4]) {
    int width = 640, height = 480;
    pc_gx_get_render_size(&width, &height);
    const float sx = static_cast<float>(width) / 640.0f, sy = static_cast<float>(height) / 480.0f;
    out[0] = static_cast<int32_t>(std::lround(logical[0] * sx));
    out[1] = static_cast<int32_t>(std::lround(logical[1] * sy));
    out[2] = static_cast<int32_t>(std::lround(logical[2] * sx));
    out[3] = static_cast<int32_t>(std::lround(logical[3] * sy));
}

} // namespace

bool pc_gx_post_shadows_on() { return false; }
bool pc_gx_post_ran_this_frame() { return false; }
bool pc_gx_shadow_depth_pass_active() { return false; }

void pc_gx_viewport_pixels(int32_t out[4]) {
    float v[4];
    pc_gx_get_viewport_request(v);
    to_pixels(v, out);
}

void pc_gx_scissor_pixels(int32_t out[4]) {
    int32_t s[4];
    pc_gx_get_scissor_request(s);
    const float v[4] = {static_cast<float>(s[0]), static_cast<float>(s[1]), static_cast<float>(s[2]),
                        static_cast<float>(s[3])};
    to_pixels(v, out);
}

void pc_gx_projection_offset(float out[2]) { pc_gx_get_projection_offset(&out[0], &out[1]); }

// The console's perspective matrix keeps -near/(far-near) and
// -far*near/(far-near) in its third row: their ratios give the distances.
bool pc_gx_projection_depth_values(float out[4]) {
    const PcGxProjection& p = pc_gx_projection();
    if (!p.perspective || p.m[0] == 0.0f || p.m[5] == 0.0f || p.m[10] == 0.0f || p.m[10] == 1.0f) return false;
    const float far_z = p.m[14] / p.m[10];
    const float near_z = p.m[14] / (p.m[10] - 1.0f);
    if (!(near_z > 0.0f) || near_z == 1.0f || !(far_z > near_z)) return false;
    out[0] = 1.0f / p.m[0];
    out[1] = 1.0f / p.m[5];
    out[2] = near_z;
    out[3] = far_z;
    return true;
}
