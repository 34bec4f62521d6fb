// Texture-coordinate blocks: the identity-slot and four-matrix rules of load,
// patch and diff, the per-frame inputs and registers, and reset.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "tests/support/gd_capture.h"

using zbtest::ListCapture;

namespace {

// Tests here write the global q3dSys, its view matrix and flags, which the blocks read when they
// compute matrices. Resetting it on both sides keeps one test's view or flags out of the next.
class TexGenBlock : public ::testing::Test {
protected:
    void SetUp() override { q3dSys = Q3DSys(); }
    void TearDown() override { q3dSys = Q3DSys(); }
};

void expectMatrix(const pc_mtx34 got, const pc_mtx34 want) {
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 4; c++) EXPECT_NEAR(got[r][c], want[r][c], 1e-5) << r << "," << c;
    }
}

// The scale of 2 and the shift of 0.25 keep the computed result away from the identity, so a
// matrix that was really calculated can be told from an untouched one.
Q3DTexMatrix matrixOfMode(uint8_t mode) {
    Q3DTexMatrix m;
    m.info.mode = mode;
    m.info.srt.scaleU = 2.0f;
    m.info.srt.translateV = 0.25f;
    return m;
}

// The view gets both a rotation and a translation, so the full view, its rotation alone and the
// identity all give different results. The translation is set last, on top of the finished
// rotation.
void setView(float tx) {
    pc_mtx_rotate(q3dSys.viewMatrix, 'Y', 0.5f);
    q3dSys.viewMatrix[0][3] = tx;
}

TEST_F(TexGenBlock, KindsAndDefaults) {
    Q3DTexGenBlockNull null;
    Q3DTexGenBlockPatched patched;
    Q3DTexGenBlockBasic basic;
    Q3DTexGenBlock4 four;
    EXPECT_EQ(null.getKind(), 0x54474E4Cu);
    EXPECT_EQ(patched.getKind(), 0x54475054u);
    EXPECT_EQ(basic.getKind(), 0x54474243u);
    EXPECT_EQ(four.getKind(), 0x54474234u);
    EXPECT_EQ(null.getDisplayListSize(), 0u);
    EXPECT_EQ(patched.getDisplayListSize(), 424u);
    EXPECT_EQ(basic.getDisplayListSize(), 498u);
    EXPECT_EQ(four.getDisplayListSize(), 254u);
    const Q3DTexCoordGen* g = basic.getGenerator(7);
    EXPECT_TRUE(g->func == 1 && g->source == 4 && g->matrix == 60 && g->matrixRegister == 60);
    EXPECT_EQ(basic.getNbtScale()->enable, 0);
    EXPECT_EQ(basic.getNbtScale()->z, 1.0f);
    EXPECT_EQ(patched.getNbtScale(), nullptr);
    EXPECT_EQ(null.getGenerator(0), nullptr);
    basic.setGeneratorCount(uint32_t(9)); // at most eight
    EXPECT_EQ(basic.getGeneratorCount(), 8u);
    // setGenerator keeps the register.
    basic.setGenerator(0, Q3DTexCoordGen{0, 1, 33, 0, 99});
    // The 99 passed as the last field is dropped: matrix becomes 33 while the register stays at
    // its default 60. The register is chosen later, by the calc methods.
    EXPECT_EQ(basic.getGenerator(0)->matrix, 33);
    EXPECT_EQ(basic.getGenerator(0)->matrixRegister, 60);
}

TEST_F(TexGenBlock, IdentitySlotIsComputedButNotLoaded) {
    Q3DTexMatrix identitySlot = matrixOfMode(0);
    Q3DTexMatrix used = matrixOfMode(0);
    Q3DTexGenBlockBasic b;
    b.setMatrix(0, &identitySlot); // its generator keeps matrix id 60
    b.setMatrix(1, &used);
    b.setGenerator(1, Q3DTexCoordGen{1, 4, 33, 0, 0});
    b.setGeneratorCount(uint32_t(2));
    pc_mtx34 model;
    pc_mtx_identity(model);
    // Clearing the result first means the 2.0 checked below can only come from calc.
    std::memset(identitySlot.result, 0, sizeof(identitySlot.result));
    b.calc(model);
    EXPECT_EQ(identitySlot.result[0][0], 2.0f); // computed all the same

    ListCapture cap;
    b.load();
    // Matrix 1 only (8 words at 120 + 12), then the two generator words.
    EXPECT_EQ(cap.size(), 37u + 10 + 16);
    // The matrix command is 5 header bytes and 8 words, 37 bytes in all. The address follows from
    // the generator's matrix id: 33 * 4 = 132 = 0x84.
    EXPECT_EQ(cap.hex(0, 5), "10 00 07 00 84");
    EXPECT_EQ(cap.hex(37, 42), "10 00 01 10 40");
    // The basic block's patch rewrites the same matrices in place.
    GDSetCurrOffset(0);
    // After patch the write position is 37, not 63: it rewrites matrix 1 alone, skips the identity
    // slot as load does, and leaves the generator words untouched.
    b.patch();
    EXPECT_EQ(cap.size(), 37u);
    // diffMatrices and the patched kind's patch load every matrix held.
    cap.rewind();
    b.diffMatrices();
    EXPECT_EQ(cap.size(), 2 * 37u);
    Q3DTexGenBlockPatched p;
    p.setMatrix(0, &identitySlot);
    p.setMatrixOffset(0);
    cap.rewind();
    p.load();
    EXPECT_EQ(cap.size(), 0u);
    // Slot 0's generator still has id 60 here, yet its matrix is written. The patched kind needs
    // the offset set beforehand, since its load writes nothing.
    p.patch();
    EXPECT_EQ(cap.size(), 37u);
}

