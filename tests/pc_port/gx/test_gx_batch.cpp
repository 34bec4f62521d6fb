// Batching and the vertex ring: which glDrawArrays calls a sequence of
// primitives makes (through the counting shim), what a change of state
// draws, and how the ring grows, wraps and survives a fence that never
// signals (each ring mode in a child process of its own).
#include <SDL.h>
#include <SDL_opengl.h>

#include <cmath>
#include <cstring>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_draw.h"
#include "pc_port/gx/gx_draw_timing.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_regs.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/pc_port/gx/gx_draw_test.h"
#include "tests/support/child_process.h"
#include "tests/support/gl_call_counter.h"

using namespace gxtest;

namespace {

class GxBatch : public GxDrawTest {
protected:
    void SetUp() override {
        GxDrawTest::SetUp();
        use_ubershader_only();
        gltest::install();
        gltest::clear();
    }
};

int64_t draw_arg(size_t nth, size_t index) {
    const gltest::GlCall* c = gltest::find("glDrawArrays", nth);
    return c && index < c->ints.size() ? c->ints[index] : -1;
}

TEST_F(GxBatch, EqualQuadsAreOneDraw) {
    draw_quad({1, 2, 3, 255}, false);
    draw_quad({4, 5, 6, 255}, false);
    EXPECT_EQ(gltest::count("glDrawArrays"), 0u);
    pc_gx_flush_batch();
    ASSERT_EQ(gltest::count("glDrawArrays"), 1u);
    EXPECT_EQ(draw_arg(0, 0), GL_TRIANGLES);
    EXPECT_EQ(draw_arg(0, 2), 12);
    EXPECT_EQ(pc_gx_batch_stats().draws, 1u);
}

TEST_F(GxBatch, QuadThenLineStripAreTwoDraws) {
    draw_quad({1, 2, 3, 255}, false);
    line_strip();
    pc_gx_flush_batch();
    ASSERT_EQ(gltest::count("glDrawArrays"), 2u);
    EXPECT_EQ(draw_arg(0, 0), GL_TRIANGLES);
    EXPECT_EQ(draw_arg(1, 0), GL_LINES);
    EXPECT_EQ(draw_arg(1, 2), 4); // the strip of three as two lines
}

TEST_F(GxBatch, TevSetterWaitsForTheNextPrimitiveAViewportFlushesAtOnce) {
    draw_quad({1, 2, 3, 255}, false);
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_HALF);
    EXPECT_EQ(gltest::count("glDrawArrays"), 0u) << "only the key changed";
    draw_quad({1, 2, 3, 255}, false);
    EXPECT_EQ(gltest::count("glDrawArrays"), 1u) << "the next submission found another key";
    GXSetViewport(0, 0, 320, 240, 0, 1);
    EXPECT_EQ(gltest::count("glDrawArrays"), 2u) << "a viewport change draws the batch first";
}

TEST_F(GxBatch, FiveVerticesAfterFourAnnouncedDrawFour) {
    use_positions_and_colors();
    GXBegin(GX_PRIM_QUADS, 0, 4);
    for (int i = 0; i < 5; ++i) {
        GXPosition3f(static_cast<float>(i), 0.0f, 0.0f);
        GXColor4u8(255, 255, 255, 255);
    }
    GXEnd();
    pc_gx_flush_batch();
    ASSERT_EQ(gltest::count("glDrawArrays"), 1u);
    EXPECT_EQ(draw_arg(0, 2), 6);
}

TEST_F(GxBatch, FullScreenQuadWhilePillarboxedIsDrawnAlone) {
    zbtest::fake::gx::present().pillarbox = true;
    draw_quad({1, 2, 3, 255}, false);
    EXPECT_EQ(gltest::count("glDrawArrays"), 1u) << "drawn before the pillarbox comes back";
    EXPECT_TRUE(zbtest::fake::gx::present().pillarbox);
    EXPECT_EQ(zbtest::fake::gx::present().pillarbox_changes, 2);
}

TEST_F(GxBatch, CaptureModeDrawsNothingAndKeepsTheRing) {
    const size_t offset = pc_gx_vertex_ring().write_offset;
    zbtest::fake::gx::vr_render().capture_mode = true;
    draw_quad({1, 2, 3, 255});
    EXPECT_EQ(gltest::count("glDrawArrays"), 0u);
    EXPECT_EQ(pc_gx_vertex_ring().write_offset, offset);
    EXPECT_FALSE(pc_gx_batch().open);
    EXPECT_TRUE(pc_gx_batch().vertices.empty());
}

// The game starts a pass at every primitive and 3D draw set-up: the frame
// begin runs at a frame's first pass start only, every pass start is
// counted, and the frames keep their vertex store.
TEST_F(GxBatch, OnlyAFramesFirstPassStartBeginsIt) {
    zbtest::fake::gx::Present& fake = zbtest::fake::gx::present();
    const uint64_t passes = pc_gx_pass_starts();
    for (int frame = 1; frame <= 2; ++frame) {
        ++fake.frame_number;
        for (int pass = 0; pass < 3; ++pass) GXInvalidateVertexCache();
        EXPECT_EQ(fake.frame_starts, uint64_t(frame));
        EXPECT_EQ(gltest::count("glBufferData"), 0u);
    }
    EXPECT_EQ(pc_gx_pass_starts(), passes + 6);
}

