// The world pass's services: the multiview set-up on a driver without the
// extension, the stereo vertex variant and the headset fragment wrapper (its
// near-eye dither and clip read back from a compiled wrapped fragment), the
// timed shadow switches, the section marks, the copy dump's mask greys, the
// treasure window's solid surfaces, the sky at the hour and the particles
// between ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Game/hooks/vr_render.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/texture/texture_registry.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/multiview.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/particle_lerp.h"
#include "pc_port/vr_render/sky.h"
#include "pc_port/vr_render/world_hooks.h"
#include "pc_port/vr_render/world_pass.h"
#include "pc_port/vr_render/world_switches.h"
#include "tests/pc_port/vr_render/vr_render_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

namespace vrfake = zbtest::vrfake;

// Switches set for one case; the module reads them again after the reset
// that follows.
using ScopedVar = zbtest::ScopedEnv;

// Adds two things to the render fixture's set-up: GL entry points that the raw pc_gl calls below
// go through, and the table load_table fills. The derived fixtures call this SetUp first for the
// same reason.
class ServicesTest : public VrRenderTest {
protected:
    void SetUp() override {
        VrRenderTest::SetUp();
        // Entry points outlive a single case, so they are loaded only when no earlier case has
        // done it.
        if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
        load_table();
    }
};

// ---- Multiview set-up and the vertex variant ----

TEST_F(ServicesTest, NoMultiviewHereLogsOnceAndTargetsStayMono) {
    // One capture spans both multiview calls and the target set-up, so a repeat of the line from
    // any of the three would be seen.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bw_render_multiview_programs());
    EXPECT_FALSE(bw_render_multiview_programs());
    ASSERT_TRUE(bw_render_ensure_eye_targets());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "[VR] GL_OVR_multiview is missing: no stereo world\n";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    // The first and last match sit at the same offset only if the text occurs once.
    EXPECT_EQ(out.find(line), out.rfind(line)) << "logged once";
    EXPECT_NE(out.find("mono world"), std::string::npos) << out;
    EXPECT_FALSE(bw_render_targets().multiview);
    EXPECT_FALSE(bw_render_multiview_ready());
}

// The variant is made by text replacement, so the checks pin both the lines that must appear and
// the one that must be gone. The flag picks the extension: true asks for GL_OVR_multiview2 and
// adds the uVrScreenTc block, false asks for GL_OVR_multiview and leaves the block out.
TEST_F(ServicesTest, VertexVariantReplacesTheAnchorLines) {
    const std::string& base = pc_gx_ubershader_vertex_source();
    struct Case {
        bool multiview2;
        const char* extension;
        bool screenBlock;
    };
    for (const Case c : {Case{true, "#version 330\n#extension GL_OVR_multiview2 : require\n", true},
                         Case{false, "#version 330\n#extension GL_OVR_multiview : require\n", false}}) {
        SCOPED_TRACE(c.extension);
        const std::string v = bw_render_multiview_vertex_variant(base, c.multiview2);
        // A reverse search limited to offset 0 is a prefix test: it answers 0 only if the source
        // starts with this text. The #version line has to lead and the extension line has to
        // precede the declarations, so the order matters as much as the content.
        EXPECT_EQ(v.rfind(std::string(c.extension) + "layout(num_views = 2) in;\nuniform mat4 uEyeProj[2];\n"
                                                     "uniform int uVrScreenTc;\nout vec3 vVrViewPos;\n",
                          0),
                  0u);
        EXPECT_NE(v.find("vVrViewPos = worldPos.xyz; gl_Position = uEyeProj[gl_ViewID_OVR] * worldPos;"),
                  std::string::npos);
        EXPECT_EQ(v.find("gl_Position = uProjMtx * worldPos;"), std::string::npos);
        // The fog line still reads uProjMtx, so the variant must keep that uniform even though the
        // position no longer uses it.
        EXPECT_NE(v.find("vFogDist = (uProjMtx[2][3] == 0.0) ? 0.0 : length(worldPos.xyz);"), std::string::npos);
        EXPECT_EQ(v.find("if (uVrScreenTc != 0)") != std::string::npos, c.screenBlock);
    }
    std::string broken = base;
    // Cuts the first 10 characters of the anchor, leaving "n = uProjMtx * worldPos;", so the
    // replacement finds nothing to match. The answer must then be an empty string and a log line,
    // not a half-changed shader.
    broken.erase(broken.find("gl_Position = uProjMtx * worldPos;"), 10);
    testing::internal::CaptureStdout();
    EXPECT_EQ(bw_render_multiview_vertex_variant(broken, true), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[VR] the shared vertex shader changed shape: no multiview variant\n");
}

// The wrapper looks for the exact spelling "void main() {". With "main(){" there is no match and
// the text comes back untouched, so a shader meant for wrapping needs those spaces.
TEST_F(ServicesTest, WrapperRenamesTheFirstMainOnly) {
    const std::string none = "#version 140\nout vec4 fragColor;\nvoid main(){ fragColor = vec4(1.0); }\n";
    EXPECT_EQ(bw_render_wrap_fragment(none), none);
    const std::string text = "#version 140\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";
    const std::string w = bw_render_wrap_fragment(text);
    EXPECT_NE(w.find("in vec3 vVrViewPos;"), std::string::npos);
    EXPECT_NE(w.find("void pcvrGxMain() { fragColor = vec4(1.0); }"), std::string::npos);
    EXPECT_EQ(w.find("void main() {"), w.rfind("void main() {")) << "one main, the headset's";
    // GLSL needs a function declared before it is called, so the new main has to follow the
    // renamed one.
    EXPECT_GT(w.find("void main() {"), w.find("pcvrGxMain"));
}

// The bad fragment text alone is enough to fail: the result is program 0, and the message on
// stderr starts with the label passed as the last argument, here "test".
TEST_F(ServicesTest, LinkFailuresAnswerZeroWithTheDriversLog) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(bw_render_link_program(0, "#version 330\nthis is not a shader\n", "test"), 0u);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("[VR] test fragment shader failed:\n", 0), 0u) << err;
}

