// Fixed-function GL state: which GL calls each request makes (through the
// counting shim over the entry-point table), the redundant-call caches, and
// what a quad drawn under the translator's blend and depth state looks like.
#include <SDL_opengl.h>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_fixed.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/pc_port/gx/gx_test.h"
#include "tests/support/child_process.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_fixture.h"

using namespace gxtest;

namespace {

// Sends fixed-function requests and reads back the GL calls they cause, with a recorder placed
// over the entry-point table. A case clears the record, makes a request, then looks up calls by
// name, order and argument; an empty record shows that a cache swallowed a repeat. GxFixed loads
// the table when first needed, with the recorder taken off beforehand, then puts the recorder on
// and resets g_gx_backend around the case. The caches and counters live in g_gx, where raising
// gl_epoch makes a cached request count as new. The quad case takes the recorder off and checks
// pixels instead, and two cases run themselves again in a child process.
bool gl_ready() {
    static bool loaded = false;
    if (!zbtest::gl_context()) return false;
    if (!loaded) {
        gltest::uninstall();
        loaded = pc_gx_load_gl_entry_points() == 0 || pc_gl_loaded();
    }
    return loaded;
}

// The cases start from a back end that has not started (each starts it in
// its record as it needs, and leaves it so): a drawing case of the program
// that comes later starts its own again. The GL errors the cases before left
// unread are taken first.
class GxFixed : public GxTest {
protected:
    // The order matters: old errors are read before the recorder goes in, and the record is
    // emptied last, so a case starts from nothing. A failed ASSERT here skips the case body but
    // not TearDown, which therefore also runs when install() was never reached.
    void SetUp() override {
        GxTest::SetUp();
        ASSERT_TRUE(gl_ready()) << "needs a display with GL 3.3 (run under xvfb-run)";
        g_gx_backend = GXBackend{};
        while (pc_gl.glGetError() != GL_NO_ERROR) {}
        gltest::install();
        gltest::clear();
    }
    void TearDown() override {
        // Taken off before the base class cleans up, so that whatever GL it calls does not go
        // through the recorder.
        gltest::uninstall();
        g_gx_backend = GXBackend{};
        GxTest::TearDown();
    }
};

// Integer argument number index of the nth call of that name, counting both from 0. A call or
// argument that is not there gives -1, which none of the expected values equals, so a missing call
// fails the comparison instead of crashing on a null pointer.
int64_t arg(const char* name, size_t index, size_t nth = 0) {
    const gltest::GlCall* c = gltest::find(name, nth);
    if (!c || index >= c->ints.size()) return -1;
    return c->ints[index];
}

TEST_F(GxFixed, RepeatedBlendModeMakesNoCalls) {
    // Factors 4 and 5 become source alpha and one minus source alpha. The logic op has to be
    // switched off as well, because GL ignores blending while GL_COLOR_LOGIC_OP is enabled.
    GXSetBlendMode(GX_BM_BLEND, 4, 5, 3);
    EXPECT_EQ(gltest::count("glEnable"), 1u);
    EXPECT_EQ(arg("glEnable", 0), GL_BLEND);
    EXPECT_EQ(arg("glBlendFunc", 0), GL_SRC_ALPHA);
    EXPECT_EQ(arg("glBlendFunc", 1), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(arg("glBlendEquation", 0), GL_FUNC_ADD);
    EXPECT_EQ(arg("glDisable", 0), GL_COLOR_LOGIC_OP);
    // Taken after the first request has gone through. The repeat must move neither number: besides
    // sending no GL, it must not end the batch being collected.
    const uint64_t changes = g_gx.gl_state_changes, flushes = pc_gx_flush_batch_count();
    gltest::clear();
    GXSetBlendMode(GX_BM_BLEND, 4, 5, 3);
    EXPECT_EQ(gltest::total(), 0u);
    EXPECT_EQ(g_gx.gl_state_changes, changes);
    EXPECT_EQ(pc_gx_flush_batch_count(), flushes);
    // A new epoch sends the same request again.
    ++g_gx.gl_epoch;
    GXSetBlendMode(GX_BM_BLEND, 4, 5, 3);
    EXPECT_EQ(gltest::count("glBlendFunc"), 1u);
}

TEST_F(GxFixed, BlendFactorsFollowTheTablesAndDestinationAlpha) {
    struct Case {
        uint32_t pixel_format, src, dst;
        int64_t gl_src, gl_dst;
    };
    // Source and destination factors go through separate tables: 2 is the destination colour as a
    // source factor but the source colour as a destination factor. RGB8 stores no alpha, so
    // destination alpha counts as 1 there: source factor 6 becomes GL_ONE and 7 becomes GL_ZERO,
    // where RGBA6 keeps the GL_DST_ALPHA forms. The out-of-range 9 falls back to GL_ONE for the
    // source and GL_ZERO for the destination.
    const Case cases[] = {
        {GX_PF_RGB8_Z24, 6, 5, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {GX_PF_RGBA6_Z24, 6, 5, GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {GX_PF_RGB8_Z24, 7, 7, GL_ZERO, GL_ZERO},
        {GX_PF_RGBA6_Z24, 7, 6, GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA},
        {GX_PF_RGB8_Z24, 2, 2, GL_DST_COLOR, GL_SRC_COLOR},
        {GX_PF_RGB8_Z24, 3, 3, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR},
        {GX_PF_RGB8_Z24, 9, 9, GL_ONE, GL_ZERO},
        {GX_PF_RGB8_Z24, 0, 1, GL_ZERO, GL_ONE},
    };
    for (const Case& c : cases) {
        GXSetPixelFormat(c.pixel_format, 0);
        // Cleared after the format change, so that only the blend request is looked at. The first
        // two rows ask for the same factors under different formats, and the second must still
        // find a glBlendFunc: the format counts towards whether a request is new.
        gltest::clear();
        GXSetBlendMode(GX_BM_BLEND, c.src, c.dst, 0);
        EXPECT_EQ(arg("glBlendFunc", 0), c.gl_src) << c.src << " " << c.dst << " pf " << c.pixel_format;
        EXPECT_EQ(arg("glBlendFunc", 1), c.gl_dst) << c.src << " " << c.dst << " pf " << c.pixel_format;
    }
}

TEST_F(GxFixed, SubtractLogicAndNone) {
    // Subtraction ignores the factors passed in: 4 and 5 are given, yet both GL factors must be
    // GL_ONE. The equation is read from the second glBlendEquation of the request.
    GXSetBlendMode(GX_BM_SUBTRACT, 4, 5, 0);
    EXPECT_EQ(arg("glBlendEquation", 0, 1), GL_FUNC_REVERSE_SUBTRACT);
    EXPECT_EQ(arg("glBlendFunc", 0), GL_ONE);
    EXPECT_EQ(arg("glBlendFunc", 1), GL_ONE);
    EXPECT_EQ(arg("glEnable", 0), GL_BLEND);

    struct Case {
        uint32_t op;
        int64_t gl_op;
    };
    // Op 20 lies outside the sixteen logic ops and falls back to GL_COPY; the others are looked
    // up, such as 6 for GL_XOR. Logic op and blending are both disabled first, in that order,
    // which is why GL_BLEND is the second glDisable, and then the logic op alone is enabled.
    for (Case c :
         {Case{20, GL_COPY}, Case{0, GL_CLEAR}, Case{6, GL_XOR}, Case{15, GL_SET}, Case{12, GL_COPY_INVERTED}}) {
        gltest::clear();
        GXSetBlendMode(GX_BM_LOGIC, 0, 0, c.op);
        EXPECT_EQ(arg("glLogicOp", 0), c.gl_op) << c.op;
        EXPECT_EQ(arg("glDisable", 0, 1), GL_BLEND);
        EXPECT_EQ(arg("glEnable", 0), GL_COLOR_LOGIC_OP);
    }
    gltest::clear();
    // Mode 7 is none of the known modes and acts as no blending: both features are disabled and
    // nothing is enabled.
    GXSetBlendMode(7, 4, 5, 0);
    EXPECT_EQ(gltest::count("glEnable"), 0u);
    EXPECT_EQ(arg("glDisable", 0, 1), GL_BLEND);
}

TEST_F(GxFixed, OldSubtractSwitch) {
    // The parent only starts this same case again with the variable in the child's environment and
    // checks the exit code, so its own environment stays as it was. The lines after this block run
    // in the child alone.
    if (!zbtest::is_child()) {
        zbtest::ChildOptions opt;
        opt.env["BRIMWATER_TEST_OLD_SUBTRACT"] = "";
        zbtest::ChildResult r = zbtest::run_self("GxFixed.OldSubtractSwitch", opt);
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        return;
    }
    // GL_FUNC_SUBTRACT is source minus destination, the opposite order to the
    // GL_FUNC_REVERSE_SUBTRACT expected without the variable.
    GXSetBlendMode(GX_BM_SUBTRACT, 0, 0, 0);
    EXPECT_EQ(arg("glBlendEquation", 0, 1), GL_FUNC_SUBTRACT);
    // Hands a failed expectation to the parent, which sees nothing but the exit code and the
    // output.
    if (::testing::Test::HasFailure()) std::exit(1);
}

TEST_F(GxFixed, CullAndDepth) {
    struct Cull {
        uint32_t mode;
        int64_t face; // -1: culling off
    };
    // The order of the rows is part of the test. Modes 3 and 2 both cull GL_BACK, yet the second
    // must send its calls again, so the cache compares the requested mode and not the GL face. The
    // unknown mode 9 culls GL_BACK and is cached as 9, which the repeat after the loop relies on.
    for (Cull c : {Cull{3, GL_BACK}, Cull{2, GL_BACK}, Cull{1, GL_FRONT}, Cull{0, -1}, Cull{9, GL_BACK}}) {
        gltest::clear();
        GXSetCullMode(c.mode);
        if (c.face < 0) {
            EXPECT_EQ(arg("glDisable", 0), GL_CULL_FACE);
            EXPECT_EQ(gltest::count("glCullFace"), 0u);
        } else {
            EXPECT_EQ(arg("glEnable", 0), GL_CULL_FACE);
            EXPECT_EQ(arg("glCullFace", 0), c.face) << c.mode;
        }
    }
    gltest::clear();
    GXSetCullMode(9); // same as the cache
    EXPECT_EQ(gltest::total(), 0u);

    gltest::clear();
    // Compare function 9 is out of range and falls back to GL_LEQUAL. The third argument switches
    // depth writes.
    GXSetZMode(1, 9, 0);
    EXPECT_EQ(arg("glEnable", 0), GL_DEPTH_TEST);
    EXPECT_EQ(arg("glDepthFunc", 0), GL_LEQUAL);
    EXPECT_EQ(arg("glDepthMask", 0), GL_FALSE);
    gltest::clear();
    GXSetZMode(1, GX_CMP_GREATER, 1);
    EXPECT_EQ(arg("glDepthFunc", 0), GL_GREATER);
    EXPECT_EQ(arg("glDepthMask", 0), GL_TRUE);
    gltest::clear();
    // With the test off the compare function has no effect, so no glDepthFunc is sent, but the
    // write mask still follows the request.
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    EXPECT_EQ(arg("glDisable", 0), GL_DEPTH_TEST);
    EXPECT_EQ(gltest::count("glDepthFunc"), 0u);
    EXPECT_EQ(arg("glDepthMask", 0), GL_FALSE);
    gltest::clear();
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    EXPECT_EQ(gltest::total(), 0u);
}

TEST_F(GxFixed, DepthChangeEndsTheOpenPrimitiveFirst) {
    use_float_positions();
    GXBegin(GX_PRIM_TRIANGLES, 0, 6);
    vertex(0, 0);
    // Read before the change, because the submission must carry the generation its vertex was
    // issued under. One vertex of the announced six is enough for a depth change to submit the
    // primitive.
    const uint32_t gen = g_gx.state_gen;
    const uint64_t flushes = pc_gx_flush_batch_count();
    GXSetZMode(1, GX_CMP_LESS, 1);
    ASSERT_EQ(submissions().size(), 1u);
    EXPECT_EQ(submissions()[0].state_gen, gen);
    EXPECT_EQ(pc_gx_flush_batch_count(), flushes + 1);
    EXPECT_EQ(g_gx.gl_state_changes, 1u);
}

TEST_F(GxFixed, DestinationAlphaAndWriteMasks) {
    GXSetPixelFormat(GX_PF_RGBA6_Z24, 0);
    GXSetBlendMode(GX_BM_BLEND, 4, 5, 0);
    const uint32_t ugen = g_gx.uniform_gen;
    gltest::clear();
    // 128 is stored as 128/255, about 0.502. The colour factors stay those of the blend mode,
    // while the alpha pair GL_ONE, GL_ZERO writes the source alpha as it is; a plain glBlendFunc
    // would mix it with what the target holds. The value itself reaches the draw as a uniform,
    // hence the new uniform generation.
    GXSetDstAlpha(1, 128);
    EXPECT_EQ(g_gx.uniform_gen, ugen + 1);
    EXPECT_FLOAT_EQ(g_gx.dst_alpha_value, 128.0f / 255.0f);
    const gltest::GlCall* sep = gltest::find("glBlendFuncSeparate");
    ASSERT_NE(sep, nullptr);
    EXPECT_EQ(sep->ints, (std::vector<int64_t>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO}));
    gltest::clear();
    GXSetDstAlpha(1, 128);
    EXPECT_EQ(gltest::total(), 0u);
    EXPECT_EQ(g_gx.uniform_gen, ugen + 1);
    GXSetDstAlpha(1, 64); // a new value: new uniforms, same blend
    EXPECT_EQ(g_gx.uniform_gen, ugen + 2);
    EXPECT_EQ(gltest::count("glBlendFuncSeparate"), 0u);
    // Switching it off goes back to one pair of factors for colour and alpha. The record was last
    // cleared before the repeated request, so this is the only glBlendFunc in it.
    GXSetDstAlpha(0, 64);
    EXPECT_EQ(gltest::count("glBlendFunc"), 1u);
    gltest::clear();
    GXSetDstAlpha(0, 99); // off stays off whatever the value
    EXPECT_EQ(gltest::total(), 0u);

    gltest::clear();
    GXSetColorUpdate(1); // already on
    EXPECT_EQ(gltest::total(), 0u);
    // Colour writes go off alone here: the alpha mask stays 1, unlike on the HUD canvas at the end
    // of this case.
    GXSetColorUpdate(0);
    EXPECT_EQ(gltest::find("glColorMask")->ints, (std::vector<int64_t>{0, 0, 0, 1}));
    GXSetColorUpdate(1);
    GXSetColorUpdate(2); // a different byte: GL once more, true both times
    EXPECT_EQ(gltest::count("glColorMask"), 3u);
    EXPECT_TRUE(g_gx.color_update);
    GXSetAlphaUpdate(0);
    // The record is not cleared between these requests, so the index counts on: 0 to 2 are the
    // three colour updates, 3 is this one, 4 switches alpha back on, and 5 is the colour update on
    // the canvas, where alpha goes off too although its own update is on.
    EXPECT_EQ(gltest::find("glColorMask", 3)->ints, (std::vector<int64_t>{1, 1, 1, 0}));
    zbtest::fake::gx::vr_render().hud_canvas = true; // the canvas writes alpha with the colour
    GXSetAlphaUpdate(1);
    GXSetColorUpdate(0);
    EXPECT_EQ(gltest::find("glColorMask", 5)->ints, (std::vector<int64_t>{0, 0, 0, 0}));
}

TEST_F(GxFixed, HudCanvasReadsDestinationAlphaAsTheBlendConstant) {
    GXSetPixelFormat(GX_PF_RGBA6_Z24, 0);
    zbtest::fake::gx::vr_render().hud_canvas = true;
    struct Case {
        bool constant;
        uint32_t src, dst;
        std::vector<int64_t> factors;
    };
    // Without the constant, row one still reads the target's alpha, and its alpha pair adds up
    // coverage: 0.5 drawn over 0.5 gives 0.5 + 0.5 * (1 - 0.5) = 0.75. With the constant set, the
    // factors that read destination alpha turn into the constant ones, for colour and alpha alike.
    // In the last row neither 4 nor 5 reads destination alpha, so the constant changes nothing.
    const Case cases[] = {
        {false, 6, 7, {GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA}},
        {true, 6, 7, {GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA, GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA}},
        {true, 4, 7, {GL_SRC_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA}},
        {true, 4, 5, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA}},
    };
    for (const Case& c : cases) {
        g_gx.canvas_blend_constant_set = c.constant;
        // The first two rows make the same request and differ only in the flag, which is no
        // argument of GXSetBlendMode. A new epoch makes sure that the request is sent again.
        ++g_gx.gl_epoch;
        gltest::clear();
        GXSetBlendMode(GX_BM_BLEND, c.src, c.dst, 0);
        const gltest::GlCall* sep = gltest::find("glBlendFuncSeparate");
        ASSERT_NE(sep, nullptr);
        EXPECT_EQ(sep->ints, c.factors) << c.constant << " " << c.src << " " << c.dst;
    }
}

TEST_F(GxFixed, ForeignGlRunsOnlyInTheStereoWorldPass) {
    // Static, because the callback is a lambda without captures and could not reach a local
    // otherwise. It is set to 0 separately so that repeating the case in one process starts
    // afresh.
    static int runs = 0;
    runs = 0;
    auto cb = [](void* user) -> int {
        ++runs;
        return *static_cast<int*>(user);
    };
    int value = 7;
    // Outside the stereo world pass the callback is not called and the result is 0.
    EXPECT_EQ(pc_gx_run_foreign_gl(cb, &value), 0);
    EXPECT_EQ(runs, 0);

    // Modes are set before the pass so that the caches hold something: the calls found after the
    // callback can then only be these same modes sent again.
    GXSetZMode(1, GX_CMP_LESS, 1);
    GXSetBlendMode(GX_BM_BLEND, 4, 5, 0);
    GXSetCullMode(GX_CULL_FRONT);
    zbtest::fake::gx::vr_render().stereo_world_pass = true;
    // These names are written straight into the caches and were not generated by GL. The program
    // and the texture must be forgotten, while 11 must be bound as the vertex array before the
    // callback's own GL work can disturb it or go without one.
    g_gx.bound_program = 5;
    g_gx_backend.bound_textures[3] = 9;
    g_gx_backend.main_vertex_array = 11;
    const uint32_t epoch = g_gx.gl_epoch, ugen = g_gx.uniform_gen;
    gltest::clear();
    EXPECT_EQ(pc_gx_run_foreign_gl(cb, &value), 7);
    // A null callback gives 0 and leaves the rest alone: over both calls the epoch and the uniform
    // generation go up by one only.
    EXPECT_EQ(pc_gx_run_foreign_gl(nullptr, &value), 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(arg("glActiveTexture", 0), GL_TEXTURE0);
    EXPECT_EQ(arg("glBindVertexArray", 0), 11);
    EXPECT_EQ(arg("glUseProgram", 0), 0);
    EXPECT_EQ(gltest::count("glColorMask"), 1u);
    // The caches went stale: all three modes were sent again.
    EXPECT_EQ(arg("glDepthFunc", 0), GL_LESS);
    EXPECT_EQ(arg("glBlendFunc", 0), GL_SRC_ALPHA);
    EXPECT_EQ(arg("glCullFace", 0), GL_FRONT);
    EXPECT_EQ(g_gx.bound_program, 0u);
    EXPECT_EQ(g_gx_backend.bound_textures[3], 0u);
    EXPECT_EQ(g_gx.gl_epoch, epoch + 1);
    EXPECT_EQ(g_gx.uniform_gen, ugen + 1);
    g_gx_backend = GXBackend{};
}

TEST_F(GxFixed, InvalidateForgetsBindingsOnceTheBackEndRuns) {
    // With the back end not started there are no bindings to forget, so no GL is called.
    pc_gx_invalidate_gl_state();
    EXPECT_EQ(gltest::total(), 0u);
    // The back end is only marked as started, with an active render target on framebuffer 0, so
    // that the invalidation has a framebuffer to bind again and a scissor test to switch on.
    g_gx_backend.started = true;
    g_gx_backend.render_target_active = true;
    g_gx_backend.render_target_framebuffer = 0;
    g_gx_backend.last_key_valid = true;
    const uint32_t gen = g_gx.state_gen, epoch = g_gx.gl_epoch;
    pc_gx_invalidate_gl_state();
    // Argument 1 of glBindTexture is the texture name, and 0 unbinds.
    EXPECT_EQ(arg("glBindTexture", 1), 0);
    EXPECT_EQ(arg("glUseProgram", 0), 0);
    EXPECT_EQ(arg("glBindFramebuffer", 0), GL_FRAMEBUFFER);
    EXPECT_EQ(arg("glEnable", 0), GL_SCISSOR_TEST);
    EXPECT_EQ(g_gx.state_gen, gen + 1);
    EXPECT_EQ(g_gx.gl_epoch, epoch + 1);
    EXPECT_FALSE(g_gx_backend.last_key_valid);
    g_gx_backend = GXBackend{};
    // Takes back the scissor test that the invalidation switched on, which would otherwise clip
    // later drawing.
    pc_gl.glDisable(GL_SCISSOR_TEST);
}

TEST_F(GxFixed, FixedStateRoundTrip) {
    // Blend mode 2 is the logic mode here, so op 6 must come back as GL_XOR, and cull mode 1 as
    // GL_FRONT.
    GXSetZMode(0, 2, 1);
    GXSetBlendMode(2, 1, 0, 6);
    GXSetCullMode(1);
    PcGxFixedState saved{};
    pc_gx_get_fixed_state(&saved);
    EXPECT_EQ(saved.z_func, 2);
    EXPECT_EQ(saved.logic_op, 6);
    EXPECT_EQ(saved.cull_mode, 1);
    // All three modes are moved away from the saved ones. If one were left equal, the restore
    // would meet its cache and send nothing for it.
    GXSetZMode(1, 3, 1);
    GXSetBlendMode(0, 1, 0, 3);
    GXSetCullMode(2);
    gltest::clear();
    pc_gx_restore_fixed_state(&saved);
    EXPECT_EQ(gltest::count("glDisable"), 3u); // depth test, logic op off first, then blending
    EXPECT_EQ(arg("glLogicOp", 0), GL_XOR);
    EXPECT_EQ(arg("glCullFace", 0), GL_FRONT);
}

TEST_F(GxFixed, ClearsUseTheCopyClearValues) {
    // Only the depth is set here; the 0.15 expected for blue comes from the clear colour the fake
    // already holds.
    zbtest::fake::gx::present().copy_clear.depth = 0.5f;
    // GL cuts glClear to the scissor box while this test is on, so the copy has to switch it off
    // for a full clear and put it back.
    pc_gl.glEnable(GL_SCISSOR_TEST);
    gltest::clear();
    GXCopyDisplay(nullptr, 0);
    EXPECT_EQ(gltest::count("glClear"), 0u);
    GXCopyDisplay(nullptr, 1);
    EXPECT_EQ(arg("glClear", 0), GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_DOUBLE_EQ(gltest::find("glClearDepth")->floats[0], 0.5);
    EXPECT_NEAR(gltest::find("glClearColor")->floats[2], 0.15, 1e-6);
    EXPECT_EQ(arg("glEnable", 0), GL_SCISSOR_TEST); // back on as it was
    const uint32_t gen = g_gx.state_gen, epoch = g_gx.gl_epoch;
    gltest::clear();
    // glClear obeys the depth mask: with depth writes off it would leave the depth buffer as it
    // was. Sending the mask outside GXSetZMode leaves that cache out of step with GL, so the epoch
    // must go up.
    pc_gx_clear_depth();
    EXPECT_EQ(arg("glDepthMask", 0), GL_TRUE);
    EXPECT_EQ(arg("glClear", 0), GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(g_gx.state_gen, gen + 1);
    EXPECT_EQ(g_gx.gl_epoch, epoch + 1);
}

TEST_F(GxFixed, TextureStatisticsSkipMissingOutputs) {
    // The counters become 10 to 14. A null output is passed over without shifting the rest, so the
    // third still receives 12 and the fifth 14.
    for (int k = 0; k < 5; ++k) zbtest::fake::gx::texture().cache_counters[k] = 10 + k;
    uint64_t entries = 0, peak = 0, uploads = 0;
    pc_gx_get_texture_stats(&entries, nullptr, &peak, nullptr, &uploads);
    EXPECT_EQ(entries, 10u);
    EXPECT_EQ(peak, 12u);
    EXPECT_EQ(uploads, 14u);
    uint32_t x = 1, y = 1, w = 1, h = 1;
    GXSetScissor(8, 16, 320, 240);
    GXGetScissor(&x, &y, &w, &h);
    EXPECT_EQ(x, 8u);
    EXPECT_EQ(h, 240u);
}

// A tiny program of the test's own, drawing one flat-coloured quad at a depth.
class QuadPainter {
public:
    QuadPainter() {
        const char* vs =
            "#version 330 core\nlayout(location = 0) in vec2 p;\nuniform float z;\n"
            "void main() { gl_Position = vec4(p, z, 1.0); }\n";
        const char* fs = "#version 330 core\nuniform vec4 c;\nout vec4 o;\nvoid main() { o = c; }\n";
        program_ = pc_gl.glCreateProgram();
        for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            GLuint s = pc_gl.glCreateShader(type);
            pc_gl.glShaderSource(s, 1, &text, nullptr);
            pc_gl.glCompileShader(s);
            pc_gl.glAttachShader(program_, s);
            // Deleting an attached shader only marks it; GL frees it together with the program.
            pc_gl.glDeleteShader(s);
        }
        pc_gl.glLinkProgram(program_);
        GLint linked = 0;
        pc_gl.glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        pc_gl.glGenVertexArrays(1, &vao_);
        pc_gl.glBindVertexArray(vao_);
        pc_gl.glGenBuffers(1, &vbo_);
        pc_gl.glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
    ~QuadPainter() {
        pc_gl.glDeleteBuffers(1, &vbo_);
        pc_gl.glDeleteVertexArrays(1, &vao_);
        pc_gl.glDeleteProgram(program_);
    }
    // Corners are in clip space with w = 1, so under the default depth range z becomes (z + 1) /
    // 2: -0.5 is stored as 0.25, 0 as 0.5 and 0.5 as 0.75. Program, vertex array and buffer are
    // bound again on each call, since other code may have bound its own in between.
    void draw(float x0, float y0, float x1, float y1, float z, float r, float g, float b, float a) {
        const float quad[12] = {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1};
        pc_gl.glUseProgram(program_);
        pc_gl.glBindVertexArray(vao_);
        pc_gl.glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        pc_gl.glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
        pc_gl.glEnableVertexAttribArray(0);
        pc_gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        pc_gl.glUniform1f(pc_gl.glGetUniformLocation(program_, "z"), z);
        pc_gl.glUniform4f(pc_gl.glGetUniformLocation(program_, "c"), r, g, b, a);
        pc_gl.glDrawArrays(GL_TRIANGLES, 0, 6);
    }

private:
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
};

TEST_F(GxFixed, QuadsReadBackBlendedAndDepthTested) {
    gltest::uninstall();
    // GL as the translator's reset state assumes it (earlier cases changed it
    // behind the reset), and no error left over from them.
    while (pc_gl.glGetError() != GL_NO_ERROR) {}
    const int w = zbtest::gl_width(), h = zbtest::gl_height();
    pc_gl.glViewport(0, 0, w, h);
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glDisable(GL_COLOR_LOGIC_OP);
    pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    QuadPainter painter;
    // Opaque black at depth 1.0, the farthest value, so the first quad passes everywhere it is
    // drawn.
    zbtest::fake::gx::present().copy_clear = PcGxCopyClear{{0, 0, 0, 1}, 1.0f};
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(1, GX_CMP_LEQUAL, 1);
    GXSetBlendMode(GX_BM_NONE, 1, 0, 3);
    GXCopyDisplay(nullptr, 1);

    // An opaque red quad over the left half, near.
    painter.draw(-1, -1, 0, 1, -0.5f, 1, 0, 0, 1);
    // Half-transparent blue over everything, farther and without depth writes.
    GXSetZMode(1, GX_CMP_LESS, 0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRC_ALPHA, GX_BL_INV_SRC_ALPHA, 0);
    painter.draw(-1, -1, 1, 1, 0.0f, 0, 0, 1, 0.5f);
    // One sample from the middle of each half. On the left the blue quad's depth 0.5 is not less
    // than the red 0.25; on the right it is less than the cleared 1.0, and 0.5 * 255 gives about
    // 128.
    const auto left = zbtest::gl_read_pixel(w / 4, h / 2);
    const auto right = zbtest::gl_read_pixel(3 * w / 4, h / 2);
    EXPECT_EQ(left[0], 255); // the blue quad failed the depth test there
    EXPECT_EQ(left[2], 0);
    EXPECT_EQ(right[0], 0);
    EXPECT_NEAR(right[2], 128, 2); // blended half way over black

    // The blue quad wrote no depth: an opaque green one farther back still
    // lands on the right, not on the left.
    GXSetBlendMode(GX_BM_NONE, 1, 0, 3);
    painter.draw(-1, -1, 1, 1, 0.5f, 0, 1, 0, 1);
    EXPECT_EQ(zbtest::gl_read_pixel(3 * w / 4, h / 2)[1], 255);
    EXPECT_EQ(zbtest::gl_read_pixel(w / 4, h / 2)[0], 255);
    EXPECT_EQ(zbtest::gl_read_pixel(w / 4, h / 2)[1], 0);

    // Reverse subtraction: destination minus source.
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    GXSetBlendMode(GX_BM_SUBTRACT, 0, 0, 0);
    // The right half holds green 255 and the source is 0.25 * 255, about 64, which leaves 191.
    // With the operands the other way round the result would clamp to 0.
    painter.draw(-1, -1, 1, 1, 0.0f, 0, 0.25f, 0, 0);
    EXPECT_NEAR(zbtest::gl_read_pixel(3 * w / 4, h / 2)[1], 191, 2);
    EXPECT_EQ(pc_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GxFixed, BatchVertexLayout) {
    GLuint vao = 0, vbo = 0;
    // A core profile refuses glVertexAttribPointer without a bound vertex array, and also a
    // non-zero offset without a bound array buffer, so both are made first to keep the error check
    // at the end meaningful.
    pc_gl.glGenVertexArrays(1, &vao);
    pc_gl.glBindVertexArray(vao);
    pc_gl.glGenBuffers(1, &vbo);
    pc_gl.glBindBuffer(GL_ARRAY_BUFFER, vbo);
    gltest::clear();
    pc_gx_bind_batch_vertex_layout();
    ASSERT_EQ(gltest::count("glVertexAttribPointer"), 9u);
    struct Want {
        int64_t location, size, offset;
    };
    // In the order of the calls, not of the locations: location 2 comes before 1. Offsets follow
    // from the float counts, four bytes each: 3 floats end at 12, 3 more at 24, 4 at 40, four
    // pairs at 72, and the last single at 76 ends at 80, the stride.
    const Want want[] = {{0, 3, 0},  {2, 3, 12}, {1, 4, 24}, {3, 2, 40}, {4, 2, 48},
                         {5, 2, 56}, {6, 2, 64}, {7, 1, 72}, {8, 1, 76}};
    for (size_t k = 0; k < 9; ++k) {
        const gltest::GlCall* c = gltest::find("glVertexAttribPointer", k);
        EXPECT_EQ(c->ints[0], want[k].location);
        EXPECT_EQ(c->ints[1], want[k].size);
        EXPECT_EQ(c->ints[2], GL_FLOAT);
        EXPECT_EQ(c->ints[3], GL_FALSE);
        EXPECT_EQ(c->ints[4], 80);
        EXPECT_EQ(c->ints[5], want[k].offset);
    }
    EXPECT_EQ(pc_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    pc_gl.glDeleteBuffers(1, &vbo);
    pc_gl.glDeleteVertexArrays(1, &vao);
}

// A plain TEST, because the GxFixed fixture would load the entry points. That lasts for the whole
// process, so only a child of its own can be sure to begin without them.
TEST(GxNoGl, SettersWithoutAContextLeaveGlAlone) {
    // Before the back end starts there is no entry-point table: requests are
    // kept, GL is not called.
    if (!zbtest::is_child()) {
        zbtest::ChildResult r = zbtest::run_self("GxNoGl.SettersWithoutAContextLeaveGlAlone");
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        return;
    }
    GXSetBlendMode(1, 4, 5, 0);
    GXSetZMode(1, 3, 0);
    GXSetCullMode(1);
    GXSetColorUpdate(0);
    GXCopyDisplay(nullptr, 1);
    pc_gx_clear_depth();
    // The requests must still be kept in g_gx although no GL went out. Getting this far without a
    // crash is the other half of the check.
    if (g_gx.blend_src != 4 || g_gx.z_update != 0 || g_gx.color_update) std::exit(2);
}

} // namespace
