// The world pass from the head: the record the begin hook fills (unmapped
// world, the setting's near fade, caves, eye views), the pass in the
// translator (its target, clears, flags and queries), the shading flags and
// the light-column registry, and the hooks around it (lines, gauges, frames
// while loading).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "QSystem/Q3D/hooks/vr_render.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/vr_render.h"
#include "pc_port/present/overlay.h"
#include "pc_port/present/present.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/vr_present.h"
#include "pc_port/vr_render/world_hooks.h"
#include "pc_port/vr_render/world_pass.h"
#include "tests/pc_port/vr_render/vr_render_fixture.h"

// The section draw's hook at the end of its 3D frame (its header's gauge
// hook would make this file's gauge calls ambiguous).
void bw_render_section_3d_done();

namespace {

namespace vrfake = zbtest::vrfake;

class WorldPassTest : public VrRenderTest {
protected:
    void SetUp() override {
        VrRenderTest::SetUp();
        if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
        load_table();
    }
    // A record as the begin hook fills it (the fixture's open_pass opens
    // the pass in the eye target).
    static VrWorldPass filled() {
        VrWorldPass p;
        EXPECT_TRUE(bw_render_fill_world_pass(&p));
        return p;
    }
};

bool g_in_cave = false;
bool in_cave() { return g_in_cave; }
bool g_cutscene = false;
bool cutscene() { return g_cutscene; }

void use_neighbours() {
    VrRenderNeighbours n{};
    n.inCave = in_cave;
    n.immersiveCutscene = cutscene;
    bw_render_set_neighbours(&n);
}

// The unmapped world at 15.6 units a metre, setting 1 of the near fade.
TEST_F(WorldPassTest, UnmappedRecordFromTheSettingAndTheSky) {
    vrfake::runtime().settings.nearFade = 1;
    g_in_cave = g_cutscene = false;
    use_neighbours();
    const VrWorldPass p = filled();
    EXPECT_FLOAT_EQ(p.nearPlane, 0.78f);
    EXPECT_FLOAT_EQ(p.nearFadeStart, 1.872f);
    EXPECT_FLOAT_EQ(p.nearFadeEnd, 6.24f);
    EXPECT_FLOAT_EQ(p.effectFadeStart, 5.46f);
    EXPECT_FLOAT_EQ(p.effectFadeEnd, 31.2f);
    EXPECT_FLOAT_EQ(p.wideEffectFadeStart, 18.72f);
    EXPECT_FLOAT_EQ(p.wideEffectFadeEnd, 93.6f);
    EXPECT_FLOAT_EQ(p.columnFadeStart, 23.4f);
    EXPECT_FLOAT_EQ(p.columnFadeEnd, 62.4f);
    EXPECT_FLOAT_EQ(p.fogScale, 2.0f);
    EXPECT_FLOAT_EQ(p.fogOffset, 780.0f);
    // No clock: the noon sky's horizon colours the fog.
    EXPECT_NEAR(p.fogColour[0], 0.80f, 1e-5f);
    EXPECT_NEAR(p.fogColour[1], 0.87f, 1e-5f);
    EXPECT_NEAR(p.fogColour[2], 0.93f, 1e-5f);
    // No close-up detail without a mapped world.
    EXPECT_EQ(p.detailStrength, 0.0f);
    EXPECT_EQ(p.detailScale, 1.0f);
    EXPECT_EQ(p.viewToWorld[0], 1.0f);
    EXPECT_EQ(p.viewToWorld[3], 0.0f);
    EXPECT_EQ(p.eyeFramebuffer, bw_render_targets().worldFramebuffer);

    g_cutscene = true;
    const VrWorldPass c = filled();
    EXPECT_FLOAT_EQ(c.wideEffectFadeStart, 7.8f);
    EXPECT_FLOAT_EQ(c.wideEffectFadeEnd, 39.0f);

    g_in_cave = true;
    const VrWorldPass cave = filled();
    EXPECT_EQ(cave.fogScale, 1.0f);
    EXPECT_EQ(cave.fogOffset, 0.0f);
    EXPECT_LT(cave.fogColour[0], 0.0f);
    g_in_cave = g_cutscene = false;
}

// Eyes 3.15 cm either side of the head: the view matrices move head space
// the other way, in game units.
TEST_F(WorldPassTest, EyeViewsCarryTheEyeDistanceInGameUnits) {
    for (int eye = 0; eye < 2; ++eye) {
        pcvr::EyeInfo& e = vrfake::runtime().frame.eyes[eye];
        e.eyeToHead.m[0][3] = eye == 0 ? -0.0315f : 0.0315f;
        e.tanLeft = -1.1f;
        e.tanRight = 0.9f;
        e.tanTop = -1.2f;
        e.tanBottom = 1.0f;
    }
    const VrWorldPass p = filled();
    EXPECT_NEAR(p.eyeViewMatrices[0][3], 0.4914f, 1e-5f);
    EXPECT_NEAR(p.eyeViewMatrices[1][3], -0.4914f, 1e-5f);
    EXPECT_FLOAT_EQ(p.eyeViewMatrices[0][0], 1.0f);
    EXPECT_FLOAT_EQ(p.eyeViewMatrices[0][15], 1.0f);
    EXPECT_FLOAT_EQ(p.eyeTangents[1][0], -1.1f);
    EXPECT_FLOAT_EQ(p.eyeTangents[1][2], -1.2f);
    // The translator's eye parameters read the same record once it is open.
    open_pass();
    PcGxEyeParams params;
    bw_render_eye_params(&params);
    EXPECT_FLOAT_EQ(params.near_limit, 0.78f);
    EXPECT_NEAR(params.eye_matrix[0][3], 0.4914f, 1e-5f);
    bw_render_end_world_pass();
}

TEST_F(WorldPassTest, DetailOnlyWithAMappedWorldInPlay) {
    pcvr::WorldMapping m;
    m.mapped = 1;
    m.unitsPerMetre = 10.0f;
    m.origin.x = 100.0f;
    vrfake::runtime().mapping = m;
    vrfake::runtime().frame.head.pose.m[1][3] = 1.5f;
    vrfake::runtime().settings.detailTextures = 0.5f;
    struct Case {
        int32_t mode;
        float want;
    };
    for (const Case c : {Case{2, 0.2f}, Case{4, 0.2f}, Case{3, 0.0f}}) {
        vrfake::runtime().mode = c.mode;
        const VrWorldPass p = filled();
        EXPECT_FLOAT_EQ(p.detailStrength, c.want) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(p.nearPlane, 0.5f);
        if (c.want == 0.0f) continue;
        EXPECT_FLOAT_EQ(p.detailFadeEnd, 45.0f);
        EXPECT_FLOAT_EQ(p.detailScale, 3.5f);
        EXPECT_FLOAT_EQ(p.viewToWorld[3], 100.0f);
        EXPECT_FLOAT_EQ(p.viewToWorld[7], 15.0f);
    }
}

// A pass with close-up detail makes the noise texture once and binds it on
// unit 15; the ground detail then reaches the stereo values.
TEST_F(WorldPassTest, DetailTextureMadeOnceForPassesWithDetail) {
    pcvr::WorldMapping m;
    m.mapped = 1;
    m.unitsPerMetre = 10.0f;
    vrfake::runtime().mapping = m;
    vrfake::runtime().mode = 2;
    testing::internal::CaptureStdout();
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(bw_render_ensure_eye_targets());
        bw_render_begin_world_pass();
        bw_render_set_vr_shading(true);
        PcGxStereoValues v;
        bw_render_stereo_values(&v);
        EXPECT_TRUE(v.detail_on);
        EXPECT_TRUE(v.detail_texture);
        EXPECT_FLOAT_EQ(v.detail[0], 0.4f);
        bw_render_end_world_pass();
        EXPECT_FALSE(bw_render_shading_flags().groundDetail) << "the end clears it";
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "[VR] close-up ground detail: its noise texture made (unit 15)\n";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(out.find(line), out.rfind(line));
    GLint bound = 0;
    pc_gl.glActiveTexture(GL_TEXTURE15);
    pc_gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    pc_gl.glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(static_cast<uint32_t>(bound), bw_render_detail_texture());
}

// The pass draws into the eye target cleared to the translator's clear
// colour; its end goes back to the frame target cleared to transparent black.
TEST_F(WorldPassTest, BeginAndEndMoveTheTranslatorsTarget) {
    g_gx_backend.render_target_framebuffer = 0;
    PcGxScreenState& screen = pc_gx_screen();
    const PcGxScreenState kept = screen;
    screen.render_w = 160; // the flat picture's size and shape
    screen.render_h = 90;
    screen.display_aspect = 1.7777778f;
    open_pass();
    const EyeTargets& t = bw_render_targets();
    EXPECT_EQ(g_gx_backend.render_target_framebuffer, t.worldFramebuffer);
    EXPECT_EQ(screen.render_w, t.width) << "inside the pass the translator maps to the eye image";
    EXPECT_EQ(screen.render_h, t.height);
    EXPECT_FLOAT_EQ(screen.display_aspect, static_cast<float>(t.width) / static_cast<float>(t.height));
    EXPECT_TRUE(bw_render_world_pass_this_frame());
    EXPECT_FALSE(bw_render_hud_canvas_stage());
    EXPECT_FALSE(bw_render_stereo_world_pass_on()) << "mono here: no multiview programs";
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, t.worldFramebuffer);
    GLubyte px[4] = {};
    gl.glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_NEAR(px[0], 26, 1); // the default copy clear 0.1, 0.1, 0.15
    EXPECT_NEAR(px[2], 38, 1);
    EXPECT_EQ(px[3], 255);