// Rows are indexed by y and columns by x. Each index from 0 to 15 occurs once in the 4 x 4 tile,
// which is what lets a fade drop pixels in sixteenths.
TEST(BayerIndex, TheOrderedDitherRows) {
    const int rows[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(bw_render_bayer_index(x, y), rows[y][x]) << x << "," << y;
}

// ---- A compiled wrapped fragment ----

const char* const kTestVertex = R"(#version 330
in vec3 aPos;
uniform vec3 uAt;
out vec3 vVrViewPos;
void main() {
    vVrViewPos = uAt;
    gl_Position = vec4(aPos.xy, 0.0, 1.0);
}
)";

// Draws one wrapped fragment shader into a 4 x 4 target, one pixel for each cell of the dither
// tile. The vertex shader gives all three corners the same vVrViewPos, so interpolation changes
// nothing and the 16 fragments share one view position; only their pixel coordinates differ.
class WrappedFragmentTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        const GLuint vs = pc_gl.glCreateShader(GL_VERTEX_SHADER);
        pc_gl.glShaderSource(vs, 1, &kTestVertex, nullptr);
        pc_gl.glCompileShader(vs);
        const std::string frag =
            bw_render_wrap_fragment("#version 140\nout vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n");
        program_ = bw_render_link_program(vs, frag, "test");
        // The linked program keeps its own executable, so the shader object is not needed after
        // this.
        pc_gl.glDeleteShader(vs);
        // A fatal failure here skips the test body but TearDown still runs. The names not yet
        // generated are 0 then, and GL ignores a delete of 0.
        ASSERT_NE(program_, 0u);
        pc_gl.glGenTextures(1, &texture_);
        pc_gl.glBindTexture(GL_TEXTURE_2D, texture_);
        pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        pc_gl.glGenFramebuffers(1, &framebuffer_);
        pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        pc_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        // One oversized triangle covers the whole target: its long edge runs from (3, -1) to (-1,
        // 3) and just touches the corner (1, 1), so no pixel centre is left out and no inner seam
        // exists.
        const float tri[9] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
        pc_gl.glGenVertexArrays(1, &vao_);
        pc_gl.glBindVertexArray(vao_);
        pc_gl.glGenBuffers(1, &vbo_);
        pc_gl.glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        pc_gl.glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
        pc_gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        pc_gl.glEnableVertexAttribArray(0);
        // The program must be current before glUniform calls, here and in the tests and draw,
        // because they write to the program in use.
        pc_gl.glUseProgram(program_);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // With the identity, the view position given to draw is the world position too, so the
        // clip cases can state world heights directly.
        pc_gl.glUniformMatrix4fv(at("uVrViewToWorld"), 1, GL_FALSE, identity);
    }
    void TearDown() override {
        pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        pc_gl.glUseProgram(0);
        pc_gl.glDeleteProgram(program_);
        pc_gl.glDeleteFramebuffers(1, &framebuffer_);
        pc_gl.glDeleteTextures(1, &texture_);
        pc_gl.glDeleteBuffers(1, &vbo_);
        pc_gl.glDeleteVertexArrays(1, &vao_);
        ServicesTest::TearDown();
    }
    // An unknown or optimised-out name gives location -1, and GL silently ignores writes to it. A
    // misspelt uniform therefore shows up as a wrong picture, not as a GL error.
    GLint at(const char* name) { return pc_gl.glGetUniformLocation(program_, name); }
    // Which of the 4 x 4 pixels survive a fragment at `pos` (view space).
    std::array<bool, 16> draw(float x, float y, float z) {
        pc_gl.glUniform3f(at("uAt"), x, y, z);
        pc_gl.glViewport(0, 0, 4, 4);
        // The context is shared with the renderer, so state that could hide or alter a pixel is
        // set on each draw instead of being assumed.
        pc_gl.glDisable(GL_BLEND);
        pc_gl.glDisable(GL_DEPTH_TEST);
        pc_gl.glDisable(GL_SCISSOR_TEST);
        pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Clearing to zero is what makes a discarded fragment readable: its pixel keeps red 0,
        // while the test shader writes red 1.
        pc_gl.glClearColor(0, 0, 0, 0);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT);
        pc_gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        uint8_t px[64] = {};
        pc_gl.glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, px);
        std::array<bool, 16> kept{};
        // Looks at red alone, four bytes per pixel. Index i is y * 4 + x with y counted from the
        // bottom, which matches the fragment's own window coordinates.
        for (int i = 0; i < 16; ++i) kept[size_t(i)] = px[i * 4] > 128;
        return kept;
    }
    GLuint program_ = 0, texture_ = 0, framebuffer_ = 0, vao_ = 0, vbo_ = 0;
};

