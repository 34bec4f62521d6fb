// The material factories: they turn the material records of a model file's
// material block into materials with their five blocks, resolve every index
// of a record into a value (a fixed default where the index says "none") and
// tell the loader beforehand how many bytes a material will take.
//
// Q3DMaterialFactory reads "MAT3" blocks and, for models whose material
// display lists are stored ready-made, "MDL3" blocks; Q3DMaterialFactory_v21
// reads the older "MAT2" blocks. The loader has converted the block to host
// order. Tables are read where they lie; the factory copies values out of
// them, except that a locked material's display list stays in the block.
//
// The blocks come from disc files, so every index is checked against the
// extent of its table inside the block (up to the next table or the block's
// end). An index outside takes the field's "none" default; the first such
// index of a block gets one log line.
#pragma once

#include <cstdint>

class Q3DMaterial;

// What a factory knows of its block: where its tables lie and how many
// entries each holds.
struct Q3DMatTableView {
    const uint8_t* base = nullptr;
    uint32_t count = 0;
};

class Q3DMatTableSet {
public:
    // Table slots in the MAT3 header's order (MAT2 lacks the indirect,
    // ambient and light tables).
    enum Table {
        kRecords,
        kIndex,
        kNames,
        kIndirect,
        kCullModes,
        kMatColors,
        kChanNums,
        kChans,
        kAmbColors,
        kLights,
        kTexGenNums,
        kTexCoords,
        kTexCoords2,
        kTexMtxs,
        kTexMtxs2,
        kTexNos,
        kTevOrders,
        kTevColors,
        kKonstColors,
        kTevStageNums,
        kTevStages,
        kSwapModes,
        kSwapTables,
        kFogs,
        kAlphaComps,
        kBlends,
        kZModes,
        kZCompLocs,
        kDithers,
        kNbtScales,
        kTableCount
    };

    Q3DMatTableSet() = default;
    // `size` is what the caller knows of the block's length; the block's own
    // size field is believed only up to it.
    Q3DMatTableSet(const uint8_t* block, uint32_t size, bool mat3);

    // Entry `index` of a table, or null: for the "none" index, and for an
    // index outside the table (logged once per block).
    const uint8_t* entry(Table table, uint32_t index) const;
    // The record of material number `number`; a number outside the index
    // table or a record outside the records gives a record of "none" indices.
    const uint8_t* record(uint32_t number) const;
    // The indirect record of material number `number`, or null.
    const uint8_t* indirect(uint32_t number) const;
    bool hasIndirect() const { return mTables[kIndirect].base != nullptr; }
    uint16_t materialCount() const { return mCount; }
    uint32_t recordSize() const { return mRecordSize; }
    const Q3DMatTableView& table(Table t) const { return mTables[t]; }
    const char* tag() const { return mTag; }

private:
    void report(const char* what, uint32_t index, uint32_t count) const;

    const uint8_t* mBlock = nullptr;
    uint16_t mCount = 0;
    uint32_t mRecordSize = 0;
    const char* mTag = "";
    Q3DMatTableView mTables[kTableCount];
    mutable bool mReported = false;
};

class Q3DMaterialFactory {
public:
    enum Kind { kNormal = 0, kLocked = 1, kPatched = 2 };

    // Over a MAT3 block; the unsized form believes the block's size field.
    explicit Q3DMaterialFactory(const void* mat3);
    Q3DMaterialFactory(const void* mat3, uint32_t size);
    // Over an MDL3 block: its count and the tables of the locked materials.
    struct DisplayListBlock {
        const void* block;
        uint32_t size;
    };
    explicit Q3DMaterialFactory(DisplayListBlock mdl3);

    // The records the index table uses, counted as the new maxima met in
    // material order.
    int countUniqueMaterials() const;
    // Makes material `number` of `kind` (0 normal, 1 locked, 2 patched): into
    // `material` when one is given, else into a new one from the current
    // heap. Any other kind returns `material` unchanged.
    Q3DMaterial* create(Q3DMaterial* material, int kind, uint16_t number, uint32_t flags) const;
    // The bytes create() with the same arguments allocates.
    uint32_t calcSize(Q3DMaterial* material, int kind, uint16_t number, uint32_t flags) const;
    // The material's two texture-matrix index words from its generators.
    void setTexMtxIndices(Q3DMaterial* material, uint16_t number) const;

    uint16_t getMaterialCount() const { return mCount; }
    bool hasIndirectRecords() const { return mTables.hasIndirect(); }

private:
    Q3DMaterial* createNormalMaterial(Q3DMaterial* material, uint16_t number, uint32_t flags) const;
    Q3DMaterial* createPatchedMaterial(Q3DMaterial* material, uint16_t number, uint32_t flags) const;
    Q3DMaterial* createLockedMaterial(Q3DMaterial* material, uint16_t number, uint32_t flags) const;
    void reportDisplayList(uint16_t number) const;

    uint16_t mCount = 0;
    Q3DMatTableSet mTables;
    // The MDL3 tables, when the factory was made over one.
    bool mLocked = false;
    const uint8_t* mDLBlock = nullptr;
    uint32_t mDLBlockSize = 0;
    Q3DMatTableView mDLEntries;
    Q3DMatTableView mPatchOffsets;
    Q3DMatTableView mTexMtxWords;
    Q3DMatTableView mModes;
    mutable bool mDLReported = false;
};

// The factory of the older "MAT2" blocks: normal materials only.
class Q3DMaterialFactory_v21 {
public:
    explicit Q3DMaterialFactory_v21(const void* mat2);
    Q3DMaterialFactory_v21(const void* mat2, uint32_t size);

    uint16_t getMaterialCount() const { return mTables.materialCount(); }
    Q3DMaterial* createNormalMaterial(Q3DMaterial* material, uint16_t number, uint32_t flags) const;

private:
    Q3DMatTableSet mTables;
};
