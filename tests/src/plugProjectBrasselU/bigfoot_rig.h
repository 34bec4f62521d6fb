// A BigFoot on its parameter set, a boss sound object and four motions
// (dead, stay and land, wait, flick) without files, and BigFoot's joints on
// a small synthesized model, for the species' tests and benchmark.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/BigFoot.h"
#include "Game/EnemySoundObj.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "sysMath.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"
#include "tests/support/model_file_writer.h"

namespace bftest {

namespace bf = Game::BigFoot;

inline constexpr float kLife = 1000.0f;

struct Rig {
    Rig() {
        boss.parms = &parmSet;
        boss.soundObj = &sound;
        parmSet.general.fp00.value = kLife;
        // The motions carry no joint tracks: the model keeps its own pose.
        for (int i = 0; i < 4; ++i) anims.add(60)->calc = nullptr;
        boss.animator->setAnimMgr(&anims.mgr);
    }
    ~Rig() { boss.soundObj = nullptr; }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void bear() {
        boss.onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        boss.init(nullptr);
        boss.life = kLife;
        boss.signals.clearLog();
    }
    // The animator's key event of this frame.
    void key(int type) {
        boss.animKeyEvent->type = type;
        boss.animKeyEvent->pending = 1;
    }
    int state() { return boss.machine.getCurrID(&boss); }

    zbtest::BossWorld world{zbtest::kFrame30};
    // The dead, stay and land, wait and flick motions.
    zbtest::Anims anims;
    bf::Parms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBoss, nullptr};
    bf::Obj boss;
};

// BigFoot's joints on a small model: the root draws the triangle; below it
// each leg is three joints (hip 30 out and 60 up, knee 40 further and 30 up,
// foot 30 further on the ground), then "kosi" 100 up and the two body
// fragments' joints beside it.
inline zbtest::ModelFileContents bigFootModel() {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.joints.assign(16, zbtest::ModelJoint{});
    s.jointNames = {"root"};
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}};
    const float angles[4] = {0.7853982f, -0.7853982f, 2.3561945f, -2.3561945f};
    for (int leg = 0; leg < 4; ++leg) {
        const float sx = tableSin(angles[leg]), cz = tableCos(angles[leg]);
        const float steps[3][2] = {{30.0f, 60.0f}, {40.0f, 30.0f}, {30.0f, -90.0f}};
        for (int j = 0; j < 3; ++j) {
            zbtest::ModelJoint& joint = s.joints[size_t(1 + leg * 3 + j)];
            joint.translation[0] = steps[j][0] * sx;
            joint.translation[1] = steps[j][1];
            joint.translation[2] = steps[j][0] * cz;
            s.jointNames.push_back(bf::kLegJoints[leg][j]);
        }
        const uint16_t first = uint16_t(1 + leg * 3);
        s.hierarchy.insert(
            s.hierarchy.end(),
            {{0x10, first}, {1, 0}, {0x10, uint16_t(first + 1)}, {1, 0}, {0x10, uint16_t(first + 2)}, {2, 0}, {2, 0}});
    }
    const char* body[3] = {"kosi", "tama1", "tama2"};
    for (int i = 0; i < 3; ++i) {
        s.joints[size_t(13 + i)].translation[1] = 100.0f;
        s.joints[size_t(13 + i)].translation[0] = float(i) * 10.0f;
        s.jointNames.push_back(body[i]);
        s.hierarchy.push_back({0x10, uint16_t(13 + i)});
    }
    s.hierarchy.push_back({2, 0});
    for (uint16_t j = 1; j < 16; ++j) s.drawMatrices.push_back({0, j});
    return s;
}

// The model data of bigFootModel, loaded with BigFoot's flags; the bytes
// stay for the data's lifetime.
inline Q3DModelData* loadBigFootModel() {
    auto* bytes = new std::vector<uint8_t>(zbtest::buildModelFile(bigFootModel()).bytes);
    return Q3DModelLoader::load(bytes->data(), uint32_t(bytes->size()), 0x21240030u);
}

} // namespace bftest
