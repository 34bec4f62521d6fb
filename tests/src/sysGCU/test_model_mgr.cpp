// The model manager: pool heaps sized from measured models, models re-made
// on their slot, and its stops. Models live until their heap goes, so each
// case runs on a heap of its own in a child process, with a bare system
// object for the heap switch.
#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "Delegate.h"
#include "ModelMgr.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "SysShape/Model.h"
#include "System.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"

namespace {

using SysShape::Model;

// The system object every case needs, and a section's heap made current (a
// heap made while the root is current would become current itself).
void startBare() {
    heaptest::makeRoot(32u << 20);
    new System();
    QKRExpHeap::create(4u << 20, nullptr, false)->becomeCurrentHeap();
}

// The whole block a pool heap took from its parent.
int32_t blockSize(QKRSolidHeap* heap) { return QKRHeap::getCurrentHeap()->getSize(heap); }

// Pads the models of one data so that, measured as the manager measures,
// a model of it takes `target` bytes of the section's heap. The padding
// follows the model on every heap it is made on.
struct Padding {
    void add(Model* model) {
        QKRHeap* heap = QKRHeap::getCurrentHeap();
        if (model->q3dModel->modelData == padded) {
            // The block of the padding costs its size and one header.
            if (pad == 0) pad = uint32_t(target - int(lastFree - heap->getTotalFreeSize()) - 24);
            // Kept, so that an optimising build does not leave the block out.
            block = new uint8_t[pad];
        }
        lastFree = heap->getTotalFreeSize();
    }
    Q3DModelData* padded = nullptr;
    int target = 0;
    uint32_t pad = 0;
    uint32_t lastFree = 0; // after the model measured before
    uint8_t* block = nullptr;
};

TEST(ModelMgr, LargestModelRemakesOnItsPool) {
    // The pool holds the measured size plus 124, less the solid heap's own
    // 240 bytes; what the measuring heap's block headers took must make up
    // the difference, for small and deep models alike.
    struct Case {
        const char* name;
        zbtest::ModelFileContents (*contents)(int);
        int joints;
        uint32_t flags;
    };
    const Case cases[] = {
        {"one joint", gcutest::rootWithJoints, 0, 0},
        {"one joint, single lists", gcutest::rootWithJoints, 0, Q3DModel::kSingleLists},
        {"forty siblings", gcutest::rootWithJoints, 40, 0},
        {"a comb sixty deep", gcutest::jointComb, 60, 0},
    };
    auto jointCount = [](const Case& c) { return c.contents == gcutest::jointComb ? 2 * c.joints + 1 : c.joints + 1; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_CHILD_OK(heaptest::inChild([&c, &jointCount] {
            startBare();
            Q3DModelData* data = gcutest::loadModelData(c.contents(c.joints));
            HCHECK(data != nullptr);
            ModelMgr mgr(1, &data, 2, c.flags, 1, nullptr);
            HCHECK_EQ(blockSize(mgr.heaps[0]), blockSize(mgr.heaps[1]));
            for (int round = 0; round < 2; round++) {
                Model* m = mgr.createModel(0, round);
                HCHECK(m != nullptr && m->q3dModel->modelData == data);
                HCHECK_EQ(m->jointCount, jointCount(c));
                // The tree is whole: every joint but the root has a parent.
                for (int i = 1; i < m->jointCount; i++) HCHECK(m->joints[i].parent != nullptr);
            }
        }));
    }
}

TEST(ModelMgr, PoolHeapSize) {
    // The largest measured model plus 124, rounded up to 32 bytes.
    const std::pair<int, uint32_t> cases[] = {{1000, 1152}, {5000, 5152}, {5028, 5152}, {5029, 5184}, {0, 128}};
    for (const auto& [measured, size] : cases) EXPECT_EQ(ModelMgr::poolHeapSize(measured), size) << measured;
}

TEST(ModelMgr, PoolsFitTheLargestMeasuredModel) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        startBare();
        Q3DModelData* small = gcutest::loadModelData(gcutest::rootWithJoints(0));
        Q3DModelData* large = gcutest::loadModelData(gcutest::rootWithJoints(1));
        Padding padding;
        padding.padded = large;
        padding.target = 5000;
        Delegate1<Padding, Model*> onCreate(&padding, &Padding::add);
        Q3DModelData* table[] = {small, nullptr, large};
        ModelMgr mgr(3, table, 3, 0, 1, &onCreate);
        HCHECK(mgr.modelData != table && mgr.modelData[2] == large);
        HCHECK(padding.pad > 0);
        // 5000 + 124 = 5124, rounded up to 5152.
        for (int i = 0; i < 3; i++) HCHECK_EQ(blockSize(mgr.heaps[i]), 5152);
        HCHECK(mgr.createModel(1, 0) == nullptr);
        HCHECK(mgr.createModel(2, 2) != nullptr);
        HCHECK(mgr.createModel(0, 1) != nullptr);
        HCHECK(mgr.createModel(2, 0) != nullptr);
    }));
}

