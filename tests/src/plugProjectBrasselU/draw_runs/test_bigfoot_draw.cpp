// BigFoot of the synthesized model standing on a flat floor, drawn through
// the real translator from the side after 60 frames of its wait: its model
// draws a small box on each foot joint, so that the kept PNG (bigfoot.png)
// shows where the leg system put the four feet. Each foot's column has the
// foot's colour just above the floor, the floor's just below and nothing a
// foot's height higher.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/Fauna/BigFoot.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/draw_runs/boss_draw.h"
#include "tests/src/plugProjectBrasselU/bigfoot_rig.h"
#include "tests/src/plugProjectBrasselU/draw_runs/foot_boxes.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/gx_translator.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

namespace bf = Game::BigFoot;
using footbox::drawModel;
using footbox::kFoot;
using footbox::kFootHeight;
using footbox::loadFootModel;
using zbtest::topview::Colour;

constexpr Colour kFloor{90, 90, 200, 255};
constexpr Colour kEmpty{0, 0, 0, 255};

// From the side, lower z nearer: 260 units across, from 110 below the floor
// to 150 above it.
const zbtest::topview::SideView kSide{Vector3f(0.0f, 20.0f, 0.0f), 130.0f, 1.0f / 1000.0f};

Vector3f footOf(SysShape::Model& model, int leg) {
    const pc_mtx34& m = *model.getJoint(bf::kLegJoints[leg][2])->getWorldMatrix();
    return Vector3f(m[0][3], m[1][3], m[2][3]);
}

bool isAt(const zbtest::Picture& p, float x, float y, const Colour& want) {
    return bossdraw::isAt(kSide, p, x, y, want);
}

TEST(BigFootDraw, TheFourFeetStandOnTheFloor) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "bigfoot.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        heaptest::makeRoot(1 << 25)->becomeCurrentHeap();
        frame_timing::resetForTest();
        SysShape::Model body(loadFootModel(), 0x40000, 1);
        // The floor: the model writer's unit box, 300 wide, its top at 0.
        SysShape::Model floor(gcutest::loadModelData(zbtest::boxModel(kFloor)), 0, 1);
        zbtest::topview::placeBox(*floor.q3dModel, Vector3f(0.0f, -20.0f, 0.0f), 300.0f, 20.0f);
        floor.q3dModel->calc();

        bftest::Rig rig;
        rig.boss.model = &body;
        // Turned so that the four feet stand at four places across the picture.
        rig.boss.onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.3f);
        rig.boss.init(nullptr);
        rig.boss.life = bftest::kLife;
        HCHECK(!rig.boss.legs.jointsMissing);
        rig.boss.machine.transit(&rig.boss, bf::kLand, nullptr);
        rig.key(1000);
        rig.boss.machine.exec(&rig.boss);
        rig.boss.machine.transit(&rig.boss, bf::kWait, nullptr);
        rig.world.run(60, [&](int) {
            rig.boss.doUpdate();
            rig.boss.calcModelMatrix();
        });
        HCHECK_EQ(rig.state(), bf::kWait);
        std::array<Vector3f, 4> feet;
        for (int leg = 0; leg < bf::kLegCount; ++leg) {
            feet[size_t(leg)] = footOf(body, leg);
            HCHECK(std::fabs(feet[size_t(leg)].y) < 0.5f);
            for (int other = 0; other < leg; ++other)
                HCHECK(std::fabs(feet[size_t(leg)].x - feet[size_t(other)].x) > 25.0f);
        }

        zbtest::Q3DDrawBuffers buffers(16);
        zbtest::topview::beginPicture(kSide);
        buffers.frameInit();
        bossdraw::drawModel(floor);
        bossdraw::drawModel(body);
        buffers.draw();
        zbtest::topview::endPicture();
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()));
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));
        for (const Vector3f& foot : feet) {
            HCHECK(isAt(seen, foot.x, 4.0f, kFoot));
            HCHECK(isAt(seen, foot.x, kFootHeight - 4.0f, kFoot));
            HCHECK(isAt(seen, foot.x, -8.0f, kFloor));
            HCHECK(isAt(seen, foot.x, kFootHeight + 12.0f, kEmpty));
        }
        // Under the body, away from every foot, nothing stands on the floor.
        for (const Vector3f& foot : feet) HCHECK(std::fabs(foot.x) > 20.0f);
        HCHECK(isAt(seen, 0.0f, 4.0f, kEmpty));
    }));
}

} // namespace
