// Registry, upload, variants, filtering and coverage chains on a real GL
// context (Mesa under Xvfb), read back with glGetTexImage and
// glGetTexParameter.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/texture.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texture_coverage.h"
#include "pc_port/texture/texture_filter.h"
#include "pc_port/texture/texture_format.h"
#include "pc_port/texture/texture_gl.h"
#include "pc_port/texture/texture_registry.h"
#include "pc_port/texture/texture_upload.h"
#include "tests/support/console_texture_writer.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gl_fixture.h"

namespace {

// Exercises texture code through the calls a game makes, then checks the outcome in the registry,
// the counters and the GL textures themselves. An object is identified by a key made from its
// address, so a plain int can stand for one. The usual path is to initialise an object with image
// bytes, load it into a map, ask that map for its GL name and read the texture back. Some cases
// write the registry, the map keys or the alpha test table directly to reach one decision alone.
// All cases share one GL context and global module state, which the fixture resets before each.
class TextureGl : public ::testing::Test {
protected:
    // The context comes first because loading entry points and the later GL calls need a current
    // one. A failed assertion here ends the set-up and keeps the test body from running. The
    // resets keep textures, counters and filter settings of one case from changing the counts
    // expected in the next.
    void SetUp() override {
        ASSERT_TRUE(zbtest::gl_context());
        if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
        pc_tex_reset_registry();
        pc_tex_reset_upload();
        pc_tex_reset_filtering();
        pc_tex_reset_coverage();
        pc_texpack_reset();
        zbtest::fake::reset_all();
        g_gx = GXState{};
    }
    // A case that replaces the driver's abilities leaves them to the next
    // probe, not to the next case.
    void TearDown() override { pc_tex_forget_caps(); }
    // The standard output since the test's own CaptureStdout.
    std::string log() { return testing::internal::GetCapturedStdout(); }
};

// Returns one mip level as tightly packed RGBA bytes, four per texel, with the size taken from GL
// and not from the caller. A level that does not exist reports a size of 0, which gives an empty
// vector and skips the read. The texture stays bound to GL_TEXTURE_2D afterwards.
std::vector<uint8_t> read_level(uint32_t texture, int level, int* w = nullptr, int* h = nullptr) {
    const PcTexGl& gl = pc_tex_gl();
    pc_gl.glBindTexture(GL_TEXTURE_2D, texture);
    GLint tw = 0, th = 0;
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &tw);
    gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &th);
    std::vector<uint8_t> px(size_t(tw) * th * 4);
    pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!px.empty()) gl.glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    if (w) *w = tw;
    if (h) *h = th;
    return px;
}

// Binds the texture to query it and leaves it bound, so a caller that goes on to change
// GL_TEXTURE_2D state must bind its own texture again.
GLint tex_param(uint32_t texture, GLenum name) {
    pc_gl.glBindTexture(GL_TEXTURE_2D, texture);
    GLint v = 0;
    pc_tex_gl().glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    return v;
}

float tex_param_f(uint32_t texture, GLenum name) {
    pc_gl.glBindTexture(GL_TEXTURE_2D, texture);
    GLfloat v = 0;
    // The float query is fetched from the driver here; the integer query would round a value such
    // as the anisotropy level.
    auto fn = reinterpret_cast<void(APIENTRY*)(GLenum, GLenum, GLfloat*)>(SDL_GL_GetProcAddress("glGetTexParameterfv"));
    fn(GL_TEXTURE_2D, name, &v);
    return v;
}

// An RGB565 image of one colour word.
std::vector<uint8_t> solid565(uint32_t w, uint32_t h, uint16_t word) {
    // Sixteen bits per texel, so a 4 x 4 image takes 32 bytes. In this layout 0xF800 is pure red,
    // 0x07E0 pure green and 0x001F pure blue, which lets a test check single channels for 0 or
    // 255.
    return zbtest::tex::tile(w, h, 16, [&](uint32_t, uint32_t) { return word; });
}