    // A second begin changes nothing.
    VrWorldPass other = filled();
    other.eyeFramebuffer = 12345;
    bw_render_gx_begin_world_pass(other);
    EXPECT_EQ(bw_render_stored_world_pass().eyeFramebuffer, t.worldFramebuffer);

    bw_render_end_world_pass();
    EXPECT_FALSE(bw_render_in_world_pass());
    EXPECT_EQ(g_gx_backend.render_target_framebuffer, 0u);
    EXPECT_EQ(screen.render_w, 160) << "the flat picture's size again";
    EXPECT_EQ(screen.render_h, 90);
    EXPECT_FLOAT_EQ(screen.display_aspect, 1.7777778f);
    screen = kept;
    EXPECT_TRUE(bw_render_hud_canvas_stage());
    EXPECT_TRUE(bw_render_world_pass_this_frame());
    bw_render_end_world_pass_if_open(); // nothing open: nothing happens
    EXPECT_TRUE(bw_render_hud_canvas_stage());
    bw_render_clear_frame_flags();
    EXPECT_FALSE(bw_render_world_pass_this_frame());
    EXPECT_FALSE(bw_render_hud_canvas_stage());
}

// The host's overlays (the F1 page among them) draw after the game's frame.
// When the game drew no 2D of its own, the pass is still open: the overlay
// ends it and draws on the flat picture, not into the eye image (where the
// late sky would cover it wherever the world left no depth).
TEST_F(WorldPassTest, TheUiOverlayEndsAnOpenPassAndKeepsOutOfTheEyeImage) {
    PcGxScreenState& screen = pc_gx_screen();
    const PcGxScreenState kept = screen;
    screen.drawable_w = 64;
    screen.drawable_h = 48;
    open_pass();
    const float corners[6][2] = {{0, 0}, {64, 0}, {64, 48}, {0, 0}, {64, 48}, {0, 48}};
    std::vector<PcGxUiVertex> page;
    for (const auto& c : corners) page.push_back({c[0], c[1], 0.0f, 0.0f, {255, 0, 0, 255}, 0.0f});
    pc_gx_draw_ui_overlay(page.data(), static_cast<int32_t>(page.size()), 64, 48, nullptr, 0, 0);
    EXPECT_FALSE(bw_render_in_world_pass());
    EXPECT_TRUE(bw_render_hud_canvas_stage());
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, bw_render_targets().worldFramebuffer);
    GLubyte px[4] = {};
    gl.glReadPixels(32, 24, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_NEAR(px[0], 26, 1) << "the eye image keeps the pass's clear";
    EXPECT_NEAR(px[2], 38, 1);
    screen = kept;
}