// Each pair differs in one input the key once left out: both primitives are
// drawn, each with its own uniforms.
TEST_F(GxBatch, PairsDifferingInSelectorFogOrTintAreTwoDraws) {
    struct Pair {
        const char* what;
        void (*first)();
        void (*second)();
        bool pixels_differ;
    };
    const Pair pairs[] = {
        {"konstant selector",
         [] {
             GXSetTevKonstColor(0, {255, 0, 0, 255});
             GXSetTevKonstColor(1, {0, 255, 0, 255});
             GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_KONST);
             GXSetTevKonstColorSel(0, 12);
         },
         [] { GXSetTevKonstColorSel(0, 13); }, true},
        {"output tint", [] {}, [] { GXSetOutTint(0, 1, 1); }, true},
        {"fog", [] {},
         [] {
             g_gx.fog_requested = true;
             g_gx.fog_start = 10;
             pc_gx_state_touched();
         },
         false},
        {"per-pixel lighting", [] {}, [] { pc_gx_set_per_pixel_lighting(true); }, false},
    };
    for (const Pair& p : pairs) {
        reset_all();
        GXSetBlendMode(GX_BM_NONE, 1, 0, 3);
        gltest::clear();
        p.first();
        draw_quad({200, 200, 200, 255}, false);
        // The first quad alone, read back after its own draw.
        pc_gx_flush_batch();
        const auto before = centre_pixel();
        p.second();
        draw_quad({200, 200, 200, 255});
        EXPECT_EQ(gltest::count("glDrawArrays"), 2u) << p.what;
        if (p.pixels_differ) {
            EXPECT_NE(centre_pixel(), before) << p.what;
        }
    }
}

TEST_F(GxBatch, KeyIgnoresALightNoEnabledChannelUses) {
    use_positions_and_colors();
    GXSetChannelControl(GX_CHAN_COLOR0A0, 1, 0, 1, 0x01, 0, 2);
    GXBegin(GX_PRIM_TRIANGLES, 0, 3);
    const uint64_t key = pc_gx_state_key();
    GXLightObj light{};
    GXInitLightPos(&light, 1, 2, 3);
    GXLoadLightObjImm(&light, 0x04); // slot 2: no channel's mask names it
    EXPECT_EQ(pc_gx_state_key(), key);
    GXLoadLightObjImm(&light, 0x01); // slot 0: channel 0 lights with it
    EXPECT_NE(pc_gx_state_key(), key);
}

// The key's settings are kept for the last two states hashed: each state
// that comes back, in alternation as the boards draw, has the key it had,
// and each single change of an input gives another key, also once both
// states are kept. The table holds an input of each part of the settings.
TEST_F(GxBatch, AlternatingStatesKeepTheirKeysAndEachInputStillCounts) {
    struct Change {
        const char* what;
        void (*to_b)();
        void (*back_to_a)();
    };
    const Change changes[] = {
        {"a stage's input", [] { GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_HALF); },
         [] { GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_RAS); }},
        {"a konstant colour",
         [] {
             GXSetTevKonstColor(1, {10, 20, 30, 40});
         },
         [] {
             GXSetTevKonstColor(1, {255, 255, 255, 255});
         }},
        {"a material colour",
         [] {
             GXSetChannelMaterialColor(GX_CHAN_COLOR0A0, {1, 2, 3, 4});
         },
         [] {
             GXSetChannelMaterialColor(GX_CHAN_COLOR0A0, {255, 255, 255, 255});
         }},
        {"a generator", [] { GXSetTexCoordGen(1, 1, 5, 30, 0, 125); }, [] { GXSetTexCoordGen(1, 1, 4, 60, 0, 125); }},
        {"the alpha test", [] { GXSetAlphaCompare(4, 128, 0, 7, 0); }, [] { GXSetAlphaCompare(7, 0, 0, 7, 0); }},
        {"the fog",
         [] {
             GXSetFog(2, 10, 100, 1, 1000, {50, 60, 70, 255});
         },
         [] {
             GXSetFog(0, 0, 0, 0, 0, {0, 0, 0, 0});
         }},
        {"the second stage once two are in use", [] { GXSetTevStageCount(2); }, [] { GXSetTevStageCount(1); }},
    };
    use_positions_and_colors();
    GXSetTevStageCount(1);
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_RAS);
    // A second stage beyond the count: not an input until the count takes it.
    GXSetTevColorInputs(1, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ONE);
    GXBegin(GX_PRIM_TRIANGLES, 0, 3);
    for (const Change& c : changes) {
        c.back_to_a();
        const uint64_t a = pc_gx_state_key();
        c.to_b();
        const uint64_t b = pc_gx_state_key();
        EXPECT_NE(b, a) << c.what;
        for (int round = 0; round < 3; ++round) {
            c.back_to_a();
            EXPECT_EQ(pc_gx_state_key(), a) << c.what << ", round " << round;
            c.to_b();
            EXPECT_EQ(pc_gx_state_key(), b) << c.what << ", round " << round;
        }
        c.back_to_a();
        EXPECT_EQ(pc_gx_state_key(), a) << c.what;
    }
    GXSetTevColorInputs(1, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_HALF);
    EXPECT_EQ(pc_gx_state_key(), pc_gx_state_key()) << "the same state twice";
    const uint64_t one_stage = pc_gx_state_key();
    GXSetTevColorInputs(1, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ONE);
    EXPECT_EQ(pc_gx_state_key(), one_stage) << "a stage beyond the count is no input";
}

