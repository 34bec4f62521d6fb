// Model instances over loaded model data, on the recording graphics fake.
// Loads and instances run in a child process with a heap of their own: the
// library's objects free only themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DUMtxCache.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/QSystem/Q3D/hooks/plugProjectTervaneU.h"
#include "tests/support/fakes/include/QSystem/Q3D/hooks/vr_render.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/model_file_writer.h"

namespace {

using zbtest::ModelFileContents;

// Runs body in a child process under a fresh 8 MiB root heap (1 << 23 bytes). The heap is made
// current before the fakes are reset and body runs, so allocations made there through the current
// heap come out of it. The result is judged back in the parent.
template <typename F>
void inHeap(F body) {
    auto r = heaptest::inChild([&] {
        QKRExpHeap* heap = heaptest::makeRoot(1 << 23);
        heap->becomeCurrentHeap();
        zbtest::fake::reset_all();
        body();
    });
    EXPECT_CHILD_OK(r);
}

// The triangle model with a second joint under the first, 2 units along x.
ModelFileContents twoJointModel() {
    ModelFileContents s = zbtest::oneTriangleModel();
    s.joints = {zbtest::ModelJoint{}, zbtest::ModelJoint{}};
    s.joints[1].translation[0] = 2;
    // Each pair is a kind and an index: kind 0 names a joint, so draw matrix 1 follows joint 1.
    // The envelope test adds a pair of kind 1.
    s.drawMatrices = {{0, 0}, {0, 1}};
    // The order gives the nesting: joint 1 comes after the inner level closes but before the outer
    // one does, which makes it a child of joint 0.
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {0x10, 1}, {2, 0}};
    return s;
}

// Keeps the file bytes beside the model data, so the buffer handed to the loader lives as long as
// the pointer it returned. Keep this object alive while models use data, and check data for null
// first. The bytes are built in the initializer list because load needs them in the constructor
// body.
struct Loaded {
    std::vector<uint8_t> bytes;
    Q3DModelData* data;
    explicit Loaded(const ModelFileContents& s, uint32_t flags = 0) : bytes(zbtest::buildModelFile(s).bytes) {
        data = Q3DModelLoader::load(bytes.data(), uint32_t(bytes.size()), flags);
    }
};

// The two draw buffers of the draw state.
struct Buffers {
    Q3DDrawBuffer opaque, translucent;
    Buffers() {
        opaque.allocBuffer(32);
        translucent.allocBuffer(32);
        q3dSys.drawBuffers[0] = &opaque;
        q3dSys.drawBuffers[1] = &translucent;
    }
    // The global draw state must not keep pointers to members that die with this object.
    ~Buffers() { q3dSys.drawBuffers[0] = q3dSys.drawBuffers[1] = nullptr; }
    // Counts packets by walking the next chain of every bucket; an empty bucket adds nothing.
    int count(const Q3DDrawBuffer& b) const {
        int n = 0;
        for (uint32_t i = 0; i < b.bucketCount; i++) {
            for (Q3DPacket* p = b.buckets[i]; p; p = p->next) n++;
        }
        return n;
    }
};

// Places joint 0 at x and any other joint at 2 along x, with unit scale and no rotation.
// Translations simply add up down the tree.
struct FixedAnm : Q3DAnmTransform {
    float x = 0;
    void getValue(uint16_t joint, Q3DTransformInfo* out) const override {
        *out = {1, 1, 1, 0, 0, 0, joint == 0 ? x : 2.0f, 0, 0};
    }
};

} // namespace

// Follows one model through a whole frame. The order matters: calc fills the joint matrices, entry
// queues the packets, viewCalc derives the draw matrices from the joint ones, and the buffer's
// draw then issues the display lists.
TEST(Q3DModel, AttachCalculateEnterAndDraw) {
    inHeap([] {
        Loaded f(twoJointModel());
        HCHECK(f.data != nullptr);
        if (!f.data) return;
        Q3DModel model;
        HCHECK_EQ(model.attachModelData(f.data, 0, 1), 0);
        HCHECK(model.mtxBuffer != nullptr);
        HCHECK(model.matPackets[0].material == f.data->materialTable.materials[0]);
        HCHECK(model.matPackets[0].shapePackets == &model.shapePackets[0]);
        HCHECK(model.matPackets[0].displayList != nullptr);
        // Its own list, of the material's measure.
        HCHECK_EQ(model.matPackets[0].displayList->capacity,
                  f.data->materialTable.materials[0]->countDisplayListSize());
        HCHECK(model.vertexBuffer.currentPositions == f.data->vertexData.positions);

        FixedAnm anm;
        anm.x = 3.0f;
        Q3DMtxCalc* calc = Q3DMtxCalcAnimationCreate(0, &anm);
        // The calculator hangs on the root joint of the loaded data, not on the model, so it would
        // affect other models of the same data too.
        f.data->jointTree.root->mtxCalc = calc;
        model.calc();
        HCHECK_EQ(model.mtxBuffer->jointMatrices[0][0][3], 3.0f);
        // The child adds its own 2 to the parent's 3.
        HCHECK_EQ(model.mtxBuffer->jointMatrices[1][0][3], 5.0f);

        // Must exist before entry, which puts packets into the buffers that the draw state points
        // to.
        Buffers buffers;
        gxrec::clear();
        model.entry();
        HCHECK_EQ(buffers.count(buffers.opaque), 1);
        HCHECK_EQ(buffers.count(buffers.translucent), 0);
        HCHECK(zbtest::fake::q3d::movieInterp().registered.size() == 1);
        HCHECK(model.matPackets[0].displayList->size > 0); // the material wrote its list
        // With an identity view the draw matrix equals the joint matrix, so the 5 from above is
        // expected again.
        pc_mtx_identity(q3dSys.viewMatrix);
        model.viewCalc();
        HCHECK_EQ(model.mtxBuffer->drawMatrices(1)[1][0][3], 5.0f);
        buffers.opaque.draw();
        HCHECK(gxrec::count(gxrec::Fn::GXCallDisplayList) > 0);
    });
}