TEST_F(WorldPassTest, NoPassWithoutVrOrAnEyeFramebuffer) {
    vrfake::runtime().backend = pcvr::Backend::Flat;
    bw_render_begin_world_pass();
    EXPECT_FALSE(bw_render_in_world_pass());
    vrfake::runtime().backend = pcvr::Backend::Emulated;
    bw_render_gx_begin_world_pass(VrWorldPass{});
    EXPECT_FALSE(bw_render_in_world_pass());
}

// Each change of a kind draws the batch and advances the uniform generation
// once; an unchanged value does neither.
TEST_F(WorldPassTest, ParticleKindsInsideAndOutsideAPass) {
    open_pass();
    struct Case {
        uint32_t id;
        bool wide, column;
    };
    const Case cases[] = {{641, true, false}, {641, true, false},     {460, false, true},
                          {175, true, false}, {0xFFFF, false, false}, {300, false, false}};
    for (const Case& c : cases) {
        const VrShadingFlags before = bw_render_shading_flags();
        const uint32_t gen = g_gx.uniform_gen;
        bw_render_set_particle_kind(c.id);
        const VrShadingFlags f = bw_render_shading_flags();
        EXPECT_EQ(f.wideEffectKind, c.wide) << c.id;
        EXPECT_EQ(f.columnEffectKind, c.column) << c.id;
        const bool changed = before.wideEffectKind != c.wide || before.columnEffectKind != c.column;
        EXPECT_EQ(g_gx.uniform_gen - gen, changed ? 1u : 0u) << c.id;
    }
    bw_render_set_particle_kind(641);
    bw_render_end_world_pass();
    bw_render_set_particle_kind(641);
    EXPECT_FALSE(bw_render_shading_flags().wideEffectKind) << "outside a pass any id clears";
}

