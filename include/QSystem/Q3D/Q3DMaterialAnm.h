// Material animation: the set of slots a material carries, each naming an
// animation and the entry of it that drives one colour, texture number,
// TEV register or texture matrix. Before a material's display list is used
// each frame, its set writes the animated values into the material's blocks.
// The material table attaches animations to the materials they name (see
// Q3DMaterialTable.h).
#pragma once

#include <cstdint>

class Q3DMaterial;
class Q3DAnmColor;
class Q3DAnmTexPattern;
class Q3DAnmTextureSRTKey;
class Q3DAnmTevRegKey;

// One slot: the entry of `anm` that drives it, and whether it is on.
template <typename Anm>
struct Q3DAnmSlot {
    void set(uint16_t entry_, Anm* anm_) {
        entry = entry_;
        on = 1;
        anm = anm_;
    }
    bool isOn() const { return on != 0 && anm; }

    uint16_t entry = 0;
    uint16_t on = 0;
    Anm* anm = nullptr;
};

class Q3DMatColorAnm : public Q3DAnmSlot<Q3DAnmColor> {};
class Q3DTexMtxAnm : public Q3DAnmSlot<Q3DAnmTextureSRTKey> {};
class Q3DTevColorAnm : public Q3DAnmSlot<Q3DAnmTevRegKey> {};
class Q3DTevKColorAnm : public Q3DAnmSlot<Q3DAnmTevRegKey> {};

// A texture-number slot; a game animator may answer the number itself.
class Q3DTexNoAnm : public Q3DAnmSlot<Q3DAnmTexPattern> {
public:
    virtual ~Q3DTexNoAnm() = default;
    // The pattern's texture number for the slot's entry.
    virtual void getTexNo(uint16_t* out) const;
};

class Q3DMaterialAnm {
public:
    virtual ~Q3DMaterialAnm() = default;
    // Writes every slot that is on into the material's blocks: colours,
    // texture numbers, TEV colour registers 0-2, konst colours, texture
    // matrices.
    virtual void calc(Q3DMaterial* material) const;

    // Every slot off.
    void initialize();

    Q3DMatColorAnm color[2];
    Q3DTexMtxAnm texMtx[8];
    Q3DTexNoAnm texNo[8];
    Q3DTevColorAnm tevColor[4];
    Q3DTevKColorAnm tevKColor[4];
};
