// The display lists of materials: the whole list, the in-place patch, the
// partial rewrite, and the material's per-frame calculation.
#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/GDGeometry.h"
#include "QSystem/Q3D/Q3DColorBlock.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DPEBlock.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"

namespace {

// Both flags live in the material's diffId: change() sets this one and reset() clears it, while
// kFixed makes change() do nothing.
constexpr uint32_t kChanged = 0x80000000;
constexpr uint32_t kFixed = 0x40000000;
constexpr uint32_t kDiffGenMode = 0x02000000;
constexpr uint8_t kIdentityMatrix = 60;
// The general-mode command (10 bytes) and the two transform-unit loads (9
// each) that every material list ends with.
constexpr uint32_t kTrailerBytes = 28;
// What the sixteen-stage TEV block can write at most; its size report is
// 1,000.
constexpr uint32_t kTev16Largest = 1100;

// Raises the figure for the sixteen-stage block to the larger bound, since its own report can fall
// short of what it writes; other blocks are taken at their word.
uint32_t tevLargest(const Q3DTevBlock* b) {
    if (!b) return 0;
    uint32_t r = b->getDisplayListSize();
    return b->getKind() == Q3DKindCode("TV16") && r < kTev16Largest ? kTev16Largest : r;
}

uint8_t genCount(const Q3DMaterial& m) { return m.texGenBlock ? uint8_t(m.texGenBlock->getGeneratorCount()) : 0; }
uint8_t chanCount(const Q3DMaterial& m) { return m.colorBlock ? m.colorBlock->getChannelCount() : 0; }
// Without a TEV block the count is 1, not 0, because the hardware always runs at least one stage.
uint8_t tevCount(const Q3DMaterial& m) { return m.tevBlock ? m.tevBlock->getStageCount() : 1; }
uint8_t indCount(const Q3DMaterial& m) { return m.indBlock ? m.indBlock->getStageCount() : 0; }

} // namespace

// Adds up the largest output of each block and rounds up to 32 bytes, the unit in which display
// lists are sized. A material with only a sixteen-stage TEV block needs 28 + 1100 = 1128 bytes,
// which becomes 1152.
uint32_t Q3DMaterial::countDisplayListSize() const {
    uint32_t sum = kTrailerBytes + tevLargest(tevBlock);
    if (colorBlock) sum += colorBlock->getDisplayListSize();
    if (texGenBlock) sum += texGenBlock->getDisplayListSize();
    if (indBlock) sum += indBlock->getDisplayListSize();
    if (peBlock) sum += peBlock->getDisplayListSize();
    return (sum + 31u) & ~31u;
}

// An existing list is kept whatever its size, and 0 is returned; the size only matters on the
// first call.
int Q3DMaterial::newSharedDisplayList(uint32_t size) {
    if (sharedDisplayList) return 0;
    sharedDisplayList = new Q3DSwapDisplayList();
    return sharedDisplayList->allocDouble(size);
}

int Q3DMaterial::newSingleSharedDisplayList(uint32_t size) {
    if (sharedDisplayList) return 0;
    sharedDisplayList = new Q3DSwapDisplayList();
    return sharedDisplayList->allocSingle(size);
}

// Records the whole material state between beginWrite and endWrite. Any command added here also
// has to be counted in countDisplayListSize, which decides how large the list is.
void Q3DMaterial::makeDisplayListBody(Q3DSwapDisplayList* list) {
    list->beginWrite();
    if (tevBlock) tevBlock->load();
    if (indBlock) indBlock->load();
    if (peBlock) peBlock->load();
    GDSetGenMode(genCount(*this), chanCount(*this), tevCount(*this), indCount(*this),
                 colorBlock ? colorBlock->getCullMode() : 2);
    if (texGenBlock) texGenBlock->load();
    if (colorBlock) colorBlock->load();
    // The channel and generator counts are held both in the general mode and in these two
    // transform-unit registers, and the two places have to agree.
    GDWriteXFCmd(0x1009, chanCount(*this));
    GDWriteXFCmd(0x103f, genCount(*this));
    list->endWrite();
}

// Works on the packet that q3dSys marks as current, so that has to be set first. A locked packet
// keeps the list it has.
void Q3DMaterial::makeDisplayList() {
    Q3DMatPacket* packet = q3dSys.currentMatPacket;
    if (!packet || (packet->flags & Q3DPacket::kLocked) || !packet->displayList) return;
    // The packet remembers the diffId its list was made from. The cast keeps the bits, so a
    // material with kChanged set shows up as a negative value.
    packet->diffId = int32_t(diffId);
    makeDisplayListBody(packet->displayList);
}

void Q3DMaterial::makeSharedDisplayList() {
    if (sharedDisplayList) makeDisplayListBody(sharedDisplayList);
}

// Overwrites parts of an existing list in place, so the list must have been built before. Indirect
// and pixel-engine blocks take no part, and a colour block of kind CLNL is passed over.
void Q3DMaterial::patch() {
    Q3DMatPacket* packet = q3dSys.currentMatPacket;
    if (!packet || !packet->displayList) return;
    packet->diffId = int32_t(diffId);
    packet->displayList->beginPatch();
    if (tevBlock) tevBlock->patch();
    if (colorBlock && colorBlock->getKind() != Q3DKindCode("CLNL")) colorBlock->patch();
    if (texGenBlock) texGenBlock->patch();
    packet->displayList->endPatch();
}