// The stereo values the translator reads: the effect fade picks the column
// pair for a column model and the wide pair for a wide kind; the ground
// detail only in a pass with its texture.
TEST_F(WorldPassTest, StereoValuesFollowTheRecordAndTheFlags) {
    open_pass();
    bw_render_set_effect_fade(true);
    PcGxStereoValues v;
    float fade[3];
    bw_render_set_particle_kind(641);
    bw_render_stereo_values(&v);
    pc_gx_effect_fade(v, false, fade);
    EXPECT_FLOAT_EQ(fade[0], 18.72f);
    EXPECT_FLOAT_EQ(fade[2], 1.0f);
    testing::internal::CaptureStdout();
    bw_render_set_column_fade(true);
    bw_render_set_column_fade(false);
    bw_render_set_column_fade(true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[VR] an Onion's light column: fades near your eyes (gone within 23 units, full beyond 62)\n");
    bw_render_stereo_values(&v);
    pc_gx_effect_fade(v, false, fade);
    EXPECT_FLOAT_EQ(fade[1], 62.4f);
    PcGxStereoFog fog;
    bw_render_stereo_fog(&fog);
    EXPECT_FLOAT_EQ(fog.scale, 2.0f);
    EXPECT_FALSE(v.detail_on);
    bw_render_end_world_pass();
    bw_render_stereo_fog(&fog);
    EXPECT_FLOAT_EQ(fog.scale, 1.0f) << "outside a pass the game's fog";
    bw_render_set_ground_detail(true);
    EXPECT_FALSE(bw_render_shading_flags().groundDetail) << "only stored inside a pass";
}

// A record whose every field differs from its defaults, as a caller's
// reused record may hold the last draw's values.
PcGxStereoValues stale_stereo() {
    PcGxStereoValues v;
    float* floats[] = {v.near_fade, &v.fade_distance, &v.fade_start, v.pair2,        v.pair3,
                       v.clip,      &v.clip_top,      v.detail,      v.view_to_world};
    const int counts[] = {2, 1, 1, 2, 2, 4, 1, 4, 16};
    for (int i = 0; i < 9; ++i)
        for (int k = 0; k < counts[i]; ++k) floats[i][k] = 777.0f + static_cast<float>(k);
    for (bool* b :
         {&v.effect_fade_on, &v.flag_a, &v.flag_b, &v.flag_c, &v.clip_circle, &v.detail_on, &v.detail_texture})
        *b = !*b;
    return v;
}

void expect_same_stereo(const PcGxStereoValues& a, const PcGxStereoValues& b, const char* when) {
    const auto same = [](const float* x, const float* y, int n) { return std::equal(x, x + n, y); };
    EXPECT_TRUE(same(a.near_fade, b.near_fade, 2) && a.fade_distance == b.fade_distance &&
                a.fade_start == b.fade_start && same(a.pair2, b.pair2, 2) && same(a.pair3, b.pair3, 2))
        << when;
    EXPECT_TRUE(a.effect_fade_on == b.effect_fade_on && a.flag_a == b.flag_a && a.flag_b == b.flag_b &&
                a.flag_c == b.flag_c)
        << when;
    EXPECT_TRUE(a.clip_circle == b.clip_circle && same(a.clip, b.clip, 4) && a.clip_top == b.clip_top) << when;
    EXPECT_TRUE(a.detail_on == b.detail_on && a.detail_texture == b.detail_texture && same(a.detail, b.detail, 4) &&
                same(a.view_to_world, b.view_to_world, 16))
        << when;
}

// The translator asks for these every draw and reuses its records: each
// answer writes every field, so what a record held before never shows.
TEST_F(WorldPassTest, StereoValuesFogAndEyeParamsWriteEveryFieldOfTheCallersRecord) {
    const auto compare = [](const char* when) {
        PcGxStereoValues fresh, stale = stale_stereo();
        bw_render_stereo_values(&fresh);
        bw_render_stereo_values(&stale);
        expect_same_stereo(fresh, stale, when);
        PcGxStereoFog freshFog, staleFog{777.0f, 778.0f, {779.0f, 780.0f, 781.0f}};
        bw_render_stereo_fog(&freshFog);
        bw_render_stereo_fog(&staleFog);
        EXPECT_EQ(std::memcmp(&freshFog, &staleFog, sizeof freshFog), 0) << when;
        PcGxEyeParams freshEyes, staleEyes;
        staleEyes.near_limit = 777.0f;
        for (auto& eye : staleEyes.tangents) std::fill(eye, eye + 4, 777.0f);
        for (auto& eye : staleEyes.eye_matrix) std::fill(eye, eye + 16, 777.0f);
        bw_render_eye_params(&freshEyes);
        bw_render_eye_params(&staleEyes);
        EXPECT_EQ(std::memcmp(&freshEyes, &staleEyes, sizeof freshEyes), 0) << when;
        // A mono pass's draw asks the near limit alone: the same projection
        // as from the whole record.
        const float m[16] = {1.2f, 0, 0, 0, 0, 1.6f, 0, 0, 0.1f, 0, -1.0001f, -1, 0, 0, -1.56f, 0};
        float asked[16], plain[16];
        pc_gx_draw_projection(m, asked);
        if (bw_render_in_world_pass())
            pc_gx_mono_eye_projection_from(m, freshEyes.near_limit, plain);
        else
            std::copy(m, m + 16, plain);
        EXPECT_EQ(std::memcmp(asked, plain, sizeof asked), 0) << when;
    };
    compare("before any pass");
    open_pass();
    compare("in a pass");
    bw_render_set_effect_fade(true);
    bw_render_set_particle_kind(641);
    bw_render_set_ground_detail(true);
    compare("in a pass with the fade, a wide kind and the detail");
    bw_render_end_world_pass();
    compare("after the pass");
}

TEST_F(WorldPassTest, ColumnRegistryKeepsSixteenRecentModels) {
    open_pass();
    auto model = [](int i) { return reinterpret_cast<const Q3DModel*>(static_cast<uintptr_t>(0x1000 + 16 * i)); };
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(bw_render_note_column_model(model(i)), i);
        pc_gx_count_frame();
    }
    // Model 0 again takes its own slot and becomes the newest.
    EXPECT_EQ(bw_render_note_column_model(model(0)), 0);
    // The 17th replaces the least recently noted: model 1, in slot 1.
    EXPECT_EQ(bw_render_note_column_model(model(16)), 1);
    EXPECT_TRUE(bw_render_is_column_model(model(16)));
    EXPECT_FALSE(bw_render_is_column_model(model(1)));
    EXPECT_FALSE(bw_render_is_column_model(nullptr));
    pc_gx_count_frame();
    pc_gx_count_frame();
    EXPECT_TRUE(bw_render_is_column_model(model(16))) << "noted 2 frames ago";
    pc_gx_count_frame();
    EXPECT_FALSE(bw_render_is_column_model(model(16))) << "noted 3 frames ago";
    bw_render_note_column_model(model(16));
    bw_render_end_world_pass();
    EXPECT_FALSE(bw_render_is_column_model(model(16))) << "only inside a pass";
}