// ---- the uniform cache ----

class GxUniformCache : public GxBatch {
protected:
    int32_t location() const { return pc_gx_ubershader_locations().loc[kUNumStages]; }
    int32_t float_location() const { return pc_gx_ubershader_locations().loc[kUDstAlpha]; }
    int32_t vec_location() const { return pc_gx_ubershader_locations().loc[kUTevPrev]; }
    void SetUp() override {
        GxBatch::SetUp();
        pc_gl.glUseProgram(g_gx_backend.ubershader_program);
        pc_gx_bump_uniform_gen();
        gltest::clear();
    }
};

TEST_F(GxUniformCache, RepeatedValueIsOneCallAnotherProgramAndBackReachesGlAgain) {
    ASSERT_GE(location(), 0);
    pc_gx_uniform1i(location(), 5);
    pc_gx_uniform1i(location(), 5);
    EXPECT_EQ(gltest::count("glUniform1i"), 1u);
    pc_gx_bump_uniform_gen(); // another program
    pc_gx_bump_uniform_gen(); // and back
    pc_gx_uniform1i(location(), 5);
    EXPECT_EQ(gltest::count("glUniform1i"), 2u);
}

TEST_F(GxUniformCache, FloatsCompareAsFloatsVectorsBitForBit) {
    ASSERT_GE(float_location(), 0);
    pc_gx_uniform1f(float_location(), 0.0f);
    pc_gx_uniform1f(float_location(), -0.0f);
    EXPECT_EQ(gltest::count("glUniform1f"), 1u) << "-0.0 equals 0.0 as a float";
    pc_gx_uniform1f(float_location(), NAN);
    pc_gx_uniform1f(float_location(), NAN);
    EXPECT_EQ(gltest::count("glUniform1f"), 3u) << "NaN never matches";
    pc_gx_uniform4f(vec_location(), 0, 0, 0, 0);
    pc_gx_uniform4f(vec_location(), 0, -0.0f, 0, 0);
    EXPECT_EQ(gltest::count("glUniform4f"), 2u) << "-0.0 differs bit for bit";
    pc_gx_uniform4f(vec_location(), 0, -0.0f, 0, 0);
    EXPECT_EQ(gltest::count("glUniform4f"), 2u);
}

TEST_F(GxUniformCache, LocationsOutsideTheCache) {
    pc_gx_uniform1i(512, 1);
    pc_gx_uniform1i(512, 1);
    EXPECT_EQ(gltest::count("glUniform1i"), 2u) << "512 bypasses the cache";
    pc_gl.glGetError(); // the program has no uniform there
    gltest::clear();
    pc_gx_uniform1i(-1, 1);
    pc_gx_uniform4f(-1, 1, 2, 3, 4);
    pc_gx_uniform_mat4(-1, g_gx.pos_mtx[0].m);
    EXPECT_EQ(gltest::total(), 0u) << "-1 never reaches GL";
}

TEST_F(GxUniformCache, FullyCachedSecondDrawMakesNoProgramOrUniformCall) {
    draw_quad({1, 2, 3, 255});
    pc_gx_state_touched(); // a new key, the same values
    gltest::clear();
    draw_quad({1, 2, 3, 255});
    EXPECT_EQ(gltest::count("glUseProgram"), 0u);
    EXPECT_EQ(gltest::count("glUniform1i"), 0u);
    EXPECT_EQ(gltest::count("glUniform4f"), 0u);
    EXPECT_EQ(gltest::count("glUniform4i"), 0u);
    EXPECT_EQ(gltest::count("glUniformMatrix4fv"), 0u);
}

// Each program's table: a value written to one program is still cached when
// the program is selected again after another; a bump (how code binding its
// own programs starts its writes) sends the writes that follow to the shared
// table and makes every program's entries stale.
TEST_F(GxUniformCache, EachProgramKeepsItsOwnTableAndABumpSendsWritesToTheSharedOne) {
    ASSERT_GE(location(), 0);
    constexpr uint32_t kA = 9001, kB = 9002;
    struct Step {
        const char* what;
        uint32_t select; // 0: none
        bool bump;
        int32_t value;
        bool reaches_gl;
    };
    const Step steps[] = {
        {"A's first write", kA, false, 5, true},
        {"B's first write of the same value", kB, false, 5, true},
        {"A again, the same value", kA, false, 5, false},
        {"A again, another value", 0, false, 6, true},
        {"B holds its own 5", kB, false, 5, false},
        {"B written 6", 0, false, 6, true},
        {"A again holds 6", kA, false, 6, false},
        {"after a bump the write is the shared table's", 0, true, 6, true},
        {"the shared table caches it", 0, false, 6, false},
        {"A selected after the bump writes again", kA, false, 6, true},
        {"B's entry went stale with the bump", kB, false, 6, true},
    };
    size_t calls = 0;
    for (const Step& step : steps) {
        if (step.bump) pc_gx_bump_uniform_gen();
        if (step.select) pc_gx_select_program_uniforms(step.select);
        pc_gx_uniform1i(location(), step.value);
        if (step.reaches_gl) ++calls;
        EXPECT_EQ(gltest::count("glUniform1i"), calls) << step.what;
    }
}

