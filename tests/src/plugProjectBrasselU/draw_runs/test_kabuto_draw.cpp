// A GreenKabuto and a surfaced FixKabuto side by side on a flat floor, drawn through
// the real translator from the side: both beetles share the family's one
// synthesized model, whose body material samples a 4 x 4 texture, and each
// lays its kind's own 4 x 4 image over it while it enters the draw lists.
// The kept PNG (kabuto.png) shows each beetle in its own kind's colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>
#include <string>

#include "FrameTiming.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Fauna/Kabuto.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/draw_runs/family_model.h"
#include "tests/src/plugProjectBrasselU/kabuto_fixture.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/gx_translator.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

using zbtest::topview::Colour;
using zbtest::topview::is;

// The kinds' colours as RGB565, chosen so that the five and six bits widen
// back to these bytes exactly.
constexpr uint16_t kGreen565 = 0x07E0;
constexpr Colour kGreen{0, 255, 0, 255};
constexpr uint16_t kOrange565 = 0xFBE0;
constexpr Colour kOrange{255, 125, 0, 255};
constexpr Colour kFloor{90, 90, 200, 255};
constexpr Colour kEmpty{0, 0, 0, 255};
// The model's own image: zeros, black. A beetle showing it lost its kind.
constexpr Colour kModelImage{0, 0, 0, 255};

constexpr float kBeetleSize = 40.0f;
constexpr float kBeetleHeight = 30.0f;
const Vector3f kGreenAt(-50.0f, 0.0f, 0.0f);
const Vector3f kFixAt(50.0f, 0.0f, 0.0f);

const zbtest::topview::SideView kSide{Vector3f(0.0f, 20.0f, 0.0f), 100.0f, 1.0f / 1000.0f};

QKRArchive* beetleArchive() {
    return familydraw::familyArchive(familydraw::familyModel("mat_babykabuto_body", "babykabuto"));
}

using familydraw::kindTexture;

using familydraw::giveKindTexture;

void drawModel(SysShape::Model& model) {
    model.show();
    model.q3dModel->entry();
    model.setCurrentViewNo(0);
    model.showPackets();
    model.viewCalc();
}

bool isAt(const zbtest::Picture& p, const Vector3f& at, float y, const Colour& want) {
    return is(kSide.colourAt(p, Vector3f(at.x, y, 0.0f)), want);
}

TEST(KabutoDraw, EachBeetleShowsItsOwnKindsColour) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "kabuto.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        heaptest::makeRoot(1 << 24)->becomeCurrentHeap();
        frame_timing::resetForTest();
        zbtest::EnemyMgrs mgrs;
        Game::GreenKabuto::Mgr green(1, 1);
        Game::FixKabuto::Mgr fix(1, 1);
        mgrs.add(Game::Kabuto::kGreenType, &green);
        mgrs.add(Game::Kabuto::kFixType, &fix);
        // The buried kind loaded the model; the green kind borrows it. The
        // kinds' textures come from the game's heap, within reach of the
        // model data's offsets.
        fix.makeModelData(beetleArchive());
        HCHECK(fix.modelData != nullptr);
        if (!fix.modelData) return;
        green.loadModelData();
        HCHECK_EQ(green.modelData, fix.modelData);
        giveKindTexture(fix, kindTexture(kOrange565), "/enemy/data/Kabuto/babykabuto_fix.bti");
        giveKindTexture(green, kindTexture(kGreen565), "/enemy/data/Kabuto/babykabuto_green.bti");

        zbtest::GreenBeetle walker;
        zbtest::FixBeetle buried;
        SysShape::Model* walkerModel = green.createModel();
        SysShape::Model* buriedModel = fix.createModel();
        walker.manager = &green;
        buried.manager = &fix;
        walker.model = walkerModel;
        buried.model = buriedModel;
        walker.bear(kGreenAt);
        buried.bear(kFixAt);
        HCHECK_EQ(buried.state(), Game::Kabuto::kFixStay);
        // A captain comes in sight: the buried beetle surfaces and waits.
        zbtest::InteractionStub captain = zbtest::captainStub();
        captain.at = kFixAt + Vector3f(0.0f, 0.0f, -100.0f);
        buried.seen = &captain;
        buried.frame();
        buried.frame(1000);
        HCHECK_EQ(buried.state(), Game::Kabuto::kFixWait);
        HCHECK(!(buried.statusFlags & Game::EnemyBase::NoDraw));
        HCHECK(!(walker.statusFlags & Game::EnemyBase::NoDraw));
        zbtest::topview::placeBox(*walkerModel->q3dModel, kGreenAt, kBeetleSize, kBeetleHeight);
        zbtest::topview::placeBox(*buriedModel->q3dModel, kFixAt, kBeetleSize, kBeetleHeight);
        walkerModel->q3dModel->calc();
        buriedModel->q3dModel->calc();

        SysShape::Model floor(gcutest::loadModelData(zbtest::boxModel(kFloor)), 0, 1);
        zbtest::topview::placeBox(*floor.q3dModel, Vector3f(0.0f, -20.0f, 0.0f), 300.0f, 20.0f);
        floor.q3dModel->calc();

        zbtest::Q3DDrawBuffers buffers(16);
        zbtest::topview::beginPicture(kSide);
        buffers.frameInit();
        drawModel(floor);
        // Both kinds are laid over the one model data in one frame, before
        // either beetle is drawn.
        walker.onEnterDrawLists();
        buried.onEnterDrawLists();
        drawModel(*walkerModel);
        drawModel(*buriedModel);
        buffers.draw();
        zbtest::topview::endPicture();
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()));
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));

        for (float y : {4.0f, kBeetleHeight / 2, kBeetleHeight - 4.0f}) {
            HCHECK(isAt(seen, kGreenAt, y, kGreen));
            HCHECK(isAt(seen, kFixAt, y, kOrange));
            HCHECK(!isAt(seen, kGreenAt, y, kModelImage));
        }
        HCHECK(isAt(seen, kGreenAt, -8.0f, kFloor));
        HCHECK(isAt(seen, kFixAt, -8.0f, kFloor));
        HCHECK(isAt(seen, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, kEmpty)); // nothing between the beetles
        HCHECK(isAt(seen, kFixAt, kBeetleHeight + 10.0f, kEmpty));
        walker.model = buried.model = nullptr;
        fix.modelData = green.modelData = nullptr;
    }));
}

} // namespace
