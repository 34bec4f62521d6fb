// The display-list interpreter: register loads and primitives of lists built
// from the command table, joined strips, the cache boundary, and damaged
// lists (truncated commands, unknown opcodes, short vertices, lists calling
// themselves, sizes past their block).
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_dl.h"
#include "pc_port/gx/gx_mesh_cache.h"
#include "pc_port/gx/gx_regs.h"
#include "tests/pc_port/gx/gx_test.h"
#include "tests/support/child_process.h"
#include "tests/support/display_list_writer.h"

using gxtest::GxTest;
using gxtest::submissions;
using zbtest::DisplayListWriter;

namespace {

// A cache that asks every run to record a mesh and keeps what it is handed.
struct RecordingCache {
    int lookups = 0;
    int uploads = 0;
    ResidentMesh mesh;
    std::vector<BatchVertex> triangles;
};
// The two callbacks capture nothing, so they reach their record through this global; SetUp
// replaces it so that counts start at zero in each test.
RecordingCache g_cache;

const PcGxMeshCache kRecordingCache{[](const void*, uint32_t) {
                                        ++g_cache.lookups;
                                        return PcGxMeshQuery{false, true};
                                    },
                                    [](ResidentMesh& mesh, const BatchVertexList& triangles) {
                                        ++g_cache.uploads;
                                        // Mesh and triangles are copied, so a test can look at
                                        // them after the interpreter has returned from the upload.
                                        g_cache.mesh = mesh;
                                        g_cache.triangles.assign(triangles.begin(), triangles.end());
                                    }};

class DisplayList : public GxTest {
protected:
    void SetUp() override {
        GxTest::SetUp();
        g_cache = RecordingCache{};
        pc_gx_set_mesh_cache(&kRecordingCache);
        gxtest::use_float_positions();
    }
    void TearDown() override {
        // The cache is taken out again so that tests of other fixtures in this program do not run
        // with the recorder installed.
        pc_gx_set_mesh_cache(nullptr);
        GxTest::TearDown();
    }
    static void run(const DisplayListWriter& w) { GXCallDisplayList(w.bytes().data(), w.size()); }
};

// Zigzag vertices: four from x0 = 0 are (0,0), (0,1), (1,0), (1,1). Three in a row never share a
// position, so the strip has count - 2 real triangles. In bytes it is a 3-byte header and 12 per
// vertex, which the offsets expected further down rely on.
DisplayListWriter strip(uint16_t count, float x0) {
    DisplayListWriter w;
    w.primitive(GX_PRIM_TRIANGLE_STRIP, 0, count);
    for (uint16_t i = 0; i < count; ++i) w.xyz(x0 + static_cast<float>(i / 2), static_cast<float>(i % 2), 0);
    return w;
}

// Puts two strip commands back to back in one list. The second starts at x = 10, away from the
// short first strips used here, so a triangle with a repeated corner can come from the join alone.
DisplayListWriter strips(uint16_t a, uint16_t b) {
    DisplayListWriter w = strip(a, 0);
    const DisplayListWriter second = strip(b, 10);
    DisplayListWriter out;
    for (uint8_t x : w.bytes()) out.u8(x);
    for (uint8_t x : second.bytes()) out.u8(x);
    return out;
}

// Counts triangles with two corners at the same position, comparing the bytes of the three floats;
// other attributes play no part. A trailing group of fewer than three vertices is ignored.
int degenerate_triangles(const std::vector<BatchVertex>& v) {
    int n = 0;
    auto same = [](const BatchVertex& a, const BatchVertex& b) { return std::memcmp(a.pos, b.pos, 12) == 0; };
    for (size_t t = 0; t + 2 < v.size(); t += 3)
        if (same(v[t], v[t + 1]) || same(v[t + 1], v[t + 2]) || same(v[t], v[t + 2])) ++n;
    return n;
}

// Runs `body` in a child with the translator reset; answers its standard error.
// The child has no GL back end, as these cases have when they run alone: one
// that a GL case of the parent started would keep the lists as meshes, and a
// list run again would be drawn from its mesh unread.
std::string child_stderr(const std::function<void()>& body) {
    auto r = zbtest::run_forked([&] {
        pc_gx_reset_backend();
        gxtest::reset_all();
        gxtest::use_float_positions();
        body();
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    return r.err;
}

} // namespace

TEST_F(DisplayList, DepthModeLoadSetsStateAndIsNeverCached) {
    DisplayListWriter w;
    // 0x17 is binary 10111: bit 0 switches the depth test on, bits 1 to 3 hold 3 for
    // less-or-equal, and bit 4 switches depth writes on. In the list the opcode 0x61 and the
    // register come first, then the value in three bytes, highest first.
    w.bp(0x40, 0x000017);
    EXPECT_EQ(w.bytes(), (std::vector<uint8_t>{0x61, 0x40, 0x00, 0x00, 0x17}));
    // Starts from the opposite of what the list loads, so each of the three values has to change
    // for the test to pass.
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    run(w);
    EXPECT_EQ(g_gx.z_enable, 1);
    EXPECT_EQ(g_gx.z_func, static_cast<int32_t>(GX_CMP_LEQUAL));
    EXPECT_EQ(g_gx.z_update, 1);
    // The cache is asked once but handed nothing: a list drawn from its mesh is not read again, so
    // its register load would be lost.
    EXPECT_EQ(g_cache.lookups, 1);
    EXPECT_EQ(g_cache.uploads, 0);
}

TEST_F(DisplayList, ConsecutiveStripsDrawAsOneJoinedStrip) {
    struct Case {
        uint16_t a, b;
        size_t triangles;
    };
    // 4 + 1 + 1 + 4 = 10 vertices; 3 + 2 + 1 + 3 = 9: the odd strip repeats
    // its last vertex twice to keep the winding.
    for (const Case c : {Case{4, 4, 8}, Case{3, 3, 7}}) {
        gxtest::reset_all();
        // Installed again after the reset, so the recorder is in place for each case whatever
        // reset_all does to it.
        pc_gx_set_mesh_cache(&kRecordingCache);
        gxtest::use_float_positions();
        run(strips(c.a, c.b));
        ASSERT_EQ(submissions().size(), 1u) << c.a;
        EXPECT_EQ(submissions()[0].vertices.size(), c.triangles * 3) << c.a;
        // Each strip of n vertices has n - 2 real triangles and the rest must be joins: 8 - 2 - 2
        // = 4 for the even case, 7 - 1 - 1 = 5 for the odd one. Without its extra repeat the
        // second strip would start at an odd vertex and face the other way.
        EXPECT_EQ(degenerate_triangles(submissions()[0].vertices),
                  static_cast<int>(c.triangles) - (c.a - 2) - (c.b - 2))
            << c.a;
    }
}

TEST_F(DisplayList, TrianglesAreRecordedUntransformedForTheCache) {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS_MTX_INDEX, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    // A move by 5 along x, which tells the two results apart: the recorded vertex keeps x = 1
    // while the drawn one is at 1 + 5 = 6. A mesh in model space stays usable when the matrix
    // changes between runs.
    const float m[3][4] = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPositionMatrix(m, 6);
    DisplayListWriter w;
    w.primitive(GX_PRIM_TRIANGLES, 0, 3).u8(6).xyz(1, 0, 0).u8(6).xyz(0, 1, 0).u8(6).xyz(0, 0, 1);
    run(w);
    ASSERT_EQ(g_cache.uploads, 1);
    ASSERT_EQ(g_cache.triangles.size(), 3u);
    EXPECT_EQ(g_cache.triangles[0].pos[0], 1.0f);   // model space
    EXPECT_EQ(g_cache.triangles[0].mtx_slot, 2.0f); // index 6 / 3
    EXPECT_EQ(g_cache.mesh.palette, 1);
    // The palette has to reach slot 2, the highest one used, hence three entries counted from slot
    // 0.
    EXPECT_EQ(g_cache.mesh.palette_size, 3);
    EXPECT_EQ(g_cache.mesh.used_formats, 1);
    EXPECT_EQ(g_cache.mesh.size, w.size());
    ASSERT_EQ(submissions().size(), 1u);
    EXPECT_EQ(submissions()[0].vertices[0].pos[0], 6.0f); // drawn transformed
}

TEST_F(DisplayList, ListEndingInsideABpLoadDrawsItsStripAndSkipsTheLoad) {
    DisplayListWriter w = strip(4, 0);
    // The opcode, the register and one of the three value bytes. The depth test must still be off
    // afterwards, so no part of the cut-off value is applied, and the damaged list is not handed
    // to the cache although its strip was drawn.
    w.u8(0x61).u8(0x40).u8(0x00);
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    run(w);
    EXPECT_EQ(submissions().size(), 1u);
    EXPECT_EQ(g_gx.z_enable, 0);
    EXPECT_EQ(g_cache.uploads, 0);
}

TEST_F(DisplayList, LinesAreDrawnButNotCached) {
    DisplayListWriter w;
    w.primitive(GX_PRIM_LINES, 0, 2).xyz(0, 0, 0).xyz(1, 1, 0);
    run(w);
    EXPECT_EQ(submissions().size(), 1u);
    EXPECT_EQ(g_cache.uploads, 0);
}

TEST_F(DisplayList, AnyOpcodeFrom0x20To0x3FIsAnIndexedLoadOfItsKind) {
    // Matrix 1 of the position-matrix array, 12 words into XF address 0: 0x21
    // reads as 0x20.
    static const float matrices[2][12] = {{}, {1, 0, 0, 7, 0, 1, 0, 8, 0, 0, 1, 9}};
    // The stride of 48 bytes is twelve floats, so index 1 picks the second matrix. The first is
    // all zeros, so a load from the wrong index would leave 0 instead of 7, 8 and 9.
    GXSetVertexArray(GX_ATTR_POS_MTX_ARRAY, matrices, 48);
    DisplayListWriter w;
    w.xfIndexed(0x21, 1, 12, 0x000);
    run(w);
    // The array holds three rows of four, the state a 4x4 matrix by columns, so the fourth value
    // of each row ends up in elements 12 to 14.
    EXPECT_EQ(g_gx.pos_mtx[0].m[12], 7.0f);
    EXPECT_EQ(g_gx.pos_mtx[0].m[13], 8.0f);
    EXPECT_EQ(g_gx.pos_mtx[0].m[14], 9.0f);
}

TEST_F(DisplayList, IndexedPositionWithoutAnArrayDrawsTheDefault) {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_INDEX16);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    // With no array behind it, index 5 must not be turned into an address. The point is still
    // drawn, with its position at zero.
    GXSetVertexArray(GX_ATTR_POS, nullptr, 12);
    DisplayListWriter w;
    w.primitive(GX_PRIM_POINTS, 0, 1).index16(5);
    run(w);
    ASSERT_EQ(submissions().size(), 1u);
    const BatchVertex& v = submissions()[0].vertices[0];
    EXPECT_EQ(v.pos[0], 0.0f);
    EXPECT_EQ(v.pos[1], 0.0f);
    EXPECT_EQ(v.pos[2], 0.0f);
}

TEST_F(DisplayList, IndexPastAKnownArrayIsAMalformedVertex) {
    static float positions[2][3] = {{1, 2, 3}, {4, 5, 6}};
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_INDEX8);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    // The call with a size lets the index be checked: 24 bytes at a stride of 12 are elements 0
    // and 1, and index 2 would start at byte 24, just past the end.
    pc_gx_set_vertex_array(GX_ATTR_POS, positions, 12, sizeof positions);
    DisplayListWriter w;
    w.primitive(GX_PRIM_TRIANGLES, 0, 3).u8(0).u8(1).u8(2);
    const std::string err = child_stderr([&] {
        // child_stderr has reset the state and chosen direct float positions before this body
        // runs, so the indexed set-up made in the parent has to be made again.
        GXSetVertexDesc(GX_ATTR_POS, GX_SEND_INDEX8);
        pc_gx_set_vertex_array(GX_ATTR_POS, positions, 12, sizeof positions);
        run(w);
        if (!submissions().empty() || pc_gx_dl_stats().desyncs != 1) std::exit(3);
    });
    // Byte 5 is where the bad vertex starts: three bytes of header, then the one-byte indices 0
    // and 1 at bytes 3 and 4.
    EXPECT_NE(err.find("[PC GX] Malformed vertex stream at byte 5/6 (format 0)\n"), std::string::npos) << err;
}

