// A model of the model-file writer for this module's creatures: a root
// drawing one triangle with the named joints below it, each drawing it too.
#pragma once

#include <cstdint>
#include <vector>

#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "tests/support/model_file_writer.h"

namespace halvicktest {

inline Q3DModelData* jointModel(const std::vector<const char*>& names) {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.joints.assign(1 + names.size(), zbtest::ModelJoint{});
    s.jointNames = {"root"};
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}};
    for (size_t i = 0; i < names.size(); ++i) {
        s.jointNames.push_back(names[i]);
        s.hierarchy.push_back({0x10, uint16_t(1 + i)});
        s.hierarchy.push_back({1, 0});
        s.drawMatrices.push_back({0, uint16_t(1 + i)});
    }
    for (size_t i = 0; i < names.size(); ++i) s.hierarchy.push_back({2, 0});
    s.hierarchy.push_back({2, 0});
    // The loader keeps pointing into the bytes: they live as long as the model.
    auto* bytes = new std::vector<uint8_t>(zbtest::buildModelFile(s).bytes);
    return Q3DModelLoader::load(bytes->data(), uint32_t(bytes->size()), 0x20000);
}

} // namespace halvicktest
