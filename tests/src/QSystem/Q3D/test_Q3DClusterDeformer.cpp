// The cluster deformer over hand-made cluster sets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DClusterDeformer.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DVertexBuffer.h"

namespace {

// Stands in for a loaded animation, so that a test can set the weight of each key directly.
struct Weights : Q3DAnmCluster {
    std::vector<float> w;
    int getKind() const override { return 12; }
    float getValue(uint16_t i) const override { return w[i]; }
};

// One cluster of two keys moving vertices 1 and 3 of four, with two scratch
// normals in one smoothing group written to normals 0 and 2.
struct Rig {
    std::vector<float> table = std::vector<float>(3 * 8, 0.0f);
    std::vector<float> normalTable = std::vector<float>(3 * 8, 0.0f);
    std::vector<float> pos[2] = {std::vector<float>(12, 9.0f), std::vector<float>(12, 9.0f)};
    std::vector<float> nrm[2] = {std::vector<float>(12, 9.0f), std::vector<float>(12, 9.0f)};
    uint16_t positionIndices[2] = {1, 3};
    // The low bits of an entry are the index and the top three are signs for x, y and z. 0xA005 is
    // entry 5, (2, 3, 4), with bits 15 and 13 set, which negates x and z.
    uint16_t shape0Pos[2] = {0, 1}, shape1Pos[2] = {2, 0xA005};
    uint16_t shape0Nrm[2] = {0, 0}, shape1Nrm[2] = {1, 1};
    // Scratch normals 0 and 1 are smoothed together, then written to normals 0 and 2 of the
    // buffer.
    uint16_t scratchIdx[2] = {0, 1}, outIdx[2] = {0, 2};
    Q3DClusterShape shapes[3] = {};
    Q3DClusterNormalGroup group{2, scratchIdx, outIdx};
    Q3DClusterRecord record{};
    Q3DClusterSet set;
    Q3DClusterBlender blender;
    Weights anm;
    float weights[2] = {};
    float scratch[2][3] = {};
    Q3DVertexData data;
    Q3DVertexBuffer buffer;

    // The set, record, blender and buffer are wired to this object's own members, so a copied Rig
    // would still point into the one it came from.
    Rig() {
        auto put = [](std::vector<float>& t, int i, float x, float y, float z) {
            t[size_t(3 * i)] = x, t[size_t(3 * i + 1)] = y, t[size_t(3 * i + 2)] = z;
        };
        put(table, 0, 1, 0, 0);
        put(table, 1, 0, 1, 0);
        put(table, 2, 0, 0, 4);
        put(table, 5, 2, 3, 4);
        put(normalTable, 0, 0, 0, 1);
        put(normalTable, 1, 0, 0, 1);
        shapes[0] = {shape0Pos, shape0Nrm};
        shapes[1] = {shape1Pos, shape1Nrm};
        record = {90.0f, 10.0f, 1, 2, 2, 2, 1, positionIndices, &group, &blender};
        set.clusterCount = 1;
        set.clusters = &record;
        set.shapes = shapes;
        set.positions = table.data();
        set.normals = normalTable.data();
        blender.set = &set;
        blender.animation = &anm;
        blender.weights = weights;
        blender.scratch = scratch;
        blender.flags = Q3DClusterBlender::kPositions | Q3DClusterBlender::kNormals;
        anm.w = {1.0f, 1.0f};
        data.vertexCount = 4;
        data.normalCount = 4;
        buffer.bindVertexData(&data);
        buffer.transformedPositions[0] = pos[0].data();
        buffer.transformedPositions[1] = pos[1].data();
        buffer.transformedNormals[0] = nrm[0].data();
        buffer.transformedNormals[1] = nrm[1].data();
    }
    // Goes through the current pointer, which each deform moves to the other array, so the same
    // call reads other memory after the next deform.
    const float* vertex(int i) const { return static_cast<const float*>(buffer.currentPositions) + 3 * i; }
    const float* normal(int i) const { return static_cast<const float*>(buffer.currentNormals) + 3 * i; }
};

} // namespace

