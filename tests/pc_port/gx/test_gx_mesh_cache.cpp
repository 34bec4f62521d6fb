// The resident mesh cache with the real arena: a list's second run draws from
// it with the same pixels and nothing decoded, the stale test and its reject
// count, the lists it never keeps, a full arena, and forgetting every mesh
// when a section's heap goes.
#include <SDL_opengl.h>

#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_dl.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_mesh_cache.h"
#include "pc_port/gx/gx_shadow.h"
#include "tests/pc_port/gx/gx_draw_test.h"
#include "tests/support/display_list_writer.h"
#include "tests/support/gl_call_counter.h"

using namespace gxtest;
using zbtest::DisplayListWriter;

namespace {

// Positions from an array (8-bit indices), colours direct.
const float kCorners[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
// Same values as kCorners at a second address, so moving the array base from one to the other
// changes no pixel.
const float kCornersCopy[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};

// The position array is the only part that varies between calls. Its stride of 12 is three floats,
// and a vertex in a list is one index byte and four colour bytes.
void indexed_layout(const void* positions) {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_INDEX8);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    GXSetVertexArray(GX_ATTR_POS, positions, 12);
}

// Two triangles over the whole target.
DisplayListWriter screen_quad(uint8_t r, uint8_t g, uint8_t b) {
    DisplayListWriter w;
    w.primitive(GX_PRIM_TRIANGLES, 0, 6);
    for (uint8_t i : {0, 1, 2, 0, 2, 3}) w.u8(i).rgba(r, g, b, 255);
    return w.pad32();
}

class GxMeshCache : public GxDrawTest {
protected:
    // The offset is saved after the cache has been reset, so it is the point at which each test's
    // first mesh goes into the arena.
    void SetUp() override {
        GxDrawTest::SetUp();
        pc_gx_reset_mesh_cache();
        pc_gx_reset_dl();
        saved_offset_ = g_gx_backend.arena_write_offset;
        indexed_layout(kCorners);
    }
    void TearDown() override {
        // A test may have switched the cache off or moved the write offset by hand. Both globals
        // are put back here, or the tests that follow would start from them.
        g_gx_backend.mesh_cache = g_gx_backend.arena_ready;
        g_gx_backend.arena_write_offset = saved_offset_;
        pc_gx_reset_mesh_cache();
        GxDrawTest::TearDown();
    }
    // Clears the target first, so that a pixel left by an earlier run can't pass for this one's,
    // and flushes before reading back, since vertices may still be waiting in the batch.
    static std::array<uint8_t, 4> run(const DisplayListWriter& w) {
        pc_gl.glClearColor(0, 0, 0, 0);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT);
        GXCallDisplayList(w.bytes().data(), w.size());
        pc_gx_flush_batch();
        return centre_pixel();
    }
    uint32_t saved_offset_ = 0;
};

TEST_F(GxMeshCache, SecondRunDrawsFromTheArena) {
    ASSERT_TRUE(g_gx_backend.arena_ready);
    const DisplayListWriter w = screen_quad(200, 100, 50);
    const uint32_t offset = g_gx_backend.arena_write_offset;
    const auto first = run(w);
    EXPECT_EQ(pc_gx_mesh_cache_entries(), 1u);
    EXPECT_EQ(pc_gx_dl_stats().meshes_built, 1u);
    // A resident vertex takes 80 bytes, so the six vertices move the write offset on by 480.
    EXPECT_EQ(g_gx_backend.arena_write_offset, offset + 6 * 80);
    EXPECT_EQ(submissions().size(), 1u);
    // Counting starts after the first run, so the one glDrawArrays found below belongs to the
    // second.
    gltest::install();
    gltest::clear();
    const auto second = run(w);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first[0], 200);
    EXPECT_EQ(submissions().size(), 1u) << "nothing decoded";
    EXPECT_EQ(pc_gx_dl_stats().cached_draws, 1u);
    EXPECT_EQ(pc_gx_dl_stats().cached_vertices, 6u);
    ASSERT_EQ(gltest::count("glDrawArrays"), 1u);
    const gltest::GlCall* draw = gltest::find("glDrawArrays");
    EXPECT_EQ(draw->ints[0], GL_TRIANGLES);
    // glDrawArrays takes its start in vertices, not bytes: a mesh at byte 480 would start at
    // vertex 6.
    EXPECT_EQ(draw->ints[1], offset / 80);
    EXPECT_EQ(draw->ints[2], 6);
    EXPECT_EQ(pc_gx_dl_stats().meshes_built, 1u);
}

