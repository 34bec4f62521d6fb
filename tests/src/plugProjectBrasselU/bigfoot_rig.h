// A BigFoot on the legged bosses' rig, and BigFoot's joints on a small
// synthesized model, for the species' tests and benchmark.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Fauna/BigFoot.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "sysMath.h"
#include "tests/src/plugProjectBrasselU/boss_rig.h"
#include "tests/support/model_file_writer.h"

namespace bftest {

namespace bf = Game::BigFoot;

using zbtest::kLife;
using Rig = zbtest::BossRig<bf::Obj, bf::Parms>;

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
