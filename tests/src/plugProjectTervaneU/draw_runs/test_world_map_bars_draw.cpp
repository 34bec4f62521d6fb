// The world-map state's side bars on a wide screen: the state set up on a
// section heap (its map is the scripted screens'), given a synthesized
// white background picture, draws it into the two bars beside the 4:3
// middle, each fading from grey by the middle to black at the screen's
// edge; the middle itself is the map screen's, and stays as it was. Drawn
// through the real translator on a 16:9 window and on a 4:3 one (no bars),
// kept as PNGs and read back. Then the same white pattern read by the set-up
// itself from the English extras archive, as in play: the bars show it in
// the state's olive tint.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/Sections/SingleGameStates.h"
#include "Graphics.h"
#include "LoadResource.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "System.h"
#include "pc_port/present/present.h"
#include "pc_port/present/screen_map.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/src/plugProjectTervaneU/play_data_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_world_map.h"
#include "tests/support/temp_dir.h"
#include "tests/support/timg_writer.h"
#include "tests/support/top_view.h"
#include "tests/support/yaz_writer.h"

namespace {

// A 4 x 4 RGBA8 picture of one colour (one tile: alpha-red pairs, then
// green-blue pairs).
std::vector<uint8_t> whitePicture() {
    std::vector<uint8_t> tile;
    for (int k = 0; k < 16; ++k) tile.insert(tile.end(), {255, 255});
    for (int k = 0; k < 16; ++k) tile.insert(tile.end(), {255, 255});
    zbtest::TimgFields f;
    f.width = 4, f.height = 4, f.format = 6;
    f.min_filter = f.mag_filter = 0;
    return zbtest::write_timg(f, tile);
}

// The window and the translator's target at the window's size (no render
// scale), so that the whole frame is read back; the logical screen is the
// render mode's, as the game's display sets it.
void windowOf(int w, int h) {
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_SetWindowSize(window, w, h);
    PcGxScreenState& screen = pc_gx_screen();
    screen.render_scale = 1.0f;
    const pc_render_mode* mode = System::getRenderMode();
    screen.efb_w = float(mode->fb_width);
    screen.efb_h = float(mode->efb_height);
}

// The state's picture on a window of that size: set up, loaded, given the
// background (unless the set-up is to read its own), drawn once over a black
// frame.
zbtest::Picture drawMap(int w, int h, const std::string& png, bool givePicture = true) {
    static std::vector<uint8_t> picture = whitePicture();
    QKRHeap* root = QKRHeap::getCurrentHeap();
    Graphics g;
    Game::SingleGameSection section;
    section.heap = QKRExpHeap::create(1u << 20, root, false);
    Game::SingleGame::SelectState state;
    state.init(&section, nullptr);
    state.exec(&section); // set up
    state.exec(&section); // loaded
    if (givePicture)
        Game::SingleGame::setWorldMapBackground(
            new Q2DPicture(reinterpret_cast<const QUTImageHeader*>(picture.data())));
    HCHECK(Game::SingleGame::worldMapBackground() != nullptr);
    // A new frame (the last one counts as presented) takes the window's size
    // as the target's at its first pass start.
    windowOf(w, h);
    pc_gx_count_frame();
    GXInvalidateVertexCache();
    zbtest::topview::beginDrawing();
    pc_gl.glViewport(0, 0, w, h);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    state.draw(&section, g);
    zbtest::topview::endPicture();
    state.cleanup(&section);
    // The heap is the test's: the section, made without one, lets it be.
    QKRHeap* heap = section.heap;
    section.heap = nullptr;
    root->becomeCurrentHeap();
    heap->destroy();
    // Read back on the root heap, which outlives the picture.
    zbtest::Picture seen;
    HCHECK(zbtest::topview::savePng(png, drawrun::framePicture(w, h)) && zbtest::topview::loadPng(png, seen));
    return seen;
}

int grey(const std::array<int, 3>& c) { return (c[0] + c[1] + c[2]) / 3; }

// The map's sea: blue well above red and green.
bool sea(const std::array<int, 3>& c) { return c[2] > c[0] + 40 && c[2] > c[1] + 20; }

class WorldMapBarsDraw : public zbtest::AssetsTreeTest {};

TEST_F(WorldMapBarsDraw, AWideScreenShowsTheBackgroundInBothBarsAndA43OneNone) {
    tree.write("new_screen/eng/worldmap.szs", zbtest::yaz0_compress(zbtest::world_map_rarc()));
    zbtest::TempDir tmp;
    const std::string wide = (tmp / "world_map_wide.png").string();
    const std::string narrow = (tmp / "world_map_43.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 24));
        if (sys) sys->language = 0; // English
        // The disc layer reads the map's archive through the system heap,
        // the root's first child; the rest stays on the root.
        QKRHeap* root = QKRHeap::getCurrentHeap();
        QKRExpHeap::create(1u << 20, root, false);
        root->becomeCurrentHeap();
        playtest::resetWorld();
        Game::playDataShape() = playtest::smallShape();
        Game::playData();            // made on the root heap, which outlives both runs
        LoadResource::Mgr::create(); // the map mounts its archive through it
        // 16:9: the 4:3 middle is 240 wide from x = 40; the bars fill the
        // rest.
        const zbtest::Picture seen = drawMap(320, 180, wide);
        HCHECK(seen.width == 320 && seen.height == 180);
        if (seen.width != 320 || seen.height != 180) return;
        const int y = 90;
        const int nearLeft = grey(seen.at(37, y)), edgeLeft = grey(seen.at(2, y));
        const int nearRight = grey(seen.at(282, y)), edgeRight = grey(seen.at(317, y));
        // Grey by the middle, darker towards the edge, on both sides alike.
        HCHECK(nearLeft > 100 && nearLeft < 160);
        HCHECK(edgeLeft < nearLeft - 60);
        HCHECK(nearRight > 100 && nearRight < 160);
        HCHECK(edgeRight < nearRight - 60);
        HCHECK(std::abs(nearLeft - nearRight) < 12);
        // The bars run the screen's height; the map's sea fills the middle.
        HCHECK(grey(seen.at(37, 3)) > 100 && grey(seen.at(37, 176)) > 100);
        HCHECK(sea(seen.at(160, 20)) && sea(seen.at(45, y)) && sea(seen.at(275, y)));
        // 4:3: no bars at all, the map from edge to edge.
        const zbtest::Picture square = drawMap(160, 120, narrow);
        HCHECK(square.width == 160 && square.height == 120);
        if (square.width != 160) return;
        for (int x : {1, 158}) HCHECK(sea(square.at(x, 10)));
    }));
}

