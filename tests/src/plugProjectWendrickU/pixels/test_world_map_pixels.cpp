// The world map window's body fade, drawn from the sample disc's archive
// through the real graphics translator and read back from a GL context on a
// hidden window (under xvfb-run): the fade's alpha reaches every pane below
// the rows it lists, so a row's plate blends into the window's plate by the
// fade's step and shows its own colour once the fade is in.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Graphics.h"
#include "Screen/DispMember.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "Z2DScreen/Z2DScreen.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gx_translator.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/sample_disc_world_map.h"
#include "tests/support/scene_pixels.h"
#include "tests/support/stand_in_system.h"
#include "wn/ScreenUtil.h"
#include "wn/WorldMapInfo.h"

namespace {

namespace wl = zbtest::world_map_layout;
namespace sc = zbtest::sample_colours;

std::array<uint8_t, 4> worldMapPixel(float x, float y) {
    const int px = std::min(int(x / 640.0f * float(zbtest::gl_width())), zbtest::gl_width() - 1);
    const int py = std::min(int((1.0f - y / 480.0f) * float(zbtest::gl_height())), zbtest::gl_height() - 1);
    return zbtest::gl_read_pixel(px, py);
}

// The row's plate at the alpha over the window's plate.
sc::Rgb blended(const sc::Rgb& over, const sc::Rgb& under, int alpha) {
    sc::Rgb out{};
    for (size_t i = 0; i < 3; ++i) out[i] = uint8_t((int(over[i]) * alpha + int(under[i]) * (255 - alpha)) / 255);
    return out;
}

bool near(const std::array<uint8_t, 4>& seen, const sc::Rgb& wanted, int tolerance) {
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(int(seen[i]) - int(wanted[i])) > tolerance) return false;
    return true;
}

TEST(WorldMapPixels, TheWindowsRowsBlendInByTheFadesStep) {
    ASSERT_TRUE(zbtest::gx_translator_ready()) << "needs a display with GL 3.3 (run under xvfb-run)";
    zbtest::fake::reset_all();
    present2drec::reset();
    sys = zbtest::standInSystem(1.0f / 60.0f);
    // The window's layout, its fade and its panes' lists live on a heap, as
    // on the map's heap in the game: the program's, which the scene cases
    // share.
    zbtest::scene_pixels::programRootHeap()->becomeCurrentHeap();

    const std::vector<uint8_t> bytes = zbtest::world_map_rarc();
    void* image = std::aligned_alloc(32, (bytes.size() + 31) / 32 * 32);
    std::memcpy(image, bytes.data(), bytes.size());
    QKRArchive* archive = QKRArchive::mount(image, std::uint32_t(bytes.size()), nullptr, 1);
    ASSERT_NE(archive, nullptr);
    Z2DScreen::Mgr_tuning* info =
        wn::Screen::wnUtilLoadLayout(archive, "world_map_info.blo", 0x40000, "test", __LINE__);
    info->offsetX = info->offsetY = 0.0f;
    info->scaleX = info->scaleY = 1.0f;
    wn::Screen::wnUtilFadePaneWM* fade = wn::Screen::setFadePaneWM(info, ::Screen::tag("Ncave0"));
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(fade->addPane(info->search(::Screen::tag("Ngrand"))));
    fade->setAlpha(0);
    fade->state = wn::Screen::wnUtilFadePane::kFadingIn;

    // Updates of the fade from alpha 0, and the alpha they reach.
    struct Case {
        int updates;
        int alpha;
    };
    const Case cases[] = {{0, 0}, {8, 128}, {8, 255}};
    Graphics g;
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    const float rowX = wl::kInfoX + 40.0f, rowY = wl::kInfoSurfaceY + wl::kInfoRowHeight / 2.0f;
    const float caveY = wl::kInfoCaveY + wl::kInfoRowHeight / 2.0f;
    for (const Case& c : cases) {
        for (int i = 0; i < c.updates; ++i) info->update();
        EXPECT_EQ(int(fade->alpha), c.alpha);
        pc_gl.glClearColor(0, 0, 0, 0);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ortho.setPort();
        info->draw(g, ortho);
        pc_gx_flush_batch();
        pc_gl.glFinish();
        const sc::Rgb wanted = blended(sc::kWorldMapInfoRow, sc::kWorldMapInfo, c.alpha);
        EXPECT_TRUE(near(worldMapPixel(rowX, rowY), wanted, 4)) << "the surface row at alpha " << c.alpha;
        EXPECT_TRUE(near(worldMapPixel(rowX, caveY), wanted, 4)) << "the first cave row at alpha " << c.alpha;
        EXPECT_TRUE(near(worldMapPixel(wl::kInfoX - 5.0f, rowY), sc::kWorldMapInfo, 3)) << "the window's own plate";
    }
    EXPECT_EQ(fade->state, wn::Screen::wnUtilFadePane::kShown);
    sys = nullptr;
}

} // namespace
