// The loader's measuring: what a load would take from the heap, asked
// before the load. Loads run on a solid heap of their own in a child
// process, where what a load takes is its objects and their alignment alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <array>
#include <vector>
#include <string>

#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/model_file_writer.h"

namespace {

using zbtest::ModelFileContents;

ModelFileContents twoJointModel() {
    ModelFileContents s = zbtest::oneTriangleModel();
    s.joints = {zbtest::ModelJoint{}, zbtest::ModelJoint{}};
    s.drawMatrices = {{0, 0}, {0, 1}};
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {0x10, 1}, {2, 0}};
    s.textures = {zbtest::ModelTexture{}};
    return s;
}

// Three materials, two of them on one record, each drawing the triangle.
ModelFileContents sharedRecords() {
    ModelFileContents s = twoJointModel();
    s.materials.records.push_back(zbtest::MaterialRecord{});
    s.materials.index = {0, 0, 1};
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {0x11, 1}, {0x11, 2}, {2, 0}};
    return s;
}

ModelFileContents displayListFile(bool withMdl3) {
    ModelFileContents s = twoJointModel();
    s.kind = "bdl4";
    zbtest::DisplayListMaterial m;
    m.list.assign(32, 0);
    s.displayLists = {m};
    if (withMdl3) s.order = {"INF1", "VTX1", "EVP1", "DRW1", "JNT1", "SHP1", "MAT3", "MDL3", "TEX1"};
    return s;
}

enum class Entry { kModel, kDisplayList, kMaterialTable };

struct Case {
    const char* name;
    ModelFileContents (*contents)();
    Entry entry;
    uint32_t flags;
};

uint32_t measure(Entry entry, std::vector<uint8_t>& b, uint32_t flags) {
    Q3DModelLoader_v26 loader;
    const uint32_t n = uint32_t(b.size());
    switch (entry) {
    case Entry::kModel: return loader.measureModel(b.data(), n, flags);
    case Entry::kDisplayList: return loader.measureDisplayListModel(b.data(), n, flags);
    case Entry::kMaterialTable: return loader.measureMaterials(b.data(), n);
    }
    return 0;
}

bool load(Entry entry, std::vector<uint8_t>& b, uint32_t flags) {
    const uint32_t n = uint32_t(b.size());
    switch (entry) {
    case Entry::kModel: return Q3DModelLoader::load(b.data(), n, flags) != nullptr;
    case Entry::kDisplayList: return Q3DModelLoader::loadDisplayList(b.data(), n, flags) != nullptr;
    case Entry::kMaterialTable: return Q3DModelLoader::loadMaterialTable(b.data(), n) != nullptr;
    }
    return false;
}

TEST(Q3DModelLoaderMeasure, MeasuresWhatTheLoadTakes) {
    const Case cases[] = {
        {"model", twoJointModel, Entry::kModel, 0},
        {"model, Maya joints", twoJointModel, Entry::kModel, 2},
        {"model, no calculator", twoJointModel, Entry::kModel, 3},
        {"shared records", sharedRecords, Entry::kModel, 0},
        {"shared records with instances", sharedRecords, Entry::kModel, 0x200000},
        {"display list from MAT3 and MDL3", [] { return displayListFile(true); }, Entry::kDisplayList, 0},
        {"display list from MDL3 alone", [] { return displayListFile(true); }, Entry::kDisplayList, 0x1000},
        {"display list, patched materials", [] { return displayListFile(true); }, Entry::kDisplayList, 0x2000},
        {"material table", sharedRecords, Entry::kMaterialTable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zbtest::ChildResult r = heaptest::inChild([&c] {
            heaptest::makeRoot(8u << 20);
            // The file's writer works outside the solid heap: only the load
            // runs in it.
            auto* file = new std::vector<uint8_t>(zbtest::buildModelFile(c.contents()).bytes);
            QKRSolidHeap* heap = QKRSolidHeap::create(1u << 20, nullptr, false);
            heap->becomeCurrentHeap();
            const uint32_t before = heap->getTotalFreeSize();
            const uint32_t measured = measure(c.entry, *file, c.flags);
            // Measuring itself takes nothing.
            HCHECK_EQ(heap->getTotalFreeSize(), before);
            HCHECK(load(c.entry, *file, c.flags));
            const uint32_t used = before - heap->getTotalFreeSize();
            // The heap adds its rounding and alignment to what was measured,
            // never more than an eighth on files this small.
            HCHECK(measured > 0 && measured <= used);
            HCHECK(used - measured <= measured / 8);
            // The file is converted now: measuring it again gives the same.
            HCHECK_EQ(measure(c.entry, *file, c.flags), measured);
        });
        EXPECT_CHILD_OK(r);
        // A solid heap takes nothing back: the load frees nothing there.
        EXPECT_EQ(r.out.find("cannot free"), std::string::npos) << r.out;
    }
}

TEST(Q3DModelLoaderMeasure, FilesThatDoNotFitMeasureNothing) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        const std::vector<uint8_t> good = zbtest::buildModelFile(twoJointModel()).bytes;
        for (uint32_t len : {0u, 40u, uint32_t(good.size() / 2), uint32_t(good.size() - 1)}) {
            std::vector<uint8_t> b(good.begin(), good.begin() + len);
            const std::vector<uint8_t> before = b;
            HCHECK_EQ(measure(Entry::kModel, b, 0), 0u);
            HCHECK_EQ(measure(Entry::kMaterialTable, b, 0), 0u);
            HCHECK(b == before);
        }
        // A DRW1 that counts fewer entries than EVP1 has envelopes.
        ModelFileContents s = twoJointModel();
        s.envelopes = {{{0, 0.5f}, {1, 0.5f}}, {{0, 1.0f}}, {{1, 1.0f}}};
        s.inverseBinds.assign(2, std::array<float, 12>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
        std::vector<uint8_t> b = zbtest::buildModelFile(s).bytes;
        HCHECK_EQ(measure(Entry::kModel, b, 0), 0u);
    }));
}

} // namespace
