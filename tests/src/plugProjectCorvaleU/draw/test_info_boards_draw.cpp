// Two life gauges (at 0.8 and 0.1 of their life), a carry-count pop-up and
// one round shadow on a grey floor, drawn from above through the real
// translator with textures read from a synthesized game textures' archive.
// The picture is kept beside the test as "info_boards_draw.png": the green
// and the red pie, the pop-up's digits and the darkened disc are found in
// it. A truncated or corrupt texture gives a log line and no texture.
// Overlapping gauges drawn by their manager give the same pixels as drawn
// part by part, each part with the whole board state set again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ARAM.h"
#include "CarryInfoMgr.h"
#include "FrameTiming.h"
#include "Game/ShadowMgr.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Graphics.h"
#include "LifeGaugeMgr.h"
#include "LoadResource.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/present/screen_map.h"
#include "src/plugProjectCorvaleU/enemy/infoBoard.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/console_texture_writer.h"
#include "tests/support/gx_translator.h"
#include "tests/support/look_down.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/timg_writer.h"
#include "tests/support/top_view.h"
#include "tests/support/yaz_writer.h"

namespace {

using zbtest::tex::Rgba;
constexpr uint8_t kFloorGrey = 120;
constexpr float kHalfX = 100.0f, kHalfZ = 75.0f;

std::vector<uint8_t> rgbaImage(uint16_t w, uint16_t h, const std::function<Rgba(uint32_t, uint32_t)>& value) {
    zbtest::TimgFields f;
    f.width = w;
    f.height = h;
    return zbtest::write_timg(f, zbtest::tex::tile_rgba8(w, h, value));
}

// A dark blue ring near the edge of a 32 x 32 square, clear elsewhere.
std::vector<uint8_t> ringImage() {
    return rgbaImage(32, 32, [](uint32_t x, uint32_t y) {
        const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        return r > 13.0f && r < 16.0f ? Rgba{0, 0, 128, 255} : Rgba{0, 0, 0, 0};
    });
}

// Twelve 16 x 16 cells: each a white block in its middle, clear around it.
std::vector<uint8_t> cellsImage() {
    return rgbaImage(192, 16, [](uint32_t x, uint32_t y) {
        const uint32_t cx = x % 16;
        return cx >= 4 && cx < 12 && y >= 3 && y < 13 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
    });
}

std::vector<uint8_t> gameTexArchive(const std::vector<uint8_t>& ring, const std::vector<uint8_t>& cells) {
    zbtest::RarcWriter w("gameTex");
    // Archives keep their names in lower case.
    w.root().file("lifegauge.bti", ring);
    w.root().file("item_0_9.bti", cells);
    return zbtest::yaz0_compress(w.build());
}

Matrix34f topView() { return zbtest::lookdown::view(100.0f); }
void sceneProjection() { zbtest::lookdown::projection(kHalfX, kHalfZ, 300.0f); }

void drawFloor() {
    sceneProjection();
    const Matrix34f v = topView();
    GXLoadPositionMatrix(v.m, GX_PNMTX0);
    info_board::beginBoards(false);
    GXSetZMode(1, GX_CMP_LEQUAL, 1);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(1);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    const float c[4][2] = {{-150, -150}, {150, -150}, {150, 150}, {-150, 150}};
    for (const auto& p : c) {
        GXPosition3f(p[0], 0.0f, p[1]);
        GXColor4u8(kFloorGrey, kFloorGrey, kFloorGrey, 255);
    }
    GXEnd();
}

struct Enemy : Game::Creature {
    explicit Enemy(const Vector3f& at, float ratio_) : place(at), ratio(ratio_) {}
    void getLifeGaugeParam(Game::LifeGaugeParam& out) override {
        out = Game::LifeGaugeParam{place, ratio, 10.0f, true};
    }
    Vector3f place;
    float ratio;
};

struct Carried final : CarryInfoOwner {
    void getCarryInfoParam(CarryInfoParam& p) override {
        p.position = Vector3f(50.0f, 0.0f, 20.0f);
        p.firstCount = 12;
        p.secondCount = 3;
    }
};

// The picture's colour over a world point of the floor. The console's 4:3
// picture sits in the window's middle, bars above and below.
std::array<int, 3> colourAt(const zbtest::Picture& p, float x, float z) {
    const float shown = float(p.width) * 3.0f / 4.0f, top = (float(p.height) - shown) / 2.0f;
    const int px = std::clamp(int((x + kHalfX) / (2 * kHalfX) * float(p.width)), 0, p.width - 1);
    const int py = std::clamp(int(top + (z + kHalfZ) / (2 * kHalfZ) * shown), 0, p.height - 1);
    return p.at(px, py);
}

// Whether some pixel within `radius` world units of (x, z) passes `test`.
bool anyNear(const zbtest::Picture& p, float x, float z, float radius,
             const std::function<bool(const std::array<int, 3>&)>& test) {
    for (float dz = -radius; dz <= radius; dz += 0.5f)
        for (float dx = -radius; dx <= radius; dx += 0.5f)
            if (test(colourAt(p, x + dx, z + dz))) return true;
    return false;
}

} // namespace