// The fade runs from 0.2 to 0.6. At 0.4 it is (0.4 - 0.2) / (0.6 - 0.2) = 0.5, so 8 of 16 pixels
// stay; 0.1 lies before the start and keeps none, 0.7 lies past the end and keeps all.
TEST_F(WrappedFragmentTest, NearFadeDithersByTheBayerPositions) {
    pc_gl.glUniform2f(at("uVrNearFade"), 0.2f, 0.6f);
    struct Case {
        float distance;
        int kept; // of 16
    };
    for (const Case c : {Case{0.1f, 0}, Case{0.7f, 16}, Case{0.4f, 8}}) {
        // View space looks down negative z, so a distance becomes a negative z.
        const std::array<bool, 16> kept = draw(0, 0, -c.distance);
        int n = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool k = kept[size_t(y * 4 + x)];
                n += k ? 1 : 0;
                // An exact float comparison works because both sides come from the same literal.
                // At half fade the surviving cells must be those with index 0 to 7, not just any
                // eight.
                if (c.distance == 0.4f) {
                    EXPECT_EQ(k, bw_render_bayer_index(x, y) < 8) << x << "," << y;
                }
            }
        EXPECT_EQ(n, c.kept) << "at " << c.distance;
    }
}

TEST_F(WrappedFragmentTest, ClipCylinderBottomTopAndOff) {
    // Start and end both 0 turn the near fade off, so a missing pixel can only come from the clip.
    pc_gl.glUniform2f(at("uVrNearFade"), 0.0f, 0.0f);
    struct Case {
        const char* what;
        float clip[4], top;
        float y;
        bool kept;
    };
    // The clip holds the axis, the radius term and the bottom height. The radius term behaves as a
    // square: the fragment at x 0, z -1 lies 9 + 1 = 10 from the axis at (3, 0), more than 4,
    // while the plain distance of about 3.16 would still be inside 4. The first case has its
    // bottom at 5, above the fragment at -10, and is still kept because a radius of 0 turns off
    // that cut too.
    const Case cases[] = {
        {"radius 0: no clip, the bottom cut included", {0, 0, 0, 5}, 0, -10, true},
        {"inside, top 0: no top cut even below 0", {0, 0, 4, -20}, 0, -10, true},
        {"below the bottom", {0, 0, 4, -5}, 0, -10, false},
        {"outside the radius", {3, 0, 4, -20}, 0, -10, false},
        {"above the top", {0, 0, 4, -20}, -12, -10, false},
    };
    for (const Case& c : cases) {
        pc_gl.glUniform4f(at("uVrClip"), c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        pc_gl.glUniform1f(at("uVrClipTop"), c.top);
        // Pixel 5 is an inner one, at (1, 1). Any other would do as well, since all 16 fragments
        // have the same position.
        EXPECT_EQ(draw(0, c.y, -1.0f)[5], c.kept) << c.what;
    }
}

TEST_F(WrappedFragmentTest, EffectFadeScalesTheWholeColour) {
    // The near fade and the clip are not set here: uniforms of a freshly linked program start at
    // 0, which is off for both.
    pc_gl.glUniform3f(at("uVrEffectFade"), 1.0f, 3.0f, 1.0f);
    // Blending is off and draw reads red, so a fade that touched only alpha would leave this pixel
    // bright and fail.
    EXPECT_FALSE(draw(0, 0, -0.5f)[0]) << "nearer than the start: faded out";
    EXPECT_TRUE(draw(0, 0, -4.0f)[0]) << "beyond the end: whole";
}

// ---- Timed shadow switches and section marks ----

double g_clock = 0.0;
// Returns whatever second the case has put in g_clock, so the 30 second limit is tested without
// waiting.
double test_clock() { return g_clock; }

// A value of 1 keeps the old way on for good, 0 or no value keeps it off, and a larger number is a
// duration in seconds. The duration counts from the first query, not from start-up: with 30 and a
// first query at 100, the switch is still on at 129 and off at 131.
TEST_F(ServicesTest, ShadowSwitchesOffAlwaysAndTimed) {
    bw_render_set_switch_clock(test_clock);
    struct Case {
        const char* value;
        bool at0, at29, at31;
    };
    const Case cases[] = {{"1", true, true, true},
                          {"30", true, true, false},
                          {"0", false, false, false},
                          {"", false, false, false},
                          {nullptr, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        ScopedVar var("BRIMWATER_TEST_SHADOW_LOD", c.value);
        // Has to come after the variable is set, and also drops the start time the case before
        // left behind.
        bw_render_switches_reset_for_tests();
        g_clock = 100.0;
        testing::internal::CaptureStdout();
        EXPECT_EQ(bw_render_shadow_test(1), c.at0);
        g_clock = 129.0;
        EXPECT_EQ(bw_render_shadow_test(1), c.at29);
        g_clock = 131.0;
        EXPECT_EQ(bw_render_shadow_test(1), c.at31);
        // A second query after the limit, at the same time, checks that the end message is not
        // printed again.
        EXPECT_EQ(bw_render_shadow_test(1), c.at31);
        const std::string out = testing::internal::GetCapturedStdout();
        const bool timed = c.value && std::strcmp(c.value, "30") == 0;
        // The whole output is compared, so the untimed cases also prove that they print nothing.
        EXPECT_EQ(out, timed ? "[VR shadow] test: BRIMWATER_TEST_SHADOW_LOD's old way ends here, 30 s after the "
                               "first round shadow (the new way from now)\n"
                             : "");
        // Switch 3 stays off even while this variable holds 1, so the variable does not turn on
        // every shadow test at once.
        EXPECT_FALSE(bw_render_shadow_test(3));
    }
    bw_render_set_switch_clock(nullptr);
    // Runs after the loop's ScopedVar has gone, so later cases do not inherit the last value.
    bw_render_switches_reset_for_tests();
}

TEST_F(ServicesTest, SectionMarksCountOncePerFrameInsideAPass) {
    ScopedVar var("BRIMWATER_TEST_SECTION_PROFILE", "1");
    bw_render_switches_reset_for_tests();
    testing::internal::CaptureStdout();
    bw_render_profile_mark(3);  // outside a pass: ignored
    bw_render_profile_mark(12); // no mark 0 this frame: ignored
    ASSERT_TRUE(bw_render_ensure_eye_targets());
    bw_render_begin_world_pass();
    bw_render_profile_mark(0);
    bw_render_profile_mark(5);
    bw_render_profile_mark(5);
    bw_render_end_world_pass();
    // This mark comes after the pass has ended and still counts, because mark 0 was made in the
    // same frame. The same call before the pass was ignored.
    bw_render_profile_mark(12);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[VR section] test: the world pass's parts timed (BRIMWATER_TEST_SECTION_PROFILE)"),
              std::string::npos)
        << out;
    PcVrSectionFrame f;
    bw_render_section_frame(&f);
    // Exactly 0, 5 and 12 may be set. Checking every section also proves that the early mark 3
    // left nothing behind.
    for (int i = 0; i < kPcVrSections; ++i) EXPECT_EQ(f.marked[i], i == 0 || i == 5 || i == 12) << i;
    // Zero is allowed, since two marks can fall within one step of the clock.
    EXPECT_GE(f.cpu_ms[0], 0.0);
    bw_render_clear_frame_flags();
    bw_render_section_frame(&f);
    EXPECT_FALSE(f.marked[0]) << "the frame end clears the marks";
    bw_render_switches_reset_for_tests();
}

// ---- The copy dump's mask and the treasure window ----

TEST_F(ServicesTest, MaskDumpsAlphaAsGrey) {
    // Each alpha step is worth 60 grey levels, clamped to a byte: 3 gives 180, while 5 would give
    // 300 and stops at 255.
    EXPECT_EQ(bw_render_mask_grey(3), 180);
    EXPECT_EQ(bw_render_mask_grey(0), 0);
    EXPECT_EQ(bw_render_mask_grey(5), 255);
    // Colour is left at 0 so that any grey in the dump must come from alpha.
    const uint8_t px[4][4] = {{0, 0, 0, 3}, {0, 0, 0, 5}, {0, 0, 0, 200}, {0, 0, 0, 1}};
    GLuint mask = 0;
    pc_gl.glGenTextures(1, &mask);
    pc_gl.glBindTexture(GL_TEXTURE_2D, mask);
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    PcRoundShadowMask& m = pc_tex_registry().round_shadow;
    // The registry is shared by the whole process, so its entry is saved here and put back before
    // the texture is deleted; otherwise it would keep a dead texture name.
    const PcRoundShadowMask kept = m;
    m.texture = mask;
    zbtest::TempDir dir;
    bw_render_dump_copies((dir.path() / "cap").string().c_str());
    m = kept;
    pc_gl.glDeleteTextures(1, &mask);
    const std::string bytes = zbtest::TempDir::read(dir / "cap_shadowmask.ppm");
    const std::string head = "P6\n2 2\n255\n";
    // Four pixels of three bytes follow the header. The check is fatal because the loop below
    // indexes into the string.
    ASSERT_EQ(bytes.size(), head.size() + 12);
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    // The order also shows that rows are written as uploaded: a vertical flip would give 255, 60,
    // 180, 255.
    const int want[4] = {180, 255, 255, 60};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<uint8_t>(bytes[head.size() + size_t(i) * 3]), want[i]) << i;
}