TEST_F(DisplayList, PositionMatrixIndexPast63IsReportedOnceAndUsesSlotZero) {
    const std::string err = child_stderr([] {
        GXSetVertexDesc(GX_ATTR_POS_MTX_INDEX, GX_SEND_DIRECT);
        const float m[3][4] = {{1, 0, 0, 3}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        GXLoadPositionMatrix(m, 0);
        DisplayListWriter w;
        w.primitive(GX_PRIM_POINTS, 0, 2).u8(64).xyz(1, 0, 0).u8(64).xyz(2, 0, 0);
        run(w);
        // The matrix of slot 0 moves x by 3, so the first vertex lands at 1 + 3 = 4 if the bad
        // index falls back to that slot. Both vertices count as invalid, though the message
        // appears once.
        if (submissions().size() != 1 || submissions()[0].vertices[0].pos[0] != 4.0f) std::exit(3);
        if (pc_gx_dl_stats().invalid_pnmtx != 2 || pc_gx_dl_stats().max_pnmtx != 64) std::exit(4);
    });
    EXPECT_EQ(gxtest::occurrences(err, "[PC GX] Invalid PNMTXIDX 64 in display list\n"), 1u) << err;
}

TEST_F(DisplayList, UnsupportedOpcodeEndsTheListWithItsReport) {
    const std::string err = child_stderr([] {
        DisplayListWriter w = strip(3, 0);
        // The strip takes 3 + 3 * 12 = 39 bytes, so the unknown opcode is at byte 39, and with the
        // five bytes of the load after it the list ends at 45. That load must stay unread, as the
        // length of an unknown command cannot be known.
        w.u8(0x70).bp(0x40, 0x17);
        GXSetZMode(0, GX_CMP_ALWAYS, 0);
        run(w);
        if (submissions().size() != 1 || g_gx.z_enable != 0 || pc_gx_dl_stats().desyncs != 1) std::exit(3);
        run(w); // the line once per run of the program, the dump again
    });
    EXPECT_EQ(gxtest::occurrences(err, "[PC GX] Unsupported display-list command 0x70 at byte 39/45\n"), 1u) << err;
    EXPECT_NE(err.find("[PC GX] DESYNC #1 unsupported opcode at byte 39/45  head: 98 00 03"), std::string::npos) << err;
    EXPECT_NE(err.find(" >70 61 40 00 00 17\n"), std::string::npos) << err;
    // The walk names each command passed and its offset: the strip, opcode 0x98, at byte 0.
    EXPECT_NE(err.find("[PC GX] DESYNC #1 walk: ?98@0\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[PC GX] DESYNC #1 vtxdesc: a9=direct(12)  stride=12 bytes\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[PC GX] DESYNC #2 unsupported opcode"), std::string::npos) << err;
}

TEST_F(DisplayList, ShortVertexAbandonsThePrimitive) {
    const std::string err = child_stderr([] {
        DisplayListWriter w;
        // The load takes 5 bytes, the header 3 and two full vertices 24, so the third vertex
        // starts at byte 32. It has 4 of its 12 bytes, which ends the list at 36.
        w.bp(0x42, 1).primitive(GX_PRIM_TRIANGLES, 0, 3).xyz(0, 0, 0).xyz(1, 0, 0).f32(2);
        run(w);
        // The two complete vertices must be dropped and the primitive closed, or the next one
        // would begin inside it.
        if (!submissions().empty() || g_gx_imm.prim.open) std::exit(3);
    });
    EXPECT_NE(err.find("[PC GX] Malformed vertex stream at byte 32/36 (format 0)\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[PC GX] DESYNC #1 truncated vertex at byte 32/36"), std::string::npos) << err;
    EXPECT_NE(err.find("[PC GX] DESYNC #1 walk: BP42:000001 ?90@5\n"), std::string::npos) << err;
}

TEST_F(DisplayList, ListCallingItselfStopsAtTheDepthCap) {
    const std::string err = child_stderr([] {
        static uint8_t block[32];
        // The address is needed before the list is written, because the list calls the very block
        // it is then copied into.
        const uint32_t phys = pc_host_to_vt_phys_sized(block, sizeof block);
        DisplayListWriter w;
        w.call(phys, sizeof block).pad32();
        std::memcpy(block, w.bytes().data(), sizeof block);
        GXCallDisplayList(block, sizeof block);
        GXCallDisplayList(block, sizeof block);
        const PcGxDlStats& s = pc_gx_dl_stats();
        // Each outermost call runs four lists and has the fifth refused, so two calls give 8 and
        // 2. The second can reach the same depth only if the first has brought the nesting back to
        // zero.
        if (s.lists != 2 * kPcGxDlMaxDepth || s.nesting_refused != 2) std::exit(3);
    });
    EXPECT_EQ(gxtest::occurrences(err, "[PC GX] Display lists nested deeper than 4 at byte 0/32; call skipped\n"), 1u)
        << err;
}

TEST_F(DisplayList, CallPastItsBlockReadsOnlyTheBlock) {
    static uint8_t block[32];
    DisplayListWriter inner;
    inner.bp(0x42, 0x5).pad32();
    std::memcpy(block, inner.bytes().data(), sizeof block);
    const uint32_t phys = pc_host_to_vt_phys_sized(block, sizeof block);
    DisplayListWriter outer;
    // The call claims 1 MiB of a 32-byte block. The byte count below shows that just the 32 bytes
    // were read, and the register shows that they were run.
    outer.call(phys, 0x100000);
    run(outer);
    EXPECT_EQ(pc_gx_bp_register(0x42), 0x5u);
    EXPECT_EQ(pc_gx_dl_stats().list_bytes, outer.size() + sizeof block);
    // The host form of the call is held to the block as well.
    GXCallDisplayList(block, 4096);
    EXPECT_EQ(pc_gx_dl_stats().list_bytes, outer.size() + 2 * sizeof block);
}

TEST_F(DisplayList, CallToAnUnmappedAddressIsDropped) {
    DisplayListWriter w;
    w.call(kPcVtPhysNone, 64).bp(0x42, 9);
    run(w);
    // The dropped call is not counted as a list, and the load behind it is still carried out, so
    // reading goes on after the call.
    EXPECT_EQ(pc_gx_dl_stats().lists, 1u);
    EXPECT_EQ(pc_gx_bp_register(0x42), 9u);
}

TEST_F(DisplayList, ListOfManyCallsStopsAtTheCallBudget) {
    const std::string err = child_stderr([] {
        static uint8_t block[96];
        const uint32_t phys = pc_host_to_vt_phys_sized(block, sizeof block);
        DisplayListWriter w;
        // Eight calls of the block to itself, four levels deep, would come to 1 + 8 + 64 + 512 =
        // 585 lists. The depth cap alone does not hold that down, so the budget of 256 calls has
        // to.
        for (int i = 0; i < 8; ++i) w.call(phys, sizeof block);
        w.pad32();
        std::memcpy(block, w.bytes().data(), sizeof block);
        GXCallDisplayList(block, sizeof block);
        // The outermost list is not charged to the budget, which makes 257 for one run and 514
        // after the second.
        if (pc_gx_dl_stats().lists != 1 + kPcGxDlMaxCalls) std::exit(3);
        GXCallDisplayList(block, sizeof block); // a new outermost list has its own budget
        if (pc_gx_dl_stats().lists != 2 + 2 * kPcGxDlMaxCalls) std::exit(4);
    });
    EXPECT_EQ(gxtest::occurrences(err, "runs more than 256 lists; the calls after byte"), 1u) << err;
}

TEST_F(DisplayList, VertexWithoutAnyAttributeIsMalformed) {
    const std::string err = child_stderr([] {
        GXClearVertexDesc();
        DisplayListWriter w;
        // With no attribute a vertex takes no bytes, so a count of 65535 would be met without the
        // read position moving. The primitive has to be refused at byte 3, where the list ends.
        w.primitive(GX_PRIM_POINTS, 0, 0xFFFF);
        run(w);
        if (!submissions().empty() || pc_gx_dl_stats().desyncs != 1) std::exit(3);
    });
    EXPECT_NE(err.find("[PC GX] Malformed vertex stream at byte 3/3 (format 0)\n"), std::string::npos) << err;
}
