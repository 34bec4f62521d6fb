// Flush on change: vertices collected before a state change are submitted
// under the state (and the state generation) they were issued under.
#include "tests/pc_port/gx/gx_test.h"

using namespace gxtest;

namespace {

class GxFlush : public GxTest {};

void open_triangles_with_three_vertices() {
    use_float_positions();
    GXBegin(GX_PRIM_TRIANGLES, 0, 6);
    vertex(0, 0);
    vertex(1, 0);
    vertex(1, 1);
}

TEST_F(GxFlush, StateChangeSubmitsUnderTheOldGeneration) {
    struct Setter {
        const char* name;
        void (*run)();
    };
    const Setter setters[] = {
        {"colour inputs", [] { GXSetTevColorInputs(0, 1, 2, 3, 4); }},
        {"konst colour selector", [] { GXSetTevKonstColorSel(0, 0x1C); }},
        {"konst alpha selector", [] { GXSetTevKonstAlphaSel(3, 0x1D); }},
        {"alpha compare", [] { GXSetAlphaCompare(4, 10, 0, 7, 0); }},
        {"texgen", [] { GXSetTexCoordGen(0, 0, 0, 60, 0, 125); }},
        {"channel", [] { GXSetChannelControl(4, 1, 0, 0, 1, 2, 2); }},
        {"light load",
         [] {
             static GXLightObj light{};
             GXLoadLightObjImm(&light, 1);
         }},
        {"normal matrix",
         [] {
             static const float m[3][4] = {};
             GXLoadNormalMatrix(m, 0);
         }},
        {"out tint", [] { GXSetOutTint(0.5f, 0.5f, 0.5f); }},
    };
    for (const Setter& s : setters) {
        reset_all();
        open_triangles_with_three_vertices();
        const uint32_t gen = g_gx.state_gen;
        s.run();
        ASSERT_EQ(submissions().size(), 1u) << s.name;
        EXPECT_EQ(submissions()[0].vertices.size(), 3u) << s.name;
        EXPECT_EQ(submissions()[0].state_gen, gen) << s.name;
        EXPECT_GT(g_gx.state_gen, gen) << s.name;
        EXPECT_FALSE(g_gx_imm.prim.open) << s.name;
        // Positions after the change are ignored until the next GXBegin.
        vertex(2, 2);
        vertex(3, 3);
        vertex(4, 4);
        GXEnd();
        EXPECT_EQ(submissions().size(), 1u) << s.name;
    }
}

TEST_F(GxFlush, SelectorsAreDrawnWithTheSelectorsTheyWereIssuedUnder) {
    // What the draw reads when the flush submits: the old selectors.
    static int32_t seen = -1;
    pc_gx_set_submit_hook([](const PcGxSubmission&) { seen = g_gx.konst_color_sel[0]; });
    open_triangles_with_three_vertices();
    GXSetTevKonstColorSel(0, 12);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(g_gx.konst_color_sel[0], 12);
}

TEST_F(GxFlush, NothingIsSubmittedWithoutAVertex) {
    use_float_positions();
    GXSetTevColorInputs(0, 1, 2, 3, 4);
    GXBegin(GX_PRIM_TRIANGLES, 0, 3);
    GXSetTevColorInputs(0, 1, 2, 3, 5); // open, but empty: stays open
    EXPECT_TRUE(g_gx_imm.prim.open);
    EXPECT_TRUE(submissions().empty());
}

TEST_F(GxFlush, VertexDescriptorDrawsOnlyAWholePrimitive) {
    use_float_positions();
    GXBegin(GX_PRIM_QUADS, 0, 4);
    vertex(0, 0);
    vertex(1, 0);
    vertex(1, 1);
    const uint32_t gen = g_gx.state_gen;
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    EXPECT_TRUE(submissions().empty());
    EXPECT_TRUE(g_gx_imm.prim.open);
    vertex(0, 1); // the fourth, pending
    GXClearVertexDesc();
    ASSERT_EQ(submissions().size(), 1u);
    EXPECT_EQ(submissions()[0].vertices.size(), 6u);
    // The descriptor is no drawing state of its own: the primitive goes out
    // under the generation its vertices came under.
    EXPECT_EQ(submissions()[0].state_gen, gen);
}

TEST_F(GxFlush, MatrixSettersEndAWholePrimitiveFirst) {
    use_float_positions();
    GXBegin(GX_PRIM_TRIANGLES, 0, 3);
    vertex(0, 0);
    vertex(1, 0);
    vertex(1, 1);
    const uint32_t gen = g_gx.state_gen;
    GXSetCurrentMatrix(3);
    ASSERT_EQ(submissions().size(), 1u);
    EXPECT_EQ(submissions()[0].state_gen, gen);
    EXPECT_EQ(g_gx.cur_mtx, 3u);
}

TEST_F(GxFlush, TheFlushGuardKeepsASubmissionFromEndingItself) {
    // A setter called while the submission runs (the draw set-up of the
    // primitive being flushed) must not end that primitive a second time.
    static int calls = 0;
    calls = 0;
    pc_gx_set_submit_hook([](const PcGxSubmission&) {
        ++calls;
        GXSetTevColorInputs(1, 0, 0, 0, 0);
    });
    open_triangles_with_three_vertices();
    GXSetTevColorInputs(0, 1, 2, 3, 4);
    EXPECT_EQ(calls, 1);
}

} // namespace