TEST_F(TextureGl, RegistryGenerationsAndRefusals) {
    int obj = 0, bad = 0;
    const auto image = solid565(4, 4, 0xF800);
    pc_gx_init_tex_obj(&obj, image.data(), 4, 4, PC_TEX_RGB565, 0, 0, 0);
    // Initialising the same object again keeps one registry entry and raises its generation to 2.
    // The two calls on the other object are refused, one for format code 7 and one for a width of
    // 0, and must leave no entry.
    pc_gx_init_tex_obj(&obj, image.data(), 4, 4, PC_TEX_RGB565, 0, 0, 0);
    pc_gx_init_tex_obj(&bad, image.data(), 4, 4, 7, 0, 0, 0);
    pc_gx_init_tex_obj(&bad, image.data(), 0, 4, PC_TEX_RGB565, 0, 0, 0);
    PcTexRegistry& r = pc_tex_registry();
    // The size is checked before the lookups below, since indexing a map with a missing key would
    // add an entry.
    ASSERT_EQ(r.objects.size(), 1u);
    EXPECT_EQ(r.objects[pc_tex_key(&obj)].generation, 2u);
    EXPECT_EQ(r.objects[pc_tex_key(&obj)].image.size(), 32u);

    // Palettes: a count of 0 is ignored, an unknown object leaves the slot,
    // and the slot keeps its copy when the game's memory changes.
    int tlut = 0, never = 0;
    std::vector<uint8_t> pal = zbtest::tex::palette({0xFFFF, 0x8000});
    pc_gx_init_tlut_obj(&tlut, pal.data(), 2, 0);
    EXPECT_TRUE(r.palettes.empty());
    pc_gx_init_tlut_obj(&tlut, pal.data(), 2, 2);
    pc_gx_load_tlut(&never, 5);
    EXPECT_FALSE(r.slots.count(5));
    pc_gx_load_tlut(&tlut, 5);
    // Changes the first byte of the first colour after the slot was loaded. Red must still read
    // 255, which holds only if the slot does not go back to this memory.
    pal[0] = 0;
    EXPECT_EQ(r.slots[5].rgba[0], 255);
    EXPECT_TRUE(r.slots[5].raw.empty()); // the name dump is off

    // Each size is counted with a third on top: 300 becomes 400 and 30 becomes 40. Repeating key 1
    // replaces its share, so the total stays at 400 and does not reach 800; key 2 then brings it
    // to 440.
    EXPECT_EQ(pc_gx_account_texture_bytes(1, 300), 400u);
    EXPECT_EQ(pc_gx_account_texture_bytes(1, 300), 400u);
    EXPECT_EQ(pc_gx_account_texture_bytes(2, 30), 440u);
}

