// Shapes: one drawable piece of model data, its primitives split into matrix
// groups. A shape owns a small vertex setup list (descriptors, array bases,
// attribute formats), one shape-matrix object per group that loads the
// group's matrices, and one draw per group whose display list (in the model
// file) holds the group's primitives. The shape builder makes them from a
// host-order SHP1 block.
#pragma once

#include <cstdint>

#include "QSystem/Q3D/GDGeometry.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"

class Q3DMaterial;
class Q3DShapeMtx;
class Q3DDrawMtxData;

// The model data's vertex arrays and their counts (VTX1 and INF1).
struct Q3DVertexData {
    uint32_t vertexCount = 0;
    uint32_t normalCount = 0;
    uint32_t colorCount = 0;
    uint32_t texCoordCount = 0;
    uint32_t groupCount = 0;
    const GDAttrFormat* formats = nullptr; // ended with attribute 255
    const void* positions = nullptr;
    const void* normals = nullptr;
    const void* nbt = nullptr;
    const void* colors[2] = {};
    const void* texCoords[8] = {};
    // The component type and fraction bits of positions and normals.
    uint32_t positionType = 4, normalType = 4;
    uint8_t positionFrac = 0, normalFrac = 0;
};

// The primitives of one matrix group: a display list in the model file.
class Q3DShapeDraw {
public:
    Q3DShapeDraw(uint32_t bytes, const uint8_t* list) : size(bytes), displayList(list) {}
    virtual ~Q3DShapeDraw() = default;
    void draw() const;

    uint32_t size;
    const uint8_t* displayList;
};

inline constexpr uint32_t kQ3DVertexSetupSize = 192;

class Q3DShape {
public:
    static constexpr uint32_t kHidden = 0x1;
    static constexpr uint32_t kPipelineMask = 0x1C; // bits 2-4
    static constexpr uint32_t kNoBaseNormals = 0x100;
    static constexpr uint32_t kBaseMatrixOnly = 0x200;
    static constexpr uint32_t kTexMtxLoadMask = 0xF000;

    Q3DShape() { initialize(); }
    virtual void draw();
    virtual void drawCached();
    virtual void drawWithoutMatrices();
    virtual void drawWithoutMatricesCached();
    virtual ~Q3DShape() = default;
    // The groups alone, for the next of a batch of draws of this shape at
    // other matrices: drawWithoutMatrices ran just before and only matrices
    // were loaded since, so its set-up still stands.
    void drawAgainWithoutMatrices() const { drawGroups(); }

    void initialize();
    // Writes the 192-byte vertex setup list: descriptors, the twelve array
    // commands and the attribute formats of vertex format 0.
    void makeVertexSetup();
    bool isSameVertexSetup(const Q3DShape& other) const;
    // Runs the vertex setup list unless it was the last one run; then the
    // matrix-index registers.
    void loadVertexSetup();
    void writeMatrixIndices() const;
    void calcNbtScale(const float scale[3], const Q3DMtx33* src, Q3DMtx33* dst) const;
    // Matrices the groups load: 1 per single-matrix group, the list length
    // of a several-matrix group.
    uint32_t countMatrices() const;

    Q3DMaterial* material;
    uint16_t index;
    uint16_t groupCount;
    uint32_t flags;
    float radius;
    float boundsMin[3];
    float boundsMax[3];
    uint8_t* vertexSetup;
    const GDAttrDesc* vertexDescriptors;
    uint8_t hasNbt;
    Q3DShapeMtx** shapeMtx;
    Q3DShapeDraw** draws;
    uint32_t matrixIndexA;
    uint32_t matrixIndexB;
    uint8_t setsMatrixIndices;
    const Q3DVertexData* vertexData;
    const Q3DDrawMtxData* drawMatrixData;
    const uint8_t* scaleFlags;
    pc_mtx34* const* drawMatrixArrays;
    Q3DMtx33* const* normalMatrixArrays;
    const uint32_t* currentView;
    uint32_t bumpIndex;

private:
    void setArrayBases() const;
    void drawGroups() const;
    void useMatrixArrays() const;
};

class Q3DShapeTable {
public:
    Q3DShapeTable() = default;
    virtual ~Q3DShapeTable() = default;

    Q3DShape* getShape(uint32_t i) const { return i < count ? shapes[i] : nullptr; }
    // Gives every shape the draw-matrix table and the vertex data and builds
    // its vertex setup list.
    void bindVertexData(const Q3DDrawMtxData* drawMatrixData, const Q3DVertexData* vertexData);
    // Shapes whose setup lists are equal byte for byte share the earliest.
    void shareVertexSetups();

    uint16_t count = 0;
    Q3DShape** shapes = nullptr;
    const void* names = nullptr;
};

// The shape factory over a host-order SHP1 block of known size.
class Q3DShapeBuilder {
public:
    Q3DShapeBuilder() = default;
    // False when the block's tables do not fit it.
    bool init(const uint8_t* block, uint32_t size);
    void allocVertexSetups(uint32_t count);
    // Shape `index` (through the index table), or null when it or a record
    // it names lies outside the block.
    Q3DShape* create(uint16_t index, uint32_t flags) const;
    Q3DShapeMtx* createShapeMtx(uint32_t flags, uint16_t index, uint32_t group) const;
    Q3DShapeDraw* createShapeDraw(uint16_t index, uint32_t group) const;
    uint32_t calcShapeSize(uint16_t index, uint32_t flags) const;
    static uint32_t calcVertexSetupSize(uint32_t count) { return count * kQ3DVertexSetupSize; }
    uint32_t calcShapeMtxSize(uint16_t index) const;
    uint16_t shapeCount() const { return mCount; }
    uint8_t* vertexSetupArea() const { return mVertexSetups; }
    // The matrix type of shape `index`'s record, or 0xFF.
    uint8_t matrixType(uint16_t index) const;

private:
    const uint8_t* record(uint16_t index) const;

    const uint8_t* mBlock = nullptr;
    uint32_t mSize = 0;
    uint16_t mCount = 0;
    const uint8_t* mRecords = nullptr;
    const uint8_t* mIndex = nullptr;
    const uint8_t* mDescs = nullptr;
    uint32_t mDescBytes = 0;
    const uint8_t* mMtxTable = nullptr;
    uint32_t mMtxTableCount = 0;
    const uint8_t* mLists = nullptr;
    uint32_t mListBytes = 0;
    const uint8_t* mGroups = nullptr;
    uint32_t mGroupCount = 0;
    const uint8_t* mDraws = nullptr;
    uint32_t mDrawCount = 0;
    uint8_t* mVertexSetups = nullptr;
    uint32_t mVertexSetupCount = 0;
};