// The first run builds from kCorners, then each pass switches to the other array, so the stored
// base never matches. Passes 1 and 2 rebuild the mesh (2, then 3 built). Pass 3 reaches the limit:
// the entry goes, nothing is built, and the list is still decoded and drawn.
TEST_F(GxMeshCache, ChangedArrayBaseGoesStaleAndThirdTimeNeverAgain) {
    const DisplayListWriter w = screen_quad(10, 200, 30);
    const void* bases[2] = {kCorners, kCornersCopy};
    run(w); // built
    for (int stale = 1; stale <= 3; ++stale) {
        indexed_layout(bases[stale % 2]);
        const uint64_t submitted = submissions().size();
        const auto px = run(w);
        EXPECT_EQ(px[1], 200) << stale;
        EXPECT_EQ(submissions().size(), submitted + 1) << stale << ": a stale mesh is decoded again";
        EXPECT_EQ(pc_gx_dl_stats().meshes_built, stale < 3 ? 1u + stale : 3u) << stale;
        EXPECT_EQ(pc_gx_mesh_cache_entries(), stale < 3 ? 1u : 0u) << stale;
    }
    // Never cached again, whatever the state.
    for (int i = 0; i < 2; ++i) run(w);
    // Both extra runs use the same array as pass 3, so a kept mesh would have matched here. The
    // unchanged counts show that the list itself is barred, not just its last state.
    EXPECT_EQ(pc_gx_dl_stats().meshes_built, 3u);
    EXPECT_EQ(pc_gx_dl_stats().cached_draws, 0u);
}