TEST_F(TexGenBlock, FourMatrixBlockUsesSlotsZeroToThree) {
    Q3DTexMatrix m5 = matrixOfMode(0), m6 = matrixOfMode(0), m0 = matrixOfMode(0);
    Q3DTexGenBlock4 b;
    // The ids run 30, 33, 36, 39 and then repeat, so slot 5 gets 33. None is 60, so the identity
    // rule cannot be why load skips slots 5 and 6.
    for (uint32_t i = 0; i < 8; i++) b.setGenerator(i, Q3DTexCoordGen{1, 4, uint8_t(30 + 3 * (i % 4)), 0, 0});
    b.setMatrix(5, &m5);
    b.setMatrix(6, &m6);
    ListCapture cap;
    b.load(); // generator count 0: no generator words either
    EXPECT_EQ(cap.size(), 0u);
    b.setMatrix(0, &m0);
    b.load();
    EXPECT_EQ(cap.size(), 37u);
    // diffMatrices still loads every slot.
    cap.rewind();
    b.diffMatrices();
    EXPECT_EQ(cap.size(), 3 * 37u);
    // Reset copies the record and result of slots 0-3 only.
    Q3DTexMatrix o0 = matrixOfMode(3), o5 = matrixOfMode(4);
    // The 42 marks the result itself, which shows that reset copies it instead of computing it
    // again.
    o0.result[2][3] = 42.0f;
    Q3DTexGenBlock4 other;
    other.setMatrix(0, &o0);
    other.setMatrix(5, &o5);
    other.setGenerator(5, Q3DTexCoordGen{0, 0, 0, 0, 0});
    other.setGeneratorCount(uint32_t(3));
    other.setNbtScale(Q3DNbtScale{1, 2, 3, 4});
    // The copy goes through the pointers b holds, so m0 itself changes. The generator count and
    // the NBT scale are taken over, but generator 5 keeps its func of 1.
    b.reset(&other);
    EXPECT_EQ(m0.info.mode, 3);
    EXPECT_EQ(m0.result[2][3], 42.0f);
    EXPECT_EQ(m5.info.mode, 0);
    EXPECT_EQ(b.getGenerator(5)->func, 1);
    EXPECT_EQ(b.getGeneratorCount(), 3u);
    EXPECT_EQ(b.getNbtScale()->y, 3.0f);
}

TEST_F(TexGenBlock, FrameInputs) {
    setView(5.0f);
    pc_mtx34 model;
    pc_mtx_rotate(model, 'X', 0.25f);
    model[1][3] = 7.0f;
    Q3DTexMatrix m = matrixOfMode(1);
    Q3DTexGenBlockBasic b;
    b.setMatrix(2, &m);
    b.setGenerator(2, Q3DTexCoordGen{1, 4, 36, 0, 0});

    // Recomputes a copy of m from the expected input and compares results, so it tests which input
    // the block picked, not the matrix arithmetic. It captures m by reference and follows each
    // later change of mode.
    auto expectInput = [&](const pc_mtx34 input) {
        Q3DTexMatrix want = m;
        want.calc(input);
        expectMatrix(m.result, want.result);
    };
    pc_mtx34 vm, want;
    // Mode 1 with a model of identity: the rotation of the view.
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    b.calc(identity);
    pc_mtx_copy(q3dSys.viewMatrix, want);
    want[0][3] = 0.0f;
    expectInput(want);
    EXPECT_EQ(b.getGenerator(2)->matrixRegister, 36);
    // Mode 1: the rotation of view x model.
    b.calc(model);
    pc_mtx_concat(q3dSys.viewMatrix, model, vm);
    pc_mtx_copy(vm, want);
    // Column 3 holds the translation; clearing it leaves only the rotation of the product.
    for (auto& row : want) row[3] = 0.0f;
    expectInput(want);
    // Mode 3: view x model; with flag 0x4 the view alone.
    m.info.mode = 3;
    b.calc(model);
    expectInput(vm);
    // Flag 0x4 makes the block treat the model as the identity: view x model becomes the view
    // here, and the model alone becomes the identity in mode 2 below.
    q3dSys.flags = Q3DSys::kModelFlag4;
    b.calc(model);
    expectInput(q3dSys.viewMatrix);
    // Mode 2 with flag 0x4: the identity; without it the model.
    m.info.mode = 2;
    b.calc(model);
    expectInput(identity);
    q3dSys.flags = 0;
    b.calc(model);
    expectInput(model);
    // Mode 5: the model's rotation; with flag 0x8 the identity.
    m.info.mode = 5;
    b.calcDiff(model);
    pc_mtx_copy(model, want);
    want[1][3] = 0.0f;
    expectInput(want);
    q3dSys.flags = Q3DSys::kModelFlag8;
    b.calcDiff(model);
    expectInput(identity);
    // calcDiff of a view mode: the identity.
    m.info.mode = 1;
    // Flag 0x8 is still set from the case above.
    b.calcDiff(model);
    expectInput(identity);
}

