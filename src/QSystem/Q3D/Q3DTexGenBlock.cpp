/*
 * Keeps eight texture coordinate generators, each with an optional matrix, and turns them into GD
 * stream commands. A calc pass picks each attached matrix's input and register from its mapping
 * mode and has the matrix store its result; the write methods emit only stored results, so a calc
 * pass has to come first. The basic block's load notes the stream offset before writing, and patch
 * returns to that offset to overwrite the matrices in place. The calc variants differ in how much
 * of the view and model they put into the input.
 */
#include "QSystem/Q3D/Q3DTexGenBlock.h"

#include <cstring>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"

namespace {

constexpr uint8_t kQ3DTexGenBlockIdentityMatrix = 60;
constexpr uint32_t kCopiedMatrixBytes = 148; // record and computed result
// Any one of these four bits is enough for diff to rewrite the matrices.
constexpr uint32_t kDiffMatrices = 0xF00;
constexpr uint32_t kDiffGenerators = 0x1000;

// The matrix with its translation column cleared.
void rotationOf(const pc_mtx34 m, pc_mtx34 out) {
    // Scale in the 3x3 part survives, so the result is a pure rotation only when m carries no
    // scale.
    pc_mtx_copy(m, out);
    for (int r = 0; r < 3; r++) out[r][3] = 0.0f;
}

// The mapping modes by the input they take.
enum class Input { Identity, ViewRotation, Model, ViewModel, ModelRotation };

// Modes 0, 4 and 12 and above land on Identity. Mode 4 does have an effect matrix, but its recipe
// in Q3DTexMatrix.cpp takes no input.
Input inputKind(uint8_t mode) {
    switch (mode) {
    case 1:
    case 6:
    case 7: return Input::ViewRotation;
    case 2:
    case 8: return Input::Model;
    case 3:
    case 9: return Input::ViewModel;
    case 5:
    case 10:
    case 11: return Input::ModelRotation;
    default: return Input::Identity;
    }
}

// The per-frame input of a mapping mode. With draw flag 0x8 the view and
// model rotations reduce to the view's rotation and the identity; with 0x4
// the model drops out of the model-based modes.
void frameInput(Input kind, const pc_mtx34 model, uint32_t flags, pc_mtx34 out) {
    const Q3DSys& sys = q3dSys;
    pc_mtx34 vm;
    switch (kind) {
    case Input::ViewRotation:
        if (flags & Q3DSys::kModelFlag8) {
            rotationOf(sys.viewMatrix, out);
        } else {
            pc_mtx_concat(sys.viewMatrix, model, vm);
            rotationOf(vm, out);
        }
        return;
    case Input::Model:
        if (flags & Q3DSys::kModelFlag4) break;
        pc_mtx_copy(model, out);
        return;
    case Input::ViewModel:
        if (flags & Q3DSys::kModelFlag4) {
            pc_mtx_copy(sys.viewMatrix, out);
        } else {
            pc_mtx_concat(sys.viewMatrix, model, out);
        }
        return;
    case Input::ModelRotation:
        if (flags & Q3DSys::kModelFlag8) break;
        rotationOf(model, out);
        return;
    case Input::Identity: break;
    }
    // Reached by Identity and by the model modes whose flag made them break, so out is filled on
    // every path.
    pc_mtx_identity(out);
}

// The same without the view: only the model-based modes take an input.
void diffInput(Input kind, const pc_mtx34 model, uint32_t flags, pc_mtx34 out) {
    // View-rotation and view-model modes fall through to the identity here whatever the flags say.
    if (kind == Input::Model && !(flags & Q3DSys::kModelFlag4)) {
        pc_mtx_copy(model, out);
    } else if (kind == Input::ModelRotation && !(flags & Q3DSys::kModelFlag8)) {
        rotationOf(model, out);
    } else {
        pc_mtx_identity(out);
    }
}

// Matrix register of post-transform mode: 30 for the view-rotation and
// model-rotation modes, 0 for the model and view-model modes, 60 otherwise.
uint16_t postRegister(Input kind) {
    switch (kind) {
    case Input::ViewRotation:
    case Input::ModelRotation: return 30;
    case Input::Model:
    case Input::ViewModel: return 0;
    case Input::Identity: break;
    }
    return 60;
}

void inverseView(pc_mtx34 out) {
    // The preset leaves out with defined values should the inverse not write it.
    pc_mtx_identity(out);
    pc_mtx_inverse(q3dSys.viewMatrix, out);
}

} // namespace

Q3DTexGenBlockPatched::Q3DTexGenBlockPatched() : mGenCount(0), mMatrix{}, mMatrixOffset(0) {
    // Both matrix numbers start at identity and no matrix is attached, so the calc passes skip a
    // slot until it gets one.
    for (Q3DTexCoordGen& g : mGen) g = {1, 4, kQ3DTexGenBlockIdentityMatrix, 0, kQ3DTexGenBlockIdentityMatrix};
}

// Leaves matrixRegister alone; the next calc pass sets it if a matrix is attached. The index must
// be below 8.
void Q3DTexGenBlockPatched::setGenerator(uint32_t index, const Q3DTexCoordGen& gen) {
    mGen[index].func = gen.func;
    mGen[index].source = gen.source;
    mGen[index].matrix = gen.matrix;
}

void Q3DTexGenBlockPatched::calc(const pc_mtx34 model) {
    for (uint32_t i = 0; i < 8; i++) {
        if (!mMatrix[i]) continue;
        mGen[i].matrixRegister = mGen[i].matrix;
        pc_mtx34 input;
        frameInput(inputKind(mMatrix[i]->mappingMode()), model, q3dSys.flags, input);
        mMatrix[i]->calc(input);
    }
}

