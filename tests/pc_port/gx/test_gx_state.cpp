// The state record's setters: limits, masks, the parts each id addresses, and
// the matrix and light-object arithmetic.
#include <cmath>
#include <cstring>

#include "tests/pc_port/gx/gx_test.h"

using namespace gxtest;

namespace {

// These tests drive the GX setters and read the results straight out of the global state record
// g_gx, so they pin how arguments are cut to range, which id reaches which part, and when a change
// counter moves. Later tests rely on rules checked earlier, such as post matrix id 125 meaning the
// identity. Counters are compared with a value taken just before the calls, or with the small
// count expected in a fresh record. Light objects are the exception to the direct route: their
// setters fill the caller's own object, and nothing reaches g_gx until that object is loaded into
// slots.
class GxState : public GxTest {};

TEST_F(GxState, DefaultsAtProgramStart) {
    EXPECT_EQ(g_gx.tev_stage_count, 1);
    EXPECT_EQ(g_gx.tev_stages[5].color_in[3], 10);
    EXPECT_EQ(g_gx.tev_stages[5].alpha_in[3], 5);
    // 255 is the map value that leaves a stage untextured, as the order test below shows with
    // coordinate 0 and map 255.
    EXPECT_EQ(g_gx.tev_stages[0].tex_map, 255);
    EXPECT_EQ(g_gx.swap_tables[3][0], 2);
    EXPECT_EQ(g_gx.texgens[7].post_mtx, 125u);
    EXPECT_EQ(g_gx.chans[1].color_attn_fn, 2);
    EXPECT_FLOAT_EQ(g_gx.chans[1].mat_color[3], 1.0f);
    EXPECT_EQ(g_gx.alpha_comp1, 7);
    // Both generations start at 1, not 0; the last test of this suite checks that the uniform one
    // also steps over 0 when it wraps.
    EXPECT_EQ(g_gx.state_gen, 1u);
    EXPECT_EQ(g_gx.uniform_gen, 1u);
    EXPECT_EQ(g_gx.cull_mode, 2);
    // Post-transform identity at 125: rows 61..63.
    EXPECT_FLOAT_EQ(g_gx.post_mtx.rows[61][0], 1.0f);
    EXPECT_FLOAT_EQ(g_gx.post_mtx.rows[62][1], 1.0f);
    EXPECT_FLOAT_EQ(g_gx.post_mtx.rows[63][2], 1.0f);
    EXPECT_FLOAT_EQ(g_gx.post_mtx.rows[63][3], 0.0f);
}

TEST_F(GxState, CountsAndScalesAreClamped) {
    // Counts and scales saturate: 20 stages become 16, 7 indirect stages become 4 and a scale of
    // 12 becomes 8.
    GXSetTevStageCount(20);
    EXPECT_EQ(g_gx.tev_stage_count, 16);
    GXSetTevStageCount(3);
    EXPECT_EQ(g_gx.tev_stage_count, 3);
    GXSetIndStageCount(7);
    EXPECT_EQ(g_gx.ind_stage_count, 4);
    GXSetIndTexCoordScale(0, 12, 3);
    EXPECT_EQ(g_gx.ind_orders[0].scale_s, 8);
    EXPECT_EQ(g_gx.ind_orders[0].scale_t, 3);
    // Unlike the counts, these ids keep their low three bits: 9 is stored as 1 and 15 as 7.
    // Clamping would have turned the 9 into 7.
    GXSetIndTexOrder(1, 9, 15);
    EXPECT_EQ(g_gx.ind_orders[1].coord, 1);
    EXPECT_EQ(g_gx.ind_orders[1].map, 7);
    // One call mixes both rules. Indirect stage 5, format 6, bias 9 and matrix 17 come out as 1,
    // 2, 1 and 1, which is what remains under masks of 3, 3, 7 and 15, while wrap 9 is clamped to
    // 6. The flag 3 is stored as 1.
    pc_gx_set_tev_indirect(2, 5, 6, 9, 17, 9, 4, 3);
    const GXTevIndirect& t = g_gx.tev_ind[2];
    EXPECT_EQ(t.ind_stage, 1);
    EXPECT_EQ(t.format, 2);
    EXPECT_EQ(t.bias, 1);
    EXPECT_EQ(t.matrix, 1);
    EXPECT_EQ(t.wrap_s, 6);
    EXPECT_EQ(t.wrap_t, 4);
    EXPECT_EQ(t.add_prev, 1);
    // Going direct has to clear the fields written above, or the stage would keep its old wrap and
    // its link to the previous stage.
    GXSetTevDirect(2);
    EXPECT_EQ(g_gx.tev_ind[2].wrap_s, 0);
    EXPECT_EQ(g_gx.tev_ind[2].add_prev, 0);
}

TEST_F(GxState, TevOrderKeepsTheMapAndNamesTheChannel) {
    struct Case {
        uint32_t coord, map, channel;
        int32_t tex_coord, tex_map;
        uint8_t tex_enabled;
        // -1 means no rasterised channel. Ids 0, 2 and 4 give channel 0 and ids 1, 3 and 5 give
        // channel 1, since the colour, alpha and combined ids of a channel share one index here; 6
        // and 255 give -1.
        int32_t ras_chan;
    };
    const Case cases[] = {
        {9, 0x1FF, 4, 0, 0x1FF, 0, 0}, // coordinate out of range reads 0; map kept but unused
        {2, 3, 0, 2, 3, 1, 0},         {0, 255, 255, 0, 255, 0, -1}, {1, 7, 6, 1, 7, 1, -1}, {7, 0, 1, 7, 0, 1, 1},
        {0, 0, 3, 0, 0, 1, 1},         {0, 0, 5, 0, 0, 1, 1},        {0, 0, 2, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        GXSetTevOrder(0, c.coord, c.map, c.channel);
        const GXTevStage& s = g_gx.tev_stages[0];
        EXPECT_EQ(s.tex_coord, c.tex_coord) << c.coord << " " << c.map << " " << c.channel;
        EXPECT_EQ(s.tex_map, c.tex_map);
        EXPECT_EQ(s.tex_enabled, c.tex_enabled);
        EXPECT_EQ(s.ras_chan, c.ras_chan);
    }
}

TEST_F(GxState, TexCoordGenPostMatrixOutsideItsRangeIsTheIdentity) {
    struct Case {
        uint32_t post, stored;
    };
    // Valid post matrix ids run from 64 to 127, so the values on either side of both ends are
    // tried. 63 and 128 fall back to 125, and 64 and 127 are stored as given.
    for (Case c : {Case{40, 125}, Case{63, 125}, Case{64, 64}, Case{127, 127}, Case{128, 125}}) {
        GXSetTexCoordGen(2, 1, 4, 30, 0, c.post);
        EXPECT_EQ(g_gx.texgens[2].post_mtx, c.stored) << c.post;
    }
    const GXTexGen& g = g_gx.texgens[2];
    EXPECT_EQ(g.enabled, 1);
    EXPECT_EQ(g.func, 1);
    EXPECT_EQ(g.src, 4);
    EXPECT_EQ(g.mtx, 30u);
    EXPECT_EQ(g.normalize, 0);
    // g is a reference into the record, so it shows this second call as well. The flag 7 must be
    // stored as 1.
    GXSetTexCoordGen(2, 0, 0, 60, 7, 125);
    EXPECT_EQ(g.normalize, 1);
}

TEST_F(GxState, ChannelIdsAddressColourAlphaOrBoth) {
    const GXColor c{51, 102, 153, 204};
    // Id 2 addresses only the alpha of channel 0: 204 / 255 = 0.8 lands in component 3 and red
    // stays 0. Id 1 below does the reverse for channel 1, writing colour and leaving alpha alone.
    GXSetChannelAmbientColor(2, c);
    EXPECT_FLOAT_EQ(g_gx.chans[0].amb_color[0], 0.0f);
    EXPECT_FLOAT_EQ(g_gx.chans[0].amb_color[3], 0.8f);
    EXPECT_FLOAT_EQ(g_gx.chans[1].amb_color[3], 0.0f);
    GXSetChannelAmbientColor(1, c);
    EXPECT_FLOAT_EQ(g_gx.chans[1].amb_color[1], 0.4f);
    EXPECT_FLOAT_EQ(g_gx.chans[1].amb_color[3], 0.0f);
    // Id 5 covers colour and alpha of channel 1 together, so components 0 and 3 both drop to 0
    // while channel 0 keeps its material colour.
    GXSetChannelMaterialColor(5, GXColor{0, 0, 0, 0});
    EXPECT_FLOAT_EQ(g_gx.chans[1].mat_color[0], 0.0f);
    EXPECT_FLOAT_EQ(g_gx.chans[1].mat_color[3], 0.0f);
    EXPECT_FLOAT_EQ(g_gx.chans[0].mat_color[0], 1.0f);
    GXSetChannelMaterialColor(6, GXColor{0, 0, 0, 0}); // no such channel
    EXPECT_FLOAT_EQ(g_gx.chans[0].mat_color[3], 1.0f);

    // Id 3 is the alpha half of channel 1, so color_enable must stay 0. The enable argument 5 is
    // stored as 1, but the light mask 0x81 is kept bit for bit.
    GXSetChannelControl(3, 5, 1, 0, 0x81, 2, 1);
    EXPECT_EQ(g_gx.chans[1].alpha_enable, 1);
    EXPECT_EQ(g_gx.chans[1].alpha_light_mask, 0x81);
    EXPECT_EQ(g_gx.chans[1].alpha_mat_src, 0);
    EXPECT_EQ(g_gx.chans[1].color_enable, 0);
    // Id 4 sets both halves of channel 0; one field is read from the colour side and one from the
    // alpha side to show it.
    GXSetChannelControl(4, 1, 0, 1, 3, 1, 0);
    EXPECT_EQ(g_gx.chans[0].color_light_mask, 3);
    EXPECT_EQ(g_gx.chans[0].alpha_attn_fn, 0);
}

TEST_F(GxState, ColoursAndAlphaReferencesAreBytesOver255) {
    // Register ids are not all plain indices by name: GX_TEVREG1 lands in tev_regs[2], while id 0
    // below lands in entry 0.
    GXSetTevColor(GX_TEVREG1, GXColor{255, 0, 51, 255});
    EXPECT_FLOAT_EQ(g_gx.tev_regs[2][0], 1.0f);
    EXPECT_FLOAT_EQ(g_gx.tev_regs[2][2], 0.2f);
    // Signed colours use the same divisor and are not cut to 0..1: -255 gives -1 and 510 gives 2.
    GXSetTevColorSigned(0, GXColorS10{-255, 510, 0, 255});
    EXPECT_FLOAT_EQ(g_gx.tev_regs[0][0], -1.0f);
    EXPECT_FLOAT_EQ(g_gx.tev_regs[0][1], 2.0f);
    GXSetTevKonstColor(3, GXColor{0, 0, 0, 0});
    EXPECT_FLOAT_EQ(g_gx.konst_colors[3][3], 0.0f);
    GXSetAlphaCompare(4, 128, 1, 2, 255);
    EXPECT_EQ(g_gx.alpha_comp0, 4);
    EXPECT_FLOAT_EQ(g_gx.alpha_ref0, 128.0f / 255.0f);
    EXPECT_EQ(g_gx.alpha_op, 1);
    EXPECT_FLOAT_EQ(g_gx.alpha_ref1, 1.0f);
}

TEST_F(GxState, OutOfRangeIdsChangeNothingButStillFlush) {
    // A full copy, because the setters write g_gx in place and a reference would compare the
    // record with itself.
    const GXState before = g_gx;
    const uint32_t gen = g_gx.state_gen;
    GXSetTevColorInputs(16, 0, 0, 0, 0);
    GXSetTevAlphaOp(16, 1, 1, 1, 0, 1);
    GXSetTevOrder(16, 0, 0, 0);
    GXSetTevColor(4, GXColor{0, 0, 0, 0});
    GXSetTevKonstColor(4, GXColor{0, 0, 0, 0});
    GXSetTevSwapTable(4, 3, 3, 3, 3);
    // Null matrices are part of the contract: the call must return without reading through the
    // pointer, as must the position load below, which also leaves its change counter at 0.
    GXSetIndTexMatrix(0, nullptr, 0);
    GXSetTexCoordGen(8, 0, 0, 0, 0, 64);
    GXSetCurrentMatrix(64);
    GXLoadPositionMatrix(nullptr, 0);
    EXPECT_GT(g_gx.state_gen, gen);
    EXPECT_EQ(std::memcmp(before.tev_stages, g_gx.tev_stages, sizeof before.tev_stages), 0);
    EXPECT_EQ(std::memcmp(before.texgens, g_gx.texgens, sizeof before.texgens), 0);
    EXPECT_EQ(std::memcmp(before.swap_tables, g_gx.swap_tables, sizeof before.swap_tables), 0);
    EXPECT_EQ(g_gx.cur_mtx, 0u);
    EXPECT_EQ(g_gx.pos_mtx_changes[0], 0u);

    // The flush still happens before the ignored write.
    use_float_positions();
    // Six vertices are announced but the primitive is still short when the swap mode is set. The
    // setter must submit what is pending even though stage 16 does not exist, hence exactly one
    // submission.
    GXBegin(GX_PRIM_TRIANGLES, 0, 6);
    vertex(0, 0);
    GXSetTevSwapMode(16, 1, 1);
    EXPECT_EQ(submissions().size(), 1u);
}

TEST_F(GxState, MatricesAreStoredColumnMajor) {
    const float m[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    GXLoadPositionMatrix(m, 3);
    // Element (row, column) sits at column * 4 + row, so the translation 4, 8, 12 ends up at
    // 12..14. The input has three rows; the fourth is filled in as 0, 0, 0, 1.
    const float* p = g_gx.pos_mtx[3].m;
    EXPECT_FLOAT_EQ(p[0], 1); // column 0 row 0
    EXPECT_FLOAT_EQ(p[1], 5); // column 0 row 1
    EXPECT_FLOAT_EQ(p[12], 4);
    EXPECT_FLOAT_EQ(p[14], 12);
    EXPECT_FLOAT_EQ(p[3], 0);
    EXPECT_FLOAT_EQ(p[15], 1);
    EXPECT_EQ(g_gx.pos_mtx_changes[3], 1u);
    GXLoadNormalMatrix(m, 63);
    // Normal matrices are packed 3x3, so the stride is 3: index 8 is column 2 row 2, which is 11.
    // With a stride of 4 it would have been column 2 row 0, which is 3.
    const float* n = g_gx.nrm_mtx[63].m;
    EXPECT_FLOAT_EQ(n[1], 5);
    EXPECT_FLOAT_EQ(n[8], 11);
    GXSetCurrentMatrix(27);
    EXPECT_EQ(g_gx.cur_mtx, 27u);

    GXLoadTexMatrix(m, 30, GX_MTX_3x4);
    EXPECT_FLOAT_EQ(g_gx.tex_mtx[30].m[2], 9);
    EXPECT_TRUE(g_gx.tex_mtx_loaded[30]);
    EXPECT_EQ(g_gx.tex_palette_changes, 1u);
    // Id 60 is not counted as a palette change, so the counter stays at the 1 left by id 30.
    GXLoadTexMatrix(m, 60, GX_MTX_3x4);
    EXPECT_EQ(g_gx.tex_palette_changes, 1u);
}

TEST_F(GxState, TwoRowTextureMatrixReadsTwoRowsOnly) {
    // The caller's matrix has two rows; the third row keeps what it held.
    const float two[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // The cast only satisfies the parameter type. The array holds 8 floats, so a load that read a
    // third row would run past its end; GX_MTX_2x4 is what prevents that.
    GXLoadTexMatrix(reinterpret_cast<const float(*)[4]>(two), 33, GX_MTX_2x4);
    const float* t = g_gx.tex_mtx[33].m;
    EXPECT_FLOAT_EQ(t[0], 1);
    EXPECT_FLOAT_EQ(t[1], 5);
    EXPECT_FLOAT_EQ(t[2], 0); // identity's third row
    EXPECT_FLOAT_EQ(t[10], 1);
    GXLoadTexMatrix(reinterpret_cast<const float(*)[4]>(two), 64, GX_MTX_2x4);
    EXPECT_FLOAT_EQ(g_gx.post_mtx.rows[0][0], 1);
    EXPECT_FLOAT_EQ(g_gx.post_mtx.rows[1][3], 8);
    EXPECT_FLOAT_EQ(g_gx.post_mtx.rows[2][2], 1); // untouched
}

TEST_F(GxState, PostMatricesAddressRows) {
    const float m[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    // A post matrix id names its first row as id - 64, so 125 fills rows 61 to 63, the last three.
    // 126 would need row 64, so it is refused whole and does not count as a change.
    GXLoadTexMatrix(m, 125, GX_MTX_3x4);
    EXPECT_FLOAT_EQ(g_gx.post_mtx.rows[61][0], 1);
    EXPECT_FLOAT_EQ(g_gx.post_mtx.rows[63][3], 12);
    EXPECT_EQ(g_gx.post_mtx_changes, 1u);
    GXLoadTexMatrix(m, 126, GX_MTX_3x4); // past the memory
    EXPECT_EQ(g_gx.post_mtx_changes, 1u);
    // Overlapping matrices: 65 shares rows 1 and 2 with 64.
    GXLoadTexMatrix(m, 64, GX_MTX_3x4);
    const float n[3][4] = {{20, 0, 0, 0}, {21, 0, 0, 0}, {22, 0, 0, 0}};
    // Id 65 writes rows 1 to 3, replacing two rows of matrix 64 and leaving its row 0 at 1.
    GXLoadTexMatrix(n, 65, GX_MTX_3x4);
    EXPECT_FLOAT_EQ(g_gx.post_mtx.rows[0][0], 1);
    EXPECT_FLOAT_EQ(g_gx.post_mtx.rows[1][0], 20);
    EXPECT_FLOAT_EQ(g_gx.post_mtx.rows[3][0], 22);
}

TEST_F(GxState, LightObjectsAndSlots) {
    GXLightObj light{};
    GXInitLightPos(&light, 1, 2, 3);
    GXInitLightDir(&light, 0, -1, 0);
    GXInitLightColor(&light, GXColor{255, 0, 0, 51});
    GXInitLightAttn(&light, 0.5f, 0.25f, 0.125f, 1, 2, 3);
    GXInitLightAttnK(nullptr, 9, 9, 9); // a missing object is ignored
    const uint32_t gen = g_gx.state_gen;
    // Only the a terms are replaced; k2 must still be the 3 set by GXInitLightAttn when the slots
    // are checked.
    GXInitLightAttnA(&light, 4, 5, 6);
    EXPECT_EQ(g_gx.state_gen, gen); // light-object setters touch no state

    // The second argument is a bit mask of slots: 0x05 has bits 0 and 2 set, so one call fills
    // slots 0 and 2 and skips slot 1.
    GXLoadLightObjImm(&light, 0x05);
    for (int n : {0, 2}) {
        const GXLightSlot& s = g_gx.lights[n];
        EXPECT_TRUE(s.loaded);
        EXPECT_EQ(s.changes, 1u);
        EXPECT_FLOAT_EQ(s.pos[2], 3);
        EXPECT_FLOAT_EQ(s.dir[1], -1);
        EXPECT_FLOAT_EQ(s.a0, 4);
        EXPECT_FLOAT_EQ(s.k2, 3);
        EXPECT_FLOAT_EQ(s.color[0], 1.0f);
        EXPECT_FLOAT_EQ(s.color[3], 0.2f);
    }
    EXPECT_FALSE(g_gx.lights[1].loaded);
    GXLoadLightObjImm(nullptr, 0xFF);
    EXPECT_FALSE(g_gx.lights[1].loaded);
}

TEST_F(GxState, SpecularDirection) {
    GXLightObj light{};
    // The stored direction is the normalised sum of the negated input and (0, 0, 1). Here that sum
    // is zero and has no length to divide by, and (0, 0, 1) is expected instead. The position is
    // the input times -1048576.
    GXInitSpecularDir(&light, 0, 0, 1);
    EXPECT_FLOAT_EQ(light.dir[0], 0);
    EXPECT_FLOAT_EQ(light.dir[2], 1);
    EXPECT_FLOAT_EQ(light.pos[2], -1048576.0f);
    GXInitSpecularDir(&light, 1, 0, 0); // half-angle (-1, 0, 1) / sqrt 2
    EXPECT_FLOAT_EQ(light.dir[0], -1.0f / std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(light.dir[2], 1.0f / std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(light.pos[0], -1048576.0f);
}

TEST_F(GxState, TintAndPerPixelLightingCountOnlyChanges) {
    const uint32_t gen = g_gx.state_gen, epoch = g_gx.gl_epoch;
    // All three calls ask for the values already in force, so neither counter may move.
    GXSetOutTint(1, 1, 1);
    GXResetOutTint();
    pc_gx_set_per_pixel_lighting(false);
    EXPECT_EQ(g_gx.state_gen, gen);
    EXPECT_EQ(g_gx.gl_epoch, epoch);
    // Negative tints are stored unclamped. Each real change raises both counters by one; with the
    // lighting switch and the final reset that makes three for state_gen.
    GXSetOutTint(-1, -0.5f, -0.5f);
    EXPECT_FLOAT_EQ(g_gx.out_tint[1], -0.5f);
    EXPECT_EQ(g_gx.gl_epoch, epoch + 1);
    pc_gx_set_per_pixel_lighting(true);
    EXPECT_TRUE(g_gx.per_pixel_lighting);
    EXPECT_EQ(g_gx.gl_epoch, epoch + 2);
    GXResetOutTint();
    EXPECT_FLOAT_EQ(g_gx.out_tint[0], 1.0f);
    EXPECT_EQ(g_gx.state_gen, gen + 3);
}

TEST_F(GxState, MatrixIndexRegistersReachTheGenerators) {
    // Each index takes six bits. Register a carries generators 0 to 3 from bit 6 upward, and b
    // carries 4 to 7 from bit 0, so 30 goes to generator 0 and 51 to generator 7.
    g_gx_matindex.a = (30u << 6) | (33u << 12) | (36u << 18) | (39u << 24);
    g_gx_matindex.b = 42u | (45u << 6) | (48u << 12) | (51u << 18);
    g_gx.texgens[1].mtx = 33; // unchanged field: no flush for it
    const uint32_t gen = g_gx.state_gen;
    pc_gx_sync_texgen_mtx_indices();
    EXPECT_EQ(g_gx.texgens[0].mtx, 30u);
    EXPECT_EQ(g_gx.texgens[7].mtx, 51u);
    // Eight fields are read but generator 1 already held 33, so only seven changes count.
    EXPECT_EQ(g_gx.state_gen, gen + 7);
}

TEST_F(GxState, UniformGenerationSkipsZero) {
    // The next increment would wrap to 0, which must be passed over in favour of 1.
    g_gx.uniform_gen = 0xFFFFFFFFu;
    pc_gx_bump_uniform_gen();
    EXPECT_EQ(g_gx.uniform_gen, 1u);
}

} // namespace