// A vec4 array (the texture-matrix palette every draw sends) follows the
// same rule as the single values, compared whole: the same rows under the
// same program make no call, one changed element or another count does, and
// each program's table holds its own copy.
TEST_F(GxUniformCache, AVec4ArrayIsComparedWholeAndKeptPerProgram) {
    const int32_t at = pc_gx_ubershader_locations().loc[kUTexPalette];
    ASSERT_GE(at, 0);
    constexpr uint32_t kA = 9201, kB = 9202;
    float rows[30][4] = {};
    for (int r = 0; r < 30; ++r) rows[r][r % 4] = 1.0f;
    float changed[30][4];
    std::memcpy(changed, rows, sizeof rows);
    changed[29][3] = -0.0f; // the last element's last component, by its bits
    struct Step {
        const char* what;
        uint32_t select; // 0: none
        const float (*values)[4];
        int count;
        bool reaches_gl;
    };
    const Step steps[] = {
        {"A's first write", kA, rows, 30, true},
        {"A again, the same rows", 0, rows, 30, false},
        {"one component changed", 0, changed, 30, true},
        {"back to the first rows", 0, rows, 30, true},
        {"fewer rows", 0, rows, 12, true},
        {"B's first write", kB, rows, 30, true},
        {"A holds its 12 rows", kA, rows, 12, false},
        {"B holds its 30", kB, rows, 30, false},
    };
    size_t calls = 0;
    for (const Step& step : steps) {
        if (step.select) pc_gx_select_program_uniforms(step.select);
        pc_gx_uniform4fv(at, step.count, &step.values[0][0]);
        if (step.reaches_gl) ++calls;
        EXPECT_EQ(gltest::count("glUniform4fv"), calls) << step.what;
    }
    pc_gx_bump_uniform_gen();
    pc_gx_select_program_uniforms(kB);
    pc_gx_uniform4fv(at, 30, &rows[0][0]);
    EXPECT_EQ(gltest::count("glUniform4fv"), calls + 1) << "a bump makes the arrays stale too";
    pc_gx_uniform4fv(-1, 30, &rows[0][0]);
    EXPECT_EQ(gltest::count("glUniform4fv"), calls + 1) << "-1 never reaches GL";
}

// A draw after a state change that leaves the texture matrices as they were
// sends no texture palette again.
TEST_F(GxUniformCache, ASecondDrawWithTheSameTextureMatricesSendsNoPalette) {
    draw_quad({1, 2, 3, 255});
    ASSERT_GE(gltest::count("glUniform4fv"), 1u);
    pc_gx_state_touched();
    gltest::clear();
    draw_quad({4, 5, 6, 255});
    EXPECT_EQ(gltest::count("glUniform4fv"), 0u);
}

// More programs than tables: a program whose table was taken over writes
// everything again.
TEST_F(GxUniformCache, AProgramWhoseTableWasTakenOverWritesAgain) {
    ASSERT_GE(location(), 0);
    constexpr uint32_t kPrograms = 17, kFirst = 9100;
    for (int round = 0; round < 2; ++round)
        for (uint32_t p = kFirst; p < kFirst + kPrograms; ++p) {
            pc_gx_select_program_uniforms(p);
            pc_gx_uniform1i(location(), 3);
        }
    EXPECT_EQ(gltest::count("glUniform1i"), 2u * kPrograms);
    gltest::clear();
    for (uint32_t p = kFirst + kPrograms - 16; p < kFirst + kPrograms; ++p) {
        pc_gx_select_program_uniforms(p);
        pc_gx_uniform1i(location(), 3);
    }
    EXPECT_EQ(gltest::count("glUniform1i"), 0u) << "the last sixteen keep their tables";
}

// Draws that alternate two specialised programs, as a board and its pie do:
// a program drawn again after the other writes only what changed, and the
// pixels are those of its state. A write made by code with a program of its
// own (after the bump it starts with) at one of those locations never counts
// as the translator program's.
class GxAlternatingPrograms : public GxDrawTest {
protected:
    void SetUp() override {
        GxDrawTest::SetUp();
        g_gx_backend.tev_specialize = true;
        gltest::install();
        GXSetTevStageCount(1);
        GXSetTevOrder(0, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_COLOR0A0);
        GXSetTevColorOp(0, GX_TEV_ADD, 0, 0, 1, 0);
        GXSetTevAlphaOp(0, GX_TEV_ADD, 0, 0, 1, 0);
        GXSetTevKonstColorSel(0, 12);
        GXSetTevKonstAlphaSel(0, 28);
    }
    // The konstant colour (program A) or the vertex colour (program B).
    static void konst_board() {
        GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_KONST);
        GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_KONST);
    }
    static void vertex_board() {
        GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_RAS);
        GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_RAS);
    }
    static size_t uniform_calls() {
        size_t n = 0;
        for (const char* f : {"glUniform1i", "glUniform1f", "glUniform3f", "glUniform4f", "glUniform4i", "glUniform2i",
                              "glUniformMatrix4fv", "glUniformMatrix3fv"})
            n += gltest::count(f);
        return n;
    }
};

