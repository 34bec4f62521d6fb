// The command FIFO: commands split over any number of writes, what is dropped,
// and raw vertex bytes of an open primitive.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/gx/gx_dl.h"
#include "pc_port/gx/gx_fifo.h"
#include "pc_port/gx/gx_regs.h"
#include "tests/pc_port/gx/gx_test.h"
#include "tests/support/child_process.h"
#include "tests/support/display_list_writer.h"

using gxtest::GxTest;
using gxtest::submissions;

namespace {

class Fifo : public GxTest {};

// One byte for each write splits a command as finely as possible, so the reader has to keep its
// partial state between calls.
void write_bytes(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) GXWriteFifoU8(b);
}

// Sends the value's bytes in the order they have in host memory, the form in which the direct
// vertex values are sent below.
template <typename T>
void write_host(T value) {
    uint8_t b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    for (uint8_t x : b) GXWriteFifoU8(x);
}

} // namespace

// The command byte 0x61 and its payload arrive in separate writes. The word's top byte selects
// register 0x58 and the low 24 bits, 0x00000F, are its value.
TEST_F(Fifo, BpLoadFromOneByteAndOneWord) {
    GXWriteFifoU8(0x61);
    GXWriteFifoU32(0x5800000F);
    EXPECT_EQ(pc_gx_bp_register(0x58), 0x00000Fu);
}

TEST_F(Fifo, XfLoadOfTheTwoMatrixIndexRegisters) {
    // The length field holds the word count minus one, so 0x0001 announces two words, starting at
    // address 0x1018.
    write_bytes({0x10, 0x00, 0x01, 0x10, 0x18});
    // Matrix indices are packed six bits each, and texgen 0 sits above the lowest field: 3 << 6 =
    // 0xC0.
    GXWriteFifoU32(0x00000003u << 6); // texgen 0 takes matrix 3
    GXWriteFifoU32(0x0000001E);       // texgen 4 takes matrix 30
    EXPECT_EQ(g_gx_matindex.a, 0x000000C0u);
    EXPECT_EQ(g_gx_matindex.b, 0x0000001Eu);
    EXPECT_EQ(g_gx.texgens[0].mtx, 3u);
    EXPECT_EQ(g_gx.texgens[4].mtx, 30u);
    EXPECT_EQ(g_gx.cur_mtx, 0u); // the XF form leaves the current matrix alone
}

TEST_F(Fifo, XfLoadTooLongForTheBufferIsAbandonedAfterItsHeader) {
    const GXMatrix44 before = g_gx.pos_mtx[0];
    // The length field 0x0013 is 19, so 20 words are announced.
    write_bytes({0x10, 0x00, 0x13, 0x00, 0x00}); // 20 words at address 0
    // Its payload is read as commands: 00 dropped, then a BP load.
    GXWriteFifoU32(0x00000000);
    // From here the bytes read 61 42 00 00 07, a complete load of 7 into register 0x42. The
    // remaining zero bytes are dropped one at a time.
    GXWriteFifoU32(0x61420000);
    GXWriteFifoU32(0x07000000);
    for (int i = 0; i < 17; ++i) GXWriteFifoU32(0);
    EXPECT_EQ(pc_gx_bp_register(0x42), 0x000007u);
    EXPECT_EQ(std::memcmp(&before, &g_gx.pos_mtx[0], sizeof before), 0);
}

TEST_F(Fifo, StrayBytesBetweenCommandsChangeNothing) {
    const uint32_t gen = g_gx.state_gen;
    write_bytes({0x00, 0x48, 0x00});
    EXPECT_EQ(g_gx.state_gen, gen);
    // The load after 0x48 must still be read correctly, which shows that the stray byte took no
    // payload with it.
    write_bytes({0x48, 0x61, 0x58, 0x00, 0x00, 0x01});
    EXPECT_EQ(pc_gx_bp_register(0x58), 1u);
}

// The five bytes would be a complete load of 0x0F into register 0x58 if they were run.
TEST_F(Fifo, CommandBytesDuringAPrimitiveWithoutRawDataAreDropped) {
    gxtest::use_float_positions();
    GXBegin(GX_PRIM_POINTS, 0, 1);
    ASSERT_FALSE(g_gx_imm.prim.raw_data);
    write_bytes({0x61, 0x58, 0x00, 0x00, 0x0F});
    GXPosition3f(1, 2, 3);
    GXEnd();
    // One more byte after the primitive gives the reader a chance to run anything it had kept; the
    // register must still be 0.
    write_bytes({0x00});
    EXPECT_EQ(pc_gx_bp_register(0x58), 0u);
    EXPECT_EQ(submissions().size(), 1u);
}

