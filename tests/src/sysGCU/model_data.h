// Model data for the model manager's and the model effects' tests: built
// with the model-file writer and loaded from bytes kept for the process.
#pragma once

#include <cstdint>
#include <vector>

#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "tests/support/model_file_writer.h"

namespace gcutest {

inline Q3DModelData* loadModelData(const zbtest::ModelFileContents& s, uint32_t flags = 0) {
    auto* bytes = new std::vector<uint8_t>(zbtest::buildModelFile(s).bytes);
    return Q3DModelLoader::load(bytes->data(), uint32_t(bytes->size()), flags);
}

// A root with the triangle's material and `extra` childless joints below
// it: a larger model from the same triangle.
inline zbtest::ModelFileContents rootWithJoints(int extra) {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.joints.assign(size_t(extra + 1), zbtest::ModelJoint{});
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}};
    for (int i = 1; i <= extra; i++) s.hierarchy.push_back({0x10, uint16_t(i)});
    s.hierarchy.push_back({2, 0});
    for (int i = 1; i <= extra; i++) s.drawMatrices.push_back({0, uint16_t(i)});
    return s;
}

// A root with the triangle's material and a chain of `depth` more joints,
// each the child of the one before and each with a childless younger
// sibling: deep and bushy at once.
inline zbtest::ModelFileContents jointComb(int depth) {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.joints.assign(size_t(2 * depth + 1), zbtest::ModelJoint{});
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}};
    for (int i = 1; i <= depth; i++) {
        s.hierarchy.push_back({0x10, uint16_t(i)});
        if (i < depth) s.hierarchy.push_back({1, 0});
    }
    for (int i = depth; i >= 1; i--) {
        if (i < depth) s.hierarchy.push_back({2, 0});
        s.hierarchy.push_back({0x10, uint16_t(depth + i)});
    }
    s.hierarchy.push_back({2, 0});
    for (int i = 1; i <= 2 * depth; i++) s.drawMatrices.push_back({0, uint16_t(i)});
    return s;
}

} // namespace gcutest
