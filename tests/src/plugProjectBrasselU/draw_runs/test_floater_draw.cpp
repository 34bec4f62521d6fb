// A Kurage hovering over five Zibbis and a fire vent blasting, drawn through
// the real translator from the side. The Kurage's body, the Zibbis, the
// vent and its flame are synthesized boxes; the Kurage stands where its
// height control brought it after two seconds of hovering, and the flame is
// drawn while the vent's fire effect runs. The kept PNG (floaters.png) is
// checked at a few points. Beside it, an OniKurage on a synthesized model that
// lacks its mouth joint.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/Fauna/Hiba.h"
#include "Game/Fauna/Kurage.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/draw_runs/boss_draw.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/gx_translator.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

using zbtest::topview::Colour;

constexpr Colour kFloor{90, 90, 200, 255};
constexpr Colour kJelly{255, 0, 255, 255};
constexpr Colour kZibbi{255, 0, 0, 255};
constexpr Colour kVent{0, 255, 0, 255};
constexpr Colour kFlame{255, 255, 0, 255};
constexpr Colour kEmpty{0, 0, 0, 255};

constexpr float kKurageX = -60.0f;
constexpr float kVentX = 100.0f;
constexpr float kJellySize = 40.0f;
constexpr float kJellyHeight = 20.0f;
constexpr float kZibbiSize = 10.0f;
constexpr float kVentHeight = 8.0f;
constexpr float kFlameHeight = 60.0f;

const zbtest::topview::SideView kSide{Vector3f(0.0f, 60.0f, 0.0f), 160.0f, 1.0f / 1000.0f};

std::unique_ptr<SysShape::Model> box(const Colour& c, const Vector3f& at, float size, float height) {
    auto model = std::make_unique<SysShape::Model>(gcutest::loadModelData(zbtest::boxModel(c)), 0, 1);
    zbtest::topview::placeBox(*model->q3dModel, at, size, height);
    model->q3dModel->calc();
    return model;
}

bool isAt(const zbtest::Picture& p, float x, float y, const Colour& want) {
    return bossdraw::isAt(kSide, p, x, y, want);
}

} // namespace

TEST(FloaterDraw, AKurageHoversOverFiveZibbisBesideABlastingFireVent) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "floaters.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        heaptest::makeRoot(1 << 24)->becomeCurrentHeap();
        frame_timing::resetForTest();
        zbtest::BossWorld world(zbtest::kFrame30);

        std::vector<std::unique_ptr<zbtest::Body>> zibbis;
        zbtest::TestKurage kurage;
        for (int i = 0; i < 5; ++i) {
            zibbis.push_back(std::make_unique<zbtest::Body>(Game::Creature::kTypeZibbi,
                                                            Vector3f(kKurageX - 40.0f + 20.0f * float(i), 0.0f, 0.0f)));
            kurage.zibbis.push_back(zibbis.back().get());
        }
        kurage.bear(Vector3f(kKurageX, 60.0f, 0.0f));
        // Two seconds of hovering: the height control sets the climb, the
        // frame moves the body by it.
        for (int i = 0; i < 60; ++i) {
            kurage.frame();
            kurage.position.y += kurage.velocity.y * zbtest::kFrame30;
        }
        HCHECK(kurage.flying());
        HCHECK_EQ(kurage.getStateID(), 1);
        const float jellyY = kurage.position.y;
        HCHECK(jellyY > 40.0f && jellyY < 150.0f);

        zbtest::TestVent<Game::Hiba::Obj> vent;
        vent.bear(Vector3f(kVentX, 0.0f, 0.0f));
        for (int i = 0; i < 200 && vent.getStateID() != Game::Vent::kAttack; ++i) vent.frame();
        HCHECK_EQ(vent.getStateID(), Game::Vent::kAttack);
        HCHECK(vent.cycle.effectRunning);

        auto floor = box(kFloor, Vector3f(0.0f, -20.0f, 0.0f), 400.0f, 20.0f);
        auto jelly = box(kJelly, Vector3f(kKurageX, jellyY, 0.0f), kJellySize, kJellyHeight);
        std::vector<std::unique_ptr<SysShape::Model>> bodies;
        for (auto& z : zibbis) bodies.push_back(box(kZibbi, z->at, kZibbiSize, kZibbiSize));
        auto ventBox = box(kVent, vent.position, 20.0f, kVentHeight);
        auto flame = box(kFlame, vent.position + Vector3f(0.0f, kVentHeight, 0.0f), 12.0f, kFlameHeight);

        zbtest::Q3DDrawBuffers buffers(16);
        zbtest::topview::beginPicture(kSide);
        buffers.frameInit();
        bossdraw::drawModel(*floor);
        bossdraw::drawModel(*jelly);
        for (auto& b : bodies) bossdraw::drawModel(*b);
        bossdraw::drawModel(*ventBox);
        if (vent.cycle.effectRunning) bossdraw::drawModel(*flame);
        buffers.draw();
        zbtest::topview::endPicture();
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()));
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));

        HCHECK(isAt(seen, kKurageX, jellyY + kJellyHeight / 2.0f, kJelly));
        for (auto& z : zibbis) HCHECK(isAt(seen, z->at.x, kZibbiSize / 2.0f, kZibbi));
        // Nothing between the Zibbis and the body above them.
        HCHECK(isAt(seen, kKurageX, (kZibbiSize + jellyY) / 2.0f, kEmpty));
        HCHECK(isAt(seen, kVentX, kVentHeight / 2.0f, kVent));
        HCHECK(isAt(seen, kVentX, kVentHeight + kFlameHeight / 2.0f, kFlame));
        HCHECK(isAt(seen, kVentX, kVentHeight + kFlameHeight + 10.0f, kEmpty));
        HCHECK(isAt(seen, 20.0f, -8.0f, kFloor));
    }));
}

// A model without the "Proom" joint: the OniKurage holds no captain, with one
// line, and its suction of Zibbis goes on.
TEST(FloaterDraw, AnOniKurageWhoseModelLacksProomHoldsNoCaptain) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(1 << 24)->becomeCurrentHeap();
        frame_timing::resetForTest();
        zbtest::BossWorld world(zbtest::kFrame30);
        auto model = box(kJelly, Vector3f(0.0f, 100.0f, 0.0f), kJellySize, kJellyHeight);
        zbtest::TestOniKurage oni;
        zbtest::Body captain(Game::Creature::kTypeNavi, Vector3f(10.0f, 0.0f, 0.0f));
        oni.captains = {&captain};
        oni.model = model.get();
        testing::internal::CaptureStdout();
        oni.initMouthSlots();
        const std::string out = testing::internal::GetCapturedStdout();
        HCHECK(oni.holdOff);
        HCHECK_EQ(std::count(out.begin(), out.end(), '\n'), 1);
        HCHECK(out.find("Proom") != std::string::npos);
        oni.bear();
        HCHECK(!oni.catchNavis(100.0f));
        HCHECK_EQ(captain.count(), 0);
        oni.model = nullptr;
    }));
}
