// The transform and lighting uniforms a draw sends (through the counting
// shim), the texture-generation modes, the stereo vertex text's edits and the
// eye projections, and what the vertex shader asks of the driver.
#include <SDL_opengl.h>

#include <cmath>
#include <string>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_draw.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_shaders.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/pc_port/gx/gx_draw_test.h"
#include "tests/support/gl_call_counter.h"

using namespace gxtest;

namespace {

// Draws small primitives with the GL calls recorded and checks which uniforms went out, then tests
// on their own the functions behind them: texture-generation modes, stereo shader text, eye
// projections and the block hash. The fixture selects the ubershader first and installs the
// recorder last, so a test finds in the record what its own draws sent. The helpers turn a uniform
// slot into the program's location and search the record for it. A test that draws twice clears
// the record between the draws. The hash test has no fixture and compares the real function with a
// slow one written out here.
class GxUniforms : public GxDrawTest {
protected:
    void SetUp() override {
        GxDrawTest::SetUp();
        use_ubershader_only();
        // Comes after the base set-up and the shader choice; the clear then empties the record, so
        // the counts below start from zero.
        gltest::install();
        gltest::clear();
    }
    static int32_t at(int slot) { return pc_gx_ubershader_locations().loc[slot]; }
    // The value of the last glUniform1i to `slot`'s location, or -999.
    static int64_t last_1i(int slot) {
        // The scan runs through to the end, so a later call replaces an earlier one. -999 stays
        // when nothing matched, which keeps "never sent" apart from a sent 0.
        int64_t v = -999;
        for (const gltest::GlCall& c : gltest::calls())
            if (c.name == "glUniform1i" && c.ints.size() == 2 && c.ints[0] == at(slot)) v = c.ints[1];
        return v;
    }
    static size_t calls_to(const char* name, int slot) {
        size_t n = 0;
        // The first integer argument of a glUniform call is its location. The empty check comes
        // first because a recorded call may have no integer arguments.
        for (const gltest::GlCall& c : gltest::calls())
            if (c.name == name && !c.ints.empty() && c.ints[0] == at(slot)) ++n;
        return n;
    }
};

// The mask 0x3F has six bits set, yet the count uniform must be 4 and the position slots 0 to 3
// must each be written once: the surplus lights are dropped, not wrapped round onto earlier slots.
TEST_F(GxUniforms, LightMaskSendsAtMostFourLights) {
    GXLightObj light{};
    GXInitLightColor(&light, {255, 255, 255, 255});
    GXLoadLightObjImm(&light, 0x3F);
    GXSetChannelControl(GX_CHAN_COLOR0A0, 1, 0, 1, 0x3F, 0, 2);
    draw_quad({1, 2, 3, 255});
    EXPECT_EQ(last_1i(kUNumLights), 4);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(calls_to("glUniform4f", kULightPos + n), 1u) << n;
    EXPECT_EQ(last_1i(kUChan0En), 1);
}

TEST_F(GxUniforms, AmbientOfAChannelWithoutLighting) {
    draw_quad({1, 2, 3, 255});
    // These point into the recorder's own list, so they are read before anything else is drawn. If
    // a location was written more than once, the last write is the one kept.
    const gltest::GlCall* amb1 = nullptr;
    const gltest::GlCall* amb0 = nullptr;
    for (const gltest::GlCall& c : gltest::calls()) {
        if (c.name != "glUniform4f") continue;
        if (c.ints[0] == at(kUAmbColor1)) amb1 = &c;
        if (c.ints[0] == at(kUAmbColor)) amb0 = &c;
    }
    // Stops the test here if either uniform was never sent, since the next lines dereference both
    // pointers.
    ASSERT_TRUE(amb0 && amb1);
    // With lighting off, channel 0 sends white and channel 1 black, both with alpha 1, so the two
    // channels do not share one default.
    EXPECT_EQ(amb0->floats, (std::vector<double>{1, 1, 1, 1}));
    EXPECT_EQ(amb1->floats, (std::vector<double>{0, 0, 0, 1}));
}

TEST_F(GxUniforms, PaletteOfThirtySendsTwentyOneMatricesOnce) {
    pc_gx_set_palette_size(30);
    g_gx_imm.prim.palette = true;
    use_positions_and_colors();
    auto draw_palette_quad = [] {
        GXBegin(GX_PRIM_QUADS, 0, 4);
        // Set again inside the open primitive, before its first vertex, so the flag holds for this
        // quad even if GXBegin starts the record afresh.
        g_gx_imm.prim.palette = true;
        for (int i = 0; i < 4; ++i) {
            GXPosition3f(0, 0, 0);
            GXColor4u8(1, 2, 3, 255);
        }
        GXEnd();
        pc_gx_flush_batch();
    };
    draw_palette_quad();
    ASSERT_EQ(calls_to("glUniform4fv", kUPosPalette), 1u);
    for (const gltest::GlCall& c : gltest::calls())
        if (c.name == "glUniform4fv" && c.ints[0] == at(kUPosPalette)) {
            // The second integer is the number of vec4s. A matrix takes three of them, so 63 / 3 =
            // 21 matrices go out although the palette size was set to 30.
            EXPECT_EQ(c.ints[1], 63);
        }
    // Marks the state as changed so that the second quad is prepared anew. The zero count below
    // then speaks for the unchanged matrices and not for a draw that skipped its preparation.
    pc_gx_state_touched();
    gltest::clear();
    draw_palette_quad();
    EXPECT_EQ(calls_to("glUniform4fv", kUPosPalette), 0u) << "unchanged matrices go out once";
}

TEST(GxTexgenModes, TableOfGenerators) {
    struct Case {
        bool enabled;
        int32_t func, src;
        bool baked;
        int mode;
    };
    // Columns are enabled, func, src, baked and the expected mode. Source 0 with baked coordinates
    // gives 15 whether or not the generator is enabled; the other baked rows give 0. Elsewhere the
    // mode is often the source less one (4 gives 3, 11 gives 10, 18 gives 17), but func counts
    // too: source 12 gives 11 with func 2 and 3 with func 1.
    const Case cases[] = {
        {false, 1, 0, false, 0}, {false, 1, 0, true, 15},  {false, 1, 4, true, 0},   {true, 1, 0, false, 1},
        {true, 1, 0, true, 15},  {true, 0, 1, false, 2},   {true, 0, 1, true, 0},    {true, 1, 4, false, 3},
        {true, 1, 4, true, 0},   {true, 1, 11, false, 10}, {true, 2, 12, false, 11}, {true, 9, 18, false, 17},
        {true, 1, 12, false, 3}, {true, 1, 2, false, 0},   {true, 1, 19, false, 0},
    };
    for (const Case& c : cases) {
        GXTexGen g;
        g.enabled = c.enabled;
        g.func = c.func;
        g.src = c.src;
        EXPECT_EQ(pc_gx_texgen_mode(g, c.baked), c.mode)
            << "enabled " << c.enabled << " func " << c.func << " src " << c.src << " baked " << c.baked;
    }
}

TEST_F(GxUniforms, BakedBitsCountOnlyForTheFirstFourGenerators) {
    GXSetTexCoordGen(0, 1, 4, 30, 0, 125);
    GXSetTexCoordGen(5, 1, 4, 30, 0, 125);
    use_positions_and_colors();
    GXBegin(GX_PRIM_QUADS, 0, 4);
    // 0x21 sets bits 0 and 5, one generator inside the first four and one beyond them. Both
    // generators were given the same settings, so a difference in the result comes from the bit
    // alone.
    g_gx_imm.prim.baked_texcoords = 0x21;
    for (int i = 0; i < 4; ++i) {
        GXPosition3f(0, 0, 0);
        GXColor4u8(1, 2, 3, 255);
    }
    GXEnd();
    pc_gx_flush_batch();
    // The mode must really be sent as 0: a uniform left out would read -999 here. No matrix goes
    // with it.
    EXPECT_EQ(last_1i(kUTcMode + 0), 0) << "baked: no generation";
    EXPECT_EQ(calls_to("glUniformMatrix4fv", kUTcMtx + 0), 0u);
    // The shader reads four generators; a driver may keep the other slots.
    if (at(kUTcMode + 5) >= 0) {
        EXPECT_EQ(last_1i(kUTcMode + 5), 3) << "generator 5 ignores its baked bit";
    }
}

TEST(GxShaderText, StereoVariantEditsItsAnchors) {
    const std::string& base = pc_gx_ubershader_vertex_source();
    // rfind with position 0 asks whether the text starts with this line. The stereo text opens
    // with a header of its own, so the old version line has to be found exactly here.
    ASSERT_EQ(base.rfind("#version 140\n", 0), 0u);
    const std::string mv2 = pc_gx_build_multiview_vertex_text(base, true);
    EXPECT_EQ(mv2.rfind("#version 330\n#extension GL_OVR_multiview2 : require\nlayout(num_views = 2) in;\n"
                        "uniform mat4 uEyeProj[2];\nuniform int uVrScreenTc;\nout vec3 vVrViewPos;\n",
                        0),
              0u);
    EXPECT_NE(mv2.find("vVrViewPos = worldPos.xyz; gl_Position = uEyeProj[gl_ViewID_OVR] * worldPos;"),
              std::string::npos);
    // The mono position line must be gone, not merely followed by the stereo one, or it would
    // write gl_Position as well.
    EXPECT_EQ(mv2.find("gl_Position = uProjMtx * worldPos;"), std::string::npos);
    EXPECT_NE(mv2.find("length(worldPos.xyz);"), std::string::npos) << "radial fog distance";
    const size_t block = mv2.find("if (uVrScreenTc != 0)");
    ASSERT_NE(block, std::string::npos);
    // Compares offsets in the text: the screen block has to stand ahead of the line that copies g0
    // to g3.
    EXPECT_LT(block, mv2.find("    vec2 tc0 = g0.xy, tc1 = g1.xy, tc2 = g2.xy, tc3 = g3.xy;"));
    const std::string mv1 = pc_gx_build_multiview_vertex_text(base, false);
    EXPECT_NE(mv1.find("#extension GL_OVR_multiview : require"), std::string::npos);
    EXPECT_EQ(mv1.find("uVrScreenTc != 0"), std::string::npos) << "no screen block without multiview2";
    // The first text has the version line but no anchor, the second an anchor but no version line.
    // Either gap gives an empty string instead of a half-edited shader.
    EXPECT_TRUE(pc_gx_build_multiview_vertex_text("#version 140\nvoid main() {}\n", true).empty());
    EXPECT_TRUE(pc_gx_build_multiview_vertex_text("gl_Position = uProjMtx * worldPos;", true).empty());
    // Off this machine's driver the stereo text is built without the block.
    zbtest::fake::reset_all();
    EXPECT_EQ(pc_gx_multiview_vertex_source(), mv1);
}

TEST(GxShaderText, EyeProjections) {
    // A perspective projection with near 1 and far 100 (column order).
    const float n = 1, f = 100;
    // Near and far can be recovered from two entries: m[14] / (m[10] - 1) is 1 and m[14] / (m[10]
    // + 1) is 100.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    PcGxEyeParams p;
    p.near_limit = 0.5f;
    for (int eye = 0; eye < 2; ++eye) {
        // Tangents of -1 and 1 on both axes make a symmetric frustum whose x scale is 2 / (1 - -1)
        // = 1, the value expected in out[0][0].
        p.tangents[eye][0] = -1;
        p.tangents[eye][1] = 1;
        p.tangents[eye][2] = -1;
        p.tangents[eye][3] = 1;
    }
    p.eye_matrix[1][3] = 2; // eye 1 shifted along x (row 0, column 3)
    float out[2][16];
    pc_gx_eye_projections_from(m, p, out);
    const float near_used = 0.5f; // min(limit, near)
    EXPECT_NEAR(out[0][0], 1, 1e-5);
    EXPECT_NEAR(out[0][10], -(f + near_used) / (f - near_used), 1e-4);
    EXPECT_NEAR(out[0][14], -2 * f * near_used / (f - near_used), 1e-4);
    EXPECT_NEAR(out[0][11], -1, 1e-6);
    // The input matrix is indexed by rows and the output by columns, so row 0, column 3 lands at
    // index 12. Frustum times eye matrix gives 1 * 2 = 2 there; the product in the other order
    // would give 0.
    EXPECT_NEAR(out[1][12], 2, 1e-5) << "the eye matrix is applied after the frustum";
    // m[10] = -1 makes far infinite: 12800 instead.
    m[10] = -1;
    // With m[10] at -1 the divisor m[10] + 1 is zero, so far cannot be worked out from the matrix
    // and the fixed distance takes its place.
    pc_gx_eye_projections_from(m, p, out);
    const float far_used = 12800;
    EXPECT_NEAR(out[0][10], -(far_used + 0.01f) / (far_used - 0.01f), 1e-4);
}

// Any type not listed counts as one component, which suits scalars and samplers. A vector or
// matrix type new to the vertex text needs a case here, or the total comes out too low.
int components_of(GLenum type) {
    switch (type) {
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2: return 2;
    case GL_FLOAT_VEC3: return 3;
    case GL_FLOAT_VEC4:
    case GL_INT_VEC4: return 4;
    case GL_FLOAT_MAT3: return 9;
    case GL_FLOAT_MAT4: return 16;
    default: return 1;
    }
}

// GL 3.3 promises 1,024 vertex uniform components; the figure is printed so
// that a change of the vertex text that grows it shows.
TEST_F(GxUniforms, VertexShaderUniformComponents) {
    // Links the vertex shader with no fragment shader, so the active uniforms listed are those of
    // the vertex stage alone.
    const GLuint program = pc_gl.glCreateProgram();
    pc_gl.glAttachShader(program, g_gx_backend.ubershader_vertex_shader);
    // Attribute locations take effect at the next link, so this has to come before it.
    pc_gx_bind_attrib_locations(program);
    pc_gl.glLinkProgram(program);
    GLint linked = 0, active = 0, limit = 0;
    pc_gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    pc_gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
    long total = 0;
    for (GLint i = 0; i < active; ++i) {
        char name[128];
        GLint size = 0;
        GLenum type = 0;
        pc_gl.glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        // An array is listed once with its length in size: a vec4 array of length 4 adds 4 * 4 =
        // 16.
        total += static_cast<long>(size) * components_of(type);
    }
    pc_gl.glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &limit);
    pc_gl.glDeleteProgram(program);
    std::printf("[test] vertex shader: %ld active uniform components (GL 3.3 promises 1024; this driver %d)\n", total,
                limit);
    EXPECT_LE(total, limit);
}

