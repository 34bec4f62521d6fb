// The overlay pieces, the helmet visor's state and the sky and visor
// shading: quads and tangents by their numbers, the controller models (the
// box where the runtime's model is missing or unsound), and read-back pixels
// of the sky and visor programs against the processor's reference.
#include <cmath>
#include <cstdlib>

#include <SDL.h>

#include "pc_port/vr/hooks/vr_render.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/overlays.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/sky.h"
#include "pc_port/vr_render/visor.h"
#include "tests/pc_port/vr_render/vr_render_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/sky_visor_reference.h"

namespace {

using zbtest::vrfake::runtime;
namespace shade = zbtest::shade;

// --- Quad builders and the steady view's tangents.

TEST(OverlayQuads, RectangleQuadMapsTheTextureRectangleCornersAndColours) {
    // The pose stands 2 m down -z and the lift of 0.1 goes along its +z axis, hence the depth of
    // -1.9. A quad is two triangles of three vertices, with c2 at index 2 and c3 at index 5.
    OverlayVertexList list;
    const OverlayTexRect whole{0, 0, 1, 1};
    pcvr::Mat34 pose = pcvr::kIdentity34;
    pose.m[2][3] = -2.0f;
    bw_render_add_rect_quad(list, pose, -0.5f, -0.25f, 0.5f, 0.25f, 0.1f, &whole, nullptr);
    ASSERT_EQ(list.size(), 6u * kOverlayFloats);
    // The address is worked out anew on each call, so the helper stays valid after the list is
    // cleared and filled again, when a kept pointer might not.
    auto vertex = [&](size_t i) { return &list[i * kOverlayFloats]; };
    // c0 = (x0, y0) gets (0, 0); c3 = (x0, y1), the last vertex, gets (0, 1).
    EXPECT_FLOAT_EQ(vertex(0)[0], -0.5f);
    EXPECT_FLOAT_EQ(vertex(0)[1], -0.25f);
    EXPECT_FLOAT_EQ(vertex(0)[2], -1.9f);
    EXPECT_FLOAT_EQ(vertex(0)[3], 0.0f);
    EXPECT_FLOAT_EQ(vertex(0)[4], 0.0f);
    EXPECT_FLOAT_EQ(vertex(5)[1], 0.25f);
    EXPECT_FLOAT_EQ(vertex(5)[3], 0.0f);
    EXPECT_FLOAT_EQ(vertex(5)[4], 1.0f);
    // A canvas rectangle near the top of the picture sits at the top of the texture.
    list.clear();
    // The rectangle counts y downwards from the top of the picture and the texture counts upwards
    // from the bottom, so v = 1 - y. The lower corner c0 gets 1 - 0.166 = 0.834 and the upper
    // corner c2 gets 1 - 0.044 = 0.956.
    const OverlayTexRect top{0.135f, 0.044f, 0.70f, 0.166f};
    bw_render_add_rect_quad(list, pose, 0, 0, 1, 1, 0, &top, nullptr);
    EXPECT_FLOAT_EQ(vertex(0)[4], 1.0f - 0.166f);
    EXPECT_FLOAT_EQ(vertex(2)[4], 1.0f - 0.044f);
    list.clear();
    // Without a texture rectangle the four floats after the position carry the colour, the same
    // for all six vertices.
    const float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    bw_render_add_rect_quad(list, pose, 0, 0, 1, 1, 0, nullptr, colour);
    for (size_t i = 0; i < 6; ++i)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(vertex(i)[3 + c], colour[c]);
}

TEST(OverlayQuads, CentredQuadSpansItsHalfSizesAlongThePoseAxes) {
    OverlayVertexList list;
    pcvr::Mat34 pose = pcvr::kIdentity34;
    // The centre O is at x = 1, so a half width of 1.5 spans -0.5 to 2.5.
    pose.m[0][3] = 1.0f;
    bw_render_add_centred_quad(list, pose, 1.5f, 1.125f);
    // Six vertices of seven floats: three for the position, then four that begin with the texture
    // coordinate. Vertex 2 therefore starts at float 14 and its texture coordinate at float 17.
    ASSERT_EQ(list.size(), 42u);
    EXPECT_FLOAT_EQ(list[0], -0.5f) << "O - aX";
    EXPECT_FLOAT_EQ(list[1], -1.125f);
    EXPECT_FLOAT_EQ(list[14], 2.5f) << "c2 = O + aX + bY";
    EXPECT_FLOAT_EQ(list[15], 1.125f);
    EXPECT_FLOAT_EQ(list[17], 1.0f) << "its texture coordinate (1, 1)";
    EXPECT_FLOAT_EQ(list[18], 1.0f);
}

TEST(SteadyView, OutputTangentsKeepNinetyPercentOfEyeZeroCutToTheViewport) {
    pcvr::EyeInfo e;
    e.tanLeft = -1.2f;
    e.tanRight = 1.0f;
    e.tanTop = -1.1f;
    e.tanBottom = 1.1f;
    float out[4];
    // The height follows from the width and the viewport's shape: the width is 0.9 + 1.0 = 1.9,
    // divided by 16/9 that is 1.069, and half of it on either side of the axis gives 0.534.
    bw_render_steady_out_tangents(e, 1920.0f / 1080.0f, out);
    EXPECT_NEAR(out[0], -1.0f, 1e-4f);
    EXPECT_NEAR(out[1], 0.9f, 1e-4f);
    EXPECT_NEAR(out[2], -0.534f, 1e-3f);
    EXPECT_NEAR(out[3], 0.534f, 1e-3f);
    e.tanLeft = 0.2f; // not round the axis: a 60-degree field
    bw_render_steady_out_tangents(e, 2.0f, out);
    // With both side tangents positive the view axis lies outside the eye's field, so the eye's
    // own values are dropped. The half height is tan 30 = 0.577, and the aspect of 2 widens it to
    // 1.155 on each side.
    EXPECT_FLOAT_EQ(out[2], -0.57735026f);
    EXPECT_FLOAT_EQ(out[3], 0.57735026f);
    EXPECT_FLOAT_EQ(out[1], 2.0f * 0.57735026f);
    EXPECT_FLOAT_EQ(out[0], -out[1]);
}

TEST(Visor, CollarSitsFourteenDegreesAboveTheLowerEdgeAtMostThirtyFiveBelow) {
    // A tangent of -1 is -45 degrees, and 14 above that is -31, which the limit lowers to -35. A
    // tangent of -2 is -63.43 degrees, so the collar sits at -49.43 and the limit does not act.
    EXPECT_FLOAT_EQ(bw_render_visor_collar_degrees(-1.0f), -35.0f);
    EXPECT_NEAR(bw_render_visor_collar_degrees(-2.0f), -49.43f, 0.01f);
}

// --- Controller models.

class ControllerTest : public VrRenderTest {
protected:
    // The neighbour table takes a plain function pointer, which cannot carry a fixture object, so
    // the model is static. Both hands get the same one, whichever is asked for.
    static VrHandRenderModel g_model;
    static const VrHandRenderModel* model(int) { return &g_model; }
    void SetUp() override {
        VrRenderTest::SetUp();
        // The static model outlives a case; without this a model set by one case would still be
        // there for the next.
        g_model = VrHandRenderModel{};
        VrEyeNeighbours n{};
        n.handRenderModel = model;
        bw_render_set_eye_neighbours(&n);
        load_table();
        ASSERT_TRUE(bw_render_build_compositor_programs());
    }
};
VrHandRenderModel ControllerTest::g_model;

// A triangle of three vertices.
const float kPositions[9] = {0, 0, 0, 0.1f, 0, 0, 0, 0.1f, 0};
uint16_t g_indices[3] = {0, 1, 2};

// A model that is not loaded is an ordinary state, so the box appears without a log line. The box
// has 6 faces of 4 corners, which makes 24 vertices, and 2 triangles a face, which makes 36
// indices.
TEST_F(ControllerTest, NoModelShowsTheGreyBoxOfTwentyFourVertices) {
    testing::internal::CaptureStdout();
    bw_render_upload_controller_model(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no model is no fault";
    EXPECT_TRUE(bw_render_controller_slot(0).fallback);
    EXPECT_EQ(bw_render_controller_slot(0).indexCount, 36);
    // The counter is read between the two uploads, so equality means the second call sent no
    // buffer data.
    const uint32_t glCalls = vrgltest::count("glBufferData");
    bw_render_upload_controller_model(0);
    EXPECT_EQ(vrgltest::count("glBufferData"), glCalls) << "uploaded once, then one test a frame";
}

TEST_F(ControllerTest, ASoundModelIsUploadedAsTheRuntimeGivesIt) {
    g_model = VrHandRenderModel{true, kPositions, nullptr, nullptr, 3, g_indices, 3, nullptr, 0, 0};
    bw_render_upload_controller_model(1);
    EXPECT_FALSE(bw_render_controller_slot(1).fallback);
    EXPECT_EQ(bw_render_controller_slot(1).indexCount, 3);
    // This compares addresses, not contents: the slot remembers which array its buffers were
    // filled from.
    EXPECT_EQ(bw_render_controller_slot(1).uploadedFrom, kPositions);
}

TEST_F(ControllerTest, AnIndexAtOrAboveTheVertexCountShowsTheBoxOnceLogged) {
    // With three vertices the last usable index is 2, so 3 is the smallest that must be refused.
    uint16_t bad[3] = {0, 1, 3};
    g_model = VrHandRenderModel{true, kPositions, nullptr, nullptr, 3, bad, 3, nullptr, 0, 0};
    EXPECT_FALSE(bw_render_controller_model_sound(g_model));
    testing::internal::CaptureStdout();
    bw_render_upload_controller_model(0);
    // The second call gets the same refused model. It must keep the box and stay silent, otherwise
    // a bad model would print a line each frame.
    bw_render_upload_controller_model(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(bw_render_controller_slot(0).fallback);
    EXPECT_EQ(bw_render_controller_slot(0).indexCount, 36);
    EXPECT_NE(out.find("controller model of the left hand refused (index 3, 3 vertices, 3 indices)"), std::string::npos)
        << out;
    // Searches again from just past the first hit, so a second refusal line would be found.
    EXPECT_EQ(out.find("refused", out.find("refused") + 1), std::string::npos) << "once per model";
}

TEST(ControllerModel, SoundnessCovers64BitSizesAndEmptyParts) {
    VrHandRenderModel m{true, kPositions, nullptr, nullptr, 3, g_indices, 3, nullptr, 0, 0};
    EXPECT_TRUE(bw_render_controller_model_sound(m));
    // 0x10000000 vertices of 32 bytes are 0x200000000 bytes, which cut to 32 bits is 0. A size
    // check done in 32 bits would let this model through.
    m.vertexCount = 0x10000000u; // 32 bytes a vertex: past the 32-bit byte size
    EXPECT_FALSE(bw_render_controller_model_sound(m));
    // Each fault is put right before the next is made, so a refusal below can come only from the
    // one field just changed.
    m.vertexCount = 3;
    m.indexCount = 0;
    EXPECT_FALSE(bw_render_controller_model_sound(m));
    m.indexCount = 3;
    m.loaded = false;
    EXPECT_FALSE(bw_render_controller_model_sound(m));
}

// --- The visor's state.

class VisorStateTest : public VrRenderTest {
protected:
    // Sets the conditions in which the visor shows: helmet on, half opacity, and mode 2. Each case
    // then changes only the condition it is about.
    void SetUp() override {
        VrRenderTest::SetUp();
        runtime().settings.helmet = true;
        runtime().settings.helmetOpacity = 0.5f;
        runtime().mode = 2;
    }
    // Returns the renderer's own state, not a copy, so a reference from one call shows new values
    // after the next. Read it before updating again. The default step of one second is longer than
    // the fade, so one call reaches full strength.
    static const VisorState& update(float elevation, bool cave = false, float dt = 1.0f) {
        const float sun[3] = {0, 1, 0};
        testing::internal::CaptureStdout();
        bw_render_update_visor(dt, true, sun, elevation, cave);
        testing::internal::GetCapturedStdout();
        return bw_render_visor_state();
    }
};

TEST_F(VisorStateTest, StrengthFollowsTheSettingsRaisedToATenth) {
    EXPECT_FLOAT_EQ(bw_render_helmet_strength(), 0.5f);
    // Strength is held between 0.1 and 1: 0.05 is raised to 0.1 and 3.0 is cut to 1. The lower
    // limit applies only while the helmet is shown; a hidden HUD or a helmet switched off gives a
    // plain 0.
    runtime().settings.helmetOpacity = 0.05f;
    EXPECT_FLOAT_EQ(bw_render_helmet_strength(), 0.1f);
    runtime().settings.helmetOpacity = 3.0f;
    EXPECT_FLOAT_EQ(bw_render_helmet_strength(), 1.0f);
    runtime().settings.hideHud = true;
    EXPECT_FLOAT_EQ(bw_render_helmet_strength(), 0.0f);
    runtime().settings.hideHud = false;
    runtime().settings.helmet = false;
    EXPECT_FLOAT_EQ(bw_render_helmet_strength(), 0.0f);
}

TEST_F(VisorStateTest, TheHourLightsTheGlass) {
    struct Case {
        float elevation, daylight, r, g, b, brightness;
    };
    const float s05 = 0.5f; // S(0.5)
    // S(t) is 3t^2 - 2t^3. At 10 degrees the colour is half way to amber, S(0.5) = 0.5; at 2
    // degrees it is at S(0.9) = 0.972, and by -9 it is fully amber. The rows for -9 and -20 are
    // equal because nothing changes further down, where brightness rests at 0.18 and not at zero.
    const Case cases[] = {
        {10.0f, 1.0f, 1.0f, 0.97f - 0.37f * s05, 0.9f - 0.55f * s05, 1.0f}, // (1, 0.785, 0.625)
        {30.0f, 1.0f, 1.0f, 0.97f, 0.9f, 1.0f},
        {-9.0f, 0.0f, 1.0f, 0.6f, 0.35f, 0.18f},
        {-20.0f, 0.0f, 1.0f, 0.6f, 0.35f, 0.18f},
        {2.0f, 0.5f, 1.0f, 0.97f - 0.37f * 0.972f, 0.9f - 0.55f * 0.972f, 0.18f + 0.82f * 0.8246f},
    };
    for (const Case& c : cases) {
        const VisorState& v = update(c.elevation);
        SCOPED_TRACE(c.elevation);
        EXPECT_EQ(v.enabled, 1);
        EXPECT_NEAR(v.daylight, c.daylight, 1e-3f);
        EXPECT_NEAR(v.lightColour[0], c.r, 1e-3f);
        EXPECT_NEAR(v.lightColour[1], c.g, 2e-3f);
        EXPECT_NEAR(v.lightColour[2], c.b, 2e-3f);
        EXPECT_NEAR(v.brightness, c.brightness, 2e-3f);
    }
    // Outside, a sun at 40 degrees would give full daylight. In a cave daylight is 0 and
    // brightness a fixed 0.3, above the 0.18 of night.
    const VisorState& cave = update(40.0f, true);
    EXPECT_FLOAT_EQ(cave.daylight, 0.0f);
    EXPECT_FLOAT_EQ(cave.brightness, 0.3f);
    EXPECT_FLOAT_EQ(cave.lightColour[1], 0.97f);
}

TEST_F(VisorStateTest, FadesInOverAThirdOfASecondAndOutOfPlay) {
    // The fade is linear over 0.35 s: a step of 0.1 s reaches 0.1 / 0.35 = 0.286 of the target
    // 0.5, about 0.143.
    const VisorState& first = update(30.0f, false, 0.1f);
    EXPECT_NEAR(first.strength, 0.5f * (0.1f / 0.35f), 1e-4f);
    update(30.0f, false, 1.0f);
    EXPECT_FLOAT_EQ(bw_render_visor_state().strength, 0.5f);
    runtime().mode = 1; // a menu: fades out while the world is still drawn
    // The same step downwards leaves 0.5 * 0.714 = 0.357. The visor stays enabled while it fades
    // and is switched off only once the fade has run out.
    const VisorState& out = update(30.0f, false, 0.1f);
    EXPECT_EQ(out.enabled, 1);
    EXPECT_NEAR(out.strength, 0.5f * (1.0f - 0.1f / 0.35f), 1e-4f);
    EXPECT_EQ(update(30.0f, false, 1.0f).enabled, 0);
}

TEST_F(VisorStateTest, TwoFogsOfSixTenthsGiveOneAndClearInTwoSeconds) {
    // Fogs add up and are cut at 1: 0.6 + 0.6 = 1.2 becomes 1.
    bw_render_fog_visor(0.6f);
    bw_render_fog_visor(0.6f);
    EXPECT_FLOAT_EQ(update(30.0f).fog, 1.0f);
    // Fog ages by the scripted clock and not by the step given to the update: the update above had
    // a step of one second and the fog was still 1. After t seconds (1 - t / 2)^2 is left, so 0.25
    // after one and 0 after two.
    zbtest::vrfake::advance(1.0);
    EXPECT_NEAR(update(30.0f).fog, 0.25f, 1e-4f) << "(1 - 0.5)^2";
    zbtest::vrfake::advance(1.0);
    EXPECT_FLOAT_EQ(update(30.0f).fog, 0.0f);
    runtime().settings.helmet = false;
    // Fog that arrives while the helmet is off is dropped, not saved up, so putting the helmet
    // back on shows a clear glass.
    bw_render_fog_visor(0.6f);
    runtime().settings.helmet = true;
    EXPECT_FLOAT_EQ(update(30.0f).fog, 0.0f) << "no helmet, no fog";
}

TEST_F(VisorStateTest, AnnouncesItselfOnceARun) {
    const float sun[3] = {0, 1, 0};
    testing::internal::CaptureStdout();
    bw_render_update_visor(0.1f, true, sun, 30.0f, false);
    bw_render_update_visor(0.1f, true, sun, 30.0f, false);
    // The line gives the strength being faded to, 0.50, not the 0.14 reached after the first step
    // of 0.1 s. The second update adds nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[VR helmet] on: Helmet Strength 0.50 (fading in)\n");
}

// The switch is read once a run: its case runs in a child of its own.
TEST(VisorSwitch, HelmetTestZeroTurnsTheVisorOffWhateverTheSettings) {
    zbtest::ChildOptions opt;
    opt.env["BRIMWATER_TEST_HELMET"] = "0";
    const zbtest::ChildResult r = zbtest::run_self("VisorSwitchChild.*", opt);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    // A run whose filter matches no test, or whose test is skipped, also exits with 0. This line
    // appears only when the one child case really ran and passed.
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

TEST(VisorSwitchChild, Run) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in the child of the switch test";
    zbtest::vrfake::reset();
    runtime().settings.helmet = true;
    // These settings alone would give a strength of 0.8, and the step of one second below is long
    // enough to finish the fade in, so the zeros can come only from the switch.
    runtime().settings.helmetOpacity = 0.8f;
    EXPECT_FLOAT_EQ(bw_render_helmet_strength(), 0.0f);
    const float sun[3] = {0, 1, 0};
    bw_render_update_visor(1.0f, true, sun, 30.0f, false);
    EXPECT_EQ(bw_render_visor_state().enabled, 0);
}

// --- The sky and visor programs' pixels.

class ShadingTest : public VrRenderTest {
protected:
    // Cases draw into this 32 x 32 texture and read single pixels back. The set-up leaves it
    // cleared to zero, with its framebuffer bound and the viewport covering it.
    GLuint texture_ = 0, framebuffer_ = 0;
    static constexpr int kSize = 32;
    void SetUp() override {
        VrRenderTest::SetUp();
        load_table();
        ASSERT_TRUE(bw_render_build_compositor_programs());
        VrGlEntryPoints& gl = bw_render_gl();
        bw_render_make_image_texture(texture_, kSize, kSize);
        gl.glGenFramebuffers(1, &framebuffer_);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        gl.glViewport(0, 0, kSize, kSize);
        gl.glClearColor(0, 0, 0, 0);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        // With blending and the depth test off, a pixel holds exactly what the program wrote,
        // alpha included, and can be compared with the reference directly.
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_DEPTH_TEST);
    }
    void TearDown() override {
        bw_render_gl().glDeleteFramebuffers(1, &framebuffer_);
        bw_render_gl().glDeleteTextures(1, &texture_);
        VrRenderTest::TearDown();
    }
    // Reads whichever framebuffer is bound. A case that binds another one must bind framebuffer_
    // again before it calls this.
    static std::array<int, 4> pixel(int x, int y) {
        uint8_t px[4] = {};
        bw_render_gl().glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2], px[3]};
    }
    // The tangent at a pixel's centre across a view of tangents -1..1.
    static float tangent(int p) { return -1.0f + 2.0f * (static_cast<float>(p) + 0.5f) / kSize; }