TEST_F(TextureGl, LoadDecodesUploadsAndBinds) {
    int obj = 0;
    const auto image = solid565(8, 4, 0x07E0);
    // The wrap codes differ on purpose, 1 for S and 2 for T, so that swapped axes would show in
    // the checks of GL_REPEAT and GL_MIRRORED_REPEAT below.
    pc_gx_init_tex_obj(&obj, image.data(), 8, 4, PC_TEX_RGB565, 1, 2, 0);
    pc_gx_load_tex_obj(&obj, 3);
    const PcTexMaps& maps = pc_tex_maps();
    ASSERT_EQ(maps.bound[3], 1);
    EXPECT_EQ(maps.key[3], pc_tex_key(&obj));
    EXPECT_TRUE(pc_gx_texture_map_loaded(3));
    const uint32_t t = pc_gx_texture_map_gl_name(3);
    ASSERT_NE(t, 0u);
    int w = 0, h = 0;
    const auto px = read_level(t, 0, &w, &h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[3], 255);
    EXPECT_EQ(tex_param(t, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(tex_param(t, GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
    EXPECT_EQ(tex_param(t, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    // A second load without a new initialisation only binds.
    pc_gx_load_tex_obj(&obj, 0);
    // The counter still reads 1 and map 0 has the same GL name as map 3, so both maps share the
    // one uploaded texture.
    EXPECT_EQ(pc_tex_load_stats().direct_uploads, 1u);
    EXPECT_EQ(pc_gx_texture_map_gl_name(0), t);

    // Map 8 only counts; key 0 unbinds.
    const uint64_t loads = pc_tex_load_stats().loads;
    pc_gx_load_tex_obj(&obj, 8);
    EXPECT_EQ(pc_tex_load_stats().loads, loads + 1);
    pc_gx_load_tex_obj(nullptr, 3);
    EXPECT_FALSE(pc_gx_texture_map_loaded(3));
}

// A texture never uploaded draws transparent; the warning of it is a
// developer's (tests/pc_port/texture/verbose), not a player's.
TEST_F(TextureGl, NeverUploadedUnbindsTheMapQuietly) {
    // Ten distinct addresses that no init call has seen. The text searched for is part of the
    // warning that the verbose test counts, so a change of its wording has to be made in both
    // places.
    int keys[10];
    testing::internal::CaptureStdout();
    for (int& k : keys) pc_gx_load_tex_obj(&k, 1);
    EXPECT_EQ(log().find("nunca se subió"), std::string::npos);
    EXPECT_FALSE(pc_gx_texture_map_loaded(1));
}

TEST_F(TextureGl, AlternatingContentsDecodeTwiceInAll) {
    int obj = 0;
    const auto a = solid565(16, 16, 0xF800), b = solid565(16, 16, 0x001F);
    for (int round = 0; round < 6; ++round) {
        const auto& image = round % 2 ? b : a;
        // The object is initialised anew in each round because a load alone would only bind the
        // texture it already has. Even rounds bring red and odd rounds blue.
        pc_gx_init_tex_obj(&obj, image.data(), 16, 16, PC_TEX_RGB565, 0, 0, 0);
        pc_gx_load_tex_obj(&obj, 0);
        const auto px = read_level(pc_gx_texture_map_gl_name(0), 0);
        EXPECT_EQ(px[0], round % 2 ? 0 : 255) << round;
        EXPECT_EQ(px[2], round % 2 ? 255 : 0) << round;
    }
    // Six rounds cost two decodes: rounds 0 and 1 upload, and rounds 2 to 5 find their contents
    // among the variants kept for this key.
    EXPECT_EQ(pc_tex_load_stats().direct_uploads, 2u);
    EXPECT_EQ(pc_tex_registry().variants[pc_tex_key(&obj)].size(), 2u);
}

TEST_F(TextureGl, SeventeenContentsLeaveSixteenAndLargeOnesKeepNone) {
    int obj = 0;
    std::vector<uint32_t> textures;
    for (uint16_t c = 0; c < 17; ++c) {
        // The step 0x0841 adds 1 to red, 2 to green and 1 to blue, so the words run from 0 to
        // 0x8410 without a carry between channels, and all 17 images differ.
        const auto image = solid565(8, 8, uint16_t(c * 0x0841));
        pc_gx_init_tex_obj(&obj, image.data(), 8, 8, PC_TEX_RGB565, 0, 0, 0);
        pc_gx_load_tex_obj(&obj, 0);
        textures.push_back(pc_gx_texture_map_gl_name(0));
    }
    const auto& list = pc_tex_registry().variants[pc_tex_key(&obj)];
    // The list is capped at 16, so the seventeenth content pushes one out. Each content was loaded
    // once, in order, which makes the first one the oldest.
    EXPECT_EQ(list.size(), 16u);
    // The least recently used (the first content) was deleted.
    EXPECT_FALSE(pc_tex_gl().glIsTexture(textures[0]));
    EXPECT_TRUE(pc_tex_gl().glIsTexture(textures[16]));

    int big = 0;
    for (uint16_t c = 0; c < 3; ++c) {
        // At two bytes per texel this image takes 262144 bytes. An image this large gets no
        // variant list, and the map always shows the key's current texture.
        const auto image = solid565(512, 256, uint16_t(c + 1));
        pc_gx_init_tex_obj(&big, image.data(), 512, 256, PC_TEX_RGB565, 0, 0, 0);
        pc_gx_load_tex_obj(&big, 1);
        EXPECT_EQ(pc_gx_texture_map_gl_name(1), pc_tex_registry().gl_textures[pc_tex_key(&big)]);
    }
    EXPECT_EQ(pc_tex_registry().variants.count(pc_tex_key(&big)), 0u);

    // Deleting the key deletes its current texture and every variant.
    pc_gx_delete_texture(pc_tex_key(&obj));
    for (uint32_t t : textures) EXPECT_FALSE(pc_tex_gl().glIsTexture(t));
    // The counter goes up by one for the key, not by one for each texture that went with it.
    EXPECT_EQ(pc_tex_registry().deleted, 1u);
}

TEST_F(TextureGl, IndexedTextureKeepsItsColoursUntilReinitialised) {
    int obj = 0, tlut = 0;
    // Every texel holds index 1, so the picture shows the second palette entry alone: 0xFC00 is
    // opaque red and 0x801F opaque blue.
    const auto image = zbtest::tex::tile(8, 4, 8, [](uint32_t, uint32_t) { return 1u; });
    const auto red = zbtest::tex::palette({0x8000, 0xFC00}), blue = zbtest::tex::palette({0x8000, 0x801F});
    pc_gx_init_tlut_obj(&tlut, red.data(), PC_PAL_RGB555_ARGB3444, 2);
    pc_gx_load_tlut(&tlut, 0);
    pc_gx_init_tex_obj_ci(&obj, image.data(), 8, 4, PC_TEX_INDEX8, 0, 0, 0, 0);
    pc_gx_load_tex_obj(&obj, 0);
    EXPECT_EQ(read_level(pc_gx_texture_map_gl_name(0), 0)[0], 255);
    pc_gx_init_tlut_obj(&tlut, blue.data(), PC_PAL_RGB555_ARGB3444, 2);
    pc_gx_load_tlut(&tlut, 0);
    // Slot 0 now holds the blue palette, but the object was not initialised again, so the load
    // keeps the red texture.
    pc_gx_load_tex_obj(&obj, 0);
    EXPECT_EQ(read_level(pc_gx_texture_map_gl_name(0), 0)[0], 255);
    // The image bytes are the same as before; only the palette differs. The new initialisation
    // must still lead to a texture with the new colours and not to the red one.
    pc_gx_init_tex_obj_ci(&obj, image.data(), 8, 4, PC_TEX_INDEX8, 0, 0, 0, 0);
    pc_gx_load_tex_obj(&obj, 0);
    const auto px = read_level(pc_gx_texture_map_gl_name(0), 0);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255);
}

TEST_F(TextureGl, FramebufferCopyFoundWithinItsBlockOnly) {
    // A 4 x 4 copy at two bytes per texel covers 32 bytes. Offset 16 therefore lies inside the
    // copy's block and offset 32 is the first byte after it. The alignment puts the start of the
    // array on a block boundary.
    alignas(64) static uint8_t memory[128] = {};
    uint32_t copy = 0;
    pc_gl.glGenTextures(1, &copy);
    PcTexRegistry& r = pc_tex_registry();
    // Registers the copy by hand, with a check value taken from the memory as it is now. A later
    // load compares against that value to see whether the game has written there since.
    r.efb_copies[pc_tex_key(memory)] = PcEfbCopy{copy, 4, 4, 0, pc_gx_efb_check_value(memory)};
    const auto image = solid565(4, 4, 0);
    int inside = 0, outside = 0;
    pc_gx_init_tex_obj(&inside, memory + 16, 4, 4, PC_TEX_RGB565, 0, 0, 0);
    pc_gx_init_tex_obj(&outside, memory + 32, 4, 4, PC_TEX_RGB565, 0, 0, 0);
    pc_gx_load_tex_obj(&inside, 0);
    EXPECT_EQ(pc_gx_texture_map_gl_name(0), copy);
    pc_gx_load_tex_obj(&outside, 1);
    EXPECT_NE(pc_gx_texture_map_gl_name(1), copy);
    uint32_t hits = 0;
    EXPECT_EQ(pc_gx_find_efb_copy(pc_tex_key(memory), &hits), 1);
    EXPECT_EQ(hits, 1u);
    // This lookup accepts the start address alone: offset 16 gives no hit here, although loading
    // an object at that address did find the copy.
    EXPECT_EQ(pc_gx_find_efb_copy(pc_tex_key(memory + 16), &hits), 0);
    EXPECT_EQ(hits, 0u);
    // The game wrote over the copy: the copy is dropped, the image decoded.
    memory[3] = 9;
    pc_gx_init_tex_obj(&inside, memory + 16, 4, 4, PC_TEX_RGB565, 0, 0, 0);
    pc_gx_load_tex_obj(&inside, 0);
    EXPECT_NE(pc_gx_texture_map_gl_name(0), copy);
    EXPECT_TRUE(r.efb_copies.empty());
}

TEST_F(TextureGl, AlphaTestThresholds) {
    struct Case {
        int32_t c0;
        float r0;
        int32_t op, c1;
        float r1;
        bool valid;
        uint8_t t;
    };
    // Compare code 6 is "at least", 4 "above", 1 "below", 2 "equal", 7 "always" and 0 "never"; op
    // 0 joins the two tests with and, op 1 with or. "Above 127" thus becomes threshold 128. "At
    // least 0" rejects nothing, and "below" or "equal" cannot be put as a lower bound, so these
    // are not valid.
    const Case cases[] = {
        {6, 128 / 255.0f, 0, 7, 0, true, 128}, {4, 127 / 255.0f, 1, 0, 0, true, 128}, {6, 0, 0, 7, 0, false, 0},
        {1, 128 / 255.0f, 0, 7, 0, false, 0},  {2, 200 / 255.0f, 0, 7, 0, false, 0},  {6, 8 / 255.0f, 0, 7, 0, true, 8},
    };
    for (const Case& c : cases) {
        const PcAlphaTestAnalysis a = pc_gx_analyse_alpha_compare(c.c0, c.r0, c.op, c.c1, c.r1);
        EXPECT_EQ(a.valid, c.valid) << c.c0 << " " << c.r0;
        if (c.valid) {
            EXPECT_EQ(a.threshold, c.t);
        }
    }
    // Recorded for the texture whose alpha reaches a stage; analysed once.
    PcTexMaps& maps = pc_tex_maps();
    maps.key[2] = 77;
    maps.key[3] = 78;
    g_gx.tev_stage_count = 2;
    g_gx.tev_stages[0].tex_map = 2;
    // Code 4 feeds the texture's alpha into stage 0. Stage 1 keeps the zeroed inputs from the
    // set-up, so key 78 must stay out of the table although its stage is active.
    g_gx.tev_stages[0].alpha_in[1] = 4;
    g_gx.tev_stages[1].tex_map = 3; // takes no texture alpha
    g_gx.alpha_comp0 = 6;
    g_gx.alpha_ref0 = 128 / 255.0f;
    g_gx.alpha_op = 0;
    g_gx.alpha_comp1 = 7;
    pc_gx_record_alpha_test();
    // The second call sees the same state, and the analysis count below must stay at 1.
    pc_gx_record_alpha_test();
    EXPECT_EQ(pc_gx_alpha_test_analyses(), 1u);
    EXPECT_EQ(pc_gx_alpha_test_table().at(77), 128);
    EXPECT_EQ(pc_gx_alpha_test_table().count(78), 0u);
    // a >= 8 is not above 15: nothing more is recorded.
    maps.key[2] = 79;
    g_gx.alpha_ref0 = 8 / 255.0f;
    pc_gx_record_alpha_test();
    EXPECT_EQ(pc_gx_alpha_test_table().count(79), 0u);
}

TEST_F(TextureGl, AnisotropyClampsAndFallsBack) {
    int obj = 0;
    const auto image = solid565(8, 8, 0xFFFF);
    pc_gx_init_tex_obj(&obj, image.data(), 8, 8, PC_TEX_RGB565, 0, 0, 0);
    pc_gx_load_tex_obj(&obj, 0);
    const uint32_t t = pc_gx_texture_map_gl_name(0);
    PcTexCaps caps = pc_tex_caps();
    ASSERT_TRUE(caps.anisotropy);
    // The driver's own limit may be higher or lower than 16. Fixing it makes the request for 32
    // below clamp to 16 on any driver.
    caps.max_anisotropy = 16;
    pc_tex_override_caps(caps);
    testing::internal::CaptureStdout();
    pc_gx_set_texture_anisotropy(4);
    EXPECT_FLOAT_EQ(tex_param_f(t, GL_TEXTURE_MAX_ANISOTROPY), 4.0f);
    EXPECT_EQ(tex_param(t, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    pc_gx_set_texture_anisotropy(32);
    EXPECT_FLOAT_EQ(tex_param_f(t, GL_TEXTURE_MAX_ANISOTROPY), 16.0f);
    // Level 0 turns the feature off: the sample count goes back to 1 and the minifying filter to
    // plain linear, without mip levels.
    pc_gx_set_texture_anisotropy(0);
    EXPECT_FLOAT_EQ(tex_param_f(t, GL_TEXTURE_MAX_ANISOTROPY), 1.0f);
    EXPECT_EQ(tex_param(t, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    pc_gx_set_texture_anisotropy(0); // the same level: nothing happens
    const std::string out = log();
    EXPECT_NE(out.find("[PC Port] Texture filtering changed to 4x, 1 textures updated\n"), std::string::npos);
    EXPECT_NE(out.find("[PC Port] Texture filtering changed to 0x, 1 textures updated\n"), std::string::npos);
    size_t changes = 0;
    for (size_t at = out.find("changed to"); at != std::string::npos; at = out.find("changed to", at + 1)) ++changes;
    // The requests 4, 32 and 0 each write one line, and the repeated 0 writes none.
    EXPECT_EQ(changes, 3u);

    // Without anisotropy and without glGenerateMipmap: plain linear.
    caps.anisotropy = false;
    caps.generate_mipmap = false;
    pc_tex_override_caps(caps);
    pc_gx_set_texture_anisotropy(8);
    EXPECT_EQ(tex_param(t, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

TEST_F(TextureGl, GameFilterPair) {
    int obj = 0;
    const auto image = solid565(8, 8, 0xFFFF);
    pc_gx_init_tex_obj(&obj, image.data(), 8, 8, PC_TEX_RGB565, 0, 0, 0);
    // Code 3 asks for linear filtering with the nearest mip level when minifying, and code 0 for
    // nearest when magnifying.
    pc_gx_init_tex_obj_filter(&obj, 3, 0);
    pc_gx_load_tex_obj(&obj, 0);
    const uint32_t t = pc_gx_texture_map_gl_name(0);
    // Max level 1000 but no level 1 on this texture: still mip-nearest.
    EXPECT_EQ(tex_param(t, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(tex_param(t, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    pc_gl.glBindTexture(GL_TEXTURE_2D, t);
    // With the top level set to 0 the texture has no mip levels to choose from, so the same code 3
    // must now give plain linear. The load below applies this without a new initialisation of the
    // object.
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    pc_gx_init_tex_obj_filter(&obj, 3, 1);
    pc_gx_load_tex_obj(&obj, 0);
    EXPECT_EQ(tex_param(t, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(tex_param(t, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

// A base whose left half passes the test (alpha 200) and right half does not
// (alpha 40).
std::vector<uint8_t> half_alpha(uint32_t w, uint32_t h) {
    // Everything starts at 255, so the colours stay white and only alpha is overwritten. At the
    // threshold of 128 used below, exactly half of the texels pass.
    std::vector<uint8_t> px(size_t(w) * h * 4, 255);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) px[(size_t(y) * w + x) * 4 + 3] = x < w / 2 ? 200 : 40;
    return px;
}

TEST_F(TextureGl, CoverageChainLevelsAndEdges) {
    // Level counts: halvings of the longer side to 1 x 1.
    const auto a = half_alpha(64, 64), b = half_alpha(256, 64);
    // The base itself is not among the levels returned: 64 gives 32, 16, 8, 4, 2 and 1, which is
    // six, and 256 gives eight. The shorter side stops at 1 while the longer one goes on.
    EXPECT_EQ(pc_gx_coverage_levels(a.data(), 64, 64, 128).size(), 6u);
    EXPECT_EQ(pc_gx_coverage_levels(b.data(), 256, 64, 128).size(), 8u);
    // All or nothing passes: no chain.
    std::vector<uint8_t> all(16 * 16 * 4, 255), none(16 * 16 * 4, 0);
    EXPECT_TRUE(pc_gx_coverage_levels(all.data(), 16, 16, 128).empty());
    EXPECT_TRUE(pc_gx_coverage_levels(none.data(), 16, 16, 128).empty());
    // A 2 x 1 base: one 1 x 1 level from its two texels, alpha-weighted.
    const uint8_t two[8] = {200, 0, 0, 200, 0, 0, 200, 0};
    // Red is weighted by alpha, (200 * 200 + 0 * 0) / 200 = 200, where a plain average would give
    // 100 and darken the edge.
    const auto lv = pc_gx_coverage_levels(two, 2, 1, 128);
    ASSERT_EQ(lv.size(), 1u);
    EXPECT_EQ(lv[0].width, 1u);
    EXPECT_EQ(lv[0].rgba[0], 200); // the transparent texel adds no colour
    // A 5 x 5 base: 2 x 2 and 1 x 1; the fifth column and row are not read.
    std::vector<uint8_t> five(5 * 5 * 4, 0);
    // Columns 0 and 1 pass and the others do not. The mix is needed, since a base that passes
    // everywhere or nowhere gives no levels at all.
    for (int i = 0; i < 25; ++i) five[4 * i + 3] = (i % 5) < 2 ? 200 : 0;
    for (int i = 0; i < 5; ++i) five[(i * 5 + 4) * 4] = 99; // column 4, never sampled
    const auto lv5 = pc_gx_coverage_levels(five.data(), 5, 5, 128);
    ASSERT_EQ(lv5.size(), 2u);
    EXPECT_EQ(lv5[0].width, 2u);
    EXPECT_EQ(lv5[1].width, 1u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NE(lv5[0].rgba[4 * i], 99);
    // Four transparent texels of a 4 x 2 base average their colours plainly.
    const uint8_t mixed[32] = {100, 0, 0, 0, 200, 0, 0, 0, 255, 0, 0, 200, 255, 0, 0, 0,
                               0,   0, 0, 0, 100, 0, 0, 0, 255, 0, 0, 0,   255, 0, 0, 0};
    // The single texel with alpha 200 is enough for a chain: 2 x 1, then 1 x 1.
    const auto lvm = pc_gx_coverage_levels(mixed, 4, 2, 128);
    ASSERT_EQ(lvm.size(), 2u);
    // The left block has no alpha to weight by, so its reds are averaged with rounding: 402 / 4 =
    // 100. In the right block only the texel with alpha 200 counts, which gives 255.
    EXPECT_EQ(lvm[0].rgba[0], (100 + 200 + 0 + 100 + 2) / 4);
    EXPECT_EQ(lvm[0].rgba[4], 255);
}

TEST_F(TextureGl, CoverageChainUploadedForAnAlphaTestedTexture) {
    int obj = 0;
    // INT8: alpha equals intensity. One texel in four at 255, the rest 0, at
    // threshold 128: box filtered, every texel falls to 64 and none passes.
    const auto image =
        zbtest::tex::tile(64, 64, 8, [](uint32_t x, uint32_t y) { return (x % 2 == 0 && y % 2 == 0) ? 255u : 0u; });
    // The entry has to be in the table before the load, because the upload is where the decision
    // to build a chain is made.
    pc_gx_alpha_test_table()[pc_tex_key(&obj)] = 128;
    pc_gx_init_tex_obj(&obj, image.data(), 64, 64, PC_TEX_INT8, 0, 0, 1);
    pc_gx_load_tex_obj(&obj, 0);
    const uint32_t t = pc_gx_texture_map_gl_name(0);
    EXPECT_TRUE(pc_gx_in_coverage_chain_set(t));
    // Six levels below the base make 6 the last level, 64 halved down to 1. The limit tells GL
    // where the chain ends.
    EXPECT_EQ(tex_param(t, GL_TEXTURE_MAX_LEVEL), 6);
    EXPECT_EQ(tex_param(t, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    int w = 0;
    const auto level1 = read_level(t, 1, &w);
    ASSERT_EQ(w, 32);
    EXPECT_GT(level1[3], 64); // the kept alpha was scaled up
    EXPECT_EQ(pc_gx_coverage_chain_count(), 1u);

    // A re-upload decides afresh: with its entry gone, the chain goes.
    pc_gx_alpha_test_table().clear();
    pc_gl.glBindTexture(GL_TEXTURE_2D, t);
    // Calls the chain builder directly, as a re-upload of this key would, with a base that is
    // opaque throughout.
    const std::vector<uint8_t> base(64 * 64 * 4, 255);
    pc_gx_build_coverage_mips(pc_tex_key(&obj), t, base.data(), 64, 64, true);
    EXPECT_FALSE(pc_gx_in_coverage_chain_set(t));
    // 1000 is GL's default top level, so the limit set for the chain has been taken off again.
    EXPECT_EQ(tex_param(t, GL_TEXTURE_MAX_LEVEL), 1000);
}

TEST_F(TextureGl, InsertedRgbaImageBindsWithoutDecode) {
    static int movie_key = 0;
    const uint8_t px[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    pc_gx_insert_rgba_texture(pc_tex_key(&movie_key), px, 2, 2, 0, 0);
    pc_gx_load_tex_obj(&movie_key, 0);
    ASSERT_TRUE(pc_gx_texture_map_loaded(0));
    // All 16 bytes differ, so a swapped channel or row would show in the comparison.
    EXPECT_EQ(read_level(pc_gx_texture_map_gl_name(0), 0), std::vector<uint8_t>(px, px + 16));
    EXPECT_EQ(pc_tex_load_stats().direct_uploads, 0u);
}

} // namespace
