/*
 * Sets a material to its empty state and picks the concrete class of each of its blocks from
 * loader flag bits, the TEV stage count or the material mode. Each create function has a calcSize
 * partner that follows the same thresholds and gives 0 where creation gives null, so a change to
 * one has to be made in both. The create functions return new heap objects and do not attach them
 * to a material; the caller stores them.
 */
#include "QSystem/Q3D/Q3DMaterial.h"

#include "QSystem/Q3D/Q3DColorBlock.h"
#include "QSystem/Q3D/Q3DPEBlock.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"

namespace {

// Kinds are compared as whole values, not tested bit by bit. With both colour bits set, 0xC0000000
// matches no case and no colour block is made.
constexpr uint32_t kColorLightOn = 0x40000000;
constexpr uint32_t kColorAmbientOn = 0x80000000;
constexpr uint32_t kTexGen4 = 0x08000000;
constexpr uint32_t kPEFull = 0x10000000;
constexpr uint32_t kPEFogOff = 0x20000000;

// The pixel-engine kind 0 picks by the first mode bit set.
enum class PEKind { None, Full, FogOff, Opa, TexEdge, Xlu };

// An explicit kind overrides the mode. For kind 0 the order of the tests matters: a mode with both
// the opaque and the translucent bit set counts as opaque. Both kind bits together give None.
PEKind peKind(uint32_t kind, uint32_t mode) {
    if (kind == kPEFull) return PEKind::Full;
    if (kind == kPEFogOff) return PEKind::FogOff;
    if (kind != 0) return PEKind::None;
    if (mode & Q3DMaterial::kModeOpaque) return PEKind::Opa;
    if (mode & Q3DMaterial::kModeTexEdge) return PEKind::TexEdge;
    if (mode & Q3DMaterial::kModeTranslucent) return PEKind::Xlu;
    return PEKind::None;
}

} // namespace

// Overwrites the pointers without freeing anything, so it is meant for a fresh material. It leaves
// currentMtx alone; the factory fills those words before calling it and relies on that.
void Q3DMaterial::initialize() {
    next = nullptr;
    shape = nullptr;
    joint = nullptr;
    materialMode = 1;
    index = 0xFFFF;
    stateWord = 0;
    diffId = 0;
    colorBlock = nullptr;
    texGenBlock = nullptr;
    tevBlock = nullptr;
    indBlock = nullptr;
    peBlock = nullptr;
    baseMaterial = nullptr;
    materialAnm = nullptr;
    sharedDisplayList = nullptr;
}

Q3DColorBlock* Q3DMaterial::createColorBlock(uint32_t kind) {
    switch (kind) {
    case 0: return new Q3DColorBlockLightOff;
    case kColorLightOn: return new Q3DColorBlockLightOn;
    case kColorAmbientOn: return new Q3DColorBlockAmbientOn;
    default: return nullptr;
    }
}

Q3DTexGenBlock* Q3DMaterial::createTexGenBlock(uint32_t kind) {
    if (kind == kTexGen4) return new Q3DTexGenBlock4;
    return new Q3DTexGenBlockBasic;
}

// Rounds up to the next block class: 3 stages get the four-stage block and 5 the sixteen-stage
// one. Zero or less still gets the one-stage block, and more than 16 gets null.
Q3DTevBlock* Q3DMaterial::createTevBlock(int stageCount) {
    if (stageCount < 2) return new Q3DTevBlock1;
    if (stageCount == 2) return new Q3DTevBlock2;
    if (stageCount <= 4) return new Q3DTevBlock4;
    if (stageCount <= 16) return new Q3DTevBlock16;
    return nullptr;
}

// A material without indirect stages gets a null-object block, not a null pointer.
Q3DIndBlock* Q3DMaterial::createIndBlock(uint32_t flag) {
    if (flag) return new Q3DIndBlockFull;
    return new Q3DIndBlockNull;
}

Q3DPEBlock* Q3DMaterial::createPEBlock(uint32_t kind, uint32_t materialMode) {
    switch (peKind(kind, materialMode)) {
    case PEKind::Full: return new Q3DPEBlockFull;
    case PEKind::FogOff: return new Q3DPEBlockFogOff;
    case PEKind::Opa: return new Q3DPEBlockOpa;
    case PEKind::TexEdge: return new Q3DPEBlockTexEdge;
    case PEKind::Xlu: return new Q3DPEBlockXlu;
    case PEKind::None: break;
    }
    return nullptr;
}

uint32_t Q3DMaterial::calcSizeColorBlock(uint32_t kind) {
    switch (kind) {
    case 0: return sizeof(Q3DColorBlockLightOff);
    case kColorLightOn: return sizeof(Q3DColorBlockLightOn);
    case kColorAmbientOn: return sizeof(Q3DColorBlockAmbientOn);
    default: return 0;
    }
}

uint32_t Q3DMaterial::calcSizeTexGenBlock(uint32_t kind) {
    // The size is reported without looking at the kind, which holds only while both classes are
    // equally large; the assertion stops the build if they drift apart.
    static_assert(sizeof(Q3DTexGenBlock4) == sizeof(Q3DTexGenBlockBasic));
    (void)kind;
    return sizeof(Q3DTexGenBlockBasic);
}

uint32_t Q3DMaterial::calcSizeTevBlock(int stageCount) {
    if (stageCount < 2) return sizeof(Q3DTevBlock1);
    if (stageCount == 2) return sizeof(Q3DTevBlock2);
    if (stageCount <= 4) return sizeof(Q3DTevBlock4);
    if (stageCount <= 16) return sizeof(Q3DTevBlock16);
    return 0;
}

uint32_t Q3DMaterial::calcSizeIndBlock(uint32_t flag) {
    return flag ? sizeof(Q3DIndBlockFull) : sizeof(Q3DIndBlockNull);
}

uint32_t Q3DMaterial::calcSizePEBlock(uint32_t kind, uint32_t materialMode) {
    switch (peKind(kind, materialMode)) {
    case PEKind::Full: return sizeof(Q3DPEBlockFull);
    case PEKind::FogOff: return sizeof(Q3DPEBlockFogOff);
    case PEKind::Opa: return sizeof(Q3DPEBlockOpa);
    case PEKind::TexEdge: return sizeof(Q3DPEBlockTexEdge);
    case PEKind::Xlu: return sizeof(Q3DPEBlockXlu);
    case PEKind::None: break;
    }
    return 0;
}
