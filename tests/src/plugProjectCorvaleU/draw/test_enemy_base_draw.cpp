// Three enemies of a test species (a box with named joints) born on a grey
// floor and drawn from above through their own passes: each shows where it
// was born; a fourth with NoDraw leaves the floor bare where it stands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/EnemyBase.h"
#include "Game/EnemyParmsBase.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "SysShape/Model.h"
#include "pc_port/gx/gx_batch.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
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

// The species' model: the box on its root, with a head and a tail joint
// below it, as an enemy's model names its joints.
zbtest::ModelFileContents speciesModel() {
    zbtest::ModelFileContents s = zbtest::boxModel(kBody);
    s.joints.assign(3, zbtest::ModelJoint{});
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}};
    for (uint16_t i = 1; i <= 2; i++) s.hierarchy.push_back({0x10, i});
    s.hierarchy.push_back({2, 0});
    for (uint16_t i = 1; i <= 2; i++) s.drawMatrices.push_back({0, i});
    s.jointNames = {"root", "headjnt", "tailjnt"};
    return s;
}

// A species whose enemies are boxes 8 wide and 10 tall.
struct BoxEnemy : zbtest::TestEnemy {
    BoxEnemy(Q3DModelData* data, Game::EnemyParmsBase* parmSet) : TestEnemy(90) {
        parms = parmSet;
        model = new SysShape::Model(data, 0, 1);
        scale = Vector3f(8.0f, 10.0f, 8.0f);
    }
    void onInit(Game::CreatureInitArg* arg) override {
        EnemyBase::onInit(arg);
        statusFlags &= ~uint32_t(ViewCulling);
    }
    void onEnterDrawLists() override { ++entries; }
    int entries = 0;
};

void placeWith(SysShape::Model& model, const Vector3f& at, float half) {
    pc_mtx34& m = model.q3dModel->baseMatrix;
    pc_mtx_identity(m);
    m[0][0] = m[2][2] = 2.0f * half;
    m[1][1] = 2.0f;
    m[0][3] = at.x;
    m[1][3] = at.y - 2.0f;
    m[2][3] = at.z;
    model.q3dModel->calc();
}

TEST(EnemyBaseDraw, BornEnemiesStandWhereTheyWereBorn) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "enemies.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        heaptest::makeRoot(1 << 25)->becomeCurrentHeap();
        frame_timing::resetForTest();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Q3DModelData* body = gcutest::loadModelData(speciesModel());
        HCHECK(body != nullptr);
        if (!body) return;
        SysShape::Model floor(gcutest::loadModelData(zbtest::boxModel(kFloor)), 0, 1);
        placeWith(floor, Vector3f(), 38.0f);

        Game::EnemyParmsBase parmSet;
        const Vector3f born[] = {{-20.0f, 0.0f, -15.0f}, {0.0f, 0.0f, 10.0f}, {22.0f, 0.0f, -5.0f}};
        const Vector3f hidden{-20.0f, 0.0f, 20.0f};
        std::vector<std::unique_ptr<BoxEnemy>> enemies;
        for (int i = 0; i < 4; ++i) {
            auto& enemy = enemies.emplace_back(std::make_unique<BoxEnemy>(body, &parmSet));
            enemy->onBirth(i < 3 ? born[i] : hidden, 0.0f);
            enemy->init(nullptr);
        }
        enemies[3]->statusFlags |= Game::EnemyBase::NoDraw;
        HCHECK(enemies[0]->model->getJoint("headjnt") != nullptr);

        zbtest::Q3DDrawBuffers buffers(16);
        zbtest::topview::beginPicture(kAbove);
        buffers.frameInit();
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
        buffers.draw();
        zbtest::topview::endPicture();
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()));
        sys = nullptr;
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));
        if (seen.rgb.empty()) return;

        for (const Vector3f& at : born) {
            HCHECK(is(kAbove.colourAt(seen, at), kBody));
            HCHECK(is(kAbove.colourAt(seen, at + Vector3f(3.0f, 0.0f, 3.0f)), kBody));
            HCHECK(is(kAbove.colourAt(seen, at + Vector3f(6.0f, 0.0f, 0.0f)), kFloor));
        }
        HCHECK(is(kAbove.colourAt(seen, hidden), kFloor));
        HCHECK(enemies[0]->entries == 1 && enemies[3]->entries == 1);
        for (auto& enemy : enemies) enemy->model = nullptr;
    }));
}

} // namespace
