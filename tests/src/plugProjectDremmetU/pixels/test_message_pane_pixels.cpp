// A layout's text-box pane showing the sample disc's message through its
// message callback, with the disc's font, through the real graphics
// translator, read back from a GL context on a hidden window (under
// xvfb-run). The 2D port is 640 x 480 over the whole window.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Graphics.h"
#include "Halvick/ScrollMsg.h"
#include "Z2QME/Mgr.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenCallBack.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/src/sysVTU/message/message_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/message_files.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/stand_in_system.h"

namespace mf = zbtest::message_files;

// The presentation's developer trace of 3D material packets, which the
// screens' libraries bring along: never on here.
bool pc_gx_q3d_trace_frame() { return false; }

namespace {

// The pane's box on the screen; the pane is placed by its centre.
constexpr float kBoxX = 100.0f, kBoxY = 100.0f, kBoxW = 400.0f, kBoxH = 100.0f;
constexpr GXColor kPaneColour = {60, 200, 90, 255};
// "0001_000": message 0 of the sample table's group 1, "Hello Zibbet".
constexpr std::uint64_t kHelloTag = 0x303030315F303030ull;

bool paneTranslatorReady() {
    if (!zbtest::gl_context()) return false;
    if (!g_gx_backend.started) GXInit(nullptr, 0);
    return g_gx_backend.started;
}

class MessagePanePixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(paneTranslatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
        pc_gx_reset_state();
        g_gx.bound_program = g_gx_backend.ubershader_program;
        g_gx_current_locations = pc_gx_ubershader_locations();
        pc_gx_set_checked_program(g_gx_backend.ubershader_program);
        pc_gl.glUseProgram(g_gx_backend.ubershader_program);
        zbtest::fake::reset_all();
        present2drec::reset();
        Z2QME::TRenderingProcessor::resetRubyBufferForTest();
        sys = zbtest::standInSystem(1.0f / 60.0f);
        pc_gl.glClearColor(0, 0, 0, 0);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The font resource where the disc's loads put it: 32-byte aligned.
        const std::vector<uint8_t> bytes = mf::blockFont();
        fontMemory = static_cast<uint8_t*>(std::aligned_alloc(32, (bytes.size() + 31) / 32 * 32));
        std::memcpy(fontMemory, bytes.data(), bytes.size());
        ASSERT_TRUE(font.load(fontMemory, uint32_t(bytes.size()), nullptr));
    }
    void TearDown() override {
        pc_gx_flush_batch();
        sys = nullptr;
        std::free(fontMemory);
    }
    static std::array<uint8_t, 4> pixel(float x, float y) {
        const int px = std::min(int(x / 640.0f * float(zbtest::gl_width())), zbtest::gl_width() - 1);
        const int py = std::min(int((1.0f - y / 480.0f) * float(zbtest::gl_height())), zbtest::gl_height() - 1);
        return zbtest::gl_read_pixel(px, py);
    }
    QUTResFont font;
    uint8_t* fontMemory = nullptr;
};