// The level decides which phases count: unset turns on phase 1 only, 2 turns on phases 1 and 2,
// and 0 neither. Phase 0 puts the flag back. None of it acts until a world pass has begun and
// ended in the frame.
TEST_F(ServicesTest, TreasureWindowSolidOnlyInTheCanvasStage) {
    struct Case {
        const char* level;
        bool first, second;
    };
    for (const Case c : {Case{nullptr, true, false}, Case{"2", true, true}, Case{"0", false, false}}) {
        SCOPED_TRACE(c.level ? c.level : "unset");
        ScopedVar var("BRIMWATER_TEST_TREASURE_SOLID", c.level);
        bw_render_switches_reset_for_tests();
        g_gx.dst_alpha_enabled = false;
        testing::internal::CaptureStdout();
        bw_render_treasure_solid(1);
        EXPECT_FALSE(g_gx.dst_alpha_enabled) << "not in the canvas stage yet";
        ASSERT_TRUE(bw_render_ensure_eye_targets());
        bw_render_begin_world_pass();
        bw_render_end_world_pass();
        bw_render_treasure_solid(1);
        EXPECT_EQ(g_gx.dst_alpha_enabled, c.first);
        bw_render_treasure_solid(0);
        EXPECT_FALSE(g_gx.dst_alpha_enabled) << "put back";
        bw_render_treasure_solid(2);
        EXPECT_EQ(g_gx.dst_alpha_enabled, c.second);
        bw_render_treasure_solid(0);
        EXPECT_FALSE(g_gx.dst_alpha_enabled);
        // The treasure zoom's own phases reach the same switch.
        bw_hud_treasure_solid(1);
        EXPECT_EQ(g_gx.dst_alpha_enabled, c.first);
        bw_hud_treasure_solid(0);
        EXPECT_FALSE(g_gx.dst_alpha_enabled);
        // The text is thrown away, but the capture must be closed because googletest allows one
        // stdout capture at a time and the next case opens another.
        testing::internal::GetCapturedStdout();
        // Ends the frame, so the next case starts outside the canvas stage again; without it the
        // first check of that case would see the flag set.
        bw_render_clear_frame_flags();
    }
    bw_render_switches_reset_for_tests();
}

