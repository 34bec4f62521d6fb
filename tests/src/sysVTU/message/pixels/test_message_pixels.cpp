// The sample disc's messages drawn through the game's message control with
// the disc's font, through the real graphics translator, read back from a GL
// context on a hidden window (under xvfb-run). The 2D port is 640 x 480 over
// the whole window.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/src/sysVTU/message/message_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/vr_controls.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/message_files.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/stand_in_system.h"

namespace mf = zbtest::message_files;

namespace {

constexpr float kBoxX = 100.0f, kBoxY = 100.0f, kBoxW = 400.0f, kBoxH = 100.0f;
constexpr GXColor kTextColour = {200, 60, 60, 255};

bool translatorReady() {
    if (!zbtest::gl_context()) return false;
    if (!g_gx_backend.started) GXInit(nullptr, 0);
    return g_gx_backend.started;
}

class MessagePixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
        pc_gx_reset_state();
        g_gx.bound_program = g_gx_backend.ubershader_program;
        g_gx_current_locations = pc_gx_ubershader_locations();
        pc_gx_set_checked_program(g_gx_backend.ubershader_program);
        pc_gl.glUseProgram(g_gx_backend.ubershader_program);
        zbtest::fake::reset_all();
        present2drec::reset();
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
    // Draws message (1, index), or the message a tag names, revealed whole,
    // in the 640 x 480 port.
    void drawMessage(uint16_t index, const char* tag = nullptr) {
        msgtest::Tables tables({mf::sampleTable()}, mf::sampleColours());
        msgtest::Control<Z2QME::TSeqProcNoSeq> control(&tables);
        control.setFont(&font);
        control.rendering()->setTextBox(kBoxW, kBoxH);
        control.setTextOrigin(int(kBoxX), int(kBoxY));
        control.rendering()->defaultTop = control.rendering()->defaultBottom = kTextColour;
        Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
        ortho.setPort();
        ASSERT_TRUE(tag ? control.setMessageTag(tag) : control.setMessageCode(mf::kGroup, index));
        control.update();
        control.draw(nullptr);
        pc_gx_flush_batch();
        pc_gl.glFinish();
    }
    // The window's pixel under a point of the port.
    static std::array<uint8_t, 4> pixel(float x, float y) {
        const int px = std::min(int(x / 640.0f * float(zbtest::gl_width())), zbtest::gl_width() - 1);
        const int py = std::min(int((1.0f - y / 480.0f) * float(zbtest::gl_height())), zbtest::gl_height() - 1);
        return zbtest::gl_read_pixel(px, py);
    }
    QUTResFont font;
    uint8_t* fontMemory = nullptr;
};

TEST_F(MessagePixels, TextLiesInsideItsBoxInTheBoxColour) {
    drawMessage(0, "0001_00");
    const auto inText = pixel(kBoxX + 4.0f, kBoxY + 6.0f);
    EXPECT_NEAR(inText[0], kTextColour.r, 2);
    EXPECT_NEAR(inText[1], kTextColour.g, 2);
    EXPECT_NEAR(inText[2], kTextColour.b, 2);
    // Every lit pixel of the window lies inside the box.
    const zbtest::LitPixels lit = zbtest::lit_pixels(zbtest::gl_read_picture(), kBoxX, kBoxY, kBoxW, kBoxH);
    EXPECT_GT(lit.lit, 0);
    EXPECT_EQ(lit.outside, 0);
}

TEST_F(MessagePixels, ABoundButtonNameIsDrawnInTheButtonsColour) {
    auto& vr = zbtest::fake::host::vr_controls();
    vr.vr_glyph = true;
    vr.vr_glyph_text = "Q";
    drawMessage(1);
    const auto name = pixel(kBoxX + 4.0f, kBoxY + 6.0f);
    EXPECT_NEAR(name[0], 90, 2);
    EXPECT_NEAR(name[1], 215, 2);
    EXPECT_NEAR(name[2], 90, 2);
    // " go" after it, in the box's colour.
    const auto after = pixel(kBoxX + 16.0f * 2 + 4.0f, kBoxY + 6.0f);
    EXPECT_NEAR(after[0], kTextColour.r, 2);
}

} // namespace

#include "QSystem/QUtility/QUTTexture.h"
#include "Z2QME/Mgr.h"

namespace {

// A manager holding the button pictures alone, made from the disc's picture
// files (the manager loads them from its archives, tested on its own).
struct ButtonsOnly {
    Z2QME::Mgr manager{Z2QME::Mgr::Empty{}};
    std::vector<std::vector<uint8_t>> files;
    QUTTexture textures[11];
    QUTTexture* pointers[11] = {};
    ButtonsOnly() {
        for (int i = 0; i < 11; ++i) {
            files.push_back(mf::buttonPicture(i));
            auto* header = reinterpret_cast<QUTImageHeader*>(files.back().data());
            EXPECT_TRUE(textures[i].storeImage(header, uint32_t(files.back().size()), std::uint8_t(0)));
            pointers[i] = &textures[i];
        }
        manager.buttonCount = 11;
        manager.buttons = pointers;
    }
};

// Without a bound name the button's picture is drawn: picture 0 is black,
// which its tint turns to the A button's green, under the white-to-grey
// gradient.
TEST_F(MessagePixels, AnUnboundButtonShowsItsTintedPicture) {
    ButtonsOnly buttons;
    auto& vr = zbtest::fake::host::vr_controls();
    vr.vr_glyph = true;
    vr.vr_glyph_text = ""; // bound to nothing
    drawMessage(1);
    // The picture stands on the base line's descent, 32 high.
    const float bottom = kBoxY + float(mf::kGlyphAscent) + float(mf::kGlyphDescent);
    const auto top = pixel(kBoxX + 16.0f, bottom - 30.0f);
    EXPECT_NEAR(top[0], 0, 3);
    EXPECT_NEAR(top[1], 166, 3);
    EXPECT_NEAR(top[2], 0, 3);
    // Near the bottom the gradient has darkened it towards 205 / 255.
    const auto low = pixel(kBoxX + 16.0f, bottom - 4.0f);
    EXPECT_NEAR(low[1], 166.0f * (255.0f - 50.0f * 28.0f / 32.0f) / 255.0f, 6.0f);
    EXPECT_LT(low[1], top[1] - 15);
}

} // namespace
