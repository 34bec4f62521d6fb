// Shadow-caster recording: which draws become casters, what a record holds
// (vertices, matrix or palette, alpha test), and the per-view bookkeeping of
// the dominant projection and the light direction. No GL is needed: the
// recorder reads the state and the batch's vertex list.
#include <cstring>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_draw.h"
#include "pc_port/gx/gx_shadow.h"
#include "tests/pc_port/gx/gx_test.h"
#include "tests/support/fakes/pc_port/texture/hooks/vr_render.h"

using namespace gxtest;

namespace {

// Fixture that puts the global GX state, the backend and the fakes into a state where a plain
// opaque batch is recorded. A test then changes just the condition it is about, feeds the recorder
// through batch() and reads the outcome through casters().
class GxShadow : public GxTest {
protected:
    void SetUp() override {
        // The order matters: the base sets the defaults, then the two backend fields are saved,
        // and only then does arm() overwrite them.
        GxTest::SetUp();
        render_target_ = g_gx_backend.render_target_active;
        bound0_ = g_gx_backend.bound_textures[0];
        arm();
    }
    // Every condition of a world frame that wants shadows.
    static void arm() {
        // Kept apart from SetUp so that the table tests can call it again after reset_all(), once
        // for every case.
        g_gx_backend.render_target_active = true;
        g_gx_backend.bound_textures[0] = 0;
        auto& p = zbtest::fake::gx::present();
        p.post_shadows_on = true;
        p.projection_depth_valid = true;
        pc_gx_reset_shadow_casters();
    }
    void TearDown() override {
        g_gx_backend.render_target_active = render_target_;
        g_gx_backend.bound_textures[0] = bound0_;
        pc_gx_batch().vertices.clear();
        // 21 is the full palette, the size at which larger requests are cut off. A test that sets
        // a smaller one must not pass it on.
        pc_gx_set_palette_size(21);
        GxTest::TearDown();
    }
    // One batch of `n` vertices recorded as if it were drawn.
    static void batch(int n = 3, int gl_mode = 4) {
        // Vertex i lies at (i, 0, -5) with texture coordinate (0.25 * i, 0.5) and matrix slot i %
        // 2, so a record can be traced to its vertex: the third has x 2, u 0.5 and slot 0. It goes
        // straight to the recorder, with no flush and so no GL call.
        BatchVertexList& v = pc_gx_batch().vertices;
        v.clear();
        for (int i = 0; i < n; ++i) {
            BatchVertex bv{};
            bv.pos[0] = static_cast<float>(i);
            bv.pos[2] = -5.0f;
            bv.tex[0][0] = 0.25f * static_cast<float>(i);
            bv.tex[0][1] = 0.5f;
            // The second coordinate set holds a value found nowhere else, so a recorder that read
            // the wrong set would show it.
            bv.tex[1][0] = 9.0f;
            bv.mtx_slot = static_cast<float>(i % 2);
            v.push_back(bv);
        }
        pc_gx_record_batch_caster(gl_mode);
    }
    // Refers to the live records, not a copy. A reference to one of its elements should not be
    // used after another batch(), which may grow the vectors and move them.
    static const PcGxShadowCasters& casters() { return pc_gx_shadow_casters(); }

private:
    bool render_target_ = false;
    uint32_t bound0_ = 0;
};

TEST_F(GxShadow, BatchRecordHoldsItsVerticesAndMatrix) {
    g_gx.cur_mtx = 3;
    // Matrices are stored by column, so element 12 is the x translation.
    g_gx.pos_mtx[3].m[12] = 7.0f;
    g_gx.cull_mode = 1;
    // Mode 1, lines, differs from the default 4, triangles, so the check below shows that the mode
    // is taken from the call.
    batch(3, 1);
    batch(2);
    ASSERT_EQ(casters().draws.size(), 2u);
    const ShadowCasterDraw& d = casters().draws[0];
    EXPECT_EQ(d.resident, 0);
    EXPECT_EQ(d.first, 0);
    EXPECT_EQ(d.count, 3);
    EXPECT_EQ(d.gl_mode, 1);
    EXPECT_EQ(d.matrix[12], 7.0f);
    EXPECT_EQ(d.cull, 1);
    EXPECT_EQ(d.view, 0);
    // All batches share one vertex list: the second starts after the first one's three vertices,
    // and together they make five.
    EXPECT_EQ(casters().draws[1].first, 3);
    ASSERT_EQ(casters().vertices.size(), 5u);
    const ShadowCasterVertex& v = casters().vertices[2];
    EXPECT_EQ(v.pos[0], 2.0f);
    EXPECT_EQ(v.pos[2], -5.0f);
    EXPECT_EQ(v.tex0[0], 0.5f);
    EXPECT_EQ(v.tex0[1], 0.5f);
    EXPECT_EQ(v.mtx_slot, 0.0f);
    // Pre-transformed vertices carry the identity.
    g_gx_imm.prim.pretransformed = true;
    batch();
    // cur_mtx still selects the matrix with 7 in this place, so the zero shows that it was passed
    // over.
    EXPECT_EQ(casters().draws[2].matrix[12], 0.0f);
}

TEST_F(GxShadow, OnlyWhileTheFrameWantsShadows) {
    struct Case {
        const char* what;
        void (*set)();
    };
    // Each case breaks exactly one of the conditions, so an empty list can be put down to that
    // one.
    const Case cases[] = {
        {"shadows off", [] { zbtest::fake::gx::present().post_shadows_on = false; }},
        {"post-processing ran", [] { zbtest::fake::gx::present().post_ran = true; }},
        {"no render target", [] { g_gx_backend.render_target_active = false; }},
        {"eye targets ready", [] { zbtest::fake::texture::vr_render().eye_targets_ready = true; }},
        {"orthographic or bad depth", [] { zbtest::fake::gx::present().projection_depth_valid = false; }},
        {"no depth test", [] { g_gx.z_enable = 0; }},
        {"no depth write", [] { g_gx.z_update = 0; }},
    };
    for (const Case& c : cases) {
        reset_all();
        arm();
        c.set();
        batch();
        EXPECT_TRUE(casters().draws.empty()) << c.what;
    }
    // The last case left depth writes off, which alone would keep the next records out.
    reset_all();
    arm();
    pc_gx_batch().vertices.clear();
    pc_gx_record_batch_caster(4);
    pc_gx_record_resident_caster(10, 0);
    EXPECT_TRUE(casters().draws.empty()) << "an empty batch, a resident draw of nothing";
    pc_gx_record_resident_caster(10, 30);
    ASSERT_EQ(casters().draws.size(), 1u);
    // A resident record only names a range, 30 vertices from vertex 10 of the arena, so no vertex
    // is copied.
    EXPECT_EQ(casters().draws[0].resident, 1);
    EXPECT_EQ(casters().draws[0].first, 10);
    EXPECT_EQ(casters().draws[0].count, 30);
    EXPECT_EQ(casters().draws[0].gl_mode, 4);
    EXPECT_TRUE(casters().vertices.empty());
}

TEST_F(GxShadow, NinthViewRecordsNothing) {
    for (int32_t i = 0; i < 9; ++i) {
        // The scissor rectangle is part of what identifies a view, so each pass opens a new one
        // until all eight places are taken. The ninth batch then leaves no record at all.
        zbtest::fake::gx::present().scissor_pixels[0] = i;
        batch();
    }
    EXPECT_EQ(casters().views.size(), 8u);
    EXPECT_EQ(casters().draws.size(), 8u);
    EXPECT_EQ(pc_gx_shadow_view_index(), -1);
    // A known view still records; a changed offset is another view.
    zbtest::fake::gx::present().scissor_pixels[0] = 3;
    batch();
    EXPECT_EQ(casters().draws.back().view, 3);
    // The projection offset identifies a view too. This combination is new and the table is full,
    // so the lookup gives -1.
    zbtest::fake::gx::present().projection_offset[0] = 0.5f;
    EXPECT_EQ(pc_gx_shadow_view_index(), -1);
}

TEST_F(GxShadow, BlendDecidesCasters) {
    struct Case {
        const char* what;
        // These are GX's own numbers. Blend types are 0 none, 1 blend, 2 logic and 3 subtract;
        // factors are 0 zero, 1 one, 4 source alpha and 5 inverse source alpha; compare 7 always
        // passes.
        int32_t type, src, dst;
        int32_t comp0;
        uint32_t texture;
        bool capture;
        int recorded; // -1 none, else the alpha-test flag
        uint8_t translucent;
    };
    // One-zero blending counts as opaque. The alpha-test flag needs both a compare that can fail
    // and a bound texture. Alpha blending casts if it has such a test, or in capture mode, where
    // it is marked translucent. Additive, logic and subtract draws are left out.
    const Case cases[] = {
        {"opaque", 0, 1, 0, 7, 0, false, 0, 0},
        {"opaque cut-out with a texture", 0, 1, 0, 4, 5, false, 1, 0},
        {"opaque cut-out without a texture", 0, 1, 0, 4, 0, false, 0, 0},
        {"blend one-zero", 1, 1, 0, 4, 5, false, 1, 0},
        {"additive", 1, 4, 1, 4, 5, false, -1, 0},
        {"additive in capture", 1, 4, 1, 7, 0, true, -1, 0},
        {"alpha blend cut-out", 1, 4, 5, 6, 5, false, 1, 0},
        {"alpha blend without a test", 1, 4, 5, 7, 5, false, -1, 0},
        {"alpha blend in capture: translucent", 1, 4, 5, 7, 5, true, 0, 1},
        {"logic", 2, 1, 0, 7, 0, false, -1, 0},
        {"subtract", 3, 1, 0, 7, 0, true, -1, 0},
    };
    for (const Case& c : cases) {
        reset_all();
        arm();
        g_gx.blend_type = c.type;
        g_gx.blend_src = c.src;
        g_gx.blend_dst = c.dst;
        g_gx.alpha_comp0 = c.comp0;
        g_gx.alpha_ref0 = 0.25f;
        g_gx_backend.bound_textures[0] = c.texture;
        zbtest::fake::gx::vr_render().capture_mode = c.capture;
        batch();
        // No record is expected, so the loop moves on before draws[0] is read.
        if (c.recorded < 0) {
            EXPECT_TRUE(casters().draws.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(casters().draws.size(), 1u) << c.what;
        const ShadowCasterDraw& d = casters().draws[0];
        EXPECT_EQ(d.alpha_test, c.recorded) << c.what;
        EXPECT_EQ(d.translucent, c.translucent) << c.what;
        EXPECT_EQ(d.texture, c.texture) << c.what;
        EXPECT_EQ(d.alpha_ref, 0.25f) << c.what;
        EXPECT_EQ(d.view, c.capture ? -1 : 0) << c.what;
    }
}

TEST_F(GxShadow, CaptureModeRecordsFlushedBatchesWithoutDrawing) {
    zbtest::fake::gx::vr_render().capture_mode = true;
    zbtest::fake::gx::present().post_shadows_on = false; // capture needs nothing else
    g_gx.z_enable = 0;
    // The batch is opened by hand and sent through the real flush, because here the flush itself
    // must choose recording over drawing. The draw count taken before it must not move.
    DrawBatch& b = pc_gx_batch();
    b.open = true;
    b.gl_mode = 4;
    b.vertices.resize(6);
    const uint64_t draws = pc_gx_batch_stats().draws;
    pc_gx_flush_batch();
    ASSERT_EQ(casters().draws.size(), 1u);
    EXPECT_EQ(casters().draws[0].count, 6);
    EXPECT_EQ(casters().captured_draws, 1u);
    EXPECT_EQ(pc_gx_batch_stats().draws, draws);
    EXPECT_TRUE(casters().views.empty()) << "capture mode keeps no views";
}

TEST_F(GxShadow, PaletteDrawsKeepTheirMatrices) {
    g_gx_imm.prim.palette = true;
    g_gx.pos_mtx[3].m[12] = 4.0f; // slot 1's translation x: row 0, column 3
    // A size of 0 is raised to 1 and 30 is cut to 21, so the two draws store 1 + 21 = 22 matrices
    // of 12 floats each.
    pc_gx_set_palette_size(0);
    batch();
    pc_gx_set_palette_size(30);
    batch();
    ASSERT_EQ(casters().draws.size(), 2u);
    EXPECT_EQ(casters().draws[0].palette, 1);
    EXPECT_EQ(casters().draws[0].palette_count, 1);
    EXPECT_EQ(casters().draws[0].palette_first, 0);
    EXPECT_EQ(casters().draws[1].palette_count, 21);
    EXPECT_EQ(casters().draws[1].palette_first, 12);
    ASSERT_EQ(casters().palette.size(), 12u * 22);
    // Skips the first draw's matrix (12) and the second draw's slot 0 (12), then takes element 3
    // of slot 1. The palette is stored by row, so element 12 of the source matrix ends up here.
    EXPECT_EQ(casters().palette[12 + 12 + 3], 4.0f);
    EXPECT_EQ(casters().palette[12 + 0], 1.0f);
    // Pre-transformed palette vertices need no palette.
    g_gx_imm.prim.pretransformed = true;
    batch();
    EXPECT_EQ(casters().draws[2].palette, 0);
    EXPECT_EQ(casters().palette.size(), 12u * 22);
}

TEST_F(GxShadow, DominantProjectionOfAView) {
    auto& p = zbtest::fake::gx::present();
    const float a[4] = {0.5f, 0.6f, 1.0f, 5000.0f}, b[4] = {0.7f, 0.8f, 2.0f, 9000.0f};
    // Two draws with A, then three with B: B's run of 3 beats A's run of 2 and takes its place as
    // the best. The projection does not identify a view, so all five fall into one.
    for (const float* q : {a, a, b, b, b}) {
        std::memcpy(p.projection_depth, q, sizeof a);
        batch();
    }
    ASSERT_EQ(casters().views.size(), 1u);
    const ShadowView& v = casters().views[0];
    EXPECT_EQ(std::memcmp(v.best_projection, b, sizeof b), 0);
    EXPECT_EQ(v.best_run, 3);
    EXPECT_EQ(v.run, 3);
    // Back to A once: B stays the best.
    std::memcpy(p.projection_depth, a, sizeof a);
    batch();
    EXPECT_EQ(casters().views[0].best_run, 3);
    EXPECT_EQ(casters().views[0].run, 1);
}

TEST_F(GxShadow, LightDirectionOncePerView) {
    g_gx.chans[0].color_enable = 1;
    // Bits 2 and 3 select lights 2 and 3; only light 2 is given a position.
    g_gx.chans[0].color_light_mask = 0b1100;
    g_gx.lights[2].pos[0] = 0.5f; // length 0.5: too near to tell a direction
    batch();
    ASSERT_EQ(casters().views.size(), 1u);
    EXPECT_FALSE(casters().light_known);
    EXPECT_EQ(casters().views[0].light_dir[1], 1.0f) << "the default";
    g_gx.lights[2].pos[0] = 0.0f;
    g_gx.lights[2].pos[1] = 2000.0f;
    // Returns the light's distance when it takes a direction, and 0 when it takes none. Here (0,
    // 2000, 0) / 2000 gives (0, 1, 0), the same as the default, so light_known is what tells them
    // apart.
    EXPECT_FLOAT_EQ(pc_gx_note_shadow_light(), 2000.0f);
    // Taken afresh and last used before the scissor changes below, since adding a view could move
    // the vector's elements.
    const ShadowView& v = casters().views[0];
    EXPECT_EQ(v.light_known, 1);
    EXPECT_FLOAT_EQ(v.light_dir[0], 0.0f);
    EXPECT_FLOAT_EQ(v.light_dir[1], 1.0f);
    EXPECT_FLOAT_EQ(v.light_dir[2], 0.0f);
    EXPECT_TRUE(casters().light_known);
    g_gx.lights[2].pos[1] = -3000.0f;
    EXPECT_EQ(pc_gx_note_shadow_light(), 0.0f) << "known once per frame";
    g_gx.chans[0].color_light_mask = 0;
    // Moves on to another view, because the first one already has its light and would give 0
    // whatever the mask.
    zbtest::fake::gx::present().scissor_pixels[0] = 1;
    EXPECT_EQ(pc_gx_note_shadow_light(), 0.0f) << "no light in the mask";
}

TEST_F(GxShadow, ANewFrameStartsEmpty) {
    batch();
    ASSERT_EQ(casters().draws.size(), 1u);
    // Nothing is cleared by hand: the first record under a new frame number drops the old frame's,
    // leaving 3 vertices rather than 6.
    ++zbtest::fake::gx::present().frame_number;
    batch();
    EXPECT_EQ(casters().draws.size(), 1u);
    EXPECT_EQ(casters().vertices.size(), 3u);
    pc_gx_clear_shadow_casters();
    EXPECT_TRUE(casters().draws.empty());
    EXPECT_TRUE(casters().views.empty());
}

} // namespace