using Pixel = std::array<uint8_t, 4>;

TEST_F(GxAlternatingPrograms, AProgramDrawnAgainWritesOnlyWhatChanged) {
    GXSetTevKonstColor(0, {200, 30, 40, 255});
    // Twice round: making the second program (its first use) makes every
    // cached value stale.
    uint32_t a = 0;
    for (int round = 0; round < 2; ++round) {
        konst_board();
        draw_quad({0, 0, 0, 255});
        EXPECT_EQ(centre_pixel(), (Pixel{200, 30, 40, 255}));
        a = g_gx.bound_program;
        vertex_board();
        draw_quad({10, 220, 30, 255});
        EXPECT_EQ(centre_pixel(), (Pixel{10, 220, 30, 255}));
        ASSERT_NE(g_gx.bound_program, a) << "two specialised programs";
    }
    // A again with a new position matrix (the same mapping, moved by 0.0).
    konst_board();
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -0.0f}};
    GXLoadPositionMatrix(m, GX_PNMTX0);
    gltest::clear();
    draw_quad({0, 0, 0, 255});
    EXPECT_EQ(centre_pixel(), (Pixel{200, 30, 40, 255}));
    EXPECT_EQ(gltest::count("glUseProgram"), 1u);
    EXPECT_EQ(uniform_calls(), 1u) << "only the position matrix";
    EXPECT_EQ(gltest::count("glUniformMatrix4fv"), 1u);
}

TEST_F(GxAlternatingPrograms, AnotherProgramsWritesAfterItsBumpNeverPassForTheTranslators) {
    konst_board();
    GXSetTevKonstColor(0, {200, 30, 40, 255});
    draw_quad({0, 0, 0, 255});
    const int32_t konst_at = g_gx_current_locations.loc[kUTevKonst];
    ASSERT_GE(konst_at, 0);
    // Code of its own binds another program and writes, at the location of
    // A's konstant, the colour A is about to be given.
    pc_gl.glUseProgram(g_gx_backend.ubershader_program);
    pc_gx_bump_uniform_gen();
    pc_gx_uniform4f(konst_at, 20 / 255.0f, 240 / 255.0f, 90 / 255.0f, 1.0f);
    pc_gx_forget_bound_program();
    while (pc_gl.glGetError() != GL_NO_ERROR) {}
    GXSetTevKonstColor(0, {20, 240, 90, 255});
    draw_quad({0, 0, 0, 255});
    EXPECT_EQ(centre_pixel(), (Pixel{20, 240, 90, 255}));
}

// A program drawn again with the settings and inputs its last draw uploaded
// sends none of them; each input changed while the other program draws in
// between still reaches it. A table of inputs, each changed once, in order:
// after every draw of either program its pixel is its state's, and the
// value read back from the program is the one the state gives.
namespace {

using ReadBack = float (*)();

float read_uniform(int slot, int component) {
    using GetUniformfv = void(APIENTRY*)(GLuint, GLint, GLfloat*);
    static const auto get = reinterpret_cast<GetUniformfv>(SDL_GL_GetProcAddress("glGetUniformfv"));
    float v[16] = {};
    const int32_t at = g_gx_current_locations.loc[slot];
    if (at < 0 || !get) return -99.0f;
    get(g_gx.bound_program, at, v);
    return v[component];
}

struct SettingsInputCase {
    const char* what;
    void (*change)();
    bool for_a; // changed before A's draw (else before B's)
    Pixel a, b; // each program's pixel from then on
    int slot;   // read back from the program the change is for
    int component;
    float value;
};

void load_texture_matrix(uint32_t id, float x) {
    const float m[3][4] = {{1, 0, 0, x}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadTexMatrix(m, id, GX_MTX_3x4);
}

} // namespace

TEST_F(GxAlternatingPrograms, EachInputChangedBetweenAProgramsDrawsReachesIt) {
    GXSetTevKonstColor(0, {200, 30, 40, 255});
    const Pixel a0{200, 30, 40, 255}, b0{10, 220, 30, 255};
    const SettingsInputCase cases[] = {
        {"nothing", [] {}, true, a0, b0, kUTevKonst, 0, 200 / 255.0f},
        {"the konstant colour",
         [] {
             GXSetTevKonstColor(0, {90, 100, 110, 255});
         },
         true,
         {90, 100, 110, 255},
         b0,
         kUTevKonst,
         0,
         90 / 255.0f},
        {"the material source",
         [] { GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE); },
         false,
         {90, 100, 110, 255},
         {255, 255, 255, 255},
         kUMaterialColor,
         0,
         1.0f},
        {"the material colour",
         [] {
             GXSetChannelMaterialColor(GX_CHAN_COLOR0A0, {60, 70, 80, 255});
         },
         false,
         {90, 100, 110, 255},
         {60, 70, 80, 255},
         kUMaterialColor,
         1,
         70 / 255.0f},
        {"the destination alpha",
         [] { GXSetDstAlpha(1, 51); },
         true,
         {90, 100, 110, 51},
         {60, 70, 80, 51},
         kUDstAlpha,
         0,
         51 / 255.0f},
    };
    konst_board();
    draw_quad({0, 0, 0, 255});
    vertex_board();
    draw_quad({10, 220, 30, 255});
    for (const SettingsInputCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Twice round after the change: the second round is the draws whose
        // settings the programs already hold.
        for (int round = 0; round < 2; ++round) {
            konst_board();
            if (c.for_a && round == 0) c.change();
            draw_quad({0, 0, 0, 255});
            EXPECT_EQ(centre_pixel(), c.a);
            if (c.for_a) EXPECT_FLOAT_EQ(read_uniform(c.slot, c.component), c.value);
            vertex_board();
            if (!c.for_a && round == 0) c.change();
            draw_quad({10, 220, 30, 255});
            EXPECT_EQ(centre_pixel(), c.b);
            if (!c.for_a) EXPECT_FLOAT_EQ(read_uniform(c.slot, c.component), c.value);
        }
    }
}

