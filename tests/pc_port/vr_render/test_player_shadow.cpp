// The player's own shadow: the light from the sun of the hour, the shadow
// map's light box, the capture round the hidden captain's draws, the map
// drawn from them, and the compose that darkens the eye image where the map
// says he blocks the sun.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Game/hooks/vr_render.h"
#include "QSystem/Q3D/hooks/vr_render.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_shadow.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/hooks/vr_render.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/overlays.h"
#include "pc_port/vr_render/own_shadow.h"
#include "pc_port/vr_render/player_shadow_map.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/sky.h"
#include "pc_port/vr_render/world_hooks.h"
#include "pc_port/vr_render/world_pass.h"
#include "tests/pc_port/vr_render/vr_render_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

namespace vrfake = zbtest::vrfake;

float g_hour = 12.0f;
float day_time() { return g_hour; }

void use_clock() {
    VrRenderNeighbours n{};
    n.dayTime = day_time;
    bw_render_set_neighbours(&n);
}

OwnShadowLight light_at(float hour) {
    g_hour = hour;
    const SkyState sky = bw_render_sky_at_hour();
    OwnShadowLight l;
    EXPECT_TRUE(bw_render_own_shadow_light(sky.sunDir, &l)) << hour;
    return l;
}

float degrees(float radians) { return radians * 180.0f / 3.14159265f; }

} // namespace