// Without a texture pack nothing waits; both counts may be asked for alone.
TEST_F(ServicesTest, PendingUploadsWithoutAPack) {
    // Starting at -1 makes a 0 afterwards proof that the call wrote it.
    int32_t pending = -1, second = -1;
    bw_render_pending_uploads(&pending, &second);
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(second, 0);
    bw_render_pending_uploads(nullptr, &second);
    bw_render_pending_uploads(&pending, nullptr);
    EXPECT_EQ(bw_render_pending_upload_count(), 0);
}

TEST_F(ServicesTest, FenceWaitsAreTakenOnce) {
    // Puts a wait into the ring's counter directly. Taking it hands over the total and clears it,
    // so a second reader in the same frame gets 0.
    pc_gx_vertex_ring().fence_wait_ms = 2.5;
    EXPECT_DOUBLE_EQ(bw_render_take_fence_wait_ms(), 2.5);
    EXPECT_DOUBLE_EQ(bw_render_take_fence_wait_ms(), 0.0);
}

// ---- The sky at the hour ----

bool g_cave = false;
// The neighbour table holds plain function pointers, which cannot carry state, so the stubs answer
// from globals that a test sets.
bool cave() { return g_cave; }
float g_day = -1.0f;
float day() { return g_day; }

// The remaining entries stay null through the value initialisation; only the cave flag and the
// time of day are supplied.
void use_sky_neighbours() {
    VrRenderNeighbours n{};
    n.inCave = cave;
    n.dayTime = day;
    bw_render_set_neighbours(&n);
}

void expect3(const float got[3], float a, float b, float c, float tol = 1e-4f) {
    EXPECT_NEAR(got[0], a, tol);
    EXPECT_NEAR(got[1], b, tol);
    EXPECT_NEAR(got[2], c, tol);
}