TEST(InfoBoardsDraw, GaugesAPopUpAndAShadowShowOnTheFloor) {
    const std::string png = (std::filesystem::current_path() / "info_boards_draw.png").string();
    zbtest::AssetsTree tree;
    tree.write("user/Corvale/arc/gameTex.szs", gameTexArchive(ringImage(), cellsImage()));
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        heaptest::makeRoot(1 << 24)->becomeCurrentHeap();
        frame_timing::resetForTest();
        sys = zbtest::standInSystem(1.0f / 60.0f);
        LoadResource::Mgr::create();
        ARAM::Mgr::create();

        LifeGaugeMgr gauges;
        gauges.loadResource();
        HCHECK(gauges.mTexture != nullptr);
        CarryInfoMgr popUps(48);
        popUps.loadResource();
        HCHECK(popUps.mTexture != nullptr);

        Enemy healthy(Vector3f(-50.0f, 20.0f, -30.0f), 0.8f), weak(Vector3f(0.0f, 20.0f, -30.0f), 0.1f);
        for (Enemy* e : {&healthy, &weak}) {
            gauges.regist(e);
            gauges.activate(e, e->ratio);
        }
        gauges.update();
        Carried carried;
        HCHECK(popUps.appear(&carried) != nullptr);
        frame_timing::setForTest(1.0f, true);
        for (int i = 0; i < 120; i++) popUps.update();

        Game::ShadowParms parms;
        const uint8_t shadow[4] = {0, 0, 0, 128};
        Game::CylinderBase* drawer = game_make_shadow_cylinder(1, &parms, shadow);
        HCHECK(drawer != nullptr);

        Matrix34f view = topView();
        Viewport vp;
        vp.defaultMatrix = &view;
        Graphics gfx;
        gfx.currentViewport = &vp;

        zbtest::topview::beginDrawing();
        // The screen the translator maps a 2D projection onto is the
        // window's, as the presentation makes it in play.
        PcGxScreenState& screen = pc_gx_screen();
        screen.drawable_w = screen.render_w = zbtest::gl_width();
        screen.drawable_h = screen.render_h = zbtest::gl_height();
        // The frame keeps its alpha for the shadow's count.
        GXSetPixelFormat(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        drawFloor();
        const float rect[4] = {0, 0, 640, 480};
        drawer->setScreenRect(rect);
        drawer->drawInit();
        sceneProjection();
        Matrix34f volume, drawn;
        Game::CylinderBase::makeShadowMatrix(Game::ShadowParam{Vector3f(-50.0f, 5.0f, 35.0f), {0, 1, 0}, 10.0f, 15.0f},
                                             volume);
        pc_mtx_concat(view.m, volume.m, drawn.m);
        drawer->drawCylinder(drawn, 0);
        drawer->drawFinish();
        sceneProjection();
        gauges.draw(gfx);
        popUps.draw(gfx);
        zbtest::topview::endPicture();
        delete drawer;
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()));
        sys = nullptr;
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));
        if (seen.rgb.empty()) return;

        auto green = [](const std::array<int, 3>& c) { return c[1] > 200 && c[0] < 60 && c[2] < 60; };
        auto red = [](const std::array<int, 3>& c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; };
        auto floorGrey = [](const std::array<int, 3>& c) {
            return std::abs(c[0] - kFloorGrey) < 4 && std::abs(c[1] - kFloorGrey) < 4;
        };
        auto dark = [](const std::array<int, 3>& c) { return c[0] < kFloorGrey - 30 && c[0] == c[2]; };
        // The healthy gauge's pie is green and covers most of its circle;
        // the weak one's is a red wedge from twelve o'clock.
        HCHECK(green(colourAt(seen, -50.0f + 4.0f, -30.0f + 4.0f)));
        HCHECK(anyNear(seen, -3.0f, -30.0f - 5.0f, 2.0f, red));
        HCHECK(!anyNear(seen, -50.0f, -30.0f, 9.0f, red));
        HCHECK(floorGrey(colourAt(seen, 3.0f, -30.0f + 5.0f)));
        // The ring shows round the pie.
        HCHECK(anyNear(seen, -50.0f, -30.0f + 11.0f, 5.0f,
                       [](const std::array<int, 3>& c) { return c[2] > c[0] + 30 && c[2] > c[1] + 30; }));
        // The pop-up's cells in its colours (the board's up is the world's
        // -z here): the first count above the slash, the second below; the
        // floor beside them.
        auto cyan = [](const std::array<int, 3>& c) { return c[1] > 120 && c[1] > c[0] + 40 && c[2] > c[0] + 40; };
        HCHECK(anyNear(seen, 50.0f, 20.0f, 2.0f, cyan));
        HCHECK(anyNear(seen, 50.0f, 20.0f + 10.15f, 3.0f, cyan));
        HCHECK(anyNear(seen, 50.0f, 20.0f - 7.7f, 4.0f, cyan));
        HCHECK(floorGrey(colourAt(seen, 50.0f + 30.0f, 20.0f)));
        // The shadow's disc is darker than the floor; outside it the floor.
        HCHECK(dark(colourAt(seen, -50.0f, 35.0f)));
        HCHECK(dark(colourAt(seen, -50.0f + 10.0f, 35.0f)));
        HCHECK(floorGrey(colourAt(seen, -50.0f + 22.0f, 35.0f)));
    }));
}

