// A scripted frame seen from the side: an enemy stand-in presses the first
// captain (a red box 12 tall) while the second stands beside him; a second
// into the press the first lies flat on the grey ground, the second stands
// as tall as ever. Kept as a PNG and read back.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "SysShape/Model.h"
#include "pc_port/gx/gx_batch.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/temp_dir.h"

namespace {

using drawrun::Colour;
using zbtest::topview::is;
constexpr Colour kPressed{220, 30, 30, 255};
constexpr Colour kStanding{240, 140, 20, 255};
constexpr Colour kGround{120, 120, 120, 255};

// From the side, nearer (lower z) on top: the picture spans 40 units
// across, from 12 below the ground to 28 above.
const zbtest::topview::SideView kSide{Vector3f(0.0f, 8.0f, 0.0f), 20.0f, 1.0f / 1000.0f};

void placeWith(SysShape::Model& model, const Matrix34f& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) model.q3dModel->baseMatrix[r][c] = m.m[r][c];
    model.q3dModel->calc();
}

std::array<int, 2> pixelOf(const zbtest::Picture& p, float x, float y) { return kSide.pixelOf(p, Vector3f(x, y, 0)); }

bool isAt(const zbtest::Picture& p, float x, float y, const Colour& want) {
    const auto [px, py] = pixelOf(p, x, y);
    return is(p.at(px, py), want);
}

// Whether any pixel of the column at x between heights `from` and `to` has
// the colour: the flat body is thinner than a pixel row is tall.
bool columnHas(const zbtest::Picture& p, float x, float from, float to, const Colour& want) {
    const auto [px, top] = pixelOf(p, x, to);
    const int bottom = pixelOf(p, x, from)[1];
    for (int py = top; py <= bottom; ++py)
        if (is(p.at(px, py), want)) return true;
    return false;
}

// The enemy stand-in: a body that presses what it lands on.
struct Presser : Game::FakeZibbi {
    Presser() { typeID = kTypeTeki; }
};

struct Scene {
    Game::Navi pressed{0}, standing{1};
    Presser enemy;
    drawrun::Boxes boxes;
    SysShape::Model* ground = nullptr;
    Game::GameSystem system{nullptr};

    SysShape::Model* model(Colour colour, float half, float height) { return boxes.make(colour, half, height); }
    void setUp() {
        system.mFlags |= Game::GAMESYS_ACTIVE_PLAY;
        Game::gameSystem = &system;
        pressed.model = model(kPressed, 5, 12);
        standing.model = model(kStanding, 5, 12);
        ground = model(kGround, 20, 2);
        Matrix34f under;
        under.setTranslation(Vector3f(0.0f, -2.0f, 0.0f));
        placeWith(*ground, under);
        pressed.position = Vector3f(-8.0f, 0.0f, 0.0f);
        standing.position = Vector3f(10.0f, 0.0f, 0.0f);
        for (Game::Navi* captain : {&pressed, &standing}) {
            captain->mFsm->start(captain, Game::NSID_Walk, nullptr);
            captain->lodFlags = Game::Creature::kLODVisible | Game::Creature::kLODViewport0;
            captain->baseMatrix.makeSRT(captain->scale, Vector3f(), captain->position);
        }
    }
    // The press, then a second of frames of the state.
    bool press() {
        Game::InteractPress press(&enemy, 10.0f);
        if (!pressed.stimulate(press)) return false;
        for (int i = 0; i < 30; ++i) pressed.mFsm->exec(&pressed);
        return pressed.getStateID() == Game::NSID_Pressed;
    }
    void draw(zbtest::Q3DDrawBuffers& buffers) {
        buffers.frameInit();
        ground->show();
        ground->q3dModel->entry();
        ground->setCurrentViewNo(0);
        ground->showPackets();
        ground->viewCalc();
        for (Game::Navi* captain : {&pressed, &standing}) {
            placeWith(*captain->model, captain->baseMatrix);
            captain->enterDrawLists();
            captain->setupViewport(0);
            captain->calcViewMatrices();
        }
        buffers.draw();
    }
    ~Scene() {
        for (Game::Navi* captain : {&pressed, &standing}) captain->model = nullptr;
        Game::gameSystem = nullptr;
    }
};

TEST(NaviPressedDrawRun, APressedCaptainLiesFlatOnTheGround) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "pressed.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 25));
        frame_timing::resetForTest();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Scene scene;
        scene.setUp();
        HCHECK(scene.press());
        zbtest::Q3DDrawBuffers buffers(16);
        zbtest::topview::beginPicture(kSide);
        scene.draw(buffers);
        zbtest::topview::endPicture();
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()));
        sys = nullptr;
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));
        if (seen.rgb.empty()) return;

        const Colour empty{0, 0, 0, 255};
        // The one standing: as tall as ever.
        HCHECK(isAt(seen, 10.0f, 6.0f, kStanding));
        HCHECK(isAt(seen, 10.0f, 11.0f, kStanding));
        // The pressed one: nothing of him above the ground but a thin layer
        // two units up, half as wide again as he is.
        HCHECK(isAt(seen, -8.0f, 6.0f, empty));
        HCHECK(isAt(seen, -8.0f, 4.0f, empty));
        for (float x : {-14.5f, -8.0f, -1.5f}) HCHECK(columnHas(seen, x, 1.5f, 2.8f, kPressed));
        HCHECK(!columnHas(seen, -16.5f, 1.5f, 2.8f, kPressed));
        HCHECK(isAt(seen, -8.0f, -1.0f, kGround));
    }));
}

} // namespace