// The inputs beyond the settings bytes, which the boards' programs do not
// read (their texture matrices, the palette, the post-transform matrices):
// each one changed, the program no longer holds its settings; the settings
// changed, the key names them anew; a setter after the key, none are known.
TEST_F(GxAlternatingPrograms, TheTextureMatricesAndTheSettingsEachEndWhatAProgramHolds) {
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_SRC_POS, GX_IDENTITY_MTX, 0, 125);
    const auto held_after = [](void (*change)()) {
        pc_gx_state_key();
        const uint64_t serial = pc_gx_settings_serial();
        EXPECT_NE(serial, 0u);
        pc_gx_select_program_uniforms(9300);
        PcGxSettingsInputs before;
        EXPECT_TRUE(pc_gx_lighting_and_texgen_inputs(&before));
        pc_gx_note_program_settings(serial, before);
        EXPECT_TRUE(pc_gx_program_holds_settings(serial, before));
        change();
        pc_gx_state_key();
        PcGxSettingsInputs after;
        EXPECT_TRUE(pc_gx_lighting_and_texgen_inputs(&after));
        return pc_gx_program_holds_settings(pc_gx_settings_serial(), after);
    };
    struct Change {
        const char* what;
        void (*change)();
    };
    const Change changes[] = {
        {"the generator's texture matrix", [] { load_texture_matrix(GX_IDENTITY_MTX, 0.5f); }},
        {"a palette matrix", [] { load_texture_matrix(GX_TEXMTX0 + 3, 0.5f); }},
        {"a post-transform matrix", [] { load_texture_matrix(64, 0.5f); }},
        {"the konstant colour",
         [] {
             GXSetTevKonstColor(0, {1, 2, 3, 4});
         }},
        {"the generator's matrix id", [] { GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_SRC_POS, 0, 0, 125); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(held_after(c.change));
    }
    EXPECT_TRUE(held_after([] {})) << "nothing changed";
    pc_gx_state_key();
    GXSetTevKonstColor(0, {5, 6, 7, 8});
    EXPECT_EQ(pc_gx_settings_serial(), 0u) << "a setter after the key";
}

// A program drawn again after the other with nothing but its position matrix
// changed sends that matrix alone, its settings uniforms not checked one by
// one; a bump of the uniform generation in between makes it send them all.
TEST_F(GxAlternatingPrograms, SettingsTheProgramHoldsAreSkippedUntilABump) {
    GXSetTevKonstColor(0, {200, 30, 40, 255});
    konst_board();
    gltest::clear();
    draw_quad({0, 0, 0, 255});
    const size_t first = uniform_calls();
    for (int round = 0; round < 2; ++round) {
        konst_board();
        draw_quad({0, 0, 0, 255});
        vertex_board();
        draw_quad({10, 220, 30, 255});
    }
    konst_board();
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -0.0f}};
    GXLoadPositionMatrix(m, GX_PNMTX0);
    gltest::clear();
    draw_quad({0, 0, 0, 255});
    EXPECT_EQ(uniform_calls(), 1u);
    vertex_board();
    draw_quad({10, 220, 30, 255});
    konst_board();
    pc_gx_bump_uniform_gen();
    gltest::clear();
    draw_quad({0, 0, 0, 255});
    EXPECT_EQ(uniform_calls(), first) << "after a bump every uniform is written again";
    EXPECT_EQ(centre_pixel(), (Pixel{200, 30, 40, 255}));
}