// The noise tiles (value noise on wrapping lattices) and spans the bytes.
TEST_F(WorldPassTest, DetailNoiseTilesAndSpansTheBytes) {
    std::vector<uint8_t> px(256 * 256 * 4);
    bw_render_detail_noise_pixels(px.data());
    int lo = 255, hi = 0, worst_seam = 0, worst_step = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int v = px[(y * 256 + x) * 4];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            EXPECT_EQ(px[(y * 256 + x) * 4 + 3], 255);
            if (x > 0) worst_step = std::max(worst_step, std::abs(v - px[(y * 256 + x - 1) * 4]));
        }
        worst_seam = std::max(worst_seam, std::abs(px[(y * 256 + 255) * 4] - px[y * 256 * 4]));
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);
    // Across the seam no worse than between neighbours inside the texture.
    EXPECT_LE(worst_seam, worst_step);
}

// A strip facing the head: two triangles, six vertices, its colour from the
// word; a line pointing at the eye is dropped.
TEST_F(WorldPassTest, LinesFaceTheHeadAndStopAtTheLimit) {
    bw_render_clear_frame_lists();
    const pcvr::Vec3 a{0, 0, -15.6f}, b{15.6f, 0, -15.6f};
    bw_render_add_line(a, b, 0xFF000080u, 2.0f);
    const std::vector<float>& q = bw_render_frame_lists().lineVertices;
    ASSERT_EQ(q.size(), 42u);
    // Head at the origin: the strip's side is along y, one unit each way.
    EXPECT_FLOAT_EQ(std::fabs(q[1]), 1.0f);
    EXPECT_FLOAT_EQ(q[3], 1.0f);
    EXPECT_NEAR(q[6], 128.0f / 255.0f, 1e-6f);
    const pcvr::Vec3 at_eye{0, 0, -31.2f};
    bw_render_add_line(a, at_eye, 0xFFFFFFFFu, 1.0f);
    EXPECT_EQ(bw_render_queued_lines(), 1);

    testing::internal::CaptureStdout();
    for (int i = 1; i < kVrLineLimit + 10; ++i) bw_render_add_line(a, b, 0xFFFFFFFFu, 1.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(bw_render_queued_lines(), kVrLineLimit);
    EXPECT_EQ(out, "[VR] lines: 16384 queued in this headset frame; the rest are dropped until a present\n");
    bw_render_clear_frame_lists();
}

float g_ground = 0.0f;
float ground(float, float, float) { return g_ground; }

class GaugeTest : public WorldPassTest {
protected:
    void SetUp() override {
        WorldPassTest::SetUp();
        pcvr::WorldMapping m;
        m.mapped = 1;
        m.unitsPerMetre = 10.0f;
        vrfake::runtime().mapping = m;
        vrfake::runtime().frame.head.pose.m[1][3] = 1.6f; // eyes at 16 units
        VrRenderNeighbours n{};
        n.mapGroundY = ground;
        bw_render_set_neighbours(&n);
        g_ground = 0.0f;
        open_pass();
    }
    void TearDown() override {
        bw_render_end_world_pass();
        WorldPassTest::TearDown();
    }
};

TEST_F(GaugeTest, BigEnemiesLoweredSmallOnesResizedBadInputsKept) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        float radius, groundY;
        bool enemy;
        float gx, gy, gz, k;
        bool moved;
    };
    const Case cases[] = {
        {"big enemy far off: lowered towards the head", 20, 0, true, 0, 60, -100, 10, true},
        {"small enemy: height kept", 5, 0, true, 0, 60, -100, 10, false},
        {"not an enemy: height kept", 20, 0, false, 0, 60, -100, 10, false},
        {"ground not a number: the game's gauge", 20, nan, true, 0, 60, -100, 10, false},
        {"radius not a number: the game's gauge", nan, 0, true, 0, 60, -100, 10, false},
        {"position not a number: the game's gauge", 20, 0, true, nan, 60, -100, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_ground = c.groundY;
        float g[3] = {c.gx, c.gy, c.gz};
        float k = c.k;
        bw_render_place_enemy_gauge(&c, c.radius, c.enemy, g, &k);
        const bool bad = !std::isfinite(c.radius) || !std::isfinite(c.groundY) || !std::isfinite(c.gx);
        EXPECT_EQ(g[1] < c.gy, c.moved);
        if (bad) {
            EXPECT_EQ(k, c.k);
            EXPECT_TRUE(std::isnan(g[0]) == std::isnan(c.gx));
            continue;
        }
        EXPECT_TRUE(std::isfinite(g[0]) && std::isfinite(g[1]) && std::isfinite(g[2]));
        EXPECT_GE(k, 1.7f); // at least 0.17 m, in units
    }
}

