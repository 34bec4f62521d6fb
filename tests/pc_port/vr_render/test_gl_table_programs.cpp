// The GL table's resolution, the compositor programs with their failures,
// the noise texture and the player-shadow switch.
#include <cstdlib>
#include <string>

#include <SDL.h>

#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/programs.h"
#include "tests/pc_port/vr_render/vr_render_fixture.h"
#include "tests/support/child_process.h"

namespace {

using GlTableTest = VrRenderTest;

TEST_F(GlTableTest, OnlyBlendEquationMissingIsOneLineAndNotAllFound) {
    // The counter's lookup answers nothing for a refused name, as a driver without that function
    // would. The names have to be set before load_table, which does the lookups.
    vrgltest::counter().refused = {"glBlendEquation"};
    const std::string out = load_table();
    EXPECT_EQ(out, "[VR] missing GL entry point glBlendEquation\n");
    // tried and allFound are separate: the table has been looked up, yet it may not be used for
    // drawing.
    EXPECT_TRUE(bw_render_gl().tried);
    EXPECT_FALSE(bw_render_gl().allFound);
}

TEST_F(GlTableTest, MissingOptionalOnesAreSilent) {
    // Neither function is needed: the noise texture does with one level and the world is drawn
    // without multiview, so their absence is not logged and allFound stays true.
    vrgltest::counter().refused = {"glGenerateMipmap", "glFramebufferTextureMultiviewOVR"};
    EXPECT_EQ(load_table(), "");
    EXPECT_TRUE(bw_render_gl().allFound);
}

TEST_F(GlTableTest, MissingRequiredOnesAreNamedInTableOrder) {
    // Refused in another order than the one expected below, so the lines must follow the table and
    // not this list.
    vrgltest::counter().refused = {"glUniform3f", "glGenFramebuffers", "glTexImage3D"};
    EXPECT_EQ(load_table(),
              "[VR] missing GL entry point glGenFramebuffers\n"
              "[VR] missing GL entry point glTexImage3D\n"
              "[VR] missing GL entry point glUniform3f\n");
    EXPECT_FALSE(bw_render_gl().allFound);
}

// The driver here lists no GL_OVR_multiview; SDL would still answer the name.
TEST_F(GlTableTest, MultiviewOnlyWhenTheExtensionIsListed) {
    EXPECT_EQ(load_table(), "");
    EXPECT_TRUE(bw_render_gl().allFound);
    EXPECT_NE(SDL_GL_GetProcAddress("glFramebufferTextureMultiviewOVR"), nullptr)
        << "the lookup itself answers for absent names";
    EXPECT_EQ(bw_render_gl().glFramebufferTextureMultiviewOVR, nullptr);
}

TEST_F(GlTableTest, ProgramsBuildOnceAndAnswerTrue) {
    load_table();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bw_render_build_compositor_programs());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (int i = 0; i < kProgramCount; ++i) EXPECT_NE(bw_render_programs().program[i], 0u) << "program " << i + 1;
    EXPECT_NE(bw_render_programs().overlayVertexArray, 0u);
    EXPECT_NE(bw_render_programs().gloveIndexBuffer[1], 0u);
    // A uniform the program does not have gets location -1, while 0 is a valid location.
    EXPECT_GE(bw_render_programs().uniforms[kColour].loc[0], 0) << "uMvp";
    // From here the calls are counted anew: the second build has to find the programs already
    // there and create none.
    vrgltest::clear_calls();
    EXPECT_TRUE(bw_render_build_compositor_programs());
    EXPECT_EQ(vrgltest::count("glCreateProgram"), 0u);
    // The reprojection program is built by a call of its own and kept apart from the array of the
    // others.
    EXPECT_TRUE(bw_render_build_reprojection_program());
    EXPECT_NE(bw_render_reprojection().program, 0u);
}

// A broken stage leaves 0 (the failed object deleted), and only programs 1
// and 7 decide the answer.
struct BrokenCase {
    // The index of the program to break, and what the build is then expected to answer.
    int program;
    bool answer;
};
class BrokenProgramTest : public VrRenderTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenProgramTest, FailedProgramIsZero) {
    load_table();
    // Replaces the fragment source before the build. The stage fails to compile and the link
    // without it fails too, hence the two lines looked for below.
    bw_render_programs_override_fragment(GetParam().program, "#version 330 core\nthis is not glsl\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(bw_render_build_compositor_programs(), GetParam().answer);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[VR] compositor shader failed: "), std::string::npos);
    EXPECT_NE(out.find("[VR] compositor program failed to link: "), std::string::npos);
    EXPECT_EQ(bw_render_programs().program[GetParam().program], 0u);
    // Just the failed program is deleted; the loop then checks that the build went on with the
    // others, before and after it.
    EXPECT_EQ(vrgltest::count("glDeleteProgram"), 1u);
    for (int i = 0; i < kProgramCount; ++i) {
        if (i != GetParam().program) {
            EXPECT_NE(bw_render_programs().program[i], 0u) << "program " << i + 1;
        }
    }
}

// Without the textured quad or the colour program the build answers false; without the sky or the
// shadow compose program it still answers true, and users of those must expect a program of 0.
INSTANTIATE_TEST_SUITE_P(Programs, BrokenProgramTest,
                         testing::Values(BrokenCase{kTexturedQuad, false}, BrokenCase{kColour, false},
                                         BrokenCase{kSky, true}, BrokenCase{kShadowCompose, true}));

