// A model of the model-file writer for this module's creatures: a root
// drawing one triangle with the named joints below it, each drawing it too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "tests/support/model_file_writer.h"

namespace halvicktest {

// The contents before they are written, for a model that also needs its own
// materials or joint places.
inline zbtest::ModelFileContents jointModelContents(const std::vector<const char*>& names) {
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
    return s;
}

inline Q3DModelData* loadModel(const zbtest::ModelFileContents& s) {
    const std::vector<uint8_t> file = zbtest::buildModelFile(s).bytes;
    // The loader keeps pointing into the bytes: they live as long as the
    // model, held by nothing but the model's own pointers into them.
    auto* bytes = new uint8_t[file.size()];
    std::copy(file.begin(), file.end(), bytes);
    return Q3DModelLoader::load(bytes, uint32_t(file.size()), 0x20000);
}

inline Q3DModelData* jointModel(const std::vector<const char*>& names) { return loadModel(jointModelContents(names)); }

} // namespace halvicktest
