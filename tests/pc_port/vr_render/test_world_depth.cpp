// The world drawn once for both eyes (this driver has no multiview) by the
// game's own camera: its depth must be the one the eyes' overlays are tested
// against, or a glove, a friend or a line in front of the ground is hidden
// by it. The game's camera keeps the console's depth convention (-1 at near,
// 0 at far), which in GL's depth buffer would stop at one half.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_fixed.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/vr_render.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/world_hooks.h"
#include "pc_port/present/hooks/vr_render.h"
#include "tests/pc_port/vr_render/vr_render_fixture.h"
#include "tests/support/gx_colour_quad.h"

namespace {

constexpr float kGameNear = 0.78f, kGameFar = 20000.0f;
constexpr float kWallDistance = 1000.0f;
constexpr float kEyeFar = 12800.0f;

// The game's fog of the wall: wholly fogged blue where the wall stands; the
// fixture's pass scales and moves that range beyond the wall.
constexpr float kFogStart = 200.0f, kFogEnd = 300.0f;

// The eyes' depth buffer value of a point `distance` ahead (near `n`).
float eye_depth(float distance, float n) {
    const float a = -(kEyeFar + n) / (kEyeFar - n), b = -2.0f * kEyeFar * n / (kEyeFar - n);
    const float ndc = (a * -distance + b) / distance;
    return 0.5f * ndc + 0.5f;
}

class MonoWorldDepthTest : public VrRenderTest {
protected:
    void SetUp() override {
        VrRenderTest::SetUp();
        pc_gx_reset_backend();
        GXInit(nullptr, 0);
        ASSERT_TRUE(g_gx_backend.started) << "needs a display with GL 3.3 (run under xvfb-run)";
        load_table();
        ASSERT_TRUE(bw_render_build_compositor_programs());
    }
    void TearDown() override {
        pc_gx_flush_batch();
        VrRenderTest::TearDown();
        pc_gx_reset_backend();
    }