TEST_F(Fifo, IndexedShortPositionsTakeTheirArrayElement) {
    static const int16_t positions[4][3] = {{1, 1, 1}, {2, 2, 2}, {-7, 300, 12}, {4, 4, 4}};
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_INDEX16);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_S16, 0);
    // The stride is 6 bytes, three 16-bit components.
    GXSetVertexArray(GX_ATTR_POS, positions, 6);
    GXBegin(GX_PRIM_POINTS, 0, 1);
    ASSERT_TRUE(g_gx_imm.prim.raw_data);
    // Index 2, high byte first, picks {-7, 300, 12}. It completes the only announced vertex, so
    // the primitive is submitted and closed without GXEnd.
    write_bytes({0x00, 0x02});
    ASSERT_EQ(submissions().size(), 1u);
    const BatchVertex& v = submissions()[0].vertices[0];
    EXPECT_EQ(v.pos[0], -7.0f);
    EXPECT_EQ(v.pos[1], 300.0f);
    EXPECT_EQ(v.pos[2], 12.0f);
    EXPECT_FALSE(g_gx_imm.prim.open);
}

TEST_F(Fifo, ShortAndFourBitColours) {
    struct Case {
        int32_t type;
        uint16_t value;
        float expect[4];
    };
    // 0xF800 has just the five red bits set, and the missing alpha reads as 1. 0x0F0F splits into
    // the nibbles 0, F, 0, F, giving green with full alpha.
    for (const Case c : {Case{GX_COLOR_RGB565, 0xF800, {1, 0, 0, 1}}, Case{GX_COLOR_RGBA4, 0x0F0F, {0, 1, 0, 1}}}) {
        gxtest::reset_all();
        GXClearVertexDesc();
        GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
        GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
        GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
        GXSetVertexAttrFormat(0, GX_ATTR_CLR0, GX_CLR_RGBA, c.type, 0);
        GXBegin(GX_PRIM_POINTS, 0, 1);
        write_host(0.5f);
        write_host(0.25f);
        write_host(0.0f);
        // The last two of the vertex's 14 bytes, after 12 of position, which complete the point
        // and submit it.
        write_host(c.value);
        ASSERT_EQ(submissions().size(), 1u) << c.type;
        const BatchVertex& v = submissions()[0].vertices[0];
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v.color[i], c.expect[i]) << c.type << " component " << i;
        EXPECT_EQ(v.pos[0], 0.5f);
        EXPECT_EQ(v.pos[1], 0.25f);
    }
}

TEST_F(Fifo, DisplayListCallRunsTheListAtItsAddress) {
    static uint8_t block[32];
    zbtest::DisplayListWriter inner;
    // Padding brings the list to 32 bytes, the size of the block it is copied into.
    inner.bp(0x42, 0x33).pad32();
    std::memcpy(block, inner.bytes().data(), sizeof block);
    // The command carries a 32-bit address, so the host pointer is translated first.
    const uint32_t phys = pc_host_to_vt_phys_sized(block, sizeof block);
    GXWriteFifoU8(0x40);
    GXWriteFifoU32(phys);
    GXWriteFifoU32(sizeof block * 8);
    EXPECT_EQ(pc_gx_bp_register(0x42), 0x33u);
    EXPECT_EQ(pc_gx_dl_stats().list_bytes, sizeof block);
}

// ZIBBET_GXREGS_OFF is read once: a fresh child sees it from its first byte on.
TEST(FifoSwitch, RegisterLoadsOffTakeNoEffect) {
    // The child tries both routes, the FIFO and a called display list, and exits with 3 if any of
    // the three loads took effect.
    if (zbtest::is_child()) {
        gxtest::reset_all();
        GXWriteFifoU8(0x61);
        GXWriteFifoU32(0x5800000F);
        zbtest::DisplayListWriter w;
        w.bp(0x42, 1).cp(0x30, 5);
        GXCallDisplayList(w.bytes().data(), w.size());
        const bool unchanged = pc_gx_bp_register(0x58) == 0 && pc_gx_bp_register(0x42) == 0 && g_gx.cur_mtx == 0;
        std::exit(unchanged ? 0 : 3);
    }
    zbtest::ChildOptions o;
    o.env["ZIBBET_GXREGS_OFF"] = "";
    auto r = zbtest::run_self("FifoSwitch.RegisterLoadsOffTakeNoEffect", o);
    EXPECT_TRUE(r.exited_with(0)) << r.status << r.err;
}