// Writes only the state that the flags select, between beginDiff and endDiff. It needs the
// packet's first shape packet to have a display list; otherwise nothing is written.
void Q3DMaterial::diff(uint32_t flags) {
    Q3DMatPacket* packet = q3dSys.currentMatPacket;
    if (!packet || !packet->initShapePacket || !packet->initShapePacket->displayList) return;
    packet->beginDiff();
    if (tevBlock) tevBlock->diff(flags);
    if (indBlock) indBlock->diff(flags);
    // The fog-off block reads 0x20000000 as its blend mode, as its own
    // description says.
    if (peBlock) peBlock->diff(flags);
    // Only the generator, TEV and indirect counts are rewritten; the channel count and the cull
    // mode are left to the full list.
    if (flags & kDiffGenMode) {
        GDSetGenModeStageCounts(genCount(*this), tevCount(*this), indCount(*this));
        GDWriteXFCmd(0x103f, genCount(*this));
    }
    if (texGenBlock) texGenBlock->diff(flags);
    if (colorBlock) colorBlock->diff(flags);
    packet->endDiff();
}

void Q3DMaterial::loadNbtScale() const { q3dSys.setNbtScale(texGenBlock ? texGenBlock->getNbtScale() : nullptr); }

void Q3DMaterial::load() {
    q3dSys.materialMode = materialMode;
    loadNbtScale();
}

void Q3DMaterial::loadSharedDisplayList() {
    q3dSys.materialMode = materialMode;
    if (sharedDisplayList) sharedDisplayList->call();
    loadNbtScale();
}

// Unlike the base class, this one leaves the NBT scale in q3dSys untouched; the factory sets no
// such scale on patched materials either.
void Q3DPatchedMaterial::load() { q3dSys.materialMode = materialMode; }

void Q3DPatchedMaterial::loadSharedDisplayList() {
    q3dSys.materialMode = materialMode;
    if (sharedDisplayList) sharedDisplayList->call();
}

void Q3DLockedMaterial::load() { q3dSys.materialMode = materialMode; }

void Q3DLockedMaterial::loadSharedDisplayList() {
    q3dSys.materialMode = materialMode;
    if (sharedDisplayList) sharedDisplayList->call();
}

// Packs eight 6-bit matrix ids into two words. Bits 0 to 5 of the first word stay 0 for the
// position matrix, so generator 0 starts at bit 6: id 30 there gives 30 << 6 = 0x780. Generators 4
// to 7 fill the second word from bit 0. Absent generators use the identity.
void Q3DMaterial::calcCurrentMtx() {
    const bool post = q3dSys.flags & Q3DSys::kPostTexMtx;
    uint32_t id[8];
    for (uint32_t i = 0; i < 8; i++) {
        const Q3DTexCoordGen* g = texGenBlock ? texGenBlock->getGenerator(i) : nullptr;
        id[i] = g ? (post ? uint8_t(g->matrixRegister) : g->matrix) : kIdentityMatrix;
    }
    currentMtx[0] = id[0] << 6 | id[1] << 12 | id[2] << 18 | id[3] << 24;
    currentMtx[1] = id[4] | id[5] << 6 | id[6] << 12 | id[7] << 18;
}

void Q3DMaterial::calc(const float (*model)[4]) {
    if (texGenBlock) {
        if (q3dSys.flags & Q3DSys::kPostTexMtx) {
            texGenBlock->calcPost(model);
        } else {
            texGenBlock->calc(model);
        }
    }
    // Has to run before the shape gets its copy below, or the shape would draw with the indices of
    // the previous calculation.
    calcCurrentMtx();
    if (shape) {
        shape->matrixIndexA = currentMtx[0];
        shape->matrixIndexB = currentMtx[1];
    }
}

void Q3DMaterial::calcDiffTexMatrix(const float (*model)[4]) {
    if (!texGenBlock) return;
    if (q3dSys.flags & Q3DSys::kPostTexMtx) {
        texGenBlock->calcDiffPost();
    } else {
        texGenBlock->calcDiff(model);
    }
}

// Does nothing on a fixed or already changed material. The animation set is only let go of, not
// deleted.
void Q3DMaterial::change() {
    if (diffId & (kChanged | kFixed)) return;
    diffId |= kChanged;
    materialAnm = nullptr;
}

// Undoes change() by copying the mode, state word and block contents back from the base material.
// Without a base only the flag and the animation pointer are cleared.
void Q3DMaterial::reset() {
    if (!(diffId & kChanged)) return;
    diffId &= ~kChanged;
    materialAnm = nullptr;
    if (!baseMaterial) return;
    materialMode = baseMaterial->materialMode;
    stateWord = baseMaterial->stateWord;
    copyBlocks(baseMaterial);
}

// Copies contents block by block where both sides have one. Each material keeps its own block
// objects, so no pointer ends up shared.
void Q3DMaterial::copyBlocks(Q3DMaterial* other) {
    if (!other) return;
    if (colorBlock && other->colorBlock) colorBlock->reset(other->colorBlock);
    if (texGenBlock && other->texGenBlock) texGenBlock->reset(other->texGenBlock);
    if (tevBlock && other->tevBlock) tevBlock->reset(other->tevBlock);
    if (indBlock && other->indBlock) indBlock->reset(other->indBlock);
    if (peBlock && other->peBlock) peBlock->reset(other->peBlock);
}