// Three models attach to the same data in turn, and the order counts because the shared list lives
// on the material and outlasts each attach.
TEST(Q3DModel, SharedAndSingleDisplayLists) {
    inHeap([] {
        Loaded f(twoJointModel());
        HCHECK(f.data != nullptr);
        if (!f.data) return;
        Q3DModel shared;
        HCHECK_EQ(shared.attachModelData(f.data, Q3DModel::kMakeSharedLists | Q3DModel::kSingleLists, 1), 0);
        Q3DMaterial* m = f.data->materialTable.materials[0];
        HCHECK(m->sharedDisplayList != nullptr);
        HCHECK(shared.matPackets[0].displayList == m->sharedDisplayList);
        // A single list has one buffer serving as both front and back.
        HCHECK(m->sharedDisplayList->front == m->sharedDisplayList->back);
        Q3DModel second;
        second.attachModelData(f.data, Q3DModel::kMakeSharedLists, 1);
        HCHECK(m->sharedDisplayList->front != m->sharedDisplayList->back); // the single list got its second buffer
        Q3DModel direct;
        // Takes over the list already on the material, so an earlier attach must have made it.
        direct.attachModelData(f.data, Q3DModel::kUseSharedLists, 1);
        HCHECK(direct.matPackets[0].displayList == m->sharedDisplayList);
        direct.lock();
        HCHECK(direct.matPackets[0].flags & Q3DPacket::kLocked);
        HCHECK_EQ(direct.createShapeTexMatrices(2), 5);
    });
}

TEST(Q3DModel, HiddenShapesAreNeitherAnimatedNorEntered) {
    inHeap([] {
        Loaded f(twoJointModel());
        HCHECK(f.data != nullptr);
        if (!f.data) return;
        Q3DModel model;
        model.attachModelData(f.data, 0, 1);
        model.calc();
        Buffers buffers;
        // The flag sits on the loaded shape, so it would hide the shape in other models of this
        // data as well.
        f.data->shapeTable.shapes[0]->flags |= Q3DShape::kHidden;
        model.entry();
        HCHECK_EQ(buffers.count(buffers.opaque) + buffers.count(buffers.translucent), 0);
    });
}

TEST(Q3DModel, EnvelopesBlendOnlyWhenNothingForbidsIt) {
    inHeap([] {
        ModelFileContents s = twoJointModel();
        // One envelope, half joint 0 and half joint 1. With identity inverse binds and the joints
        // at x = 0 and 2, the blend gives 0.5 * 0 + 0.5 * 2 = 1.
        s.envelopes = {{{0, 0.5f}, {1, 0.5f}}};
        s.inverseBinds = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        s.drawMatrices = {{0, 0}, {0, 1}, {1, 0}};
        Loaded f(s);
        HCHECK(f.data != nullptr);
        if (!f.data) return;
        HCHECK_EQ(f.data->jointTree.envelopeCount, 1);
        for (uint32_t flags : {0u, uint32_t(Q3DModel::kReuseSlots)}) {
            Q3DModel model;
            model.flags = flags;
            model.attachModelData(f.data, 0, 1);
            // A marker the blend could not produce: if it is still there after calc, the envelope
            // was not recomputed.
            model.mtxBuffer->envelopeMatrices[0][0][3] = -7.0f;
            model.calc();
            const float x = model.mtxBuffer->envelopeMatrices[0][0][3];
            HCHECK_EQ(x, flags ? -7.0f : 1.0f);
        }
        Loaded plain(twoJointModel());
        Q3DModel none;
        none.attachModelData(plain.data, 0, 1);
        none.calc();
        // Without envelopes in the data there is no matrix array at all, so check for null before
        // indexing it.
        HCHECK(none.mtxBuffer->envelopeMatrices == nullptr);
    });
}

