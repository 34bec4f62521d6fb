// The translator's trace switches are read once: each configuration runs in
// a fresh child of this program with the variable set.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/gx/gx_regs.h"
#include "tests/pc_port/gx/gx_test.h"
#include "tests/support/child_process.h"
#include "tests/support/display_list_writer.h"

namespace {

// Starts this program again with one GxSwitches test selected and the variable added to its
// environment. The test name must match the caller's own, so that the child enters the same body
// and takes its is_child branch.
zbtest::ChildResult run_with(const char* test, const char* variable, const char* value) {
    zbtest::ChildOptions o;
    o.env[variable] = value;
    return zbtest::run_self(std::string("GxSwitches.") + test, o);
}

// The list is 20 bytes: five for the BP write, three for the primitive header (B8 00 01) and
// twelve for one float position. The vertex therefore spans bytes 8 to 20, the range the wild
// vertex message prints.
void draw_one_point(float x) {
    gxtest::use_float_positions();
    zbtest::DisplayListWriter w;
    w.bp(0x28, 0x41).primitive(GX_PRIM_POINTS, 0, 1).xyz(x, 0, 0);
    GXCallDisplayList(w.bytes().data(), w.size());
}

} // namespace

TEST(GxSwitches, CommandTrace) {
    if (zbtest::is_child()) {
        gxtest::reset_all();
        GXWriteFifoU8(0x61);
        GXWriteFifoU32(0x5800000F);
        draw_one_point(1);
        // Leaving here keeps the child out of the parent's half below, which would start yet
        // another child.
        std::exit(0);
    }
    auto r = run_with("CommandTrace", "ZIBBET_GXTRACE", "");
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    // The one-byte and four-byte writes come out as one run of bytes, the 32-bit value most
    // significant byte first.
    EXPECT_NE(r.err.find("[GXfifo] 61 58 00 00 0F\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" 20 bytes: 61 28 00 00 41 B8 00 01"), std::string::npos) << r.err;
}

TEST(GxSwitches, TraceFrame) {
    if (zbtest::is_child()) {
        gxtest::reset_all();
        zbtest::fake::gx::present().frame_number = 7;
        draw_one_point(1);
        zbtest::fake::gx::present().frame_number = 8;
        draw_one_point(2);
        std::exit(0);
    }
    auto r = run_with("TraceFrame", "ZIBBET_Q3D_TRACE_FRAME", "7");
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_NE(r.err.find(" 20 bytes first=61\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" BP 28=000041\n"), std::string::npos) << r.err;
    // The second search starts one past the first hit, so it must find nothing: frame 8's list
    // leaves no line.
    EXPECT_EQ(r.err.find("[Q3Dtrace] callDL", r.err.find("[Q3Dtrace] callDL") + 1), std::string::npos) << r.err;
}

TEST(GxSwitches, WildVertices) {
    if (zbtest::is_child()) {
        gxtest::reset_all();
        draw_one_point(5e6f);
        draw_one_point(1);
        std::exit(0);
    }
    auto r = run_with("WildVertices", "ZIBBET_WILD_VERTS", "1");
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_NE(r.err.find("[PC GX] WILD #1 mtx=0 in=(5e+06,0,0) out=(5e+06,0,0)\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[PC GX] WILD #1 vtxdesc: a9=direct(12)  stride=12  vat=0  vert 0/1 at list byte 8/20\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[PC GX] wild draw call path: unavailable on this platform\n"), std::string::npos) << r.err;
    // The second point, at x = 1, is within range and must not be reported.
    EXPECT_EQ(r.err.find("WILD #2"), std::string::npos) << r.err;
}

TEST(GxSwitches, TextureLog) {
    if (zbtest::is_child()) {
        gxtest::reset_all();
        static uint8_t image[32]; // I8 8 x 4
        const uint32_t phys = pc_host_to_vt_phys_sized(image, sizeof image);
        pc_gx_load_bp_register(0x80u << 24 | 0x35);
        // Width and height are stored less one: 7 and 3 give the 8x4 of the log line, and the 1 at
        // bit 20 gives fmt=1.
        pc_gx_load_bp_register(0x88u << 24 | 7u | 3u << 10 | 1u << 20);
        // The register takes the address in units of 32 bytes, hence the shift by five.
        pc_gx_load_bp_register(0x94u << 24 | phys >> 5);
        pc_gx_apply_dirty_texture_maps();
        std::printf("phys=%08X\n", phys);
        std::exit(0);
    }
    auto r = run_with("TextureLog", "ZIBBET_TEXLOG", "");
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    // Mode 0x35: wrap s 1, wrap t 1, linear, minification code 1 (mipmapped, 2).
    EXPECT_NE(r.out.find(" fmt=1 8x4 wrap=1,1 mip=1 tlut=0x0 min=2 mag=1\n"), std::string::npos) << r.out;
}