class WorldMapBackgroundDraw : public zbtest::AssetsTreeTest {};

TEST_F(WorldMapBackgroundDraw, ThePatternFromTheExtrasArchiveShowsTintedInTheBars) {
    zbtest::RarcWriter arc("omake");
    arc.root().dir("timg", "TIMG").file("back_pattern00.bti", whitePicture());
    tree.write("new_screen/eng/omake.szs", zbtest::yaz0_compress(arc.build()));
    // The map itself draws in the middle, from its own archive.
    tree.write("new_screen/eng/worldmap.szs", zbtest::yaz0_compress(zbtest::world_map_rarc()));
    zbtest::TempDir tmp;
    const std::string wide = (tmp / "world_map_pattern.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 24));
        if (sys) sys->language = 0; // English
        // The disc layer reads through the system heap, the root's first
        // child; the rest stays on the root.
        QKRHeap* root = QKRHeap::getCurrentHeap();
        QKRExpHeap::create(1u << 20, root, false);
        root->becomeCurrentHeap();
        playtest::resetWorld();
        Game::playDataShape() = playtest::smallShape();
        Game::playData();
        LoadResource::Mgr::create(); // the map mounts its archive through it
        const zbtest::Picture seen = drawMap(320, 180, wide, false);
        HCHECK(seen.width == 320 && seen.height == 180);
        if (seen.width != 320 || seen.height != 180) return;
        // White texels take the tint's light colour, a dark olive, times
        // the bar's grey by the middle: red over green over blue.
        for (int x : {37, 282}) {
            const std::array<int, 3> c = seen.at(x, 90);
            HCHECK(c[0] > 15 && c[0] < 40);
            HCHECK(c[1] > 10 && c[1] < c[0]);
            HCHECK(c[2] < c[1] - 8);
        }
        // Black by the screen's edges.
        for (int x : {1, 318}) HCHECK(grey(seen.at(x, 90)) < 6);
    }));
}

} // namespace
