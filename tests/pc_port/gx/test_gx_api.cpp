// The arithmetic the API surface computes itself: TEV presets, texture
// buffer sizes, light coefficients, display-copy line counts and fog.
#include <cmath>

#include "tests/pc_port/gx/gx_test.h"
#include "tests/support/child_process.h"

using gxtest::GxTest;
using gxtest::submissions;

namespace {

class ApiSurface : public GxTest {};

// The arrays are taken by reference to exactly four elements, so the loop bound always fits them.
// The message names the stage and the input, which tells the eight comparisons apart.
void expect_inputs(uint32_t stage, const int32_t (&color)[4], const int32_t (&alpha)[4]) {
    const GXTevStage& s = g_gx.tev_stages[stage];
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.color_in[i], color[i]) << "stage " << stage << " colour " << i;
        EXPECT_EQ(s.alpha_in[i], alpha[i]) << "stage " << stage << " alpha " << i;
    }
}

} // namespace

// Stage 0 takes three presets in turn. Each has to write all eight inputs, or values of the preset
// before it would show through.
TEST_F(ApiSurface, TevPresets) {
    GXSetTevPresetOp(0, GX_PRESET_MODULATE);
    expect_inputs(0, {15, 8, 10, 15}, {7, 4, 5, 7});
    // The same preset depends on the stage: the first colour input is 15 at stage 0 but 0 at stage
    // 1, and the first alpha input goes from 7 to 0.
    GXSetTevPresetOp(1, GX_PRESET_MODULATE);
    expect_inputs(1, {0, 8, 10, 15}, {0, 4, 5, 7});
    GXSetTevPresetOp(2, GX_PRESET_DECAL);
    expect_inputs(2, {9, 8, 10, 0}, {7, 7, 7, 0});
    GXSetTevPresetOp(0, GX_PRESET_BLEND);
    expect_inputs(0, {15, 8, 14, 15}, {7, 4, 6, 7});
    // Mode 4 and any higher one pass the rasterised colour.
    GXSetTevPresetOp(0, GX_PRESET_PASS_COLOR);
    GXSetTevPresetOp(3, 7);
    expect_inputs(0, {15, 15, 15, 10}, {7, 7, 7, 5});
    expect_inputs(3, {15, 15, 15, 10}, {7, 7, 7, 5});
    EXPECT_EQ(g_gx.tev_stages[3].color_clamp, 1);
    EXPECT_EQ(g_gx.tev_stages[3].alpha_out, 0);
}

TEST_F(ApiSurface, IndirectWarpPreset) {
    GXSetTevIndirectWarp(2, 1, 1, 1, 3);
    const GXTevIndirect& t = g_gx.tev_ind[2];
    EXPECT_EQ(t.ind_stage, 1);
    EXPECT_EQ(t.bias, 7);
    EXPECT_EQ(t.matrix, 3);
    EXPECT_EQ(t.wrap_s, 6);
    EXPECT_EQ(t.wrap_t, 6);
    // Same stage again with both flags clear: the bias of 7 and the wrap of 6 must be overwritten
    // with 0, not left from the first call.
    GXSetTevIndirectWarp(2, 1, 0, 0, 3);
    EXPECT_EQ(g_gx.tev_ind[2].bias, 0);
    EXPECT_EQ(g_gx.tev_ind[2].wrap_s, 0);
}

TEST_F(ApiSurface, TextureBufferSizes) {
    EXPECT_EQ(GXGetTextureBufferSize(640, 480, GX_TF_RGBA8, 0, 0), 1228800u);
    // Sizes count whole tiles of 8 by 4 texels: 10 by 10 rounds up to 16 by 12, which is 192 bytes
    // at one byte each.
    EXPECT_EQ(GXGetTextureBufferSize(10, 10, GX_TF_INT8, 0, 0), 192u);
    // With mipmaps on, the last argument limits the levels that are added up, so 0 gives no bytes.
    EXPECT_EQ(GXGetTextureBufferSize(10, 10, GX_TF_INT8, 1, 0), 0u);
    // The levels 8x4, 4x2, 2x1 and 1x1 each fill one tile of 32 bytes. The sum stops at 1x1, so a
    // limit of 8 still gives 4 * 32 = 128.
    EXPECT_EQ(GXGetTextureBufferSize(8, 4, GX_TF_INT8, 1, 8), 128u);
}

