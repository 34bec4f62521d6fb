// The debt notice's share, drawn from the sample disc's archive through the
// real graphics translator and read back from a GL context on a hidden
// window (under xvfb-run): at 7 % the tens pane shows the "0" picture's
// colour and the ones pane the "7" picture's, on the notice's plate. The 2D
// port is 640 x 480 over the whole window.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/sample_disc_result.h"
#include "tests/support/stand_in_system.h"
#include "wn/PayDept.h"

// The presentation's developer trace of 3D material packets, which the
// screens' libraries bring along: never on here.
bool pc_gx_q3d_trace_frame() { return false; }

namespace {

namespace rl = zbtest::result_layout;
namespace sc = zbtest::sample_colours;

bool payDeptTranslatorReady() {
    if (!zbtest::gl_context()) return false;
    if (!g_gx_backend.started) GXInit(nullptr, 0);
    return g_gx_backend.started;
}

std::array<uint8_t, 4> payDeptPixel(float x, float y) {
    const int px = std::min(int(x / 640.0f * float(zbtest::gl_width())), zbtest::gl_width() - 1);
    const int py = std::min(int((1.0f - y / 480.0f) * float(zbtest::gl_height())), zbtest::gl_height() - 1);
    return zbtest::gl_read_pixel(px, py);
}

bool near(const std::array<uint8_t, 4>& seen, const sc::Rgb& wanted) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(seen[size_t(i)]) - int(wanted[size_t(i)])) > 3) return false;
    return true;
}

TEST(PayDeptPixels, TheShareAtSevenPercentShowsItsTwoDigitsOnThePlate) {
    ASSERT_TRUE(payDeptTranslatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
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

    const std::vector<uint8_t> bytes = zbtest::result_pay_dept_rarc(0);
    void* image = std::aligned_alloc(32, (bytes.size() + 31) / 32 * 32);
    std::memcpy(image, bytes.data(), bytes.size());
    QKRArchive* archive = QKRArchive::mount(image, std::uint32_t(bytes.size()), nullptr, 1);
    ASSERT_NE(archive, nullptr);
    auto* scene = new wn::Screen::ScenePayDept();
    scene->copyDispMember(wn::Screen::DispPayDept(0, 7));
    auto* notice = new wn::Screen::ObjPayDept();
    scene->registObj(notice, archive);
    ASSERT_NE(notice->screen, nullptr);
    notice->screen->offsetX = notice->screen->offsetY = 0.0f;
    notice->screen->scaleX = notice->screen->scaleY = 1.0f;

    Graphics g;
    Q2DOrthoGraph ortho(0, 0, 640, 480, -1, 1);
    ortho.setPort();
    notice->screen->draw(g, ortho);
    pc_gx_flush_batch();
    pc_gl.glFinish();

    const float half = rl::kDigitSize / 2.0f;
    EXPECT_TRUE(near(payDeptPixel(rl::kTensX + half, rl::kDigitY + half), sc::payDeptDigit(0))) << "the tens";
    EXPECT_TRUE(near(payDeptPixel(rl::kOnesX + half, rl::kDigitY + half), sc::payDeptDigit(7))) << "the ones";
    EXPECT_TRUE(near(payDeptPixel(rl::kPlateX + 10.0f, rl::kPlateY + rl::kPlateHeight - 10.0f), sc::kPayDeptPlate))
        << "the plate";
    EXPECT_TRUE(near(payDeptPixel(20.0f, 20.0f), {0, 0, 0})) << "outside the notice";
    sys = nullptr;
}

} // namespace
