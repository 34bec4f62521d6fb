// The model loader: turns a model file in memory into model data. It
// converts the file in place (once) with the buffer's length, then reads it
// block by block; a file whose blocks, tables, counts or indices do not fit
// is refused (null, one log line). The forms without a length believe the
// total size the file's header gives.
//
// Q3DModelLoader_v21 reads the older "MAT2" material blocks, _v26 "MAT3".
// A loader object lives on the caller's stack for one load.
#pragma once

#include <cstdint>

class Q3DModelData;
class Q3DMaterialTable;
class Q3DMaterial;

class Q3DModelLoader {
public:
    // "bmd2" and "bmd3" files.
    static Q3DModelData* load(const void* file, uint32_t flags);
    static Q3DModelData* load(void* file, uint32_t length, uint32_t flags);
    // "bdl3" and "bdl4" files.
    static Q3DModelData* loadDisplayList(void* file, uint32_t flags);
    static Q3DModelData* loadDisplayList(void* file, uint32_t length, uint32_t flags);
    // A stand-alone material table; any kind.
    static Q3DMaterialTable* loadMaterialTable(void* file, uint32_t length);

    Q3DModelLoader() = default;

    virtual Q3DModelData* loadModel(void* file, uint32_t length, uint32_t flags);
    virtual Q3DMaterialTable* loadMaterials(void* file, uint32_t length);
    virtual Q3DModelData* loadDisplayListModel(void* file, uint32_t length, uint32_t flags);
    // The bytes the matching load takes from the heap, for planning one: in
    // this host's object sizes, without the heap's own block headers and
    // alignment. The file is converted as a load converts it; one that a
    // load would refuse measures 0 (with the load's log line).
    virtual uint32_t measureModel(void* file, uint32_t length, uint32_t flags);
    virtual uint32_t measureMaterials(void* file, uint32_t length);
    virtual uint32_t measureDisplayListModel(void* file, uint32_t length, uint32_t flags);
    // The material count of the first MAT3 block, else 0.
    virtual uint16_t countMaterials(const void* file, uint32_t length);
    virtual void markBillboardJoints();
    virtual ~Q3DModelLoader() = default;
    virtual bool readMaterialBlock(const uint8_t* block, uint32_t size, uint32_t flags);
    virtual bool readOldMaterialBlock(const uint8_t* block, uint32_t size, uint32_t flags);
    virtual bool readMaterialTableBlock(const uint8_t* block, uint32_t size, uint32_t flags);
    virtual bool readOldMaterialTableBlock(const uint8_t* block, uint32_t size, uint32_t flags);
    // The materials of a block, as the readers above would make them; 0 for
    // a loader that reads no such block. `flags` are the load's.
    virtual uint32_t measureMaterialBlock(const uint8_t* block, uint32_t size, uint32_t flags);
    virtual uint32_t measureMaterialTableBlock(const uint8_t* block, uint32_t size, uint32_t flags);

    // The id base of the next material block read: the load counter's value
    // mod 16384 in the upper half (0x10000 for 0); the counter then counts on.
    static uint32_t takeIdBase();
    // The counter, for tests that wrap it.
    static void setIdCounter(uint32_t value);

protected:
    bool readBlocks(uint32_t flags, bool displayList);
    bool readINF1(const uint8_t* b, uint32_t size, uint32_t flags);
    bool readVTX1(const uint8_t* b, uint32_t size);
    bool readEVP1(const uint8_t* b, uint32_t size);
    bool readDRW1(const uint8_t* b, uint32_t size);
    bool readJNT1(const uint8_t* b, uint32_t size);
    bool readSHP1(const uint8_t* b, uint32_t size, uint32_t flags);
    bool readTEX1(const uint8_t* b, uint32_t size, Q3DMaterialTable& table);
    bool readMDL3(const uint8_t* b, uint32_t size, uint32_t flags);
    bool readDisplayListMAT3(const uint8_t* b, uint32_t size, uint32_t flags);
    bool finish(uint32_t flags);
    bool fail(const char* what);
    bool readMaterials(const uint8_t* block, uint32_t size, uint32_t factoryFlags, bool mat3, bool idsFromBase,
                       bool instances, Q3DMaterialTable& table);
    uint32_t measureFile(void* file, uint32_t length, uint32_t flags, bool displayList);
    uint64_t measureBlock(const uint8_t* b, uint32_t size, uint32_t tag, uint32_t flags, bool displayList);
    uint64_t measureINF1(const uint8_t* b, uint32_t size, uint32_t flags);
    uint64_t measureSHP1(const uint8_t* b, uint32_t size, uint32_t flags);
    uint64_t measureDisplayListMAT3(const uint8_t* b, uint32_t size, uint32_t flags);
    uint64_t measureMDL3(const uint8_t* b, uint32_t size);
    uint32_t countMaterialBytes(const uint8_t* block, uint32_t size, uint32_t factoryFlags, int kind, bool instances);

    Q3DModelData* mData = nullptr;
    Q3DMaterialTable* mMaterialTable = nullptr;
    const uint8_t* mSHP1 = nullptr;
    uint32_t mSHP1Size = 0;
    const uint8_t* mMAT3 = nullptr;
    uint32_t mMAT3Size = 0;
    const uint8_t* mHierarchyEnd = nullptr;
    bool mFailed = false;
    // Kept while measuring: the hierarchy, the envelope count, and how many
    // materials the material block counted (-1 before one did).
    const uint8_t* mHierarchy = nullptr;
    uint16_t mEnvelopeCount = 0;
    int32_t mMaterialsCounted = -1;
};

class Q3DModelLoader_v21 : public Q3DModelLoader {
public:
    bool readOldMaterialBlock(const uint8_t* block, uint32_t size, uint32_t flags) override;
    bool readOldMaterialTableBlock(const uint8_t* block, uint32_t size, uint32_t flags) override;
};

class Q3DModelLoader_v26 : public Q3DModelLoader {
public:
    bool readMaterialBlock(const uint8_t* block, uint32_t size, uint32_t flags) override;
    bool readMaterialTableBlock(const uint8_t* block, uint32_t size, uint32_t flags) override;
    uint32_t measureMaterialBlock(const uint8_t* block, uint32_t size, uint32_t flags) override;
    uint32_t measureMaterialTableBlock(const uint8_t* block, uint32_t size, uint32_t flags) override;
};