// The block hash as its rule reads: whole words of eight bytes, least
// significant byte first, four lanes over each 32 bytes, then words and a
// short tail.
uint64_t bytewise_hash_block(uint64_t seed, const uint8_t* bytes, size_t size) {
    // Each byte is widened to 64 bits before its shift, as shifts reach 56. The bytes 80 A5 give
    // 0xA580; with n under 8 the upper bytes stay zero.
    auto word = [&](size_t at, size_t n) {
        uint64_t w = 0;
        for (size_t i = 0; i < n; ++i) w |= uint64_t{bytes[at + i]} << (8 * i);
        return w;
    };
    constexpr uint64_t prime = 0x100000001b3ull;
    uint64_t h = seed;
    size_t at = 0;
    // Below 32 bytes the lanes are skipped and h is still the seed, so an empty block hashes to
    // the seed itself.
    if (size >= 32) {
        uint64_t a = seed, b = seed ^ 0x9e3779b97f4a7c15ull, c = seed ^ 0xc2b2ae3d27d4eb4full,
                 d = seed ^ 0x165667b19e3779f9ull;
        for (; at + 32 <= size; at += 32) {
            a = (a ^ word(at, 8)) * prime;
            b = (b ^ word(at + 8, 8)) * prime;
            c = (c ^ word(at + 16, 8)) * prime;
            d = (d ^ word(at + 24, 8)) * prime;
        }
        h = (a ^ (b >> 29)) * prime;
        h = (h ^ (c >> 31)) * prime;
        h = (h ^ (d >> 27)) * prime;
        h ^= h >> 29;
    }
    // Carries on where the lanes stopped. For 45 bytes the lanes take 32, this loop takes 8 and
    // the tail below the last 5.
    for (; at + 8 <= size; at += 8) h = pc_gx_hash_value(h, word(at, 8));
    if (at < size) h = pc_gx_hash_value(h, word(at, size - at));
    return h;
}

// Every length up to past two lanes' rounds, at every alignment, with bytes
// whose high bits are set (a sign-extended or reordered load would show):
// the state key's values stay what they were.
TEST(GxStateKeyHash, BlockHashEqualsItsBytewiseRuleAtEveryLengthAndAlignment) {
    // The largest offset, 7, plus the largest size, 80, reaches 87 bytes, within these 88. The
    // size 80 holds two lane rounds and two whole words.
    uint8_t bytes[8 + 80];
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<uint8_t>(0x80 + 37 * i);
    for (const uint64_t seed : {0ull, 0xcbf29ce484222325ull, ~0ull})
        for (size_t offset = 0; offset < 8; ++offset)
            for (size_t size = 0; size <= 80; ++size)
                ASSERT_EQ(pc_gx_hash_block(seed, bytes + offset, size), bytewise_hash_block(seed, bytes + offset, size))
                    << "seed " << seed << " offset " << offset << " size " << size;
}

} // namespace
