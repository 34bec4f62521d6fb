// BigTreasure of the synthesized model drawn through the real translator
// from the side: its root draws a box 100 wide and 100 tall whose colour is
// the "mat_body" material's colour register 0, which the boss writes every
// update. Drawn with the water attack's colours while armed and again after
// its last loss, the two kept PNGs (bigtreasure_armed.png,
// bigtreasure_unarmed.png) differ in the body's colour at the points
// checked; the floor below shows the same in both.
#include <gtest/gtest.h>

#include <string>

#include "FrameTiming.h"
#include "Game/Fauna/BigTreasure.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/bigtreasure_rig.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/gx_translator.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

namespace bt = Game::BigTreasure;
using zbtest::topview::Colour;
using zbtest::topview::is;

constexpr Colour kFloor{90, 90, 200, 255};
constexpr Colour kWaterBody{40, 100, 180, 255};
constexpr Colour kUnarmedBody{30, 70, 60, 255};

const zbtest::topview::SideView kSide{Vector3f(0.0f, 40.0f, 0.0f), 130.0f, 1.0f / 1000.0f};

// The boss's joints with, in place of the root's triangle, a box 100 wide
// and 100 tall drawn in TEV colour register 0, and three materials named as
// the boss's colour materials (the box is the first's).
Q3DModelData* loadBodyModel() {
    zbtest::ModelFileContents s = bttest::bigTreasureModel();
    const zbtest::ModelFileContents box = zbtest::boxModel({255, 255, 255, 255});
    s.vertexCount = box.vertexCount;
    s.materials = box.materials;
    const float h = 50.0f, top = 100.0f;
    s.arrays[0] = zbtest::ModelArray::floats(
        {-h, 0, -h, h, 0, -h, h, 0, h, -h, 0, h, -h, top, -h, h, top, -h, h, top, h, -h, top, h});
    s.shapes = box.shapes;
    zbtest::MaterialTables& t = s.materials;
    // Colour: 0 + 0 * (0 - 0) + register 0; alpha from the rasteriser.
    t.tevStages = {{15, 15, 15, 2, 0, 0, 0, 1, 0, 7, 7, 7, 5, 0, 0, 0, 1, 0}};
    t.tevColors = {{0, 0, 0, 255}};
    // Two stages (both the one above), so that the TEV block carries colour
    // registers.
    t.tevStageNums = {2};
    zbtest::MaterialRecord& r = t.records[0];
    r.tevColor = {0, 0, 0, 0};
    r.tevOrder[1] = 0;
    r.tevStage[1] = 0;
    t.records.push_back(t.records[0]);
    t.records.push_back(t.records[0]);
    t.index = {0, 1, 2};
    t.names = {"mat_body", "mat_eye1", "mat_eye2"};
    return gcutest::loadModelData(s, 0x1240030u);
}

void drawModel(SysShape::Model& model) {
    model.show();
    model.q3dModel->entry();
    model.setCurrentViewNo(0);
    model.showPackets();
    model.viewCalc();
}

bool isAt(const zbtest::Picture& p, float x, float y, const Colour& want) {
    return is(kSide.colourAt(p, Vector3f(x, y, 0.0f)), want);
}

// Enough updates for the body colour to reach its target (5 a step); the
// pose stays the one its birth calculated.
void settle(bttest::Rig& rig) {
    rig.world.run(60, [&](int) {
        rig.boss.stepColours();
        rig.boss.onEnterDrawLists();
    });
}

bool takePicture(SysShape::Model& floor, SysShape::Model& body, const std::string& png, zbtest::Picture& seen) {
    zbtest::Q3DDrawBuffers buffers(16);
    zbtest::topview::beginPicture(kSide);
    buffers.frameInit();
    drawModel(floor);
    drawModel(body);
    buffers.draw();
    zbtest::topview::endPicture();
    return zbtest::topview::savePng(png, zbtest::gl_read_picture()) && zbtest::topview::loadPng(png, seen);
}

TEST(BigTreasureDraw, TheBodyShowsTheAttackColourArmedAndTheUnarmedOneAfterTheLastLoss) {
    zbtest::TempDir tmp;
    const std::string armedPng = (tmp / "bigtreasure_armed.png").string();
    const std::string unarmedPng = (tmp / "bigtreasure_unarmed.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        heaptest::makeRoot(1 << 25)->becomeCurrentHeap();
        frame_timing::resetForTest();
        SysShape::Model body(loadBodyModel(), 0x40000, 1);
        SysShape::Model floor(gcutest::loadModelData(zbtest::boxModel(kFloor)), 0, 1);
        zbtest::topview::placeBox(*floor.q3dModel, Vector3f(0.0f, -20.0f, 0.0f), 300.0f, 20.0f);
        floor.q3dModel->calc();

        bttest::Rig rig;
        rig.boss.model = &body;
        rig.bear();
        // No pellet manager here: armed as if born with four treasures, held
        // as marks only (settle never places them).
        Game::Pellet* held = reinterpret_cast<Game::Pellet*>(&rig);
        for (int w = 0; w < bt::kWeaponCount; ++w) rig.boss.treasureLife[w] = bt::kTreasureLife;
        for (int w = 0; w < bt::kWeaponCount; ++w) rig.boss.treasures[w] = held;
        rig.boss.attackType = bt::kWater;
        rig.boss.setColours(true);
        settle(rig);
        HCHECK(rig.boss.bodyColour[2] == 180);
        zbtest::Picture armed;
        HCHECK(takePicture(floor, body, armedPng, armed));

        for (int w = 0; w < bt::kWeaponCount; ++w) rig.boss.treasures[w] = nullptr;
        rig.boss.setColours(false);
        settle(rig);
        HCHECK(rig.boss.bodyColour[2] == 60);
        zbtest::Picture unarmed;
        HCHECK(takePicture(floor, body, unarmedPng, unarmed));

        for (float x : {-30.0f, 0.0f, 30.0f})
            for (float y : {20.0f, 50.0f, 80.0f}) {
                HCHECK(isAt(armed, x, y, kWaterBody));
                HCHECK(isAt(unarmed, x, y, kUnarmedBody));
            }
        HCHECK(isAt(armed, 0.0f, -8.0f, kFloor));
        HCHECK(isAt(unarmed, 0.0f, -8.0f, kFloor));
    }));
}

} // namespace