    // The sky program with its uniforms; the view looks down -z of `rot` (rows).
    static void draw_sky(const shade::SkyInputs& in, const float rot[9], float land) {
        VrGlEntryPoints& gl = bw_render_gl();
        const GLint* u = bw_render_programs().uniforms[kSky].loc;
        gl.glUseProgram(bw_render_programs().program[kSky]);
        gl.glUniform4f(u[0], -1, 1, -1, 1);
        // The matrix is stored by rows and GL expects columns, hence GL_TRUE. Without it the view
        // would turn by the inverse rotation.
        gl.glUniformMatrix3fv(u[1], 1, GL_TRUE, rot);
        gl.glUniform3f(u[2], in.horizon.x, in.horizon.y, in.horizon.z);
        gl.glUniform3f(u[3], in.zenith.x, in.zenith.y, in.zenith.z);
        gl.glUniform3f(u[4], in.sunDir.x, in.sunDir.y, in.sunDir.z);
        gl.glUniform3f(u[5], in.sunCol.x, in.sunCol.y, in.sunCol.z);
        gl.glUniform1f(u[6], in.time);
        gl.glUniform1f(u[7], in.clouds);
        gl.glUniform4f(u[8], land, 0, 0, 0);
        // These four colours stay fixed. The reference is compared only with land at 0, so they
        // need no counterpart in its inputs.
        gl.glUniform3f(u[9], 0.3f, 0.4f, 0.2f);
        gl.glUniform3f(u[10], 0.1f, 0.15f, 0.05f);
        gl.glUniform3f(u[11], 0.7f, 0.7f, 0.6f);
        gl.glUniform3f(u[12], 0.2f, 0.2f, 0.25f);
        bw_render_draw_covering_triangle();
    }
};