// The readers of the two textures on a short or corrupt image: no texture,
// a line saying so, nothing read beyond the file.
TEST(InfoBoardsDraw, ATruncatedOrCorruptTextureGivesNone) {
    std::vector<uint8_t> cells = cellsImage();
    std::vector<uint8_t> shortRing = ringImage();
    shortRing.resize(100); // the header and a little of the image
    std::vector<uint8_t> badCells = cells;
    badCells[28] = 0x7f; // the image far beyond the file
    zbtest::AssetsTree tree;
    tree.write("user/Corvale/arc/gameTex.szs", gameTexArchive(shortRing, badCells));
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(1 << 22)->becomeCurrentHeap();
        sys = zbtest::standInSystem(1.0f / 60.0f);
        LoadResource::Mgr::create();
        ARAM::Mgr::create();
        testing::internal::CaptureStdout();
        LifeGaugeMgr gauges;
        gauges.loadResource();
        CarryInfoMgr popUps(4);
        popUps.loadResource();
        const std::string said = testing::internal::GetCapturedStdout();
        HCHECK(gauges.mTexture == nullptr);
        HCHECK(popUps.mTexture == nullptr);
        if (said.find("LifeGaugeMgr: lifeGauge.bti refused") == std::string::npos ||
            said.find("CarryInfoMgr: item_0_9.bti refused") == std::string::npos)
            std::fprintf(stderr, "said: %s\n", said.c_str());
        HCHECK(said.find("LifeGaugeMgr: lifeGauge.bti refused") != std::string::npos);
        HCHECK(said.find("CarryInfoMgr: item_0_9.bti refused") != std::string::npos);
        sys = nullptr;
    }));
}

