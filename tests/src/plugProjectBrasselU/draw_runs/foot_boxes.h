// The legged bosses' joints on a small model that draws, in place of the
// root's triangle, a box standing on each foot joint, for the draw runs that
// show where the leg system put the feet.
#pragma once

#include <algorithm>

#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"
#include "tests/src/plugProjectBrasselU/bigfoot_rig.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/top_view.h"

namespace footbox {

inline constexpr zbtest::topview::Colour kFoot{230, 200, 40, 255};
inline constexpr float kFootHeight = 24.0f;

// BigFoot's joints with, in place of the root's triangle, one shape of four
// groups: a box 20 wide and kFootHeight tall standing on each foot joint,
// each group drawn with its foot's matrix. A solved foot's Y axis points
// down, so the box reaches along -Y. Leg 0's chain comes last in the joint
// tree, as on the boss's own model: the legs are solved while its foot's
// matrix is calculated, after every other leg's.
inline Q3DModelData* loadFootModel() {
    zbtest::ModelFileContents s = bftest::bigFootModel();
    constexpr size_t kHead = 6, kChain = 7;
    std::rotate(s.hierarchy.begin() + kHead, s.hierarchy.begin() + kHead + kChain,
                s.hierarchy.begin() + kHead + 4 * kChain);
    const zbtest::ModelFileContents box = zbtest::boxModel(kFoot);
    s.vertexCount = box.vertexCount;
    s.materials = box.materials;
    const float h = 10.0f, t = kFootHeight;
    s.arrays[0] = zbtest::ModelArray::floats(
        {-h, 0, -h, h, 0, -h, h, 0, h, -h, 0, h, -h, -t, -h, h, -t, -h, h, -t, h, -h, -t, h});
    zbtest::ModelShape feet = box.shapes[0];
    feet.groups.clear();
    for (int leg = 0; leg < Game::kBossLegCount; ++leg) {
        zbtest::ModelShapeGroup g = box.shapes[0].groups[0];
        g.matrixIndex = uint16_t(3 + leg * 3); // the foot joint's draw matrix
        feet.groups.push_back(g);
    }
    s.shapes = {feet};
    return gcutest::loadModelData(s, 0x21240030u);
}

inline void drawModel(SysShape::Model& model) {
    model.show();
    model.q3dModel->entry();
    model.setCurrentViewNo(0);
    model.showPackets();
    model.viewCalc();
}

} // namespace footbox
