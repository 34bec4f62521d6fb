// Immediate vertices: how the typed calls fill vertices, the expansion into
// plain lists, the full-screen test and the screen-texgen mask.
#include <vector>

#include "tests/pc_port/gx/gx_test.h"

using namespace gxtest;

namespace {

// Feeds the typed vertex calls and checks the vertices they build, the plain lists these expand
// into, and two questions asked about a primitive at draw time. GXBegin opens a primitive in
// g_gx_imm.prim, attribute calls fill its current vertex, and a position call starts the next one,
// leaving it pending so that later attributes can still join it. GXEnd, or another GXBegin, cuts
// the list to the announced count, expands it and submits it, and the cases read the result
// through submissions(). Some cases write to g_gx_imm or the fakes directly to reach a state the
// calls alone would not give.
class GxImmediate : public GxTest {};

// Vertices whose x is their index, for reading an expansion's order.
std::vector<BatchVertex> numbered(size_t n) {
    std::vector<BatchVertex> v(n);
    for (size_t i = 0; i < n; ++i) v[i].pos[0] = static_cast<float>(i);
    return v;
}

std::vector<int> order(const BatchVertexList& out) {
    std::vector<int> o;
    for (const BatchVertex& v : out) o.push_back(static_cast<int>(v.pos[0]));
    return o;
}

// Since x holds the input index, the result reads as the order in which the input vertices were
// used, with repeats showing.
std::vector<int> expand(uint32_t primitive, size_t n) {
    std::vector<BatchVertex> in = numbered(n);
    BatchVertexList out;
    pc_gx_expand_primitive(in.data(), in.size(), primitive, out);
    return order(out);
}

TEST_F(GxImmediate, ExpansionIntoPlainLists) {
    using V = std::vector<int>;
    EXPECT_EQ(expand(GX_PRIM_QUADS, 4), (V{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(expand(GX_PRIM_QUADS, 7), (V{0, 1, 2, 0, 2, 3})); // a trailing incomplete quad is dropped
    EXPECT_EQ(expand(GX_PRIM_QUADS, 3), V{});
    // Three triangles from five vertices. The middle one is written 2, 1, 3 instead of 1, 2, 3:
    // every other triangle of a strip turns the opposite way, and without the swap face culling
    // would drop it.
    EXPECT_EQ(expand(GX_PRIM_TRIANGLE_STRIP, 5), (V{0, 1, 2, 2, 1, 3, 2, 3, 4}));
    EXPECT_EQ(expand(GX_PRIM_TRIANGLE_STRIP, 2), V{});
    EXPECT_EQ(expand(GX_PRIM_TRIANGLE_FAN, 5), (V{0, 1, 2, 0, 2, 3, 0, 3, 4}));
    EXPECT_EQ(expand(GX_PRIM_TRIANGLE_FAN, 2), V{});
    EXPECT_EQ(expand(GX_PRIM_LINE_STRIP, 4), (V{0, 1, 1, 2, 2, 3}));
    EXPECT_EQ(expand(GX_PRIM_LINE_STRIP, 1), V{});
    EXPECT_EQ(expand(GX_PRIM_TRIANGLES, 4), (V{0, 1, 2, 3})); // kept as it is
    EXPECT_EQ(expand(GX_PRIM_LINES, 3), (V{0, 1, 2}));
    EXPECT_EQ(expand(GX_PRIM_POINTS, 2), (V{0, 1}));
    // The reserved code and an unknown one give no vertices at all, whereas the plain lists above
    // are passed through even with an incomplete last primitive.
    EXPECT_EQ(expand(GX_PRIM_RESERVED_88, 4), V{});
    EXPECT_EQ(expand(0x42, 4), V{});
    // Appends to what the list holds.
    std::vector<BatchVertex> in = numbered(3);
    BatchVertexList out;
    pc_gx_expand_primitive(in.data(), 3, GX_PRIM_TRIANGLES, out);
    pc_gx_expand_primitive(in.data(), 3, GX_PRIM_LINE_STRIP, out);
    EXPECT_EQ(order(out), (V{0, 1, 2, 0, 1, 1, 2}));
}

TEST_F(GxImmediate, QuadCarriesAColourGivenOnce) {
    use_float_positions();
    GXBegin(GX_PRIM_QUADS, 0, 4);
    // Set before the first position and never again, so all the vertices must take it from the
    // current vertex.
    GXColor4u8(255, 128, 0, 64);
    vertex(0, 0);
    vertex(1, 0);
    vertex(1, 1);
    vertex(0, 1);
    GXEnd();
    ASSERT_EQ(submissions().size(), 1u);
    const Submitted& s = submissions()[0];
    // 4 is GL_TRIANGLES: the quad is drawn as two triangles, while the submission still names the
    // primitive it came from.
    EXPECT_EQ(s.gl_mode, 4);
    EXPECT_EQ(s.primitive, GX_PRIM_QUADS);
    ASSERT_EQ(s.vertices.size(), 6u);
    // The corners have x = 0, 1, 1, 0; taken in the order 0, 1, 2, 0, 2, 3 that gives this list.
    const float xs[6] = {0, 1, 1, 0, 1, 0};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(s.vertices[i].pos[0], xs[i]) << i;
        EXPECT_FLOAT_EQ(s.vertices[i].color[0], 1.0f);
        // 128 / 255 is 0.50196 and, for alpha below, 64 / 255 is 0.25098. The normal was not given
        // and keeps its default, pointing along z.
        EXPECT_NEAR(s.vertices[i].color[1], 0.50196f, 1e-5);
        EXPECT_FLOAT_EQ(s.vertices[i].color[2], 0.0f);
        EXPECT_NEAR(s.vertices[i].color[3], 0.25098f, 1e-5);
        EXPECT_FLOAT_EQ(s.vertices[i].normal[2], 1.0f);
    }
    EXPECT_FALSE(g_gx_imm.prim.open);
}

TEST_F(GxImmediate, BeginResetsAllButPositionAndPackedIndices) {
    use_float_positions();
    GXBegin(GX_PRIM_POINTS, 0, 1);
    GXColor4u8(0, 0, 0, 0);
    GXNormal3f(1, 0, 0);
    GXTexCoord2f(0.5f, 0.5f);
    vertex(7, 8, 9);
    // Written by hand, as no typed call used here sets it. A value other than the default is
    // needed to see that the next GXBegin leaves it alone.
    g_gx_imm.prim.current.tex_mtx_packed = 3.0f;
    GXBegin(GX_PRIM_POINTS, 0, 1); // ends the first
    ASSERT_EQ(submissions().size(), 1u);
    const BatchVertex& c = g_gx_imm.prim.current;
    EXPECT_FLOAT_EQ(c.pos[2], 9.0f);
    EXPECT_FLOAT_EQ(c.tex_mtx_packed, 3.0f);
    // Colour goes back to white, although the first primitive set it to 0, and the normal and
    // texture coordinate lose their values as well.
    EXPECT_FLOAT_EQ(c.color[0], 1.0f);
    EXPECT_FLOAT_EQ(c.normal[0], 0.0f);
    EXPECT_FLOAT_EQ(c.tex[0][0], 0.0f);
}

TEST_F(GxImmediate, PositionCallSuppliesATextureCoordinate) {
    use_float_positions();
    // Sending TEX0 directly changes how a position call is read: while the pending vertex has no
    // texture coordinate yet, the next position call supplies s and t instead of starting a
    // vertex. Once GXTexCoord2f has given one, the call means a position again.
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
    GXBegin(GX_PRIM_POINTS, 0, 2);
    vertex(1, 2, 3);
    vertex(0.5f, 0.25f, 0); // the pending vertex's texture coordinate
    vertex(4, 5, 6);        // a new vertex
    GXTexCoord2f(0.75f, 1);
    vertex(7, 8, 9); // after an explicit coordinate: a position again
    GXEnd();
    ASSERT_EQ(submissions().size(), 1u);
    const std::vector<BatchVertex>& v = submissions()[0].vertices;
    ASSERT_EQ(v.size(), 2u); // the third vertex is past the announced count
    EXPECT_FLOAT_EQ(v[0].pos[0], 1);
    EXPECT_FLOAT_EQ(v[0].tex[0][0], 0.5f);
    EXPECT_FLOAT_EQ(v[0].tex[0][1], 0.25f);
    EXPECT_FLOAT_EQ(v[1].pos[2], 6);
    EXPECT_FLOAT_EQ(v[1].tex[0][0], 0.75f);

    // Without a direct texture coordinate every call is a position.
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_NONE);
    GXBegin(GX_PRIM_POINTS, 0, 3);
    vertex(1, 2, 3);
    vertex(0.5f, 0.25f, 0);
    GXEnd();
    ASSERT_EQ(submissions().size(), 2u);
    // Three vertices were announced and two came, so both calls counted as positions and the short
    // list is still drawn.
    EXPECT_EQ(submissions()[1].vertices.size(), 2u);
}

TEST_F(GxImmediate, IntegerTextureCoordinatesFollowTheFormat) {
    struct Case {
        int32_t type;
        uint8_t frac;
        int32_t s, t;
        float fs, ft;
    };
    // The integer is first narrowed to the component type, then divided by 2 to the power of the
    // fraction bits. For U8, 256 wraps to 0 and -1 to 255; for S16 with 8 bits, 0x18000 keeps
    // 0x8000, which is -32768, and -32768 / 256 = -128. F32 is not narrowed: 70000 / 16 = 4375.
    // Fraction 36 acts as 4, so 16 / 16 = 1.
    const Case cases[] = {
        {GX_COMP_U8, 0, 256, -1, 0.0f, 255.0f},
        {GX_COMP_S8, 0, 255, 128, -1.0f, -128.0f},
        {GX_COMP_U16, 15, 0x8000, -1, 1.0f, 65535.0f / 32768.0f},
        {GX_COMP_S16, 8, -256, 0x18000, -1.0f, -128.0f},
        {GX_COMP_F32, 4, 70000, -16, 4375.0f, -1.0f},
        {GX_COMP_U8, 36, 16, 8, 1.0f, 0.5f}, // fraction bits taken modulo 32
    };
    use_float_positions();
    for (const Case& c : cases) {
        g_gx_vtx_fmt.fmt[1][GX_ATTR_TEX0].type = c.type;
        g_gx_vtx_fmt.fmt[1][GX_ATTR_TEX0].frac = c.frac;
        // The second argument picks format slot 1, the one just written. The coordinate is read
        // from the current vertex straight away, so no position is needed and GXEnd draws nothing.
        GXBegin(GX_PRIM_POINTS, 1, 1);
        GXTexCoord2Int(c.s, c.t);
        EXPECT_FLOAT_EQ(g_gx_imm.prim.current.tex[0][0], c.fs) << c.type << " " << c.s;
        EXPECT_FLOAT_EQ(g_gx_imm.prim.current.tex[0][1], c.ft) << c.type << " " << c.t;
        EXPECT_TRUE(g_gx_imm.prim.texcoord_given);
        GXEnd();
    }
}

TEST_F(GxImmediate, NothingIsCollectedOutsideAPrimitive) {
    use_float_positions();
    // Without an open primitive the position is dropped, and the GXEnd that follows has nothing to
    // submit.
    vertex(1, 2, 3);
    GXEnd();
    EXPECT_TRUE(submissions().empty());
    GXBegin(GX_PRIM_TRIANGLES, 0, 3);
    GXEnd(); // no vertices: nothing drawn, but the primitive closes
    EXPECT_TRUE(submissions().empty());
    EXPECT_FALSE(g_gx_imm.prim.open);
}

TEST_F(GxImmediate, ACountOfZeroIsNeverComplete) {
    use_float_positions();
    GXBegin(GX_PRIM_POINTS, 0, 0);
    // Two vertices are given against a count of 0, so the number collected never matches the
    // number announced.
    vertex(0, 0);
    vertex(1, 1);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT); // would end a complete primitive
    EXPECT_TRUE(g_gx_imm.prim.open);
    EXPECT_TRUE(submissions().empty());
    GXEnd(); // the announced count is 0: every vertex is beyond it
    EXPECT_TRUE(submissions().empty());
}

TEST_F(GxImmediate, SurplusVerticesAreCutAndShortListsDrawn) {
    use_float_positions();
    GXBegin(GX_PRIM_QUADS, 0, 4);
    // The fifth vertex is cut before the expansion, so the four left give six. The second
    // primitive has only three of its six and is drawn with those three.
    for (int i = 0; i < 5; ++i) vertex(static_cast<float>(i), 0);
    GXEnd();
    GXBegin(GX_PRIM_TRIANGLES, 0, 6);
    for (int i = 0; i < 3; ++i) vertex(static_cast<float>(i), 0);
    GXEnd();
    ASSERT_EQ(submissions().size(), 2u);
    EXPECT_EQ(submissions()[0].vertices.size(), 6u);
    EXPECT_EQ(submissions()[1].vertices.size(), 3u);
}

TEST_F(GxImmediate, JoinedPrimitivesKeepEveryVertexPastSixteenBits) {
    // Joined strips announce more than GXBegin's 16-bit count can hold.
    use_float_positions();
    // More than the 65535 a 16-bit count can hold: passed through GXBegin, 70000 would become
    // 70000 - 65536 = 4464 and the rest would be cut. So pc_gx_begin_primitive, which takes the
    // wider count, is called directly.
    const uint32_t n = 70000;
    pc_gx_begin_primitive(GX_PRIM_POINTS, 0, n);
    for (uint32_t i = 0; i < n; ++i) vertex(static_cast<float>(i), 0);
    GXEnd();
    ASSERT_EQ(submissions().size(), 1u);
    ASSERT_EQ(submissions()[0].vertices.size(), n);
    EXPECT_FLOAT_EQ(submissions()[0].vertices.back().pos[0], static_cast<float>(n - 1));
}

TEST_F(GxImmediate, RawDataAndTheRawVertexBuilder) {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXBegin(GX_PRIM_POINTS, 0, 1);
    // A direct float position is covered by the typed calls, so there is no raw data to take
    // apart.
    EXPECT_FALSE(g_gx_imm.prim.raw_data);
    EXPECT_EQ(g_gx_imm.raw.first_attribute, 21u);
    GXEnd();

    // The raw builder starts from the current matrix, so 0x2D must appear as its matrix index. The
    // position matrix index then comes first in a vertex, as attribute 0 with one byte.
    GXSetCurrentMatrix(0x2D);
    GXSetVertexDesc(GX_ATTR_POS_MTX_INDEX, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_NRM, GX_SEND_INDEX16);
    GXBegin(GX_PRIM_POINTS, 0, 1);
    EXPECT_TRUE(g_gx_imm.prim.raw_data);
    EXPECT_EQ(g_gx_imm.raw.first_attribute, 0u);
    EXPECT_EQ(g_gx_imm.raw.first_attribute_size, 1u);
    EXPECT_EQ(g_gx_imm.raw.matrix_index, 0x2D);
    GXEnd();

    GXSetVertexDesc(GX_ATTR_POS_MTX_INDEX, GX_SEND_NONE);
    GXSetVertexDesc(GX_ATTR_NRM, GX_SEND_NONE);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XY, GX_COMP_S16, 4);
    GXBegin(GX_PRIM_POINTS, 0, 1);
    EXPECT_TRUE(g_gx_imm.prim.raw_data); // an inline integer position
    EXPECT_EQ(g_gx_imm.raw.first_attribute, GX_ATTR_POS);
    // Two S16 components, x and y, of two bytes each.
    EXPECT_EQ(g_gx_imm.raw.first_attribute_size, 4u);
    GXEnd();
}

