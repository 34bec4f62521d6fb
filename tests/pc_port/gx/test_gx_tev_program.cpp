// Specialised TEV programs: the key a state gives, the text a key gives, the
// same pixels as the ubershader over a table of set-ups, and the program
// choice (flat and stereo) with its fall-back.
#include <SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_tev_key.h"
#include "tests/pc_port/gx/gx_draw_test.h"
#include "tests/support/fakes/pc_port/texture/hooks/vr_render.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/temp_dir.h"

using namespace gxtest;

namespace {

TevProgramKey key_of_state() {
    TevProgramKey k;
    pc_gx_build_tev_key(&k);
    return k;
}

// The search resumes one character after each hit, so overlapping matches count too. An empty
// result gives 0.
size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class GxTevKey : public GxTest {};

// The count is written straight into g_gx to reach values outside the range. 0 is read as 1 and 17
// as 16, and the key's first byte holds the result.
TEST_F(GxTevKey, StageCountIsReadAsOneToSixteen) {
    g_gx.tev_stage_count = 0;
    g_gx.tev_stages[0].color_in[0] = 8;
    TevProgramKey k = key_of_state();
    EXPECT_EQ(k.bytes[0], 1);
    EXPECT_EQ(k.stage(0)[kStColorIn], 8) << "stage 0's record is filled";
    g_gx.tev_stage_count = 17;
    EXPECT_EQ(key_of_state().bytes[0], 16);
}

// With a count of three, stages 0 to 2 matter. Changes to stage 5 must leave the key, its hash and
// the text alone, or states that draw alike would each get a program of their own.
TEST_F(GxTevKey, OnlyStagesBelowTheCountTakePart) {
    GXSetTevStageCount(3);
    const TevProgramKey a = key_of_state();
    GXSetTevColorInputs(5, GX_CIN_TEX, GX_CIN_RAS, GX_CIN_ONE, GX_CIN_ZERO);
    GXSetTevOrder(5, GX_TEXCOORD0, 2, GX_CHAN_COLOR1A1);
    const TevProgramKey b = key_of_state();
    EXPECT_TRUE(pc_gx_tev_key_equal(a, b));
    EXPECT_EQ(pc_gx_tev_key_hash(a), pc_gx_tev_key_hash(b));
    EXPECT_EQ(pc_gx_tev_fragment_source(a), pc_gx_tev_fragment_source(b));
    // Stage 2 does take part.
    GXSetTevColorInputs(2, GX_CIN_TEX, GX_CIN_RAS, GX_CIN_ONE, GX_CIN_ZERO);
    const TevProgramKey c = key_of_state();
    EXPECT_FALSE(pc_gx_tev_key_equal(a, c));
    EXPECT_NE(pc_gx_tev_key_hash(a), pc_gx_tev_key_hash(c));
}

// Out-of-range fields are brought into range in different ways: coordinate 6 is limited to 3,
// while swap selection 6 keeps its low two bits and becomes 2. A disabled map and channel -1 both
// become 0xFF.
TEST_F(GxTevKey, StageBytesFromTheState) {
    g_gx.tev_stages[0].tex_map = 3;
    g_gx.tev_stages[0].tex_enabled = 0;
    g_gx.tev_stages[0].tex_coord = 6;
    g_gx.tev_stages[0].ras_chan = -1;
    g_gx.swap_tex_sel[0] = 6;
    // With no matrix chosen, the indirect stage, format and bias have no effect and go into the
    // key as 0. The wrap of 4 and the add-previous flag still change the coordinate, so they are
    // kept.
    g_gx.tev_ind[0] = GXTevIndirect{1, 2, 3, 0, 4, 5, 1}; // stage, format, bias without a matrix
    const TevProgramKey k = key_of_state();
    const uint8_t* r = k.stage(0);
    EXPECT_EQ(r[kStTexMap], 0xFF) << "a map not enabled";
    EXPECT_EQ(r[kStTexCoord], 3);
    EXPECT_EQ(r[kStRasChan], 0xFF);
    EXPECT_EQ(r[kStSwapTex], 2);
    EXPECT_EQ(r[kStIndStage], 0);
    EXPECT_EQ(r[kStIndFormat], 0);
    EXPECT_EQ(r[kStIndBias], 0);
    EXPECT_EQ(r[kStIndWrapS], 4);
    EXPECT_EQ(r[kStIndAddPrev], 1);
    g_gx.tev_stages[0].tex_enabled = 1;
    EXPECT_EQ(key_of_state().stage(0)[kStTexMap], 3);
}

TEST_F(GxTevKey, IndirectOrdersOnlyWithAnIndirectMatrix) {
    GXSetIndStageCount(2);
    GXSetIndTexOrder(0, 5, 9);
    GXSetIndTexCoordScale(0, 3, 4);
    TevProgramKey k = key_of_state();
    // The indirect header runs from kKeyIndCount to the end of the key. It stays zero while no
    // stage uses a matrix, even though the count, order and scale were set above.
    for (size_t i = kKeyIndCount; i < kTevKeyBytes; ++i) EXPECT_EQ(k.bytes[i], 0) << i;
    // One stage with a matrix is enough to bring the whole indirect header into the key.
    g_gx.tev_ind[0].matrix = 1;
    k = key_of_state();
    EXPECT_EQ(k.bytes[kKeyIndCount], 2);
    EXPECT_EQ(k.bytes[kKeyIndCoord], 3) << "coordinate 5 stored as 3";
    EXPECT_EQ(k.bytes[kKeyIndMap], 9 & 7);
    EXPECT_EQ(k.bytes[kKeyIndScaleS], 3);
    EXPECT_EQ(k.bytes[kKeyIndScaleT], 4);
}

TEST_F(GxTevKey, HexLineRoundTrips) {
    GXSetTevStageCount(4);
    const TevProgramKey k = key_of_state();
    const std::string hex = pc_gx_tev_key_hex(k);
    // Each key byte becomes two digits, so 1042 digits stand for 521 bytes. The first pair is the
    // stage count, here 04.
    ASSERT_EQ(hex.size(), 1042u);
    EXPECT_EQ(hex.substr(0, 2), "04");
    TevProgramKey back;
    ASSERT_TRUE(pc_gx_tev_key_from_hex(hex.data(), hex.size(), &back));
    EXPECT_EQ(std::memcmp(back.bytes, k.bytes, kTevKeyBytes), 0);
    EXPECT_FALSE(pc_gx_tev_key_from_hex(hex.data(), hex.size() - 1, &back));
    std::string upper = hex;
    // G lies just outside the hexadecimal digits, so the parser must refuse the line although its
    // length is right.
    upper[0] = 'G';
    EXPECT_FALSE(pc_gx_tev_key_from_hex(upper.data(), upper.size(), &back));
    std::string zero_stages = hex;
    // Turns the leading 04 into 00. The line is still well formed, but a stage count of zero never
    // comes from a built key and is refused.
    zero_stages[1] = '0';
    EXPECT_FALSE(pc_gx_tev_key_from_hex(zero_stages.data(), zero_stages.size(), &back));
}

// ---- The generated text ----

TevProgramKey default_key() { return pc_gx_default_tev_key(); }
// Returns a pointer into the key itself, so writes through it change k, and it must not outlive k.
uint8_t* stage_bytes(TevProgramKey& k, int s) { return k.bytes + kKeyStages + kTevStageRecordBytes * s; }

TEST(GxTevSource, DefaultKeyCopiesTheRasterisedColour) {
    const std::string t = pc_gx_tev_fragment_source(default_key());
    EXPECT_EQ(t.find("sampler2D"), std::string::npos);
    EXPECT_EQ(t.find("uAlphaRef"), std::string::npos);
    EXPECT_EQ(t.find("discard"), std::string::npos);
    EXPECT_EQ(occurrences(t, "void main() {"), 1u);
    // Searching backwards from position 0 can match at the very start alone, so this requires the
    // version line to come first.
    EXPECT_EQ(t.rfind("#version 140\n", 0), 0u);
    EXPECT_NE(t.find("\t\tvec3 cResult = rast.rgb + cMix;\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\t\tfloat aResult = rast.a + aMix;\n"), std::string::npos);
    EXPECT_NE(t.find("\t\tprev.rgb = cResult;\n\t\tprev.a = aResult;\n"), std::string::npos);
    EXPECT_EQ(t.find("vLit1;"), std::string::npos) << "channel 1 unused";
    EXPECT_EQ(t.find("uFogParams"), std::string::npos);
}

TEST(GxTevSource, AlphaTestForms) {
    struct Case {
        uint8_t comp0, comp1, op;
        const char* wanted; // null: no discard at all
        bool ref0, ref1;
    };
    // Comparison 7 is always and 0 is never; op 0 is and, 1 or, 2 exclusive or, 3 its opposite.
    // When both comparisons are constant the result is settled in the text: 7 and 0 under op 0
    // gives a bare discard, under op 1 nothing. With one constant the full condition is written.
    // Equality allows half of one 8-bit step, since alpha is a float in the shader.
    const Case cases[] = {
        {7, 0, 0, "\tdiscard;\n", false, false},
        {7, 0, 1, nullptr, false, false},
        {0, 0, 3, nullptr, false, false}, // never agrees with never
        {4, 0, 1, "\tif (!((prev.a > uAlphaRef0) || false)) discard;\n", true, false},
        {7, 2, 0, "\tif (!(true && (abs(prev.a - uAlphaRef1) < (0.5 / 255.0)))) discard;\n", false, true},
        {1, 6, 2, "\tif (!((prev.a < uAlphaRef0) != (prev.a >= uAlphaRef1))) discard;\n", true, true},
    };
    for (const Case& c : cases) {
        TevProgramKey k = default_key();
        k.bytes[kKeyAlphaComp0] = c.comp0;
        k.bytes[kKeyAlphaComp1] = c.comp1;
        k.bytes[kKeyAlphaOp] = c.op;
        const std::string t = pc_gx_tev_fragment_source(k);
        const std::string label =
            std::to_string(c.comp0) + "," + std::to_string(c.comp1) + " op " + std::to_string(c.op);
        if (c.wanted)
            EXPECT_NE(t.find(c.wanted), std::string::npos) << label << "\n" << t;
        else
            EXPECT_EQ(t.find("discard"), std::string::npos) << label;
        // A reference uniform is declared exactly when its comparison reads it; constant
        // comparisons need none.
        EXPECT_EQ(t.find("uniform float uAlphaRef0;") != std::string::npos, c.ref0) << label;
        EXPECT_EQ(t.find("uniform float uAlphaRef1;") != std::string::npos, c.ref1) << label;
    }
}

TEST(GxTevSource, SwapsSamplersAndChannels) {
    TevProgramKey k = default_key();
    uint8_t* s = stage_bytes(k, 0);
    s[kStSwapTex] = 1;
    // Each swap table takes four bytes, so table 1 starts at offset 4. Component 3 in all four
    // places is what produces the .aaaa swizzle.
    for (int c = 0; c < 4; ++c) k.bytes[kKeySwapTables + 4 + c] = 3;
    std::string t = pc_gx_tev_fragment_source(k);
    EXPECT_NE(t.find("\t\ttex = tex.aaaa;\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("rast = rast."), std::string::npos) << "table 0 is the identity";
    // No map and no channel: tex is one, rast zero, and nothing is sampled.
    s[kStTexMap] = 0xFF;
    s[kStRasChan] = 0xFF;
    t = pc_gx_tev_fragment_source(k);
    EXPECT_NE(t.find("\t\tvec4 tex = vec4(1.0);\n"), std::string::npos);
    EXPECT_NE(t.find("\t\tvec4 rast = vec4(0.0);\n"), std::string::npos);
    EXPECT_EQ(t.find("sampler2D"), std::string::npos);
    // Maps 5 and 2, channel 1: two samplers in ascending order and channel 1's inputs.
    k.bytes[0] = 2;
    // Stage 0 takes the higher map, so ascending sampler order can't come from simply walking the
    // stages.
    s[kStTexMap] = 5;
    stage_bytes(k, 1)[kStTexMap] = 2;
    stage_bytes(k, 1)[kStRasChan] = 1;
    t = pc_gx_tev_fragment_source(k);
    EXPECT_LT(t.find("uniform sampler2D uTex2;"), t.find("uniform sampler2D uTex5;"));
    EXPECT_NE(t.find("in vec3 vLit1;\n"), std::string::npos);
    EXPECT_NE(t.find("\t\tvec4 rast = rast1;\n"), std::string::npos);
    EXPECT_NE(t.find("uniform vec4 uTevKonst[2];\n"), std::string::npos);
}

TEST(GxTevSource, IndirectStages) {
    TevProgramKey k = default_key();
    k.bytes[kKeyIndCount] = 1;
    k.bytes[kKeyIndMap] = 1;
    k.bytes[kKeyIndCoord] = 2;
    // The scale is a power of two used as a divisor: 1 gives a factor of 0.5 for S, and the
    // default 0 gives 1.0 for T, as in the vec2 expected below.
    k.bytes[kKeyIndScaleS] = 1;
    uint8_t* s = stage_bytes(k, 0);
    s[kStTexMap] = 0;
    s[kStIndMatrix] = 1;
    // Bias 7 selects all three components, so x, y and z each get their own line. In format 0 the
    // amount is -128.
    s[kStIndBias] = 7;
    // Wrap 3 reduces the coordinate modulo 64, while wrap 6 replaces it with zero.
    s[kStIndWrapS] = 3;
    s[kStIndWrapT] = 6;
    std::string t = pc_gx_tev_fragment_source(k);
    for (const char* line :
         {"\tvec3 ind0 = floor(texture(uTex1, (vTexCoord2 / vTcQ[2]) * vec2(0.50000000, 1.00000000)).abg * 255.0 + "
          "0.5);\n",
          "\t\tic.x += -128.0;\n", "\t\tic.y += -128.0;\n", "\t\tic.z += -128.0;\n",
          "\t\ttcInd += vec2(dot(uIndMtx[0], ic), dot(uIndMtx[1], ic));\n", "\t\ttcInd.x = mod(tcInd.x, 64.0);\n",
          "\t\ttcInd.y = 0.0;\n", "uniform vec3 uIndMtx[6];\n", "uniform sampler2D uTex1;\n"})
        EXPECT_NE(t.find(line), std::string::npos) << line << "\n" << t;
    // Dynamic T matrix 9: the scale line on y with scale 0; matrix 4 has no matrix line.
    s[kStIndMatrix] = 9;
    // Format 1 keeps five bits of each component, hence the mod 32, and its bias is +1 instead of
    // -128.
    s[kStIndFormat] = 1;
    t = pc_gx_tev_fragment_source(k);
    EXPECT_NE(t.find("\t\ttcInd += tcInd * (ic.y / 256.0) * uIndScale[0];\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\t\tic = mod(ic, 32.0);\n"), std::string::npos);
    EXPECT_NE(t.find("\t\tic.x += 1.0;\n"), std::string::npos);
    s[kStIndMatrix] = 4;
    t = pc_gx_tev_fragment_source(k);
    EXPECT_NE(t.find("\t\tvec3 ic = ind0;\n"), std::string::npos);
    EXPECT_EQ(t.find("tcInd += vec2(dot"), std::string::npos);
    EXPECT_EQ(t.find("uIndScale[0];\n\t\t"), std::string::npos);
    // An indirect stage beyond the count is not read.
    k.bytes[kKeyIndCount] = 0;
    t = pc_gx_tev_fragment_source(k);
    EXPECT_EQ(t.find("ind0"), std::string::npos);
    EXPECT_EQ(t.find("uIndMtx"), std::string::npos);
}

// ---- The same pixels as the ubershader ----

GLuint solid_texture(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    GLuint name = 0;
    pc_gl.glGenTextures(1, &name);
    pc_gl.glBindTexture(GL_TEXTURE_2D, name);
    const uint8_t texel[4] = {r, g, b, a};
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // The default minification filter reads mipmaps, and with level 0 alone the texture would be
    // incomplete. Nearest filtering makes it usable.
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

// Draws one state through both the specialised program and the ubershader and reads back the
// centre pixel. Maps 0 and 1 hold two solid colours that differ in every channel, so taking the
// wrong map or component shows in the result.
class GxTevPixels : public GxDrawTest {
protected:
    void SetUp() override {
        GxDrawTest::SetUp();
        // Function statics create the textures on the first SetUp and reuse the names later. They
        // come after the base SetUp because creating them needs a current GL context.
        static const GLuint a = solid_texture(200, 96, 40, 180);
        static const GLuint b = solid_texture(10, 230, 128, 64);
        auto& t = zbtest::fake::gx::texture();
        t.map_loaded[0] = t.map_loaded[1] = true;
        t.map_gl_name[0] = a;
        t.map_gl_name[1] = b;
        // solid_texture binds through GL directly, behind the backend's record of bound textures.
        // Clearing the record keeps it from claiming a binding that is gone.
        for (uint32_t& bound : g_gx_backend.bound_textures) bound = 0;
    }

    // The centre pixel of one quad drawn under the current state.
    std::array<uint8_t, 4> draw(bool specialised, uint32_t* program) {
        g_gx_backend.tev_specialize = specialised;
        // A discarded quad leaves exactly this transparent black. Clearing depth as well keeps the
        // first of the two draws from affecting the depth test of the second.
        pc_gl.glClearColor(0, 0, 0, 0);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // tev_specialize is a plain field with no setter to report the change, so the state is
        // marked by hand before drawing.
        pc_gx_state_touched();
        draw_quad({90, 160, 220, 200});
        *program = g_gx.bound_program;
        return centre_pixel();
    }
};

// Sets inputs a, b, c and d of one stage, which computes d plus the mix of a and b by c.
// Coordinate 0 and channel 0 are fixed here; cases that need others call the setters themselves.
void stage(uint32_t s, uint32_t map, std::array<uint32_t, 4> c, std::array<uint32_t, 4> a) {
    GXSetTevOrder(s, GX_TEXCOORD0, map, GX_CHAN_COLOR0A0);
    GXSetTevColorInputs(s, c[0], c[1], c[2], c[3]);
    GXSetTevAlphaInputs(s, a[0], a[1], a[2], a[3]);
}

// Gives colour and alpha the same operation. The defaults clamp the result and write it to the
// previous register, from which the final pixel is taken.
void ops(uint32_t s, uint32_t op, uint32_t bias = 0, uint32_t scale = 0, uint8_t clamp = 1, uint32_t out = 0) {
    GXSetTevColorOp(s, op, bias, scale, clamp, out);
    GXSetTevAlphaOp(s, op, bias, scale, clamp, out);
}

// Texture 0 compared with the rasterised colour under `op`, added to REG1.
void compare_stage(uint32_t op) {
    GXSetTevColor(GX_TEVREG1, {30, 40, 50, 60});
    stage(0, 0, {GX_CIN_TEX, GX_CIN_RAS, GX_CIN_ONE, GX_CIN_REG1}, {GX_AIN_TEX, GX_AIN_RAS, GX_AIN_KONST, GX_AIN_REG1});
    ops(0, op);
}

// One set-up to draw both ways. The function runs straight after reset_all, so it states just what
// differs from the reset state.
struct PixelCase {
    const char* name;
    std::function<void()> set;
};

// With a, b and c zero the mix vanishes and d, the texture, passes through unchanged.
const std::array<uint32_t, 4> kTexColor = {GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_TEX};
const std::array<uint32_t, 4> kTexAlpha = {GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_TEX};
// Mixing from zero to the texture by the rasterised colour is their product.
const std::array<uint32_t, 4> kModColor = {GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_RAS, GX_CIN_ZERO};
const std::array<uint32_t, 4> kModAlpha = {GX_AIN_ZERO, GX_AIN_TEX, GX_AIN_RAS, GX_AIN_ZERO};

// Builds the table without touching GX state; each set function does its work when the test calls
// it.
std::vector<PixelCase> pixel_cases() {
    std::vector<PixelCase> c = {
        {"rasterised colour", [] {}},
        {"texture alone", [] { stage(0, 0, kTexColor, kTexAlpha); }},
        {"texture times colour", [] { stage(0, 0, kModColor, kModAlpha); }},
        {"subtract",
         [] {
             // Colour is the rasterised value less half the texture. Red is 90 - 100, which clamps
             // to 0, green 160 - 48 = 112 and blue 220 - 20 = 200.
             stage(0, 0, {GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_HALF, GX_CIN_RAS},
                   {GX_AIN_ZERO, GX_AIN_TEX, GX_AIN_RAS, GX_AIN_RAS});
             ops(0, GX_TEV_SUB);
         }},
        {"bias add half, scale 2",
         [] {
             stage(0, 0, kModColor, kModAlpha);
             // A product plus one half, doubled, is at least one, so every channel saturates and
             // the upper clamp is tested.
             ops(0, GX_TEV_ADD, GX_TEV_BIAS_ADD_HALF, GX_TEV_SCALE_2);
         }},
        {"bias sub half, scale 4",
         [] {
             stage(0, 0, kModColor, kModAlpha);
             // Red, green and blue products are all below one half and clamp to 0. Alpha is 180 *
             // 200 / 255, about 141, and comes out near 55, so the lower clamp and the scale are
             // both seen.
             ops(0, GX_TEV_ADD, GX_TEV_BIAS_SUB_HALF, GX_TEV_SCALE_4);
         }},
        {"scale half",
         [] {
             stage(0, 0, kTexColor, kTexAlpha);
             ops(0, GX_TEV_ADD, 0, GX_TEV_SCALE_HALF);
         }},
        {"no clamp, brought back by stage 1",
         [] {
             GXSetTevStageCount(2);
             stage(0, 0, {GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_TEX}, kTexAlpha);
             // Clamping is off so that negative values survive in REG0. Green 96 becomes about
             // -0.25, and stage 1 turns it into about 0.51. Had stage 0 clamped it to 0, stage 1
             // would give 1.0 instead.
             ops(0, GX_TEV_SUB, GX_TEV_BIAS_SUB_HALF, GX_TEV_SCALE_2, 0, GX_TEVREG0);
             stage(1, GX_TEXMAP_NONE, {GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_REG0},
                   {GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_REG0});
             GXSetTevColorOp(1, GX_TEV_ADD, GX_TEV_BIAS_ADD_HALF, GX_TEV_SCALE_2, 1, GX_TEVREG_PREV);
             GXSetTevAlphaOp(1, GX_TEV_ADD, GX_TEV_BIAS_ADD_HALF, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
         }},
        {"swap tables on texture and colour",
         [] {
             stage(0, 0, kModColor, kModAlpha);
             // Table 1 moves the colour components round and table 2 spreads alpha over all four,
             // so exchanging the two tables would change the pixel.
             GXSetTevSwapTable(1, 2, 0, 1, 3);
             GXSetTevSwapTable(2, 3, 3, 3, 3);
             GXSetTevSwapMode(0, 1, 2);
         }},
        {"konstant colour whole",
         [] {
             GXSetTevKonstColor(0, {10, 120, 250, 77});
             GXSetTevKonstColorSel(0, 12);
             GXSetTevKonstAlphaSel(0, 28); // konstant 0's alpha
             stage(0, 0, {GX_CIN_ZERO, GX_CIN_KONST, GX_CIN_TEX, GX_CIN_ZERO},
                   {GX_AIN_ZERO, GX_AIN_KONST, GX_AIN_TEX, GX_AIN_ZERO});
         }},
        {"konstant component and fraction",
         [] {
             GXSetTevKonstColor(2, {10, 120, 250, 77});
             GXSetTevKonstColorSel(0, 22); // konstant 2's green
             GXSetTevKonstAlphaSel(0, 3);  // 5/8
             // For alpha the konstant sits in input a with a zero mix factor, so 5/8 passes
             // through whole, about 159 of 255.
             stage(0, GX_TEXMAP_NONE, {GX_CIN_ZERO, GX_CIN_KONST, GX_CIN_RAS, GX_CIN_ZERO},
                   {GX_AIN_KONST, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO});
         }},
        {"registers as inputs",
         [] {
             GXSetTevColor(GX_TEVREG_PREV, {20, 40, 60, 80});
             GXSetTevColor(GX_TEVREG2, {200, 100, 50, 25});
             // Reads registers that no earlier stage has written, so their set colours must reach
             // the shader. Red is 20 + (200 - 20) * 180 / 255 + 25, about 172.
             stage(0, 0, {GX_CIN_PREV, GX_CIN_REG2, GX_CIN_TEX_ALPHA, GX_CIN_REG2_ALPHA},
                   {GX_AIN_PREV, GX_AIN_REG2, GX_AIN_TEX, GX_AIN_ZERO});
         }},
        {"map 1 on coordinate 1",
         [] {
             GXSetTevOrder(0, 1, 1, GX_CHAN_COLOR0A0);
             GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_RAS, GX_CIN_ZERO);
             GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_TEX, GX_AIN_RAS, GX_AIN_ZERO);
         }},
        {"no channel",
         [] {
             GXSetTevOrder(0, GX_TEXCOORD0, 0, GX_CHAN_NONE);
             // A missing channel reads as zero, so the mix stays wholly at the texture. Any other
             // value would pull the colour towards one.
             GXSetTevColorInputs(0, GX_CIN_TEX, GX_CIN_ONE, GX_CIN_RAS, GX_CIN_ZERO);
             GXSetTevAlphaInputs(0, GX_AIN_TEX, GX_AIN_ZERO, GX_AIN_RAS, GX_AIN_ZERO);
         }},
        {"channel 1 with a material colour",
         [] {
             GXSetTevOrder(0, GX_TEXCOORD0, 0, GX_CHAN_COLOR1A1);
             GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_RAS, GX_CIN_ZERO);
             g_gx.chans[1].color_mat_src = 0;
             g_gx.chans[1].mat_color[0] = 0.25f;
             g_gx.chans[1].mat_color[1] = 0.75f;
             g_gx.chans[1].mat_color[2] = 0.5f;
             // The channel fields were written directly, so the change has to be announced here.
             pc_gx_state_touched();
         }},
        {"channel 0 material colour and alpha",
         [] {
             g_gx.chans[0].color_mat_src = 0;
             g_gx.chans[0].alpha_mat_src = 0;
             g_gx.chans[0].mat_color[0] = 0.6f;
             g_gx.chans[0].mat_color[3] = 0.4f;
             pc_gx_state_touched();
         }},
        {"alpha (7, 0) op 0 always discards", [] { GXSetAlphaCompare(7, 0, 0, 0, 0); }},
        {"alpha (7, 0) op 1 never discards", [] { GXSetAlphaCompare(7, 0, 1, 0, 0); }},
        {"alpha greater passes",
         [] {
             stage(0, 0, kModColor, kModAlpha);
             // The product's alpha is about 141, so it passes above 100. The second comparison is
             // always and the operation is and, which leaves the decision to the first.
             GXSetAlphaCompare(GX_CMP_GREATER, 100, 0, 7, 0);
         }},
        {"alpha greater fails",
         [] {
             stage(0, 0, kModColor, kModAlpha);
             GXSetAlphaCompare(GX_CMP_GREATER, 200, 0, 7, 0);
         }},
        {"alpha less or equal xor",
         [] {
             stage(0, 0, kModColor, kModAlpha);
             // Alpha near 141 fails the first comparison and passes the second, so exclusive or
             // lets the fragment through.
             GXSetAlphaCompare(GX_CMP_LEQUAL, 120, 2, GX_CMP_NEQUAL, 30);
         }},
        {"eight stages through three registers",
         [] {
             GXSetTevStageCount(8);
             GXSetTevColor(GX_TEVREG0, {50, 60, 70, 80});
             for (uint32_t s = 0; s < 8; ++s) {
                 const uint32_t out = s % 4;
                 stage(s, s % 2, {GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_RAS, s == 0 ? GX_CIN_ZERO : GX_CIN_PREV},
                       {GX_AIN_ZERO, GX_AIN_TEX, GX_AIN_RAS, GX_AIN_ZERO});
                 // Stages 0 and 4 write the previous register and the others REG0 to REG2. Stage 7
                 // would fall on REG2 by the same rule, so it is sent to register 0 instead, since
                 // the final pixel is read from there.
                 GXSetTevColorOp(s, GX_TEV_ADD, 0, s == 7 ? GX_TEV_SCALE_HALF : 0, 1, s == 7 ? 0 : out);
                 GXSetTevAlphaOp(s, GX_TEV_ADD, 0, 0, 1, s == 7 ? 0 : out);
             }
         }},
        {"indirect stage with a zero matrix",
         [] {
             stage(0, 0, kTexColor, kTexAlpha);
             GXSetIndStageCount(1);
             GXSetIndTexOrder(0, GX_TEXCOORD0, 1);
             // Bias and matrix number are set so that the indirect lines are generated, while the
             // zero matrix adds no offset to the coordinate.
             GXSetTevIndirect(0, 0, 0, 7, 1, 0, 0, 0, 0, 0);
         }},
        {"indirect wrap and add previous",
         [] {
             GXSetTevStageCount(2);
             stage(0, 0, kModColor, kModAlpha);
             stage(1, 1, {GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_HALF, GX_CIN_PREV},
                   {GX_AIN_ZERO, GX_AIN_TEX, GX_AIN_PREV, GX_AIN_ZERO});
             GXSetIndStageCount(1);
             GXSetIndTexOrder(0, GX_TEXCOORD0, 1);
             // The indirect settings go on stage 1 because adding the previous coordinate needs a
             // stage before it.
             GXSetTevIndirect(1, 0, 0, 0, 1, 3, 2, 1);
         }},
        {"fog with equal start and end",
         [] {
             g_gx.fog_requested = true;
             g_gx.fog_allowed = true;
             // The fog range has zero length, so a plain division by end minus start has no
             // meaning. Both programs must settle this case in the same way.
             g_gx.fog_start = g_gx.fog_end = 50.0f;
             g_gx.fog_color[0] = 1.0f;
             pc_gx_state_touched();
         }},
        {"fog beyond the quad",
         [] {
             stage(0, 0, kModColor, kModAlpha);
             g_gx.fog_requested = true;
             g_gx.fog_allowed = true;
             g_gx.fog_start = 100.0f;
             g_gx.fog_end = 200.0f;
             g_gx.fog_color[1] = 1.0f;
             pc_gx_state_touched();
         }},
    };
    const struct {
        const char* name;
        uint32_t op;
    } comparisons[] = {{"op 8 red greater", 8},           {"op 9 red equal", 9},
                       {"op 10 green-red greater", 10},   {"op 11 green-red equal", 11},
                       {"op 12 24-bit greater", 12},      {"op 13 24-bit equal", 13},
                       {"op 14 per channel greater", 14}, {"op 15 per channel equal", 15}};
    // The operation is copied into each function, because the comparisons array is local and gone
    // by the time the functions run.
    for (const auto& cmp : comparisons) c.push_back({cmp.name, [op = cmp.op] { compare_stage(op); }});
    // Equal inputs for the equality tests: texture against itself.
    c.push_back({"op 15 texture equals itself", [] {
                     GXSetTevColor(GX_TEVREG1, {30, 40, 50, 60});
                     // Both compared inputs are the texture, so equality holds in every channel
                     // and the sum with REG1 saturates the colour.
                     stage(0, 0, {GX_CIN_TEX, GX_CIN_TEX, GX_CIN_ONE, GX_CIN_REG1},
                           {GX_AIN_TEX, GX_AIN_TEX, GX_AIN_RAS, GX_AIN_REG1});
                     ops(0, 15);
                 }});
    return c;
}

TEST_F(GxTevPixels, SpecialisedProgramsDrawAsTheUbershader) {
    const std::vector<PixelCase> cases = pixel_cases();
    ASSERT_GE(cases.size(), 30u);
    for (const PixelCase& c : cases) {
        // Without a reset, each case would inherit stages, registers and fog from the one before.
        reset_all();
        c.set();
        uint32_t specialised_program = 0, uber_program = 0;
        const auto specialised = draw(true, &specialised_program);
        const auto uber = draw(false, &uber_program);
        // Both program checks are needed: if the two draws used the same program, the pixel
        // comparison would hold without testing anything.
        EXPECT_EQ(uber_program, g_gx_backend.ubershader_program) << c.name;
        EXPECT_NE(specialised_program, g_gx_backend.ubershader_program) << c.name << ": the specialised path ran";
        // The bytes must match exactly; no rounding difference is allowed for.
        EXPECT_EQ(specialised, uber) << c.name << ": specialised " << int(specialised[0]) << "," << int(specialised[1])
                                     << "," << int(specialised[2]) << "," << int(specialised[3]) << " ubershader "
                                     << int(uber[0]) << "," << int(uber[1]) << "," << int(uber[2]) << ","
                                     << int(uber[3]);
    }
    // After one failed compile the flat path stays with the ubershader, so this confirms that no
    // case caused it.
    EXPECT_FALSE(pc_gx_program_cache_stats().ubershader_fallback);
}

// ---- Program choice ----

class GxProgramChoice : public GxDrawTest {
protected:
    void SetUp() override {
        GxDrawTest::SetUp();
        // The counter is installed after the base SetUp, and the clear makes each test start from
        // zero calls.
        gltest::install();
        gltest::clear();
    }
    void TearDown() override {
        // The backend is global and one test lowers the limit, so it is put back to 16 for
        // whatever runs next.
        g_gx_backend.tev_max_stages = 16;
        GxDrawTest::TearDown();
    }
    static void quad() {
        // The state is marked changed before every quad, so the program choice runs again. When
        // nothing is rebound, that is because the key matched.
        pc_gx_state_touched();
        draw_quad({1, 2, 3, 255});
    }
};

TEST_F(GxProgramChoice, UnchangedKeyBindsNothing) {
    quad();
    const uint32_t program = g_gx.bound_program;
    EXPECT_NE(program, g_gx_backend.ubershader_program);
    EXPECT_EQ(pc_gx_program_cache_stats().flat_programs, 1u);
    gltest::clear();
    quad();
    EXPECT_EQ(gltest::count("glUseProgram"), 0u);
    EXPECT_EQ(g_gx.bound_program, program);
    // Another set-up, then back: the first program again from the list.
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_HALF);
    quad();
    EXPECT_EQ(pc_gx_program_cache_stats().flat_programs, 2u);
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_RAS);
    quad();
    EXPECT_EQ(g_gx.bound_program, program);
    EXPECT_EQ(pc_gx_program_cache_stats().flat_programs, 2u);
}