TEST(ModelMgr, SecondModelOnASlotReplacesTheFirst) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        startBare();
        Q3DModelData* a = gcutest::loadModelData(gcutest::rootWithJoints(0));
        Q3DModelData* b = gcutest::loadModelData(gcutest::rootWithJoints(2));
        Q3DModelData* table[] = {a, b};
        ModelMgr mgr(2, table, 2, 0, 1, nullptr);
        QKRHeap* section = QKRHeap::getCurrentHeap();
        Model* other = mgr.createModel(0, 1);
        Model* first = mgr.createModel(0, 0);
        const uint32_t freeAfterFirst = mgr.heaps[0]->getTotalFreeSize();
        Model* second = mgr.createModel(1, 0);
        // The second model took the first one's place on the slot's heap.
        HCHECK(second->q3dModel->modelData == b && second->jointCount == 3);
        HCHECK(reinterpret_cast<uint8_t*>(second) <= reinterpret_cast<uint8_t*>(first));
        HCHECK(mgr.heaps[0]->getTotalFreeSize() < freeAfterFirst);
        Model* third = mgr.createModel(0, 0);
        HCHECK_EQ(mgr.heaps[0]->getTotalFreeSize(), freeAfterFirst);
        HCHECK(third->q3dModel->modelData == a);
        // The other slot's model is untouched, and the section's heap is
        // current again.
        HCHECK(other->q3dModel->modelData == a && other->jointCount == 1);
        HCHECK(QKRHeap::getCurrentHeap() == section && sys->savedHeap == nullptr);
    }));
}

TEST(ModelMgr, Stops) {
    struct Case {
        const char* name;
        void (*misuse)(ModelMgr&);
        const char* message;
    };
    const Case cases[] = {
        {"data index -1", [](ModelMgr& m) { m.createModel(-1, 0); }, "Z2Assert"},
        {"data index past the table", [](ModelMgr& m) { m.createModel(1, 0); }, "Z2Assert"},
        {"heap index past the pool", [](ModelMgr& m) { m.createModel(0, 2); }, "Z2Assert"},
        {"heap index -1", [](ModelMgr& m) { m.createModel(0, -1); }, "Z2Assert"},
        {"a missing pool heap",
         [](ModelMgr& m) {
             m.heaps[1] = nullptr;
             m.createModel(0, 1);
         },
         "solidHeap null!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                startBare();
                Q3DModelData* data = gcutest::loadModelData(gcutest::rootWithJoints(0));
                ModelMgr mgr(1, &data, 2, 0, 1, nullptr);
                c.misuse(mgr);
            },
            c.message);
    }
    // More pool heaps than the section's heap can hold.
    EXPECT_DEATH(
        {
            startBare();
            Q3DModelData* data = gcutest::loadModelData(gcutest::rootWithJoints(0));
            ModelMgr mgr(1, &data, 5000, 0, 1, nullptr);
        },
        "solid heap creation failed !");
}

} // namespace
