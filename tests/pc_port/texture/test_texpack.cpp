// Texture packs: the index over real temporary trees, DDS and PNG reading
// from files written by the test writers, the synchronous upload on GL, and
// the pending-swap rules.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/hooks/texture.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texpack_codecs.h"
#include "pc_port/texture/texture_coverage.h"
#include "pc_port/texture/texture_filter.h"
#include "pc_port/texture/texture_format.h"
#include "pc_port/texture/texture_gl.h"
#include "pc_port/texture/texture_hash.h"
#include "pc_port/texture/texture_upload.h"
#include "tests/support/console_texture_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/texture/hooks/vr_render.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Builds small packs in a temporary working folder and checks the path from file names to GL
// textures: indexing at the start, choosing base and mip files, decoding, upload and the list of
// pending swaps. The pack state is global, so the fixtures reset it around a test and the swap
// test resets it by itself. Files must be written before the start, which builds the index. Pixel
// bytes follow simple formulas of their position, so a check can tell whose pixels arrived and in
// which order.
std::vector<uint8_t> png_bytes(uint32_t w, uint32_t h, uint8_t seed) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 3 + seed);
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, int(w), int(h), 4, px.data(), int(w * 4));
    return out;
}

// Byte i of level l is i + 40 * l, cut to 8 bits, so a one-pixel base level holds 0, 1, 2, 3 and a
// swap of channels shows.
std::vector<uint8_t> rgba_dds(uint32_t w, uint32_t h, uint32_t levels, uint32_t dxgi = 28) {
    return zbtest::dds::file("DX10", w, h, levels, 0, dxgi, [](uint32_t l, uint64_t i) { return uint8_t(i + l * 40); });
}

class TexpackTest : public zbtest::TempDirTest {
protected:
    // The folder change comes first because packs are looked up under the relative path
    // Load/Textures. Forgetting the caps keeps an override made by an earlier test out of this
    // one.
    void SetUp() override {
        cwd_ = std::make_unique<zbtest::ScopedCwd>(tmp.path());
        pc_texpack_reset();
        pc_tex_forget_caps();
        zbtest::fake::reset_all();
    }
    void TearDown() override {
        pc_texpack_reset();
        pc_tex_forget_caps();
        cwd_.reset();
    }
    // One byte is enough for the index tests: files are indexed and counted by name and folder,
    // and their contents matter only when an image is read.
    void put(const std::string& rel, const std::vector<uint8_t>& bytes = {1}) {
        tmp.write(rel, bytes.data(), bytes.size());
    }
    // The pack choice and the enable must come before the start, which acts on both. A null choice
    // takes in all accepted folders. The result is what the start printed.
    std::string start(const char* active = nullptr) {
        pc_texpack_set_active_pack(active);
        pc_texpack_enable();
        testing::internal::CaptureStdout();
        pc_texpack_start();
        return testing::internal::GetCapturedStdout();
    }
    std::unique_ptr<zbtest::ScopedCwd> cwd_;
};

TEST_F(TexpackTest, OffAndMissingRoot) {
    // Started without the enable, so the index isn't built and the status says off. The second
    // start goes through the helper, which enables packs, and then finds no folder in the empty
    // temporary tree.
    testing::internal::CaptureStdout();
    pc_texpack_start();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[PC TexPack] off\n");
    EXPECT_STREQ(pc_texpack_status(), "off");
    const std::string out = start();
    EXPECT_NE(out.find("[PC TexPack] Load/Textures not found under " + fs::current_path().string() + "\n"),
              std::string::npos);
    EXPECT_STREQ(pc_texpack_status(), "Load/Textures not found");
    EXPECT_FALSE(pc_texpack_is_active());
    EXPECT_TRUE(pc_texpack_list_packs().empty());
}

