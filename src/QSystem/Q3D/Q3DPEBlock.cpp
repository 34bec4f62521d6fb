/*
 * Encodes indirect-texture and pixel-engine settings (fog, alpha compare, blend, depth) as
 * register writes at the current position of the GD command buffer. load() writes a block's
 * settings, diff() only the parts its flag bits name, and reset() copies settings from another
 * block without writing commands. In the full block, load() notes where the fog commands begin so
 * that patch() can rewrite them in place.
 */
#include "QSystem/Q3D/Q3DPEBlock.h"

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/GDIndirect.h"
#include "QSystem/Q3D/GDPixel.h"
#include "QSystem/Q3D/GDTexture.h"
#include "QSystem/Q3D/Q3DRegWriter.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTexLoad.h"

namespace {

// ---- indirect ----

constexpr uint32_t kDiffIndirect = 0x8000000;

void writeCoordScale(const Q3DIndTexOrder& order) {
    const Q3DTexSizeRecord& t = Q3DCurrentTexSize(order.map);
    GDSetTexCoordScale(order.coord, t.width, t.sFlag == 1, 0, t.height, t.tFlag == 1, 0);
}

// ---- pixel engine ----

constexpr uint32_t kDiffFog = 0x10000000;
constexpr uint32_t kDiffBlendMode = 0x20000000;
constexpr uint32_t kFogRoom = 55;
constexpr uint32_t kPixelRoom = 30;
// The sum of 55 for fog and 30 for pixel state. At five bytes a write, 30 covers the six writes of
// writePixelState() and 15 the three of writeBlendAndDepth(), so adding a write means raising
// these.
constexpr uint32_t kFullRoom = 85;
constexpr uint32_t kBlendModeRoom = 15;

constexpr uint8_t kAlphaCompareReg = 0xF3;
constexpr uint8_t kBlendReg = 0x41;
constexpr uint8_t kDepthReg = 0x40;
constexpr uint8_t kDepthEarlyReg = 0x43;
constexpr uint32_t kBlendMask = 0x001FE7;
constexpr uint32_t kFixedBlendMask = 0x001FE3; // leaves the dither bit alone
constexpr uint32_t kDepthEarlyMask = 0x000040;

// Ids the decode tables do not cover write the words of these: an alpha
// compare that always passes and a depth test less-or-equal with write, the
// settings a record holds before its block is set up.
constexpr uint16_t kFallbackAlphaCompare = 0xE7;
constexpr uint16_t kFallbackDepthMode = 0x17;

// A table row holds first compare, combining operation, second compare, while the word puts both
// compares side by side, hence the order d[0], d[2], d[1]. References of 0 with a row of {7, 0, 7}
// give 0x3F0000.
uint32_t alphaCompareWord(const Q3DAlphaCompare& ac) {
    const uint8_t* d = q3dSys.alphaCompareTable[ac.id < 256 ? ac.id : kFallbackAlphaCompare];
    return uint32_t(ac.ref0) | uint32_t(ac.ref1) << 8 | uint32_t(d[0] & 7) << 16 | uint32_t(d[2] & 7) << 19 |
           uint32_t(d[1] & 3) << 22;
}

// Type 1 sets bit 0, type 2 sets bit 1, and type 3 sets bits 0 and 11. Type 1 with source 4,
// destination 5, logic op 3 and no dither gives 0x34A1.
uint32_t blendWord(const Q3DBlend& b, uint8_t dither) {
    uint32_t w = 0;
    if (b.type == 1 || b.type == 3) w |= 1u;
    if (b.type == 2) w |= 2u;
    w |= uint32_t(dither & 1) << 2;
    w |= uint32_t(b.dstFactor & 7) << 5;
    w |= uint32_t(b.srcFactor & 7) << 8;
    if (b.type == 3) w |= 1u << 11;
    w |= uint32_t(b.logicOp & 15) << 12;
    return w;
}

// A row of {1, 3, 1} gives 1 + 6 + 16 = 0x17; with a last value of 0 the depth-write bit drops
// out, leaving 0x07.
uint32_t depthWord(uint16_t id) {
    const uint8_t* d = q3dSys.depthModeTable[id < 32 ? id : kFallbackDepthMode];
    return uint32_t(d[0] & 1) | uint32_t(d[1] & 7) << 1 | uint32_t(d[2] & 1) << 4;
}

// The 30 bytes of a kind with fixed settings.
void writeFixed(uint32_t alphaCompare, uint32_t blend, uint32_t depth, uint32_t depthEarly) {
    GDCheckRoom(kPixelRoom);
    GDWriteBPReg(kAlphaCompareReg, alphaCompare);
    // A mask holds for the next register write only, so it must directly precede the register it
    // limits.
    GDWriteBPMask(kFixedBlendMask);
    GDWriteBPReg(kBlendReg, blend);
    GDWriteBPReg(kDepthReg, depth);
    GDWriteBPMask(kDepthEarlyMask);
    GDWriteBPReg(kDepthEarlyReg, depthEarly);
}

// Guards copyPixelState(), which dereferences the getters' results without testing them.
bool hasPixelState(const Q3DPEBlock* other) {
    uint32_t kind = other->getKind();
    return kind == Q3DKindCode("PEFG") || kind == Q3DKindCode("PEFL");
}

} // namespace

