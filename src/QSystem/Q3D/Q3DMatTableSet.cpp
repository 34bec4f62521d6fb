// The tables of a material block, each with the extent it has inside the
// block.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QSystem/Q3D/Q3DMaterialFactory.h"
#include "QSystem/Q3D/Q3DTypes.h"

namespace {

using T = Q3DMatTableSet;

// The factory's MAT3 layout reads its last field, two bytes, at offset 330, and its MAT2 layout at
// 310, so these sizes cover each form exactly. A layout change has to move both.
constexpr uint32_t kMat3RecordSize = 332;
constexpr uint32_t kMat2RecordSize = 312;
constexpr uint32_t kIndirectRecordSize = 312;
// The offset words follow a 12-byte start that holds the block size at 4 and the material count at
// 8.
constexpr uint32_t kHeaderStart = 12;

// The header slots of each form, in order.
constexpr T::Table kMat3Slots[] = {T::kRecords,    T::kIndex,     T::kNames,      T::kIndirect,    T::kCullModes,
                                   T::kMatColors,  T::kChanNums,  T::kChans,      T::kAmbColors,   T::kLights,
                                   T::kTexGenNums, T::kTexCoords, T::kTexCoords2, T::kTexMtxs,     T::kTexMtxs2,
                                   T::kTexNos,     T::kTevOrders, T::kTevColors,  T::kKonstColors, T::kTevStageNums,
                                   T::kTevStages,  T::kSwapModes, T::kSwapTables, T::kFogs,        T::kAlphaComps,
                                   T::kBlends,     T::kZModes,    T::kZCompLocs,  T::kDithers,     T::kNbtScales};
// A table's place in these lists picks its header word: slot i is read at 12 + 4 * i. This form
// has no indirect, ambient colour or light slot, so later tables sit up to three words earlier
// than in the other form.
constexpr T::Table kMat2Slots[] = {
    T::kRecords,    T::kIndex,       T::kNames,        T::kCullModes, T::kMatColors, T::kChanNums,   T::kChans,
    T::kTexGenNums, T::kTexCoords,   T::kTexCoords2,   T::kTexMtxs,   T::kTexMtxs2,  T::kTexNos,     T::kTevOrders,
    T::kTevColors,  T::kKonstColors, T::kTevStageNums, T::kTevStages, T::kSwapModes, T::kSwapTables, T::kFogs,
    T::kAlphaComps, T::kBlends,      T::kZModes,       T::kZCompLocs, T::kDithers,   T::kNbtScales};

// Bytes per entry; 0 for tables the factory does not read by index.
uint32_t entrySize(T::Table t, uint32_t recordSize) {
    // The names, the lights and the second generator and matrix tables fall to the default. They
    // get a base but a count of 0, so entry() refuses every index into them.
    switch (t) {
    case T::kRecords: return recordSize;
    case T::kIndex: return 2;
    case T::kIndirect: return kIndirectRecordSize;
    case T::kCullModes: return 4;
    case T::kMatColors: return 4;
    case T::kChanNums: return 1;
    case T::kChans: return 8;
    case T::kAmbColors: return 4;
    case T::kTexGenNums: return 1;
    case T::kTexCoords: return 4;
    case T::kTexMtxs: return 100;
    case T::kTexNos: return 2;
    case T::kTevOrders: return 4;
    case T::kTevColors: return 8;
    case T::kKonstColors: return 4;
    case T::kTevStageNums: return 1;
    case T::kTevStages: return 20;
    case T::kSwapModes: return 4;
    case T::kSwapTables: return 4;
    case T::kFogs: return 44;
    case T::kAlphaComps: return 8;
    case T::kBlends: return 4;
    case T::kZModes: return 4;
    case T::kZCompLocs: return 1;
    case T::kDithers: return 1;
    case T::kNbtScales: return 16;
    default: return 0;
    }
}

// The strings are picked by enum value, so their order has to follow the order of the enum.
const char* tableName(T::Table t) {
    static const char* const kNames[T::kTableCount] = {"material record",
                                                       "material index",
                                                       "name",
                                                       "indirect",
                                                       "cull mode",
                                                       "material colour",
                                                       "colour-channel count",
                                                       "colour channel",
                                                       "ambient colour",
                                                       "light",
                                                       "generator count",
                                                       "texture-coordinate generator",
                                                       "second generator",
                                                       "texture matrix",
                                                       "second texture matrix",
                                                       "texture number",
                                                       "TEV order",
                                                       "TEV colour",
                                                       "konst colour",
                                                       "TEV stage count",
                                                       "TEV stage",
                                                       "swap mode",
                                                       "swap table",
                                                       "fog",
                                                       "alpha compare",
                                                       "blend",
                                                       "depth mode",
                                                       "depth-compare location",
                                                       "dither",
                                                       "normal-binormal-tangent scale"};
    return kNames[t];
}

// A record whose every index says "none" (mode 1): what a material gets
// whose record lies outside the block.
struct NoneRecord {
    // Sized for the larger form so that it can stand in for a record of either one.
    uint8_t bytes[kMat3RecordSize];
    NoneRecord() {
        std::memset(bytes, 0xFF, sizeof bytes);
        bytes[0] = 1;
    }
};
// record() hands out pointers into this one shared object, so it has to stay constant and live as
// long as the program.
const NoneRecord kNoneRecord;

} // namespace