// More set-ups than the recent records hold, drawn alternating, in turn and
// backwards: each draw binds the program its set-up was given first, as the
// list's search would find it, and no set-up gets a second program.
TEST_F(GxProgramChoice, RecentRecordsBindEachSetUpsOwnProgramInAnyOrder) {
    constexpr int kSetUps = 6;
    // Each value goes into input d of stage 0, which gives six different keys from one changed
    // field.
    const uint32_t inputs[kSetUps] = {GX_CIN_RAS, GX_CIN_HALF, GX_CIN_ONE, GX_CIN_ZERO, GX_CIN_RAS_ALPHA, GX_CIN_KONST};
    auto draw_set_up = [&](int i) {
        GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, inputs[i]);
        quad();
        return g_gx.bound_program;
    };
    uint32_t program_of[kSetUps];
    for (int i = 0; i < kSetUps; ++i) program_of[i] = draw_set_up(i);
    // The programs must differ pairwise first; otherwise binding the wrong one could go unnoticed
    // in the replay below.
    for (int i = 0; i < kSetUps; ++i)
        for (int j = i + 1; j < kSetUps; ++j) ASSERT_NE(program_of[i], program_of[j]) << i << " and " << j;
    const std::vector<int> orders = {0, 1, 0, 1, 0, 5, 4, 3, 2, 1, 0, 2, 4, 0, 2, 4, 5, 5, 3, 1, 5, 3, 1, 0};
    for (size_t k = 0; k < orders.size(); ++k)
        EXPECT_EQ(draw_set_up(orders[k]), program_of[orders[k]]) << "draw " << k << ", set-up " << orders[k];
    EXPECT_EQ(pc_gx_program_cache_stats().flat_programs, size_t{kSetUps});
}

