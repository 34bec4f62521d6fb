// A 3D material: the five blocks of one surface (colour channels, texture
// generation, TEV stages, indirect texturing, pixel engine), its mode and
// number, and where it hangs in the model. Q3DPatchedMaterial only patches
// values inside an existing display list; Q3DLockedMaterial never touches its
// list. The material owns its blocks.
//
// The block creation and size operations make every block in its default
// state.
#pragma once

#include <cstdint>

class Q3DColorBlock;
class Q3DTexGenBlock;
class Q3DTevBlock;
class Q3DIndBlock;
class Q3DPEBlock;
class Q3DShape;
class Q3DJoint;
class Q3DMaterialAnm;
class Q3DSwapDisplayList;

class Q3DMaterial {
public:
    virtual ~Q3DMaterial() = default;
    // The texture-generation update (post-transform matrices while Q3DSys
    // says so) and the current-matrix words, copied into the shape.
    virtual void calc(const float (*model)[4]);
    virtual void calcDiffTexMatrix(const float (*model)[4]);
    // Writes the whole list of Q3DSys's current material packet (a locked
    // packet is left alone), or the material's shared list.
    virtual void makeDisplayList();
    virtual void makeSharedDisplayList();
    // Q3DSys's material mode and NBT scale; with the shared list replayed.
    virtual void load();
    virtual void loadSharedDisplayList();
    // Rewrites values in place in the current packet's list.
    virtual void patch();
    // Rewrites the parts `flags` names into the first shape packet's list.
    virtual void diff(uint32_t flags);
    // Back to the base material's state after a change.
    virtual void reset();
    // Marks the material changed (its id then matches nothing).
    virtual void change();

    // Every block copies its state from `other`'s.
    void copyBlocks(Q3DMaterial* other);
    // Bytes the material's list takes at most, a multiple of 32.
    uint32_t countDisplayListSize() const;
    // A shared list of `size` bytes when there is none (0 then), else 0 and nothing.
    int newSharedDisplayList(uint32_t size);
    int newSingleSharedDisplayList(uint32_t size);
    void calcCurrentMtx();

    // Material mode bits: which draw buffer the material goes to.
    static constexpr uint32_t kModeOpaque = 0x1;
    static constexpr uint32_t kModeTexEdge = 0x2;
    static constexpr uint32_t kModeTranslucent = 0x4;

    // Clears the material: no links, blocks, base, animation or shared list;
    // mode 1, number 0xFFFF, state words 0. The current-matrix words stay.
    void initialize();

    // Colour: 0 light off, 0x40000000 light on, 0x80000000 ambient on, else none.
    static Q3DColorBlock* createColorBlock(uint32_t kind);
    // 0x08000000 the four-matrix block, anything else the basic block.
    static Q3DTexGenBlock* createTexGenBlock(uint32_t kind);
    // Up to 1 stage, 2, 3-4, 5-16; none above 16.
    static Q3DTevBlock* createTevBlock(int stageCount);
    // Non-zero: the full block; 0: the empty one.
    static Q3DIndBlock* createIndBlock(uint32_t flag);
    // 0x10000000 full, 0x20000000 fog off; for kind 0 the first of the mode's
    // bits 0-2 set picks opaque, texture edge or translucent; else none.
    static Q3DPEBlock* createPEBlock(uint32_t kind, uint32_t materialMode);

    // The bytes each creation allocates; 0 where it makes no block.
    static uint32_t calcSizeColorBlock(uint32_t kind);
    static uint32_t calcSizeTexGenBlock(uint32_t kind);
    static uint32_t calcSizeTevBlock(int stageCount);
    static uint32_t calcSizeIndBlock(uint32_t flag);
    static uint32_t calcSizePEBlock(uint32_t kind, uint32_t materialMode);

    Q3DMaterial* next; // the joint's material list
    Q3DShape* shape;
    Q3DJoint* joint;
    uint32_t materialMode;
    uint16_t index;
    uint32_t stateWord;
    uint32_t diffId;
    Q3DColorBlock* colorBlock;
    Q3DTexGenBlock* texGenBlock;
    Q3DTevBlock* tevBlock;
    Q3DIndBlock* indBlock;
    Q3DPEBlock* peBlock;
    Q3DMaterial* baseMaterial;
    Q3DMaterialAnm* materialAnm;
    // Texture-matrix index words: generator matrices 0-3 in bits 6-29 of the
    // first, 4-7 in bits 0-23 of the second.
    uint32_t currentMtx[2];
    Q3DSwapDisplayList* sharedDisplayList;

protected:
    void makeDisplayListBody(Q3DSwapDisplayList* list);
    void loadNbtScale() const;
};

class Q3DPatchedMaterial : public Q3DMaterial {
public:
    void initialize() { Q3DMaterial::initialize(); }
    void makeDisplayList() override {}
    void makeSharedDisplayList() override {}
    void load() override;
    void loadSharedDisplayList() override;
    void reset() override {}
    void change() override {}
};

class Q3DLockedMaterial : public Q3DMaterial {
public:
    void initialize() { Q3DMaterial::initialize(); }
    void calc(const float (*model)[4]) override { (void)model; }
    void makeDisplayList() override {}
    void makeSharedDisplayList() override {}
    void load() override;
    void loadSharedDisplayList() override;
    void patch() override {}
    void diff(uint32_t flags) override { (void)flags; }
    void reset() override {}
    void change() override {}
};