TEST_F(TexpackTest, FolderNamesAndTheActivePack) {
    put("Load/Textures/krwe5q/tex1_a_1.dds");
    put("Load/Textures/ALL/sub/deeper/tex1_b_1.png");
    put("Load/Textures/KRW_X/tex1_c_1.dds");
    put("Load/Textures/MyPack/tex1_d_1.dds");
    auto packs = pc_texpack_list_packs();
    // Sorted because the order in which folders are listed isn't part of what is checked.
    std::sort(packs.begin(), packs.end());
    EXPECT_EQ(packs, (std::vector<std::string>{"ALL", "krwe5q"}));
    start();
    EXPECT_TRUE(pc_texpack_paths("tex1_a_1"));
    // Found two folders below ALL: the index goes down into subfolders, and the folder's name is
    // accepted in capitals.
    EXPECT_TRUE(pc_texpack_paths("tex1_b_1"));
    EXPECT_FALSE(pc_texpack_paths("tex1_c_1"));
    EXPECT_FALSE(pc_texpack_paths("tex1_d_1"));
    pc_texpack_reset();
    // The choice matches krwe5q without regard to case and leaves out the other accepted folder,
    // so the texture in ALL is gone.
    start("KRWE5Q");
    EXPECT_TRUE(pc_texpack_paths("tex1_a_1"));
    EXPECT_FALSE(pc_texpack_paths("tex1_b_1"));
    pc_texpack_reset();
    // MyPack exists on disk, but its name isn't an accepted folder name, so choosing it explicitly
    // still reports it as not found.
    start("MyPack");
    EXPECT_STREQ(pc_texpack_status(), "pack folder MyPack not found");
}

TEST_F(TexpackTest, BaseNamesCountsAndStatus) {
    put("Load/Textures/all/tex1_4x4_aa_4.dds");
    put("Load/Textures/all/tex1_4x4_aa_4_mip2.png");
    put("Load/Textures/all/tex1_4x4_aa_4_arb_mip1.DDS");
    put("Load/Textures/all/tex1_4x4_bb_4_mip.dds");
    put("Load/Textures/all/tex1_4x4_cc_4_mip2a.dds");
    put("Load/Textures/all/Tex1_skip_4.dds");
    put("Load/Textures/all/tex1_skip_4.txt");
    put("Load/Textures/all/tex1_skip_4.jpg");
    PcTexCaps no_bc7;
    no_bc7.s3tc = true;
    pc_tex_override_caps(no_bc7); // whatever driver an earlier case probed
    const std::string out = start();
    ASSERT_TRUE(pc_texpack_paths("tex1_4x4_aa_4"));
    // The base file, _mip2 and _arb_mip1 share one base name. A bare _mip or a _mip2a isn't a mip
    // suffix, so those two files stay names of their own, which makes three names in all.
    EXPECT_EQ(pc_texpack_paths("tex1_4x4_aa_4")->size(), 3u);
    EXPECT_TRUE(pc_texpack_paths("tex1_4x4_bb_4_mip"));
    EXPECT_TRUE(pc_texpack_paths("tex1_4x4_cc_4_mip2a"));
    uint64_t dds = 0, png = 0;
    pc_texpack_file_counts(&dds, &png);
    // The .DDS in capitals counts with the three lower-case ones. Tex1 with a capital T and the
    // .txt and .jpg files are left out.
    EXPECT_EQ(dds, 4u);
    EXPECT_EQ(png, 1u);
    EXPECT_TRUE(pc_texpack_is_active());
    EXPECT_NE(out.find("[PC TexPack] WARNING: only 3 textures indexed; is this a complete pack?\n"), std::string::npos);
    EXPECT_NE(out.find("[PC TexPack] 1 folder(s), 3 base names indexed\n"), std::string::npos);
    EXPECT_STREQ(pc_texpack_status(), "3 textures indexed (4 dds, 1 png), DDS decoded on CPU (no BC7 on GPU)");
}