TEST_F(GxProgramChoice, StageLimitSendsLargerSetUpsToTheUbershader) {
    // The limit is inclusive: five stages exceed it and take the ubershader, while four still get
    // a program.
    g_gx_backend.tev_max_stages = 4;
    GXSetTevStageCount(5);
    quad();
    EXPECT_EQ(g_gx.bound_program, g_gx_backend.ubershader_program);
    GXSetTevStageCount(4);
    quad();
    EXPECT_NE(g_gx.bound_program, g_gx_backend.ubershader_program);
    // Limit 0: even a stage count of 0 (read as one stage).
    g_gx_backend.tev_max_stages = 0;
    g_gx.tev_stage_count = 0;
    quad();
    EXPECT_EQ(g_gx.bound_program, g_gx_backend.ubershader_program);
    // An ubershader draw must not leave a remembered key behind, or a later draw could match it
    // and skip binding its own program.
    EXPECT_FALSE(g_gx_backend.last_key_valid);
}

TEST_F(GxProgramChoice, FailedCompileFallsBackForGood) {
    quad(); // a program for the default set-up
    // A set-up without a program is needed here, because the first one would be found in the list
    // and nothing would be compiled.
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ONE);
    const auto create_shader = pc_gl.glCreateShader;
    // With no entry point the shader can't be created, which makes the build fail. The saved
    // pointer is put back before the checks, so a failing check can't leave it null.
    pc_gl.glCreateShader = nullptr;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    quad();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    pc_gl.glCreateShader = create_shader;
    EXPECT_NE(err.find("[PC GX] Falling back to the TEV ubershader for the rest of the session.\n"), std::string::npos)
        << err;
    // The number counts the failed attempt as the second program, yet the list keeps one entry, as
    // the last check shows.
    EXPECT_NE(out.find("[PC GX] specialised TEV program #2: 1 stages, "), std::string::npos) << out;
    EXPECT_NE(out.find(" ms (FAILED)\n"), std::string::npos) << out;
    EXPECT_EQ(g_gx.bound_program, g_gx_backend.ubershader_program);
    EXPECT_TRUE(pc_gx_program_cache_stats().ubershader_fallback);
    // The default set-up has a program, yet the ubershader draws it now.
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_RAS);
    quad();
    EXPECT_EQ(g_gx.bound_program, g_gx_backend.ubershader_program);
    EXPECT_EQ(pc_gx_program_cache_stats().flat_programs, 1u);
}

