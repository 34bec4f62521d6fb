// A synthesized layout (a background, a picture and a line of text) loaded
// by name from an archive and drawn as one screen through the real graphics
// translator, read back from a GL context on a hidden window. The program
// holds this one test: the archive lives on a heap of the process, which
// from then on takes every allocation of it.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/scrn_writer.h"
#include "tests/support/timg_writer.h"

namespace {

// A 4 x 4 RGBA8 image of one colour: one tile, its alpha-red pairs first,
// then its green-blue pairs.
std::vector<uint8_t> solid_image(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> tile;
    for (int k = 0; k < 16; ++k) tile.insert(tile.end(), {255, r});
    for (int k = 0; k < 16; ++k) tile.insert(tile.end(), {g, b});
    zbtest::TimgFields f;
    f.width = 4, f.height = 4, f.format = 6;
    f.min_filter = f.mag_filter = 0;
    return zbtest::write_timg(f, tile);
}

// The pixel at logical screen coordinates (640 x 480 over the window).
std::array<uint8_t, 4> pixel(float x, float y) {
    pc_gx_flush_batch();
    pc_gl.glFinish();
    const int px = std::min(int(x / 640.0f * float(zbtest::gl_width())), zbtest::gl_width() - 1);
    const int py = std::min(int((1.0f - y / 480.0f) * float(zbtest::gl_height())), zbtest::gl_height() - 1);
    return zbtest::gl_read_pixel(px, py);
}

std::vector<uint8_t> layout() {
    zbtest::ScrnWriter w("blo1");
    w.inf1(640, 480, {0, 0, 160, 255});
    zbtest::Pic1Fields p;
    p.pane.tag = "pic", p.pane.x = 400, p.pane.y = 100, p.pane.width = 160, p.pane.height = 120;
    p.imageKind = 2, p.image = "red.bti";
    zbtest::Tbx1Fields t;
    t.pane.tag = "txt", t.pane.x = 40, t.pane.y = 300, t.pane.width = 400, t.pane.height = 60;
    t.fontKind = 2, t.font = "system.bfn";
    t.fontWidth = 48, t.fontHeight = 48;
    t.text = "HHHH";
    w.block(zbtest::write_pic1(p)).block(zbtest::write_tbx1(t)).mark("EXT1");
    return w.build();
}

TEST(Q2DScreenPixels, ALoadedScreenDrawsItsBackgroundPictureAndText) {
    ASSERT_TRUE(zbtest::gl_context()) << "needs a display with GL 3.3 (run under xvfb-run)";
    if (!g_gx_backend.started) GXInit(nullptr, 0);
    ASSERT_TRUE(g_gx_backend.started);
    pc_gx_reset_state();
    g_gx.bound_program = g_gx_backend.ubershader_program;
    g_gx_current_locations = pc_gx_ubershader_locations();
    pc_gx_set_checked_program(g_gx_backend.ubershader_program);
    pc_gl.glUseProgram(g_gx_backend.ubershader_program);
    zbtest::fake::reset_all();
    present2drec::reset();
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    zbtest::RarcWriter arcw("arc");
    arcw.root().dir("scrn", "SCRN").file("title.blo", layout());
    arcw.root().dir("timg", "TIMG").file("red.bti", solid_image(230, 20, 20));
    arcw.root()
        .dir("font", "FONT")
        .file("system.bfn", std::vector<uint8_t>(kQUTSystemFontResource.begin(), kQUTSystemFontResource.end()));
    const std::vector<uint8_t> archive = arcw.build();
    QKRHeap* root = heaptest::makeRoot(8u << 20);
    void* image = std::malloc(archive.size());
    std::memcpy(image, archive.data(), archive.size());
    QKRArchive* arc = QKRArchive::mount(image, uint32_t(archive.size()), root, 1);
    ASSERT_NE(arc, nullptr);
    {
        Q2DScreen screen;
        ASSERT_TRUE(screen.set("title.blo", 0, arc));
        auto* text = dynamic_cast<Q2DTextBox*>(screen.search(Q2DTagOf("txt")));
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->getFont(), nullptr);
        screen.draw(0, 0, nullptr);

        const auto background = pixel(20, 20);
        EXPECT_NEAR(background[2], 160, 2);
        EXPECT_NEAR(background[0], 0, 2);
        const auto picture = pixel(480, 160);
        EXPECT_NEAR(picture[0], 230, 3);
        EXPECT_NEAR(picture[1], 20, 3);
        // Somewhere along the text's first line the glyphs are lit over the
        // background.
        int lit = 0;
        for (float x = 40; x < 240; x += 2)
            for (float y = 300; y < 348; y += 4) lit += pixel(x, y)[1] > 100 ? 1 : 0;
        EXPECT_GT(lit, 5);
        const auto outside = pixel(600, 440);
        EXPECT_NEAR(outside[1], 0, 2) << "nothing but the background past the panes";
    }
    arc->unmount();
}

} // namespace
