// The sunset warning's white wipe drawn through the real graphics
// translator and read back from a GL context (under xvfb-run), on the
// sample disc's HUD archive in a scene holding the ground HUD's member: the
// white box shows white where the wipe has reached and the glow still warms
// the sun beyond its edge.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "FrameTiming.h"
#include "Graphics.h"
#include "Halvick/HurryUp2D.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "Screen/DispMembers.h"
#include "dr/hooks/halvick.h"
#include "tests/src/plugProjectHalvickU/screens/ground_hud_scene.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/scene_pixels.h"

namespace {

using ::dr::Screen::DispMemberGround;
using hudtest::HoldingScene;
using hudtest::mountGroundHud;
namespace hud = zbtest::hud_layout;

// The pixel at a share of the white box's width, in its middle row (the
// hidden window has a pixel for every 10 x 7.5 of the layout).
std::array<uint8_t, 4> acrossTheWhite(float share) {
    std::array<uint8_t, 4> seen{};
    const float x = zbtest::scene_pixels::tunedX(hud::kHurrySunX + share * hud::kHurrySize);
    const float y = zbtest::scene_pixels::tunedY(hud::kHurryY + hud::kHurrySize / 2.0f);
    EXPECT_TRUE(zbtest::scene_pixels::pixelInBox(x - 8.0f, y - 8.0f, 16.0f, 16.0f, seen)) << share;
    return seen;
}

bool white(const std::array<uint8_t, 4>& c) { return c[0] >= 235 && c[1] >= 235 && c[2] >= 235; }
// The glow's warm yellow, under the disc's thin white.
bool warm(const std::array<uint8_t, 4>& c) { return c[0] >= 240 && c[1] >= 120 && c[2] <= 200; }

} // namespace

// Sixty counted frames into the white step the white has reached 120 of
// 255: the left of the box, well short of the edge, is the white box's
// white (not the black of the alpha quads), the right still the glow's.
TEST(HurryUpPixels, TheWipeShowsWhiteWhereItHasReachedAndTheGlowBeyond) {
    ASSERT_TRUE(zbtest::scene_pixels::translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    // A heap of its own, smaller than a scene run's: the program's root heap
    // keeps every case's.
    QKRHeap* heap = QKRExpHeap::create(4u << 20, zbtest::scene_pixels::programRootHeap(), false);
    heap->becomeCurrentHeap();
    sys = zbtest::standInSystem(1.0f / 60.0f);
    QKRArchive* archive = mountGroundHud(heap);
    ASSERT_NE(archive, nullptr);
    DispMemberGround day;
    day.hurryUp.warningPoint = day.hurryUp.ratio = 0.5f;
    auto* scene = new HoldingScene();
    scene->copyDispMember(day);
    auto* hurry = dynamic_cast<Halvick::THurryUp2D*>(hvk_make_hud_obj("HurryUp2D"));
    ASSERT_NE(hurry, nullptr);
    scene->add(hurry, archive);
    hurry->start(nullptr);
    hurry->setPhase(Halvick::THurryUp2D::kPhaseGlow, 0.0f);
    hurry->setPhase(Halvick::THurryUp2D::kPhaseWhite, 60.0f);
    // The screen's fade comes in while the day's time stands still.
    frame_timing::setForTest(0.5f, true);
    for (int i = 0; i < 60; ++i) hurry->update();
    ASSERT_EQ(hurry->fadeAlpha, 1.0f);
    ASSERT_EQ(hurry->whitePane->whiteAlpha, 120);

    pc_gl.glClearColor(0, 0, 1, 1);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Graphics gfx;
    hurry->draw(gfx);
    pc_gx_flush_batch();
    pc_gl.glFinish();
    for (float share : {0.15f, 0.3f}) {
        const std::array<uint8_t, 4> c = acrossTheWhite(share);
        EXPECT_TRUE(white(c)) << share << ": " << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
    }
    for (float share : {0.7f, 0.85f}) {
        const std::array<uint8_t, 4> c = acrossTheWhite(share);
        EXPECT_TRUE(warm(c)) << share << ": " << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
    }
    sys = nullptr;
    QKRHeap::getRootHeap()->becomeCurrentHeap();
}
