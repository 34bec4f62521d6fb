// The shadow step of the post chain. The casters are replayed from what the
// frame recorded (no second walk of the game's scene), with the vertex array,
// culling, alpha test and texture changed only when they differ from the
// previous caster; the light box moves in whole shadow texels so the shadows
// do not shimmer as the camera moves.
#include "pc_port/present/post_shadow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_shadow.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/present/post.h"
#include "pc_port/present/post_gl.h"
#include "pc_port/present/post_shaders.h"
#include "pc_port/present/screen_map.h"

namespace {

// A location of -1 is what GL gives for a uniform the linked program does not have. link_programs
// fills these in once, right after the link.
struct MaskProgram {
    uint32_t id = 0;
    int32_t depth = -1, shadow_map = -1, proj_info = -1, light_vp = -1, params = -1, view_rect = -1, proj_off = -1,
            map_scale = -1;
};

// State kept from one run to the next: targets, programs and vertex arrays are made on first use
// and then reused. map_scale is worked out again in each run that gets as far as drawing, and the
// getters below hand out the last value.
struct ShadowPass {
    PcGxPostTarget map;
    PcGxPostTarget mask;
    int32_t compare_set_for = 0; // the map texture the compare mode was set on
    PcGxCasterArrays arrays;
    PcGxShadowDepthProgram depth;
    MaskProgram mask_program;
    float map_scale = 1.0f;
    bool depth_pass_active = false;
};

ShadowPass g_pass;

constexpr PcGxTextureFormat kDepthFormat{GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT, GL_LINEAR,
                                         GL_DEPTH_ATTACHMENT};
constexpr PcGxTextureFormat kMaskFormat{GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_LINEAR, GL_COLOR_ATTACHMENT0};

float dot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross3(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Tested before any GL state is touched, so a frame with shadows off, no recorded casters, no
// known light or no scene depth leaves the step without needing a restore. The vertex array entry
// points are tested because the step calls them through pointers that may be null.
bool ready_for_step(const PcGxPostSettings& s) {
    const PcGxShadowCasters& c = pc_gx_shadow_casters();
    return pc_gx_post_shadows_on(s) && !c.draws.empty() && c.light_known && pc_gx_post_scene_depth_texture() &&
           pc_gx_post_fbo_entry_points() && pc_gl.glGenVertexArrays && pc_gl.glBindVertexArray;
}

bool link_programs() {
    if (!pc_gx_shadow_build_depth_program(g_pass.depth)) return false;
    MaskProgram& m = g_pass.mask_program;
    // The locations are read only after a successful link. A failed link leaves the id at 0, so
    // the next run tries again.
    if (!m.id) {
        const std::string fs = pc_gx_shadow_mask_fs_source();
        m.id = pc_gx_shadow_link_program(pc_gx_post_fullscreen_vs_source(), fs.c_str(), "shadow mask");
        if (!m.id) return false;
        m.depth = pc_gl.glGetUniformLocation(m.id, "uDepth");
        m.shadow_map = pc_gl.glGetUniformLocation(m.id, "uShadowMap");
        m.proj_info = pc_gl.glGetUniformLocation(m.id, "uProjInfo");
        m.light_vp = pc_gl.glGetUniformLocation(m.id, "uLightVP");
        m.params = pc_gl.glGetUniformLocation(m.id, "uShadowParams");
        m.view_rect = pc_gl.glGetUniformLocation(m.id, "uViewRect");
        m.proj_off = pc_gl.glGetUniformLocation(m.id, "uProjOff");
        m.map_scale = pc_gl.glGetUniformLocation(m.id, "uMapScale");
    }
    return true;
}

bool make_targets(const PcGxPostSettings& s) {
    // A floor on the map size: a setting of 0 or 100 gives a 256 texel edge, while 2048 stays
    // 2048.
    const int32_t edge = std::max(256, s.shadowMapSize);
    if (!pc_gx_post_ensure_target(g_pass.map, edge, edge, kDepthFormat, "shadow map")) return false;
    // The compare mode belongs to the texture, so it is set once for each new edge length and not
    // every frame. With it, a shadow sampler returns the result of testing the reference depth
    // against the stored one, and the linear filter blends those results instead of the depths.
    if (g_pass.compare_set_for != edge) {
        pc_gl.glBindTexture(GL_TEXTURE_2D, g_pass.map.texture);
        pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
        g_pass.compare_set_for = edge;
    }
    const PcGxScreenState& sc = pc_gx_screen();
    // The mask has the size of the rendered scene, so the viewport and scissor rectangles recorded
    // with a view can be used on it without scaling.
    return pc_gx_post_ensure_target(g_pass.mask, sc.render_w, sc.render_h, kMaskFormat, "shadow mask");
}

// White means lit, so pixels outside each shadowed view stay unchanged when the mask is multiplied
// in. The scissor test and the colour mask both limit glClear, which is why they are reset first.
// The clear colour is put back for code that relies on the earlier value.
void clear_mask_white() {
    GLfloat saved[4] = {0, 0, 0, 0};
    pc_gl.glGetFloatv(GL_COLOR_CLEAR_VALUE, saved);
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, g_pass.mask.framebuffer);
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    pc_gl.glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    pc_gl.glClearColor(saved[0], saved[1], saved[2], saved[3]);
}

// The one test for both counting and drawing views in pc_gx_shadow_run, so the map scale matches
// the number of views drawn.
bool view_shadowed(const ShadowView& v) {
    return v.light_known && v.best_run > 0 && v.viewport[2] > 0 && v.viewport[3] > 0;
}

// Fills the map for one view. The map is cleared each time, so mask_pass must read it before the
// next view's depth pass replaces it.
void depth_pass(int view_index, const float light_vp[16], int32_t size) {
    pc_gx_shadow_begin_depth_pass(g_pass.map.framebuffer, size, 2.0f, 4.0f);
    const PcGxShadowDepthProgram& p = g_pass.depth;
    pc_gx_post_use_program(p.id);
    pc_gx_uniform_mat4(p.light_vp, light_vp);
    pc_gx_uniform1i(p.tex, 0);
    g_pass.depth_pass_active = true;
    // A fresh record for each view: mask_pass puts the scene depth on texture unit 0 between two
    // depth passes, so what the last view's casters left bound can't be relied on. The starting
    // values match no real state, which makes the first caster set what it needs.
    PcGxCasterState st;
    for (const ShadowCasterDraw& d : pc_gx_shadow_casters().draws)
        if (d.view == view_index) pc_gx_shadow_draw_caster(d, p, g_pass.arrays, st);
    g_pass.depth_pass_active = false;
    // The mask is drawn next: with colour writes still masked it would stay white, and a culling
    // mode left by the last caster could drop the full-screen triangle.
    pc_gl.glDisable(GL_POLYGON_OFFSET_FILL);
    pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    pc_gl.glDisable(GL_CULL_FACE);
}

// Turns the scene depth into shadow inside one view's rectangle. It relies on depth_pass having
// just run, both for the map's contents and for blending and the scissor test being off.
void mask_pass(const ShadowView& v, const PcGxPostSettings& s, const float light_vp[16], uint32_t empty_vao) {
    const PcGxPostTarget& m = g_pass.mask;
    const MaskProgram& p = g_pass.mask_program;
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
    pc_gl.glViewport(v.viewport[0], v.viewport[1], v.viewport[2], v.viewport[3]);
    // An empty scissor rectangle means no limit here: the test stays off and the whole viewport is
    // drawn.
    if (v.scissor[2] > 0 && v.scissor[3] > 0) {
        pc_gl.glEnable(GL_SCISSOR_TEST);
        pc_gl.glScissor(v.scissor[0], v.scissor[1], v.scissor[2], v.scissor[3]);
    }
    pc_gl.glDisable(GL_DEPTH_TEST);
    pc_gl.glDepthMask(GL_FALSE);
    pc_gx_post_use_program(p.id);
    pc_gx_post_bind_unit(0, g_gx_backend.render_target_depth);
    pc_gx_uniform1i(p.depth, 0);
    pc_gx_post_bind_unit(1, g_pass.map.texture);
    pc_gx_uniform1i(p.shadow_map, 1);
    pc_gx_uniform4f(p.proj_info, v.best_projection[0], v.best_projection[1], v.best_projection[2],
                    v.best_projection[3]);
    const float mw = static_cast<float>(m.w), mh = static_cast<float>(m.h);
    // The view's rectangle as fractions of the mask. A right half view of 640,0,640,720 in a
    // 1280x720 mask gives 0.5, 0, 0.5, 1.
    pc_gx_uniform4f(p.view_rect, static_cast<float>(v.viewport[0]) / mw, static_cast<float>(v.viewport[1]) / mh,
                    static_cast<float>(v.viewport[2]) / mw, static_cast<float>(v.viewport[3]) / mh);
    if (p.proj_off >= 0 && pc_gl.glUniform2f) pc_gl.glUniform2f(p.proj_off, v.offset[0], v.offset[1]);
    pc_gx_uniform_mat4(p.light_vp, light_vp);
    const float edge = static_cast<float>(g_pass.map.w);
    // The second value is the size of one texel in coordinates of the whole map, 1/2048 for a 2048
    // edge. It does not change when a view uses only part of the map, as map_scale is sent
    // separately.
    pc_gx_uniform4f(p.params, s.shadowStrength, 1.0f / edge, 0.0015f, s.shadowDistance);
    pc_gx_uniform1f(p.map_scale, g_pass.map_scale);
    pc_gx_post_draw_triangle(empty_vao);
    pc_gl.glDisable(GL_SCISSOR_TEST);
}

// The step binds arrays, buffers and textures behind the draw path's back. Without the rebind and
// the forgotten texture record, the next batch could skip a bind it needs.
void finish_step() {
    pc_gl.glBindVertexArray(0);
    pc_gl.glDepthMask(GL_TRUE);
    pc_gx_post_rebind_batch();
    pc_gx_forget_texture_bindings();
}

// The offset is in bytes into the buffer bound to GL_ARRAY_BUFFER, and the layout is stored in the
// bound vertex array, so both must be bound before the call.
void attribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
    pc_gl.glEnableVertexAttribArray(index);
    pc_gl.glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

// Mode 0 draws both faces, 1 drops front faces and any other value drops back faces.
void apply_cull(int32_t mode) {
    if (mode == 0) {
        pc_gl.glDisable(GL_CULL_FACE);
        return;
    }
    pc_gl.glEnable(GL_CULL_FACE);
    pc_gl.glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
}

} // namespace