TEST_F(WorldPassTest, GaugeUnchangedInAnUnmappedWorld) {
    open_pass();
    float g[3] = {0, 60, -100}, k = 10;
    bw_render_place_enemy_gauge(nullptr, 20, true, g, &k);
    EXPECT_EQ(g[1], 60.0f);
    EXPECT_EQ(k, 10.0f);
    bw_render_end_world_pass();
}

// The player's model counts only when it was hidden in this frame's world
// pass; a later frame or an unhidden draw of it ends the mark.
TEST_F(WorldPassTest, PlayerModelMarkLastsItsFrame) {
    const Q3DModel* model = reinterpret_cast<const Q3DModel*>(uintptr_t{0x2000});
    int captain = 0;
    bw_render_mark_player_model(&captain, model, 1, 2, 3, true);
    EXPECT_FALSE(bw_render_is_player_model(model)) << "no pass open";
    open_pass();
    bw_render_mark_player_model(&captain, model, 1, 2, 3, true);
    EXPECT_TRUE(bw_render_is_player_model(model));
    EXPECT_FALSE(bw_render_is_player_model(nullptr));
    vrfake::advance(1.0 / 90.0);
    EXPECT_FALSE(bw_render_is_player_model(model)) << "a mark of the frame before";
    bw_render_mark_player_model(&captain, model, 1, 2, 3, true);
    bw_render_mark_player_model(&captain, model, 1, 2, 3, false);
    EXPECT_FALSE(bw_render_is_player_model(model));
    bw_render_end_world_pass();
}

