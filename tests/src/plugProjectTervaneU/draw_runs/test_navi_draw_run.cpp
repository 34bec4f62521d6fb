// A scripted frame seen from straight above: two captains (boxes), the first
// one's cursor ring and marker at his cursor, the marker tinted by the Zibbi
// he would throw next, and twenty Zibbis whose heads the head pass draws:
// blue leaves, black Zibbis wearing the red bud, and one doped Zibbi
// without a head. Kept as a PNG and read back at those points.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Controller.h"
#include "FrameTiming.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "SysShape/Model.h"
#include "Viewport.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/ppm.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/temp_dir.h"

namespace {

using Game::Zibbi;

constexpr int kZibbis = 20;
constexpr float kHalfView = 60.0f;

using drawrun::Colour;
using zbtest::topview::is;
const zbtest::topview::View kView{Vector3f(), kHalfView};
constexpr Colour kFirstCaptain{220, 30, 30, 255};
constexpr Colour kSecondCaptain{240, 140, 20, 255};
constexpr Colour kCursorRing{30, 200, 200, 255};
constexpr Colour kLeaf{40, 200, 40, 255};
constexpr Colour kBud{200, 200, 40, 255};
constexpr Colour kFlower{250, 250, 250, 255};
constexpr Colour kRedBud{200, 20, 120, 255};
constexpr Colour kRedFlower{120, 20, 200, 255};

void placeAt(SysShape::Model& model, const Vector3f& at) {
    pc_mtx_identity(model.q3dModel->baseMatrix);
    model.q3dModel->baseMatrix[0][3] = at.x;
    model.q3dModel->baseMatrix[1][3] = at.y;
    model.q3dModel->baseMatrix[2][3] = at.z;
    model.q3dModel->calc();
}

// Row r, column c of the squad: four rows of five, below the captains.
Vector3f zibbiSpot(int i) { return Vector3f(-40.0f + 20.0f * float(i % 5), 0.0f, -10.0f - 12.0f * float(i / 5)); }

struct Scene {
    Game::Navi first{0}, second{1};
    Controller pad{0};
    Zibbi next;
    drawrun::Boxes boxes;
    Game::ZibbiMgr zibbis{kZibbis};

    SysShape::Model* model(Colour colour, float half, float height) { return boxes.make(colour, half, height); }
    void setUpCaptains() {
        first.model = model(kFirstCaptain, 5, 12);
        second.model = model(kSecondCaptain, 5, 12);
        first.cursorModel = model(kCursorRing, 6, 1);
        first.markerModel = model(kFlower, 2, 3); // tinted at its entry
        first.mController = &pad;
        next.mKind = Zibbi::Yellow;
        first.nextThrowZibbi = &next;
        first.position = Vector3f(-20, 0, 30);
        second.position = Vector3f(20, 0, 30);
        first.cursor.position = Vector3f(-20, 0, 50);
        for (Game::Navi* captain : {&first, &second}) {
            captain->lodFlags = Game::Creature::kLODVisible | Game::Creature::kLODViewport0;
            placeAt(*captain->model, captain->position);
        }
    }
    // Blue leaves, then black buds, then black flowers; the last one doped.
    void setUpSquad() {
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < kZibbis; ++i) {
            Zibbi& z = *zibbis.birth(nullptr);
            z.mKind = i < 10 ? Zibbi::Blue : Zibbi::Purple;
            z.mHappa = i < 10 ? Zibbi::Leaf : i < 15 ? Zibbi::Bud : Zibbi::Flower;
            z.lodFlags = Game::Creature::kLODVisible | Game::Creature::kLODViewport0;
            SysShape::Model* body = model(kLeaf, 1, 1); // its joint carries the head, it is not drawn
            placeAt(*body, zibbiSpot(i));
            z.mHappaTopJoint = &body->joints[0];
        }
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        zibbis.objects[kZibbis - 1].mDopeKind = 0;
        const Colour headColours[Game::ZibbiMgr::kHeadModels] = {kLeaf, kBud, kFlower, kRedBud, kRedFlower};
        for (int m = 0; m < Game::ZibbiMgr::kHeadModels; ++m) {
            zibbis.mHeadModelData[m] = gcutest::loadModelData(drawrun::box(headColours[m], 4, 2));
            Game::ZibbiMgr::prepareHeadModel(zibbis.mHeadModelData[m]);
        }
    }
    void draw(zbtest::Q3DDrawBuffers& buffers) {
        buffers.frameInit();
        for (Game::Navi* captain : {&first, &second}) {
            captain->placeCursorModels();
            captain->enterDrawLists();
            captain->setupViewport(0);
            captain->calcViewMatrices();
        }
        buffers.draw();
        Matrix34f view;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) view.m[r][c] = q3dSys.viewMatrix[r][c];
        Viewport viewport; // no camera: it looks through its default matrix
        viewport.defaultMatrix = &view;
        viewport.vpNo = 0;
        zibbis.doViewportDraw(&viewport);
    }
    ~Scene() {
        for (Game::Navi* captain : {&first, &second}) {
            captain->model = captain->cursorModel = captain->markerModel = nullptr;
            captain->mController = nullptr;
            captain->nextThrowZibbi = nullptr;
        }
        for (int i = 0; i < kZibbis; ++i) zibbis.objects[i].mHappaTopJoint = nullptr;
    }
};

TEST(NaviDrawRun, CaptainsCursorMarkerAndHeadsShowWhereTheyStand) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "captains.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 25));
        frame_timing::resetForTest();
        Scene scene;
        scene.setUpCaptains();
        scene.setUpSquad();
        zbtest::Q3DDrawBuffers buffers(64);
        zbtest::topview::beginPicture(kView);
        scene.draw(buffers);
        zbtest::topview::endPicture();
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()));
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));
        if (seen.rgb.empty()) return;

        const Game::Navi& first = scene.first;
        HCHECK(is(kView.colourAt(seen, first.position), kFirstCaptain));
        HCHECK(is(kView.colourAt(seen, scene.second.position), kSecondCaptain));
        const Colour yellow{255, 210, 0, 255};
        HCHECK(is(kView.colourAt(seen, first.cursor.position), yellow)); // the marker, on top
        HCHECK(
            is(kView.colourAt(seen, first.cursor.position + Vector3f(4.5f, 0, 0)), kCursorRing)); // the ring around it
        HCHECK(is(kView.colourAt(seen, zibbiSpot(0)), kLeaf));
        HCHECK(is(kView.colourAt(seen, zibbiSpot(12)), kRedBud));
        HCHECK(is(kView.colourAt(seen, zibbiSpot(17)), kRedFlower));
        HCHECK(is(kView.colourAt(seen, zibbiSpot(kZibbis - 1)), Colour{0, 0, 0, 255})); // doped: no head
    }));
}

} // namespace