uint32_t pc_gx_shadow_link_program(const char* vertex_source, const char* fragment_source, const char* label) {
    char log[1024];
    const uint32_t program =
        pc_gx_post_link(vertex_source, fragment_source, label, label, true, log, static_cast<int>(sizeof log));
    if (!program) {
        std::printf("[PC Port] %s failed to link; shadows are off\n", label ? label : "");
        std::fflush(stdout);
    }
    return program;
}

bool pc_gx_shadow_build_depth_program(PcGxShadowDepthProgram& d) {
    if (d.id) return true;
    d.id = pc_gx_shadow_link_program(pc_gx_shadow_depth_vs_source(), pc_gx_shadow_depth_fs_source(), "shadow depth");
    if (!d.id) return false;
    d.light_vp = pc_gl.glGetUniformLocation(d.id, "uLightVP");
    d.pos_mtx = pc_gl.glGetUniformLocation(d.id, "uPosMtx");
    d.use_palette = pc_gl.glGetUniformLocation(d.id, "uUsePalette");
    d.pos_palette = pc_gl.glGetUniformLocation(d.id, "uPosPalette");
    d.tex = pc_gl.glGetUniformLocation(d.id, "uTex");
    d.alpha_test = pc_gl.glGetUniformLocation(d.id, "uAlphaTest");
    d.alpha_ref = pc_gl.glGetUniformLocation(d.id, "uAlphaRef");
    return true;
}

