// Vertex descriptors, formats and arrays: the limits, the fixed normal
// scaling, inline sizes, register decoding and the descriptor trace.
#include "tests/pc_port/gx/gx_test.h"
#include "tests/support/child_process.h"

using namespace gxtest;

namespace {

// Sets vertex descriptors, formats and arrays through the GX calls and reads the result straight
// from the shared global tables. Formats reach their table by two roads, the attribute call and
// the decoding of raw register words, and both are checked against it. One test also shows how a
// format change acts on a primitive still being built. The last two run themselves again in a
// child process, because their switches come from the environment: the parent sets the variables
// and checks the child's error output, while the child makes the calls.
class GxVertex : public GxTest {};

TEST_F(GxVertex, OutOfRangeNumbersAreIgnored) {
    GXSetVertexDesc(26, GX_SEND_DIRECT);
    // Attributes run from 0 to 25 and formats from 0 to 7, so 26 and 8 are the first numbers past
    // each end. The values 1, 3 and 5 differ from the untouched entries, so a stray write would
    // show in the loop below.
    GXSetVertexAttrFormat(8, GX_ATTR_POS, 1, 3, 5);
    GXSetVertexAttrFormat(0, 26, 1, 3, 5);
    int dummy = 0;
    GXSetVertexArray(26, &dummy, 4);
    for (int a = 0; a < 26; ++a) {
        EXPECT_EQ(g_gx_vtx_desc.mode[a], 0);
        EXPECT_EQ(g_gx_vtx_arrays.entry[a].base, nullptr);
        for (int f = 0; f < 8; ++f) {
            EXPECT_EQ(g_gx_vtx_fmt.fmt[f][a].count, 0);
            // An untouched format has type 4, not 0, so a table merely zeroed would fail here.
            EXPECT_EQ(g_gx_vtx_fmt.fmt[f][a].type, 4);
        }
    }
    // A refused array call must not advance the write counter either, since the sequence numbers
    // are taken from it.
    EXPECT_EQ(g_gx_vtx_arrays.writes, 0u);
    GXSetVertexDesc(GX_ATTR_CLR0, 5); // a mode is stored as given
    EXPECT_EQ(g_gx_vtx_desc.mode[GX_ATTR_CLR0], 5);
    GXClearVertexDesc();
    EXPECT_EQ(g_gx_vtx_desc.mode[GX_ATTR_CLR0], 0);
}

TEST_F(GxVertex, NormalsUseTheHardwaresFixedScaling) {
    struct Case {
        uint32_t attribute;
        int32_t type;
        uint8_t frac, stored;
    };
    // The last column is what must be stored. For normals the caller's fraction is replaced: s16
    // gets 14 bits, so 16384 stands for 1.0, and s8 gets 6, so 64 does; the other types get 0.
    // Positions and texture coordinates keep the fraction given.
    const Case cases[] = {
        {GX_ATTR_NRM, GX_COMP_S16, 0, 14},   {GX_ATTR_NRM, GX_COMP_S8, 0, 6}, {GX_ATTR_NRM, GX_COMP_F32, 9, 0},
        {GX_ATTR_NBT, GX_COMP_S16, 3, 14},   {GX_ATTR_NRM, GX_COMP_U8, 5, 0}, {GX_ATTR_POS, GX_COMP_S16, 9, 9},
        {GX_ATTR_TEX0, GX_COMP_U16, 15, 15},
    };
    for (const Case& c : cases) {
        GXSetVertexAttrFormat(0, c.attribute, 0, c.type, c.frac);
        EXPECT_EQ(g_gx_vtx_fmt.fmt[0][c.attribute].frac, c.stored) << c.attribute << " type " << c.type;
        EXPECT_EQ(g_gx_vtx_fmt.fmt[0][c.attribute].type, c.type);
    }
}

TEST_F(GxVertex, InlineAttributeSizes) {
    struct Case {
        uint32_t attribute;
        int32_t count, type;
        uint32_t bytes;
    };
    // Most sizes are components times bytes per component: xyz floats are 3 * 4 = 12. NBT3 s16
    // counts three components, 6 bytes, where NBT s8 counts nine. Colours go by type alone, and
    // the unknown colour type 9 takes 4 bytes. The unknown component type 7 counts one byte per
    // component, so xyz gives 3.
    const Case cases[] = {
        {GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 12},
        {GX_ATTR_POS, GX_POS_XY, GX_COMP_S16, 4},
        {GX_ATTR_NRM, GX_NRM_NBT, GX_COMP_S8, 9},
        {GX_ATTR_NRM, GX_NRM_NBT3, GX_COMP_S16, 6},
        {GX_ATTR_CLR0, 1, GX_COLOR_RGBA6, 3},
        {GX_ATTR_CLR1, 0, GX_COLOR_RGB565, 2},
        {GX_ATTR_CLR0, 1, GX_COLOR_RGBA8, 4},
        {GX_ATTR_CLR0, 1, 9, 4},
        {GX_ATTR_TEX0 + 3, GX_TEX_ST, GX_COMP_U16, 4},
        {GX_ATTR_TEX0, GX_TEX_S, GX_COMP_U8, 1},
        {GX_ATTR_POS_MTX_INDEX, 0, 0, 1},
        {8, 0, 0, 1},
        {GX_ATTR_POS_MTX_ARRAY, 0, 0, 0},
        {GX_ATTR_POS, GX_POS_XYZ, 7, 3},
    };
    for (const Case& c : cases) {
        GXAttrFormat f;
        f.count = c.count;
        f.type = c.type;
        EXPECT_EQ(pc_gx_attr_direct_size(c.attribute, f), c.bytes) << c.attribute << " " << c.count << " " << c.type;
    }
}

TEST_F(GxVertex, ArraysAreStampedOnEveryWrite) {
    zbtest::fake::gx::present().frame_number = 41;
    float data[8] = {};
    GXSetVertexArray(GX_ATTR_POS, data, 12);
    GXSetVertexArray(GX_ATTR_CLR0, data + 1, 4);
    zbtest::fake::gx::present().frame_number = 42;
    // The second write to the same attribute replaces base, stride and frame stamp together.
    GXSetVertexArray(GX_ATTR_POS, data + 2, 6);
    const GXVertexArrayEntry& pos = g_gx_vtx_arrays.entry[GX_ATTR_POS];
    EXPECT_EQ(pos.base, data + 2);
    EXPECT_EQ(pos.stride, 6);
    EXPECT_EQ(pos.frame_stamp, 42u);
    // Sequence numbers come from one counter shared by all attributes: the writes were position 1,
    // colour 2, position 3.
    EXPECT_EQ(pos.sequence, 3u);
    EXPECT_EQ(g_gx_vtx_arrays.entry[GX_ATTR_CLR0].sequence, 2u);
    EXPECT_EQ(g_gx_vtx_arrays.writes, 3u);
}

TEST_F(GxVertex, FormatRegistersDecode) {
    // Position xyz s16 frac 5; normal nbt3 s8; colour 0 rgba8; texcoord 0 st
    // u16 frac 15; texcoord 4 st f32 frac 3 (bits in B and C); texcoord 7 s s8 frac 31.
    uint32_t a = 1u | (3u << 1) | (5u << 4) | (1u << 9) | (1u << 10) | (1u << 31);
    a |= (1u << 13) | (5u << 14) | (1u << 21) | (2u << 22) | (15u << 25);
    const uint32_t b = (1u << 27) | (4u << 28);
    // The low bits of C hold the fraction of texture coordinate 4, whose count and type sit in B.
    // The 31 for coordinate 7 fills the top five bits, so a field read too narrow would lose part
    // of it.
    const uint32_t c = 3u | (0u << 23) | (1u << 24) | (31u << 27);
    g_gx_vat_regs.a[2] = a;
    g_gx_vat_regs.b[2] = b;
    g_gx_vat_regs.c[2] = c;
    g_gx_vtx_fmt.fmt[2][GX_ATTR_POS_MTX_INDEX].type = 1; // attributes 0..8 stay
    pc_gx_decode_vat(2);
    const GXAttrFormat* f = g_gx_vtx_fmt.fmt[2];
    EXPECT_EQ(f[GX_ATTR_POS].count, 1);
    EXPECT_EQ(f[GX_ATTR_POS].type, 3);
    EXPECT_EQ(f[GX_ATTR_POS].frac, 5);
    // Bit 9 alone would give count 1; together with bit 31 it becomes 2. The fraction 6 on the
    // next line is the fixed one for s8 normals, as the register carries none for them.
    EXPECT_EQ(f[GX_ATTR_NRM].count, 2);
    EXPECT_EQ(f[GX_ATTR_NRM].frac, 6);
    EXPECT_EQ(f[GX_ATTR_NBT].count, 2);
    EXPECT_EQ(f[GX_ATTR_CLR0].type, 5);
    EXPECT_EQ(f[GX_ATTR_CLR0].count, 1);
    EXPECT_EQ(f[GX_ATTR_TEX0].type, 2);
    EXPECT_EQ(f[GX_ATTR_TEX0].frac, 15);
    EXPECT_EQ(f[GX_ATTR_TEX0 + 4].count, 1);
    EXPECT_EQ(f[GX_ATTR_TEX0 + 4].type, 4);
    EXPECT_EQ(f[GX_ATTR_TEX0 + 4].frac, 3);
    EXPECT_EQ(f[GX_ATTR_TEX0 + 7].type, 1);
    EXPECT_EQ(f[GX_ATTR_TEX0 + 7].frac, 31);
    EXPECT_EQ(f[GX_ATTR_POS_MTX_INDEX].type, 1);
    pc_gx_decode_vat(8); // no such format
}

TEST_F(GxVertex, FormatChangeEndsOnlyAFinishedPrimitive) {
    use_float_positions();
    GXBegin(GX_PRIM_TRIANGLES, 0, 3);
    vertex(0, 0);
    vertex(1, 0);
    // The primitive was declared with three vertices and has two, so drawing it now would lose the
    // triangle.
    GXSetVertexAttrFormat(0, GX_ATTR_CLR0, 1, GX_COLOR_RGBA8, 0); // two of three: stays open
    EXPECT_TRUE(submissions().empty());
    EXPECT_TRUE(g_gx_imm.prim.open);
    vertex(1, 1);
    // The vertices already given belong to the old format, so the finished triangle is submitted
    // before the format changes, though GXEnd was never called.
    GXSetVertexAttrFormat(0, GX_ATTR_CLR0, 1, GX_COLOR_RGB8, 0); // all three: drawn first
    ASSERT_EQ(submissions().size(), 1u);
    EXPECT_EQ(submissions()[0].vertices.size(), 3u);
    EXPECT_FALSE(g_gx_imm.prim.open);
}

// The trace and the decode log are switched by the environment, read once:
// each configuration runs in a child of its own.
TEST_F(GxVertex, TraceKeepsTheLastSixteenCalls) {
    if (!zbtest::is_child()) {
        zbtest::ChildOptions opt;
        opt.env["ZIBBET_WILD_VERTS"] = "1";
        // The child is chosen by this name, so it must follow any renaming of the test.
        zbtest::ChildResult r = zbtest::run_self("GxVertex.TraceKeepsTheLastSixteenCalls", opt);
        ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
        EXPECT_NE(r.err.find("[PC GX] vtxdesc history (first wild vertex), most recent last, 20 calls total:\n"),
                  std::string::npos)
            << r.err;
        // Twenty calls are numbered 0 to 19; the last sixteen are 4 to 19, so #3 is the newest one
        // dropped.
        EXPECT_EQ(r.err.find("    #3 "), std::string::npos);
        EXPECT_NE(r.err.find("    #4  CLEAR ALL\n    #5  attr a9 = DIRECT\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("    #18  attr a11 = IDX16\n    #19  attr a12 = IDX16\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("    #17  attr a26 = IDX8\n"), std::string::npos) << r.err;
        return;
    }
    for (int k = 0; k < 4; ++k) GXSetVertexDesc(GX_ATTR_POS, GX_SEND_NONE);
    GXClearVertexDesc();                          // #4
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT); // #5
    // Eleven calls, #6 to #16, which bring the total to twenty with the three that follow.
    for (int k = 6; k < 17; ++k) GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_INDEX8);
    GXSetVertexDesc(26, GX_SEND_INDEX8);            // #17: traced though ignored
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_INDEX16); // #18
    GXSetVertexDesc(GX_ATTR_CLR1, 5);               // #19: any other mode reads IDX16
    pc_gx_dump_vertex_desc_history("first wild vertex");
}

TEST_F(GxVertex, TraceOffRecordsNothing) {
    if (!zbtest::is_child()) {
        zbtest::ChildOptions opt;
        // The value "yes" does not switch the trace on, whereas "1" does in the test above.
        opt.env["ZIBBET_WILD_VERTS"] = "yes";
        opt.env["ZIBBET_GXTRACE"] = "1";
        zbtest::ChildResult r = zbtest::run_self("GxVertex.TraceOffRecordsNothing", opt);
        ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
        EXPECT_NE(r.err.find("0 calls total:\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("    #"), std::string::npos) << r.err;
        // The decode log, with the fields taken from the register bits.
        EXPECT_NE(r.err.find("[GXvat] fmt=1 A=0000005F B=00000000 C=00000000 pos(t7 s5) nrm(t0) tex0(t0 s0)\n"),
                  std::string::npos)
            << r.err;
        return;
    }
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    pc_gx_dump_vertex_desc_history("off");
    // 0x5F is 0101 1111 in binary: bit 0 is the count, the next three bits give type 7 and the
    // bits from 4 up give fraction 5, hence "t7 s5" in the log.
    g_gx_vat_regs.a[1] = 0x5F;
    pc_gx_decode_vat(1);
}

} // namespace
