// A few draws of the 2D library through the real graphics translator's
// immediate-mode path, read back from a GL context on a hidden window: a
// translucent box, a two-texture picture and a widened perspective fill. The
// presentation's mapping is the translator's test fake (the window's whole
// viewport), so the projection alone decides where the logical screen lands.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <vector>

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DPictureEx.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/Q2D/Q2DWindow.h"
#include "QSystem/QSupport/QSUInputStream.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/font_writer.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/layout_record_writer.h"
#include "tests/support/timg_writer.h"

namespace {

bool translator_ready() {
    if (!zbtest::gl_context()) return false;
    if (!g_gx_backend.started) GXInit(nullptr, 0);
    return g_gx_backend.started;
}

class Q2DPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(translator_ready()) << "needs a display with GL 3.3 (run under xvfb-run)";
        pc_gx_reset_state();
        g_gx.bound_program = g_gx_backend.ubershader_program;
        g_gx_current_locations = pc_gx_ubershader_locations();
        pc_gx_set_checked_program(g_gx_backend.ubershader_program);
        pc_gl.glUseProgram(g_gx_backend.ubershader_program);
        zbtest::fake::reset_all();
        present2drec::reset();
        Q2DPerspGraph::resetWideState();
        pc_gl.glClearColor(0, 0, 0, 0);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        pc_gx_flush_batch();
        Q2DPerspGraph::resetWideState();
    }
    // The pixel at a fraction of the window's width and height (from the top).
    static std::array<uint8_t, 4> pixel(float fx, float fy) {
        pc_gx_flush_batch();
        pc_gl.glFinish();
        const int x = std::min(int(fx * float(zbtest::gl_width())), zbtest::gl_width() - 1);
        const int y = std::min(int((1.0f - fy) * float(zbtest::gl_height())), zbtest::gl_height() - 1);
        return zbtest::gl_read_pixel(x, y);
    }
};

TEST_F(Q2DPixels, TranslucentBoxBlendsItsColourAndAlpha) {
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    ortho.setPort();
    Q2DFillBox(0, 0, 640, 480, GXColor{40, 40, 40, 255});
    Q2DFillBox(0, 0, 320, 480, GXColor{240, 120, 0, 128});
    const auto blended = pixel(0.25f, 0.5f);
    EXPECT_NEAR(blended[0], 240 * 128 / 255 + 40 * 127 / 255, 2);
    EXPECT_NEAR(blended[1], 120 * 128 / 255 + 40 * 127 / 255, 2);
    EXPECT_NEAR(blended[2], 40 * 127 / 255, 2);
    EXPECT_NEAR(blended[3], 128 * 128 / 255 + 255 * 127 / 255, 2) << "alpha blends by the same factors";
    const auto plain = pixel(0.75f, 0.5f);
    EXPECT_NEAR(plain[0], 40, 1) << "the right half is only the opaque box";
    EXPECT_EQ(plain[3], 255);
}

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

TEST_F(Q2DPixels, TwoTexturePictureMixesByItsRatios) {
    const std::vector<uint8_t> a = solid_image(255, 0, 0);
    const std::vector<uint8_t> b = solid_image(0, 0, 255);
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    ortho.setPort();
    Q2DPicture pic(reinterpret_cast<const QUTImageHeader*>(a.data()));
    ASSERT_TRUE(pic.appendTexture(reinterpret_cast<const QUTImageHeader*>(b.data()), 3.0f));
    // Texture 1 weighs 3 against 1: k0 = trunc(0.75 x 255) = 191.
    pic.draw(0.0f, 0.0f, 640.0f, 480.0f, false, false, false);
    const auto px = pixel(0.5f, 0.5f);
    EXPECT_NEAR(px[0], 255 - 191, 3);
    EXPECT_NEAR(px[2], 191, 3);
    EXPECT_NEAR(px[1], 0, 1);
}

TEST_F(Q2DPixels, WidenedPerspectiveFillCoversTheWholeWidth) {
    present2drec::record().aspect = 16.0f / 9.0f;
    Q2DPerspGraph persp;
    persp.setBounds(0, 0, 640, 480);
    persp.setPerspective(60, 10, 5000);
    persp.setPort();
    ASSERT_GT(Q2DPerspGraph::sWideFactor, 1.0f);
    persp.setColor(GXColor{0, 200, 0, 255});
    persp.fillBox(Q2DBox{100, 0, 640, 480});
    // The logical screen is the middle 3/4 of the wide picture: 100..640
    // lands at 0.24..0.875 of its width.
    EXPECT_EQ(pixel(0.01f, 0.5f)[1], 0) << "a box narrower than the port is not pushed out";
    EXPECT_EQ(pixel(0.2f, 0.5f)[1], 0);
    EXPECT_EQ(pixel(0.3f, 0.5f)[1], 200);
    EXPECT_EQ(pixel(0.85f, 0.5f)[1], 200);
    EXPECT_EQ(pixel(0.9f, 0.5f)[1], 0);
    persp.fillBox(Q2DBox{0, 0, 640, 480});
    EXPECT_EQ(pixel(0.005f, 0.5f)[1], 200) << "pushed out to the wide picture's left edge";
    EXPECT_EQ(pixel(0.995f, 0.5f)[1], 200);
    EXPECT_EQ(present2drec::record().fullScissorHolds, (std::vector<bool>{true, false}));
}