// A full store gives way to the next kept store: each draw after a turn
// reads its own vertices (the batch layout follows the store), and after a
// round of the stores a turn makes no new store.
TEST_F(GxBatch, AFullStoreGivesWayToTheNextKeptStoreAndIsDrawnFrom) {
    if (pc_gx_ring_mapped()) GTEST_SKIP() << "the mapped ring wraps within its store";
    VertexRing& r = pc_gx_vertex_ring();
    const auto turn_and_draw = [&r](GXColor c) {
        r.write_offset = r.capacity - sizeof(BatchVertex) * 3; // the quad's six do not fit
        const uint64_t turns = pc_gx_batch_stats().store_turns;
        draw_quad(c);
        EXPECT_EQ(pc_gx_batch_stats().store_turns, turns + 1);
        EXPECT_EQ(centre_pixel(), (Pixel{c.r, c.g, c.b, c.a}));
        EXPECT_EQ(g_gx_backend.stream_vertex_buffer, r.stores[r.store]);
        EXPECT_EQ(r.write_offset, sizeof(BatchVertex) * 6);
    };
    const GXColor colours[] = {{250, 0, 0, 255}, {0, 250, 0, 255}, {0, 0, 250, 255}};
    for (const GXColor& c : colours) turn_and_draw(c);
    const GLuint round_ago = g_gx_backend.stream_vertex_buffer;
    gltest::clear();
    turn_and_draw({120, 60, 30, 255});
    EXPECT_EQ(gltest::count("glBufferData"), 0u);
    for (int i = 0; i < kVertexRingStores - 1; ++i) turn_and_draw({30, 60, 120, 255});
    EXPECT_EQ(g_gx_backend.stream_vertex_buffer, round_ago);
}

// Each frame's vertices start at the beginning of the next kept store, so
// a frame writes where the frames of the last round wrote: each first draw
// of a frame reads its own vertices, a round of frames makes no store, and
// a frame that wrote nothing keeps its store.
TEST_F(GxBatch, EachFrameStartsAtTheBeginningOfTheNextKeptStore) {
    if (pc_gx_ring_mapped()) GTEST_SKIP() << "the mapped ring fences its frames in one store";
    zbtest::fake::gx::Present& fake = zbtest::fake::gx::present();
    VertexRing& r = pc_gx_vertex_ring();
    const auto next_frame = [&fake] {
        ++fake.frame_number;
        GXInvalidateVertexCache();
    };
    draw_quad({200, 10, 10, 255});
    const GLuint first = g_gx_backend.stream_vertex_buffer;
    for (int frame = 0; frame < kVertexRingStores; ++frame) {
        next_frame();
        EXPECT_EQ(r.write_offset, 0u);
        const GXColor c = {10, static_cast<uint8_t>(60 * frame + 40), 200, 255};
        draw_quad(c);
        EXPECT_EQ(centre_pixel(), (Pixel{c.r, c.g, c.b, c.a}));
        EXPECT_EQ(r.write_offset, sizeof(BatchVertex) * 6);
        EXPECT_EQ(g_gx_backend.stream_vertex_buffer, r.stores[r.store]);
    }
    EXPECT_EQ(g_gx_backend.stream_vertex_buffer, first) << "a round of frames comes back to the first store";
    gltest::clear();
    next_frame();
    draw_quad({90, 90, 20, 255});
    EXPECT_EQ(centre_pixel(), (Pixel{90, 90, 20, 255}));
    EXPECT_EQ(gltest::count("glBufferData"), 0u) << "the kept stores are written over, not made again";
    const int store = r.store;
    next_frame();
    next_frame();
    EXPECT_EQ(r.store, (store + 1) % kVertexRingStores) << "a frame that wrote nothing keeps its store";
}

// ---- the ring, in child processes (ZIBBET_VBO_MAP is read once) ----

void fill_batch(size_t vertices) {
    DrawBatch& b = pc_gx_batch();
    b.open = true;
    b.gl_mode = 4;
    b.vertices.assign(vertices, BatchVertex{});
}

