// A model's texture table for tests: 32-byte image headers in host order (as
// a model loader leaves them after converting the file), laid out from the
// header's description, each followed later in the buffer by its image and,
// for textures with a palette, its palette entries. Offsets in the headers
// count from each header's own start.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "QSystem/Q3D/Q3DTexture.h"

namespace zbtest {

// Describes one texture for the table built below. The palette fields are independent:
// paletteFormat and paletteCount go into the header even while palette is false, and just the flag
// at byte 8 tells the two cases apart.
struct FakeTexture {
    uint8_t format = 14;
    uint16_t width = 64;
    uint16_t height = 32;
    uint8_t wrapS = 1;
    uint8_t wrapT = 0;
    bool palette = false;
    uint8_t paletteFormat = 1;
    uint16_t paletteCount = 0;
    uint8_t edgeLod = 0;
    uint8_t biasClamp = 0;
    uint8_t maxAniso = 0;
    uint8_t minFilter = 1;
    uint8_t magFilter = 1;
    int8_t minLod = 0;
    int8_t maxLod = 0;
    int16_t lodBias = 0;
};

// One allocation holds all headers, then all images, then all palettes. With two textures the
// headers start at 0, the images at 64 and the palettes at 192, 320 bytes in all. Image and
// palette blocks stay 64 bytes whatever width, height or paletteCount say.
class FakeTextureTable {
public:
    static constexpr uint32_t kHeaderSize = 32;
    static constexpr uint32_t kImageSize = 64;
    static constexpr uint32_t kPaletteSize = 64;

    explicit FakeTextureTable(const std::vector<FakeTexture>& textures) : count_(uint32_t(textures.size())) {
        size_ = count_ * (kHeaderSize + kImageSize + kPaletteSize);
        // aligned_alloc wants a size that is a multiple of the alignment; 160 bytes per texture
        // keeps to that. An empty list still gets 32 bytes, so the table has a real address to
        // point at.
        buffer_ = static_cast<uint8_t*>(std::aligned_alloc(32, size_ ? size_ : 32));
        std::memset(buffer_, 0, size_ ? size_ : 32);
        for (uint32_t i = 0; i < count_; i++) writeHeader(i, textures[i]);
        table_ = new Q3DTexture(uint16_t(count_), reinterpret_cast<const Q3DTexHeader*>(buffer_));
    }
    ~FakeTextureTable() {
        delete table_;
        std::free(buffer_);
    }
    // The object owns two raw pointers, so a copy would free both twice.
    FakeTextureTable(const FakeTextureTable&) = delete;
    FakeTextureTable& operator=(const FakeTextureTable&) = delete;

    Q3DTexture* table() { return table_; }
    const uint8_t* header(uint32_t i) const { return buffer_ + i * kHeaderSize; }
    const uint8_t* image(uint32_t i) const { return buffer_ + count_ * kHeaderSize + i * kImageSize; }
    const uint8_t* palette(uint32_t i) const {
        return buffer_ + count_ * (kHeaderSize + kImageSize) + i * kPaletteSize;
    }

private:
    // Callers name T outright because it sets how many bytes are written; a bare literal would
    // otherwise go in as a four-byte int over the neighbouring fields.
    template <typename T>
    void put(uint8_t* h, uint32_t at, T v) {
        std::memcpy(h + at, &v, sizeof v);
    }

    void writeHeader(uint32_t i, const FakeTexture& t) {
        uint8_t* h = buffer_ + i * kHeaderSize;
        put<uint8_t>(h, 0, t.format);
        put<uint16_t>(h, 2, t.width);
        put<uint16_t>(h, 4, t.height);
        put<uint8_t>(h, 6, t.wrapS);
        put<uint8_t>(h, 7, t.wrapT);
        put<uint8_t>(h, 8, t.palette ? 1 : 0);
        put<uint8_t>(h, 9, t.paletteFormat);
        put<uint16_t>(h, 10, t.paletteCount);
        // Written with or without a palette. For texture 1 of 2 it is 256 - 32 = 224, and its
        // image offset is 128 - 32 = 96.
        put<uint32_t>(h, 12, uint32_t(palette(i) - h));
        put<uint8_t>(h, 17, t.edgeLod);
        put<uint8_t>(h, 18, t.biasClamp);
        put<uint8_t>(h, 19, t.maxAniso);
        put<uint8_t>(h, 20, t.minFilter);
        put<uint8_t>(h, 21, t.magFilter);
        put<int8_t>(h, 22, t.minLod);
        put<int8_t>(h, 23, t.maxLod);
        put<uint8_t>(h, 24, 1);
        put<uint8_t>(h, 25, 0xA5);
        put<int16_t>(h, 26, t.lodBias);
        put<uint32_t>(h, 28, uint32_t(image(i) - h));
    }

    uint32_t count_;
    uint32_t size_;
    uint8_t* buffer_;
    Q3DTexture* table_;
};

} // namespace zbtest
