// The draw preparation's choices that show in GL calls: the fast-path code,
// texture binding, the stage-count switch, the uniform-write check, the
// state-key check and the HUD canvas's blend constant.
#include <SDL_opengl.h>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_draw.h"
#include "pc_port/gx/gx_fixed.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/pc_port/gx/gx_draw_test.h"
#include "tests/support/child_process.h"
#include "tests/support/gl_call_counter.h"

using namespace gxtest;

namespace {

// Fixture for draws that go through the ubershader, with GL calls recorded from an empty log in
// each test.
class GxDrawPrep : public GxDrawTest {
protected:
    // The order matters: the base set-up and the ubershader switch may send GL calls of their own,
    // so the log is cleared last and the exact counts in the tests cover only what the test body
    // does.
    void SetUp() override {
        GxDrawTest::SetUp();
        use_ubershader_only();
        gltest::install();
        gltest::clear();
    }
};

// Walks the whole log without stopping at a match, so the latest write to the location wins. The
// result is -999 when no glUniform1i call named that location.
int64_t last_1i_at(int32_t location) {
    int64_t v = -999;
    for (const gltest::GlCall& c : gltest::calls())
        if (c.name == "glUniform1i" && c.ints.size() == 2 && c.ints[0] == location) v = c.ints[1];
    return v;
}

// Each row sets up stage 0 and expects one code: 1 for the texture, 2 for the rasterised colour, 3
// for their product and 0 for no fast path. With the TEV formula d + (1-c)*a + c*b, where 15 is
// zero, 8 the texture and 10 the rasterised colour, the row {15, 8, 10, 15} gives 0 + 0 +
// rasterised * texture, hence 3.
TEST_F(GxDrawPrep, FastPathCodes) {
    struct Case {
        const char* what;
        // The map takes part in the choice: the same modulate inputs give 3 from map 0 but 0 from
        // map 1, and the rasterised colour gives 2 only when the stage names no map.
        uint32_t map;
        uint32_t c[4];
        uint32_t a[4];
        int stages;
        int code;
    };
    const Case cases[] = {
        {"texture alone", 0, {15, 15, 15, 8}, {7, 7, 7, 4}, 1, 1},
        {"texture alone, a side", 0, {8, 15, 15, 15}, {4, 7, 7, 7}, 1, 1},
        {"rasterised alone", GX_TEXMAP_NONE, {15, 15, 15, 10}, {7, 7, 7, 5}, 1, 2},
        {"rasterised needs no texture", 0, {15, 15, 15, 10}, {7, 7, 7, 5}, 1, 0},
        {"modulate", 0, {15, 8, 10, 15}, {7, 4, 5, 7}, 1, 3},
        {"modulate from map 1", 1, {15, 8, 10, 15}, {7, 4, 5, 7}, 1, 0},
        {"two stages", 0, {15, 8, 10, 15}, {7, 4, 5, 7}, 2, 0},
    };
    for (const Case& c : cases) {
        // Starts each row from the same state, so that nothing set for the row before can decide
        // the code.
        reset_all();
        GXSetTevStageCount(static_cast<uint8_t>(c.stages));
        GXSetTevOrder(0, GX_TEXCOORD0, c.map, GX_CHAN_COLOR0A0);
        GXSetTevColorInputs(0, c.c[0], c.c[1], c.c[2], c.c[3]);
        GXSetTevAlphaInputs(0, c.a[0], c.a[1], c.a[2], c.a[3]);
        EXPECT_EQ(pc_gx_fast_path_code(), c.code) << c.what;
    }
    // A bias makes the stage not plain.
    reset_all();
    GXSetTevColorOp(0, GX_TEV_ADD, GX_TEV_BIAS_ADD_HALF, 0, 1, GX_TEVREG_PREV);
    EXPECT_EQ(pc_gx_fast_path_code(), 0);
}

// Stage 0 samples map 2, for which no texture was loaded. The draw must then bind name 0 on unit 2
// instead of leaving the old texture there to be sampled.
TEST_F(GxDrawPrep, MapWithoutTextureBindsZeroOnItsUnit) {
    GXSetTevOrder(0, GX_TEXCOORD0, 2, GX_CHAN_COLOR0A0);
    // A nonzero record makes the bind of 0 a real change; the second half of the test shows that
    // no bind is made when the record already says 0.
    g_gx_backend.bound_textures[2] = 77; // what the unit held
    draw_quad({1, 2, 3, 255});
    ASSERT_EQ(gltest::count("glBindTexture"), 1u);
    EXPECT_EQ(gltest::find("glActiveTexture", 0)->ints[0], GL_TEXTURE2);
    EXPECT_EQ(gltest::find("glBindTexture", 0)->ints[1], 0);
    EXPECT_EQ(gltest::find("glActiveTexture", 1)->ints[0], GL_TEXTURE0) << "unit 0 active again";
    EXPECT_EQ(g_gx_backend.bound_textures[2], 0u);
    // Bound already: the next draw binds nothing.
    pc_gx_state_touched();
    gltest::clear();
    draw_quad({1, 2, 3, 255});
    EXPECT_EQ(gltest::count("glBindTexture"), 0u);
}

// The log is not cleared between the two draws, so a total that stays at 1 means the second draw
// added no bind.
TEST_F(GxDrawPrep, SecondProgramBindIsSkipped) {
    pc_gx_invalidate_gl_state(); // other code bound a program of its own
    gltest::clear();
    draw_quad({1, 2, 3, 255});
    EXPECT_EQ(gltest::count("glUseProgram"), 1u) << "the ubershader is bound again once";
    pc_gx_state_touched();
    draw_quad({1, 2, 3, 255});
    EXPECT_EQ(gltest::count("glUseProgram"), 1u);
}

// Colour writes are off and a destination alpha is set, so the draw changes alpha only. The alpha
// 51 reaches GL as 51 / 255 = 0.2 in the fourth blend constant component.
TEST_F(GxDrawPrep, HudCanvasAlphaOnlyDrawSetsTheBlendConstant) {
    zbtest::fake::gx::vr_render().hud_canvas = true;
    GXSetColorUpdate(0);
    GXSetDstAlpha(1, 51);
    // Read after the setters, so the later check for epoch + 1 counts only what the draw itself
    // adds.
    const uint32_t epoch = g_gx.gl_epoch;
    gltest::clear();
    draw_quad({1, 2, 3, 255});
    ASSERT_EQ(gltest::count("glBlendColor"), 1u);
    EXPECT_NEAR(gltest::find("glBlendColor")->floats[3], 0.2, 1e-6);
    EXPECT_TRUE(g_gx.canvas_blend_constant_set);
    EXPECT_EQ(g_gx.gl_epoch, epoch + 1);
    draw_quad({1, 2, 3, 255});
    EXPECT_EQ(gltest::count("glBlendColor"), 1u) << "the same constant is not set again";
}

// ---- switches read once: children ----

TEST(GxDrawPrepChild, Run) {
    // In an ordinary run the switches are not set and the expected output would not appear, so the
    // body runs only in a process started by the parent test.
    if (!zbtest::is_child()) GTEST_SKIP() << "runs as a child of GxDrawPrepSwitches";
    reset_all();
    ASSERT_TRUE(draw_ready());
    gltest::install();
    gltest::clear();
    // Asks for four stages while the parent sets a limit of two; the uniform printed below must
    // therefore be 2.
    GXSetTevStageCount(4);
    draw_quad({1, 2, 3, 255});
    std::printf("[test] uNumStages=%lld\n",
                static_cast<long long>(last_1i_at(pc_gx_ubershader_locations().loc[kUNumStages])));
    // An int written to a float uniform: GL refuses it.
    const int32_t float_location = pc_gx_ubershader_locations().loc[kUDstAlpha];
    // Both the generation and the value change on each pass, so no write is a repeat that could be
    // skipped, and all 45 reach the check.
    for (int i = 0; i < 45; ++i) {
        pc_gx_bump_uniform_gen();
        pc_gx_uniform1i(float_location, i);
    }
    std::printf("[test] rejections=%u\n", pc_gx_uniform_rejections());
    // A state change behind the translator's back, once the key of the
    // merged primitives is cached.
    use_positions_and_colors();
    // Sends three vertices whatever number it announces, so an argument of 6 produces the count
    // mismatch that the parent looks for.
    auto triangle = [](uint16_t announced) {
        GXBegin(GX_PRIM_TRIANGLES, 0, announced);
        for (int i = 0; i < 3; ++i) {
            GXPosition3f(static_cast<float>(i), 0, 0);
            GXColor4u8(1, 1, 1, 255);
        }
        GXEnd();
    };
    triangle(6); // short: told with ZIBBET_VERBOSE
    triangle(3);
    // Writing the field directly leaves the cached key as it was, so the next triangle is the one
    // that exposes the difference.
    g_gx.alpha_comp0 = 4; // no setter ran
    triangle(3);
    std::fflush(stdout);
    gltest::uninstall();
}

// One child covers four switches, as they do not disturb each other's output. Uniform reports are
// read from stdout, the state-key and vertex-count reports from stderr.
TEST(GxDrawPrepSwitches, StageLimitUniformCheckKeyCheckAndCountMismatch) {
    zbtest::ChildOptions opt;
    opt.env = {{"ZIBBET_MAX_STAGES", "2"}, {"ZIBBET_GL_CHECK", "1"},     {"ZIBBET_STATEKEY_CHECK", "1"},
               {"ZIBBET_VERBOSE", "1"},    {"ZIBBET_SHADER_CACHE", "0"}, {"ZIBBET_TEV_SPECIALIZE", "0"}};
    opt.timeout_ms = 120000;
    const zbtest::ChildResult r = zbtest::run_self("GxDrawPrepChild.Run", opt);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("[test] uNumStages=2"), std::string::npos) << r.out;
    const std::string report = "write to location ";
    size_t lines = 0;
    // Counts the reports by searching again from one character past each hit.
    for (size_t at = r.out.find("[PC GX uniform] 1i " + report); at != std::string::npos;
         at = r.out.find("[PC GX uniform] 1i " + report, at + 1))
        ++lines;
    // Printing stops at 41 but counting goes on, which is why the child still prints 45
    // rejections.
    EXPECT_EQ(lines, 41u) << "only the first 41 rejections are told";
    EXPECT_NE(r.out.find("that location holds 'uDstAlpha'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[test] rejections=45"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("[PC GX statekey] state changed without state_touched()"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[PC GX] immediate vertex-count mismatch: primitive=0x90 fmt=0 expected=6 got=3"),
              std::string::npos)
        << r.err;
}

} // namespace

namespace {

TEST(GxDrawPrepChild, NoUniformCache) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs as a child of GxDrawPrepSwitches";
    reset_all();
    ASSERT_TRUE(draw_ready());
    // glUniform calls act on the program in use, and no draw runs here to bind one.
    pc_gl.glUseProgram(g_gx_backend.ubershader_program);
    gltest::install();
    gltest::clear();
    const int32_t location = pc_gx_ubershader_locations().loc[kUNumStages];
    pc_gx_uniform1i(location, 5);
    pc_gx_uniform1i(location, 5);
    // Location -1 stands for a uniform the program does not have; this write must be dropped
    // before it reaches GL.
    pc_gx_uniform1i(-1, 5);
    std::printf("[test] calls=%zu\n", gltest::count("glUniform1i"));
    std::fflush(stdout);
    gltest::uninstall();
}

TEST(GxDrawPrepSwitches, WithoutTheCacheEveryWriteReachesGl) {
    zbtest::ChildOptions opt;
    opt.env = {{"ZIBBET_NO_UNIFORM_CACHE", ""}, {"ZIBBET_SHADER_CACHE", "0"}};
    opt.timeout_ms = 120000;
    const zbtest::ChildResult r = zbtest::run_self("GxDrawPrepChild.NoUniformCache", opt);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    // Two calls are the two equal writes. One would mean the repeat was held back, three that the
    // write to location -1 went through.
    EXPECT_NE(r.out.find("[test] calls=2"), std::string::npos) << r.out;
}

} // namespace