// The stereo rule with a stand-in for the renderer's linker: the stereo
// "programs" are flat ones linked from the unwrapped text, as multiview does
// not exist on this driver.
GLuint link_flat(uint32_t vertex_shader, const std::string& text) {
    const GLuint fs = pc_gl.glCreateShader(GL_FRAGMENT_SHADER);
    const char* source = text.c_str();
    pc_gl.glShaderSource(fs, 1, &source, nullptr);
    pc_gl.glCompileShader(fs);
    const GLuint program = pc_gl.glCreateProgram();
    pc_gl.glAttachShader(program, vertex_shader);
    pc_gl.glAttachShader(program, fs);
    // Attribute locations take effect at link time, so they have to be bound before the link
    // below.
    pc_gx_bind_attrib_locations(program);
    pc_gl.glLinkProgram(program);
    // The attached shader is just marked for deletion; GL frees it once the program no longer
    // holds it.
    pc_gl.glDeleteShader(fs);
    return program;
}

class GxStereoChoice : public GxProgramChoice {
protected:
    void SetUp() override {
        GxProgramChoice::SetUp();
        auto& vr = zbtest::fake::gx::vr_render();
        vr.stereo_world_pass = true;
        // The flat ubershader, its locations and its vertex shader stand in for the stereo ones,
        // so these tests draw without multiview support.
        vr.multiview_ubershader = g_gx_backend.ubershader_program;
        vr.multiview_locations = pc_gx_ubershader_locations();
        vr.multiview_vertex_shader = g_gx_backend.ubershader_vertex_shader;
        // The key list is written to vr/programs.list relative to the working directory, so the
        // folder has to exist before the first draw.
        std::filesystem::create_directories(tmp.path() / "vr");
    }
    // Must stay above cwd: members are built in order, so the path exists when cwd uses it, and
    // destroyed in reverse, so the working directory is restored before the folder goes.
    zbtest::TempDir tmp;
    zbtest::ScopedCwd cwd{tmp.path()};
};

