// The model loader's measuring: the memory a model file asks for before it is
// loaded, by each block as the loader would lay it out.
#include "QSystem/Q3D/Q3DModelLoader.h"

#include <atomic>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialAnm.h"
#include "QSystem/Q3D/Q3DMaterialFactory.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelFile.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexLoad.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "Q3DModelLoaderLocal.h"

// ---- measuring ----

namespace {

// Pointer arrays are counted at the running build's pointer size, so the same file needs more
// bytes on a 64-bit build than on a 32-bit one.
constexpr uint32_t kPointer = sizeof(void*);

// An array the readers allocate for `n` entries (one entry for none).
uint64_t arrayOf(uint32_t n, uint32_t elem) { return uint64_t(n ? n : 1) * elem; }

// An unlisted convention yields 0, so it adds nothing to the total and does not fail the
// measurement.
uint32_t noAnmCalcSize(uint32_t convention) {
    switch (convention) {
    case 0: return sizeof(Q3DMtxCalcNoAnmBasic);
    case 1: return sizeof(Q3DMtxCalcNoAnmSoftimage);
    case 2: return sizeof(Q3DMtxCalcNoAnmMaya);
    default: return 0;
    }
}

} // namespace

uint32_t Q3DModelLoader::measureModel(void* file, uint32_t length, uint32_t flags) {
    return measureFile(file, length, flags, false);
}

// Differs from measureModel in two blocks: MAT3 is counted according to the kMat3Use bits, and
// MDL3, which measureModel counts as nothing, is measured too.
uint32_t Q3DModelLoader::measureDisplayListModel(void* file, uint32_t length, uint32_t flags) {
    return measureFile(file, length, flags, true);
}

// Sums the blocks in file order, stopping at the first failure. Blocks pass values on through
// members: INF1's hierarchy to SHP1, EVP1's envelope count to DRW1 and the material count to MDL3.
// They are reset first so that nothing from an earlier file leaks in.
uint32_t Q3DModelLoader::measureFile(void* file, uint32_t length, uint32_t flags, bool displayList) {
    if (!file || !Q3DConvertModelFile(file, length)) return 0;
    mHierarchy = mHierarchyEnd = nullptr;
    mEnvelopeCount = 0;
    // -1 means no material block has been counted yet; 0 is a real count of an empty one, and
    // measureMDL3 treats the two differently.
    mMaterialsCounted = -1;
    uint64_t total = sizeof(Q3DModelData);
    Q3DModelBlockWalker walker(file, length);
    for (Q3DModelBlock blk; walker.next(blk) && !mFailed;)
        total += measureBlock(blk.data, blk.size, blk.tag, flags, displayList);
    // The sum is kept in 64 bits so that a total too big for the result is reported as 0 and does
    // not wrap to a small size. A success is never 0, since the total starts at
    // sizeof(Q3DModelData).
    if (mFailed || total > 0xFFFFFFFFu) return 0;
    return uint32_t(total);
}

uint64_t Q3DModelLoader::measureBlock(const uint8_t* b, uint32_t n, uint32_t tag, uint32_t flags, bool displayList) {
    switch (tag) {
    case kQ3DTagINF1: return measureINF1(b, n, flags);
    case kQ3DTagEVP1:
        if (n < 28) return fail("EVP1 is shorter than its header");
        mEnvelopeCount = Q3DRead16(b + 8);
        return 0;
    case kQ3DTagDRW1: {
        if (n < 20) return fail("DRW1 is shorter than its header");
        const uint16_t total = Q3DRead16(b + 8);
        // This check also keeps the subtraction below from going negative. With 10 entries and 4
        // envelopes, 6 entries of 2 bytes remain, 12 bytes; with equal counts, arrayOf still gives
        // one entry.
        if (total < mEnvelopeCount) return fail("DRW1 holds fewer entries than there are envelopes");
        return arrayOf(total - mEnvelopeCount, 2);
    }
    case kQ3DTagJNT1: {
        if (n < 24) return fail("JNT1 is shorter than its header");
        const uint16_t joints = Q3DRead16(b + 8);
        // The pointer array has at least one slot even with no joints, while the joints themselves
        // are counted exactly.
        return arrayOf(joints, kPointer) + uint64_t(joints) * sizeof(Q3DJoint);
    }
    case kQ3DTagSHP1: return measureSHP1(b, n, flags);
    case kQ3DTagMAT3: return displayList ? measureDisplayListMAT3(b, n, flags) : measureMaterialBlock(b, n, flags);
    case kQ3DTagMDL3: return displayList ? measureMDL3(b, n) : 0;
    case kQ3DTagTEX1:
        if (n < 20) return fail("TEX1 is shorter than its header");
        return sizeof(Q3DTexture);
    default: return 0;
    }
}

