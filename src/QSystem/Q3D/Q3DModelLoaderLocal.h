// The model loader's flags, size checks and fault reports, shared by the
// loader (Q3DModelLoader.cpp) and its measuring of a file's needs
// (Q3DModelMeasure.cpp). Only constants and stateless helpers live here.
#pragma once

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

namespace {

constexpr uint32_t kNeverEqualId = 0xC0000000;
// A material index names its record by a 16-bit number.
constexpr std::size_t kMaxMaterialRecords = 0x10000;
constexpr uint32_t kDisplayListFactoryFlags = 0x50100000;
constexpr uint32_t kTableFactoryFlags = 0x51100000;
constexpr uint32_t kFactoryPassFlags = 0x3000000;
constexpr uint32_t kMat3Use = 0x3000;
constexpr uint32_t kMat3Patched = 0x2000;
constexpr uint32_t kSingleShared = 0x40000;
constexpr uint32_t kSharedMargin = 4096;

// A table of `count` entries of `elem` bytes at offset `off` of a block.
bool fits(uint32_t size, uint32_t off, uint64_t count, uint32_t elem) {
    return off && uint64_t(off) + count * elem <= size;
}

// Tables read in place must start on their element's alignment; a block
// after one of odd length can leave them anywhere.
template <typename T>
bool startsAligned(const uint8_t* at) {
    return reinterpret_cast<uintptr_t>(at) % alignof(T) == 0;
}

// Why the joints of the entries cannot be linked into a tree, or null: the
// joint calculation recurses once a level, so a damaged file nesting past the
// tree's depth, or naming a joint twice (which would link the joint below
// itself, a loop with no end), would exhaust the stack.
const char* nestingFault(const Q3DHierarchyEntry* at, const Q3DHierarchyEntry* end) {
    int depth = 0;
    // One bit a joint index, on the frame: the check takes nothing from the
    // heap the model is measured for.
    std::bitset<65536> placed;
    for (; at < end && at->type != Q3DJointTree::kEnd; ++at) {
        if (at->type == Q3DJointTree::kBegin && ++depth > Q3DJointTree::kMaxDepth)
            return "INF1's hierarchy nests deeper than 256 levels";
        if (at->type == Q3DJointTree::kClose && depth > 0) --depth;
        if (at->type != Q3DJointTree::kJoint) continue;
        if (placed.test(at->index)) return "INF1's hierarchy names a joint twice";
        placed.set(at->index);
    }
    return nullptr;
}

// Why the hierarchy at `hier` of an INF1 block cannot be used, or null. The
// entries are read in place as records, so they must start on a record's
// alignment as well as inside the block.
const char* hierarchyFault(const uint8_t* b, uint32_t size, uint32_t hier) {
    if (!hier || hier >= size) return "INF1's hierarchy lies outside it";
    if (!startsAligned<Q3DHierarchyEntry>(b + hier)) return "INF1's hierarchy does not start on a 2-byte boundary";
    return nestingFault(reinterpret_cast<const Q3DHierarchyEntry*>(b + hier),
                        reinterpret_cast<const Q3DHierarchyEntry*>(b + hier + (size - hier) / 4 * 4));
}

} // namespace