// Unlike calc, this never reads the view matrix, so a camera change alone does not alter the
// input.
void Q3DTexGenBlockPatched::calcDiff(const pc_mtx34 model) {
    for (uint32_t i = 0; i < 8; i++) {
        if (!mMatrix[i]) continue;
        mGen[i].matrixRegister = mGen[i].matrix;
        pc_mtx34 input;
        diffInput(inputKind(mMatrix[i]->mappingMode()), model, q3dSys.flags, input);
        mMatrix[i]->calc(input);
    }
}

void Q3DTexGenBlockPatched::calcPost(const pc_mtx34 model) {
    (void)model; // the hardware supplies the model part
    for (uint32_t i = 0; i < 8; i++) {
        if (!mMatrix[i]) continue;
        Input kind = inputKind(mMatrix[i]->mappingMode());
        mGen[i].matrixRegister = postRegister(kind);
        pc_mtx34 input;
        // Register 0 already feeds in view times model. The input is the last factor of the post
        // matrix, so inverse(V) meets V * M and leaves M, which is what this mode maps.
        if (kind == Input::Model) {
            inverseView(input);
        } else if (kind == Input::ModelRotation) {
            // The 3x3 part of the inverse undoes the view's 3x3 part. Clearing the translation
            // after inverting keeps just that, to match the rotation-only source of register 30.
            pc_mtx34 inv;
            inverseView(inv);
            rotationOf(inv, input);
        } else {
            // View-based modes want the view that the hardware has already applied, so nothing is
            // cancelled.
            pc_mtx_identity(input);
        }
        mMatrix[i]->calcPost(input);
    }
}

// Passes the identity for every mode, so the model modes get no inverse view here, unlike in
// calcPost.
void Q3DTexGenBlockPatched::calcDiffPost() {
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    for (uint32_t i = 0; i < 8; i++) {
        if (!mMatrix[i]) continue;
        mGen[i].matrixRegister = postRegister(inputKind(mMatrix[i]->mappingMode()));
        mMatrix[i]->calcPost(identity);
    }
}

// Skips generators set to the identity matrix, which need no upload, and stops at matrixSlots()
// rather than 8.
void Q3DTexGenBlockPatched::writeLoadedMatrices() const {
    for (uint32_t i = 0; i < matrixSlots(); i++) {
        if (mMatrix[i] && mGen[i].matrix != kQ3DTexGenBlockIdentityMatrix) mMatrix[i]->write(i);
    }
}

void Q3DTexGenBlockPatched::patch() {
    GDSetCurrOffset(uint32_t(mMatrixOffset));
    diffMatrices();
}

// The generator bit counts only together with a matrix bit: 0x1100 rewrites both, 0x1000 alone
// writes nothing.
void Q3DTexGenBlockPatched::diff(uint32_t flags) {
    if (!(flags & kDiffMatrices)) return;
    diffMatrices();
    if (flags & kDiffGenerators) diffGenerators();
}

void Q3DTexGenBlockPatched::diffMatrices() {
    for (uint32_t i = 0; i < 8; i++) {
        if (mMatrix[i]) mMatrix[i]->write(i);
    }
}

void Q3DTexGenBlockPatched::diffGenerators() {
    // With a count of zero, Q3DWriteTexGens would still emit its two headers with no data behind
    // them.
    if (mGenCount != 0) Q3DWriteTexGens(mGenCount, mGen);
}

void Q3DTexGenBlockPatched::resetCommon(Q3DTexGenBlock* other) {
    setGeneratorCount(other->getGeneratorCount());
    for (uint32_t i = 0; i < matrixSlots(); i++) {
        if (const Q3DTexCoordGen* g = other->getGenerator(i)) setGenerator(i, *g);
    }
    for (uint32_t i = 0; i < matrixSlots(); i++) {
        const Q3DTexMatrix* theirs = other->getMatrix(i);
        // Contents are copied into this block's own matrix object and no pointer is shared. A slot
        // lacking a matrix on either side stays as it was.
        if (!theirs || !mMatrix[i]) continue;
        std::memcpy(static_cast<void*>(mMatrix[i]), theirs, kCopiedMatrixBytes);
        pc_cache_stub_c(mMatrix[i], kCopiedMatrixBytes);
    }
}

void Q3DTexGenBlockPatched::reset(Q3DTexGenBlock* other) { resetCommon(other); }

Q3DTexGenBlockBasic::Q3DTexGenBlockBasic() : mNbtScale{0, 1.0f, 1.0f, 1.0f} {}

// The present scale is kept when the other block has none.
void Q3DTexGenBlockBasic::reset(Q3DTexGenBlock* other) {
    resetCommon(other);
    if (const Q3DNbtScale* s = other->getNbtScale()) mNbtScale = *s;
}

void Q3DTexGenBlockBasic::load() {
    // Must be taken before the first write, since patch seeks to this point.
    mMatrixOffset = int32_t(GDGetCurrOffset());
    writeLoadedMatrices();
    if (mGenCount != 0) Q3DWriteTexGens(mGenCount, mGen);
}

// Overwrites in place, so it has to emit the same byte count as load did. That holds while the
// attached matrices, their generators' matrix numbers, their projection type and the
// post-transform flag are unchanged.
void Q3DTexGenBlockBasic::patch() {
    GDSetCurrOffset(uint32_t(mMatrixOffset));
    writeLoadedMatrices();
}
