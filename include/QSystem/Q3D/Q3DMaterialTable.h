// The materials of a model data (or of a material-table file): the material
// array in material order, the distinct-record count, the instances made per
// distinct record, the texture table and the name tables.
#pragma once

#include <cstdint>

class Q3DMaterial;
class Q3DTexture;
class QUTNameTab;
class Q3DAnmColor;
class Q3DAnmTextureSRTKey;
class Q3DAnmTevRegKey;

class Q3DMaterialTable {
public:
    Q3DMaterialTable() = default;
    virtual ~Q3DMaterialTable() = default;

    // Null past the count.
    Q3DMaterial* getMaterial(uint32_t index) const { return index < count ? materials[index] : nullptr; }

    // Attach results: 0 attached, 1 some named material has no animation
    // set (the others are attached), 2 the table is locked, 4 texture
    // matrices were made for the animation (attach again to run it).
    // Entries the model data has no material for (0xffff) are passed over,
    // and so are register and texture-matrix numbers past the slots.
    int attachColorAnimation(Q3DAnmColor* anm);
    int attachTexMtxAnimation(Q3DAnmTextureSRTKey* anm);
    int attachTevRegAnimation(Q3DAnmTevRegKey* anm);
    // Clear the slots the animation drives; true when some named material
    // has no animation set.
    bool detachTexMtxAnimation(Q3DAnmTextureSRTKey* anm);
    bool detachTevRegAnimation(Q3DAnmTevRegKey* anm);

    uint16_t count = 0;
    uint16_t uniqueCount = 0;
    Q3DMaterial** materials = nullptr;
    const void* names = nullptr;      // the name table, in the file
    Q3DMaterial* instances = nullptr; // one per distinct record (load flag 0x200000)
    Q3DTexture* texture = nullptr;
    const void* textureNames = nullptr;
    uint16_t displayListOnly = 0; // 1: materials made from display lists without a material block
};