uint64_t Q3DModelLoader::measureINF1(const uint8_t* b, uint32_t size, uint32_t flags) {
    if (size < 24) return fail("INF1 is shorter than its header");
    const uint32_t hier = Q3DRead32(b + 20);
    if (const char* fault = hierarchyFault(b, size, hier)) return fail(fault);
    mHierarchy = b + hier;
    // The end is rounded down to whole 4-byte entries: size 103 with hier 24 leaves 79 bytes, of
    // which 76 are used. hierarchyFault has already ensured hier < size, so the subtraction cannot
    // wrap.
    mHierarchyEnd = b + hier + (size - hier) / 4 * 4;
    // The convention bits may come from the caller's flags or from the block's own, as the two are
    // combined before masking.
    return noAnmCalcSize((flags | Q3DRead16(b + 8)) & Q3DModelData::kConventionMask);
}

// Relies on INF1 having been measured earlier; without a hierarchy only the shape array and the
// vertex setup are counted.
uint64_t Q3DModelLoader::measureSHP1(const uint8_t* b, uint32_t size, uint32_t flags) {
    Q3DShapeBuilder builder;
    if (!builder.init(b, size)) return fail("the shape tables do not fit SHP1");
    const uint16_t count = builder.shapeCount();
    uint64_t total = arrayOf(count, kPointer) + Q3DShapeBuilder::calcVertexSetupSize(count);
    // A shape is made for every hierarchy entry that names one.
    const auto* h = reinterpret_cast<const Q3DHierarchyEntry*>(mHierarchy);
    // The bounds test comes before the read of h->type, so an entry is read only when it lies
    // wholly inside the hierarchy, even if no end entry (type 0) is present.
    for (; h && reinterpret_cast<const uint8_t*>(h + 1) <= mHierarchyEnd && h->type != 0; h++) {
        // A shape named by two entries is counted twice, and an index at or past the shape count
        // is skipped.
        if (h->type == 0x12 && h->index < count) total += builder.calcShapeSize(h->index, flags);
    }
    return total;
}

// Any other setting of the kMat3Use bits counts nothing here and leaves mMaterialsCounted as it
// was, so with no count made measureMDL3 sizes the materials from its own block.
uint64_t Q3DModelLoader::measureDisplayListMAT3(const uint8_t* b, uint32_t size, uint32_t flags) {
    const uint32_t use = flags & kMat3Use;
    if (use == 0)
        return countMaterialBytes(b, size, (flags & kFactoryPassFlags) | kDisplayListFactoryFlags,
                                  Q3DMaterialFactory::kNormal, false);
    if (use == kMat3Patched)
        return countMaterialBytes(b, size, flags & kFactoryPassFlags, Q3DMaterialFactory::kPatched, false);
    return 0;
}

// The result depends on whether a MAT3 block was counted before this one: if so, only the
// display-list copies are added, otherwise a pointer array and locked materials.
uint64_t Q3DModelLoader::measureMDL3(const uint8_t* b, uint32_t size) {
    Q3DMaterialFactory factory(Q3DMaterialFactory::DisplayListBlock{b, size});
    if (mMaterialsCounted >= 0) {
        // Each counted material is copied into a display-list material.
        const uint32_t each = sizeof(Q3DLockedMaterial) + sizeof(Q3DSwapDisplayList);
        return uint64_t(mMaterialsCounted) * each;
    }
    if (size < 36) return fail("MDL3 is shorter than its header");
    const uint16_t m = factory.getMaterialCount();
    uint64_t total = arrayOf(m, kPointer);
    for (uint16_t i = 0; i < m; i++) total += factory.calcSize(nullptr, Q3DMaterialFactory::kLocked, i, 0);
    return total;
}