// Collects the header offsets first and sizes the tables second, because a table's extent depends
// on where the others start. With records at 132 and the next table at 796, a MAT3 block has (796
// - 132) / 332 = 2 records.
Q3DMatTableSet::Q3DMatTableSet(const uint8_t* block, uint32_t size, bool mat3)
    : mBlock(block), mRecordSize(mat3 ? kMat3RecordSize : kMat2RecordSize), mTag(mat3 ? "MAT3" : "MAT2") {
    const T::Table* slots = mat3 ? kMat3Slots : kMat2Slots;
    const uint32_t slotCount = mat3 ? 30 : 27;
    // A null block, or one too short for the fixed header, gets no tables at all; every lookup
    // then ends in a default.
    if (!block || size < kHeaderStart) return;
    // The smaller of the declared and the given size wins, so a block cut short is not read past
    // the bytes that were passed in.
    uint32_t end = std::min(Q3DRead32(block + 4), size);
    mCount = Q3DRead16(block + 8);

    // A header word that would lie beyond the given size stays 0, which the next loop takes as an
    // absent table.
    uint32_t offsets[30] = {};
    for (uint32_t i = 0; i < slotCount; i++) {
        uint32_t at = kHeaderStart + 4 * i;
        if (at + 4 <= size) offsets[i] = Q3DRead32(block + at);
    }
    for (uint32_t i = 0; i < slotCount; i++) {
        uint32_t off = offsets[i];
        if (off == 0 || off >= end) continue;
        // The table runs up to the nearest table after it, or to the block's end.
        uint32_t stop = end;
        // All slots are searched because the tables need not lie in header order. Only strictly
        // greater offsets count as a limit, so two slots that share an offset both get the full
        // extent.
        for (uint32_t j = 0; j < slotCount; j++) {
            if (offsets[j] > off && offsets[j] < stop) stop = offsets[j];
        }
        Table t = slots[i];
        uint32_t esize = entrySize(t, mRecordSize);
        mTables[t].base = block + off;
        // The division drops a partial entry at the end, but padding as long as an entry is
        // counted: three 1-byte entries padded to four bytes give a count of 4. The count is a
        // limit on reads, not the exact number of entries written.
        mTables[t].count = esize ? (stop - off) / esize : 0;
    }
    // Indirect records count only when they lie more than 4 bytes past the
    // name table (taken as an unsigned difference).
    if (mat3) {
        // With names at 1000, an indirect offset of 1004 is dropped and 1008 is kept. An offset
        // below the names wraps to a large difference and is kept too.
        uint32_t names = offsets[2], ind = offsets[3];
        if (ind == 0 || uint32_t(ind - names) <= 4) mTables[kIndirect] = {};
    }
}

// Prints for the first bad index of this table set only; later ones fall back to defaults
// silently.
void Q3DMatTableSet::report(const char* what, uint32_t index, uint32_t count) const {
    if (mReported) return;
    mReported = true;
    std::printf(
        "[PC Port] %s block %p: index %u of its %s table lies outside it (%u entries); such fields take "
        "their defaults\n",
        mTag, static_cast<const void*>(mBlock), index, what, count);
    std::fflush(stdout);
}

// Null covers both an absent table and an index past its end, so callers need a single check
// before they apply a default. The index is tested before the multiplication, which keeps the
// result inside the table.
const uint8_t* Q3DMatTableSet::entry(Table table, uint32_t index) const {
    const Q3DMatTableView& v = mTables[table];
    if (v.base && index < v.count) return v.base + index * entrySize(table, mRecordSize);
    report(tableName(table), index, v.count);
    return nullptr;
}

// Goes from the material number through the 16-bit index table to the record, so several materials
// can share one record. If either lookup fails the result is the none record, never null, and
// callers may read it unchecked.
const uint8_t* Q3DMatTableSet::record(uint32_t number) const {
    const uint8_t* index = entry(kIndex, number);
    if (!index) return kNoneRecord.bytes;
    const uint8_t* rec = entry(kRecords, Q3DRead16(index));
    return rec ? rec : kNoneRecord.bytes;
}

// Indexed by the material number itself, not through the index table. A block without indirect
// data returns null without a report, since that is a normal case.
const uint8_t* Q3DMatTableSet::indirect(uint32_t number) const {
    if (!hasIndirect()) return nullptr;
    return entry(kIndirect, number);
}