// A quad in clip space with identity matrices.
void quad(float x0, float y0, float x1, float y1, int count = 4) {
    GXBegin(GX_PRIM_QUADS, 0, static_cast<uint16_t>(count));
    vertex(x0, y0);
    vertex(x1, y0);
    vertex(x1, y1);
    vertex(x0, y1);
    for (int k = 4; k < count; ++k) vertex(x0, y0);
    // There is no GXEnd here, because the test needs the primitive still open. The last vertex is
    // therefore moved from pending into the list by hand; otherwise a quad would hold only three.
    g_gx_imm.prim.vertices.push_back(g_gx_imm.prim.current);
    g_gx_imm.prim.pending = false;
}

TEST_F(GxImmediate, FullScreenPrimitives) {
    use_float_positions();
    struct Case {
        float x0, y0, x1, y1;
        int count;
        bool pillarbox, condition, full;
    };
    // The edges may fall a little short: 0.98 still counts as full and 0.97 does not, while going
    // past the edge, as with 2, is fine. Seven vertices are not a single quad. The condition rules
    // the quad out only while the pillarbox is off.
    const Case cases[] = {
        {-1, -1, 1, 1, 4, false, false, true},      {-1, -1, 1, 1, 4, true, true, true},
        {-1, -1, 1, 1, 4, false, true, false},      {-1, -1, 1, 1, 7, false, false, false},
        {-1, -1, 1, 0.97f, 4, false, false, false}, {-0.99f, -0.99f, 0.98f, 0.98f, 4, false, false, true},
        {-2, -2, 2, 2, 4, false, false, true},
    };
    for (const Case& c : cases) {
        zbtest::fake::gx::present().pillarbox = c.pillarbox;
        quad(c.x0, c.y0, c.x1, c.y1, c.count);
        EXPECT_EQ(pc_gx_is_fullscreen_primitive(c.condition), c.full)
            << c.x0 << ".." << c.x1 << " y1 " << c.y1 << " count " << c.count;
        // quad() leaves its primitive open, and the next GXBegin would submit it.
        pc_gx_reset_immediate();
    }
    EXPECT_FALSE(pc_gx_is_fullscreen_primitive(false)); // nothing open

    // Through the position matrix and the projection: a 640 x 480 screen quad
    // under an orthographic projection covers the view.
    const float ortho[4][4] = {{2.0f / 640, 0, 0, -1}, {0, -2.0f / 480, 0, 1}, {0, 0, -1, 0}, {0, 0, 0, 1}};
    GXSetProjection(ortho, GX_PROJ_ORTHOGRAPHIC);
    quad(0, 0, 640, 480);
    EXPECT_TRUE(pc_gx_is_fullscreen_primitive(false));
    // Moves the quad 8 units right: the left edge becomes 8 * 2 / 640 - 1 = -0.975, just outside
    // the tolerance, although the right edge goes past 1.
    const float shift[3][4] = {{1, 0, 0, 8}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPositionMatrix(shift, 0);
    quad(0, 0, 640, 480);
    EXPECT_FALSE(pc_gx_is_fullscreen_primitive(false)); // the left edge moved in
    pc_gx_reset_immediate();
    // A clip w of 0 is never full-screen.
    const float flat[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
    GXSetProjection(flat, GX_PROJ_PERSPECTIVE);
    quad(-1, -1, 1, 1);
    EXPECT_FALSE(pc_gx_is_fullscreen_primitive(false));
}

TEST_F(GxImmediate, FullScreenQuadIsDrawnOutsideThePillarbox) {
    use_float_positions();
    zbtest::fake::gx::present().pillarbox = true;
    const uint64_t flushes = pc_gx_flush_batch_count();
    // The corners reach clip space's edges, so the pillarbox is switched off for this submission
    // and on again after it. That makes two changes, and viewport and scissor are applied anew for
    // both.
    GXBegin(GX_PRIM_QUADS, 0, 4);
    vertex(-1, -1);
    vertex(1, -1);
    vertex(1, 1);
    vertex(-1, 1);
    GXEnd();
    ASSERT_EQ(submissions().size(), 1u);
    EXPECT_TRUE(zbtest::fake::gx::present().pillarbox); // on again afterwards
    EXPECT_EQ(zbtest::fake::gx::present().pillarbox_changes, 2);
    EXPECT_EQ(zbtest::fake::gx::present().apply_viewport_calls, 2);
    EXPECT_EQ(zbtest::fake::gx::present().apply_scissor_calls, 2);
    EXPECT_EQ(pc_gx_flush_batch_count(), flushes + 2);

    // A smaller quad stays inside.
    GXBegin(GX_PRIM_QUADS, 0, 4);
    vertex(-0.5f, -0.5f);
    vertex(0.5f, -0.5f);
    vertex(0.5f, 0.5f);
    vertex(-0.5f, 0.5f);
    GXEnd();
    // The count carries on from the first quad, so staying at 2 means that the smaller one caused
    // no change.
    EXPECT_EQ(zbtest::fake::gx::present().pillarbox_changes, 2);
}

TEST_F(GxImmediate, ScreenTexgenMask) {
    const float persp[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, -1}, {0, 0, -1, 0}};
    GXSetProjection(persp, GX_PROJ_PERSPECTIVE);
    GXSetTevStageCount(2);
    // Stage 0 reads texture map 0 with coordinate 0, and stage 1 reads map 1 with coordinate 5.
    // Only coordinates used by an active stage can enter the mask.
    GXSetTevOrder(0, 0, 0, GX_CHAN_COLOR0A0);
    GXSetTevOrder(1, 5, 1, GX_CHAN_COLOR0A0);
    GXSetTexCoordGen(0, GX_TG_MTX3x4, GX_TG_SRC_POS, 30, 0, 125);
    GXSetTexCoordGen(5, GX_TG_MTX2x4, GX_TG_SRC_POS, 30, 0, 125);
    zbtest::fake::gx::Present& h = zbtest::fake::gx::present();
    zbtest::fake::gx::Texture& t = zbtest::fake::gx::texture();
    t.map_loaded[0] = t.map_loaded[1] = true;
    t.map_gl_name[0] = 77;
    t.map_gl_name[1] = 78;
    EXPECT_EQ(pc_gx_screen_texgen_mask(), 0u); // no copies this frame

    // 77 is the GL name behind map 0, so that map now shows a screen copy, and coordinate 0 with
    // its 3x4 generator sets bit 0.
    h.copies.current = 77;
    EXPECT_EQ(pc_gx_screen_texgen_mask(), 1u);
    h.copies.list[0] = 78;
    h.copies.count = 1;
    EXPECT_EQ(pc_gx_screen_texgen_mask(), 1u); // coordinate 5's generator is a 2x4 one
    // Coordinate 5 appears as bit 3, both in this mask and in the result: 1 + 8 = 9. Unloading map
    // 0 then takes bit 0 away and leaves 8.
    g_gx_imm.prim.baked_texcoords = 1u << 3;   // unless generated on the processor
    EXPECT_EQ(pc_gx_screen_texgen_mask(), 9u);
    t.map_loaded[0] = false;
    EXPECT_EQ(pc_gx_screen_texgen_mask(), 8u);
    GXSetTevStageCount(0);
    EXPECT_EQ(pc_gx_screen_texgen_mask(), 0u);
}

} // namespace