// A name screen's black counts in the HUD canvas stage only, the strongest
// of the headset frame; a new frame starts again.
TEST_F(WorldPassTest, NameScreenBlackInTheCanvasStage) {
    EXPECT_FALSE(bw_render_name_screen_black(0.5f)) << "no canvas stage yet";
    open_pass();
    bw_render_end_world_pass();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bw_render_name_screen_black(0.5f));
    EXPECT_TRUE(bw_render_name_screen_black(0.25f));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(bw_render_name_screen_black_amount(), 0.5f);
    EXPECT_EQ(out,
              "[VR] a name screen's black (an area's, a cave floor's): across the whole view under the HUD "
              "canvas (0.50)\n");
    vrfake::advance(1.0 / 90.0);
    EXPECT_FLOAT_EQ(bw_render_name_screen_black_amount(), 0.0f);
    // The line is the run's one: a later frame's black says nothing more.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bw_render_name_screen_black(0.25f));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FLOAT_EQ(bw_render_name_screen_black_amount(), 0.25f);
    bw_render_clear_frame_flags();
    EXPECT_FALSE(bw_render_name_screen_black(0.25f)) << "after the frame end";
}

// A day's name screen asks for its black before it sets a port of its own:
// the section's end of the 3D frame has ended the pass by then, so the
// headset takes the black instead of the name screen drawing it flat.
TEST_F(WorldPassTest, TheSectionsEndOfThe3dEndsThePassBeforeTheNameScreenAsks) {
    open_pass();
    EXPECT_FALSE(bw_render_name_screen_black(1.0f)) << "the world is still being drawn";
    bw_render_section_3d_done();
    EXPECT_FALSE(bw_render_in_world_pass());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bw_render_name_screen_black(1.0f));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[VR] a name screen's black"), std::string::npos);
    bw_render_section_3d_done(); // a second end of the 3D: nothing open, nothing happens
    EXPECT_TRUE(bw_render_hud_canvas_stage());
}

