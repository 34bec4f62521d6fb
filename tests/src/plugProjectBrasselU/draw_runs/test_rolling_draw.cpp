// A DangoMushi and a surfaced SnakeCrow of synthesized models standing on a
// flat floor, drawn through the real translator from the side: the pill bug
// is a box on its root, the snake boxes on its first body joint and on its
// head, so that the kept PNG (rolling.png) shows where each stands. Each
// box's colour is found where it stands, the floor's below and nothing
// between the two bosses.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "FrameTiming.h"
#include "Game/Fauna/DangoMushi.h"
#include "Game/Fauna/SnakeCrow.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/draw_runs/boss_draw.h"
#include "tests/src/plugProjectBrasselU/boss_kind_rig.h"
#include "tests/src/plugProjectBrasselU/snake_rig.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/gx_translator.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

using zbtest::topview::Colour;

constexpr Colour kDango{200, 120, 40, 255};
constexpr Colour kSnake{40, 200, 90, 255};
constexpr Colour kFloor{90, 90, 200, 255};
constexpr Colour kEmpty{0, 0, 0, 255};

// From the side: 260 units across, from 110 below the floor to 150 above.
const zbtest::topview::SideView kSide{Vector3f(0.0f, 20.0f, 0.0f), 130.0f, 1.0f / 1000.0f};

// The unit box's corners scaled to `half` across and `height` up.
zbtest::ModelArray sizedBox(float half, float height) {
    const float h = half, t = height;
    return zbtest::ModelArray::floats({-h, 0, -h, h, 0, -h, h, 0, h, -h, 0, h, -h, t, -h, h, t, -h, h, t, h, -h, t, h});
}

Q3DModelData* loadDangoModel() {
    zbtest::ModelFileContents s = zbtest::boxModel(kDango);
    s.arrays[0] = sizedBox(25.0f, 40.0f);
    return gcutest::loadModelData(s, 0x1240030u);
}

// The snake's joints; one shape of two groups, a box on "bodyjnt2" (draw
// matrix 1) and one on the head "kutijnt1" (draw matrix 8).
Q3DModelData* loadSnakeModel() {
    zbtest::ModelFileContents s = snaketest::snakeModel();
    const zbtest::ModelFileContents box = zbtest::boxModel(kSnake);
    s.vertexCount = box.vertexCount;
    s.materials = box.materials;
    s.arrays[0] = sizedBox(10.0f, 20.0f);
    zbtest::ModelShape parts = box.shapes[0];
    parts.groups.clear();
    for (uint16_t matrix : {uint16_t(1), uint16_t(8)}) {
        zbtest::ModelShapeGroup g = box.shapes[0].groups[0];
        g.matrixIndex = matrix;
        parts.groups.push_back(g);
    }
    s.shapes = {parts};
    return gcutest::loadModelData(s, 0x21240030u);
}

bool isAt(const zbtest::Picture& p, float x, float y, const Colour& want) {
    return bossdraw::isAt(kSide, p, x, y, want);
}

TEST(RollingDraw, ADangoMushiAndASurfacedSnakeCrowStandWhereTheyAre) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "rolling.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        heaptest::makeRoot(1 << 25)->becomeCurrentHeap();
        frame_timing::resetForTest();
        SysShape::Model dangoBody(loadDangoModel(), 0x40000, 1);
        SysShape::Model snakeBody(loadSnakeModel(), 0x40000, 1);
        SysShape::Model floor(gcutest::loadModelData(zbtest::boxModel(kFloor)), 0, 1);
        zbtest::topview::placeBox(*floor.q3dModel, Vector3f(0.0f, -20.0f, 0.0f), 300.0f, 20.0f);
        floor.q3dModel->calc();

        bosstest::Rig<Game::DangoMushi::Obj, Game::DangoMushi::Parms> dango(9);
        dango.boss.model = &dangoBody;
        dango.bear(Vector3f(-70.0f, 0.0f, 0.0f));
        dango.boss.machine.transit(&dango.boss, Game::DangoMushi::kWait, nullptr);
        bosstest::Rig<Game::SnakeCrow::Obj, Game::SnakeCrow::Parms> snake(13);
        snake.boss.model = &snakeBody;
        snake.bear(Vector3f(60.0f, 0.0f, -150.0f));
        snake.boss.machine.transit(&snake.boss, Game::SnakeCrow::kAppear1, nullptr);
        snake.frame(2);
        snake.boss.machine.transit(&snake.boss, Game::SnakeCrow::kWait, nullptr);
        HCHECK(!snake.boss.isHidingUnderground());
        HCHECK(snake.boss.shadows.attached);
        dango.boss.calcModelMatrix();
        snake.boss.calcModelMatrix();

        zbtest::Q3DDrawBuffers buffers(16);
        zbtest::topview::beginPicture(kSide);
        buffers.frameInit();
        bossdraw::drawModel(floor);
        bossdraw::drawModel(dangoBody);
        bossdraw::drawModel(snakeBody);
        buffers.draw();
        zbtest::topview::endPicture();
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()));
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));
        // The pill bug's box, 50 across and 40 tall, at x -70.
        HCHECK(isAt(seen, -70.0f, 20.0f, kDango));
        HCHECK(isAt(seen, -50.0f, 35.0f, kDango));
        HCHECK(isAt(seen, -70.0f, -8.0f, kFloor));
        HCHECK(isAt(seen, -70.0f, 55.0f, kEmpty));
        // The snake's first body joint 40 up and its head 100 up, at x 60.
        HCHECK(isAt(seen, 60.0f, 50.0f, kSnake));
        HCHECK(isAt(seen, 60.0f, 110.0f, kSnake));
        HCHECK(isAt(seen, 60.0f, 20.0f, kEmpty));
        HCHECK(isAt(seen, 0.0f, 20.0f, kEmpty));
        snake.boss.model = nullptr;
        dango.boss.model = nullptr;
    }));
}

} // namespace