void pc_gx_shadow_make_caster_arrays(PcGxCasterArrays& a) {
    // 24 bytes a vertex: three floats at 0, two at 12 and one at 20. The stride and offsets must
    // stay in step with ShadowCasterVertex, whose array is uploaded as it is.
    if (!a.stream) {
        pc_gl.glGenBuffers(1, &a.buffer);
        pc_gl.glGenVertexArrays(1, &a.stream);
        pc_gl.glBindVertexArray(a.stream);
        pc_gl.glBindBuffer(GL_ARRAY_BUFFER, a.buffer);
        attribute(0, 3, 24, 0);
        attribute(3, 2, 24, 12);
        attribute(7, 1, 24, 20);
    }
    // The arena may not exist on the first call, so this is tested each run and the array is made
    // once there is a buffer to attach. It feeds the same three attributes from 80 byte vertices.
    if (!a.resident && g_gx_backend.arena_buffer) {
        pc_gl.glGenVertexArrays(1, &a.resident);
        pc_gl.glBindVertexArray(a.resident);
        pc_gl.glBindBuffer(GL_ARRAY_BUFFER, g_gx_backend.arena_buffer);
        attribute(0, 3, 80, 0);
        attribute(3, 2, 80, 40);
        attribute(7, 1, 80, 72);
    }
    pc_gl.glBindVertexArray(0);
}