TEST_F(GlTableTest, ReprojectionAfterAFailedLinkAnswersFalse) {
    load_table();
    // kProgramCount is one past the last index of the array, and here it names the reprojection
    // program.
    bw_render_programs_override_fragment(kProgramCount, "#version 330 core\nbroken\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bw_render_build_reprojection_program());
    // The failure is remembered: two calls, but a single link, so a broken program does not cost a
    // compile and a log line each time it is asked for.
    EXPECT_FALSE(bw_render_build_reprojection_program()) << "not tried again";
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(bw_render_reprojection().program, 0u);
    EXPECT_EQ(vrgltest::count("glLinkProgram"), 1u);
}

TEST_F(GlTableTest, NoiseTiles) {
    const std::vector<uint8_t> px = bw_render_noise_pixels();
    ASSERT_EQ(px.size(), 256u * 256u * 4u);
    // The lattice wraps: the step from column 255 to column 0 is as small as
    // any step inside the texture.
    int worstWrap = 0, worstInside = 0;
    for (int y = 0; y < 256; ++y)
        for (int c = 0; c < 4; ++c) {
            const auto at = [&](int x) { return int(px[(size_t(y) * 256 + size_t(x)) * 4 + size_t(c)]); };
            // With repeat wrapping, column 0 is drawn right after column 255, so a larger step
            // here would show as a seam between the tiles.
            worstWrap = std::max(worstWrap, std::abs(at(0) - at(255)));
            for (int x = 1; x < 256; ++x) worstInside = std::max(worstInside, std::abs(at(x) - at(x - 1)));
        }
    EXPECT_LE(worstWrap, worstInside);
    // An image of one flat value would pass the comparison above with 0 on both sides; this makes
    // sure that there is noise at all.
    EXPECT_GT(worstInside, 0);
    // Channel 0 has 4 cells a side: at each lattice point the noise is 0, so
    // the byte is the integer part of 0.5 x 255 + 0.5.
    EXPECT_EQ(px[0], 128);
    // 256 pixels over 4 cells make 64 a cell, so (64, 64) is a lattice point like (0, 0), and 0.5
    // x 255 + 0.5 = 128 again.
    EXPECT_EQ(px[(64u * 256u + 64u) * 4u], 128);
}

TEST_F(GlTableTest, NoiseWithoutMipmapsHasOneLinearLevel) {
    vrgltest::counter().refused = {"glGenerateMipmap"};
    load_table();
    const GLuint tex = bw_render_make_noise_texture();
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(vrgltest::count("glGenerateMipmap"), 0u);
    // Fetched from SDL here, as the test needs this query to read the filter and the wrapping
    // back.
    auto getTexParameteriv =
        reinterpret_cast<void(APIENTRY*)(GLenum, GLenum, GLint*)>(SDL_GL_GetProcAddress("glGetTexParameteriv"));
    bw_render_gl().glBindTexture(GL_TEXTURE_2D, tex);
    // level1 starts at -1, so the 0 expected below has to come from GL, which reports width 0 for
    // a level that was never given an image.
    GLint minFilter = 0, wrap = 0, level1 = -1;
    getTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    getTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    bw_render_gl().glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1);
    bw_render_gl().glBindTexture(GL_TEXTURE_2D, 0);
    bw_render_gl().glDeleteTextures(1, &tex);
    // A minifying filter that uses mipmaps would make a texture with a single level incomplete,
    // and sampling it would then give black.
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(wrap, GL_REPEAT);
    EXPECT_EQ(level1, 0) << "no second level";
}

// The switch is read once a process, so each value runs in a fresh run of
// this program (a forked child would keep what an earlier case of the
// parent read).
struct ShadowCase {
    // The text of the environment variable, the player's own shadow setting, and whether the
    // shadow should be off with the two together.
    const char* value;
    bool settingOn;
    bool off;
};
class PlayerShadowSwitchTest : public testing::TestWithParam<ShadowCase> {};

TEST_P(PlayerShadowSwitchTest, TestSwitchOrSetting) {
    const ShadowCase c = GetParam();
    // One body plays both parts: the parent starts this same case again as a child, and the child
    // comes in here.
    if (zbtest::is_child()) {
        zbtest::vrfake::reset();
        zbtest::vrfake::runtime().settings.playerShadow = c.settingOn;
        // The answer travels as the exit code, 1 for off. Leaving at once also keeps the child out
        // of the parent's part below, where it would start another child.
        std::exit(bw_render_player_shadow_off() ? 1 : 0);
    }
    zbtest::ChildOptions opt;
    opt.env["BRIMWATER_TEST_NO_PLAYER_SHADOW"] = c.value;
    const zbtest::ChildResult r = zbtest::run_this_case(opt);
    EXPECT_TRUE(r.exited_with(c.off ? 1 : 0)) << c.value << "\n" << r.err;
}

// Of these texts "1" alone switches the shadow off: "0" and "yes" leave it on while the setting is
// on. In the last case it is off because of the setting, whatever the variable says.
INSTANTIATE_TEST_SUITE_P(Values, PlayerShadowSwitchTest,
                         testing::Values(ShadowCase{"1", true, true}, ShadowCase{"0", true, false},
                                         ShadowCase{"yes", true, false}, ShadowCase{"yes", false, true}));

} // namespace