// The variable overrides the game's time of day. Without it the neighbour's value is used, and the
// -1 set here, which is no valid hour, gives the noon sky.
TEST_F(ServicesTest, SkyAtTheHoursOfTheDay) {
    use_sky_neighbours();
    g_cave = false;
    g_day = -1.0f;
    {
        ScopedVar var("BRIMWATER_SKY_HOUR", "7");
        bw_render_sky_reset_for_tests();
        const SkyState k = bw_render_sky_at_hour();
        expect3(k.horizon, 0.97f, 0.80f, 0.64f);
        expect3(k.zenith, 0.42f, 0.56f, 0.82f);
        EXPECT_FLOAT_EQ(k.clouds, 1.0f);
        // The y part of a unit direction is the sine of the elevation, so the arcsine gives
        // degrees above the horizon: about 10 at seven o'clock.
        EXPECT_NEAR(std::asin(k.sunDir[1]) * 180.0f / 3.14159265f, 10.0f, 0.5f);
        expect3(k.sunColour, 1.0f, 0.76f, 0.56f, 0.01f);
    }
    {
        ScopedVar var("BRIMWATER_SKY_HOUR", "12");
        bw_render_sky_reset_for_tests();
        const SkyState k = bw_render_sky_at_hour();
        expect3(k.horizon, 0.80f, 0.87f, 0.93f);
        expect3(k.zenith, 0.33f, 0.55f, 0.88f);
        expect3(k.sunColour, 1.0f, 0.97f, 0.88f);
    }
    {
        ScopedVar var("BRIMWATER_SKY_HOUR", "21");
        bw_render_sky_reset_for_tests();
        const SkyState k = bw_render_sky_at_hour();
        expect3(k.horizon, 0.55f, 0.32f, 0.33f);
        expect3(k.zenith, 0.07f, 0.09f, 0.24f);
        EXPECT_FLOAT_EQ(k.clouds, 0.3f);
        // At night the sun adds no light at all, although the sky keeps its own colours.
        expect3(k.sunColour, 0.0f, 0.0f, 0.0f);
    }
    // Stays in scope to the end of the test, so the loop below really reads g_day.
    ScopedVar none("BRIMWATER_SKY_HOUR", nullptr);
    bw_render_sky_reset_for_tests();
    const SkyState noon = bw_render_sky_at_hour();
    expect3(noon.horizon, 0.80f, 0.87f, 0.93f);
    // The pieces meet at 9, 16 and 18.
    for (float h : {9.0f, 16.0f, 18.0f}) {
        // Compares the sky just before a boundary with the sky on it. A thousandth of an hour may
        // move a colour by a hair, so a difference above 0.002 means the two pieces do not join.
        g_day = h - 0.001f;
        const SkyState a = bw_render_sky_at_hour();
        g_day = h;
        const SkyState b = bw_render_sky_at_hour();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.horizon[i], b.horizon[i], 2e-3f) << h;
    }
}

TEST_F(ServicesTest, CaveSkyIsDarkAndTheHorizonSaysOffOnce) {
    use_sky_neighbours();
    // The cave is decided before the hour: g_day may still hold a value from another test and must
    // not matter.
    g_cave = true;
    const SkyState k = bw_render_sky_at_hour();
    expect3(k.horizon, 0.03f, 0.03f, 0.04f);
    expect3(k.zenith, 0.01f, 0.01f, 0.015f);
    EXPECT_EQ(k.clouds, 0.0f);
    SkyUniforms none;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bw_render_set_sky_uniforms(none));
    EXPECT_FALSE(bw_render_set_sky_uniforms(none));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[VR] open horizon: off (no course backdrop left out here)\n");
    // g_cave is a global, so it is put back for the tests that follow.
    g_cave = false;
}

// The sky cube's eye matrices: the eye's forward at the centre, its right
// tangent at the edge, and the world's yaw turning where forward is.
TEST_F(ServicesTest, SkyCubeMatricesFollowTheYawAndTangents) {
    // The 40 floats are four tangents for each eye, left and right first, followed by two 4 x 4
    // matrices from index 8. A step of 5 walks the diagonal, so both eyes get an identity matrix.
    float views[40] = {};
    for (int eye = 0; eye < 2; ++eye) {
        views[eye * 4 + 0] = -1;
        views[eye * 4 + 1] = 1;
        views[eye * 4 + 2] = -1;
        views[eye * 4 + 3] = 1;
        for (int i = 0; i < 4; ++i) views[8 + eye * 16 + i * 5] = 1;
    }
    struct Case {
        float yaw;
        float dir[3];
        float ndcX;
    };
    // With tangents of -1 and 1, the direction (1, 0, -1) has x / -z = 1 and lands on the right
    // edge. A yaw of a quarter turn moves forward from (0, 0, -1) to (-1, 0, 0), which must then
    // be at the centre.
    for (const Case c : {Case{0, {0, 0, -1}, 0}, Case{0, {1, 0, -1}, 1}, Case{1.5707963f, {-1, 0, 0}, 0}}) {
        vrfake::runtime().mapping.yaw = c.yaw;
        float m[2][16];
        bw_render_sky_cube_matrices(views, m);
        for (int eye = 0; eye < 2; ++eye) {
            float clip[4];
            // The matrix is read by rows, and the fourth column is left out because a direction
            // has w = 0 and takes no translation.
            for (int r = 0; r < 4; ++r)
                clip[r] = m[eye][r * 4 + 0] * c.dir[0] + m[eye][r * 4 + 1] * c.dir[1] + m[eye][r * 4 + 2] * c.dir[2];
            EXPECT_NEAR(clip[0] / clip[3], c.ndcX, 1e-5f) << "yaw " << c.yaw;
            EXPECT_NEAR(clip[1] / clip[3], 0.0f, 1e-5f);
            // The divide hides the sign: a direction behind the eye would give the same centre, so
            // w is checked by itself.
            EXPECT_GT(clip[3], 0.0f) << "in front";
        }
    }
    vrfake::runtime().mapping.yaw = 0;
}

// ---- Particles between ticks ----