// ---- indirect ----

Q3DIndBlockFull::Q3DIndBlockFull() : mStageCount(0) {
    for (Q3DIndTexOrder& o : mOrder) o = {255, 255};
    // 0.5 with exponent 1 stands for 0.5 x 2 = 1, so the default matrix leaves offsets unscaled.
    for (Q3DIndTexMatrix& m : mMatrix) m = {{{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}}, 1};
    for (Q3DIndTexCoordScale& s : mScale) s = {0, 0};
}

void Q3DIndBlockFull::writeOrder() const {
    GDSetIndTexOrder(mStageCount, mOrder[0].coord, mOrder[0].map, mOrder[1].coord, mOrder[1].map, mOrder[2].coord,
                     mOrder[2].map, mOrder[3].coord, mOrder[3].map);
}

void Q3DIndBlockFull::load() {
    uint32_t n = mStageCount;
    if (n > 0) {
        // Matrix slots count from 1 and there are three, so record k - 1 goes to slot k and a
        // fourth stage adds no matrix.
        for (uint32_t k = 1; k <= n && k <= 3; k++)
            GDSetIndTexMatrix(k, mMatrix[k - 1].matrix, mMatrix[k - 1].scaleExp);
        GDSetIndTexCoordScale(0, mScale[0].s, mScale[0].t, mScale[1].s, mScale[1].t);
        if (n == 3) GDSetIndTexCoordScale(2, mScale[2].s, mScale[2].t, mScale[3].s, mScale[3].t);
    }
    for (const Q3DIndTexOrder& o : mOrder) writeCoordScale(o);
    writeOrder();
}

// Sends the first matrix, the first pair of scales and the first order's coordinate scale,
// whatever the stage count; the orders go out as a whole.
void Q3DIndBlockFull::diff(uint32_t flags) {
    if (!(flags & kDiffIndirect)) return;
    GDSetIndTexMatrix(1, mMatrix[0].matrix, mMatrix[0].scaleExp);
    GDSetIndTexCoordScale(0, mScale[0].s, mScale[0].t, mScale[1].s, mScale[1].t);
    writeCoordScale(mOrder[0]);
    writeOrder();
}

// Where the other block returns null for a record, this block keeps its own.
void Q3DIndBlockFull::reset(Q3DIndBlock* other) {
    setStageCount(other->getStageCount());
    for (uint32_t i = 0; i < 4; i++) {
        if (const Q3DIndTexOrder* o = other->getOrder(i)) mOrder[i] = *o;
        if (const Q3DIndTexCoordScale* s = other->getCoordScale(i)) mScale[i] = *s;
    }
    for (uint32_t i = 0; i < 3; i++) {
        if (const Q3DIndTexMatrix* m = other->getMatrix(i)) mMatrix[i] = *m;
    }
}

// ---- fixed pixel-engine kinds ----

void Q3DPEBlockOpa::load() { writeFixed(0x3F0000, 0x003100, 0x000017, 0x000040); }

