// A Damagumo and a Houdai of the synthesized foot-box model standing side
// by side on a flat floor, drawn through the real translator from the side
// after 60 frames of their wait: the kept PNG (legged.png) shows the eight
// feet. Each foot's column has the foot's colour just above the floor, the
// floor's just below and nothing a foot's height higher.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "FrameTiming.h"
#include "Game/Fauna/Damagumo.h"
#include "Game/Fauna/Houdai.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/boss_rig.h"
#include "tests/src/plugProjectBrasselU/draw_runs/foot_boxes.h"
#include "tests/support/gx_translator.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

using zbtest::topview::Colour;
using zbtest::topview::is;

constexpr Colour kFloor{90, 90, 200, 255};
constexpr Colour kEmpty{0, 0, 0, 255};
constexpr float kApart = 150.0f;

// From the side: 560 units across, the two bosses 150 either side of 0.
const zbtest::topview::SideView kSide{Vector3f(0.0f, 20.0f, 0.0f), 280.0f, 1.0f / 1000.0f};

Vector3f footOf(SysShape::Model& model, int leg) {
    const pc_mtx34& m = *model.getJoint(Game::kBossLegJoints[leg][2])->getWorldMatrix();
    return Vector3f(m[0][3], m[1][3], m[2][3]);
}

bool isAt(const zbtest::Picture& p, float x, float y, const Colour& want) {
    return is(kSide.colourAt(p, Vector3f(x, y, 0.0f)), want);
}

// Born, landed at once and waiting for 60 frames.
template <class Rig, typename ID>
void standFor60Frames(Rig& rig, SysShape::Model& body, float x, ID land, ID wait) {
    rig.boss.model = &body;
    rig.boss.onBirth(Vector3f(x, 0.0f, 0.0f), 0.3f);
    rig.boss.init(nullptr);
    rig.boss.life = zbtest::kLife;
    rig.boss.machine.transit(&rig.boss, land, nullptr);
    rig.key(1000);
    rig.exec();
    rig.boss.machine.transit(&rig.boss, wait, nullptr);
    rig.boss.stateDuration = 100.0f;
    rig.world.run(60, [&](int) {
        rig.boss.doUpdate();
        rig.boss.calcModelMatrix();
    });
}

TEST(LeggedDraw, TheEightFeetOfADamagumoAndAHoudaiStandOnTheFloor) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "legged.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        heaptest::makeRoot(1 << 25)->becomeCurrentHeap();
        frame_timing::resetForTest();
        SysShape::Model spider(footbox::loadFootModel(), 0x40000, 1);
        SysShape::Model cannon(footbox::loadFootModel(), 0x40000, 1);
        SysShape::Model floor(gcutest::loadModelData(zbtest::boxModel(kFloor)), 0, 1);
        zbtest::topview::placeBox(*floor.q3dModel, Vector3f(0.0f, -20.0f, 0.0f), 560.0f, 20.0f);
        floor.q3dModel->calc();

        zbtest::BossRig<Game::Damagumo::Obj, Game::Damagumo::Parms> damagumo;
        standFor60Frames(damagumo, spider, -kApart, Game::Damagumo::kLand, Game::Damagumo::kWait);
        HCHECK_EQ(damagumo.state(), int(Game::Damagumo::kWait));
        zbtest::BossRig<Game::Houdai::Obj, Game::Houdai::Parms, 5> houdai;
        Game::mapMgr = &houdai.world.map;
        standFor60Frames(houdai, cannon, kApart, Game::Houdai::kLand, Game::Houdai::kWait);
        HCHECK_EQ(houdai.state(), int(Game::Houdai::kWait));
        std::array<Vector3f, 8> feet;
        for (int leg = 0; leg < Game::kBossLegCount; ++leg) {
            feet[size_t(leg)] = footOf(spider, leg);
            feet[size_t(4 + leg)] = footOf(cannon, leg);
        }
        for (size_t i = 0; i < feet.size(); ++i) {
            HCHECK(std::fabs(feet[i].y) < 0.5f);
            for (size_t other = 0; other < i; ++other) HCHECK(std::fabs(feet[i].x - feet[other].x) > 25.0f);
        }

        zbtest::Q3DDrawBuffers buffers(16);
        zbtest::topview::beginPicture(kSide);
        buffers.frameInit();
        footbox::drawModel(floor);
        footbox::drawModel(spider);
        footbox::drawModel(cannon);
        buffers.draw();
        zbtest::topview::endPicture();
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()));
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));
        for (const Vector3f& foot : feet) {
            HCHECK(isAt(seen, foot.x, 6.0f, footbox::kFoot));
            HCHECK(isAt(seen, foot.x, footbox::kFootHeight - 6.0f, footbox::kFoot));
            HCHECK(isAt(seen, foot.x, -8.0f, kFloor));
            HCHECK(isAt(seen, foot.x, footbox::kFootHeight + 16.0f, kEmpty));
        }
        // Between the two, nothing stands on the floor.
        HCHECK(isAt(seen, 0.0f, 6.0f, kEmpty));
    }));
}

} // namespace
