// Model data: the shared, read-only description of a model that any number
// of model instances draw. It points into the converted file for every
// table it does not need to own, and holds what the loader built: the joint
// tree, the materials, the shapes, the vertex data and the texture table.
// Objects free only themselves; the file must outlive the model data.
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DJointTree.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DShape.h"

class Q3DModelData {
public:
    // Load flags kept in `flags`.
    static constexpr uint32_t kConventionMask = 0xF;
    static constexpr uint32_t kNoDrawMatrices = 0x10;
    static constexpr uint32_t kPostTexMtx = 0x20;
    static constexpr uint32_t kNoEnvelopes = 0x100;
    static constexpr uint32_t kInstances = 0x200000;

    Q3DModelData() = default;
    virtual ~Q3DModelData() = default;

    // Every material gets a shared list of its largest size plus 4096 bytes
    // (single-buffered with flag 0x40000); one it has already is kept.
    void createSharedDisplayLists(uint32_t flags);
    // Every material writes its shared list, with the model's textures.
    void makeSharedDisplayLists();
    // The materials of joint `joint`: animated, then calculated with `m`.
    void calcJointMaterials(uint16_t joint, const float (*m)[4]);
    // Q3DSys's post-transform texture-matrix flag from load flag 0x20.
    void applySysFlags() const;
    // For a model data drawn without a model of its own (the shared heads
    // and leaves): the system's current vertex arrays become its own.
    void useOwnVertexArrays() const;
    // Puts this system's texture loads in place of the texture numbers the
    // materials' stored lists hold.
    void patchTextureCommands();

    const uint8_t* file = nullptr;
    uint32_t fileLength = 0;
    uint32_t flags = 0;
    uint16_t nbtMatrices = 0;
    uint16_t hasBillboards = 0;
    Q3DJointTree jointTree;
    Q3DMaterialTable materialTable;
    Q3DShapeTable shapeTable;
    Q3DVertexData vertexData;
};
