// A petrified enemy of a test species under its fitted stone shell, drawn
// from above through the real translator: the stone models come from a
// synthesized common enemy archive. The shell hides the body and covers
// more than it did; a second enemy, not petrified, still shows its body.
// The picture is kept beside the test as "enemy_stone_draw.png".
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ARAM.h"
#include "FrameTiming.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemyStone.h"
#include "LoadResource.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "SysShape/Model.h"
#include "pc_port/gx/gx_batch.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/draw/enemy_draw_fixture.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/assets_tree.h"
#include "tests/support/gx_translator.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/test_enemy.h"
#include "tests/support/top_view.h"
#include "tests/support/yaz_writer.h"

namespace {

using zbtest::topview::Colour;
using zbtest::topview::is;
constexpr Colour kBody{200, 40, 40, 255};
constexpr Colour kLargeStone{230, 230, 230, 255};
constexpr Colour kSmallStone{60, 60, 200, 255};
constexpr Colour kFloor{120, 120, 120, 255};
const zbtest::topview::View kAbove{Vector3f(0.0f, 0.0f, 0.0f), 40.0f};

// The common enemy archive with the two stone models, compressed as on disc.
std::vector<uint8_t> commonArchive() {
    zbtest::RarcWriter w("enemycommon");
    w.root().file("sekikaobj_large.bmd", zbtest::buildModelFile(zbtest::boxModel(kLargeStone)).bytes);
    w.root().file("sekikaobj_small.bmd", zbtest::buildModelFile(zbtest::boxModel(kSmallStone)).bytes);
    return zbtest::yaz0_compress(w.build());
}

} // namespace

TEST(EnemyStoneDraw, APetrifiedEnemyShowsItsFittedShell) {
    const std::string png = (std::filesystem::current_path() / "enemy_stone_draw.png").string();
    zbtest::AssetsTree tree;
    tree.write("enemy/common/enemyCommon.szs", commonArchive());
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        heaptest::makeRoot(1 << 25)->becomeCurrentHeap();
        frame_timing::resetForTest();
        sys = zbtest::standInSystem(1.0f / 60.0f);
        LoadResource::Mgr::create();
        ARAM::Mgr::create();
        Game::EnemyStone::Mgr stones;
        HCHECK(stones.loadResource());
        Game::EnemyStone::stoneMgr = &stones;

        Q3DModelData* body = gcutest::loadModelData(enemydraw::jointedBox(kBody));
        HCHECK(body != nullptr);
        if (!body) return;
        SysShape::Model floor(gcutest::loadModelData(zbtest::boxModel(kFloor)), 0, 1);
        enemydraw::placeWith(floor, Vector3f(), 38.0f);

        // A large piece 1.5 times the body's width on the head, a small one
        // beside it on the tail.
        std::vector<Game::EnemyStoneEntry> entries(2);
        entries[0].jointName = "headjnt";
        entries[0].value = 0;
        entries[0].matrix.makeSRT(Vector3f(1.5f, 1.2f, 1.5f), Vector3f(), Vector3f());
        entries[1].jointName = "tailjnt";
        entries[1].value = 1;
        entries[1].matrix.makeSRT(Vector3f(0.5f, 1.5f, 0.5f), Vector3f(), Vector3f(1.4f, 0.0f, 0.0f));
        Game::EnemyStoneInfo info;
        info.count = 2;
        info.entries = entries.data();

        Game::EnemyParmsBase parmSet;
        const Vector3f stoneAt{-12.0f, 0.0f, 0.0f};
        const Vector3f plainAt{18.0f, 0.0f, 0.0f};
        enemydraw::BoxEnemy petrified(body, &parmSet);
        enemydraw::BoxEnemy plain(body, &parmSet);
        petrified.onBirth(stoneAt, 0.0f);
        petrified.init(nullptr);
        plain.onBirth(plainAt, 0.0f);
        plain.init(nullptr);
        for (enemydraw::BoxEnemy* e : {&petrified, &plain}) {
            e->lodFlags = Game::Creature::kLODVisible | Game::Creature::kLODViewport0;
            e->calcModelMatrix();
        }
        Game::EnemyStone::Obj shell(&petrified, &info);
        petrified.stoneShell = &shell;
        petrified.statusFlags |= Game::EnemyBase::Petrified;
        HCHECK(shell.start());
        for (int i = 0; i < 200 && !(shell.flags & Game::EnemyStone::Obj::kFitted); ++i) shell.update();
        HCHECK(shell.flags & Game::EnemyStone::Obj::kFitted);

        zbtest::Q3DDrawBuffers buffers(16);
        zbtest::topview::beginPicture(kAbove);
        buffers.frameInit();
        floor.show();
        floor.q3dModel->entry();
        floor.setCurrentViewNo(0);
        floor.viewCalc();
        for (enemydraw::BoxEnemy* e : {&petrified, &plain}) {
            e->enterDrawLists();
            e->setupViewport(0);
            e->calcViewMatrices();
        }
        buffers.draw();
        stones.draw(nullptr);
        zbtest::topview::endPicture();
        HCHECK_EQ(stones.drawnPieces, 2);
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()));
        sys = nullptr;
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));
        if (seen.rgb.empty()) return;

        // The large piece covers the body and beyond it; the small one sits
        // beside it; past both lies the floor. The other enemy is its body.
        HCHECK(is(kAbove.colourAt(seen, stoneAt), kLargeStone));
        HCHECK(is(kAbove.colourAt(seen, stoneAt + Vector3f(-5.0f, 0.0f, 5.0f)), kLargeStone));
        HCHECK(is(kAbove.colourAt(seen, stoneAt + Vector3f(0.0f, 0.0f, 8.0f)), kFloor));
        HCHECK(is(kAbove.colourAt(seen, plainAt), kBody));
        HCHECK(is(kAbove.colourAt(seen, plainAt + Vector3f(6.0f, 0.0f, 0.0f)), kFloor));
        Game::EnemyStone::stoneMgr = nullptr;
        petrified.model = nullptr;
        plain.model = nullptr;
    }));
}
