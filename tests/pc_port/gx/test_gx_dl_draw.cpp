// A display list draws what the same primitive sent vertex by vertex draws.
#include <array>
#include <vector>

#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/pc_port/gx/gx_draw_test.h"
#include "tests/support/display_list_writer.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_fixture.h"

using gxtest::GxDrawTest;

namespace {

struct Corner {
    float x, y;
    GXColor c;
};

// A quad over the left three quarters of the target, one colour per corner.
const Corner kQuad[4] = {
    {-1, -1, {255, 0, 0, 255}}, {0.5f, -1, {0, 255, 0, 255}}, {0.5f, 1, {0, 0, 255, 255}}, {-1, 1, {255, 255, 0, 255}}};

std::vector<std::array<uint8_t, 4>> sample_pixels() {
    pc_gl.glFinish();
    std::vector<std::array<uint8_t, 4>> out;
    const int w = zbtest::gl_width(), h = zbtest::gl_height();
    // A grid of 4 by 4 points at odd eighths of the target, row by row. The quad ends at x = 0.5,
    // which is 6/8 of the width, so the first three columns lie inside it and the fourth, at 7/8,
    // outside.
    for (int fy : {1, 3, 5, 7})
        for (int fx : {1, 3, 5, 7}) out.push_back(zbtest::gl_read_pixel(w * fx / 8, h * fy / 8));
    return out;
}

// Clears alpha to 0 as well, so an undrawn pixel differs from a corner colour, and clears depth so
// the first quad cannot hide the second.
void clear() {
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace

TEST_F(GxDrawTest, QuadFromADisplayListMatchesTheImmediateQuad) {
    gxtest::use_positions_and_colors();
    GXBegin(GX_PRIM_QUADS, 0, 4);
    for (const Corner& k : kQuad) {
        GXPosition3f(k.x, k.y, 0);
        GXColor4u8(k.c.r, k.c.g, k.c.b, k.c.a);
    }
    GXEnd();
    // The primitive waits in the batch until it is flushed; sampling before that would read the
    // target without the quad.
    pc_gx_flush_batch();
    const auto immediate = sample_pixels();

    clear();
    zbtest::DisplayListWriter w;
    w.primitive(GX_PRIM_QUADS, 0, 4);
    for (const Corner& k : kQuad) w.xyz(k.x, k.y, 0).rgba(k.c.r, k.c.g, k.c.b, k.c.a);
    w.pad32();
    GXCallDisplayList(w.bytes().data(), w.size());
    pc_gx_flush_batch();
    const auto listed = sample_pixels();

    // Equality alone would also hold if neither path drew a thing, hence the two checks on single
    // samples below.
    EXPECT_EQ(listed, immediate);
    EXPECT_NE(immediate[0], (std::array<uint8_t, 4>{0, 0, 0, 0})); // the quad was drawn
    EXPECT_EQ(immediate[3][0], 0);                                 // and not right of x = 0.5
}

TEST_F(GxDrawTest, DepthModeFromAListReachesGl) {
    gltest::install();
    // Empties the record, so what is found below comes from the list. No primitive is sent: the
    // load itself must reach GL.
    gltest::clear();
    zbtest::DisplayListWriter w;
    w.bp(0x40, 0x000017);
    GXCallDisplayList(w.bytes().data(), w.size());
    const gltest::GlCall* func = gltest::find("glDepthFunc");
    ASSERT_NE(func, nullptr);
    EXPECT_EQ(func->ints[0], GL_LEQUAL);
    const gltest::GlCall* mask = gltest::find("glDepthMask");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->ints[0], GL_TRUE);
    const gltest::GlCall* enable = gltest::find("glEnable");
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(enable->ints[0], GL_DEPTH_TEST);
}
