// The materials of a layout's MAT1 block: shared value tables plus one record
// of indices per material. The factory is a short-lived view over the block
// (converted to host order) that fills one default-constructed material at a
// time: it picks the TEV block kind, makes the blocks, looks the textures
// and the font up in the screen's resource tables and copies orders, stages,
// colours, generators, texture matrices and pixel and indirect settings in.
// Materials keep no pointer into the block.
//
// A table whose offset is 0, or at or past the block's end, is absent; each
// table runs to the nearest larger table offset (or the block's end), and an
// index past its table's end takes the field's "none" value, as 0xFF and
// 0xFFFF do.
#pragma once

#include <cstdint>

class Q2DMaterial;
class Q2DResourceTable;
class QKRArchive;

// The block size of MAT1 below which it holds no tables: its header of
// count and 23 table offsets.
inline constexpr uint32_t kQ2DMat1HeaderSize = 104;
// Brings a MAT1 block read as stored to host order in place: its header and
// the tables the loader knows the widths of (not the material names). A
// block shorter than its header is left as it is.
void Q2DConvertMat1(uint8_t* block, uint32_t size);

// One entry of the TEV stage table: colour inputs a to d, operation, bias,
// scale, clamp and output register, then the same for alpha.
struct Q2DTevStageInfo {
    uint8_t unused;
    uint8_t colorIn[4];
    uint8_t colorOp, colorBias, colorScale, colorClamp, colorOut;
    uint8_t alphaIn[4];
    uint8_t alphaOp, alphaBias, alphaScale, alphaClamp, alphaOut;
    uint8_t pad;
};
static_assert(sizeof(Q2DTevStageInfo) == 20);

class Q2DMaterialFactory {
public:
    // The tables, by where their offsets stand in the block header.
    enum Table : uint8_t {
        kRecords,
        kIndices,
        kNames,
        kIndirect,
        kCullModes,
        kMatColors,
        kChannelCounts,
        kChannelControls,
        kTexGenCounts,
        kTexGens,
        kTexMatrices,
        kTexNumbers,
        kFontNumbers,
        kTevOrders,
        kTevColors,
        kKonstColors,
        kTevStageCounts,
        kTevStages,
        kSwapModes,
        kSwapTables,
        kAlphaCompares,
        kBlends,
        kDithers,
        kTableCount
    };

    // Over a block of `size` bytes in host order.
    Q2DMaterialFactory(const uint8_t* block, uint32_t size);

    Q2DMaterial* create(Q2DMaterial* material, int32_t index, uint32_t flags, const Q2DResourceTable* textures,
                        const Q2DResourceTable* fonts, QKRArchive* archive) const;

    uint16_t getMaterialCount() const { return mCount; }
    // The entry `index` of a table (entries of `size` bytes), or null when
    // the table is absent or ends before it.
    const uint8_t* entry(Table table, uint32_t index, uint32_t size) const;
    // The record material i uses, or null.
    const uint8_t* record(int32_t i) const;
    // The material's TEV stage count from its record (0 for none) and the
    // number of its texture slots in use.
    uint8_t getTevStageCount(int32_t i) const;
    uint8_t getTextureCount(int32_t i) const;
    // max(stage count, texture count) when it has textures, else the stage
    // count.
    uint8_t getRequiredStageCount(int32_t i) const;
    // The 16-bit record field at `offset` + 2 k (0xFFFF without a record).
    uint16_t index16(int32_t i, uint32_t offset, uint32_t k = 0) const;
    uint8_t index8(int32_t i, uint32_t offset) const;

private:
    const uint8_t* mBlock;
    // The block's length, kept with it; the tables' bounds are read from it
    // once, into mStart and mEnd.
    [[maybe_unused]] uint32_t mSize;
    uint16_t mCount = 0;
    // Start and end of every table in the block; 0, 0 for an absent one.
    uint32_t mStart[kTableCount] = {};
    uint32_t mEnd[kTableCount] = {};
};