TEST_F(TexpackTest, EmptyPackAndStatusSuffixes) {
    put("Load/Textures/all/readme.dds");
    start();
    // readme.dds has the right extension but no tex1_ prefix. The folder exists and yet nothing is
    // indexed, so the pack stays inactive.
    EXPECT_FALSE(pc_texpack_is_active());
    EXPECT_STREQ(pc_texpack_status(), "no tex1_* files in Load/Textures");
    EXPECT_EQ(pc_texpack_base_name("tex1_1x1_aa_0_arb.png"), "tex1_1x1_aa_0");
    EXPECT_EQ(pc_texpack_base_name("tex1_1x1_aa_0_mip2.png"), "tex1_1x1_aa_0");
    EXPECT_EQ(pc_texpack_lower_extension("a/b.DdS"), ".dds");
    EXPECT_EQ(pc_texpack_lower_extension("a/b"), "");
}

TEST_F(TexpackTest, DdsLevelsAndRefusals) {
    const auto dxt1 = zbtest::dds::file("DXT1", 100, 60, 0, 8, 0, [](uint32_t, uint64_t) { return uint8_t(7); });
    PackImage img;
    ASSERT_TRUE(pc_texpack_read_image_bytes(dxt1.data(), dxt1.size(), false, img));
    // A level count of 0 is read as one level. 100 x 60 is 25 x 15 blocks of 8 bytes, 3000 in all.
    ASSERT_EQ(img.levels.size(), 1u);
    EXPECT_EQ(img.levels[0].bytes.size(), 3000u);
    EXPECT_EQ(img.internal_format, 0x83F1u);
    EXPECT_TRUE(img.compressed);

    // Every level of a chain, each halving.
    const auto chain = rgba_dds(8, 2, 4);
    ASSERT_TRUE(pc_texpack_read_image_bytes(chain.data(), chain.size(), false, img));
    // The levels are 8 x 2, 4 x 1, 2 x 1 and 1 x 1: a side stops at 1 while the other goes on
    // halving. img still held the DXT1 level, so a read must replace the levels and not add to
    // them.
    ASSERT_EQ(img.levels.size(), 4u);
    EXPECT_EQ(img.levels[3].width, 1u);
    EXPECT_EQ(img.levels[3].height, 1u);
    EXPECT_EQ(img.levels[3].bytes.size(), 4u);

    // B8G8R8A8 swaps red and blue; R8G8B8A8 stays.
    const auto bgra = rgba_dds(1, 1, 1, 87), rgba = rgba_dds(1, 1, 1, 28);
    ASSERT_TRUE(pc_texpack_read_image_bytes(bgra.data(), bgra.size(), false, img));
    EXPECT_EQ(img.levels[0].bytes, (std::vector<uint8_t>{2, 1, 0, 3}));
    ASSERT_TRUE(pc_texpack_read_image_bytes(rgba.data(), rgba.size(), false, img));
    EXPECT_EQ(img.levels[0].bytes, (std::vector<uint8_t>{0, 1, 2, 3}));

    // A level one byte short fails the whole read and leaves the image.
    auto cut = chain;
    cut.pop_back();
    PackImage kept = img;
    EXPECT_FALSE(pc_texpack_read_image_bytes(cut.data(), cut.size(), false, img));
    // img held one level before the call and the cut file has four, so a partly applied read would
    // show in the count.
    EXPECT_EQ(img.levels.size(), kept.levels.size());

    // A mip count far beyond the chain reads the full chain only.
    auto many = rgba_dds(4, 4, 3);
    // Offset 28 is the mip count field of a DDS file. The data still holds the three levels of a 4
    // x 4 image, and the count of 1000 must not lead the reader past them.
    zbtest::dds::put32(many, 28, 1000);
    ASSERT_TRUE(pc_texpack_read_image_bytes(many.data(), many.size(), false, img));
    EXPECT_EQ(img.levels.size(), 3u);

    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
        PackReadError error;
    };
    // Both sides are 2^30, whose product wraps to 0 in 32 bits. The expected answer is too_large,
    // so the side limit has to be applied before a size computed from the sides is relied on.
    auto huge = zbtest::dds::header("DXT1", 0x40000000, 0x40000000, 1);
    auto zero = zbtest::dds::header("DXT5", 0, 16, 1);
    auto bigger = zbtest::dds::header("DX10", 32768, 4, 1, 28);
    auto unknown = zbtest::dds::header("DXT2", 4, 4, 1);
    auto dxgi = zbtest::dds::header("DX10", 4, 4, 1, 2);
    auto short_dx10 = zbtest::dds::header("DX10", 4, 4, 1, 28);
    // The DX10 extension is 20 bytes after the first 128, so 140 bytes end inside it.
    short_dx10.resize(140);
    auto magic = zbtest::dds::header("DXT1", 4, 4, 1);
    magic[0] = 'X';
    const Bad bad[] = {
        {"short", std::vector<uint8_t>(127, 0), PackReadError::unreadable},
        {"short dx10", short_dx10, PackReadError::unreadable},
        {"huge", huge, PackReadError::too_large},
        {"zero", zero, PackReadError::unreadable},
        {"bigger", bigger, PackReadError::too_large},
        {"fourcc", unknown, PackReadError::unreadable},
        {"dxgi", dxgi, PackReadError::unreadable},
        {"magic", magic, PackReadError::unreadable},
    };
    for (const Bad& b : bad) {
        PackReadError e = PackReadError::none;
        // The limit is 16384 a side: 32768 is too_large even with a height of 4, while a zero side
        // counts as unreadable.
        EXPECT_FALSE(pc_texpack_read_image_bytes(b.bytes.data(), b.bytes.size(), false, img, 16384, &e)) << b.what;
        EXPECT_EQ(e, b.error) << b.what;
    }
}

