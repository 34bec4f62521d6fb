// Run with ZIBBET_VERBOSE set (read once, so in a program of its own): the
// upload log stops after 12 lines, the load log after 20, and the warnings of
// undecoded formats and textures never uploaded are written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/hooks/texture.h"
#include "pc_port/texture/texture_format.h"
#include "pc_port/texture/texture_upload.h"
#include "tests/support/console_texture_writer.h"
#include "tests/support/gl_fixture.h"

namespace {

// Captures what the texture code prints in verbose mode and checks how often each kind of line
// appears. The helper counts a phrase in the captured text. Two cases go through object loads on a
// GL context, and one calls the decoder directly on plain memory. The limits under test are
// counters that outlive a single call, so the order of cases and the resets between them matter.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(TextureVerbose, UploadAndLoadLogsAreBounded) {
    ASSERT_TRUE(zbtest::gl_context());
    if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
    // Thirty separate addresses, and so thirty keys, each with its own image, which makes every
    // load an upload too.
    static int objects[30];
    testing::internal::CaptureStdout();
    for (int i = 0; i < 30; ++i) {
        const auto image = zbtest::tex::tile(4, 4, 16, [&](uint32_t, uint32_t) { return uint32_t(i); });
        pc_gx_init_tex_obj(&objects[i], image.data(), 4, 4, PC_TEX_RGB565, 0, 0, 0);
        pc_gx_load_tex_obj(&objects[i], 0);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // Of 30 uploads and loads, 12 and 20 are logged, while the third kind of line appears for each
    // texture. Nothing is reset in this case, so the counts rely on no earlier case having written
    // such lines.
    EXPECT_EQ(count(out, "[PC TexUpload]"), 12u);
    EXPECT_EQ(count(out, "[PC TexLoad]"), 20u);
    EXPECT_EQ(count(out, "[PC TexGen]"), 30u);
}

TEST(TextureVerbose, UndecodedCodesWarnOncePerCode) {
    // A code that has already warned stays silent, so the record is cleared before the exact text
    // is compared.
    pc_tex_reset_format_warnings();
    std::vector<uint8_t> src(64, 0), out(4 * 4 * 4);
    testing::internal::CaptureStdout();
    pc_tex_decode_direct(src.data(), src.size(), 4, 4, PC_TEX_DEPTH16, out.data());
    pc_tex_decode_direct(src.data(), src.size(), 4, 4, PC_TEX_DEPTH16, out.data());
    pc_tex_decode_direct(src.data(), src.size(), 4, 4, PC_TEX_INDEX8, out.data());
    pc_tex_decode_direct(src.data(), src.size(), 4, 4, PC_TEX_INDEX8, out.data());
    // Codes 40 and 50 both fall in the shared bit, so the first one warns and the second does not.
    // Six calls therefore give three warnings.
    pc_tex_decode_direct(src.data(), src.size(), 4, 4, 40, out.data());
    pc_tex_decode_direct(src.data(), src.size(), 4, 4, 50, out.data()); // shares the bit of 31 and above
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[PC GX Warning] Formato de textura no decodificado 0x13 (4x4): formato Z, su origen (GXCopyTex) es "
              "un stub; se deja neutro\n"
              "[PC GX Warning] Formato de textura no decodificado 0x9 (4x4): se dibujará transparente en vez de "
              "blanco\n"
              "[PC GX Warning] Formato de textura no decodificado 0x28 (4x4): se dibujará transparente en vez de "
              "blanco\n");
}

TEST(TextureVerbose, NeverUploadedWarnsAtMostEightTimes) {
    ASSERT_TRUE(zbtest::gl_context());
    if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
    // Starts the upload state afresh, so that loads made by an earlier case do not use up part of
    // the eight warnings. Ten keys then go two past the limit.
    pc_tex_reset_upload();
    static int keys[10];
    testing::internal::CaptureStdout();
    for (int& k : keys) pc_gx_load_tex_obj(&k, 1);
    EXPECT_EQ(count(testing::internal::GetCapturedStdout(),
                    " para el mapa 1, pero nunca se subió; se dibujará transparente.\n"),
              8u);
}

} // namespace