void pc_gx_shadow_begin_depth_pass(uint32_t framebuffer, int32_t size, float offset_factor, float offset_units) {
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    pc_gl.glViewport(0, 0, size, size);
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glEnable(GL_DEPTH_TEST);
    pc_gl.glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth mask and the scissor box, so both are set before the clear below.
    // Otherwise depths from an earlier view could remain in the map.
    pc_gl.glDepthMask(GL_TRUE);
    pc_gl.glDisable(GL_BLEND);
    pc_gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    pc_gl.glEnable(GL_POLYGON_OFFSET_FILL);
    if (pc_gl.glPolygonOffset) pc_gl.glPolygonOffset(offset_factor, offset_units);
    pc_gl.glClearDepth(1.0);
    pc_gl.glClear(GL_DEPTH_BUFFER_BIT);
}

void pc_gx_shadow_draw_caster(const ShadowCasterDraw& d, const PcGxShadowDepthProgram& p, const PcGxCasterArrays& a,
                              PcGxCasterState& st) {
    const uint32_t vao = d.resident ? a.resident : a.stream;
    // Leaves before anything is applied, so the state record still describes what is bound.
    if (!vao) return;
    if (vao != st.vao) {
        pc_gl.glBindVertexArray(vao);
        st.vao = vao;
    }
    if (d.cull != st.cull) {
        apply_cull(d.cull);
        st.cull = d.cull;
    }
    // The palette switch and the matrices are sent for each caster, outside the state record,
    // since they usually differ from one caster to the next.
    pc_gx_uniform1i(p.use_palette, d.palette ? 1 : 0);
    const ShadowList<float>& pal = pc_gx_shadow_casters().palette;
    // A palette matrix is 12 floats, three vec4 rows, and palette_first counts floats, not
    // matrices. With a first of 24 and a count of 2, floats 24 to 47 are sent as 6 vec4s, and the
    // list must hold at least 48.
    const size_t floats = static_cast<size_t>(d.palette_count) * 12;
    if (d.palette && d.palette_first >= 0 && static_cast<size_t>(d.palette_first) + floats <= pal.size()) {
        pc_gl.glUniform4fv(p.pos_palette, 3 * d.palette_count, pal.data() + d.palette_first);
    } else if (!d.palette) {
        pc_gx_uniform_mat4(p.pos_mtx, d.matrix);
    }
    const int alpha = d.alpha_test ? 1 : 0;
    if (alpha != st.alpha_test) {
        pc_gx_uniform1i(p.alpha_test, alpha);
        st.alpha_test = alpha;
    }
    // Only an alpha tested caster needs its texture. Others leave the binding and its record
    // alone, so the next tested caster with the same texture needs no bind.
    if (alpha) {
        pc_gx_uniform1f(p.alpha_ref, d.alpha_ref);
        if (d.texture != st.texture) {
            pc_gx_post_bind_unit(0, d.texture);
            st.texture = d.texture;
        }
    }
    pc_gl.glDrawArrays(static_cast<GLenum>(d.gl_mode), d.first, d.count);
}

