/*
 * Builds model files in memory, makes shapes from their SHP1 block and checks both the objects and
 * the GX commands recorded when they draw. Model contents pass through the file writer and the
 * converter into a builder; a shape table then binds the vertex data and shares the setups.
 * Drawing leaves calls in the recorder's log, which the helpers flatten into FIFO bytes and search
 * for CP register loads. What a draw emits depends on earlier draws, so the fixture resets the
 * global draw state and tests clear the log just before the draw they measure. The billboard and
 * inverse-transpose tests work on plain matrices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

#include "QSystem/Q3D/Q3DJointTree.h"
#include "QSystem/Q3D/Q3DModelFile.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DShapeMtx.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/QSystem/Q3D/hooks/vr_render.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/model_file_writer.h"

namespace {

using gxrec::Fn;

// The bytes written to the command FIFO since the last clear, in order.
std::vector<uint8_t> fifoBytes() {
    // Wider writes are split high byte first, the order of the command stream: a 16-bit 0x1234
    // adds 12 34. Recorded calls that are not FIFO writes add nothing.
    std::vector<uint8_t> b;
    for (const gxrec::Call& c : gxrec::calls()) {
        uint32_t v = uint32_t(c.i[0]);
        if (c.fn == Fn::GXWriteFifoU8) b.push_back(uint8_t(v));
        if (c.fn == Fn::GXWriteFifoU16) b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
        if (c.fn == Fn::GXWriteFifoU32)
            b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
    return b;
}

// The CP registers loaded in the FIFO bytes, in order.
std::vector<uint8_t> cpRegisters(const std::vector<uint8_t>& b) {
    std::vector<uint8_t> regs;
    // A CP load takes six bytes, so a shorter tail cannot hold one; the bound also keeps the reads
    // of b[i + 1] and b[i + 2] inside the vector.
    for (size_t i = 0; i + 6 <= b.size();) {
        if (b[i] == 0x08) {
            regs.push_back(b[i + 1]);
            i += 6;
        } else if (b[i] == 0x10) {
            // An XF load has a five-byte header whose length field is the word count less one: a
            // field of 2 means three words, so 5 + 4 * 3 = 17 bytes are skipped.
            i += 5 + 4 * ((b[i + 1] << 8 | b[i + 2]) + 1);
        } else {
            // BP loads (0x61) and indexed XF loads (0x20 to 0x3F) are five bytes long. They are
            // skipped whole, or a 0x08 among their operands would be taken for a CP load. Other
            // bytes count as one-byte commands, so the stream must not hold inline vertex data.
            i += b[i] == 0x61 || (b[i] >= 0x20 && b[i] < 0x40) ? 5 : 1;
        }
    }
    return regs;
}

// A converted file and the shapes made from its SHP1 block.
struct Shapes {
    // The builder is given a pointer into these bytes, so the file is declared first and lives
    // until after the builder is destroyed.
    zbtest::ModelFile file;
    Q3DShapeBuilder builder;
    std::vector<Q3DShape*> made;
    Q3DShapeTable table;
    Q3DVertexData vertices;
    Q3DDrawMtxData drawMtx;

    explicit Shapes(const zbtest::ModelFileContents& contents, uint32_t flags = 0)
        : file(zbtest::buildModelFile(contents)) {
        // Conversion comes before any block is read. These checks are EXPECTs because gtest's
        // fatal ASSERTs return from the function and cannot be used in a constructor.
        EXPECT_TRUE(Q3DConvertModelFile(file.bytes.data(), uint32_t(file.bytes.size())));
        const uint8_t* blk = file.bytes.data() + file.blockAt.at("SHP1");
        EXPECT_TRUE(builder.init(blk, Q3DRead32(blk + 4)));
        builder.allocVertexSetups(builder.shapeCount());
        // A null result is stored too, which keeps made[i] in step with record i; the destructor
        // skips the nulls.
        for (uint16_t i = 0; i < builder.shapeCount(); i++) made.push_back(builder.create(i, flags));
        table.count = uint16_t(made.size());
        // The table borrows the vector's storage, so nothing may be added to made after this line.
        table.shapes = made.data();
        table.bindVertexData(&drawMtx, &vertices);
        // From here on, shapes with equal descriptor lists point at the same vertexSetup.
        table.shareVertexSetups();
    }
    // The library's objects free only themselves; a test without a heap
    // frees what the builder made.
    ~Shapes() {
        for (Q3DShape* s : made) {
            if (!s) continue;
            for (uint32_t g = 0; g < s->groupCount; g++) {
                // The entry is null for a kind without a shape matrix, such as 5; deleting null
                // does nothing.
                delete s->shapeMtx[g];
                delete s->draws[g];
            }
            delete[] s->shapeMtx;
            delete[] s->draws;
            delete s;
        }
        // Shapes can share a setup, so the area is released once here and not shape by shape. It
        // needs the aligned form of delete[], matching its 32-byte alignment.
        if (uint8_t* area = builder.vertexSetupArea()) ::operator delete[](area, std::align_val_t(32));
    }
};

// Makes one shape record from its matrix kind and its {attribute, type} pairs. With groups at 0
// the record has descriptors but nothing to draw.
zbtest::ModelShape shapeOf(uint8_t kind, std::vector<std::pair<uint32_t, uint32_t>> descs, int groups = 1) {
    zbtest::ModelShape s;
    s.matrixType = kind;
    s.descriptors = std::move(descs);
    for (int g = 0; g < groups; g++) {
        zbtest::ModelShapeGroup grp;
        // The group number doubles as the matrix index, so a test can tell from the index which
        // group it got.
        grp.matrixIndex = uint16_t(g);
        // Kind 3 takes a list of matrices for each group; 0xFFFF marks a slot that keeps what it
        // already holds.
        if (kind == 3) grp.matrixIndices = {0, 0xFFFF, 2};
        // Draw opcode 0x90, a 16-bit count of 3, then the 16-bit indices 0, 1 and 2: nine bytes
        // before padding.
        grp.displayList = {0x90, 0, 3, 0, 0, 0, 1, 0, 2};
        s.groups.push_back(grp);
    }
    return s;
}

// Gives each shape test fresh fakes, an empty call log, cleared draw memory and an identity view.
// drawCached() leaves out work that an earlier draw has done, so leftover state would change the
// counts.
class Q3DShapeTest : public testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        gxrec::reset();
        q3dDraw = Q3DDrawMemory{};
        pc_mtx_identity(q3dSys.viewMatrix);
        q3dSys.flags = 0;
    }
};

} // namespace

TEST_F(Q3DShapeTest, BuildsFromTheRecords) {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.shapes = {shapeOf(0, {{9, 3}}, 2), shapeOf(3, {{0, 1}, {9, 3}}), shapeOf(5, {{9, 3}}), shapeOf(1, {{9, 3}}, 0)};
    Shapes sh(s);
    ASSERT_EQ(sh.made.size(), 4u);
    for (Q3DShape* p : sh.made) ASSERT_NE(p, nullptr);
    Q3DShape& two = *sh.made[0];
    EXPECT_EQ(two.index, 0u);
    EXPECT_EQ(two.groupCount, 2u);
    // The registers are packed in six-bit fields. A holds 0 in its lowest field and 60 in the four
    // above it (60 << 6 is 0xF00, 60 << 12 is 0x3C000); B holds four fields of 60 from bit 0.
    EXPECT_EQ(two.matrixIndexA, 0x3cf3cf00u);
    EXPECT_EQ(two.matrixIndexB, 0x00f3cf3cu);
    EXPECT_EQ(two.shapeMtx[1]->typeTag(), Q3DKindCode("SMTX"));
    // A single-matrix group gives its one index for whatever slot is asked, so slot 7 of group 1
    // still yields 1.
    EXPECT_EQ(two.shapeMtx[1]->matrixIndexAt(7), 1u);
    // The nine bytes written are padded to the 32-byte multiple that display lists need.
    EXPECT_EQ(two.draws[0]->size, 32u);
    EXPECT_EQ(two.draws[0]->displayList[0], 0x90);
    EXPECT_EQ(two.radius, 1.0f);

    Q3DShape& multi = *sh.made[1];
    EXPECT_EQ(multi.shapeMtx[0]->typeTag(), Q3DKindCode("SMML"));
    // The count covers the 0xFFFF entry as well, since it still occupies a slot.
    EXPECT_EQ(multi.shapeMtx[0]->matrixCount(), 3u);
    EXPECT_EQ(multi.shapeMtx[0]->matrixIndexAt(2), 2u);
    EXPECT_EQ(multi.countMatrices(), 3u);
    EXPECT_EQ(multi.setsMatrixIndices, 1);

    EXPECT_EQ(sh.made[2]->shapeMtx[0], nullptr) << "kind 5 has no shape matrix";
    EXPECT_NE(sh.made[2]->draws[0], nullptr);
    EXPECT_EQ(sh.made[3]->groupCount, 0u);
    // Shape 3 has no groups, so the view concatenation flag must leave its size unchanged.
    EXPECT_EQ(sh.builder.calcShapeSize(3, 0), sh.builder.calcShapeSize(3, 0x10));

    // With view concatenation the kinds get their ...ConcatView objects.
    Shapes cv(s, 0x10);
    EXPECT_EQ(cv.made[0]->shapeMtx[0]->typeTag(), Q3DKindCode("SMCV"));
    EXPECT_EQ(cv.made[1]->shapeMtx[0]->typeTag(), Q3DKindCode("SMMC"));
    zbtest::ModelFileContents bb = zbtest::oneTriangleModel();
    bb.shapes = {shapeOf(1, {{9, 3}}), shapeOf(2, {{9, 3}})};
    Shapes b(bb, 0x10);
    // Kinds 1 and 2 get types of their own under the same flag, told apart by their tags.
    EXPECT_EQ(b.made[0]->shapeMtx[0]->typeTag(), 0x534D4242u);
    EXPECT_EQ(b.made[0]->shapeMtx[0]->matrixCount(), 1u);
    EXPECT_EQ(b.made[1]->shapeMtx[0]->typeTag(), 0x534D5942u);
}

TEST_F(Q3DShapeTest, SharedVertexSetupsRunOnce) {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    // The third shape differs from the others only in the type of attribute 9, which is enough to
    // give it a separate setup.
    s.shapes = {shapeOf(0, {{9, 3}}), shapeOf(0, {{9, 3}}), shapeOf(0, {{9, 2}})};
    Shapes sh(s);
    EXPECT_EQ(sh.made[0]->vertexSetup, sh.made[1]->vertexSetup);
    EXPECT_NE(sh.made[0]->vertexSetup, sh.made[2]->vertexSetup);
    gxrec::clear();
    sh.made[0]->drawCached();
    sh.made[1]->drawCached();
    size_t setups = 0;
    for (const gxrec::Call& c : gxrec::calls()) {
        // Matching on the pointer separates the shared setup from the groups' own lists, which are
        // called through the same function.
        if (c.fn == Fn::GXCallDisplayList && c.p == sh.made[0]->vertexSetup) setups++;
    }
    EXPECT_EQ(setups, 1u);
    EXPECT_EQ(gxrec::count(Fn::GXCallDisplayList), 3u) << "one setup and the two groups";
}

TEST_F(Q3DShapeTest, VertexSetupList) {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.shapes = {shapeOf(0, {{9, 3}, {25, 3}})};
    Shapes sh(s);
    // Room for one entry of three float vectors: 3 * 3 * 4 = 36 bytes, the stride expected below.
    uint8_t nbt[36] = {};
    sh.vertices.nbt = nbt;
    sh.vertices.positions = nbt;
    const GDAttrFormat formats[] = {{9, 1, 4, 0, {}}, {10, 0, 4, 0, {}}, {GD_ATTR_END, 0, 0, 0, {}}};
    sh.vertices.formats = formats;
    // The constructor has already bound empty vertex data; binding again writes the list from the
    // arrays and formats set above.
    sh.table.bindVertexData(&sh.drawMtx, &sh.vertices);
    Q3DShape& shape = *sh.made[0];
    EXPECT_EQ(shape.hasNbt, 1);
    // Descriptors, twelve array commands and the formats, padded to 192.
    const uint8_t* l = shape.vertexSetup;
    EXPECT_EQ(l[0], 0x08);
    EXPECT_EQ(l[1], 0x50);
    // The descriptors take two six-byte CP loads and a nine-byte XF load, so the arrays begin at
    // byte 21. Each array then has 12 bytes, a base load and a stride load: positions at 21,
    // normals at 33, the normals' stride at 39 with its low byte at 44.
    size_t arrays = 6 + 6 + 9;
    EXPECT_EQ(l[arrays + 1], 0xA0);
    // The normal slot takes the NBT array with three times the stride.
    EXPECT_EQ(l[arrays + 12 + 1], 0xA1);
    EXPECT_EQ(l[arrays + 12 + 6 + 1], 0xB1);
    EXPECT_EQ(l[arrays + 12 + 6 + 5], 36);
    EXPECT_EQ(l[191], 0);

    // Attribute 25 never writes the normal array base.
    gxrec::clear();
    shape.drawCached();
    std::vector<uint8_t> regs = cpRegisters(fifoBytes());
    EXPECT_EQ(std::count(regs.begin(), regs.end(), 0xA0), 1);
    // 0xA1 is the base that the setup list points at the NBT array; writing plain normals there
    // would make the shape read the wrong data.
    EXPECT_EQ(std::count(regs.begin(), regs.end(), 0xA1), 0);
    EXPECT_EQ(std::count(regs.begin(), regs.end(), 0xA2), 1);
}

TEST_F(Q3DShapeTest, MatrixIndexRegistersAfterAShapeThatSetsThem) {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.shapes = {shapeOf(0, {{0, 1}, {9, 3}}), shapeOf(0, {{9, 3}})};
    Shapes sh(s);
    gxrec::clear();
    sh.made[0]->drawCached();
    std::vector<uint8_t> first = cpRegisters(fifoBytes());
    // This shape carries attribute 0, a matrix index in each vertex, so it does not load register
    // 0x30 itself. Its vertices change the current index, and the next shape cannot rely on the
    // old value.
    EXPECT_EQ(std::count(first.begin(), first.end(), 0x30), 0);
    gxrec::clear();
    sh.made[1]->drawCached();
    std::vector<uint8_t> regs = cpRegisters(fifoBytes());
    EXPECT_EQ(std::count(regs.begin(), regs.end(), 0x30), 1) << "the next shape rewrites them";
    gxrec::clear();
    sh.made[1]->drawCached();
    regs = cpRegisters(fifoBytes());
    EXPECT_EQ(std::count(regs.begin(), regs.end(), 0x30), 0) << "and only once";
}

TEST_F(Q3DShapeTest, IndexedLoadsAndKeptSlots) {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.shapes = {shapeOf(3, {{0, 1}, {9, 3}})};
    Shapes sh(s);
    gxrec::clear();
    sh.made[0]->shapeMtx[0]->load();
    // Slots 0 and 2 by index; slot 1 (0xffff) untouched.
    std::vector<uint8_t> b = fifoBytes();
    // Each kept slot gives two five-byte commands: opcode, 16-bit matrix index, then the length
    // less one in the top four bits above a 12-bit XF address. Slot 2 puts 12 position words at 2
    // * 12 = 24 and 9 normal words at 0x400 + 2 * 9, whose low byte is 18.
    std::vector<uint8_t> expect = {0x20, 0, 0, 0xB0, 0x00, 0x28, 0, 0, 0x84, 0x00,
                                   0x20, 0, 2, 0xB0, 24,   0x28, 0, 2, 0x84, 18};
    EXPECT_EQ(b, expect);
}

TEST_F(Q3DShapeTest, ShapesWhoseRecordsDoNotFitAreNotMade) {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.shapes = {shapeOf(0, {{9, 3}})};
    zbtest::ModelFile f = zbtest::buildModelFile(s);
    ASSERT_TRUE(Q3DConvertModelFile(f.bytes.data(), uint32_t(f.bytes.size())));
    uint8_t* blk = f.bytes.data() + f.blockAt.at("SHP1");
    uint8_t* rec = blk + Q3DRead32(blk + 12);
    // The file has a single group, so a count of 40 runs past its records. The patch is a plain
    // host-order copy because the file has already been converted.
    uint16_t groups = 40;
    std::memcpy(rec + 2, &groups, 2);
    Q3DShapeBuilder b;
    ASSERT_TRUE(b.init(blk, Q3DRead32(blk + 4)));
    b.allocVertexSetups(1);
    EXPECT_EQ(b.create(0, 0), nullptr) << "groups past the group and draw records";
    // The block holds one shape, so index 1 is out of range.
    EXPECT_EQ(b.create(1, 0), nullptr);
    ::operator delete[](b.vertexSetupArea(), std::align_val_t(32));
    Q3DShapeBuilder none;
    // A size of 20 cannot hold the block header, so init() itself refuses and there is no setup
    // area to release.
    EXPECT_FALSE(none.init(blk, 20));
}

// A list whose pairs would end where its offset, two bytes off their grain,
// points: the file is damaged and the shape is not made; the list where it
// was written is.
TEST_F(Q3DShapeTest, ADescriptorListOffItsGrainIsRefused) {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    // On a little-endian host the word is stored as 00 00 FF 00, with zeros after it. Read from
    // the third byte it is 0xFF, an end mark, so the shifted list looks complete and only its
    // alignment can give it away.
    s.shapes = {shapeOf(0, {{0x00FF0000, 0}})}; // read two bytes on: an end mark
    zbtest::ModelFile f = zbtest::buildModelFile(s);
    ASSERT_TRUE(Q3DConvertModelFile(f.bytes.data(), uint32_t(f.bytes.size())));
    uint8_t* blk = f.bytes.data() + f.blockAt.at("SHP1");
    uint8_t* rec = blk + Q3DRead32(blk + 12);
    // The shift is added to the offset already in the record, so the 0 pass leaves it as written
    // and the next pass moves it by exactly two bytes.
    for (uint16_t shift : {uint16_t(0), uint16_t(2)}) {
        uint16_t at = uint16_t(Q3DRead16(rec + 4) + shift);
        std::memcpy(rec + 4, &at, 2);
        Q3DShapeBuilder b;
        ASSERT_TRUE(b.init(blk, Q3DRead32(blk + 4)));
        b.allocVertexSetups(1);
        Q3DShape* made = b.create(0, 0);
        EXPECT_EQ(made == nullptr, shift != 0) << shift;
        if (made) {
            delete made->shapeMtx[0];
            delete made->draws[0];
            delete[] made->shapeMtx;
            delete[] made->draws;
            delete made;
        }
        ::operator delete[](b.vertexSetupArea(), std::align_val_t(32));
    }
}

TEST(Q3DBillboard, FlatAndFacing) {
    zbtest::fake::reset_all();
    pc_mtx_identity(q3dSys.viewMatrix);
    // Flat: the columns' lengths on the diagonal, the translation kept.
    pc_mtx34 m = {{0, 2, 0, 1}, {-2, 0, 0, 2}, {0, 0, 3, -5}};
    Q3DMakeBillboard(m);
    EXPECT_FLOAT_EQ(m[0][0], 2);
    EXPECT_FLOAT_EQ(m[1][1], 2);
    EXPECT_FLOAT_EQ(m[2][2], 3);
    EXPECT_FLOAT_EQ(m[0][1], 0);
    EXPECT_FLOAT_EQ(m[2][3], -5);

    // Facing: z toward the eye, y the world's up.
    zbtest::fake::q3d::vr_render().world_pass = true;
    ASSERT_TRUE(Q3DVrFacingEnabled());
    // The object is at (3, 0, -4), five units from the eye at the origin, so the unit vector
    // toward the eye is (-0.6, 0, 0.8).
    pc_mtx34 f = {{1, 0, 0, 3}, {0, 1, 0, 0}, {0, 0, 1, -4}};
    Q3DMakeBillboard(f);
    EXPECT_NEAR(f[0][2], -0.6f, 1e-6f);
    EXPECT_NEAR(f[2][2], 0.8f, 1e-6f);
    EXPECT_NEAR(f[1][1], 1.0f, 1e-6f);
    // At the eye: facing +z.
    pc_mtx34 e = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Q3DMakeBillboard(e);
    EXPECT_NEAR(e[2][2], 1.0f, 1e-6f);
    // Straight above the eye (up almost along z): no jump to a degenerate frame.
    pc_mtx34 a = {{1, 0, 0, 0}, {0, 1, 0, 10}, {0, 0, 1, 0}};
    Q3DMakeBillboard(a);
    for (int c = 0; c < 3; c++) {
        float l = std::sqrt(a[0][c] * a[0][c] + a[1][c] * a[1][c] + a[2][c] * a[2][c]);
        EXPECT_NEAR(l, 1.0f, 1e-5f) << c;
    }
    // The B frame of the comparison draws flat.
    zbtest::fake::q3d::vr_render().perf_b_frame = true;
    // world_pass is still on, so the B frame flag alone turns facing off.
    EXPECT_FALSE(Q3DVrFacingEnabled());
    zbtest::fake::reset_all();
}

TEST(Q3DBillboard, YAxisBlendsAtTheThreshold) {
    zbtest::fake::reset_all();
    pc_mtx_identity(q3dSys.viewMatrix);
    zbtest::fake::q3d::vr_render().world_pass = true;
    // The eye just inside and just outside 0.15 |p| across the axis: the x
    // columns differ little, with no jump.
    auto xAt = [](float across) {
        pc_mtx34 m = {{1, 0, 0, across}, {0, 1, 0, 10}, {0, 0, 1, 0}};
        Q3DMakeYBillboard(m);
        return std::array<float, 3>{m[0][0], m[1][0], m[2][0]};
    };
    // About 1.517. Scaled by 0.999 and 1.001 it falls on either side of 0.15 |p|, where |p| itself
    // changes slightly with the offset.
    float d = 0.15f * std::sqrt(100.0f + 1.5f * 1.5f);
    auto in = xAt(d * 0.999f), out = xAt(d * 1.001f);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(in[i], out[i], 0.02f) << i;
    // Flat: column 0 (sx, 0, 0), the Y column unchanged.
    zbtest::fake::reset_all();
    pc_mtx34 f = {{2, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}};
    Q3DMakeYBillboard(f);
    EXPECT_FLOAT_EQ(f[0][0], 2);
    EXPECT_FLOAT_EQ(f[2][1], 1);
    EXPECT_FLOAT_EQ(f[2][2], 0);
    EXPECT_FLOAT_EQ(f[1][2], -1) << "(0, -Y.z, Y.y) normalised";
}

TEST(Q3DBillboard, InverseTransposeOfASingularMatrixLeavesItsOutput) {
    // The sevens make an untouched output recognisable: the zero middle row gives a determinant of
    // 0 and nothing is written, so a caller must fill the output beforehand.
    Q3DMtx33 out = {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}};
    pc_mtx34 singular = {{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}};
    Q3DInverseTransposeRotation(singular, out);
    EXPECT_EQ(out[1][1], 7);
    pc_mtx34 scaled = {{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 1, 0}};
    Q3DInverseTransposeRotation(scaled, out);
    // The inverse of a diagonal matrix holds the reciprocals, and transposing leaves it as it is:
    // 2 becomes 0.5 and 4 becomes 0.25.
    EXPECT_FLOAT_EQ(out[0][0], 0.5f);
    EXPECT_FLOAT_EQ(out[1][1], 0.25f);
    EXPECT_FLOAT_EQ(out[0][1], 0);
}
