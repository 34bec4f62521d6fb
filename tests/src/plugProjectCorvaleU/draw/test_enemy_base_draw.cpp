// Three enemies of a test species (a box with named joints) born on a grey
// floor and drawn from above through their own passes: each shows where it
// was born; a fourth with NoDraw leaves the floor bare where it stands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "SysShape/Model.h"
#include "pc_port/gx/gx_batch.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/draw/enemy_draw_fixture.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/gx_translator.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_enemy.h"
#include "tests/support/top_view.h"

namespace {

using zbtest::topview::Colour;
using zbtest::topview::is;
constexpr Colour kBody{200, 40, 40, 255};
constexpr Colour kFloor{120, 120, 120, 255};
const zbtest::topview::View kAbove{Vector3f(0.0f, 0.0f, 0.0f), 40.0f};

// Runs in a child because it installs a root heap and the global sys; the HCHECK results come back
// through EXPECT_CHILD_OK.
TEST(EnemyBaseDraw, BornEnemiesStandWhereTheyWereBorn) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "enemies.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        heaptest::makeRoot(1 << 25)->becomeCurrentHeap();
        frame_timing::resetForTest();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        // One set of model data serves all four enemies; each BoxEnemy builds its own model from
        // it.
        Q3DModelData* body = gcutest::loadModelData(enemydraw::jointedBox(kBody));
        HCHECK(body != nullptr);
        if (!body) return;
        SysShape::Model floor(gcutest::loadModelData(zbtest::boxModel(kFloor)), 0, 1);
        // Puts the floor's top at y = 0, the height the enemies are born at, reaching 38 each way
        // in x and z so that every sampled point lies over it.
        enemydraw::placeWith(floor, Vector3f(), 38.0f);

        Game::EnemyParmsBase parmSet;
        // The places are at least 20 apart, so no 8 wide box covers a point sampled beside
        // another.
        const Vector3f born[] = {{-20.0f, 0.0f, -15.0f}, {0.0f, 0.0f, 10.0f}, {22.0f, 0.0f, -5.0f}};
        const Vector3f hidden{-20.0f, 0.0f, 20.0f};
        std::vector<std::unique_ptr<enemydraw::BoxEnemy>> enemies;
        for (int i = 0; i < 4; ++i) {
            auto& enemy = enemies.emplace_back(std::make_unique<enemydraw::BoxEnemy>(body, &parmSet));
            enemy->onBirth(i < 3 ? born[i] : hidden, 0.0f);
            enemy->init(nullptr);
        }
        // This flag is the fourth enemy's only difference besides its place; it goes through every
        // call below like the others.
        enemies[3]->statusFlags |= Game::EnemyBase::NoDraw;
        HCHECK(enemies[0]->model->getJoint("headjnt") != nullptr);

        zbtest::Q3DDrawBuffers buffers(16);
        zbtest::topview::beginPicture(kAbove);
        buffers.frameInit();
        // The floor is a bare model without an enemy around it, so its entry and view calculation
        // are called by hand.
        floor.show();
        floor.q3dModel->entry();
        floor.setCurrentViewNo(0);
        floor.viewCalc();
        for (auto& enemy : enemies) {
            enemy->update();
            // Seen in the main view, as the frame's view bits would say.
            enemy->lodFlags = Game::Creature::kLODVisible | Game::Creature::kLODViewport0;
            enemy->calcModelMatrix();
            enemy->enterDrawLists();
            enemy->setupViewport(0);
            enemy->calcViewMatrices();
        }
        // Comes after the floor and all the enemies have been entered, since it draws what the
        // buffers have collected.
        buffers.draw();
        zbtest::topview::endPicture();
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()));
        sys = nullptr;
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));
        // A failed HCHECK does not leave the function, so an empty picture has to stop here before
        // its pixels are looked up.
        if (seen.rgb.empty()) return;

        for (const Vector3f& at : born) {
            // Born at (22, 0, -5), a box covers x 18 to 26 and z -9 to -1: (25, -2) is still body,
            // while (28, -5) is floor 2 past the edge.
            HCHECK(is(kAbove.colourAt(seen, at), kBody));
            HCHECK(is(kAbove.colourAt(seen, at + Vector3f(3.0f, 0.0f, 3.0f)), kBody));
            HCHECK(is(kAbove.colourAt(seen, at + Vector3f(6.0f, 0.0f, 0.0f)), kFloor));
        }
        HCHECK(is(kAbove.colourAt(seen, hidden), kFloor));
        // The NoDraw enemy reaches its draw list hook once too, so its bare floor does not come
        // from the entry being skipped.
        HCHECK(enemies[0]->entries == 1 && enemies[3]->entries == 1);
        // Detaches the models before the vector destroys the enemies at the end of the lambda.
        for (auto& enemy : enemies) enemy->model = nullptr;
    }));
}

} // namespace
