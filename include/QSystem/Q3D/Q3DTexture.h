// The model data's texture table: the 32-byte image headers of a model's
// textures, as they lie in the loaded model file (in host order once the
// loader has converted them).
#pragma once

#include <cstddef>
#include <cstdint>

// One image header. Offsets count from the header's own first byte.
struct Q3DTexHeader {
    uint8_t format;
    uint8_t transparency;
    uint16_t width;
    uint16_t height;
    uint8_t wrapS;
    uint8_t wrapT;
    uint8_t paletteFlag; // 1: the texture has a palette
    uint8_t paletteFormat;
    uint16_t paletteCount;
    uint32_t paletteOffset;
    uint8_t mipmap;
    uint8_t edgeLod;
    uint8_t biasClamp;
    uint8_t maxAniso;
    uint8_t minFilter;
    uint8_t magFilter;
    int8_t minLod; // eighths
    int8_t maxLod; // eighths
    uint8_t imageCount;
    uint8_t convertedMark;
    int16_t lodBias; // hundredths
    uint32_t imageOffset;
};
static_assert(sizeof(Q3DTexHeader) == 32);

// The bytes `offset` on from a header. Offsets wrap at 32 bits as the
// console's addresses do, so a header handed another picture's image (its
// offsets rebased to reach it) may point before itself.
inline const uint8_t* Q3DTexHeaderData(const Q3DTexHeader& h, uint32_t offset) {
    return reinterpret_cast<const uint8_t*>(&h) + int32_t(offset);
}
static_assert(offsetof(Q3DTexHeader, paletteOffset) == 12 && offsetof(Q3DTexHeader, lodBias) == 26);

class Q3DTexture {
public:
    Q3DTexture(uint16_t count, const Q3DTexHeader* headers) : mCount(count), mPad(0), mHeaders(headers) {}
    virtual ~Q3DTexture();

    uint16_t getNum() const { return mCount; }
    // Header `index`, or null past the table.
    const Q3DTexHeader* getHeader(uint32_t index) const { return index < mCount ? mHeaders + index : nullptr; }

private:
    uint16_t mCount;
    [[maybe_unused]] uint16_t mPad;
    const Q3DTexHeader* mHeaders;
};
