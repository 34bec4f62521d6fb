// Sun shadows: the light box of a view, and the mask drawn from hand-made
// view and caster records over a scene depth written by glClear. The light
// shines from behind the camera along -z; a square caster 50 units in front
// of the camera shadows the middle of a wall further away.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_shadow.h"
#include "pc_port/host/hooks/present.h"
#include "pc_port/present/post.h"
#include "pc_port/present/post_gl.h"
#include "pc_port/present/post_shaders.h"
#include "pc_port/present/post_shadow.h"
#include "tests/pc_port/present/post/post_fixture.h"
#include "tests/support/fakes/pc_port/texture/hooks/vr_render.h"
#include "tests/support/gl_fixture.h"

namespace {

using zbtest::rawDepthFor;

ShadowView view(int x, int w, int h, float far_z, const float light[3]) {
    ShadowView v;
    v.viewport[0] = v.scissor[0] = x;
    v.viewport[2] = v.scissor[2] = w;
    v.viewport[3] = v.scissor[3] = h;
    const float p[4] = {1.0f, 1.0f, 1.0f, far_z};
    for (int i = 0; i < 4; ++i) v.best_projection[i] = v.projection[i] = p[i];
    v.best_run = v.run = 4;
    v.light_known = 1;
    for (int i = 0; i < 3; ++i) v.light_dir[i] = light[i];
    return v;
}

// A square of half-width `half` at view distance `distance`, two triangles.
void add_caster(PcGxShadowCasters& c, int view_index, float half, float distance) {
    const float z = -distance;
    const float corners[6][2] = {{-half, -half}, {half, -half}, {half, half},
                                 {-half, -half}, {half, half},  {-half, half}};
    ShadowCasterDraw d;
    d.first = static_cast<int32_t>(c.vertices.size());
    d.count = 6;
    d.gl_mode = GL_TRIANGLES;
    d.cull = 0;
    d.view = view_index;
    for (const auto& p : corners) c.vertices.push_back({{p[0], p[1], z}, {0.0f, 0.0f}, 0.0f});
    c.draws.push_back(d);
}

PcGxPostSettings shadows_on() {
    PcGxPostSettings s;
    s.shadows = 1;
    s.shadowStrength = 0.5f;
    s.shadowMapSize = 512;
    s.shadowDistance = 1400.0f;
    return s;
}

constexpr float kBehindCamera[3] = {0.0f, 0.0f, 1.0f};

// Light space of a view-space point through the column-major matrix.
void transform(const float m[16], const float p[3], float out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

TEST(ShadowLightBox, ReferenceUpFollowsTheLight) {
    const float steep_len = std::sqrt(0.95f * 0.95f + 0.3f * 0.3f);
    const float steep[3] = {0.0f, 0.95f / steep_len, 0.3f / steep_len};
    const float slanted[3] = {0.0f, 0.5f, 0.8660254f};
    float m[16];
    pc_gx_shadow_light_matrix(view(0, 64, 64, 1000, steep), 1400, 512, 1.0f, m);
    // With x as the reference up, right = x cross L = (0, -Lz, Ly).
    EXPECT_FLOAT_EQ(m[0], 0.0f);
    EXPECT_NEAR(m[4] / m[8], -steep[2] / steep[1], 1e-5);
    pc_gx_shadow_light_matrix(view(0, 64, 64, 1000, slanted), 1400, 512, 1.0f, m);
    // With y as the reference up, right = y cross L = (Lz, 0, -Lx).
    EXPECT_FLOAT_EQ(m[4], 0.0f);
    EXPECT_GT(m[0], 0.0f);
}

TEST(ShadowLightBox, NearerTheLightIsSmallerDepthAndTheBoxMovesInWholeTexels) {
    float m[16];
    const ShadowView v = view(0, 64, 64, 1000, kBehindCamera);
    pc_gx_shadow_light_matrix(v, 1400, 512, 1.0f, m);
    const float near_light[3] = {0, 0, -50}, far_light[3] = {0, 0, -500};
    float a[3], b[3];
    transform(m, near_light, a);
    transform(m, far_light, b);
    EXPECT_LT(a[2], b[2]);
    // Off-centre projection: the slice spans x from -1100 to 900, 2000 units
    // over 512 texels; both box edges are floored onto whole texels.
    ShadowView off = v;
    off.offset[0] = 0.1f;
    pc_gx_shadow_light_matrix(off, 1400, 512, 1.0f, m);
    const float texel = 2000.0f / 512.0f;
    const float left = (-1.0f - m[12]) / m[0], right = (1.0f - m[12]) / m[0];
    EXPECT_NEAR(left, -282 * texel, 0.05f);
    EXPECT_NEAR(right, 230 * texel, 0.05f);
}

class Shadow : public zbtest::PostGl {};

TEST_F(Shadow, MaskByDistanceFadeAndBackground) {
    struct Row {
        float distance; // 0: background
        float far_z;
        int centre;
        const char* what;
    };
    const Row rows[] = {
        {100, 1000, 128, "fully shadowed: 1 - strength"},
        {1295, 2000, 191, "half way through the fade over the last 15 %"},
        {1500, 2000, 255, "beyond the shadow distance"},
        {0, 1000, 255, "background"},
    };
    makeDepthScene(64, 64);
    for (const Row& r : rows) {
        pc_gx_reset_shadow_casters();
        PcGxShadowCasters& c = casters();
        c.views.push_back(view(0, 64, 64, r.far_z, kBehindCamera));
        c.light_known = true;
        add_caster(c, 0, 40, 50);
        writeDepth(r.distance > 0 ? rawDepthFor(r.distance, 1, r.far_z) : 1.0f);
        fillScene(1, 1, 1);
        usePost(shadows_on());
        const uint32_t out = pc_gx_post_run(1);
        ASSERT_TRUE(pc_gx_post_built().shadow_mask) << r.what;
        EXPECT_NEAR(texturePixel(pc_gx_shadow_mask_texture(), 32, 32)[0], r.centre, 3) << r.what;
        EXPECT_NEAR(framebufferPixel(out, 32, 32)[0], r.centre, 3) << r.what << ": the composite multiplies";
        EXPECT_EQ(texturePixel(pc_gx_shadow_mask_texture(), 60, 32)[0], 255) << r.what << ": outside the caster";
    }
}

TEST_F(Shadow, TwoLitViewsShareTheMapAtHalfResolution) {
    makeDepthScene(64, 64);
    PcGxShadowCasters& c = casters();
    c.views.push_back(view(0, 32, 64, 1000, kBehindCamera));
    c.views.push_back(view(32, 32, 64, 1000, kBehindCamera));
    c.light_known = true;
    add_caster(c, 0, 40, 50);
    add_caster(c, 1, 40, 50);
    writeDepth(rawDepthFor(100, 1, 1000));
    usePost(shadows_on());
    pc_gx_post_run(1);
    ASSERT_TRUE(pc_gx_post_built().shadow_mask);
    EXPECT_FLOAT_EQ(pc_gx_shadow_map_scale(), 0.5f);
    const uint32_t mask = pc_gx_shadow_mask_texture();
    EXPECT_NEAR(texturePixel(mask, 16, 32)[0], 128, 3) << "left view";
    EXPECT_NEAR(texturePixel(mask, 48, 32)[0], 128, 3) << "right view";
    EXPECT_EQ(texturePixel(mask, 2, 32)[0], 255) << "left view's edge";
    EXPECT_EQ(texturePixel(mask, 61, 32)[0], 255) << "right view's edge";

    c.views[1].light_known = 0; // one lit view: the whole map again
    pc_gx_post_run(1);
    EXPECT_FLOAT_EQ(pc_gx_shadow_map_scale(), 1.0f);
    EXPECT_EQ(texturePixel(mask, 48, 32)[0], 255) << "an unlit view is not shadowed";
}

TEST_F(Shadow, NoCastersOrNoLightLeavesThePictureAlone) {
    makeDepthScene(32, 32);
    writeDepth(rawDepthFor(100, 1, 1000));
    fillScene(0.6f, 0.6f, 0.6f);
    usePost(shadows_on());
    PcGxShadowCasters& c = casters();
    c.views.push_back(view(0, 32, 32, 1000, kBehindCamera));
    const uint32_t out = pc_gx_post_run(1); // no caster
    EXPECT_FALSE(pc_gx_post_built().shadow_mask);
    EXPECT_NEAR(framebufferPixel(out, 16, 16)[0], 153, 2);
    add_caster(c, 0, 40, 50);
    c.light_known = false;
    pc_gx_post_run(1);
    EXPECT_FALSE(pc_gx_post_built().shadow_mask) << "no light recorded this frame";
}

// The present's late post shades the frame that recorded the casters; the next
// frame records none and must not be shaded with them, on the monitor or in
// the headset.
TEST_F(Shadow, ThePresentEmptiesTheFramesRecords) {
    makeDepthScene(64, 64);
    writeDepth(rawDepthFor(100, 1, 1000));
    usePost(shadows_on());
    PcGxShadowCasters& c = casters();
    const auto record_frame = [&] {
        c.views.push_back(view(0, 64, 64, 1000, kBehindCamera));
        c.light_known = true;
        add_caster(c, 0, 40, 50);
    };
    const auto expect_emptied = [&](const char* what) {
        EXPECT_TRUE(c.views.empty()) << what;
        EXPECT_TRUE(c.draws.empty()) << what;
        EXPECT_TRUE(c.vertices.empty()) << what;
        EXPECT_FALSE(c.light_known) << what;
    };
    const int cx = zbtest::gl_width() / 2, cy = zbtest::gl_height() / 2;
    record_frame();
    fillScene(1, 1, 1);
    pc_gx_present();
    EXPECT_TRUE(pc_gx_post_built().shadow_mask);
    EXPECT_NEAR(windowPixel(cx, cy)[0], 128, 3) << "the frame with casters is shadowed";
    expect_emptied("after the monitor present");

    fillScene(1, 1, 1);
    pc_gx_present();
    EXPECT_FALSE(pc_gx_post_built().shadow_mask) << "nothing recorded: no shadow step";
    EXPECT_EQ(windowPixel(cx, cy)[0], 255) << "the frame without casters is lit";

    record_frame();
    zbtest::fake::texture::vr_render().eye_targets_ready = true;
    pc_gx_present();
    expect_emptied("after the headset present");
}

// The fitted light box always holds the view's visible slice, so only a light
// matrix made by hand puts pixels outside the map or past the box's far end.
// The map says "shadowed" everywhere (depth 0), so each pixel the mask leaves
// white was lit by the bounds, not by the map.
TEST_F(Shadow, OutsideTheMapAndBeyondTheLightBoxIsLit) {
    struct Row {
        float scale_x, scale_y; // light clip units per view unit
        float clip_z;           // the light depth every pixel gets
        int x, y;
        int expected;
        const char* what;
    };
    // The wall is 100 units away and fills the view: view x and y run from
    // -100 to 100, so a scale of 1/50 maps the outer quarters outside 0..1.
    const Row rows[] = {
        {1 / 200.0f, 1 / 200.0f, 0.0f, 32, 32, 128, "inside the map: shadowed"},
        {1 / 50.0f, 1 / 200.0f, 0.0f, 4, 32, 255, "left of the map"},
        {1 / 50.0f, 1 / 200.0f, 0.0f, 60, 32, 255, "right of the map"},
        {1 / 200.0f, 1 / 50.0f, 0.0f, 32, 4, 255, "below the map"},
        {1 / 200.0f, 1 / 50.0f, 0.0f, 32, 60, 255, "above the map"},
        {1 / 50.0f, 1 / 200.0f, 0.0f, 32, 32, 128, "the middle stays inside"},
        {1 / 200.0f, 1 / 200.0f, 1.2f, 32, 32, 255, "beyond the light box's far end"},
    };
    makeDepthScene(64, 64);
    writeDepth(rawDepthFor(100, 1, 1000));
    const std::string fs = pc_gx_shadow_mask_fs_source();
    const uint32_t program = pc_gx_shadow_link_program(pc_gx_post_fullscreen_vs_source(), fs.c_str(), "shadow mask");
    ASSERT_NE(program, 0u);
    uint32_t map = 0, mask = 0, fb = 0, vao = 0;
    const std::vector<float> zeros(16 * 16, 0.0f);
    pc_gl.glGenTextures(1, &map);
    pc_gl.glBindTexture(GL_TEXTURE_2D, map);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 16, 16, 0, GL_DEPTH_COMPONENT, GL_FLOAT, zeros.data());
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    pc_gl.glGenTextures(1, &mask);
    pc_gl.glBindTexture(GL_TEXTURE_2D, mask);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    pc_gl.glGenFramebuffers(1, &fb);
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, fb);
    pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mask, 0);
    ASSERT_EQ(pc_gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    pc_gl.glGenVertexArrays(1, &vao);
    pc_gl.glUseProgram(program);
    pc_gl.glActiveTexture(GL_TEXTURE0);
    pc_gl.glBindTexture(GL_TEXTURE_2D, depth_texture_);
    pc_gl.glActiveTexture(GL_TEXTURE1);
    pc_gl.glBindTexture(GL_TEXTURE_2D, map);
    pc_gl.glActiveTexture(GL_TEXTURE0);
    const auto at = [&](const char* name) { return pc_gl.glGetUniformLocation(program, name); };
    pc_gl.glUniform1i(at("uDepth"), 0);
    pc_gl.glUniform1i(at("uShadowMap"), 1);
    pc_gl.glUniform4f(at("uProjInfo"), 1, 1, 1, 1000);
    pc_gl.glUniform4f(at("uShadowParams"), 0.5f, 1 / 16.0f, 0.0015f, 1400);
    pc_gl.glUniform4f(at("uViewRect"), 0, 0, 1, 1);
    pc_gl.glUniform2f(at("uProjOff"), 0, 0);
    pc_gl.glUniform1f(at("uMapScale"), 1);
    pc_gl.glViewport(0, 0, 64, 64);
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glDisable(GL_DEPTH_TEST);
    pc_gl.glDisable(GL_BLEND);
    for (const Row& r : rows) {
        // Column-major: x and y scaled, every pixel at the row's light depth.
        const float m[16] = {r.scale_x, 0, 0, 0, 0, r.scale_y, 0, 0, 0, 0, 0, 0, 0, 0, r.clip_z, 1};
        pc_gl.glUniformMatrix4fv(at("uLightVP"), 1, GL_FALSE, m);
        pc_gl.glBindVertexArray(vao);
        pc_gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        EXPECT_NEAR(texturePixel(mask, r.x, r.y)[0], r.expected, 3) << r.what;
    }
    pc_gl.glBindVertexArray(0);
    pc_gl.glUseProgram(0);
    pc_gl.glDeleteVertexArrays(1, &vao);
    pc_gl.glDeleteFramebuffers(1, &fb);
    pc_gl.glDeleteTextures(1, &mask);
    pc_gl.glDeleteTextures(1, &map);
    pc_gl.glDeleteProgram(program);
}

