// CP, XF and BP register loads: the state each sets, the write mask, the
// report of registers not modelled, and the texture registers' objects.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/gx/gx_regs.h"
#include "tests/pc_port/gx/gx_test.h"
#include "tests/support/child_process.h"
#include "tests/support/display_list_writer.h"

using gxtest::GxTest;
using gxtest::submissions;

namespace {

class Registers : public GxTest {};

void bp(uint8_t reg, uint32_t value) { pc_gx_load_bp_register(uint32_t(reg) << 24 | (value & 0xFFFFFF)); }

uint32_t bits_of(float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

std::vector<uint32_t> float_words(const std::vector<float>& values) {
    std::vector<uint32_t> w;
    for (float f : values) w.push_back(bits_of(f));
    return w;
}

std::string child_stderr(const std::function<void()>& body) {
    auto r = zbtest::run_forked([&] {
        gxtest::reset_all();
        body();
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    return r.err;
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

} // namespace

TEST_F(Registers, WriteMaskAppliesToTheNextWriteOnly) {
    bp(0x41, 0x123400);
    bp(0xFE, 0x0000FF);
    bp(0x41, 0xFFFF01);
    EXPECT_EQ(pc_gx_bp_register(0x41), 0x123401u);
    bp(0x41, 0xABCDEF);
    EXPECT_EQ(pc_gx_bp_register(0x41), 0xABCDEFu);
}

TEST_F(Registers, MaskedBlendWriteKeepsTheUpdatesTheApiSet) {
    // The API switches colour and alpha writes on and picks a blend; no BP
    // load has touched register 0x41. A material then writes only its blend
    // bits (mask 0x001FE7): the updates stay as the API left them.
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(1);
    GXSetBlendMode(GX_BM_BLEND, 4, 5, 3);
    bp(0xFE, 0x001FE7);
    bp(0x41, 0x000000); // no blending
    EXPECT_TRUE(g_gx.color_update);
    EXPECT_TRUE(g_gx.alpha_update);
    EXPECT_EQ(g_gx.blend_type, int32_t(GX_BM_NONE));
    EXPECT_EQ(pc_gx_bp_register(0x41) & 0x18u, 0x18u);
    // A whole-word write still decides everything.
    bp(0x41, 0x000000);
    EXPECT_FALSE(g_gx.color_update);
    EXPECT_FALSE(g_gx.alpha_update);
}

TEST_F(Registers, MaskedStageCountWriteKeepsTheCullModeTheApiSet) {
    // The API picks each cull mode while no BP load has touched register
    // 0x00; a list then writes only the stage counts (mask 0x073C0F, as the
    // stage-count writer does): 2 TEV stages, 1 indirect stage.
    struct Case {
        uint32_t api_cull;
    };
    const Case cases[] = {{GX_CULL_NONE}, {GX_CULL_FRONT}, {GX_CULL_BACK}, {GX_CULL_ALL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.api_cull);
        gxtest::reset_all();
        GXSetCullMode(c.api_cull);
        bp(0xFE, 0x073C0F);
        bp(0x00, 1u << 10 | 3u << 14 | 1u << 16); // cull field outside the mask
        EXPECT_EQ(g_gx.cull_mode, int32_t(c.api_cull));
        EXPECT_EQ(g_gx.tev_stage_count, 2);
        EXPECT_EQ(g_gx.ind_stage_count, 1);
    }
    // Stage counts outside the mask stay as the API left them.
    gxtest::reset_all();
    g_gx.tev_stage_count = 5;
    g_gx.ind_stage_count = 2;
    GXSetCullMode(GX_CULL_FRONT);
    bp(0xFE, 0x00000F); // texture generators only
    bp(0x00, 0x000003);
    EXPECT_EQ(g_gx.tev_stage_count, 5);
    EXPECT_EQ(g_gx.ind_stage_count, 2);
    EXPECT_EQ(g_gx.cull_mode, int32_t(GX_CULL_FRONT));
    // A whole-word write still decides everything.
    bp(0x00, 0x000000);
    EXPECT_EQ(g_gx.cull_mode, int32_t(GX_CULL_NONE));
    EXPECT_EQ(g_gx.tev_stage_count, 1);
}

TEST_F(Registers, TevCombinerInCompareMode) {
    bp(0xC1, 3u << 16 | 1u << 18 | 2u << 20 | 1u << 19 | 2u << 22 | 0x1 << 13 | 0x5 << 4);
    const GXTevStage& s = g_gx.tev_stages[0];
    EXPECT_EQ(s.alpha_op, 13);
    EXPECT_EQ(s.alpha_bias, 0);
    EXPECT_EQ(s.alpha_scale, 0);
    EXPECT_EQ(s.alpha_clamp, 1);
    EXPECT_EQ(s.alpha_out, 2);
    EXPECT_EQ(s.alpha_in[0], 1);
    EXPECT_EQ(s.alpha_in[3], 5);
}

TEST_F(Registers, TevRegisterPairCompletesOnItsOddHalf) {
    bp(0xE0, 0x100); // red 256 / 256
    EXPECT_EQ(g_gx.tev_regs[0][0], 0.0f);
    bp(0xE1, 0x7FF << 12); // green -1 / 256 (11-bit signed)
    EXPECT_EQ(g_gx.tev_regs[0][0], 1.0f);
    EXPECT_EQ(g_gx.tev_regs[0][1], -1.0f / 256.0f);
    bp(0xE2, 1u << 23 | 0xFF);
    bp(0xE3, 0x80);
    EXPECT_EQ(g_gx.konst_colors[1][0], 1.0f);
    EXPECT_FLOAT_EQ(g_gx.konst_colors[1][2], 128.0f / 255.0f);
}

TEST_F(Registers, UnmodelledRegistersAreReportedOncePerNumber) {
    const std::string err = child_stderr([] {
        bp(0x9C, 1);
        bp(0x9C, 2);
        bp(0x42, 3);
        pc_gx_load_cp_register(0x23, 1);
        bp(0x23, 1); // the same number as the CP register: one shared entry
        const std::vector<uint32_t> nine(9, 0);
        pc_gx_load_xf(0x404, 9, nine.data());
        if (pc_gx_bp_register(0x9C) != 2 || pc_gx_bp_register(0x42) != 3) std::exit(3);
    });
    EXPECT_EQ(occurrences(err, "[PC GX] BP register 0x09C not modelled; ignored\n"), 1u) << err;
    EXPECT_EQ(err.find("0x042"), std::string::npos) << err;
    EXPECT_EQ(occurrences(err, "register 0x023 not modelled"), 1u) << err;
    EXPECT_NE(err.find("[PC GX] CP register 0x023 not modelled; ignored\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[PC GX] XF normal matrix register 0x404 not modelled; ignored\n"), std::string::npos) << err;
}

TEST_F(Registers, EightWordMatrixLoadTakesTheThirdRowAsIdentity) {
    pc_gx_load_xf(0x000, 8, float_words({2, 0, 0, 5, 0, 3, 0, 6}).data());
    const float* m = g_gx.pos_mtx[0].m;
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_EQ(m[12], 5.0f);
    EXPECT_EQ(m[13], 6.0f);
    EXPECT_EQ(m[2], 0.0f);
    EXPECT_EQ(m[6], 0.0f);
    EXPECT_EQ(m[10], 1.0f);
    EXPECT_EQ(m[14], 0.0f);
    EXPECT_EQ(g_gx.pos_mtx_changes[0], 1u);
}

TEST_F(Registers, MatrixIndexAThroughXfAndCp) {
    const uint32_t word = 7u | 9u << 6; // position matrix 7, texgen 0 matrix 9
    pc_gx_load_xf(0x1018, 1, &word);
    EXPECT_EQ(g_gx.texgens[0].mtx, 9u);
    EXPECT_EQ(g_gx.cur_mtx, 0u);
    pc_gx_load_cp_register(0x30, word);
    EXPECT_EQ(g_gx.cur_mtx, 7u);
}

TEST_F(Registers, TexgenFromColourRowOfType3) {
    const uint32_t word = 2u << 7 | 3u << 4;
    pc_gx_load_xf(0x1040, 1, &word);
    EXPECT_EQ(g_gx.texgens[0].enabled, 1);
    EXPECT_EQ(g_gx.texgens[0].src, 20);
    EXPECT_EQ(g_gx.texgens[0].func, 10);
}

TEST_F(Registers, LightMemoryFillsItsLightSlot) {
    std::vector<uint32_t> words(16, 0);
    words[3] = 0xFF800040; // colour bytes red, green, blue, alpha
    words[10] = bits_of(1.5f);
    words[15] = bits_of(-1.0f);
    pc_gx_load_xf(0x610, 16, words.data()); // light 1
    const GXLightSlot& s = g_gx.lights[1];
    EXPECT_TRUE(s.loaded);
    EXPECT_EQ(s.color[0], 1.0f);
    EXPECT_FLOAT_EQ(s.color[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(s.color[3], 64.0f / 255.0f);
    EXPECT_EQ(s.pos[0], 1.5f);
    EXPECT_EQ(s.dir[2], -1.0f);
    EXPECT_FALSE(g_gx.lights[0].loaded);
}

TEST_F(Registers, PartialLightLoadKeepsWhatTheApiLoaded) {
    // The API loads light 2 whole; a list then writes only its colour word
    // (XF 0x623), as a colour-only light write does.
    GXLightObj light{};
    GXInitLightPos(&light, 10.0f, -20.0f, 30.0f);
    GXInitLightDir(&light, 0.0f, 0.0f, -1.0f);
    GXInitLightAttn(&light, 1.0f, 0.5f, 0.25f, 2.0f, 0.0f, 0.125f);
    GXInitLightColor(&light, GXColor{10, 20, 30, 255});
    GXLoadLightObjImm(&light, 1u << 2);
    const uint32_t colour = 0xFF800040;
    pc_gx_load_xf(0x623, 1, &colour);
    const GXLightSlot& s = g_gx.lights[2];
    EXPECT_EQ(s.color[0], 1.0f);
    EXPECT_FLOAT_EQ(s.color[3], 64.0f / 255.0f);
    EXPECT_EQ(s.pos[0], 10.0f);
    EXPECT_EQ(s.pos[1], -20.0f);
    EXPECT_EQ(s.pos[2], 30.0f);
    EXPECT_EQ(s.dir[2], -1.0f);
    EXPECT_EQ(s.a1, 0.5f);
    EXPECT_EQ(s.k2, 0.125f);
    // A later write of only the position keeps the list's colour.
    const std::vector<uint32_t> pos = float_words({1.0f, 2.0f, 3.0f});
    pc_gx_load_xf(0x62A, 3, pos.data());
    EXPECT_EQ(s.pos[0], 1.0f);
    EXPECT_EQ(s.color[0], 1.0f);
    EXPECT_FLOAT_EQ(s.color[1], 128.0f / 255.0f);
    EXPECT_EQ(s.a0, 1.0f);
}

TEST_F(Registers, ClearedPositionArraySkipsIndexedPositions) {
    static float positions[2][3] = {{1, 2, 3}, {4, 5, 6}};
    pc_gx_load_cp_register(0xB0, 12);
    pc_gx_load_cp_register(0xA0, pc_host_to_vt_phys_sized(positions, sizeof positions));
    EXPECT_EQ(g_gx_vtx_arrays.entry[GX_ATTR_POS].base, static_cast<const void*>(positions));
    EXPECT_EQ(g_gx_vtx_arrays.entry[GX_ATTR_POS].limit, sizeof positions);
    pc_gx_load_cp_register(0xA0, 0);
    EXPECT_EQ(g_gx_vtx_arrays.entry[GX_ATTR_POS].base, nullptr);

    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_INDEX8);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    zbtest::DisplayListWriter w;
    w.primitive(GX_PRIM_POINTS, 0, 1).u8(1);
    GXCallDisplayList(w.bytes().data(), w.size());
    ASSERT_EQ(submissions().size(), 1u);
    EXPECT_EQ(submissions()[0].vertices[0].pos[0], 0.0f);
}

TEST_F(Registers, DescriptorAndFormatRegisters) {
    // Position indexed 16, colour 0 direct; format 1: s16 XYZ positions frac 4.
    pc_gx_load_cp_register(0x50, 3u << 9 | 1u << 13);
    pc_gx_load_cp_register(0x60, 1u << 0);
    pc_gx_load_cp_register(0x71, 1u | 3u << 1 | 4u << 4);
    EXPECT_EQ(g_gx_vtx_desc.mode[GX_ATTR_POS], GX_SEND_INDEX16);
    EXPECT_EQ(g_gx_vtx_desc.mode[GX_ATTR_CLR0], GX_SEND_DIRECT);
    EXPECT_EQ(g_gx_vtx_desc.mode[GX_ATTR_TEX0], GX_SEND_DIRECT);
    EXPECT_EQ(g_gx_vtx_fmt.fmt[1][GX_ATTR_POS].type, GX_COMP_S16);
    EXPECT_EQ(g_gx_vtx_fmt.fmt[1][GX_ATTR_POS].frac, 4);
}

TEST_F(Registers, AlphaCompareAndGenMode) {
    bp(0xF3, 1u << 22 | 4u << 16 | 2u << 19 | 0x80 << 8 | 0xFF);
    EXPECT_EQ(g_gx.alpha_op, 1);
    EXPECT_EQ(g_gx.alpha_comp0, 4);
    EXPECT_EQ(g_gx.alpha_comp1, 2);
    EXPECT_EQ(g_gx.alpha_ref0, 1.0f);
    bp(0x00, 2u << 10 | 1u << 14 | 6u << 16);
    EXPECT_EQ(g_gx.tev_stage_count, 3);
    EXPECT_EQ(g_gx.ind_stage_count, 4);
    EXPECT_EQ(g_gx.cull_mode, 2); // the register's 1 is the API's back
}

TEST_F(Registers, FogRegistersDeriveTheRangeFromTheProjection) {
    // A perspective projection with near 2 and far 102.
    const float n = 2.0f, f = 102.0f;
    const float proj[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -n / (f - n), -f * n / (f - n)}, {0, 0, -1, 0}};
    GXSetProjection(proj, GX_PROJ_PERSPECTIVE);
    const uint32_t a = bits_of(1.0f) >> 12, c = bits_of(0.5f) >> 12;
    bp(0xEE, a);
    bp(0xF0, 0);
    bp(0xF1, c | 2u << 21);
    bp(0xF2, 0x102030);
    EXPECT_TRUE(g_gx.fog_requested);
    const float range = f * n / (f - n);
    EXPECT_FLOAT_EQ(g_gx.fog_start, 0.5f * range);
    EXPECT_FLOAT_EQ(g_gx.fog_end, 1.5f * range);
    EXPECT_FLOAT_EQ(g_gx.fog_far, 102.0f);
    bp(0xF1, c); // fog type 0: off
    bp(0xF2, 0x102030);
    EXPECT_FALSE(g_gx.fog_requested);
    EXPECT_EQ(g_gx.fog_end, 0.0f);
    EXPECT_FLOAT_EQ(g_gx.fog_color[0], 16.0f / 255.0f);
}

TEST_F(Registers, SameTextureBoundTwiceMakesOneObject) {
    static uint8_t image[8 * 8 * 4]; // RGBA8, 8 x 8
    const uint32_t phys = pc_host_to_vt_phys_sized(image, sizeof image);
    gxtest::use_float_positions();
    zbtest::DisplayListWriter w;
    for (int i = 0; i < 2; ++i) {
        w.bp(0x80, 1u | 1u << 2 | 1u << 4) // repeat, repeat, linear
            .bp(0x88, 7u | 7u << 10 | uint32_t(GX_TF_RGBA8) << 20)
            .bp(0x94, phys >> 5)
            .primitive(GX_PRIM_POINTS, 0, 1)
            .xyz(0, 0, 0);
    }
    GXCallDisplayList(w.bytes().data(), w.size());
    GXCallDisplayList(w.bytes().data(), w.size());
    EXPECT_EQ(pc_gx_bp_texture_objects(), 1u);
    const auto& tex = zbtest::fake::gx::texture();
    EXPECT_EQ(tex.init_calls, 1);
    EXPECT_EQ(tex.load_calls, 4);
    EXPECT_EQ(tex.last_map, 0u);
}

TEST_F(Registers, TextureImagePastItsBlockIsNotBound) {
    static uint8_t image[64]; // far too small for an 8 x 8 RGBA8 image
    const uint32_t phys = pc_host_to_vt_phys_sized(image, sizeof image);
    bp(0x88, 7u | 7u << 10 | uint32_t(GX_TF_RGBA8) << 20);
    bp(0x94, phys >> 5);
    pc_gx_apply_dirty_texture_maps();
    EXPECT_EQ(pc_gx_bp_texture_objects(), 0u);
    EXPECT_EQ(zbtest::fake::gx::texture().load_calls, 0);
}

TEST_F(Registers, PaletteLoadIsHeldToItsBlock) {
    static uint8_t palette[32];  // 16 entries of 2 bytes
    static uint8_t image[8 * 8]; // INDEX8 8 x 4 needs 32 bytes
    bp(0x64, pc_host_to_vt_phys_sized(palette, sizeof palette) >> 5);
    bp(0x65, 0x10 | 4u << 10); // 64 entries asked for, at palette address 0x10
    bp(0x88, 7u | 3u << 10 | uint32_t(GX_TF_INDEX8) << 20);
    bp(0x94, pc_host_to_vt_phys_sized(image, sizeof image) >> 5);
    bp(0x98, 0x10);
    pc_gx_apply_dirty_texture_maps();
    const auto& tex = zbtest::fake::gx::texture();
    EXPECT_EQ(tex.tlut_calls, 2); // GXInitTlutObj and GXLoadTlut, once each
    EXPECT_EQ(pc_gx_bp_texture_objects(), 1u);
}