TEST_F(TexGenBlock, PostTransformRegistersAndInputs) {
    setView(3.0f);
    pc_mtx34 inverse, rotInverse, identity;
    pc_mtx_inverse(q3dSys.viewMatrix, inverse);
    pc_mtx_copy(inverse, rotInverse);
    // Clearing the translation of the finished inverse gives the input for modes 5 and 11, while
    // modes 2 and 8 take the inverse whole.
    for (auto& row : rotInverse) row[3] = 0.0f;
    pc_mtx_identity(identity);
    struct Case {
        uint8_t mode;
        uint16_t reg;
        const float (*input)[4];
    };
    const Case cases[] = {{1, 30, identity}, {6, 30, identity},   {2, 0, inverse},      {8, 0, inverse},
                          {3, 0, identity},  {5, 30, rotInverse}, {11, 30, rotInverse}, {0, 60, identity},
                          {4, 60, identity}, {12, 60, identity}};
    pc_mtx34 junk;
    // The large translation would show up in the result if calcPost used its argument.
    pc_mtx_translation(junk, 100, 200, 300); // ignored
    for (const Case& c : cases) {
        Q3DTexMatrix m = matrixOfMode(c.mode);
        m.info.srt.rotation = 0x1000;
        Q3DTexGenBlockPatched b;
        b.setMatrix(4, &m);
        b.calcPost(junk);
        // The generator starts at 60, so modes 0, 4 and 12 leave it there and the others move it
        // to 0 or 30.
        EXPECT_EQ(b.getGenerator(4)->matrixRegister, c.reg) << int(c.mode);
        Q3DTexMatrix want = matrixOfMode(c.mode);
        want.info.srt.rotation = 0x1000;
        want.calcPost(c.input);
        expectMatrix(m.result, want.result);
        b.calcDiffPost();
        EXPECT_EQ(b.getGenerator(4)->matrixRegister, c.reg) << int(c.mode);
    }
}

TEST_F(TexGenBlock, DiffFlags) {
    Q3DTexMatrix m = matrixOfMode(0);
    Q3DTexGenBlockBasic b;
    b.setMatrix(3, &m);
    b.setGeneratorCount(uint32_t(1));
    struct Case {
        uint32_t flags, bytes;
    };
    // Bit 0x1000 writes generator words only together with 0x100: 10 header bytes and 8 for the
    // one generator make 18. The matrix is written although its generator has id 60, as with
    // diffMatrices.
    for (Case c : {Case{0x1000, 0}, Case{0x100, 37}, Case{0x1100, 37 + 18}, Case{0x0FF, 0}}) {
        ListCapture cap;
        b.diff(c.flags);
        EXPECT_EQ(cap.size(), c.bytes) << std::hex << c.flags;
    }
}

TEST(TexGenBlockDeath, MatrixRoom) {
    q3dSys = Q3DSys();
    Q3DTexMatrix m;
    Q3DTexGenBlockBasic b;
    b.setMatrix(0, &m);
    // With the default id 60 load would skip this matrix, and its room check would not be reached.
    b.setGenerator(0, Q3DTexCoordGen{1, 4, 30, 0, 0});
    ListCapture cap(52);
    // The matrix command's 37 bytes would fit in 52, but load asks for more room than that before
    // its first byte, so it stops at offset 0.
    EXPECT_DEATH(b.load(), zbtest::overflowPattern(cap.list(), 0));
}

} // namespace