TEST_F(TexpackTest, PngReadAndRefusals) {
    const auto png = png_bytes(3, 2, 0);
    PackImage img;
    ASSERT_TRUE(pc_texpack_read_image_bytes(png.data(), png.size(), true, img));
    EXPECT_EQ(img.width, 3u);
    EXPECT_EQ(img.levels[0].bytes.size(), 24u);
    // Byte 5 is 5 * 3 + 0 = 15, the green of the second pixel.
    EXPECT_EQ(img.levels[0].bytes[5], 15);
    const std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(pc_texpack_read_image_bytes(junk.data(), junk.size(), true, img));
    PackReadError e = PackReadError::none;
    // The limit of 2 is below the width of 3, so a readable PNG is refused by size and the error
    // tells this from a broken file.
    EXPECT_FALSE(pc_texpack_read_image_bytes(png.data(), png.size(), true, img, 2, &e));
    EXPECT_EQ(e, PackReadError::too_large);
    // A chunk claiming more bytes than the file holds is refused before the
    // decoder would grow a buffer to its claim.
    auto huge = png;
    // 33 is the 8-byte signature plus the 25 bytes of the header chunk, where the next chunk's
    // length starts. The claim becomes more than 1.8 billion bytes.
    huge[33] = 0x6c; // the data chunk's length, high byte
    EXPECT_FALSE(pc_texpack_read_image_bytes(huge.data(), huge.size(), true, img));
    // A cut PNG is refused, never half-read.
    EXPECT_FALSE(pc_texpack_read_image_bytes(png.data(), png.size() / 2, true, img));
    // The refused reads above all left the image of the first one in place.
    EXPECT_EQ(img.width, 3u);
}

TEST_F(TexpackTest, ChoosingImages) {
    const PackChoice c =
        pc_texpack_choose_images({"a/x.png", "a/x_mip2.dds", "b/x_mip1.png", "a/x_mip1.dds", "a/x.dds", "a/x.PNG"});
    // DDS wins over PNG wherever it stands in the list. Mips come out by level, and with two files
    // for level 1 both are kept, DDS first. An extension in capitals makes no base, so the last
    // list gives an empty one.
    EXPECT_EQ(c.base, "a/x.dds");
    ASSERT_EQ(c.mips.size(), 3u);
    EXPECT_EQ(c.mips[0].second, "a/x_mip1.dds");
    EXPECT_EQ(c.mips[1].second, "b/x_mip1.png");
    EXPECT_EQ(c.mips[2].first, 2u);
    EXPECT_TRUE(pc_texpack_choose_images({"a/x.PNG"}).base.empty());
}