// A shadow map or mask the driver will not complete skips the step (the
// composite still runs, lit); a scene without a depth texture turns the whole
// chain off. No line either way, and the frame is still presented.
TEST_F(Shadow, IncompleteTargetsAndNoDepthTextureLeaveTheFrameLit) {
    struct Row {
        const char* what;
        std::function<void()> fault;
        bool chain_off;
    };
    const Row rows[] = {
        {"shadow map incomplete", [] { pc_gx_post_break_target("shadow map"); }, false},
        {"shadow mask incomplete", [] { pc_gx_post_break_target("shadow mask"); }, false},
        {"no scene depth texture", [] { g_gx_backend.render_target_depth_readable = false; }, true},
    };
    makeDepthScene(64, 64);
    writeDepth(rawDepthFor(100, 1, 1000));
    usePost(shadows_on());
    PcGxShadowCasters& c = casters();
    for (const Row& r : rows) {
        c.views.push_back(view(0, 64, 64, 1000, kBehindCamera));
        c.light_known = true;
        add_caster(c, 0, 40, 50);
        fillScene(1, 1, 1);
        r.fault();
        capture();
        const uint32_t out = pc_gx_post_run(1);
        EXPECT_FALSE(pc_gx_post_built().shadow_mask) << r.what;
        EXPECT_EQ(out == scene_framebuffer_, r.chain_off) << r.what;
        pc_gx_present();
        EXPECT_EQ(captured().find("failed"), std::string::npos) << r.what;
        EXPECT_EQ(windowPixel(zbtest::gl_width() / 2, zbtest::gl_height() / 2)[0], 255) << r.what << ": lit, shown";
        pc_gx_post_break_target(nullptr);
        g_gx_backend.render_target_depth_readable = true;
    }
}

TEST_F(Shadow, LinkFailuresSkipTheStepAndAreTriedAgain) {
    makeDepthScene(32, 32);
    writeDepth(rawDepthFor(100, 1, 1000));
    fillScene(1, 1, 1);
    PcGxShadowCasters& c = casters();
    c.views.push_back(view(0, 32, 32, 1000, kBehindCamera));
    c.light_known = true;
    add_caster(c, 0, 40, 50);
    usePost(shadows_on());
    for (const char* label : {"shadow depth", "shadow mask"}) {
        pc_gx_post_break_shader(label, PcGxShaderBreak::Link);
        capture();
        const uint32_t out = pc_gx_post_run(1);
        EXPECT_NE(captured().find(std::string("[PC Port] ") + label + " failed to link; shadows are off\n"),
                  std::string::npos);
        EXPECT_FALSE(pc_gx_post_built().shadow_mask);
        EXPECT_EQ(framebufferPixel(out, 16, 16)[0], 255) << "the white texture stands in";
    }
    pc_gx_post_break_shader(nullptr, PcGxShaderBreak::None);
    pc_gx_post_run(1);
    EXPECT_TRUE(pc_gx_post_built().shadow_mask) << "linked on the next try";
}

} // namespace