// A particle of the library's record that moved from `prev` to `cur`.
QPAParticleNode particle(float prev, float cur, int16_t prevAngle, int16_t curAngle) {
    // The previous values sit beside the current ones in the same record. The colours are chosen
    // for halfway checks: red 10 to 21 gives 15.5, and alpha 200 to 100 gives 150.
    QPAParticleNode n{};
    QPABaseParticle& p = n.mParticle;
    p.mPrevValid = 1;
    p.mPrevPosition.x = prev;
    p.mPosition.x = cur;
    p.mPrevScale[1] = prev;
    p.mScaleY = cur;
    p.mPrevRotation = prevAngle;
    // The current rotation is unsigned and the previous one signed; the cast keeps the bits, so
    // both describe the same angle.
    p.mRotation = static_cast<uint16_t>(curAngle);
    p.mPrevPrimary.r = 10;
    p.mPrimary.r = 21;
    p.mPrevAlpha = 200;
    p.mAlpha = 100;
    return n;
}

TEST(ParticleLerp, OneListBetweenTheStepsAndBack) {
    QPAParticleNode a = particle(0.0f, 10.0f, 0x7FF0, -0x7FF0);
    QPAParticleNode born = particle(0.0f, 10.0f, 0, 100);
    // Without valid previous values there is nothing to blend from, so the list walk must leave
    // this node alone and not pull it towards stale data.
    born.mParticle.mPrevValid = 0;
    a.mNext = &born;
    // Copied before the blend, because the blend overwrites the particle in place and the restore
    // is compared with this.
    const QPABaseParticle simulated = a.mParticle;
    bw_render_lerp_particles(&a, 0.5f, true);
    EXPECT_FLOAT_EQ(a.mParticle.mPosition.x, 5.0f);
    EXPECT_FLOAT_EQ(a.mParticle.mScaleY, 5.0f);
    // Across the half turn: 0x7FF0 + 16 wraps to -0x8000, not back through 0.
    EXPECT_EQ(static_cast<int16_t>(a.mParticle.mRotation), static_cast<int16_t>(-0x8000));
    EXPECT_EQ(a.mParticle.mPrimary.r, 16); // 15.5 rounds up
    EXPECT_EQ(a.mParticle.mAlpha, 150);
    EXPECT_FLOAT_EQ(born.mParticle.mPosition.x, 10.0f) << "a newborn is drawn where it was simulated";
    // The same call with false undoes the blend. The simulation's values have to come back
    // exactly, or the rounding would build up from frame to frame.
    bw_render_lerp_particles(&a, 0.5f, false);
    EXPECT_EQ(a.mParticle.mPosition.x, simulated.mPosition.x);
    EXPECT_EQ(a.mParticle.mScaleY, simulated.mScaleY);
    EXPECT_EQ(a.mParticle.mRotation, simulated.mRotation);
    EXPECT_EQ(std::memcmp(&a.mParticle.mPrimary, &simulated.mPrimary, 4), 0) << "restored bit for bit";
    EXPECT_EQ(a.mParticle.mAlpha, simulated.mAlpha);
    for (const float f : {0.0f, 1.0f}) {
        bw_render_lerp_particles(&a, f, true);
        EXPECT_FLOAT_EQ(a.mParticle.mPosition.x, f == 0.0f ? 0.0f : 10.0f);
        EXPECT_EQ(static_cast<int16_t>(a.mParticle.mRotation), f == 0.0f ? 0x7FF0 : -0x7FF0);
        bw_render_lerp_particles(&a, f, false);
    }
}

// Each colour byte rounds to nearest, whichever lanes the processor takes
// them in: a grid of byte pairs and fractions against the rule.
TEST(ParticleLerp, ColourBytesRoundToNearest) {
    // Sixteen start values, from 0 to 255 in steps of 17, are tried at each fraction. The end
    // value shifts by 41 per lane, so bytes landing in the wrong lane would give a wrong result.
    for (const float f : {0.1f, 0.37f, 0.5f, 0.99f}) {
        for (int from = 0; from <= 255; from += 17) {
            QPAParticleNode n{};
            QPABaseParticle& p = n.mParticle;
            p.mPrevValid = 1;
            uint8_t prev[8], cur[8];
            for (int i = 0; i < 8; ++i) {
                prev[i] = static_cast<uint8_t>(from);
                cur[i] = static_cast<uint8_t>((from * 7 + i * 41) % 256);
            }
            // Lanes 0 to 3 are the primary colour and 4 to 7 the environment colour, which the
            // check reads back as one run of eight bytes.
            std::memcpy(&p.mPrevPrimary, prev, 4);
            std::memcpy(&p.mPrevEnv, prev + 4, 4);
            std::memcpy(&p.mPrimary, cur, 4);
            std::memcpy(&p.mEnv, cur + 4, 4);
            bw_render_lerp_particles(&n, f, true);
            uint8_t got[8];
            std::memcpy(got, &p.mPrimary, 4);
            std::memcpy(got + 4, &p.mEnv, 4);
            for (int i = 0; i < 8; ++i) {
                // Adding 0.5 and cutting off the fraction rounds to nearest, since the blend is
                // never negative. From 17 to 160 at 0.5 the sum is 71.5 + 17 + 0.5 = 89.
                const int want = static_cast<int>((float(cur[i]) - float(prev[i])) * f + float(prev[i]) + 0.5f);
                EXPECT_EQ(got[i], want) << from << " lane " << i << " at " << f;
            }
        }
    }
}