TEST_F(Q2DPixels, TwoTextureMaterialPictureBlendsByNormalisedWeights) {
    const std::vector<uint8_t> a = solid_image(255, 0, 0);
    const std::vector<uint8_t> b = solid_image(0, 0, 255);
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    ortho.setPort();
    Q2DPictureEx pic(reinterpret_cast<const QUTImageHeader*>(a.data()), Q2DPictureEx::kDefaultMaterialFlags);
    ASSERT_TRUE(pic.appendTexture(reinterpret_cast<const QUTImageHeader*>(b.data()), 3.0f));
    // Weights trunc(255 / 4) = 63 and trunc(3 x 255 / 4) = 191, summed.
    pic.draw(0.0f, 0.0f, 640.0f, 480.0f, false, false, false);
    const auto px = pixel(0.5f, 0.5f);
    EXPECT_NEAR(px[0], 63, 3);
    EXPECT_NEAR(px[2], 191, 3);
    EXPECT_NEAR(px[1], 0, 1);
}

// A one-byte font whose only glyph, 'A', fills its 8 x 8 cell with white.
std::vector<uint8_t> block_font() {
    zbtest::FontWriter::Sheets s;
    s.first = 0, s.last = 0, s.cell_width = 8, s.cell_height = 8;
    s.sheet_size = 32, s.format = 0, s.columns = 1, s.rows = 1, s.sheet_width = 8, s.sheet_height = 8;
    s.images = {std::vector<uint8_t>(32, 0xFF)};
    return zbtest::FontWriter()
        .inf1(QUTFont::kOneByte, 8, 0, 8, 8, 0)
        .wid1(0, {{0, 8}})
        .gly1(s)
        .map1(QUTResFont::kMapLinear, 'A', 'A', {})
        .build();
}

TEST_F(Q2DPixels, MaterialTextBoxDrawsItsGlyphThroughTheMaterial) {
    std::vector<uint8_t> font = block_font();
    Q2DMaterial materials[1];
    materials[0].setTevBlock(new Q2DTevBlock2());
    materials[0].getTexGenBlock()->setTexGenNum(1);
    ASSERT_TRUE(materials[0].getTevBlock()->setFont(static_cast<const void*>(font.data())));
    zbtest::Tbx2Fields f;
    f.material = 0, f.text = "A";
    f.pane.width = 640, f.pane.height = 480;
    f.fontWidth = 320, f.fontHeight = 240;
    f.charColor = f.gradColor = {0, 220, 0, 255};
    const std::vector<uint8_t> record = zbtest::write_tbx2(f);
    QSUMemoryInputStream in(record.data(), int32_t(record.size()));
    Q2DTextBoxEx box(nullptr, in, 0u, materials, 1u);
    ASSERT_TRUE(box.setBlackWhite({0, 0, 0, 0}, {255, 255, 255, 255})); // texture times vertex colour
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    ortho.setPort();
    box.calcMtx();
    box.drawSelf(0.0f, 0.0f);
    // The glyph's cell covers the top-left quarter of the screen.
    const auto inside = pixel(0.25f, 0.25f);
    EXPECT_NEAR(inside[1], 220, 3);
    EXPECT_NEAR(inside[0], 0, 1);
    EXPECT_EQ(pixel(0.75f, 0.75f)[1], 0);
}

TEST_F(Q2DPixels, WindowFrameAtItsMinimumSizeShowsItsFourCorners) {
    const std::vector<uint8_t> tl = solid_image(255, 0, 0), tr = solid_image(0, 255, 0);
    const std::vector<uint8_t> bl = solid_image(0, 0, 255), br = solid_image(255, 255, 0);
    const auto tex = [](const std::vector<uint8_t>& b) {
        return new QUTTexture(reinterpret_cast<const QUTImageHeader*>(b.data()), uint8_t(0));
    };
    // Four 4 x 4 corners give a minimum of 8 x 8: the logical screen is 8 x 8
    // here, so each corner fills a quarter of the window.
    class Built : public Q2DWindow {
    public:
        Built(QUTTexture* a, QUTTexture* b, QUTTexture* c, QUTTexture* d) {
            mCorners[0] = a, mCorners[1] = b, mCorners[2] = c, mCorners[3] = d;
            initInfo();
        }
    } window(tex(tl), tex(tr), tex(bl), tex(br));
    ASSERT_EQ(window.getMinWidth(), 8);
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    ortho.setOrthoBox(Q2DBox{0, 0, 8, 8}, -1, 1);
    ortho.setPort();
    window.drawAt(0, 0, 8, 8);
    const auto at = [](float fx, float fy) { return pixel(fx, fy); };
    EXPECT_EQ(at(0.2f, 0.2f)[0], 255);
    EXPECT_EQ(at(0.2f, 0.2f)[1], 0);
    EXPECT_EQ(at(0.8f, 0.2f)[1], 255);
    EXPECT_EQ(at(0.8f, 0.2f)[0], 0);
    EXPECT_EQ(at(0.2f, 0.8f)[2], 255);
    EXPECT_EQ(at(0.8f, 0.8f)[0], 255);
    EXPECT_EQ(at(0.8f, 0.8f)[1], 255);
    // One pixel short of the minimum draws nothing of it.
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    window.drawAt(0, 0, 7, 8);
    EXPECT_EQ(at(0.2f, 0.2f)[0], 0);
}

} // namespace