TEST_F(GxStereoChoice, OwnListRetriesAndRemembersKeys) {
    auto& vr = zbtest::fake::gx::vr_render();
    bool fail = true;
    // The flag is captured by reference, so the test can turn failure off midway. A return of 0
    // reports a failed link.
    vr.link = [&fail](uint32_t vs, const std::string& text, const char*) { return fail ? 0u : link_flat(vs, text); };
    quad();
    EXPECT_EQ(g_gx.bound_program, g_gx_backend.ubershader_program) << "a failure draws with the stereo ubershader";
    // Unlike a flat failure, a stereo one doesn't switch the session to the ubershader; each later
    // draw may link again.
    EXPECT_FALSE(pc_gx_program_cache_stats().ubershader_fallback);
    quad();
    EXPECT_EQ(vr.link_labels.size(), 2u) << "the next draw tries again";
    fail = false;
    quad();
    ASSERT_EQ(vr.link_labels.size(), 3u);
    EXPECT_EQ(vr.link_labels[2], "multiview TEV");
    EXPECT_NE(g_gx.bound_program, g_gx_backend.ubershader_program);
    const PcGxProgramCacheStats stats = pc_gx_program_cache_stats();
    EXPECT_EQ(stats.stereo_programs, 1u);
    EXPECT_EQ(stats.flat_programs, 0u);
    quad();
    EXPECT_EQ(vr.link_labels.size(), 3u) << "found in the stereo list";
    const std::string list = zbtest::TempDir::read(tmp / "vr/programs.list");
    // One line of 1042 digits and a newline. Three link attempts were made, so the two failures
    // left nothing in the file.
    ASSERT_EQ(list.size(), 1043u);
    EXPECT_EQ(list.back(), '\n');
    EXPECT_EQ(list.substr(0, 1042), pc_gx_tev_key_hex(key_of_state()));
    EXPECT_NE(pc_gx_find_multiview_tev_program(key_of_state()), nullptr);
    // Flat drawing of the same set-up makes a flat program of its own.
    vr.stereo_world_pass = false;
    quad();
    EXPECT_EQ(pc_gx_program_cache_stats().flat_programs, 1u);
}

} // namespace
