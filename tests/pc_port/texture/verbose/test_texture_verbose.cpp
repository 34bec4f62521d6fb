// Run with ZIBBET_VERBOSE set (read once, so in a program of its own): the
// upload log stops after 12 lines, the load log after 20.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/hooks/texture.h"
#include "pc_port/texture/texture_format.h"
#include "tests/support/console_texture_writer.h"
#include "tests/support/gl_fixture.h"

namespace {

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(TextureVerbose, UploadAndLoadLogsAreBounded) {
    ASSERT_TRUE(zbtest::gl_context());
    if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
    static int objects[30];
    testing::internal::CaptureStdout();
    for (int i = 0; i < 30; ++i) {
        const auto image = zbtest::tex::tile(4, 4, 16, [&](uint32_t, uint32_t) { return uint32_t(i); });
        pc_gx_init_tex_obj(&objects[i], image.data(), 4, 4, PC_TEX_RGB565, 0, 0, 0);
        pc_gx_load_tex_obj(&objects[i], 0);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, "[PC TexUpload]"), 12u);
    EXPECT_EQ(count(out, "[PC TexLoad]"), 20u);
    EXPECT_EQ(count(out, "[PC TexGen]"), 30u);
}

} // namespace
