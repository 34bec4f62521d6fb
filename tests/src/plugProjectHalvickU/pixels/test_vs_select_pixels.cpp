// The battle select's dive picture drawn through the real graphics
// translator and read back from a GL context (under xvfb-run): the sample
// disc's striped first stage, a landed pod's silhouette and the heat haze
// over them. The stripes stand where the picture puts them everywhere but
// inside the silhouette, where the haze has moved them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Graphics.h"
#include "Halvick/VsSelect2D.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Z2DScreen/Z2DScreen.h"
#include "tests/support/sample_disc_selects.h"
#include "tests/support/scene_pixels.h"
#include "tests/support/vs_select_archives.h"

namespace {

namespace sc = zbtest::sample_colours;

bool seenNear(const std::array<uint8_t, 4>& seen, const sc::Rgb& colour) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(seen[size_t(i)]) - int(colour[size_t(i)])) > 12) return false;
    return true;
}

using Frame = std::vector<std::array<uint8_t, 4>>;

// The area's picture composed for the pods, read back pixel by pixel.
Frame composed(Halvick::TVsSelectDive& dive, const Halvick::VsPod (&pods)[2]) {
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Graphics gfx;
    dive.compose(gfx, pods);
    pc_gx_flush_batch();
    pc_gl.glFinish();
    Frame frame;
    for (int row = 0; row < zbtest::gl_height(); ++row)
        for (int column = 0; column < zbtest::gl_width(); ++column)
            frame.push_back(zbtest::gl_read_pixel(column, zbtest::gl_height() - 1 - row));
    return frame;
}

struct DiveCount {
    int inside = 0, insideMoved = 0, outside = 0, outsideMoved = 0;
};

} // namespace

TEST(VsSelectDivePixels, TheHazeMovesTheStripesInsideTheSilhouetteOnly) {
    ASSERT_TRUE(zbtest::scene_pixels::translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    QKRHeap* heap = zbtest::scene_pixels::sceneRunHeap();
    QKRArchive* textures = zbtest::mount_vs_select_archives(heap).textures;
    ASSERT_NE(textures, nullptr);
    Halvick::TVsSelectDive dive;
    dive.create();
    ASSERT_NE(dive.haze->indTexture, nullptr) << "the haze's texture";
    ASSERT_NE(dive.silhouette, nullptr) << "the silhouette's sprite";
    dive.decide(static_cast<const QUTImageHeader*>(textures->getResource("timg/otegaru.bti")));
    // The swing at its widest across.
    dive.wobble(3.14159265f / 2.0f);
    // One pod landed in the frame's middle (its silhouette 50 wide round
    // (153.8, 105.6) of the area), the other not yet.
    Halvick::VsPod pods[2];
    pods[0].x = 292.5f;
    pods[0].y = 295.0f;
    pods[0].landedTimer = 2.0f;
    const Halvick::VsSilhouette s = Halvick::vsPodSilhouette(pods[0]);
    const float cx = s.x + s.size / 2.0f, cy = s.y + s.size / 2.0f, radius = s.size / 2.0f;

    // The same picture with no pod landed: the stripes unwarped.
    Halvick::VsPod none[2];
    const Frame plain = composed(dive, none);
    const Frame hazy = composed(dive, pods);

    const float unitX = 640.0f / float(zbtest::gl_width()), unitY = 480.0f / float(zbtest::gl_height());
    DiveCount count;
    for (int row = 0; float(row + 1) * unitY <= 240.0f; ++row)
        for (int column = 0; float(column + 1) * unitX <= 336.0f; ++column) {
            const float x = (float(column) + 0.5f) * unitX, y = (float(row) + 0.5f) * unitY;
            const float dx = x - cx, dy = y - cy;
            const float distance2 = dx * dx + dy * dy;
            // The silhouette's rim is left to either side.
            const bool inside = distance2 < (radius - 12.0f) * (radius - 12.0f);
            const bool outside = distance2 > (radius + 15.0f) * (radius + 15.0f);
            const std::size_t at = std::size_t(row * zbtest::gl_width() + column);
            const std::array<uint8_t, 4>& seen = hazy[at];
            EXPECT_TRUE(seenNear(seen, sc::vsStagePicture(0)) || seenNear(seen, sc::kVsStageStripe))
                << "(" << x << ", " << y << ") shows " << int(seen[0]) << " " << int(seen[1]) << " " << int(seen[2]);
            const bool moved = std::memcmp(seen.data(), plain[at].data(), 3) != 0;
            if (inside) {
                ++count.inside;
                count.insideMoved += moved;
            } else if (outside) {
                ++count.outside;
                count.outsideMoved += moved;
            }
        }
    EXPECT_GT(count.outside, 40);
    EXPECT_EQ(count.outsideMoved, 0) << "the stripes stand where the picture has them outside the silhouette";
    EXPECT_GT(count.inside, 4);
    EXPECT_GT(count.insideMoved, 0) << "the haze moves the stripes inside the silhouette (" << count.inside
                                    << " pixels looked at)";
}

// The rules window's icons: each line's rule icon of the slot screen drawn
// centred on the line's spot, page 0 showing rules 6 to 11.
TEST(VsSelectRulesPixels, EachLineShowsItsRulesIconAtItsSpot) {
    ASSERT_TRUE(zbtest::scene_pixels::translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    QKRHeap* heap = zbtest::scene_pixels::sceneRunHeap();
    const zbtest::VsSelectArchives archives = zbtest::mount_vs_select_archives(heap);
    ASSERT_NE(archives.textures, nullptr);
    auto* slots = new Z2DScreen::Mgr_tuning();
    ASSERT_TRUE(slots->set("vs_slot_texture.blo", 0x20000, archives.textures));
    auto* window = new Z2DScreen::Mgr_tuning();
    ASSERT_TRUE(window->set("vs_main_rule_window.blo", 0x1020000, archives.scene));
    Halvick::TVsSelectRules rules;
    rules.bind(window, slots);
    Graphics gfx;
    gfx.orthoGraph.setPort();
    window->draw(gfx, gfx.orthoGraph);
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    rules.drawIcons(gfx, 0);
    pc_gx_flush_batch();
    pc_gl.glFinish();
    const float unitX = 640.0f / float(zbtest::gl_width()), unitY = 480.0f / float(zbtest::gl_height());
    for (int line = 0; line < Halvick::TVsSelectRules::kLines; ++line) {
        pc_vec3 topLeft{}, bottomRight{};
        rules.iconSpots[line]->getGlobalCorner(&topLeft, 0);
        rules.iconSpots[line]->getGlobalCorner(&bottomRight, 3);
        const int column = int((topLeft.x + bottomRight.x) / 2.0f / unitX);
        const int row = int((topLeft.y + bottomRight.y) / 2.0f / unitY);
        // The frame is read at a few pixels a rule line: the icon's colour
        // somewhere round its spot's middle.
        bool shown = false;
        for (int dy = -3; dy <= 3 && !shown; ++dy)
            for (int dx = -2; dx <= 2 && !shown; ++dx)
                shown = seenNear(zbtest::gl_read_pixel(column + dx, zbtest::gl_height() - 1 - row - dy),
                                 sc::vsRuleIcon(6 + line));
        EXPECT_TRUE(shown) << "line " << line << " lacks its rule's icon";
    }
}
