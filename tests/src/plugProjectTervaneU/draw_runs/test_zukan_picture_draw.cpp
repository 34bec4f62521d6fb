// The encyclopedia viewer's picture on a synthesized area archive whose
// "setting.ini" gives a dark sky top and a light sky bottom at night (one
// creature entry): the viewer's camera films a box standing where the
// creature entry's position is, over the sky
// gradient, through the glow and the soft focus, into the picture rectangle
// of the frame. Kept as a PNG and read back: the top rows carry the top
// colour, the bottom rows the bottom colour, and the box shows at the
// rectangle's centre, where the camera looks. The state's whole draw then
// leaves the frame black for the screens.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "Game/IllustratedBook/ZukanCamera.h"
#include "Game/IllustratedBook/ZukanParms.h"
#include "Game/IllustratedBook/ZukanState.h"
#include "Game/IllustratedBook/ZukanView.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Stream.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"
#include "tests/support/zukan_setting_writer.h"

namespace {

constexpr zbtest::topview::Colour kSpecimen{230, 40, 200, 255};
const Vector3f kPosition(60.0f, 0.0f, -30.0f);

// The viewer with a box as its world, drawn with the viewer camera's view
// into the picture rectangle.
struct BoxViewer : Game::SingleGame::ZukanState {
    void drawWorld(Game::SingleGameSection*, Graphics&) override {
        zbtest::Q3DDrawBuffers buffers(16);
        pc_mtx_copy(camera->getViewMatrix(false)->m, q3dSys.viewMatrix);
        camera->mAspect = float(captureWidth) / float(captureHeight);
        camera->setProjection();
        GXSetViewport(0, 0, float(captureWidth), float(captureHeight), 0, 1);
        buffers.frameInit();
        box->calc();
        box->entry();
        box->viewCalc();
        buffers.draw();
    }
    Q3DModel* box = nullptr;
};

using drawrun::framePicture;
using drawrun::frameSizedWindow;

Game::IllustratedBook::Parms* nightArea() {
    zbtest::ZukanSettingWriter w;
    std::vector<zbtest::ZukanColour> colours = zbtest::ZukanSettingWriter::someColours();
    colours[0] = {20, 30, 120, 255};   // night's top
    colours[1] = {230, 220, 160, 255}; // night's bottom
    w.colours(colours);
    w.position("spot", {{"f000", "60.0"}, {"f002", "-30.0"}});
    for (int i = 1; i < 10; i++) w.position("p" + std::to_string(i), {});
    w.count(1).entry(0, {}, {});
    // Read as the world job reads it: from the area archive's "setting.ini".
    zbtest::RarcWriter arc("arc");
    arc.root().file("setting.ini", w.str());
    std::vector<uint8_t> image = arc.build();
    QKRArchive* archive = QKRArchive::mount(image.data(), uint32_t(image.size()), nullptr, QKRArchive::kMountHead);
    HCHECK(archive != nullptr);
    if (!archive) return new Game::IllustratedBook::Parms;
    Game::IllustratedBook::Parms* parms = game_zukan_parms_read(archive);
    archive->unmount();
    parms->colours.update(0, 0.0f);
    return parms;
}

TEST(ZukanPictureDraw, SkyGradientAndSpecimenInThePictureRectangle) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "zukan_picture.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 24));
        Q3DModelData* data = drawrun::loadBox(kSpecimen);
        HCHECK(data != nullptr);
        if (!data) return;
        Q3DModel box;
        HCHECK_EQ(zbtest::topview::standBox(box, data, kPosition, 60.0f, 60.0f), 0);
        BoxViewer viewer;
        viewer.box = &box;
        viewer.parms = nightArea();
        game_zukan_parms_update_colours(viewer.parms, viewer.sky); // night, at its start
        Game::IllustratedBook::captureSize(640, viewer.captureWidth, viewer.captureHeight);
        viewer.captureTexture = new QUTTexture(viewer.captureWidth, viewer.captureHeight, 4);
        viewer.halfTexture = new QUTTexture(viewer.captureWidth / 2, viewer.captureHeight / 2, 4);
        viewer.camera = new Game::IllustratedBook::Camera(nullptr);
        viewer.camera->setTargetPoint(kPosition + Vector3f(0.0f, 30.0f, 0.0f));
        viewer.camera->height = 80.0f;
        viewer.camera->heightMin = 0.0f;
        viewer.camera->resetToTarget();
        viewer.ready = true;
        viewer.mode = 3;
        Graphics g;
        zbtest::topview::beginDrawing();
        frameSizedWindow();
        pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        viewer.drawPicture(nullptr, g);
        zbtest::topview::endPicture();
        zbtest::Picture seen;
        HCHECK(zbtest::topview::savePng(png, framePicture()) && zbtest::topview::loadPng(png, seen));
        if (seen.width == 0) return;
        // The picture rectangle in the frame's pixels (the console's 640 x
        // 480 scaled to the translator's frame).
        const float sx = float(seen.width) / 640.0f;
        const float sy = float(seen.height) / 480.0f;
        const auto at = [&](float x, float y) { return seen.at(int(x * sx), int(y * sy)); };
        const std::array<int, 3> top = at(20.0f, 3.0f);
        const std::array<int, 3> bottom = at(20.0f, float(viewer.captureHeight) - 4.0f);
        // Darker and bluer at the top, as night's top colour is.
        HCHECK(top[0] + 60 < bottom[0]);
        HCHECK(top[2] > top[0]);
        HCHECK(bottom[0] > 150);
        const std::array<int, 3> centre = at(float(viewer.captureWidth) * 0.5f, float(viewer.captureHeight) * 0.5f);
        HCHECK(zbtest::topview::is(centre, kSpecimen) || (centre[0] > 150 && centre[1] < 110 && centre[2] > 130));
        // Outside the rectangle nothing was drawn.
        const std::array<int, 3> outside = at(600.0f, 420.0f);
        HCHECK(outside[0] < 10 && outside[1] < 10 && outside[2] < 10);
        // The state's whole draw ends with the frame black but for the 2D
        // screens, which show the captured picture.
        viewer.draw(nullptr, g);
        zbtest::topview::endPicture();
        const zbtest::Picture after = framePicture();
        const std::array<int, 3> sky = after.at(int(20.0f * sx), int(3.0f * sy));
        HCHECK(sky[0] < 10 && sky[1] < 10 && sky[2] < 10);
    }));
}

} // namespace