TEST(Q3DModel, BillboardsTurnUnlessFlagFourAloneIsSet) {
    inHeap([] {
        ModelFileContents s = twoJointModel();
        s.shapes[0].matrixType = 1; // a billboard shape on joint 0
        // An eighth of a 16-bit full turn, 45 degrees about z, which puts about 0.71 in magnitude
        // into element [0][1].
        s.joints[0].rotation[2] = 0x2000;
        Loaded f(s);
        HCHECK(f.data != nullptr);
        if (!f.data) return;
        HCHECK_EQ(f.data->hasBillboards, 1);
        pc_mtx_identity(q3dSys.viewMatrix);
        float turned = 0, kept = 0;
        for (uint32_t flags : {0u, uint32_t(Q3DModel::kFlag4)}) {
            Q3DModel model;
            model.flags = flags;
            model.attachModelData(f.data, 0, 1);
            model.calc();
            // The joint matrix holds the rotation either way; the difference appears in the draw
            // matrix, after viewCalc.
            model.viewCalc();
            (flags ? kept : turned) = model.mtxBuffer->drawMatrices(1)[0][0][1];
        }
        HCHECK(std::fabs(kept) > 0.5f);    // joint orientation kept
        HCHECK(std::fabs(turned) < 1e-5f); // faces the camera
    });
}

// Works in the test process itself on hand-filled models, without loading or attaching.
TEST(Q3DModel, TheVrFacingLogReportsEachModelOnceAndAtMost24) {
    zbtest::fake::reset_all();
    // The log's memory outlives single models, so it has to start empty for the count to hold.
    Q3DModel::resetVrFacingLog();
    zbtest::fake::q3d::vr_render().world_pass = true;
    // Two more than the cap, each element being distinct model data. With 26 candidates, 24 lines
    // mean the last two stayed silent.
    std::vector<Q3DModelData> data(26);
    Q3DMtxBuffer empty;
    testing::internal::CaptureStdout();
    for (size_t i = 0; i < data.size(); i++) {
        data[i].jointTree.jointCount = 3;
        Q3DModel model;
        model.modelData = &data[i];
        model.mtxBuffer = &empty;
        model.calcBillboards();
        if (i == 0) model.calcBillboards();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    size_t lines = 0;
    for (size_t at = out.find("[VR facing]"); at != std::string::npos; at = out.find("[VR facing]", at + 1)) lines++;
    EXPECT_EQ(lines, 24u);
    EXPECT_NE(out.find("a model with billboard joints faces your head: 3 joints, 0 materials (?)"), std::string::npos);
    // Clears world_pass again, since later tests may share this process.
    zbtest::fake::reset_all();
}

TEST(Q3DModel, ACacheTableHoldsEveryFramesJointMatrices) {
    inHeap([] {
        Loaded f(twoJointModel());
        HCHECK(f.data != nullptr);
        if (!f.data) return;
        Q3DModel model;
        model.attachModelData(f.data, 0, 1);
        // Joint 0 moves with the current frame, so each cached frame has its own x: 0, 1 and 2 for
        // the root, 2 more for the child.
        struct Moving : Q3DAnmTransform {
            void getValue(uint16_t j, Q3DTransformInfo* out) const override {
                *out = {1, 1, 1, 0, 0, 0, j == 0 ? frame : 2.0f, 0, 0};
            }
        } anm;
        anm.frameMax = 3;
        Q3DMtxCalc* before = f.data->jointTree.root->mtxCalc;
        Q3DUMtxAnmCacheTable table;
        HCHECK(table.create(&model, &anm));
        HCHECK_EQ(table.frameCount, 3);
        HCHECK_EQ(table.jointCount, 2u);
        // Frame 2 puts the root at 2 and the child at 2 + 2 = 4.
        HCHECK_EQ(table.frameMatrices(2)[1][0][3], 4.0f);
        // Building the table must leave the root's calculator as it was, because the loaded data
        // is shared.
        HCHECK(f.data->jointTree.root->mtxCalc == before);
        Q3DUMtxCacheRef<Q3DUMtxAnmCacheTable> ref(new Q3DUMtxAnmCacheTable);
        HCHECK(ref.table->create(&model, &anm));
        ref.table->currentFrame = 1;
        // Set after the table was built, so the 10 in y can only come from applying the base
        // matrix to the cached ones. The x of 3 is frame 1 plus the child's 2.
        model.baseMatrix[1][3] = 10.0f;
        ref.applyToModel(&model);
        HCHECK_EQ(model.mtxBuffer->jointMatrices[1][0][3], 3.0f);
        HCHECK_EQ(model.mtxBuffer->jointMatrices[1][1][3], 10.0f);
    });
}
