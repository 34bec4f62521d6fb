// The materials of a model data (or of a material-table file): the material
// array in material order, the distinct-record count, the instances made per
// distinct record, the texture table and the name tables.
#pragma once

#include <cstdint>

class Q3DMaterial;
class Q3DTexture;
class QUTNameTab;

class Q3DMaterialTable {
public:
    Q3DMaterialTable() = default;
    virtual ~Q3DMaterialTable() = default;

    // Null past the count.
    Q3DMaterial* getMaterial(uint32_t index) const { return index < count ? materials[index] : nullptr; }

    uint16_t count = 0;
    uint16_t uniqueCount = 0;
    Q3DMaterial** materials = nullptr;
    const void* names = nullptr;      // the name table, in the file
    Q3DMaterial* instances = nullptr; // one per distinct record (load flag 0x200000)
    Q3DTexture* texture = nullptr;
    const void* textureNames = nullptr;
    uint16_t displayListOnly = 0; // 1: materials made from display lists without a material block
};