int g_loading_submits = 0;
bool count_loading(uint32_t, uint32_t, const float*) {
    ++g_loading_submits;
    return true;
}

// The disc reads of the loader thread call the hook too: only the thread
// that presented submits.
TEST_F(WorldPassTest, FramesWhileLoadingOnlyOnThePresentsThread) {
    VrRenderNeighbours n{};
    n.submitLoadingFrame = count_loading;
    bw_render_set_neighbours(&n);
    g_loading_submits = 0;
    bw_render_frame_while_loading();
    EXPECT_EQ(g_loading_submits, 0) << "before the first present";
    testing::internal::CaptureStdout();
    PresentRequest r = world();
    bw_render_present(&r);
    testing::internal::GetCapturedStdout();
    std::thread loader([] { bw_render_frame_while_loading(); });
    loader.join();
    EXPECT_EQ(g_loading_submits, 0) << "the loader thread";
    bw_render_frame_while_loading();
    EXPECT_EQ(g_loading_submits, 1);
}

// Every present notes its thread while the loader thread's reads ask whose it
// is: the two meet on nothing else, which ThreadSanitizer's run checks.
TEST_F(WorldPassTest, ThePresentNotesItsThreadWhileTheLoaderThreadAsks) {
    VrRenderNeighbours n{};
    n.submitLoadingFrame = count_loading;
    bw_render_set_neighbours(&n);
    g_loading_submits = 0;
    std::thread loader([] {
        for (int i = 0; i < 200; ++i) bw_render_frame_while_loading();
    });
    for (int i = 0; i < 200; ++i) bw_render_note_present_thread();
    loader.join();
    EXPECT_EQ(g_loading_submits, 0) << "the loader thread never submits";
}

} // namespace