// Works in view space, with the camera at the origin looking down -z. It fits a box around the
// part of the view that can receive shadows, measured along the light's own axes, and writes the
// orthographic matrix that maps the box to clip space.
void pc_gx_shadow_light_matrix(const ShadowView& v, float shadow_distance, int32_t edge, float map_scale,
                               float out[16]) {
    const float* L = v.light_dir;
    // The helper axis must not be parallel to the light or the cross product vanishes. A light
    // with a y of 0.95 uses the x axis, one with 0.5 uses the y axis.
    const float up0[3] = {std::fabs(L[1]) > 0.9f ? 1.0f : 0.0f, std::fabs(L[1]) > 0.9f ? 0.0f : 1.0f, 0.0f};
    float right[3], up[3];
    cross3(up0, L, right);
    const float len = std::sqrt(dot3(right, right));
    if (len > 1e-5f)
        for (float& c : right) c /= len;
    cross3(L, right, up);
    const float* info = v.best_projection;
    // The slice ends at the shadow distance or the far plane, whichever is closer: 3000 with a far
    // plane of 10000 gives 3000. A shorter slice spreads the same texels over less ground, so
    // shadows are sharper.
    const float depths[2] = {info[2], std::min(shadow_distance, info[3])};
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (float d : depths)
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                // Undoes the projection for one corner of the slice. With info[0] at 1, an x
                // offset of 0.1 and a depth of 100, the right edge is at (1 - 0.1) * 100 = 90.
                const float c[3] = {(sx - v.offset[0]) * info[0] * d, (sy - v.offset[1]) * info[1] * d, -d};
                const float proj[3] = {dot3(c, right), dot3(c, up), dot3(c, L)};
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], proj[k]);
                    hi[k] = std::max(hi[k], proj[k]);
                }
            }
    // World width of one texel, counting only the texels this view uses: a box 2048 wide on a 2048
    // map gives 1, or 2 at a map scale of 0.5.
    const float texel = (hi[0] - lo[0]) / static_cast<float>(std::max(1, static_cast<int>(edge * map_scale)));
    // Both sides round down so the width is kept: with a texel of 1, -1000.5 and 1047.5 become
    // -1001 and 1047, still 2048 apart. The height uses the same texel size, taken from the width.
    for (int k = 0; k < 2; ++k) {
        lo[k] = std::floor(lo[k] / texel) * texel;
        hi[k] = std::floor(hi[k] / texel) * texel;
    }
    // Larger values along L are closer to the light. The box is stretched much further that way,
    // so casters between the light and the visible slice still land in the map. A range of 0 to
    // 100 becomes -200 to 800.
    const float z_near = lo[2] - 200.0f, z_far = hi[2] + 2.0f * (hi[2] - lo[2]) + 500.0f;
    // The third row is negated so that z_far, the side closest to the light, maps to -1 and z_near
    // to +1. The LEQUAL depth test then keeps the surface the light reaches first.
    const float rows[3][4] = {{right[0] * 2 / (hi[0] - lo[0]), right[1] * 2 / (hi[0] - lo[0]),
                               right[2] * 2 / (hi[0] - lo[0]), -(hi[0] + lo[0]) / (hi[0] - lo[0])},
                              {up[0] * 2 / (hi[1] - lo[1]), up[1] * 2 / (hi[1] - lo[1]), up[2] * 2 / (hi[1] - lo[1]),
                               -(hi[1] + lo[1]) / (hi[1] - lo[1])},
                              {-L[0] * 2 / (z_far - z_near), -L[1] * 2 / (z_far - z_near), -L[2] * 2 / (z_far - z_near),
                               (z_far + z_near) / (z_far - z_near)}};
    // Written column by column for GL. The bottom row is 0, 0, 0, 1, so w stays 1 and there is no
    // perspective divide.
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 3; ++row) out[col * 4 + row] = rows[row][col];
        out[col * 4 + 3] = col == 3 ? 1.0f : 0.0f;
    }
}