// ---- On GL ----

class TexpackGl : public TexpackTest {
protected:
    void SetUp() override {
        TexpackTest::SetUp();
        ASSERT_TRUE(zbtest::gl_context());
        if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
        // Taken once the context exists, as the driver's real limits. Tests that override a limit
        // start from this copy, and TearDown puts it back.
        real_ = pc_tex_caps();
        pc_tex_reset_registry();
        pc_tex_reset_upload();
        pc_tex_reset_filtering();
        pc_tex_reset_coverage();
    }
    void TearDown() override {
        pc_tex_override_caps(real_);
        TexpackTest::TearDown();
    }
    // The texture stays bound on return, which the tests rely on: pc_texpack_load_sync takes no
    // texture and uploads to the bound one.
    uint32_t bound_texture() {
        GLuint t = 0;
        pc_gl.glGenTextures(1, &t);
        pc_gl.glBindTexture(GL_TEXTURE_2D, t);
        return t;
    }
    GLint max_level(uint32_t t) {
        pc_gl.glBindTexture(GL_TEXTURE_2D, t);
        GLint v = 0;
        pc_tex_gl().glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &v);
        return v;
    }
    PcTexCaps real_;
};

TEST_F(TexpackGl, RgbaBaseWithPngMipFiles) {
    put("Load/Textures/all/tex1_t_6.dds", rgba_dds(8, 4, 1));
    put("Load/Textures/all/tex1_t_6_mip1.png", png_bytes(4, 2, 1));
    put("Load/Textures/all/tex1_t_6_mip2.png", png_bytes(2, 1, 2));
    put("Load/Textures/all/tex1_t_6_mip3.png", png_bytes(2, 2, 3)); // wrong size: the chain ends
    start();
    const uint32_t t = bound_texture();
    uint32_t levels = 0;
    uint64_t bytes = 0;
    ASSERT_TRUE(pc_texpack_load_sync("tex1_t_6", &levels, &bytes));
    EXPECT_EQ(levels, 3u);
    // 128 + 32 + 8 = 168 bytes for 8 x 4, 4 x 2 and 2 x 1. The highest level is then 2, one less
    // than the count.
    EXPECT_EQ(bytes, 8u * 4 * 4 + 4 * 2 * 4 + 2 * 4);
    EXPECT_EQ(max_level(t), 2);
    uint64_t replaced = 0, missing = 0, failed = 0;
    // A name outside the pack counts as missing, not as failed.
    EXPECT_FALSE(pc_texpack_load_sync("tex1_nothere_6", nullptr, nullptr));
    pc_texpack_counts(&replaced, &missing, &failed);
    EXPECT_EQ(replaced, 1u);
    EXPECT_EQ(missing, 1u);
    EXPECT_EQ(failed, 0u);
}

TEST_F(TexpackGl, CompressedBaseKeepsOneLevelAgainstPngMips) {
    put("Load/Textures/all/tex1_c_14.dds",
        zbtest::dds::file("DXT5", 8, 8, 1, 16, 0, [](uint32_t, uint64_t) { return uint8_t(0); }));
    put("Load/Textures/all/tex1_c_14_mip1.png", png_bytes(4, 4, 1));
    start();
    const uint32_t t = bound_texture();
    uint32_t levels = 0;
    ASSERT_TRUE(pc_texpack_load_sync("tex1_c_14", &levels, nullptr));
    // The base is compressed and the mip decodes to plain RGBA. Levels of one texture must share a
    // format, so the PNG is left out and the highest level is 0.
    EXPECT_EQ(levels, 1u);
    EXPECT_EQ(max_level(t), 0);
}