// Early depth is off because the alpha compare can discard a pixel after texturing, and a
// discarded pixel must not leave its depth behind.
void Q3DPEBlockTexEdge::load() { writeFixed(0x1EFF80, 0x003100, 0x000017, 0x000000); }

// Depth word 0x07 lacks the write bit found in 0x17, so these surfaces are tested against depth
// but do not hide what is drawn later.
void Q3DPEBlockXlu::load() { writeFixed(0x3F0000, 0x0034A1, 0x000007, 0x000040); }

// ---- fog off ----

Q3DPEBlockFogOff::Q3DPEBlockFogOff()
    : mAlphaComp{kQ3DUnsetId, 0, 0},
      mBlend{1, 4, 5, 5},
      mDepthMode(kQ3DUnsetId),
      mDepthEarly(kQ3DUnsetFlag),
      mDither(1) {}

void Q3DPEBlockFogOff::writeBlendAndDepth() const {
    GDWriteBPMask(kBlendMask);
    GDWriteBPReg(kBlendReg, blendWord(mBlend, mDither));
    GDWriteBPReg(kDepthReg, depthWord(mDepthMode));
}

void Q3DPEBlockFogOff::writePixelState() const {
    GDWriteBPReg(kAlphaCompareReg, alphaCompareWord(mAlphaComp));
    writeBlendAndDepth();
    GDWriteBPMask(kDepthEarlyMask);
    GDWriteBPReg(kDepthEarlyReg, uint32_t(mDepthEarly & 1) << 6);
}

void Q3DPEBlockFogOff::load() {
    GDCheckRoom(kPixelRoom);
    writePixelState();
}

void Q3DPEBlockFogOff::diff(uint32_t flags) {
    if (flags & kDiffBlendMode) diffBlendMode();
}

void Q3DPEBlockFogOff::diffBlendMode() {
    GDCheckRoom(kBlendModeRoom);
    writeBlendAndDepth();
}

// mDither is not copied and keeps this block's value.
void Q3DPEBlockFogOff::copyPixelState(Q3DPEBlock* other) {
    if (!hasPixelState(other)) return;
    mAlphaComp = *other->getAlphaCompare();
    mBlend = *other->getBlend();
    mDepthMode = *other->getDepthMode();
    mDepthEarly = other->getDepthCompareEarly();
}

void Q3DPEBlockFogOff::reset(Q3DPEBlock* other) { copyPixelState(other); }

// ---- full ----

Q3DFog Q3DDefaultFog() { return {0, 0, 320, 0.0f, 0.0f, 0.1f, 10000.0f, {255, 255, 255, 0}, {}}; }

Q3DPEBlockFull::Q3DPEBlockFull() : mFog(Q3DDefaultFog()), mFogOffset(0) {}

void Q3DPEBlockFull::writeFog() const {
    GDSetFog(mFog.type, mFog.start, mFog.end, mFog.nearZ, mFog.farZ, mFog.color);
    GDSetFogRangeAdjust(mFog.adjEnable, mFog.center, mFog.adjTable);
}

void Q3DPEBlockFull::load() {
    GDCheckRoom(kFullRoom);
    // Taken before the first write, so that patch() lands on the first fog byte.
    mFogOffset = int32_t(GDGetCurrOffset());
    writeFog();
    writePixelState();
}

// Needs an earlier load() for its offset, with the same buffer current. The fog takes the same
// room again, so the pixel state behind it survives; the write position is left just after the
// fog.
void Q3DPEBlockFull::patch() {
    GDSetCurrOffset(uint32_t(mFogOffset));
    GDCheckRoom(kFogRoom);
    writeFog();
}

void Q3DPEBlockFull::diff(uint32_t flags) {
    if (flags & kDiffFog) diffFog();
    if (flags & kDiffBlendMode) diffBlendMode();
}

void Q3DPEBlockFull::diffFog() {
    GDCheckRoom(kFogRoom);
    writeFog();
}

void Q3DPEBlockFull::reset(Q3DPEBlock* other) {
    if (const Q3DFog* fog = other->getFog()) mFog = *fog;
    copyPixelState(other);
}