namespace {

// A gauge drawn part by part with the whole board state set before each
// part and its pie as one triangle per segment: what the manager's draw
// must give pixel for pixel.
void drawGaugeTriangleByTriangle(const LifeGaugeList& n, const Matrix34f& view) {
    const float r = n.param.radius;
    const Vector3f right(view.m[0][0], view.m[0][1], view.m[0][2]);
    const Vector3f down(-view.m[1][0], -view.m[1][1], -view.m[1][2]);
    const Vector3f back(view.m[2][0], view.m[2][1], view.m[2][2]);
    info_board::loadBoard(view, right, down, back, n.param.position);
    info_board::beginBoards(true);
    const float h = 1.25f * r;
    const float corners[4][4] = {{-h, h, 0, 0}, {h, h, 1, 0}, {-h, -h, 0, 1}, {h, -h, 1, 1}};
    GXBegin(GX_PRIM_TRIANGLE_STRIP, GX_VTXFMT0, 4);
    for (const auto& c : corners) {
        GXPosition3f(c[0], c[1], 0.0f);
        GXColor4u8(255, 255, 255, 255);
        GXTexCoord2f(c[2], c[3]);
    }
    GXEnd();
    info_board::beginBoards(false);
    const uint8_t* k = n.gauge.colour;
    GXBegin(GX_PRIM_TRIANGLES, GX_VTXFMT0, uint16_t(3 * n.gauge.shown));
    for (int i = 0; i < n.gauge.shown; i++) {
        const float turn = 6.283185307f;
        const float a0 = -turn / 4.0f - turn * float(i) / LifeGauge::kSegments;
        const float a1 = -turn / 4.0f - turn * float(i + 1) / LifeGauge::kSegments;
        const float rim[3][2] = {
            {0.0f, 0.0f}, {r * std::cos(a0), r * std::sin(a0)}, {r * std::cos(a1), r * std::sin(a1)}};
        for (const auto& p : rim) {
            GXPosition3f(p[0], p[1], 0.0f);
            GXColor4u8(k[0], k[1], k[2], k[3]);
        }
    }
    GXEnd();
}

} // namespace

// Gauges that overlap, at three lives, drawn by the manager and drawn part
// by part with the whole state each time: the same picture to the pixel.
TEST(InfoBoardsDraw, TheManagersGaugesMatchThemDrawnPartByPart) {
    zbtest::AssetsTree tree;
    tree.write("user/Corvale/arc/gameTex.szs", gameTexArchive(ringImage(), cellsImage()));
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        heaptest::makeRoot(1 << 24)->becomeCurrentHeap();
        frame_timing::resetForTest();
        sys = zbtest::standInSystem(1.0f / 60.0f);
        LoadResource::Mgr::create();
        ARAM::Mgr::create();

        LifeGaugeMgr gauges;
        gauges.loadResource();
        HCHECK(gauges.mTexture != nullptr);
        Enemy a(Vector3f(-40.0f, 20.0f, -20.0f), 0.8f), b(Vector3f(-30.0f, 20.0f, -14.0f), 0.3f),
            c(Vector3f(20.0f, 20.0f, 10.0f), 0.1f);
        for (Enemy* e : {&a, &b, &c}) {
            gauges.regist(e);
            gauges.activate(e, e->ratio);
        }
        gauges.update();

        Matrix34f view = topView();
        Viewport vp;
        vp.defaultMatrix = &view;
        Graphics gfx;
        gfx.currentViewport = &vp;
        PcGxScreenState& screen = pc_gx_screen();
        auto picture = [&](const std::function<void()>& draw) {
            zbtest::topview::beginDrawing();
            screen.drawable_w = screen.render_w = zbtest::gl_width();
            screen.drawable_h = screen.render_h = zbtest::gl_height();
            drawFloor();
            sceneProjection();
            draw();
            zbtest::topview::endPicture();
            return zbtest::gl_read_picture();
        };
        // The window's first picture is left out: it is not yet the
        // picture every later frame gives.
        picture([] {});
        const zbtest::Picture byManager = picture([&] { gauges.draw(gfx); });
        const zbtest::Picture byParts = picture([&] {
            gauges.mTexture->load(GX_TEXMAP0);
            for (LifeGaugeList* n = gauges.mActive.next; n != &gauges.mActive; n = n->next)
                drawGaugeTriangleByTriangle(*n, view);
        });
        const zbtest::Picture floorAlone = picture([] {});
        sys = nullptr;
        HCHECK(!byManager.rgb.empty());
        HCHECK(byManager.rgb != floorAlone.rgb);
        HCHECK(byManager.width == byParts.width && byManager.height == byParts.height);
        HCHECK(byManager.rgb == byParts.rgb);
    }));
}
