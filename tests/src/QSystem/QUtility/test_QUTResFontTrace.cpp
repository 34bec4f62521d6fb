// The resource font hands every glyph it draws to the presentation's glyph
// trace: its codes, sheet cell, texture and quad.
#include <cstdint>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTResFont.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/present_2d_recorder.h"

namespace {

TEST(QUTResFontTrace, EachGlyphDrawnIsTraced) {
    QUTResFont font(kQUTSystemFontResource.data(), nullptr);
    gxrec::reset();
    present2drec::reset();
    font.drawString(100.0f, 50.0f, 12.0f, 12.0f, "Aj", 2, true);
    const auto& glyphs = present2drec::record().glyphs;
    ASSERT_EQ(glyphs.size(), 2u);
    // 'A' is glyph 33, cell (33, 0) of the one 512 x 64 sheet; 'j' (74) is
    // on row 1, column 32.
    const PcGxFontGlyph& a = glyphs[0];
    EXPECT_EQ(a.char_code, 'A');
    EXPECT_EQ(a.code, 33);
    EXPECT_EQ(a.page, 0);
    EXPECT_EQ(a.tex_page_index, 0);
    EXPECT_EQ(a.row, 0);
    EXPECT_EQ(a.column, 33);
    EXPECT_EQ(a.page_data, kQUTSystemFontResource.data() + 352);
    EXPECT_NE(a.texture_object, nullptr);
    const std::uint16_t uv[4] = {25344, 0, 26112, 6144};
    const float pos[4] = {100, 38, 112, 50};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.uv[i], uv[i]) << i;
        EXPECT_FLOAT_EQ(a.pos[i], pos[i]) << i;
    }
    const PcGxFontGlyph& j = glyphs[1];
    EXPECT_EQ(j.char_code, 'j');
    EXPECT_EQ(j.code, 74);
    EXPECT_EQ(j.row, 1);
    EXPECT_EQ(j.column, 32);
    EXPECT_EQ(j.texture_object, a.texture_object);
    EXPECT_FLOAT_EQ(j.pos[0], 112.0f);
}

} // namespace
