// Matrix buffers allocate from the current heap and free nothing; the tests
// run in a child process with a heap of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

namespace {

template <typename F>
void inHeap(F body) {
    auto r = heaptest::inChild([&] {
        QKRExpHeap* heap = heaptest::makeRoot(1 << 22);
        heap->becomeCurrentHeap();
        body();
    });
    EXPECT_CHILD_OK(r);
}

// Two joints, one envelope of both; draw matrices: joint 0, joint 1, the
// envelope.
struct Data {
    Q3DModelData data;
    Q3DJoint joints[2];
    Q3DJoint* pointers[2] = {&joints[0], &joints[1]};
    uint8_t kinds[3] = {0, 0, 1};
    uint16_t indices[3] = {0, 1, 0};
    uint8_t sizes[1] = {2};
    uint16_t envJoints[2] = {0, 1};
    float weights[2] = {0.25f, 0.75f};
    pc_mtx34 inverse[2] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {{1, 0, 0, -4}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

    explicit Data(uint32_t flags = 0) {
        Q3DJointTree& t = data.jointTree;
        data.flags = flags;
        t.joints = pointers;
        t.jointCount = 2;
        t.envelopeCount = 1;
        t.envelopeSizes = sizes;
        t.envelopeJoints = envJoints;
        t.envelopeWeights = weights;
        t.envelopeEntryCount = 2;
        t.inverseBinds = inverse;
        t.inverseBindCount = 2;
        t.drawMtxData.count = 3;
        t.drawMtxData.fullWeightCount = 2;
        t.drawMtxData.kinds = kinds;
        t.drawMtxData.indices = indices;
    }
};

void setJoint(Q3DMtxBuffer& b, int j, float sx, float tx, uint8_t noScale) {
    pc_mtx_identity(b.jointMatrices[j]);
    b.jointMatrices[j][0][0] = sx;
    b.jointMatrices[j][0][3] = tx;
    b.jointScaleFlags[j] = noScale;
}

} // namespace

TEST(Q3DMtxBuffer, EnvelopesDrawAndNormalMatrices) {
    inHeap([] {
        Data d;
        Q3DMtxBuffer b;
        HCHECK_EQ(b.create(&d.data, 0), 0);
        HCHECK_EQ(b.mViewCount, 1u);
        HCHECK_EQ(b.drawMatrixCount(), 3);
        setJoint(b, 0, 1, 2, 1);
        setJoint(b, 1, 1, 8, 1);
        b.blendEnvelopes();
        // 0.25 x (joint 0) + 0.75 x (joint 1 x its inverse bind).
        HCHECK(b.envelopeMatrices[0][0][3] == 0.25f * 2 + 0.75f * 4);
        HCHECK(b.envelopeMatrices[0][1][1] == 1.0f);
        HCHECK_EQ(b.envelopeScaleFlags[0], 1);

        // Mode 1: plain copies.
        const float one[3] = {1, 1, 1};
        pc_mtx34 base;
        pc_mtx_identity(base);
        b.calcDrawMatrices(1, one, base);
        HCHECK(std::memcmp(b.drawMatrices(1)[1], b.jointMatrices[1], sizeof(pc_mtx34)) == 0);
        HCHECK(std::memcmp(b.drawMatrices(1)[2], b.envelopeMatrices[0], sizeof(pc_mtx34)) == 0);
        // Mode 0 multiplies the view in; mode 3 leaves everything.
        pc_mtx_identity(q3dSys.viewMatrix);
        q3dSys.viewMatrix[1][3] = 5;
        b.calcDrawMatrices(0, one, base);
        HCHECK(b.drawMatrices(1)[0][1][3] == 5.0f);
        q3dSys.viewMatrix[1][3] = 9;
        b.calcDrawMatrices(3, one, base);
        HCHECK(b.drawMatrices(1)[0][1][3] == 5.0f);
        // Mode 2: view x scaled base.
        const float two[3] = {2, 2, 2};
        pc_mtx_identity(q3dSys.viewMatrix);
        b.calcDrawMatrices(2, two, base);
        HCHECK(b.drawMatrices(1)[0][0][3] == 4.0f);

        // All joints free of scale: the envelope's normal matrix is copied;
        // one scaled joint forces the inverse transpose.
        b.calcDrawMatrices(1, one, base);
        b.drawMatrices(1)[2][0][0] = 3;
        b.calcNormalMatrices();
        HCHECK(b.normalMatrices(1)[2][0][0] == 3.0f);
        setJoint(b, 1, 1, 8, 0);
        b.blendEnvelopes();
        HCHECK_EQ(b.envelopeScaleFlags[0], 0);
        b.calcDrawMatrices(1, one, base);
        b.drawMatrices(1)[2][0][0] = 4;
        b.calcNormalMatrices();
        HCHECK(b.normalMatrices(1)[2][0][0] == 0.25f);
    });
}

TEST(Q3DMtxBuffer, NoPerModelDrawMatricesAndWritesInsideTheViews) {
    inHeap([] {
        Data d(0x10);
        d.data.nbtMatrices = 1;
        Q3DMtxBuffer b;
        b.create(&d.data, 2);
        HCHECK_EQ(b.drawMatrixCount(), 0);
        HCHECK_EQ(d.data.nbtMatrices, 0);
        HCHECK(b.mNbt[1] == nullptr);
        const float one[3] = {1, 1, 1};
        pc_mtx34 base;
        pc_mtx_identity(base);
        setJoint(b, 0, 1, 2, 1);
        b.calcDrawMatrices(1, one, base); // nothing to write into
        b.calcNormalMatrices();

        // F + E beyond D: the envelope matrix would land past the view's
        // matrices and is left out.
        Data over;
        over.data.jointTree.drawMtxData.count = 2;
        Q3DMtxBuffer o;
        o.create(&over.data, 1);
        setJoint(o, 0, 1, 0, 1);
        setJoint(o, 1, 1, 0, 1);
        o.blendEnvelopes();
        o.calcDrawMatrices(1, one, base);
        HCHECK(o.drawMatrices(1)[1][0][3] == 0.0f);
    });
}

TEST(Q3DMtxBuffer, BillboardNormals) {
    inHeap([] {
        Data d;
        d.joints[0].kind = 0x10;
        Q3DMtxBuffer b;
        b.create(&d.data, 1);
        const float one[3] = {1, 1, 1};
        pc_mtx34 base;
        pc_mtx_identity(base);
        setJoint(b, 0, 2, 0, 0);
        b.jointMatrices[0][2][2] = 0;
        setJoint(b, 1, 1, 0, 1);
        b.blendEnvelopes();
        b.calcDrawMatrices(1, one, base);
        b.calcBillboardMatrices();
        // Flat: diag of the column lengths, its reciprocals as the normal; a
        // zero stays zero.
        HCHECK(b.drawMatrices(1)[0][0][0] == 2.0f);
        HCHECK(b.normalMatrices(1)[0][0][0] == 0.5f);
        HCHECK(b.normalMatrices(1)[0][2][2] == 0.0f);
        HCHECK(std::isfinite(b.normalMatrices(1)[0][2][2]));
    });
}