uint64_t g_section = 0;
float g_tick = 0.0f;
// Stub for the frame number; the fixture's frame method raises it so that each draw counts as a
// new frame.
uint64_t section() { return g_section; }
float tick() { return g_tick; }

// Builds the smallest group that exercises both lists: one emitter with one particle and one
// child. The state and the tick counter live in the fixture, so a test can place a simulation step
// between any two frames by changing ticks_.
class TickLerpTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        VrRenderNeighbours n{};
        n.sectionFrame = section;
        n.tickFraction = tick;
        bw_render_set_neighbours(&n);
        g_section = 0;
        p_ = particle(0.0f, 10.0f, 0, 0);
        child_ = particle(0.0f, 20.0f, 0, 0);
        // With one node, first and last are the same, and its null next pointer ends the walk.
        emitter_.mParticles.mFirst = emitter_.mParticles.mLast = &p_;
        emitter_.mChildren.mFirst = emitter_.mChildren.mLast = &child_;
        group_.append(&emitter_.mLink);
    }
    void TearDown() override {
        // Unlinks the emitter while it and the list both still exist.
        group_.remove(&emitter_.mLink);
        ServicesTest::TearDown();
    }
    // One frame of the group's draw at tick fraction `f`: the position drawn.
    float frame(float f) {
        // The new frame number and fraction must be in place before the blend, which asks for them
        // through the neighbours.
        ++g_section;
        g_tick = f;
        bw_render_lerp_groups(&group_, 1, ticks_, state_, 0, true);
        // Read between the two calls, the only moment at which the blended position is in the
        // particle.
        const float drawn = p_.mParticle.mPosition.x;
        bw_render_lerp_groups(&group_, 1, ticks_, state_, 0, false);
        EXPECT_FLOAT_EQ(p_.mParticle.mPosition.x, 10.0f);
        return drawn;
    }
    QPAParticleNode p_{}, child_{};
    QPABaseEmitter emitter_;
    QSUPtrList group_;
    QPALerpState state_;
    uint32_t ticks_ = 0; // the manager's tick counter
};

TEST_F(TickLerpTest, HoldsUntilAStepThenFollowsTheFraction) {
    EXPECT_FLOAT_EQ(frame(0.5f), 10.0f) << "no step since the manager was made";
    ticks_ = 1; // a simulation step
    EXPECT_FLOAT_EQ(frame(0.25f), 5.0f) << "the fraction the frame before took";
    EXPECT_FLOAT_EQ(frame(0.75f), 10.0f) << "ran back without a step: held";
    EXPECT_FLOAT_EQ(frame(1.0f), 10.0f) << "held until the next step";
    ticks_ = 2;
    EXPECT_FLOAT_EQ(frame(0.0f), 10.0f) << "fraction 1: the simulated values";
    ticks_ = 3;
    EXPECT_FLOAT_EQ(frame(0.4f), 0.0f) << "fraction 0: the previous step's values";
    // No step is needed here: the frame before was given 0.4, which is further on than the 0
    // before it, so the position follows to 4.
    EXPECT_FLOAT_EQ(frame(0.6f), 4.0f);
    EXPECT_FLOAT_EQ(child_.mParticle.mPosition.x, 20.0f) << "the child list is restored too";
    // Out-of-range groups are passed over.
    bw_render_lerp_groups(&group_, 1, ticks_, state_, 3, true);
    // Group 3 of a list of one must not be reached, so the particle keeps its simulated position.
    EXPECT_FLOAT_EQ(p_.mParticle.mPosition.x, 10.0f);
    bw_render_particle_tick_lerp(nullptr, 0, true); // no manager: nothing
}

TEST_F(TickLerpTest, SwitchOrVrOffDrawsAsSimulated) {
    ticks_ = 1;
    // Gives the state a frame to start from before the switches are tried; the position drawn is
    // not checked.
    frame(0.5f);
    vrfake::runtime().backend = pcvr::Backend::Flat;
    EXPECT_FLOAT_EQ(frame(0.5f), 10.0f);
    // The headset is turned on again first, so the next check depends on the switch alone.
    vrfake::runtime().backend = pcvr::Backend::Emulated;
    ScopedVar var("BRIMWATER_TEST_NO_PTCL_LERP", "");
    bw_render_particle_lerp_reset_for_tests();
    EXPECT_FLOAT_EQ(frame(0.5f), 10.0f);
    EXPECT_FLOAT_EQ(child_.mParticle.mPosition.x, 20.0f);
    // The ScopedVar lasts until the end of the test, after the reset below. Unsetting the variable
    // by hand keeps that reset from finding the switch still set.
    unsetenv("BRIMWATER_TEST_NO_PTCL_LERP");
    bw_render_particle_lerp_reset_for_tests();
}

} // namespace