TEST(Q3DClusterDeformer, PositionsAreWeightedSumsOfSignedShapeEntries) {
    Rig r;
    r.anm.w = {1.0f, 3.0f}; // normalised to 0.25, 0.75
    r.set.deform(&r.buffer);
    // Deforming writes to the array that is not current and then makes it current, so the first
    // call ends on array 1.
    EXPECT_EQ(r.buffer.currentPositions, static_cast<void*>(r.pos[1].data()));
    // Vertex 1: 0.25 (1, 0, 0) + 0.75 (0, 0, 4).
    EXPECT_FLOAT_EQ(r.vertex(1)[0], 0.25f);
    EXPECT_FLOAT_EQ(r.vertex(1)[2], 3.0f);
    // Vertex 3: 0.25 (0, 1, 0) + 0.75 (-2, 3, -4), entry 0xA005.
    EXPECT_FLOAT_EQ(r.vertex(3)[0], -1.5f);
    EXPECT_FLOAT_EQ(r.vertex(3)[1], 2.5f);
    EXPECT_FLOAT_EQ(r.vertex(3)[2], -3.0f);
    EXPECT_FLOAT_EQ(r.vertex(0)[0], 9.0f) << "untouched vertices keep their values";
    // The normalised weights stay in the array lent to the blender: 3 / (1 + 3) = 0.75.
    EXPECT_FLOAT_EQ(r.weights[1], 0.75f);
}

TEST(Q3DClusterDeformer, WithoutAnAnimationTheArraysStillAlternate) {
    Rig r;
    r.blender.animation = nullptr;
    r.set.deform(&r.buffer);
    EXPECT_EQ(r.buffer.currentPositions, static_cast<void*>(r.pos[1].data()));
    // Nothing was written, so the array still holds its initial 9.
    EXPECT_FLOAT_EQ(r.vertex(1)[0], 9.0f);
    r.set.deform(&r.buffer);
    EXPECT_EQ(r.buffer.currentPositions, static_cast<void*>(r.pos[0].data()));
}

TEST(Q3DClusterDeformer, WeightsSummingToZeroLeaveTheClusterAlone) {
    Rig r;
    // The sum is 0, and normalising would divide by it. The cluster is skipped before positions or
    // normals are touched.
    r.anm.w = {1.0f, -1.0f};
    r.set.deform(&r.buffer);
    EXPECT_FLOAT_EQ(r.vertex(1)[0], 9.0f);
    EXPECT_FLOAT_EQ(r.normal(0)[0], 9.0f);
    EXPECT_TRUE(std::isfinite(r.vertex(3)[2]));
    float none[2] = {0, 0};
    EXPECT_FALSE(normalizeClusterWeights(none, 2));
}

TEST(Q3DClusterDeformer, NormalsBySmoothingAngle) {
    Rig r;
    // Both scratch normals along +z: parallel to the average, which they take.
    r.set.deform(&r.buffer);
    EXPECT_FLOAT_EQ(r.normal(0)[2], 1.0f);
    EXPECT_FLOAT_EQ(r.normal(2)[2], 1.0f);
    EXPECT_FLOAT_EQ(r.normal(1)[0], 9.0f) << "not in the group";

    // Opposite normals: 90 degrees from the (tilted) average each; with a
    // maximum below that they keep their own.
    Rig o;
    // Entries 0 and 1 become (0.2, 0, 1) and (0.2, 0, -1). Their sum points along +x, about 79
    // degrees from each, which is above the maximum of 45 set below. Without the tilt the sum
    // would be zero and have no direction.
    o.normalTable[3 * 1 + 2] = -1.0f;
    o.normalTable[3 * 1 + 0] = 0.2f;
    o.normalTable[3 * 0 + 0] = 0.2f;
    // Only the first key counts, and its indices 0 and 1 give each scratch normal an entry of its
    // own.
    o.anm.w = {1.0f, 0.0f};
    o.shape1Nrm[0] = 0;
    o.shape1Nrm[1] = 1;
    o.shape0Nrm[1] = 1;
    o.record.maxAngle = 45.0f;
    o.set.deform(&o.buffer);
    // Each normal keeps its own side of z. Taking the average would bring both close to 0.
    EXPECT_LT(o.normal(2)[2], -0.9f);
    EXPECT_GT(o.normal(0)[2], 0.9f);
}

TEST(Q3DClusterDeformer, OtherComponentTypesSkipTheCluster) {
    Rig r;
    r.data.positionType = 3;
    r.set.deform(&r.buffer);
    EXPECT_FLOAT_EQ(r.vertex(1)[0], 9.0f);
    Rig n;
    // The two component types are checked separately, so here only the normals are left out. The
    // equal weights are normalised to 0.5 each, and x of vertex 1 is 0.5 * 1 + 0.5 * 0.
    n.data.normalType = 3;
    n.set.deform(&n.buffer);
    EXPECT_FLOAT_EQ(n.vertex(1)[0], 0.5f); // positions still move
    EXPECT_FLOAT_EQ(n.normal(0)[0], 9.0f);
}