TEST_F(ApiSurface, SpotAndDistanceCoefficients) {
    GXLightObj light{};
    GXInitLightSpot(&light, 90.0f, GX_SP_COS);
    EXPECT_NEAR(light.a0, 0.0f, 1e-6f);
    EXPECT_NEAR(light.a1, 1.0f, 1e-6f);
    EXPECT_EQ(light.a2, 0.0f);
    // A cutoff of 0 gives the constant 1 with no angle term, replacing the coefficients of the
    // call before.
    GXInitLightSpot(&light, 0.0f, GX_SP_COS);
    EXPECT_EQ(light.a0, 1.0f);
    EXPECT_EQ(light.a1, 0.0f);
    GXInitLightSpot(&light, 60.0f, GX_SP_SHARP); // r = 0.5, d = 2
    // The factor 4 is 1 / (1 - 0.5)^2. So a0 is 0.5 * -1.5 * 4 = -3, a1 is 2 * 4 and a2 is -1 * 4.
    EXPECT_NEAR(light.a0, 0.5f * (0.5f - 2.0f) * 4.0f, 1e-5f);
    EXPECT_NEAR(light.a1, 8.0f, 1e-5f);
    EXPECT_NEAR(light.a2, -4.0f, 1e-5f);
    GXInitLightDistAttn(&light, 10.0f, 0.5f, GX_DA_MEDIUM);
    EXPECT_EQ(light.k0, 1.0f);
    // k1 is 0.5 * (1 - 0.5) / (0.5 * 10) = 0.05; k2 divides by the distance once more.
    EXPECT_FLOAT_EQ(light.k1, 0.05f);
    EXPECT_FLOAT_EQ(light.k2, 0.005f);
    GXInitLightDistAttn(&light, 10.0f, 1.0f, GX_DA_STEEP);
    EXPECT_EQ(light.k1, 0.0f);
    EXPECT_EQ(light.k2, 0.0f);
}

TEST_F(ApiSurface, DisplayCopyLineCounts) {
    EXPECT_EQ(GXGetNumXfbLines(480, 1.0f), 480u);
    // 1000 * 1.1 would be 1100 lines; the count stops at 1024.
    EXPECT_EQ(GXGetNumXfbLines(1000, 1.1f), 1024u);
    // A source height of 0 gives a scale of 1 instead of a division by zero.
    EXPECT_EQ(GXGetYScaleFactor(0, 480), 1.0f);
    EXPECT_EQ(GXGetYScaleFactor(240, 480), 2.0f);
    EXPECT_EQ(GXSetDisplayCopyYScale(1.5f), 0u);
}

TEST_F(ApiSurface, FogActivation) {
    const GXColor c{255, 128, 0, 7};
    // An empty fog range (start equals end) or an empty depth range (5 to 5, next) requests no
    // fog.
    GXSetFog(GX_FOG_LINEAR, 10, 10, 1, 100, c);
    EXPECT_FALSE(g_gx.fog_requested);
    GXSetFog(GX_FOG_LINEAR, 10, 20, 5, 5, c);
    EXPECT_FALSE(g_gx.fog_requested);
    // NaN compares unequal to everything, itself included, so this range does not count as empty
    // and the request stands.
    GXSetFog(GX_FOG_LINEAR, NAN, 20, 1, 100, c);
    EXPECT_TRUE(g_gx.fog_requested);
    GXSetFog(GX_FOG_NONE, 10, 20, 1, 100, c);
    EXPECT_FALSE(g_gx.fog_requested);
    GXSetFog(GX_FOG_LINEAR, 10, 20, 1, 100, c);
    EXPECT_TRUE(g_gx.fog_requested);
    EXPECT_EQ(g_gx.fog_color[0], 1.0f);
    EXPECT_FLOAT_EQ(g_gx.fog_color[1], 128.0f / 255.0f);
}

TEST_F(ApiSurface, FogDrawsTheOpenPrimitiveFirst) {
    gxtest::use_float_positions();
    // Two points are announced but only one is given and GXEnd is never called, so the single
    // submission below can only come from the fog setter.
    GXBegin(GX_PRIM_POINTS, 0, 2);
    GXPosition3f(0, 0, 0);
    const uint32_t gen = g_gx.state_gen;
    GXSetFog(GX_FOG_LINEAR, 10, 20, 1, 100, GXColor{0, 0, 0, 0});
    ASSERT_EQ(submissions().size(), 1u);
    // The submission carries the generation from before the fog change, so the open primitive is
    // drawn with the old state.
    EXPECT_LT(submissions()[0].state_gen, g_gx.state_gen);
    EXPECT_GT(g_gx.state_gen, gen);
}

TEST_F(ApiSurface, FogLineOnceAndIdleAnswers) {
    auto r = zbtest::run_forked([] {
        gxtest::reset_all();
        GXSetFog(GX_FOG_LINEAR, 100, 2000, 1, 5000, GXColor{10, 20, 30, 255});
        GXSetFog(GX_FOG_LINEAR, 100, 3000, 1, 5000, GXColor{10, 20, 30, 255});
        return 0;
    });
    // Compared whole: the second call, with an end of 3000, must add no line of its own.
    EXPECT_EQ(r.out, "[PC Port] Fog active: 100..2000 (view 1..5000) colour 10,20,30\n");
    // Filled with 9 so that an expected 0 or 1 must have been written by the call.
    uint8_t flags[5] = {9, 9, 9, 9, 9};
    GXGetGpuStatus(&flags[0], &flags[1], &flags[2], &flags[3], &flags[4]);
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(flags[0], 0);
    GXGetGpuStatus(nullptr, nullptr, nullptr, nullptr, nullptr);
    uint32_t c = 5;
    GXReadPipeCounters(&c, nullptr, nullptr, nullptr);
    EXPECT_EQ(c, 0u);
    EXPECT_EQ(GXSetDrawSyncCallback(nullptr), nullptr);
}