TEST_F(VrRenderTest, OwnShadowLightFollowsTheSunOfTheHour) {
    use_clock();
    EXPECT_EQ(light_at(5.9f).strength, 0.0f) << "before six: none";
    EXPECT_EQ(light_at(19.6f).strength, 0.0f) << "after half past seven: none";
    EXPECT_NEAR(light_at(6.5f).strength, 0.30f, 0.03f);
    // Seven o'clock: the sun about 10 degrees up, the light raised to 26
    // degrees with the sun's own azimuth.
    g_hour = 7.0f;
    const SkyState seven = bw_render_sky_at_hour();
    const OwnShadowLight l7 = light_at(7.0f);
    EXPECT_FLOAT_EQ(l7.strength, 1.0f);
    EXPECT_FLOAT_EQ(l7.elevationDegrees, 26.0f);
    EXPECT_NEAR(degrees(std::asin(l7.direction[1])), 26.0f, 0.01f);
    EXPECT_NEAR(std::atan2(l7.direction[0], l7.direction[2]), std::atan2(seven.sunDir[0], seven.sunDir[2]), 1e-5f);
    // Noon: the sun itself.
    g_hour = 12.0f;
    const SkyState noon = bw_render_sky_at_hour();
    const OwnShadowLight l12 = light_at(12.0f);
    EXPECT_FLOAT_EQ(l12.strength, 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(l12.direction[i], noon.sunDir[i], 1e-6f);
    const pcvr::Vec3 none{0.0f, 0.00001f, 0.0f};
    OwnShadowLight l;
    EXPECT_FALSE(bw_render_own_shadow_light(none, &l)) << "a sun of no length";
}

// Column-major 4x4 times a point.
static void apply(const float m[16], const float p[3], float out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

TEST(PlayerShadowLight, BasisTexelSnapAndDepthRange) {
    const float sphere[4] = {3.0f, 10.0f, -40.0f, 24.0f};
    // Nearly straight up: (1, 0, 0) is the basis's up axis, and the box is
    // centred on the sphere to within a texel.
    const pcvr::Vec3 steep{0.05f, 1.0f, 0.02f};
    float m[16];
    ASSERT_TRUE(bw_render_player_shadow_light(steep, sphere, m));
    for (float v : m) EXPECT_TRUE(std::isfinite(v));
    // Its right axis is (1, 0, 0) x L: no x part, nearly all z.
    EXPECT_FLOAT_EQ(m[0], 0.0f);
    EXPECT_NEAR(m[8], 1.0f / 24.0f, 1e-4f);
    float c[3];
    apply(m, sphere, c);
    const float texel = 2.0f / kPlayerShadowMapSize; // in the map's -1..1
    EXPECT_LE(std::fabs(c[0]), texel);
    EXPECT_LE(std::fabs(c[1]), texel);
    // The caster sphere's near side sits on the near plane; 400 units beyond
    // its centre is the far plane.
    const float l = std::sqrt(0.05f * 0.05f + 1.0f + 0.02f * 0.02f);
    const float L[3] = {0.05f / l, 1.0f / l, 0.02f / l};
    const float nearPoint[3] = {sphere[0] + 24 * L[0], sphere[1] + 24 * L[1], sphere[2] + 24 * L[2]};
    const float farPoint[3] = {sphere[0] - 400 * L[0], sphere[1] - 400 * L[1], sphere[2] - 400 * L[2]};
    float n[3], f[3];
    apply(m, nearPoint, n);
    apply(m, farPoint, f);
    EXPECT_NEAR(n[2], -1.0f, 1e-4f);
    EXPECT_NEAR(f[2], 1.0f, 1e-4f);

    // A move of less than a texel (48 units / 1024) within one texel keeps
    // the projection as it was; a whole texel moves it.
    const pcvr::Vec3 sun{0.3f, 0.8f, 0.5f};
    const float t = 48.0f / kPlayerShadowMapSize;
    const float a[4] = {0.2f * t, 0.0f, 0.0f, 24.0f};
    float ma[16], mb[16], mc[16];
    ASSERT_TRUE(bw_render_player_shadow_light(sun, a, ma));
    // Along -L the texel grid stays still.
    const float s = std::sqrt(0.09f + 0.64f + 0.25f);
    const float b[4] = {a[0] + 0.5f * 0.3f / s, 0.5f * 0.8f / s, 0.5f * 0.5f / s, 24.0f};
    ASSERT_TRUE(bw_render_player_shadow_light(sun, b, mb));
    for (int i = 0; i < 12; ++i) {
        if (i % 4 != 2) {
            EXPECT_FLOAT_EQ(ma[i], mb[i]) << i;
        }
    }
    EXPECT_FLOAT_EQ(ma[12], mb[12]);
    EXPECT_FLOAT_EQ(ma[13], mb[13]);
    const float e[4] = {a[0] + 3.0f * t, 0.0f, 0.0f, 24.0f};
    ASSERT_TRUE(bw_render_player_shadow_light(sun, e, mc));
    EXPECT_NE(ma[12], mc[12]) << "three texels along x move the box";
    const pcvr::Vec3 zero{0, 0, 0};
    EXPECT_FALSE(bw_render_player_shadow_light(zero, a, ma));
}

namespace {

// A world pass opened in the eye targets, a perspective projection current,
// and casters recorded as the translator records them in capture mode.
class PlayerShadowTest : public VrRenderTest {
protected:
    void SetUp() override {
        VrRenderTest::SetUp();
        if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
        load_table();
        perspective(0.4f);
        g_gx.blend_type = 0;
        g_gx.z_update = 1;
        g_gx.alpha_comp0 = 7;
        g_gx.cur_mtx = 0;
        std::memset(g_gx.pos_mtx[0].m, 0, sizeof g_gx.pos_mtx[0].m);
        for (int i = 0; i < 4; ++i) g_gx.pos_mtx[0].m[i * 5] = 1.0f;
        g_gx_imm.prim.pretransformed = false;
        g_gx_imm.prim.palette = false;
    }
    void TearDown() override {
        if (bw_render_in_world_pass()) bw_render_end_world_pass();
        g_gx.blend_type = 0;
        VrRenderTest::TearDown();
    }
    // The game's projection with tangent `tan` each way, 1 to 10000 units.
    static void perspective(float tan) {
        const float n = 1.0f, f = 10000.0f;
        const float m[4][4] = {
            {1.0f / tan, 0, 0, 0}, {0, 1.0f / tan, 0, 0}, {0, 0, -n / (f - n), -f * n / (f - n)}, {0, 0, -1, 0}};
        pc_gx_set_projection(m, 0);
    }
    static void orthographic() {
        const float m[4][4] = {{0.01f, 0, 0, 0}, {0, 0.01f, 0, 0}, {0, 0, -0.001f, -0.5f}, {0, 0, 0, 1}};
        pc_gx_set_projection(m, 1);
    }
    // A square of half size `h` at depth z (head space), recorded as one
    // batch: opaque, or blended without an alpha test.
    static void record_square(float h, float z, bool blended) {
        g_gx.blend_type = blended ? 1 : 0;
        g_gx.blend_src = blended ? 4 : 1;
        g_gx.blend_dst = blended ? 5 : 0;
        BatchVertexList& v = pc_gx_batch().vertices;
        v.clear();
        const float corners[6][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, -h}, {h, h}, {-h, h}};
        for (const auto& c : corners) {
            BatchVertex b{};
            b.pos[0] = c[0];
            b.pos[1] = c[1];
            b.pos[2] = z;
            v.push_back(b);
        }
        pc_gx_record_batch_caster(GL_TRIANGLES);
        v.clear();
        g_gx.blend_type = 0;
    }
    // The capture round a sphere 60 units ahead with the sun behind the head.
    static bool begin_capture() {
        const float sun[3] = {0.0f, 0.0f, 1.0f};
        const float sphere[4] = {0.0f, 0.0f, -60.0f, 24.0f};
        return bw_render_begin_shadow_capture(sun, sphere);
    }
    static std::string end_pass() {
        testing::internal::CaptureStdout();
        bw_render_end_world_pass();
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(PlayerShadowTest, ACaptureOpensOnlyInsideAPassUnderAPerspectiveOnce) {
    const float sun[3] = {0, 1, 0};
    const float flat[4] = {0, 0, -60, 0};
    EXPECT_FALSE(begin_capture()) << "outside a pass";
    open_pass();
    EXPECT_FALSE(bw_render_begin_shadow_capture(sun, flat)) << "radius 0";
    EXPECT_FALSE(bw_render_begin_shadow_capture(nullptr, flat));
    orthographic();
    EXPECT_FALSE(begin_capture()) << "orthographic";
    perspective(0.4f);
    EXPECT_TRUE(begin_capture());
    EXPECT_TRUE(bw_render_capture_mode_on());
    EXPECT_FALSE(begin_capture()) << "one is open";
    bw_render_end_shadow_capture();
    EXPECT_FALSE(bw_render_capture_mode_on());
    EXPECT_TRUE(begin_capture()) << "closed, it opens again";
    end_pass();
    EXPECT_FALSE(bw_render_capture_mode_on()) << "the pass's end closes it";
}

TEST_F(PlayerShadowTest, NoCastersNoMapBlendedOnlyStillOneOpaqueLeavesThemOut) {
    open_pass();
    ASSERT_TRUE(begin_capture());
    bw_render_end_shadow_capture();
    end_pass();
    EXPECT_FALSE(bw_render_player_shadow_result().valid) << "no casters, no map";
    PcVrPlayerShadow out;
    out.drawn = true;
    bw_render_player_shadow(&out);
    EXPECT_FALSE(out.drawn);

    vrfake::advance(1.0 / 90.0);
    open_pass();
    ASSERT_TRUE(begin_capture());
    record_square(10, -50, true);
    record_square(10, -52, true);
    bw_render_end_shadow_capture();
    const std::string log = end_pass();
    EXPECT_TRUE(bw_render_player_shadow_result().valid);
    EXPECT_EQ(bw_render_player_shadow_result().draws, 2) << "blended casters alone make the map";
    EXPECT_NE(log.find("[VR shadow] the player's shadow map: 1024x1024\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[VR shadow] the player's shadow: 2 draws of his model, 48 units round him, the sun at (0.00 "
                       "0.00 1.00) in head space\n"),
              std::string::npos)
        << log;

    vrfake::advance(1.0 / 90.0);
    open_pass();
    ASSERT_TRUE(begin_capture());
    record_square(10, -50, true);
    record_square(10, -50, false);
    bw_render_end_shadow_capture();
    EXPECT_EQ(end_pass(), "") << "the first map's lines once a run";
    EXPECT_EQ(bw_render_player_shadow_result().draws, 1) << "an opaque caster leaves the blended ones out";
    bw_render_player_shadow(&out);
    EXPECT_TRUE(out.drawn);
    EXPECT_FLOAT_EQ(out.value, 0.3f / 424.0f);

    vrfake::advance(1.0 / 90.0);
    open_pass();
    end_pass();
    EXPECT_FALSE(bw_render_player_shadow_result().valid) << "the last pass's map is not shown again";
}

namespace {

OwnShadow g_own;
void own_shadow(OwnShadow* out) { *out = g_own; }

} // namespace

// Mono eye targets: both eyes read depth layer 0. A square between the head
// and a plane 80 units ahead, the sun behind the head: the plane darkens by
// the tint at the strength inside the square's shadow, with a soft edge, and
// pixels outside the map stay as they were.
TEST_F(PlayerShadowTest, ComposeDarkensTheShadowOfACasterOnALitPlane) {
    ASSERT_TRUE(bw_render_build_compositor_programs());
    open_pass();
    ASSERT_FALSE(bw_render_targets().multiview);
    ASSERT_TRUE(begin_capture());
    // The square's edge falls on a pixel's centre (a unit a pixel at the
    // plane), where the map's few-texel blur leaves it half lit.
    record_square(11.5f, -50, false);
    bw_render_end_shadow_capture();
    end_pass();
    ASSERT_TRUE(bw_render_player_shadow_result().valid);

    PcVrPlayerShadow shadow;
    bw_render_player_shadow(&shadow);
    PresentRequest r = world();
    r.shadowMapTexture = shadow.texture;
    r.shadowMapSize = kPlayerShadowMapSize;
    r.shadowDepthBias = shadow.value;
    std::memcpy(r.eyeClipToLight, shadow.data1, sizeof r.eyeClipToLight);
    std::memcpy(r.eyeInverseProjection, shadow.data2, sizeof r.eyeInverseProjection);
    VrEyeNeighbours e{};
    e.ownShadow = own_shadow;
    bw_render_set_eye_neighbours(&e);
    g_own = OwnShadow{0.5f, {0.2f, 0.3f, 0.4f}, vrfake::runtime().frame.frameNumber};

    // The plane's depth as the world drawn once for both eyes writes it:
    // the game's projection with the eyes' depth.
    float m[16];
    pc_gx_mono_eye_projection_from(pc_gx_projection().m, bw_render_stored_world_pass().nearPlane, m);
    const float z = -80.0f;
    const float depth = 0.5f * ((m[10] * z + m[14]) / (m[11] * z)) + 0.5f;
    const EyeTargets& t = bw_render_targets();
    VrGlEntryPoints& gl = bw_render_gl();
    for (int eye = 0; eye < 2; ++eye) {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, t.composeFramebuffer[eye]);
        gl.glViewport(0, 0, t.width, t.height);
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.glDepthMask(GL_TRUE);
        gl.glClearColor(1, 1, 1, 1);
        gl.glClearDepth(depth);
        if (eye == 0) {
            gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            gl.glClear(GL_COLOR_BUFFER_BIT); // eye 1 reads the depth eye 0 left
        }
        bw_render_draw_shadow_compose(eye, r);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, t.composeFramebuffer[eye]);
        const int w = t.width, h = t.height;
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        auto at = [&](int x, int y, int c) { return static_cast<int>(px[(static_cast<size_t>(y) * w + x) * 4 + c]); };
        const int cx = w / 2, cy = h / 2;
        // Inside the shadow: 1 - 0.5 (1 - tint).
        EXPECT_NEAR(at(cx, cy, 0), 153, 3) << eye;
        EXPECT_NEAR(at(cx, cy, 1), 166, 3) << eye;
        EXPECT_NEAR(at(cx, cy, 2), 178, 3) << eye;
        EXPECT_EQ(at(cx, cy, 3), 255);
        // The plane's half width at 80 units is 32 units: the square's shadow
        // (11.5) ends at about 3/8 of the half width, the map (24) at 3/4.
        EXPECT_EQ(at(1, cy, 0), 255) << "outside the map: untouched";
        EXPECT_EQ(at(w - 2, cy, 0), 255);
        EXPECT_EQ(at(cx, 1, 0), 255);
        const int beyond = cx + static_cast<int>(0.55f * static_cast<float>(w) / 2.0f);
        EXPECT_EQ(at(beyond, cy, 0), 255) << "lit plane inside the map: untouched";
        // The edge: from dark to lit through values between.
        int between = 0, last = 0;
        bool rising = true;
        for (int x = cx; x < beyond; ++x) {
            const int v = at(x, cy, 0);
            if (v > 160 && v < 250) ++between;
            if (v < last - 2) rising = false;
            last = v;
        }
        EXPECT_GE(between, 1) << "a soft edge";
        EXPECT_TRUE(rising);
    }
}

namespace {

float g_facing = 3.14159265f;
bool g_has_facing = true;
bool g_cave = false;
bool captain_facing(const void*, float* yaw) {
    if (!g_has_facing) return false;
    *yaw = g_facing;
    return true;
}
bool in_cave() { return g_cave; }

// The player's own shadow from its hook: a mapped world at noon, the captain
// facing the way the head looks (-z), one call a headset frame.
class OwnShadowTest : public PlayerShadowTest {
protected:
    void SetUp() override {
        PlayerShadowTest::SetUp();
        g_hour = 12.0f;
        g_facing = 3.14159265f;
        g_has_facing = true;
        g_cave = false;
        VrRenderNeighbours n{};
        n.dayTime = day_time;
        n.captainFacing = captain_facing;
        n.inCave = in_cave;
        bw_render_set_neighbours(&n);
        pcvr::WorldMapping& m = vrfake::runtime().mapping;
        m.mapped = 1;
        m.unitsPerMetre = 10.0f;
        m.yaw = 0.0f;
        head_yaw(0.0f);
        vrfake::runtime().settings.playerShadow = true;
    }
    // The head turned by `degrees` about the vertical from looking along -z.
    static void head_yaw(float degrees) {
        const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
        pcvr::Mat34& p = vrfake::runtime().frame.head.pose;
        p = pcvr::kIdentity34;
        p.m[0][0] = c;
        p.m[0][2] = s;
        p.m[2][0] = -s;
        p.m[2][2] = c;
        p.m[1][3] = 1.6f;
    }
    // One headset frame `dt` later with the captain's shadow begun in it;
    // answers whether the capture opened.
    bool frame(double dt) {
        vrfake::advance(dt);
        open_pass();
        testing::internal::CaptureStdout();
        const bool opened = bw_render_begin_captain_shadow(&captain_, 0.0f, 0.0f, -30.0f);
        log_ = testing::internal::GetCapturedStdout();
        if (opened) record_square(5, -40, false);
        bw_render_end_shadow_capture();
        end_pass();
        return opened;
    }
    static float offset_degrees() { return bw_render_own_shadow_body_offset() * 180.0f / 3.14159265f; }
    int captain_ = 0;
    std::string log_; // what the last frame's begin logged
};

} // namespace

TEST_F(OwnShadowTest, TheSunTheCaveAndTheHookDecideWhetherThereIsAShadow) {
    EXPECT_TRUE(frame(0.0));
    EXPECT_NE(log_.find("[VR shadow] your own shadow: the sun 76 degrees up, strength 1.00, the hidden captain's model "
                        "drawn into it\n"),
              std::string::npos)
        << log_;
    EXPECT_TRUE(bw_render_player_shadow_result().valid);
    OwnShadow own;
    bw_render_own_shadow_values(&own);
    EXPECT_FLOAT_EQ(own.strength, 1.0f);
    EXPECT_EQ(own.frame, vrfake::runtime().frame.frameNumber);
    const SkyState sky = bw_render_sky_at_hour();
    const float top = std::max({sky.zenith[0], sky.zenith[1], sky.zenith[2]});
    EXPECT_NEAR(own.tint[2], 0.34f + 0.3f * sky.zenith[2] / top, 1e-6f);

    g_hour = 5.5f;
    EXPECT_FALSE(frame(1.0 / 90.0)) << "before six";
    EXPECT_FALSE(bw_render_player_shadow_result().valid);
    g_hour = 12.0f;
    g_cave = true;
    EXPECT_FALSE(frame(1.0 / 90.0)) << "in a cave";
    g_cave = false;
    vrfake::runtime().mapping.mapped = 0;
    EXPECT_FALSE(frame(1.0 / 90.0)) << "an unmapped world";
    vrfake::runtime().mapping.mapped = 1;
    vrfake::runtime().settings.playerShadow = false;
    EXPECT_FALSE(frame(1.0 / 90.0)) << "the setting off";
    vrfake::runtime().settings.playerShadow = true;
    EXPECT_FALSE(bw_render_begin_captain_shadow(nullptr, 0, 0, 0)) << "no captain";
    EXPECT_FALSE(bw_render_begin_captain_shadow(&captain_, 0, 0, 0)) << "no pass open";
}

TEST_F(OwnShadowTest, TheRoundShadowGivesWayOnlyInAFrameTheOwnShadowBegan) {
    const Q3DModel* model = reinterpret_cast<const Q3DModel*>(uintptr_t{0x3000});
    const Game::Creature* captain = reinterpret_cast<const Game::Creature*>(&captain_);
    vrfake::advance(1.0 / 90.0);
    open_pass();
    bw_render_mark_player_model(&captain_, model, 0, 0, -30, true);
    EXPECT_FALSE(bw_render_is_player_captain(captain)) << "marked, not begun";
    ASSERT_TRUE(bw_render_begin_player_shadow(model));
    EXPECT_TRUE(bw_render_capture_mode_on());
    EXPECT_TRUE(bw_render_is_player_captain(captain));
    EXPECT_FALSE(bw_render_is_player_captain(reinterpret_cast<const Game::Creature*>(&g_hour)));
    bw_render_end_player_shadow();
    EXPECT_FALSE(bw_render_capture_mode_on());
    EXPECT_FALSE(bw_render_begin_player_shadow(reinterpret_cast<const Q3DModel*>(uintptr_t{0x4000})))
        << "not the marked model";
    end_pass();
    EXPECT_FALSE(bw_render_is_player_captain(captain)) << "outside the pass";
    vrfake::advance(1.0 / 90.0);
    open_pass();
    EXPECT_FALSE(bw_render_is_player_captain(captain)) << "a frame later";
}

// The hidden body: it keeps its place in the room through a snap turn, turns
// toward the head only once it has looked away for a quarter second, follows
// the game's facing while walking, and never walks under teleport.
TEST_F(OwnShadowTest, TheBodyTurnsWithTheRoomTheHeadAndTheWalk) {
    ASSERT_TRUE(frame(0.0));
    EXPECT_FLOAT_EQ(offset_degrees(), 0.0f);
    vrfake::runtime().mapping.yaw = 0.5f;
    frame(1.0 / 90.0);
    EXPECT_NEAR(bw_render_own_shadow_body_offset(), 0.5f, 1e-5f) << "a snap turn of the world";

    bw_render_own_shadow_reset_for_tests();
    vrfake::runtime().mapping.yaw = 0.0f;
    frame(1.0 / 90.0);
    head_yaw(40.0f);
    for (int i = 0; i < 18; ++i) frame(1.0 / 90.0); // 0.2 s
    EXPECT_FLOAT_EQ(offset_degrees(), 0.0f) << "looking away for 0.2 s";
    for (int i = 0; i < 9; ++i) frame(1.0 / 90.0); // 0.3 s
    const float started = offset_degrees();
    frame(1.0 / 90.0);
    EXPECT_NEAR(offset_degrees() - started, 400.0f / 90.0f, 0.01f) << "400 degrees a second";
    for (int i = 0; i < 30; ++i) frame(1.0 / 90.0);
    EXPECT_GT(offset_degrees(), 35.0f);
    EXPECT_LE(offset_degrees(), 40.0f + 1e-3f) << "stops within 5 degrees of the head";
    const float settled = offset_degrees();
    frame(1.0 / 90.0);
    EXPECT_FLOAT_EQ(offset_degrees(), settled);

    // Walking with the left stick pushed to 0.2: back toward the game's
    // facing at 540 degrees a second.
    pcvr::HandState& left = vrfake::runtime().frame.hands[0];
    left.connected = true;
    left.stick[0] = 0.2f;
    vrfake::runtime().settings.locomotion = 1;
    frame(1.0 / 90.0);
    EXPECT_FLOAT_EQ(offset_degrees(), settled) << "teleport: never walking";
    vrfake::runtime().settings.locomotion = 0;
    frame(1.0 / 90.0);
    EXPECT_NEAR(settled - offset_degrees(), 6.0f, 0.01f);

    // No facing from the game: the model keeps it, no turn.
    g_has_facing = false;
    frame(1.0 / 90.0);
    EXPECT_FLOAT_EQ(offset_degrees(), 0.0f);
}

// The own shadow's test switches: the trace line of each frame it begins,
// the game's facing kept, and the first caster draws listed.
TEST_F(OwnShadowTest, TheSwitchesTraceKeepTheFacingAndListTheCasters) {
    zbtest::ScopedEnv trace("BRIMWATER_TEST_SHADOW_LOG", "1");
    zbtest::ScopedEnv facing("BRIMWATER_TEST_SHADOW_GAME_FACING", "1");
    zbtest::ScopedEnv casters("BRIMWATER_DEBUG_CASTER", "1");
    open_pass();
    testing::internal::CaptureStdout();
    const bool opened = bw_render_begin_captain_shadow(&captain_, 0.0f, 0.0f, -30.0f);
    // The caster's line gives the cull mode it was recorded under: one set
    // here, not what an earlier case of the program left.
    const int32_t cullBefore = g_gx.cull_mode;
    g_gx.cull_mode = GX_CULL_FRONT;
    record_square(5, -40, false);
    g_gx.cull_mode = cullBefore;
    bw_render_end_shadow_capture();
    bw_render_end_world_pass();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(opened);
    EXPECT_NE(log.find("[VR shadow trace] f=" + std::to_string(vrfake::runtime().frame.frameNumber) +
                       " begin: feet (0.0 0.0 -30.0) eye (0.0 16.0 0.0) eye-feet xz 3.00 m, face ?0 deg, head yaw "
                       "180 pitch 0, sun head ("),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(") box (0.0 -2.0 -30.0) body 180 deg\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[VR shadow] draw 0: stream, 6 verts, palette 0, alpha test 0, cull 1\n"), std::string::npos)
        << log;
    head_yaw(60.0f);
    for (int i = 0; i < 60; ++i) frame(1.0 / 90.0);
    EXPECT_FLOAT_EQ(offset_degrees(), 0.0f) << "the game's facing kept";
}