TEST(GxRingChild, Run) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs as a child of GxRing";
    reset_all();
    ASSERT_TRUE(draw_ready());
    const bool mapped = pc_gx_ring_mapped();
    VertexRing& r = pc_gx_vertex_ring();
    GXInvalidateVertexCache();
    // The software rasteriser may finish a small draw before the pass start
    // polls its fence; a poll here always finds the draw still running, as a
    // real graphics card would, and a wait with a time waits for real.
    static decltype(pc_gl.glClientWaitSync) realWait = pc_gl.glClientWaitSync;
    pc_gl.glClientWaitSync = [](GLsync sync, GLbitfield flags, GLuint64 timeout) -> GLenum {
        return timeout == 0 ? GL_TIMEOUT_EXPIRED : realWait(sync, flags, timeout);
    };
    // A small batch, then the next frame's first pass start: with mapped
    // writing a fence now guards it.
    fill_batch(6);
    pc_gx_flush_batch();
    ++zbtest::fake::gx::present().frame_number;
    GXInvalidateVertexCache();
    std::printf("[test] mapped=%d fences=%zu\n", mapped, r.fences.size());
    pc_gl.glClientWaitSync = realWait;
    // 17 MiB: the ring doubles to 32 MiB.
    gltest::install();
    fill_batch((17u << 20) / 80 + 1);
    pc_gx_flush_batch();
    std::printf("[test] capacity=%zu fences=%zu waits=%zu\n", r.capacity, r.fences.size(),
                gltest::count("glClientWaitSync"));
    // A batch that does not fit at the end wraps (mapped) or orphans.
    r.write_offset = r.capacity - 80 * 3;
    gltest::clear();
    fill_batch(6);
    pc_gx_flush_batch();
    std::printf("[test] after wrap offset=%zu stores=%zu\n", r.write_offset, gltest::count("glBufferData"));
    if (!mapped) {
        // Each next frame starts at the beginning of the next kept store:
        // the first store made before the ring grew is made again at the
        // new size once, after that the round of stores makes none.
        for (int frame = 0; frame < kVertexRingStores; ++frame) {
            gltest::clear();
            ++zbtest::fake::gx::present().frame_number;
            GXInvalidateVertexCache();
            fill_batch(6);
            pc_gx_flush_batch();
            std::printf("[test] next frame offset=%zu stores=%zu\n", r.write_offset, gltest::count("glBufferData"));
        }
    }
    if (mapped) {
        // A fence that never signals: waited for a bounded time, then the
        // store is replaced instead of written over.
        pc_gl.glClientWaitSync = [](GLsync, GLbitfield, GLuint64) -> GLenum { return GL_TIMEOUT_EXPIRED; };
        ++zbtest::fake::gx::present().frame_number;
        GXInvalidateVertexCache(); // fences the last batch: it never signals now
        r.write_offset = 0;
        fill_batch(6);
        // With timing on, the wait is the sync-wait statistic: one step of a
        // clock that moves 1 ms per read.
        zbtest::fake::gx::present().tick_stats = true;
        pc_gx_set_timing_clock([] {
            static double ms = 0;
            return ms += 1;
        });
        pc_gx_flush_batch();
        std::printf("[test] stuck orphans=%llu fences=%zu offset=%zu sync wait=%.0f ms\n",
                    static_cast<unsigned long long>(pc_gx_batch_stats().orphaned_for_stuck_fence), r.fences.size(),
                    r.write_offset, pc_gx_timing_stats().sync_wait_ms);
    }
    std::fflush(stdout);
    gltest::uninstall();
}

TEST(GxRing, GrowsWrapsAndOrphansInBothModes) {
    for (const char* mode : {"0", "1"}) {
        zbtest::ChildOptions opt;
        opt.env = {{"ZIBBET_VBO_MAP", mode}, {"ZIBBET_SHADER_CACHE", "0"}};
        opt.timeout_ms = 120000;
        const zbtest::ChildResult r = zbtest::run_self("GxRingChild.Run", opt);
        ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
        const bool mapped = mode[0] == '1';
        EXPECT_NE(r.out.find(mapped ? "[test] mapped=1 fences=1" : "[test] mapped=0 fences=0"), std::string::npos)
            << r.out;
        // Growing waits for the fence (mapped): one poll when the draw is done
        // by then, a poll and a wait when it is not.
        if (mapped)
            EXPECT_TRUE(r.out.find("[test] capacity=33554432 fences=0 waits=1") != std::string::npos ||
                        r.out.find("[test] capacity=33554432 fences=0 waits=2") != std::string::npos)
                << r.out;
        else
            EXPECT_NE(r.out.find("[test] capacity=33554432 fences=0 waits=0"), std::string::npos) << r.out;
        EXPECT_NE(
            r.out.find(mapped ? "[test] after wrap offset=480 stores=0" : "[test] after wrap offset=480 stores=1"),
            std::string::npos)
            << r.out;
        if (!mapped) {
            const std::string frames =
                "[test] next frame offset=480 stores=1\n[test] next frame offset=480 stores=0\n"
                "[test] next frame offset=480 stores=0\n";
            EXPECT_NE(r.out.find(frames), std::string::npos) << r.out;
        }
        if (mapped) {
            EXPECT_NE(r.out.find("[test] stuck orphans=1 fences=0 offset=480 sync wait=1 ms"), std::string::npos)
                << r.out;
            EXPECT_NE(r.out.find("[PC GX] a vertex-ring fence did not signal within a second"), std::string::npos)
                << r.out;
        }
    }
}

TEST(GxBatchChild, NoMerging) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs as a child of GxBatch";
    reset_all();
    ASSERT_TRUE(draw_ready());
    gltest::install();
    gltest::clear();
    draw_quad({1, 2, 3, 255}, false);
    draw_quad({1, 2, 3, 255}, false);
    std::printf("[test] draws=%zu\n", gltest::count("glDrawArrays"));
    std::fflush(stdout);
    gltest::uninstall();
}

TEST(GxBatchOff, EveryPrimitiveIsItsOwnDraw) {
    zbtest::ChildOptions opt;
    opt.env = {{"ZIBBET_BATCH", "0"}, {"ZIBBET_SHADER_CACHE", "0"}};
    opt.timeout_ms = 120000;
    const zbtest::ChildResult r = zbtest::run_self("GxBatchChild.NoMerging", opt);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("[test] draws=2"), std::string::npos) << r.out;
}

} // namespace