TEST_F(TexpackGl, FailuresLogOncePerName) {
    put("Load/Textures/all/tex1_p_1.PNG", png_bytes(2, 2, 0));
    put("Load/Textures/all/tex1_u_1.dds", {1, 2, 3});
    put("Load/Textures/all/tex1_big_1.dds", rgba_dds(4096, 1, 1));
    put("Load/Textures/all/tex1_ok_1.dds", rgba_dds(2048, 1, 1));
    put("Load/Textures/all/tex1_gl_1.dds", rgba_dds(32768, 1, 1));
    start();
    PcTexCaps caps = real_;
    // A limit of 2048 refuses the side of 4096 and still lets 2048 itself through.
    caps.max_texture_size = 2048;
    pc_tex_override_caps(caps);
    const uint32_t t = bound_texture();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(pc_texpack_load_sync("tex1_p_1", nullptr, nullptr));
    EXPECT_FALSE(pc_texpack_load_sync("tex1_p_1", nullptr, nullptr));
    EXPECT_FALSE(pc_texpack_load_sync("tex1_u_1", nullptr, nullptr));
    EXPECT_FALSE(pc_texpack_load_sync("tex1_big_1", nullptr, nullptr));
    EXPECT_TRUE(pc_texpack_load_sync("tex1_ok_1", nullptr, nullptr));
    // The driver refuses a side it cannot hold: no black texture, the game's
    // image goes in instead.
    caps.max_texture_size = 65536;
    pc_tex_override_caps(caps);
    // Starts at 9 so that the 0 below proves the failed load wrote it.
    uint32_t levels = 9;
    EXPECT_FALSE(pc_texpack_load_sync("tex1_gl_1", &levels, nullptr));
    EXPECT_EQ(levels, 0u);
    // 1000 is GL's default for the highest level, so the failed load leaves no shortened chain on
    // the game's texture.
    EXPECT_EQ(max_level(t), 1000);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "[PC TexPack] tex1_p_1: no base .dds/.png\n"
              "[PC TexPack] tex1_u_1: unreadable base image\n"
              "[PC TexPack] tex1_big_1: larger than GL_MAX_TEXTURE_SIZE\n"
              "[PC TexPack] tex1_gl_1: GL upload error 0x0501; texture left as-is\n");
    uint64_t failed = 0;
    pc_texpack_counts(nullptr, nullptr, &failed);
    // Attempts are counted, not names: tex1_p_1 twice, then one each for tex1_u_1, tex1_big_1 and
    // tex1_gl_1. The log above has only four lines because a name is logged once.
    EXPECT_EQ(failed, 5u);
}

TEST_F(TexpackGl, PackReplacesAConsoleTextureAtItsUpload) {
    int obj = 0;
    const auto image = zbtest::tex::tile(4, 4, 16, [](uint32_t, uint32_t) { return 0xF800u; });
    char name[PC_TEX_NAME_SIZE];
    // The pack file has to carry the name hashed from these exact pixels, size and format. A
    // change to one of them here without the same change in pc_gx_init_tex_obj below would leave
    // the file unmatched.
    ASSERT_TRUE(pc_gx_texture_hash_name(image.data(), 4, 4, PC_TEX_RGB565, 0, nullptr, 0, name));
    const auto png = png_bytes(8, 8, 5);
    put(std::string("Load/Textures/KRWE/") + name + ".png", png);
    start();
    ASSERT_TRUE(pc_texpack_is_active());
    pc_gx_init_tex_obj(&obj, image.data(), 4, 4, PC_TEX_RGB565, 0, 0, 0);
    pc_gx_load_tex_obj(&obj, 0);
    const uint32_t t = pc_gx_texture_map_gl_name(0);
    ASSERT_NE(t, 0u);
    pc_gl.glBindTexture(GL_TEXTURE_2D, t);
    GLint w = 0;
    pc_tex_gl().glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 8);
    std::vector<uint8_t> px(8 * 8 * 4);
    pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    pc_tex_gl().glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // 20 is the green of the second pixel in the pack image; the game's pure red would give 0
    // there.
    EXPECT_EQ(px[5], 5 * 3 + 5); // the pack's pixels, not the game's red
    EXPECT_EQ(pc_tex_load_stats().direct_uploads, 0u);
    EXPECT_EQ(pc_tex_registry().pack_textures.count(t), 1u);
}

