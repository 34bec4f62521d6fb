// A Koganemushi and a Fart side by side, drawn through the real translator
// from the side: both share the family's one synthesized model, whose
// "karada" material samples a 4 x 4 texture, and each lays its kind's own
// 4 x 4 image over it while it enters the draw lists (the families' texture
// overlay). The kept PNG (kogane.png) shows each beetle in its own kind's
// colour.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FrameTiming.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Fauna/Kogane.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/draw_runs/boss_draw.h"
#include "tests/src/plugProjectBrasselU/draw_runs/family_model.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/boss_harness.h"
#include "tests/support/gx_translator.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

using zbtest::topview::Colour;

// RGB565 colours whose five and six bits widen back to these bytes exactly.
constexpr uint16_t kGold565 = 0xFFE0;
constexpr Colour kGold{255, 255, 0, 255};
constexpr uint16_t kCyan565 = 0x07FF;
constexpr Colour kCyan{0, 255, 255, 255};
constexpr Colour kEmpty{0, 0, 0, 255};
constexpr float kSize = 40.0f;
constexpr float kHeight = 30.0f;
const Vector3f kBeetleAt(-50.0f, 0.0f, 0.0f);
const Vector3f kFartAt(50.0f, 0.0f, 0.0f);
const zbtest::topview::SideView kSide{Vector3f(0.0f, 20.0f, 0.0f), 100.0f, 1.0f / 1000.0f};
using familydraw::giveKindTexture;

} // namespace

TEST(KoganeDraw, EachGoldBeetleShowsItsOwnKindsColour) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "kogane.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        heaptest::makeRoot(1 << 24)->becomeCurrentHeap();
        frame_timing::resetForTest();
        zbtest::EnemyMgrs mgrs;
        std::unique_ptr<Game::EnemyMgrBase> beetles(Game::Kogane::createMgr(Game::Kogane::kKoganemushiType, 1, 1));
        std::unique_ptr<Game::EnemyMgrBase> farts(Game::Kogane::createMgr(Game::Kogane::kFartType, 1, 1));
        auto& beetleMgr = static_cast<Game::Kogane::Mgr&>(*beetles);
        auto& fartMgr = static_cast<Game::Kogane::Mgr&>(*farts);
        mgrs.add(Game::Kogane::kKoganemushiType, beetles.get());
        mgrs.add(Game::Kogane::kFartType, farts.get());
        // The Fart loaded the model; the Koganemushi borrows it.
        fartMgr.makeModelData(familydraw::familyArchive(familydraw::familyModel("karada", "kogane")));
        HCHECK(fartMgr.modelData != nullptr);
        if (!fartMgr.modelData) return;
        beetleMgr.loadModelData();
        HCHECK_EQ(beetleMgr.modelData, fartMgr.modelData);
        giveKindTexture(beetleMgr, familydraw::kindTexture(kGold565), "/enemy/data/Kogane/kogane_s3tc.bti");
        giveKindTexture(fartMgr, familydraw::kindTexture(kCyan565), "/enemy/data/Fart/babakogane_s3tc.bti");

        Game::Koganemushi::Obj beetle;
        Game::Fart::Obj fart;
        SysShape::Model* beetleModel = beetleMgr.createModel();
        SysShape::Model* fartModel = fartMgr.createModel();
        beetle.manager = &beetleMgr;
        fart.manager = &fartMgr;
        beetle.model = beetleModel;
        fart.model = fartModel;
        zbtest::topview::placeBox(*beetleModel->q3dModel, kBeetleAt, kSize, kHeight);
        zbtest::topview::placeBox(*fartModel->q3dModel, kFartAt, kSize, kHeight);
        beetleModel->q3dModel->calc();
        fartModel->q3dModel->calc();

        zbtest::Q3DDrawBuffers buffers(16);
        zbtest::topview::beginPicture(kSide);
        buffers.frameInit();
        // Both kinds are laid over the one model data in one frame, before
        // either beetle is drawn.
        beetle.onEnterDrawLists();
        fart.onEnterDrawLists();
        bossdraw::drawModel(*beetleModel);
        bossdraw::drawModel(*fartModel);
        buffers.draw();
        zbtest::topview::endPicture();
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()));
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));

        for (float y : {4.0f, kHeight / 2.0f, kHeight - 4.0f}) {
            HCHECK(bossdraw::isAt(kSide, seen, kBeetleAt.x, y, kGold));
            HCHECK(bossdraw::isAt(kSide, seen, kFartAt.x, y, kCyan));
        }
        HCHECK(bossdraw::isAt(kSide, seen, 0.0f, 10.0f, kEmpty));
        beetle.model = fart.model = nullptr;
        beetle.manager = fart.manager = nullptr;
        beetleMgr.modelData = fartMgr.modelData = nullptr;
    }));
}