// Only MAT3 and TEX1 blocks add to a material table. The factory flags are fixed, not taken from
// the caller.
uint32_t Q3DModelLoader::measureMaterials(void* file, uint32_t length) {
    if (!file || !Q3DConvertModelFile(file, length)) return 0;
    uint64_t total = sizeof(Q3DMaterialTable);
    bool texture = false;
    Q3DModelBlockWalker walker(file, length);
    for (Q3DModelBlock b; walker.next(b) && !mFailed;) {
        if (b.tag == kQ3DTagMAT3) total += measureMaterialTableBlock(b.data, b.size, kTableFactoryFlags);
        if (b.tag == kQ3DTagTEX1) {
            if (b.size < 20) return fail("TEX1 is shorter than its header");
            total += sizeof(Q3DTexture);
            texture = true;
        }
    }
    // A table without textures gets an empty texture object.
    if (!texture) total += sizeof(Q3DTexture);
    if (mFailed || total > 0xFFFFFFFFu) return 0;
    return uint32_t(total);
}

// The base loader counts nothing for materials; Q3DModelLoader_v26 defines the versions that do.
uint32_t Q3DModelLoader::measureMaterialBlock(const uint8_t*, uint32_t, uint32_t) { return 0; }
uint32_t Q3DModelLoader::measureMaterialTableBlock(const uint8_t*, uint32_t, uint32_t) { return 0; }

uint32_t Q3DModelLoader_v26::measureMaterialBlock(const uint8_t* block, uint32_t size, uint32_t flags) {
    // Only the kFactoryPassFlags bits of the caller's flags reach the factory; kInstances is
    // turned into the separate instances argument.
    return countMaterialBytes(block, size, flags & kFactoryPassFlags, Q3DMaterialFactory::kNormal,
                              flags & Q3DModelData::kInstances);
}

uint32_t Q3DModelLoader_v26::measureMaterialTableBlock(const uint8_t* block, uint32_t size, uint32_t flags) {
    return countMaterialBytes(block, size, flags, Q3DMaterialFactory::kNormal, false);
}

// What readMaterials (or the patched display-list read) allocates for the
// block: the material array, the materials, and with `instances` one
// 32-byte aligned instance per distinct record.
uint32_t Q3DModelLoader::countMaterialBytes(const uint8_t* block, uint32_t size, uint32_t factoryFlags, int kind,
                                            bool instances) {
    if (size < 20) return fail("a material block is shorter than its header");
    const uint16_t m = Q3DRead16(block + 8);
    const uint32_t index = Q3DRead32(block + 16);
    // With no materials the table is never read, so its offset is not checked. Three indices at
    // offset 132 end at 138, so a block of 138 bytes just fits.
    if (m && !fits(size, index, m, 2)) return fail("the material index table does not fit its block");
    Q3DMaterialFactory factory(block, size);
    uint64_t total = arrayOf(m, kPointer);
    // Records met so far: one bit per possible record number, so that
    // measuring allocates nothing.
    uint64_t seen[65536 / 64] = {};
    int highest = -1;
    for (uint16_t i = 0; i < m; i++) {
        const uint32_t own = factory.calcSize(nullptr, kind, i, factoryFlags);
        total += own;
        const uint16_t record = Q3DRead16(block + index + 2 * i);
        // Each record number maps to one bit: record 130 is bit 2 of word 2. Materials using
        // records 0, 2, 0 add the instance extras twice, for the first and second material.
        if (!instances || (seen[record / 64] >> (record % 64) & 1)) continue;
        // The first material of a record also fills the record's instance,
        // which the instance array already holds.
        seen[record / 64] |= uint64_t(1) << (record % 64);
        if (record > highest) highest = record;
        total += own - sizeof(Q3DMaterial);
    }
    // The array runs to the highest record number, gaps included: records 0 and 5 take six
    // instances. With no materials highest stays -1, giving a count of 0, which arrayOf raises to
    // one.
    if (instances) total += arrayOf(uint32_t(highest + 1), sizeof(Q3DMaterial));
    mMaterialsCounted = m;
    // An oversized sum is clamped, not cut to its low bits. The callers add it to a total that is
    // already above zero, which pushes it past 32 bits and makes them return 0.
    return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(total);
}