TEST_F(TexpackGl, WatchReadPicksTheLevel) {
    put("Load/Textures/all/tex1_w_6.dds", rgba_dds(1024, 512, 11));
    start();
    std::vector<uint8_t> out;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(pc_texpack_read_rgba("tex1_w_6", 200, out, &w, &h));
    // Of the widths 1024, 512, 256, 128 and down, 256 is the smallest that isn't below 200. A wish
    // above the largest level, such as 2000, gets the base, and 0 is refused.
    EXPECT_EQ(w, 256u);
    EXPECT_EQ(h, 128u);
    EXPECT_EQ(out.size(), 256u * 128 * 4);
    ASSERT_TRUE(pc_texpack_read_rgba("tex1_w_6", 2000, out, &w, &h));
    EXPECT_EQ(w, 1024u);
    EXPECT_FALSE(pc_texpack_read_rgba("tex1_w_6", 0, out, &w, &h));
}

// ---- Pending swaps ----

TEST(TexpackSwaps, QueueRefreshDropAndCancel) {
    // Needs no GL context: the texture numbers are plain keys to the list here, and nothing is
    // uploaded.
    pc_texpack_reset();
    zbtest::fake::reset_all();
    pc_texpack_cancel_swaps(5); // nothing before the first request
    EXPECT_EQ(pc_texpack_shown_name(5), nullptr);
    pc_texpack_drop_other_swaps(5, nullptr);
    EXPECT_FALSE(pc_texpack_swaps_exist());

    // Queued during the world pass, the entry is marked as first sight. The flag goes down again
    // before the refresh to show that the mark isn't recomputed.
    zbtest::fake::texture::vr_render().in_world_pass = true;
    pc_texpack_queue_swap(1, 5, "a", 0, 0, 0);
    zbtest::fake::texture::vr_render().in_world_pass = false;
    // Same texture and same name: the entry is updated in place and takes the new key, mipmap and
    // wrap values.
    pc_texpack_queue_swap(2, 5, "a", 1, 1, 2);
    // The reference stays good while the list grows. Dropped entries are marked and not erased, so
    // the indices below keep their meaning.
    auto& list = *pc_texpack_swap_list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].key, 2u);
    EXPECT_EQ(list[0].mipmap, 1);
    EXPECT_EQ(list[0].wrap_t, 2u);
    EXPECT_EQ(list[0].first_sight, 1); // survives the refresh without it
    EXPECT_EQ(pc_texpack_first_sight_count(), 1u);

    // Another name for the same texture is a request of its own, so a second entry joins the first
    // until the others are dropped.
    pc_texpack_queue_swap(3, 5, "b", 0, 0, 0);
    ASSERT_EQ(list.size(), 2u);
    pc_texpack_drop_other_swaps(5, "b");
    EXPECT_EQ(list[0].dropped, 1);
    EXPECT_EQ(list[1].dropped, 0);
    // The dropped entry was the one marked as first sight, and dropping it takes it out of the
    // count.
    EXPECT_EQ(pc_texpack_first_sight_count(), 0u);

    pc_texpack_set_shown_name(5, "b");
    EXPECT_STREQ(pc_texpack_shown_name(5), "b");
    // Cancelling by texture both forgets the shown name and drops the entry for "b" that the call
    // above had spared.
    pc_texpack_cancel_swaps(5);
    EXPECT_EQ(pc_texpack_shown_name(5), nullptr);
    EXPECT_EQ(list[1].dropped, 1);
    pc_texpack_queue_swap(3, 5, "b", 0, 0, 0); // a fresh record; the dropped ones stay
    EXPECT_EQ(list.size(), 3u);
    pc_texpack_reset();
}

} // namespace