TEST_F(GxMeshCache, ListsItNeverKeeps) {
    DisplayListWriter bp = screen_quad(1, 2, 3);
    bp.bp(0x40, 0x000017); // depth mode
    run(bp);
    // Same layout and the same kind of vertices as the quad: only the primitive type, lines, keeps
    // this list out.
    DisplayListWriter lines;
    lines.primitive(GX_PRIM_LINES, 0, 2).u8(0).rgba(1, 1, 1, 255).u8(2).rgba(1, 1, 1, 255);
    run(lines);
    EXPECT_EQ(pc_gx_mesh_cache_entries(), 0u);
    // Matrix indices 0, 3, 6: palette size 3; index 4 is no matrix slot.
    GXClearVertexDesc();
    // Each vertex now starts with a matrix index byte. Indices step by three, so the highest one,
    // 6, is slot 2 and the palette needs three matrices.
    GXSetVertexDesc(GX_ATTR_POS_MTX_INDEX, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    DisplayListWriter slots;
    slots.primitive(GX_PRIM_TRIANGLES, 0, 3).u8(0).xyz(-1, -1, 0).u8(3).xyz(1, -1, 0).u8(6).xyz(1, 1, 0);
    run(slots);
    EXPECT_EQ(pc_gx_mesh_cache_entries(), 1u);
    // Differs from the list above in one byte, the second vertex's index: 4 is not a multiple of
    // 3.
    DisplayListWriter odd;
    odd.primitive(GX_PRIM_TRIANGLES, 0, 3).u8(0).xyz(-1, -1, 0).u8(4).xyz(1, -1, 0).u8(6).xyz(1, 1, 0);
    run(odd);
    EXPECT_EQ(pc_gx_mesh_cache_entries(), 1u);
    // The kept one draws with its palette of three.
    gltest::install();
    gltest::clear();
    run(slots);
    EXPECT_EQ(pc_gx_dl_stats().cached_draws, 1u);
}

TEST_F(GxMeshCache, SwitchedOffEveryRunIsInterpreted) {
    g_gx_backend.mesh_cache = false; // ZIBBET_MESH_CACHE=0 at start-up
    const DisplayListWriter w = screen_quad(5, 6, 7);
    for (int i = 0; i < 3; ++i) run(w);
    EXPECT_EQ(submissions().size(), 3u);
    EXPECT_EQ(pc_gx_mesh_cache_entries(), 0u);
    EXPECT_EQ(pc_gx_dl_stats().cached_draws, 0u);
}

TEST_F(GxMeshCache, FullArenaStillDrawsCachedLists) {
    const DisplayListWriter kept = screen_quad(90, 0, 0);
    run(kept);
    // The new mesh needs 480 bytes and 80 are left, so nothing is stored. The list must still
    // reach the screen by being decoded.
    g_gx_backend.arena_write_offset = kPcGxArenaBytes - 80; // room for one vertex
    const DisplayListWriter fresh = screen_quad(0, 90, 0);
    const auto px = run(fresh);
    EXPECT_EQ(px[1], 90);
    EXPECT_EQ(pc_gx_mesh_cache_entries(), 1u) << "six vertices do not fit";
    // A hit needs no new room, so a mesh stored earlier goes on drawing from the arena however
    // full it is.
    const auto again = run(kept);
    EXPECT_EQ(again[0], 90);
    EXPECT_EQ(pc_gx_dl_stats().cached_draws, 1u);
    // Now with no byte left at all: a second try at the same list still adds no entry.
    g_gx_backend.arena_write_offset = kPcGxArenaBytes;
    run(fresh);
    EXPECT_EQ(pc_gx_mesh_cache_entries(), 1u);
}

TEST_F(GxMeshCache, DestroyedHeapForgetsEveryMesh) {
    // The same address, then other geometry there: it must not draw the old one.
    DisplayListWriter w = screen_quad(250, 0, 0);
    // The test owns this buffer so that it can later put other bytes at the same address, which is
    // why it calls the list itself rather than through run().
    std::vector<uint8_t> list = w.bytes();
    GXCallDisplayList(list.data(), static_cast<uint32_t>(list.size()));
    pc_gx_flush_batch();
    ASSERT_EQ(pc_gx_mesh_cache_entries(), 1u);
    // The reset count is compared with its value here, not with zero, because earlier tests may
    // have raised it.
    const uint64_t resets = pc_gx_mesh_cache_arena_resets();
    EXPECT_GT(pc_gx_mesh_cache_arena_bytes(), 0u);
    pc_gx_mesh_cache_forget_all(); // the section's heap went
    EXPECT_EQ(pc_gx_mesh_cache_entries(), 0u);
    EXPECT_EQ(g_gx_backend.arena_write_offset, 0u);
    EXPECT_EQ(pc_gx_mesh_cache_arena_bytes(), 0u);
    EXPECT_EQ(pc_gx_mesh_cache_arena_resets(), resets + 1);
    pc_gx_mesh_cache_forget_all(); // an empty arena is not started again
    EXPECT_EQ(pc_gx_mesh_cache_arena_resets(), resets + 1);
    const std::vector<uint8_t> other = screen_quad(0, 0, 250).bytes();
    // Both quads have the same layout and vertex count, so the new bytes fit exactly and address
    // and size stay the same. Only the colour tells the lists apart: blue must show, not the old
    // red.
    std::copy(other.begin(), other.end(), list.begin());
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    GXCallDisplayList(list.data(), static_cast<uint32_t>(list.size()));
    pc_gx_flush_batch();
    EXPECT_EQ(centre_pixel()[2], 250);
    EXPECT_EQ(pc_gx_dl_stats().meshes_built, 2u);
    // One list its owner rewrites: forgotten, and counted like a stale one.
    pc_gx_mesh_cache_forget(list.data());
    EXPECT_EQ(pc_gx_mesh_cache_entries(), 0u);
    // Counts towards the same limit of three as a changed array. The forget above is the first,
    // and the first two passes, each building the mesh anew, bring the second and third. From the
    // last pass on the list is only decoded.
    for (int i = 0; i < 3; ++i) {
        GXCallDisplayList(list.data(), static_cast<uint32_t>(list.size()));
        pc_gx_mesh_cache_forget(list.data());
    }
    GXCallDisplayList(list.data(), static_cast<uint32_t>(list.size()));
    EXPECT_EQ(pc_gx_mesh_cache_entries(), 0u) << "rewritten three times: never kept again";
}

TEST_F(GxMeshCache, CaptureModeRecordsTheMeshWithoutDrawing) {
    const DisplayListWriter w = screen_quad(40, 40, 40);
    // An ordinary run first, so that the mesh is already resident when capture mode comes on.
    run(w);
    zbtest::fake::gx::vr_render().capture_mode = true;
    GXSetZMode(1, GX_CMP_LEQUAL, 1); // casters write depth
    // Drops whatever the first run may have recorded, so the single record below can only come
    // from the captured one.
    pc_gx_reset_shadow_casters();
    gltest::install();
    gltest::clear();
    run(w);
    EXPECT_EQ(gltest::count("glDrawArrays"), 0u);
    ASSERT_EQ(pc_gx_shadow_casters().draws.size(), 1u);
    const ShadowCasterDraw& d = pc_gx_shadow_casters().draws[0];
    EXPECT_EQ(d.resident, 1);
    EXPECT_EQ(d.count, 6);
    EXPECT_FALSE(g_gx_imm.prim.palette);
}

} // namespace