// Each shadowed view goes through matrix, depth pass and mask pass before the next one starts, as
// they share one map. The masks gather in a single target, which is cleared once beforehand.
bool pc_gx_shadow_run(const PcGxPostSettings& s, uint32_t empty_vao) {
    if (!ready_for_step(s) || !link_programs()) return false;
    if (!make_targets(s)) return false;
    pc_gx_shadow_make_caster_arrays(g_pass.arrays);
    clear_mask_white();
    const PcGxShadowCasters& c = pc_gx_shadow_casters();
    // The streamed vertices of all views go up in one upload, and each caster picks its range by
    // first and count. When the list is empty there are only resident casters to draw.
    if (!c.vertices.empty()) {
        pc_gl.glBindBuffer(GL_ARRAY_BUFFER, g_pass.arrays.buffer);
        pc_gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.vertices.size() * sizeof(ShadowCasterVertex)),
                           c.vertices.data(), GL_STREAM_DRAW);
    }
    const auto shadowed = std::count_if(c.views.begin(), c.views.end(), view_shadowed);
    // With two or more shadowed views, each uses a square of half the edge at the map's origin:
    // 1024 texels of a 2048 map.
    g_pass.map_scale = shadowed < 2 ? 1.0f : 0.5f;
    const int32_t edge = g_pass.map.w;
    // Truncated the same way as in the light matrix, so the viewport and the texel size agree for
    // odd edges: 257 at 0.5 gives 128 in both.
    const int32_t size = static_cast<int32_t>(static_cast<float>(edge) * g_pass.map_scale);
    bool drawn = false;
    for (size_t i = 0; i < c.views.size(); ++i) {
        const ShadowView& v = c.views[i];
        if (!view_shadowed(v)) continue;
        float light_vp[16];
        pc_gx_shadow_light_matrix(v, s.shadowDistance, edge, g_pass.map_scale, light_vp);
        depth_pass(static_cast<int>(i), light_vp, size);
        mask_pass(v, s, light_vp, empty_vao);
        drawn = true;
    }
    // Needed even when no view was drawn, because the clear and the upload have already changed
    // bindings.
    finish_step();
    return drawn;
}

uint32_t pc_gx_shadow_mask_texture() { return g_pass.mask.texture; }
uint32_t pc_gx_shadow_map_texture() { return g_pass.map.texture; }
float pc_gx_shadow_map_scale() { return g_pass.map_scale; }
bool pc_gx_shadow_depth_pass_active() { return g_pass.depth_pass_active; }

void pc_gx_reset_shadow_pass() { g_pass = ShadowPass{}; }

// ---- What the caster recorder reads ----

void pc_gx_viewport_pixels(int32_t out[4]) {
    const PcGxPixelRect& r = pc_gx_screen().gl_viewport;
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.w;
    out[3] = r.h;
}

void pc_gx_scissor_pixels(int32_t out[4]) {
    const PcGxPixelRect& r = pc_gx_screen().gl_scissor;
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.w;
    out[3] = r.h;
}

void pc_gx_projection_offset(float out[2]) { pc_gx_get_projection_offset(&out[0], &out[1]); }

// The console's perspective matrix keeps -near/(far-near) and
// -far*near/(far-near) in its third row: their ratios give the distances.
bool pc_gx_projection_depth_values(float out[4]) {
    const PcGxProjection& p = pc_gx_projection();
    // Each value turned away here would make a division below fail: m[0] and m[5] are inverted,
    // and m[10] at 0 or 1 is a zero divisor. On false, out is left untouched.
    if (!p.perspective || p.m[0] == 0.0f || p.m[5] == 0.0f || p.m[10] == 0.0f || p.m[10] == 1.0f) return false;
    // For a near of 10 and a far of 1010, m[10] is -0.01 and m[14] is -10.1: -10.1 / -0.01 gives
    // 1010 and -10.1 / -1.01 gives 10.
    const float far_z = p.m[14] / p.m[10];
    const float near_z = p.m[14] / (p.m[10] - 1.0f);
    // Written as negated comparisons so that a NaN distance is turned away too.
    if (!(near_z > 0.0f) || near_z == 1.0f || !(far_z > near_z)) return false;
    out[0] = 1.0f / p.m[0];
    out[1] = 1.0f / p.m[5];
    out[2] = near_z;
    out[3] = far_z;
    return true;
}