// Clamps and rounds to nearest, as GL does when it stores a colour in eight bits: 0.265 becomes
// 68, and anything above 1 becomes 255.
int byte(float v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); }

TEST_F(ShadingTest, SkyMatchesTheReferenceWithAndWithoutClouds) {
    const float ahead[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Tilted up 40 degrees so that most of the view is above the cloud line.
    const float c = std::cos(0.698f), s = std::sin(0.698f);
    // The centre ray (0, 0, -1) turns into (0, 0.643, -0.766), which points 40 degrees above the
    // horizon.
    const float up[9] = {1, 0, 0, 0, c, -s, 0, s, c};
    for (float clouds : {0.0f, 1.0f}) {
        shade::SkyInputs in{{0.8f, 0.87f, 0.93f}, {0.33f, 0.55f, 0.88f}, {0.3f, 0.9f, -0.3f}, {1, 0.9f, 0.8f}};
        in.sunDir = shade::normalize(in.sunDir);
        in.clouds = clouds;
        in.time = 37.0f;
        // Each cloud setting is drawn in both views and checked at four scattered pixels, sixteen
        // comparisons in all.
        for (const float* rot : {ahead, up}) {
            draw_sky(in, rot, 0.0f);
            for (auto [x, y] : {std::pair{16, 16}, std::pair{3, 28}, std::pair{29, 5}, std::pair{20, 30}}) {
                const shade::V3 t{tangent(x), tangent(y), -1};
                // The pixel's ray turned by the rows of the rotation, the same turn the program
                // gets through its uniform. If the two differed, the reference would be asked
                // about another direction than the one drawn.
                const shade::V3 d{rot[0] * t.x + rot[1] * t.y + rot[2] * t.z,
                                  rot[3] * t.x + rot[4] * t.y + rot[5] * t.z,
                                  rot[6] * t.x + rot[7] * t.y + rot[8] * t.z};
                const shade::V3 want = shade::sky(in, d);
                const auto got = pixel(x, y);
                SCOPED_TRACE(testing::Message() << "clouds " << clouds << " pixel " << x << "," << y);
                // Two steps of 255 are allowed for the difference in rounding between the graphics
                // and the processor's arithmetic. Alpha must be exact, since the sky is opaque.
                EXPECT_NEAR(got[0], byte(want.x), 2);
                EXPECT_NEAR(got[1], byte(want.y), 2);
                EXPECT_NEAR(got[2], byte(want.z), 2);
                EXPECT_EQ(got[3], 255);
            }
        }
    }
}

TEST_F(ShadingTest, StraightAtTheSunWithoutCloudsAddsTwoPointOneFiveTimesItsColour) {
    // Horizon and zenith are the same grey, so the gradient adds a constant 0.05 whatever the
    // direction. The sun's colour is small enough that the brightest channel, 0.05 + 2.15 * 0.3 =
    // 0.695, is not clipped.
    const shade::SkyInputs in{{0.05f, 0.05f, 0.05f}, {0.05f, 0.05f, 0.05f}, {0, 0, -1}, {0.1f, 0.2f, 0.3f}};
    const float ahead[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The sun straight ahead sits on a pixel corner; look at it through one
    // pixel's centre instead.
    const float tx = tangent(16), ty = tangent(16);
    // Pixel 16 has its centre at tangent -1 + 2 * 16.5 / 32 = 0.03125. A sun in exactly that
    // direction gives the full peak at the pixel that is read.
    shade::V3 sun = shade::normalize({tx, ty, -1});
    shade::SkyInputs at = in;
    at.sunDir = sun;
    draw_sky(at, ahead, 0.0f);
    const auto got = pixel(16, 16);
    EXPECT_NEAR(got[0], byte(0.05f + 2.15f * 0.1f), 1);
    EXPECT_NEAR(got[1], byte(0.05f + 2.15f * 0.2f), 1);
    EXPECT_NEAR(got[2], byte(0.05f + 2.15f * 0.3f), 1);
}

TEST_F(ShadingTest, LandOffLeavesTheGradientToTheNadirAndOnPaintsTheGround) {
    // The sun's colour is black, so only the gradient and the ground can reach the pixel.
    const shade::SkyInputs in{{0.8f, 0.87f, 0.93f}, {0.33f, 0.55f, 0.88f}, {0, 1, 0}, {0, 0, 0}};
    const float c = std::cos(-0.9f), s = std::sin(-0.9f); // looking 52 degrees down
    // The negative angle makes the centre ray's height sin(-0.9) = -0.78, well below the horizon.
    const float down[9] = {1, 0, 0, 0, c, -s, 0, s, c};
    draw_sky(in, down, 0.0f);
    const auto bare = pixel(16, 16);
    EXPECT_NEAR(bare[0], byte(0.8f), 1) << "below the horizon the horizon colour";
    EXPECT_NEAR(bare[2], byte(0.93f), 1);
    draw_sky(in, down, 1.0f);
    const auto land = pixel(16, 16);
    // The horizon's blue is 237, so the ground has to come out below about 177, far more than
    // rounding could explain.
    EXPECT_LT(land[2], bare[2] - 60) << "the ground's colour, not the sky's";
}

// Bilinear reads of the noise texture's level 0 and its box-filtered level 1.
shade::V4 noise_at(const std::vector<uint8_t>& level0, const std::vector<uint8_t>& level1, float u, float v,
                   int level) {
    const std::vector<uint8_t>& px = level ? level1 : level0;
    const int n = level ? 128 : 256;
    // Texel centres lie at half steps, so half a texel is taken off before the whole and the
    // fractional part are split. With u = 0 at level 0, x is -0.5, which gives x0 = -1 and fx =
    // 0.5: an even mix of texels -1 and 0.
    const float x = u * static_cast<float>(n) - 0.5f, y = v * static_cast<float>(n) - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto texel = [&](int tx, int ty, int c) {
        // The texture repeats. C++ keeps the sign of a remainder, so n is added before the second
        // one: -1 becomes 255 at level 0. Without that the index would fall outside the array.
        tx = ((tx % n) + n) % n;
        ty = ((ty % n) + n) % n;
        return static_cast<float>(px[(static_cast<size_t>(ty) * n + static_cast<size_t>(tx)) * 4 + c]) / 255.0f;
    };
    float out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = shade::mixf(shade::mixf(texel(x0, y0, c), texel(x0 + 1, y0, c), fx),
                             shade::mixf(texel(x0, y0 + 1, c), texel(x0 + 1, y0 + 1, c), fx), fy);
    return {out[0], out[1], out[2], out[3]};
}

TEST_F(ShadingTest, VisorMatchesTheReferenceAndIsClearAtStrengthZero) {
    // The reference reads the pixels the texture is made from, so both sides see the same noise.
    // The smaller level has to be built here, as the renderer's function returns only level 0.
    const std::vector<uint8_t> level0 = bw_render_noise_pixels();
    std::vector<uint8_t> level1(128 * 128 * 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                // k walks the 2 x 2 block, with k / 2 as the row and k % 2 as the column.
                for (int k = 0; k < 4; ++k)
                    sum += level0[((size_t(y) * 2 + size_t(k / 2)) * 256 + size_t(x) * 2 + size_t(k % 2)) * 4 + c];
                // Adding 2 before the division rounds to nearest with halves going up: a sum of 10
                // gives 3 rather than 2.
                level1[(size_t(y) * 128 + size_t(x)) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
    shade::VisorInputs in;
    // A field wider than the sky cases use: 1.4 is about 54 degrees to each side, which brings the
    // collar into the picture.
    in.tan[0] = -1.4f;
    in.tan[1] = 1.4f;
    in.tan[2] = -1.4f;
    in.tan[3] = 1.4f;
    in.eyePos = {-0.032f, 0, 0};
    in.sunHead = shade::normalize({0.3f, 0.5f, -0.8f});
    in.light = {1, 0.9f, 0.8f, 1};
    // The first value is the strength and the last the fog; both are set to 0 further down. The
    // third is the collar's angle, here -54.46 + 14 = -40.46 degrees.
    in.look = {0.6f, 0.9f, bw_render_visor_collar_degrees(-1.4f), 0.5f};
    // Captures the two pixel arrays by reference, so they have to outlive the last call of the
    // reference.
    in.noise = [&](float u, float v, int level) { return noise_at(level0, level1, u, v, level); };
    const GLuint noise = bw_render_make_noise_texture();
    // Passes the same input structure to the program that the reference gets, so a value changed
    // for one is changed for both. The target is cleared first, which keeps an earlier draw from
    // standing in for a missing one.
    auto draw = [&](const shade::VisorInputs& v) {
        VrGlEntryPoints& gl = bw_render_gl();
        const GLint* u = bw_render_programs().uniforms[kVisor].loc;
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glUseProgram(bw_render_programs().program[kVisor]);
        gl.glUniform4f(u[0], v.tan[0], v.tan[1], v.tan[2], v.tan[3]);
        gl.glUniformMatrix3fv(u[1], 1, GL_TRUE, &v.eyeRot[0][0]);
        gl.glUniform3f(u[2], v.eyePos.x, v.eyePos.y, v.eyePos.z);
        gl.glUniform4f(u[3], v.sphere.x, v.sphere.y, v.sphere.z, v.sphere.w);
        gl.glUniform3f(u[4], v.sunHead.x, v.sunHead.y, v.sunHead.z);
        gl.glUniform4f(u[5], v.light.x, v.light.y, v.light.z, v.light.w);
        gl.glUniform4f(u[6], v.look.x, v.look.y, v.look.z, v.look.w);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, noise);
        gl.glUniform1i(u[7], 0);
        bw_render_draw_covering_triangle();
    };
    draw(in);
    int compared = 0;
    for (int y = 1; y < kSize; y += 5)
        for (int x = 1; x < kSize; x += 5) {
            // Here tangent() serves as the position across the picture from -1 to 1; the field of
            // 1.4 comes from the inputs.
            const shade::V4 want = shade::visor(in, tangent(x), tangent(y));
            const auto got = pixel(x, y);
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            EXPECT_NEAR(got[0], byte(want.x), 3);
            EXPECT_NEAR(got[1], byte(want.y), 3);
            EXPECT_NEAR(got[2], byte(want.z), 3);
            EXPECT_NEAR(got[3], byte(want.w), 3);
            ++compared;
        }
    // Each axis visits 1, 6, 11, 16, 21, 26 and 31, so 7 * 7 = 49. The count keeps a changed size
    // or step from quietly comparing fewer pixels.
    EXPECT_EQ(compared, 49);
    // Straight ahead: no frame and no tint (only the fog of the glass's lower half).
    shade::VisorInputs clear = in;
    clear.look.w = 0.0f;
    // With the fog at 0 the middle of the glass has no alpha at all, though the strength is still
    // 0.6.
    EXPECT_FLOAT_EQ(shade::visor(clear, 0.0f, 0.0f).w, 0.0f);
    EXPECT_GT(shade::visor(clear, 0.0f, -0.95f).w, 0.1f) << "the collar below";
    in.look.x = 0.0f;
    in.look.w = 0.0f;
    draw(in);
    // Filled with ones, so that a read which wrote nothing could not pass for an empty picture.
    std::vector<uint8_t> all(size_t(kSize) * kSize * 4, 1);
    bw_render_gl().glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
    EXPECT_EQ(std::count(all.begin(), all.end(), 0), static_cast<long>(all.size())) << "nothing visible";
    bw_render_gl().glDeleteTextures(1, &noise);
}

// The late sky of an eye pass at the emulated headset's 756 x 840, over an
// empty world, against the reference at the eye's centre pixel.
TEST_F(VrRenderTest, LateSkyAtNoonMatchesTheReferenceAtTheEyeCentre) {
    // Fixes the hour so the sky does not depend on when the test runs. The sky is reset after the
    // variable is set and again after it is removed, so no state from noon reaches other cases.
    setenv("BRIMWATER_SKY_HOUR", "12", 1);
    runtime().noWindow = true; // the eye is read back (test_hud.cpp says why)
    bw_render_sky_reset_for_tests();
    // The supersample factor of 0.5 halves these sizes to the 756 x 840 that the check on the
    // target's width and the pixel below rely on.
    small_eyes(1512, 1680);
    runtime().settings.supersample = 0.5f;
    load_table();
    ASSERT_TRUE(bw_render_build_compositor_programs());
    ASSERT_TRUE(bw_render_ensure_eye_targets());
    ASSERT_EQ(bw_render_targets().width, 756);
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, bw_render_targets().worldFramebuffer);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClearDepth(1.0);
    // A clear leaves depth alone while depth writes are off, so the mask is turned on first. Depth
    // 1.0 everywhere is what makes the world empty.
    gl.glDepthMask(GL_TRUE);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PresentRequest r = world();
    zbtest::vrfake::advance(0.3); // past the fade from black
    testing::internal::CaptureStdout();
    bw_render_present(&r);
    testing::internal::GetCapturedStdout();
    uint8_t px[4] = {};
    // Only the read binding is changed, and it is put back to 0 afterwards.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, bw_render_targets().composeFramebuffer[0]);
    gl.glReadPixels(378, 420, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const SkyState k = bw_render_sky_at_hour();
    shade::SkyInputs in{{k.horizon[0], k.horizon[1], k.horizon[2]},
                        {k.zenith[0], k.zenith[1], k.zenith[2]},
                        {k.sunDir[0], k.sunDir[1], k.sunDir[2]},
                        {k.sunColour[0], k.sunColour[1], k.sunColour[2]}};
    in.clouds = k.clouds;
    // The scripted clock has not moved since the present, so the reference gets the same cloud
    // time as the drawn frame.
    in.time = static_cast<float>(runtime().frame.time);
    const float tx = -1.0f + 2.0f * 378.5f / 756.0f, ty = -1.0f + 2.0f * 420.5f / 840.0f;
    // The centre of pixel (378, 420) is not quite the middle of the eye: its tangents are about
    // 0.0013 and 0.0012, and the reference is asked for exactly that ray.
    const shade::V3 want = shade::sky(in, {tx, ty, -1});
    EXPECT_NEAR(px[0], byte(want.x), 2);
    EXPECT_NEAR(px[1], byte(want.y), 2);
    EXPECT_NEAR(px[2], byte(want.z), 2);
    unsetenv("BRIMWATER_SKY_HOUR");
    bw_render_sky_reset_for_tests();
}

} // namespace

namespace {

// --- The steady view and the shadow compose.

TEST_F(ShadingTest, SteadyViewShowsEyeZeroCentredAndCutToTheViewport) {
    ASSERT_TRUE(bw_render_build_reprojection_program());
    VrGlEntryPoints& gl = bw_render_gl();
    SteadyView& steady = bw_render_steady_view();
    GLuint fb = 0;
    gl.glGenFramebuffers(1, &fb);
    for (int e = 0; e < 2; ++e) {
        bw_render_make_image_texture(steady.texture[e], 64, 64);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, fb);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, steady.texture[e], 0);
        gl.glViewport(0, 0, 64, 64);
        gl.glClearColor(0.0f, 1.0f, 0.0f, 1.0f); // the right half green
        gl.glClear(GL_COLOR_BUFFER_BIT);
        // The scissor limits a clear, which the viewport does not. The first clear fills the whole
        // texture green and this one paints only columns 0 to 31 red.
        gl.glEnable(GL_SCISSOR_TEST);
        gl.glScissor(0, 0, 32, 64);
        gl.glClearColor(1.0f, 0.0f, 0.0f, 1.0f); // the left half red
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glDisable(GL_SCISSOR_TEST);
    }
    // Back to the fixture's target, which the steady view is to be drawn into and pixel() reads
    // from.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.glEnable(GL_SCISSOR_TEST); // the draw turns it off itself
    // Pixel 4 lies at -0.719 across the output; times 0.9 that is tangent -0.647, which falls 18
    // percent across the eye's picture, in the red half. Pixel 27 is its mirror image at 82
    // percent, in the green half.
    bw_render_draw_steady_view(0, 0, kSize, 18);
    // Tangents +-1: the output spans +-0.9 horizontally, so its left and
    // right thirds still fall in eye 0's halves.
    EXPECT_EQ(pixel(4, 9)[0], 255);
    EXPECT_EQ(pixel(4, 9)[1], 0);
    EXPECT_EQ(pixel(27, 9)[1], 255);
    EXPECT_EQ(pixel(27, 9)[0], 0);
    // Row 25 is above the 18 rows of the viewport, so it must still hold the zero alpha from the
    // fixture's clear.
    EXPECT_EQ(pixel(16, 25)[3], 0) << "nothing drawn beyond the viewport";
    gl.glDeleteFramebuffers(1, &fb);
    for (GLuint& t : steady.texture) gl.glDeleteTextures(1, &t);
}

// The neighbour tables take plain functions, so the values they return live at file scope, where
// the case can change them between draws.
OwnShadow g_own;
void own_shadow(OwnShadow* out) { *out = g_own; }
bool g_kept = false;
bool kept() { return g_kept; }

TEST_F(VrRenderTest, ShadowComposeNeedsAMapAStrengthAndThisFramesValuesUnlessTheWorldIsKept) {
    load_table();
    ASSERT_TRUE(bw_render_build_compositor_programs());
    ASSERT_TRUE(bw_render_ensure_eye_targets());
    VrEyeNeighbours e{};
    e.ownShadow = own_shadow;
    bw_render_set_eye_neighbours(&e);
    VrRenderNeighbours n{};
    n.keepWorldImage = kept;
    bw_render_set_neighbours(&n);
    g_kept = false;
    // Stamped with the current frame number, so the values start out fresh and a strength of 0.5
    // would draw. Only the shadow map is missing at first.
    g_own = OwnShadow{0.5f, {0.2f, 0.3f, 0.4f}, runtime().frame.frameNumber};
    PresentRequest r = world();
    GLuint map = 0;
    // Makes only a name, with no image behind it. That is enough here, because the case counts
    // draws and does not look at pixels.
    bw_render_gl().glGenTextures(1, &map);
    bw_render_gl().glBindFramebuffer(GL_FRAMEBUFFER, bw_render_targets().composeFramebuffer[0]);
    // Returns how many draws this one call added, so each expectation stands apart from the draws
    // before it.
    auto draws = [&] {
        const size_t before = vrgltest::count("glDrawArrays");
        bw_render_draw_shadow_compose(0, r);
        return vrgltest::count("glDrawArrays") - before;
    };
    EXPECT_EQ(draws(), size_t(0)) << "no shadow map";
    r.shadowMapTexture = map;
    r.shadowMapSize = 1024;
    EXPECT_EQ(draws(), size_t(1));
    // The map is still there, but its values are now one frame old, which alone stops the draw.
    g_own.frame -= 1;
    EXPECT_EQ(draws(), size_t(0)) << "values of an earlier frame";
    // Keeping the world lifts only the demand for fresh values: the same old frame number now
    // draws.
    g_kept = true;
    EXPECT_EQ(draws(), size_t(1)) << "the world kept from the last frame keeps its shadow";
    // The world is still kept here, so the missing strength by itself prevents the draw.
    g_own.strength = 0.0f;
    EXPECT_EQ(draws(), size_t(0));
    // The compose framebuffer has its depth layer back (mono: layer 0).
    auto getAttachment = reinterpret_cast<void(APIENTRY*)(GLenum, GLenum, GLenum, GLint*)>(
        SDL_GL_GetProcAddress("glGetFramebufferAttachmentParameteriv"));
    // Neither start value is an expected answer: a query that wrote nothing would leave layer at
    // -1 and fail the check for layer 0.
    GLint name = 0, layer = -1;
    getAttachment(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    getAttachment(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER, &layer);
    EXPECT_EQ(GLuint(name), bw_render_targets().depthArray);
    EXPECT_EQ(layer, 0);
    bw_render_gl().glDeleteTextures(1, &map);
}

} // namespace
