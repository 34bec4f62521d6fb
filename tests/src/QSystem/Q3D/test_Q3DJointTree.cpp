/*
 * Follows joints from file records, through linking into a tree, to the matrices and scale flags
 * computed from them. Chain owns the joints and output arrays, and its calc hands them to the tree
 * together with a calculator, a base scale and an identity base matrix. The three calculators are
 * shared by the tests and differ in how a parent's scale reaches its children. Hierarchy reuses
 * Chain with unlinked joints so that the hierarchy codes alone decide the links. The dominant
 * joint search is checked separately on hand-filled tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DJointTree.h"
#include "QSystem/Q3D/Q3DModelFile.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/QMath/QMath.h"
#include "tests/support/model_file_writer.h"

namespace {

// Joints with their own buffer: by default a chain (each the child of the
// one before), else joint i under parents[i].
struct Chain {
    // The buffer, the tree and the joint links hold raw pointers into these vectors, so nothing
    // here may be resized or copied after construction.
    std::vector<Q3DJoint> joints;
    std::vector<float> storage;
    // A view of storage as 3x4 matrices, 12 floats each. It is declared after storage because
    // members are initialised in declaration order.
    pc_mtx34* matrices;
    std::vector<uint8_t> flags;
    std::vector<Q3DJoint*> pointers;
    Q3DMtxBuffer buffer;
    Q3DJointTree tree;

    explicit Chain(size_t n, std::vector<int> parents = {})
        : joints(n),
          storage(12 * n),
          matrices(reinterpret_cast<pc_mtx34*>(storage.data())),
          flags(n, 0xEE),
          pointers(n) {
        for (size_t i = 0; i < n; i++) {
            joints[i].index = uint16_t(i);
            pointers[i] = &joints[i];
            // A given parents list needs one entry per joint. Entry 0 is not used for linking, and
            // a negative entry leaves its joint without a parent. For example, {-1, 0, 0} makes
            // joints 1 and 2 children of joint 0.
            int p = parents.empty() ? int(i) - 1 : parents[i];
            if (i && p >= 0) Q3DJoint::appendChild(&joints[size_t(p)], &joints[i]);
        }
        buffer.jointMatrices = matrices;
        buffer.jointScaleFlags = flags.data();
        tree.root = &joints[0];
        tree.joints = pointers.data();
        tree.jointCount = uint16_t(n);
    }
    void scale(size_t i, float x, float y, float z) {
        joints[i].transform.scaleX = x;
        joints[i].transform.scaleY = y;
        joints[i].transform.scaleZ = z;
    }
    // A null s stands for unit base scale. The base matrix is the identity in either case.
    void calc(Q3DMtxCalc* c, const float s[3] = nullptr) {
        static const float one[3] = {1, 1, 1};
        pc_mtx34 base;
        pc_mtx_identity(base);
        tree.calc = c;
        tree.calcMatrices(&buffer, s ? s : one, base);
    }
};

Q3DMtxCalcNoAnmBasic gBasic;
Q3DMtxCalcNoAnmMaya gMaya;
Q3DMtxCalcNoAnmSoftimage gSoftimage;

} // namespace

TEST(Q3DJointFactory, RecordsThroughTheRemapTable) {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    zbtest::ModelJoint a, b;
    a.kind = 0x0102;
    a.scaleComp = 0xFF;
    b.scaleComp = 7;
    b.scale[1] = 3;
    b.rotation[0] = 0x4000;
    b.translation[2] = -2;
    b.radius = 9;
    b.boundsMax[2] = 5;
    s.joints = {a, b};
    s.jointRemap = {1, 0};
    zbtest::ModelFile f = zbtest::buildModelFile(s);
    // The factory reads the converted bytes, so the conversion comes before the block is looked
    // at.
    ASSERT_TRUE(Q3DConvertModelFile(f.bytes.data(), uint32_t(f.bytes.size())));
    const uint8_t* blk = f.bytes.data() + f.blockAt.at("JNT1");
    // The block's own size is the 32-bit value at byte 4.
    Q3DJointFactory factory(blk, Q3DRead32(blk + 4));
    ASSERT_EQ(factory.count(), 2u);
    Q3DJoint* j0 = factory.create(0);
    Q3DJoint* j1 = factory.create(1);
    EXPECT_EQ(j0->index, 0u) << "joint 0 reads record 1";
    EXPECT_EQ(j0->scaleCompensate, 7u);
    EXPECT_EQ(j0->transform.scaleY, 3.0f);
    EXPECT_EQ(j0->transform.rotX, 0x4000);
    EXPECT_EQ(j0->transform.transZ, -2.0f);
    EXPECT_EQ(j0->radius, 9.0f);
    EXPECT_EQ(j0->boundsMax[2], 5.0f);
    EXPECT_EQ(j0->materials, nullptr);
    EXPECT_EQ(j1->kind, 2u) << "the low byte of kind 0x0102";
    EXPECT_EQ(j1->scaleCompensate, 0u) << "255 reads as 0";
    // An index past the end still gives a new joint, not null, and the caller deletes it like the
    // others.
    Q3DJoint* past = factory.create(5);
    EXPECT_EQ(past->kind, 1u) << "a joint past the count stays as constructed";
    delete j0;
    delete j1;
    delete past;
}

TEST(Q3DMtxCalc, BasicAndMayaScaleFlags) {
    // Parent 2, child 0.5: Basic sees the chain's product 1, Maya the child's own.
    for (bool maya : {false, true}) {
        // A flag of 1 marks unit scale. In both conventions the matrix holds 2 * 0.5 = 1 and the
        // child's x is 2 * 1 = 2, so only the child's flag tells them apart.
        Chain c(2);
        c.scale(0, 2, 2, 2);
        c.scale(1, 0.5f, 0.5f, 0.5f);
        c.joints[1].transform.transX = 1;
        c.calc(maya ? static_cast<Q3DMtxCalc*>(&gMaya) : &gBasic);
        EXPECT_EQ(c.flags[0], 0);
        EXPECT_EQ(c.flags[1], maya ? 0 : 1);
        EXPECT_FLOAT_EQ(c.matrices[1][0][0], 1.0f) << "the child's scale reaches its matrix";
        EXPECT_FLOAT_EQ(c.matrices[1][0][3], 2.0f) << "placed in the parent's scaled frame";
    }
    Chain exact(1);
    // The nearest float to this value is the next one above 1, so even the smallest excess counts
    // as scaled.
    exact.scale(0, 1.0000001f, 1, 1);
    exact.calc(&gBasic);
    EXPECT_EQ(exact.flags[0], 0) << "no tolerance";
}

// The joint step scales and stores in place; its matrices are bit for bit
// those of QMath's column scale and the plain concatenation, for unit,
// uneven, negative and zero scales down a chain.
TEST(Q3DMtxCalc, BasicChainMatchesThePlainComposition) {
    const float scales[][3] = {{1, 1, 1}, {1.25f, 0.5f, 3}, {-1, 1, 0.1f}, {0, 2, 1}, {1.0000001f, 1, 1}, {7, 7, 7}};
    constexpr size_t n = sizeof scales / sizeof scales[0];
    Chain c(n);
    for (size_t i = 0; i < n; i++) {
        c.scale(i, scales[i][0], scales[i][1], scales[i][2]);
        c.joints[i].transform.rotX = int16_t(1000 * i + 77);
        c.joints[i].transform.rotY = int16_t(-3000 * int(i));
        c.joints[i].transform.rotZ = int16_t(12345 + 999 * i);
        c.joints[i].transform.transX = 0.3f * float(i);
        c.joints[i].transform.transY = -1.7f;
        c.joints[i].transform.transZ = 2.0f + float(i);
    }
    const float base[3] = {2, 0.5f, 1};
    c.calc(&gBasic, base);
    pc_mtx34 want, identity;
    pc_mtx_identity(identity);
    // The reference chain starts from the base scale alone, just as the tree does with its
    // identity base matrix.
    QMath::mtxApplyScale(identity, want, base[0], base[1], base[2]);
    for (size_t i = 0; i < n; i++) {
        pc_mtx34 m;
        Q3DMakeRotateTranslate(c.joints[i].transform, m);
        QMath::mtxApplyScale(m, m, scales[i][0], scales[i][1], scales[i][2]);
        // The joint's scale is already in m when it joins the chain, so children inherit it. The
        // result replaces want and becomes the next joint's parent.
        pc_mtx_concat(want, m, want);
        // Comparing bytes also tells 0 from -0, which a float comparison would accept and the
        // negative and zero scales can produce.
        EXPECT_EQ(std::memcmp(c.matrices[i], want, sizeof want), 0) << "joint " << i;
    }
}

TEST(Q3DMtxCalc, MayaScaleCompensation) {
    for (uint8_t comp : {0, 1}) {
        Chain c(2);
        c.scale(0, 2, 4, 1);
        // With compensation the child is divided by its parent's scale: 2 * 1/2 and 4 * 1/4 both
        // give 1. Without it the parent's 2 and 4 come through.
        c.joints[1].scaleCompensate = comp;
        c.calc(&gMaya);
        // The parent's scale times the compensated child.
        EXPECT_FLOAT_EQ(c.matrices[1][0][0], comp ? 1.0f : 2.0f);
        EXPECT_FLOAT_EQ(c.matrices[1][1][1], comp ? 1.0f : 4.0f);
    }
    // A zero parent-scale component is left uncompensated instead of divided by.
    Chain z(2);
    // Only x has no reciprocal. The y component is still compensated, 2 * 1/2 = 1, as the last
    // check shows.
    z.scale(0, 0, 2, 1);
    z.joints[1].scaleCompensate = 1;
    z.calc(&gMaya);
    for (int r = 0; r < 3; r++)
        for (int col = 0; col < 4; col++) EXPECT_TRUE(std::isfinite(z.matrices[1][r][col]));
    EXPECT_FLOAT_EQ(z.matrices[1][1][1], 1.0f);
}

TEST(Q3DMtxCalc, SoftimageKeepsScaleOutOfTheChain) {
    Chain c(2);
    c.scale(0, 2, 2, 2);
    c.joints[1].transform.transX = 1;
    c.calc(&gSoftimage);
    EXPECT_EQ(c.flags[0], 0);
    EXPECT_FLOAT_EQ(c.matrices[0][0][0], 2.0f) << "the joint's final matrix carries the chain's scale";
    EXPECT_FLOAT_EQ(c.matrices[1][0][3], 2.0f) << "the child's translation scaled by the chain before it";
    // The child's own scale is 1, so this 2 is the chain's, applied to the final matrix. For the
    // same reason its flag is 0.
    EXPECT_FLOAT_EQ(c.matrices[1][0][0], 2.0f);
    EXPECT_EQ(c.flags[1], 0);
}

TEST(Q3DMtxCalc, BaseScaleAndSiblings) {
    // Two children of one root: the second starts from the root's chain, not
    // from its sibling's.
    Chain c(3, {-1, 0, 0});
    c.joints[2].transform.transY = 5;
    c.joints[1].transform.transX = 3;
    const float base[3] = {2, 2, 2};
    // Joint 2 is at y 5 * 2 = 10. Had it started from joint 1's frame, its x would be 3 * 2 = 6
    // instead of 0.
    c.calc(&gBasic, base);
    EXPECT_FLOAT_EQ(c.matrices[2][1][3], 10.0f);
    EXPECT_FLOAT_EQ(c.matrices[2][0][3], 0.0f);
    EXPECT_EQ(c.flags[2], 0) << "the base scale makes every joint scaled";
}

TEST(Q3DMtxCalc, RotationFromAngles) {
    pc_mtx34 m;
    Q3DMakeRotateTranslateAngles(0, 0, 0x4000, 1, 2, 3, m);
    EXPECT_NEAR(m[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[1][0], 1.0f, 1e-6f) << "a quarter turn about z takes x to y";
    EXPECT_NEAR(m[0][1], -1.0f, 1e-6f);
    EXPECT_EQ(m[2][3], 3.0f);
    // As with the other factories, an unknown convention gives null.
    EXPECT_EQ(Q3DMtxCalcNoAnmCreate(3), nullptr);
}

TEST(Q3DMtxCalc, QuatFromMtx33) {
    struct Case {
        float m[3][3];
        pc_quat q;
    } cases[] = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0, 1}},
        {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {1, 0, 0, 0}},
        {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 1, 0, 0}},
        {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0, 1, 0}},
    };
    // The last three cases are half turns about x, y and z. Their w is 0, so a conversion that
    // divides by w fails on them and has to work from the largest diagonal element.
    for (const Case& k : cases) {
        pc_quat out{};
        pc_quat r = quatFromMtx33(&out, k.m);
        EXPECT_FLOAT_EQ(r.x, k.q.x);
        EXPECT_FLOAT_EQ(r.y, k.q.y);
        EXPECT_FLOAT_EQ(r.z, k.q.z);
        EXPECT_FLOAT_EQ(r.w, k.q.w);
        EXPECT_EQ(out.w, r.w);
    }
}

TEST(Q3DJointTree, DominantJoints) {
    Q3DJointTree t;
    // The joint and weight lists run on from envelope to envelope: the first takes entries 0 to 2,
    // the second none and the third entry 3.
    const uint8_t sizes[] = {3, 0, 1};
    const uint16_t joints[] = {4, 5, 6, 9};
    const float weights[] = {0.3f, 0.5f, 0.5f, 1.0f};
    const uint16_t direct[] = {7, 8};
    // The sixth element lies past the five draw matrices and keeps its fill value unless something
    // writes too far.
    uint16_t dominant[6] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
    t.envelopeCount = 3;
    t.envelopeSizes = sizes;
    t.envelopeJoints = joints;
    t.envelopeWeights = weights;
    t.envelopeEntryCount = 4;
    t.drawMtxData.count = 5;
    t.drawMtxData.fullWeightCount = 2;
    t.drawMtxData.indices = direct;
    t.dominantJoints = dominant;
    // The first two draw matrices copy their joint straight from indices, and envelopes fill the
    // rest: 2 + 3 = 5. In the first envelope joints 5 and 6 tie at 0.5, and 5 is kept.
    t.findDominantJoints();
    EXPECT_EQ(dominant[0], 7);
    EXPECT_EQ(dominant[1], 8);
    EXPECT_EQ(dominant[2], 5) << "the heaviest joint, the first among equals";
    EXPECT_EQ(dominant[3], 0) << "an envelope without joints";
    EXPECT_EQ(dominant[4], 9) << "the next envelope starts where the empty one stood";
    EXPECT_EQ(dominant[5], 0xAAAA);

    // F + E beyond the draw matrices: writes stop at the count.
    t.drawMtxData.count = 3;
    dominant[3] = dominant[4] = 0xAAAA;
    // With a count of 3 there is room for one envelope after the two direct matrices, so element 3
    // must stay as it was reset.
    t.findDominantJoints();
    EXPECT_EQ(dominant[3], 0xAAAA);
}

namespace {

// Joints, one material and one shape behind the tables buildHierarchy reads.
struct Hierarchy {
    // Both parents are -1, so any link found after build was made by the hierarchy codes.
    Chain joints{2, {-1, -1}};
    Q3DMaterial material{};
    Q3DMaterial* materialList[1] = {&material};
    Q3DShape shape;
    Q3DShape* shapeList[1] = {&shape};
    Q3DMaterialTable materials;
    Q3DShapeTable shapes;

    Hierarchy() {
        material.initialize();
        materials.count = 1;
        materials.materials = materialList;
        shapes.count = 1;
        shapes.shapes = shapeList;
        // Chain has already set a root. Clearing it makes sure that a root seen later comes from
        // buildHierarchy.
        joints.tree.root = nullptr;
    }
    // The cursor is a pair of pointers into entries, which stays alive until the call returns.
    void build(std::vector<Q3DHierarchyEntry> entries) {
        Q3DHierarchyCursor c{entries.data(), entries.data() + entries.size()};
        joints.tree.buildHierarchy(nullptr, c, &materials, &shapes);
    }
};

} // namespace

TEST(Q3DJointTree, BuildsTheHierarchy) {
    Hierarchy h;
    // Code 0x10 names a joint, 0x11 a material and 0x12 a shape; 1 goes a level down, 2 comes back
    // up and 0 ends. After the first 2 the level is again the one below joint 0, so joint 1
    // becomes its child and not the material's. The last 2 has no matching 1 and changes nothing.
    h.build({{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {0x10, 1}, {2, 0}, {2, 0}, {0, 0}});
    Q3DJoint* j0 = &h.joints.joints[0];
    Q3DJoint* j1 = &h.joints.joints[1];
    EXPECT_EQ(h.joints.tree.root, j0);
    EXPECT_EQ(j0->child, j1);
    EXPECT_EQ(j1->sibling, nullptr);
    EXPECT_EQ(j0->materials, &h.material);
    // Links are made in both directions: joint and material refer to each other, and so do
    // material and shape.
    EXPECT_EQ(h.material.joint, j0);
    EXPECT_EQ(h.material.shape, &h.shape);
    EXPECT_EQ(h.shape.material, &h.material);
}

TEST(Q3DJointTree, HierarchyEntriesThatNameNothing) {
    Hierarchy h;
    // Joint 7 and material 3 are not there; a shape at the top level has no
    // joint to hang on; unknown codes are passed over.
    h.build({{0x10, 7}, {0x12, 0}, {0x33, 0}, {0x10, 1}, {1, 0}, {0x11, 3}, {0x11, 0}, {2, 0}, {0x10, 0}, {0, 0}});
    // Joint 1 was at the top level first and had become the root before joint 0 replaced it. It
    // keeps the material attached to it.
    EXPECT_EQ(h.joints.tree.root, &h.joints.joints[0]) << "the last top-level joint is the root";
    EXPECT_EQ(h.joints.joints[1].materials, &h.material);
    EXPECT_EQ(h.shape.material, nullptr);

    // Entries without an end code, and nesting past any model's depth, end
    // the building.
    Hierarchy deep;
    std::vector<Q3DHierarchyEntry> e{{0x10, 0}};
    // If each level down used a nested call without a limit, this many would exhaust the stack.
    // The joint named before them still has to become the root.
    e.insert(e.end(), 100000, Q3DHierarchyEntry{1, 0});
    deep.build(e);
    EXPECT_EQ(deep.joints.tree.root, &deep.joints.joints[0]);
}