    // The game's head camera: its perspective projection as the game builds
    // it, the head space as the view.
    static void game_camera() {
        pc_mtx44 projection;
        const float aspect = static_cast<float>(bw_render_targets().width) / bw_render_targets().height;
        pc_mtx44_perspective(projection, 90.0f, aspect, kGameNear, kGameFar);
        GXSetProjection(projection, GX_PROJ_PERSPECTIVE);
        const float view[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        GXLoadPositionMatrix(view, GX_PNMTX0);
        GXSetCurrentMatrix(GX_PNMTX0);
    }

    // A red wall across the whole view, `kWallDistance` ahead of the head;
    // untested, it neither reads nor writes the depth.
    enum class WallDepth { Tested, Untested };
    static void draw_wall(WallDepth depth = WallDepth::Tested) {
        game_camera();
        GXSetBlendMode(GX_BM_NONE, 1, 0, 3);
        const uint8_t tested = depth == WallDepth::Tested ? 1 : 0;
        GXSetZMode(tested, 3, tested);
        GXSetCullMode(0);
        const float z = -kWallDistance;
        const float corners[4][3] = {{-5000, -5000, z}, {5000, -5000, z}, {5000, 5000, z}, {-5000, 5000, z}};
        zbtest::gx_colour_quad(corners, GXColor{255, 0, 0, 255});
        pc_gx_flush_batch();
    }

    static void world_frame() {
        open_pass();
        ASSERT_FALSE(bw_render_stereo_world_pass_on()) << "the world drawn once for both eyes";
        draw_wall();
        bw_render_end_world_pass();
    }

    static float depth_at_centre(int eye) {
        const EyeTargets& t = bw_render_targets();
        float depth = -1.0f;
        VrGlEntryPoints& gl = bw_render_gl();
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, t.composeFramebuffer[eye]);
        gl.glReadPixels(t.width / 2, t.height / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return depth;
    }

    static std::array<uint8_t, 4> eye_centre(int eye) {
        const EyeTargets& t = bw_render_targets();
        std::array<uint8_t, 4> px{};
        VrGlEntryPoints& gl = bw_render_gl();
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, t.composeFramebuffer[eye]);
        gl.glReadPixels(t.width / 2, t.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return px;
    }

    // The same wall drawn again with the same settings, so that its program
    // holds them from its last draw: only the fog may tell the pass's state. No
    // depth test, as the game's depth and the eyes' differ between the stages.
    static std::array<uint8_t, 4> fogged_wall_centre() {
        GXSetFog(GX_FOG_LINEAR, kFogStart, kFogEnd, kGameNear, kGameFar, GXColor{0, 0, 255, 255});
        draw_wall(WallDepth::Untested);
        int w = 0, h = 0;
        pc_gx_get_render_size(&w, &h);
        std::array<uint8_t, 4> px{};
        VrGlEntryPoints& gl = bw_render_gl();
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gx_backend.render_target_framebuffer);
        gl.glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
};

TEST_F(MonoWorldDepthTest, TheWorldWritesTheEyesDepth) {
    world_frame();
    const float n = bw_render_stored_world_pass().nearPlane;
    ASSERT_GT(n, 0.0f);
    const float expected = eye_depth(kWallDistance, n);
    for (int eye = 0; eye < 2; ++eye)
        EXPECT_NEAR(depth_at_centre(eye), expected, 2e-5f)
            << "eye " << eye << ": the eyes' projection puts the wall at " << expected << ", not near one half";
}

// A line of the eye pass, depth-tested against the world: shown in front of
// the wall, hidden behind it.
TEST_F(MonoWorldDepthTest, AnOverlayShowsOnlyWhereItIsNearerThanTheWorld) {
    struct Case {
        float distance;
        bool shown;
    };
    const Case cases[] = {{kWallDistance * 0.5f, true}, {kWallDistance * 0.95f, true}, {kWallDistance * 1.2f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        world_frame();
        const pcvr::Vec3 from{-200.0f, 0.0f, -c.distance}, to{200.0f, 0.0f, -c.distance};
        bw_render_add_line(from, to, 0x00FF00FFu, 0.2f * c.distance);
        PresentRequest r{};
        r.worldDrawn = 1;
        r.nearDistance = bw_render_stored_world_pass().nearPlane;
        bw_render_eye_pass(0, r, HudPlacement{});
        const auto px = eye_centre(0);
        if (c.shown) {
            EXPECT_GT(px[1], 200) << "the green line in front of the wall";
            EXPECT_LT(px[0], 50);
        } else {
            EXPECT_GT(px[0], 200) << "the red wall in front of the line";
            EXPECT_LT(px[1], 50);
        }
        bw_render_clear_frame_lists();
        bw_render_clear_frame_flags();
    }
}

// Both eyes share the world's depth layer: what eye 0 drew over the world
// (here its whole view at the near plane, as a glove held before the eyes
// writes it) must not hide eye 1's overlays, which test against the world.
TEST_F(MonoWorldDepthTest, EyeOneTestsAgainstTheWorldNotEyeZerosOverlays) {
    world_frame();
    PresentRequest r{};
    r.worldDrawn = 1;
    r.nearDistance = bw_render_stored_world_pass().nearPlane;
    bw_render_eye_pass(0, r, HudPlacement{});
    const EyeTargets& t = bw_render_targets();
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, t.composeFramebuffer[0]);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glDepthMask(GL_TRUE);
    gl.glClearDepth(0.0);
    gl.glClear(GL_DEPTH_BUFFER_BIT);
    gl.glClearDepth(1.0);
    const pcvr::Vec3 from{-200.0f, 0.0f, -0.5f * kWallDistance}, to{200.0f, 0.0f, -0.5f * kWallDistance};
    bw_render_add_line(from, to, 0x00FF00FFu, 0.1f * kWallDistance);
    bw_render_eye_pass(1, r, HudPlacement{});
    const auto px = eye_centre(1);
    EXPECT_GT(px[1], 200) << "eye 1's line in front of the wall";
    EXPECT_LT(px[0], 50);
    EXPECT_NEAR(depth_at_centre(1), eye_depth(kWallDistance, r.nearDistance), 2e-5f) << "the world's depth again";
}

// A mono pass's draws take its fog though their program holds the rest of
// their settings: the game's outside the pass and while the pass's flags are
// set aside (as the co-op target does), the pass's inside it, each time the
// same draw comes again.
TEST_F(MonoWorldDepthTest, TheSameDrawTakesThePassesFogWhileThePassIsOn) {
    pc_gx_set_fog_allowed(true);
    // The game's camera takes the eyes' aspect; making their targets binds
    // them behind the translator.
    ASSERT_TRUE(bw_render_ensure_eye_targets());
    pc_gx_invalidate_gl_state();
    const auto expect_fog = [](bool game, const char* when) {
        for (int round = 0; round < 2; ++round) {
            const auto px = fogged_wall_centre();
            if (game)
                EXPECT_TRUE(px[2] > 200 && px[0] < 50) << when << ", round " << round << ": the game's blue fog, not "
                                                       << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
            else
                EXPECT_TRUE(px[0] > 200 && px[2] < 50) << when << ", round " << round << ": the red wall unfogged";
        }
    };
    expect_fog(true, "before the pass");
    open_pass();
    const VrWorldPass& pass = bw_render_stored_world_pass();
    ASSERT_GT(kFogStart * pass.fogScale + pass.fogOffset, kWallDistance) << "the pass's fog begins beyond the wall";
    expect_fog(false, "in the pass");
    const VrWorldPassFlags flags = bw_render_world_pass_flags();
    bw_render_set_world_pass_flags(VrWorldPassFlags{});
    expect_fog(true, "the pass's flags set aside");
    bw_render_set_world_pass_flags(flags);
    expect_fog(false, "the pass's flags put back");
    bw_render_end_world_pass();
    expect_fog(true, "after the pass");
}

// The projection of a mono pass's draws keeps the game's picture and
// replaces only its depth; outside a pass, and for 2D, it is the game's.
TEST(MonoWorldProjection, OnlyTheDepthRowBecomesTheEyes) {
    pc_mtx44 game;
    pc_mtx44_perspective(game, 70.0f, 1.5f, 2.0f, 5000.0f);
    float m[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[c * 4 + r] = game[r][c];
    m[8] = 0.1f; // an off-centre picture stays off-centre
    float out[16];
    pc_gx_mono_eye_projection_from(m, 0.5f, out);
    for (int i : {0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15}) EXPECT_FLOAT_EQ(out[i], m[i]) << i;
    const float n = 0.5f, f = 12800.0f; // the smaller near; the console's far cannot be read
    EXPECT_NEAR(out[10], -(f + n) / (f - n), 1e-6f);
    EXPECT_NEAR(out[14], -2.0f * f * n / (f - n), 1e-4f);
    struct Case {
        float limit, near_z;
    };
    for (const Case& c : {Case{0.5f, 0.5f}, Case{10.0f, 2.0f}, Case{0.001f, 0.01f}}) {
        const PcGxDepthRange d = pc_gx_eye_depth_range(m, c.limit);
        EXPECT_NEAR(d.near_z, c.near_z, 1e-4f) << c.limit;
        EXPECT_FLOAT_EQ(d.far_z, 12800.0f);
    }
    ASSERT_FALSE(bw_render_in_world_pass());
    pc_gx_draw_projection(m, out);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(out[i], m[i]) << "outside a pass the game's own, " << i;
}

} // namespace