TEST_F(MessagePanePixels, ACentreBasedPaneShowsItsMessageInsideItsBox) {
    msgtest::Tables tables({mf::sampleTable()}, mf::sampleColours());
    Z2QME::TRenderingProcessor renderer(&tables.reference);
    renderer.setFont(&font);
    renderer.setRubyFont(&font);

    Z2DScreen::Mgr screen;
    screen.setColor({0, 0, 0, 0}); // a layout without a background fill
    auto* box = new Q2DTextBox(0x68656C6C6Full, Q2DBox{0.0f, 0.0f, kBoxW, kBoxH}, nullptr, "its own text", 0xFFFF,
                               Q2DTextBox::kLeftOrTop, Q2DTextBox::kLeftOrTop);
    screen.appendChild(box);
    box->setBasePosition(4);
    box->place(Q2DBox{-kBoxW / 2.0f, -kBoxH / 2.0f, kBoxW / 2.0f, kBoxH / 2.0f});
    box->setTranslation(kBoxX + kBoxW / 2.0f, kBoxY + kBoxH / 2.0f);
    box->setFontSize(float(mf::kGlyphCell), float(mf::kGlyphAscent + mf::kGlyphDescent));
    box->setCharColor(kPaneColour);
    box->setGradColor(kPaneColour);
    box->setUserInfo(kHelloTag);
    dr::Screen::setCallBack_Message(&screen);
    ASSERT_NE(screen.callbacks.child, nullptr);
    auto* callback = static_cast<dr::Screen::CallBack_Message*>(screen.callbacks.child);
    callback->renderer = &renderer; // the 2D library's renderer would need the disc's manager

    Graphics g;
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    ortho.setPort();
    screen.draw(g, ortho);
    pc_gx_flush_batch();
    pc_gl.glFinish();

    EXPECT_FLOAT_EQ(callback->offsetX, kBoxW / 2.0f);
    EXPECT_FLOAT_EQ(callback->offsetY, kBoxH / 2.0f);
    // The block font fills its glyph cells: the first letter's cell is lit in
    // the pane's colour at the box's top-left corner.
    const auto inText = pixel(kBoxX + 4.0f, kBoxY + 6.0f);
    EXPECT_NEAR(inText[0], kPaneColour.r, 2);
    EXPECT_NEAR(inText[1], kPaneColour.g, 2);
    EXPECT_NEAR(inText[2], kPaneColour.b, 2);
    const zbtest::LitPixels lit = zbtest::lit_pixels(zbtest::gl_read_picture(), kBoxX, kBoxY, kBoxW, kBoxH);
    EXPECT_GT(lit.lit, 0);
    EXPECT_EQ(lit.outside, 0);
    delete callback;
    screen.callbacks.child = nullptr;
}

// The scroll message (the card reader's explanation, the books'
// description) on a text box of the layout: the game's message manager's
// tables and font, a few frames for its letters to come in, then the draw
// through a perspective port shows them inside the box.
TEST_F(MessagePanePixels, AScrollMessageShowsItsLettersInsideItsBox) {
    msgtest::Tables tables({mf::sampleTable()}, mf::sampleColours());
    Z2QME::Mgr messages{Z2QME::Mgr::Empty{}};
    messages.reference = &tables.reference;
    messages.container = &tables.container;
    messages.font = &font;
    Z2QME::Mgr* heldMgr = Z2QME::mgr;
    Z2QME::mgr = &messages;

    Z2DScreen::Mgr screen;
    screen.setColor({0, 0, 0, 0});
    auto* box = new Q2DTextBox(0x7363726F6C6Cull, Q2DBox{0.0f, 0.0f, kBoxW, kBoxH}, nullptr, "", 0xFFFF,
                               Q2DTextBox::kLeftOrTop, Q2DTextBox::kLeftOrTop);
    screen.appendChild(box);
    box->setTranslation(kBoxX, kBoxY);
    box->setFontSize(float(mf::kGlyphCell), float(mf::kGlyphAscent + mf::kGlyphDescent));
    box->setCharColor(kPaneColour);
    box->setGradColor(kPaneColour);
    box->setUserInfo(kHelloTag);
    auto* message = new Halvick::TCallbackScrollMsg;
    screen.addCallBackPane(box, message);
    message->setTextBox();
    message->reset();
    // Through the perspective port the card reader's screen draws with,
    // whose view places the panes.
    Graphics g;
    for (int frame = 0; frame < 60; ++frame) screen.update();
    g.perspGraph.setPort();
    screen.draw(g, g.perspGraph);
    pc_gx_flush_batch();
    pc_gl.glFinish();

    const zbtest::LitPixels lit = zbtest::lit_pixels(zbtest::gl_read_picture(), kBoxX, kBoxY, kBoxW, kBoxH);
    EXPECT_GT(lit.lit, 0) << "no letter of the scroll message is drawn";
    EXPECT_EQ(lit.outside, 0);
    delete message;
    screen.callbacks.child = nullptr;
    Z2QME::mgr = heldMgr;
}

} // namespace
