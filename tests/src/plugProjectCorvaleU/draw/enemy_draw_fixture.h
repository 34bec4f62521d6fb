// The test species the enemy draw programs stand on a floor: a box model
// with a head and a tail joint below its root, enemies 8 wide and 10 tall
// that are never view-culled, and the floor box placed under them.
#pragma once

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/test_enemy.h"
#include "tests/support/top_view.h"

namespace enemydraw {

// The box on its root, with a head and a tail joint below it, as an enemy's
// model names its joints.
inline zbtest::ModelFileContents jointedBox(zbtest::topview::Colour colour) {
    zbtest::ModelFileContents s = zbtest::boxModel(colour);
    s.joints.assign(3, zbtest::ModelJoint{});
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}};
    for (uint16_t i = 1; i <= 2; i++) s.hierarchy.push_back({0x10, i});
    s.hierarchy.push_back({2, 0});
    for (uint16_t i = 1; i <= 2; i++) s.drawMatrices.push_back({0, i});
    s.jointNames = {"root", "headjnt", "tailjnt"};
    return s;
}

// A species whose enemies are boxes 8 wide and 10 tall; it counts its
// entries into the draw lists.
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

// The floor box: `half` each way from its centre, 2 thick, its top at `at`.
inline void placeWith(SysShape::Model& model, const Vector3f& at, float half) {
    pc_mtx34& m = model.q3dModel->baseMatrix;
    pc_mtx_identity(m);
    m[0][0] = m[2][2] = 2.0f * half;
    m[1][1] = 2.0f;
    m[0][3] = at.x;
    m[1][3] = at.y - 2.0f;
    m[2][3] = at.z;
    model.q3dModel->calc();
}

} // namespace enemydraw
