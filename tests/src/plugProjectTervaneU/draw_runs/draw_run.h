// The captains' draw runs' bodies: unlit boxes of one colour, made from the
// model writer and kept for the scene's life. The frame, the PNG and the
// colour checks are the top view's (tests/support/top_view.h).
#pragma once

#include <memory>
#include <vector>

#include "SysShape/Model.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/top_view.h"

namespace drawrun {

using zbtest::topview::Colour;

// A box `half` wide each way from its centre and `height` tall, one joint,
// in one unlit colour.
inline zbtest::ModelFileContents box(Colour colour, float half, float height) {
    zbtest::ModelFileContents s = zbtest::boxModel(colour);
    const float h = half, t = height;
    s.arrays[0] =
        zbtest::ModelArray::floats({-h, 0, -h, h, 0, -h, h, 0, h, -h, 0, h, -h, t, -h, h, t, -h, h, t, h, -h, t, h});
    return s;
}

struct Boxes {
    SysShape::Model* make(Colour colour, float half, float height) {
        models.push_back(std::make_unique<SysShape::Model>(gcutest::loadModelData(box(colour, half, height)), 0, 2));
        return models.back().get();
    }
    std::vector<std::unique_ptr<SysShape::Model>> models;
};

} // namespace drawrun
