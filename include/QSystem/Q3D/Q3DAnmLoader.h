// Animation files: the "Q3D1" container (a 32-byte header, then blocks each
// with a tag and a size) holding the blocks that fill one animation of
// Q3DAnimation.h. The loader converts a big-endian file to host order in
// place, once (0xA5 in header byte 16 marks a converted file, so a buffer
// shared by several animations is never converted twice), and builds an
// animation whose tables point into the file; the file must outlive it.
//
// Only a "Q3D1" file is converted. A table is converted, and pointed at, only
// when it lies wholly inside its block (and inside the buffer) at an offset
// aligned to its values; any other table is absent (null). A block that does
// not fit the buffer ends the walk.
//
// Block layouts this library chooses (every offset an s32 from the block's
// start, 0 for none; the common prefix: 0 tag, 4 u32 size, 8 play mode, 10
// s16 frame count):
//   VCF1 / VCK1, vertex colours per frame / with keys:
//     12, 14   u16 entry counts of colour kinds 0 and 1
//     16-23    u16 red, green, blue, alpha value counts
//     24, 28   entry tables of the two kinds: per entry four channel
//              entries (VCF1, 16 bytes) or four track entries (VCK1, 24)
//     32, 36   vertex-list tables of the two kinds: per entry a u16 vertex
//              count and the u16 index of its first vertex index
//     40, 44   vertex index data of the two kinds (u16)
//     48-60    red, green, blue, alpha values: bytes (VCF1), s16 keys (VCK1)
//   CLK1, cluster weights with keys, in the manner of CLF1:
//     12 u16 cluster count, 14 u16 value count, 16 cluster table (one track
//     entry per cluster), 20 f32 key weights.
//   Conversion: the entry and vertex-list tables by their counts in 16-bit
//   units; vertex index data and s16 keys from their offset up to the next
//   larger table offset of the block (or its end) in 16-bit units; CLK1's
//   cluster table by its count in 16-bit units and its weights to the block
//   end in 32-bit units; byte values untouched.
#pragma once

#include <cstdint>

class Q3DAnmBase;

// The container's conversion, shared with the 2D animation loader: converts
// and marks a "Q3D1" file of `length` bytes (a marked file is left alone);
// `convertBlock` converts one block whose tag and size are already in host
// order. False, with nothing converted, when the buffer is no "Q3D1" file.
using Q3DAnmBlockConverter = void (*)(uint8_t* block, uint32_t size);
bool Q3DAnmConvertFile(void* resource, uint32_t length, Q3DAnmBlockConverter convertBlock);
// The 3D library's blocks (other tags: nothing beyond tag and size).
void Q3DAnmConvertBlock(uint8_t* block, uint32_t size);

class Q3DAnmLoader {
public:
    // The animation of a whole file of `length` bytes, new from the current
    // heap; null for a null, short or corrupt header, another magic or an
    // unlisted kind.
    static Q3DAnmBase* load(void* resource, uint32_t length);
    // The same, believing the file size the header gives.
    static Q3DAnmBase* load(void* resource);

    Q3DAnmLoader() = default;
    virtual ~Q3DAnmLoader() = default;
    // Fills `anm` from every block of the (converted) file of its family and
    // class.
    virtual void setResource(Q3DAnmBase* anm, const void* resource, uint32_t length) = 0;

protected:
    void walk(Q3DAnmBase* anm, const uint8_t* file, uint32_t length);
    virtual void readBlock(Q3DAnmBase* anm, uint32_t tag, const uint8_t* block, uint32_t size) = 0;
};

// "bca1", "bla1", "bpa1", "btp1", "bva1", "bxa1".
class Q3DAnmFullLoader_v15 : public Q3DAnmLoader {
public:
    void setResource(Q3DAnmBase* anm, const void* resource, uint32_t length) override;

protected:
    void readBlock(Q3DAnmBase* anm, uint32_t tag, const uint8_t* block, uint32_t size) override;
};

// "bck1", "blk1", "bpk1", "brk1", "btk1", "bxk1".
class Q3DAnmKeyLoader_v15 : public Q3DAnmLoader {
public:
    void setResource(Q3DAnmBase* anm, const void* resource, uint32_t length) override;

protected:
    void readBlock(Q3DAnmBase* anm, uint32_t tag, const uint8_t* block, uint32_t size) override;
};
