// Console texture images ("TIMG": a 32-byte image header, the pixels and an
// optional palette) turned into texture objects of the graphics layer with
// their sampling settings, and palettes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc_port/gx/gx.h"

// The image header, big-endian in files and converted in place (once, marked
// by `mark`) on first use. It must lie 4-byte aligned, as archives keep it.
struct QUTImageHeader {
    std::uint8_t format;
    std::uint8_t transparency;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t wrapS;
    std::uint8_t wrapT;
    std::uint8_t paletteFlag; // non-zero: drawn through its palette
    std::uint8_t paletteFormat;
    std::uint16_t paletteCount; // 0: no palette
    std::uint32_t paletteOffset;
    std::uint8_t mipmap;
    std::uint8_t edgeLod;
    std::uint8_t biasClamp;
    std::uint8_t maxAniso;
    std::uint8_t minFilter;
    std::uint8_t magFilter;
    std::int8_t minLod; // eighths
    std::int8_t maxLod; // eighths
    std::uint8_t imageCount;
    std::uint8_t mark;         // kConverted once in host order
    std::int16_t lodBias;      // hundredths
    std::uint32_t imageOffset; // 0 means 32

    static constexpr std::uint8_t kConverted = 0xA5;
};
static_assert(sizeof(QUTImageHeader) == 32 && offsetof(QUTImageHeader, imageOffset) == 28 &&
              offsetof(QUTImageHeader, lodBias) == 26 && offsetof(QUTImageHeader, paletteOffset) == 12);

class QUTPalette {
public:
    QUTPalette() = default;
    QUTPalette(std::uint8_t slot, const void* resource) { storeTLUT(slot, resource); }

    // A palette resource as it lies in memory: format (byte 0), transparency
    // (byte 1), entry count (u16 at 2), entries from byte 32. A missing one
    // stops the program.
    void storeTLUT(std::uint8_t slot, const void* resource);
    void storeTLUT(std::uint8_t slot, std::uint8_t format, std::uint8_t transparency, std::uint16_t count,
                   const void* data);
    // Loads the palette into its slot; false for an empty one.
    bool load();

    std::uint8_t getSlot() const { return mSlot; }
    std::uint8_t getFormat() const { return mFormat; }
    std::uint8_t getTransparency() const { return mTransparency; }
    std::uint16_t getCount() const { return mCount; }
    const void* getData() const { return mData; }
    GXTlutObj* getTlutObj() { return &mTlut; }

private:
    GXTlutObj mTlut{};
    std::uint8_t mSlot = 0; // 0..15 up to 256 entries, 16..19 for larger ones
    std::uint8_t mFormat = 0;
    const void* mData = nullptr;
    std::uint16_t mCount = 0;
    std::uint8_t mTransparency = 0;
};

class QUTTexture {
public:
    QUTTexture() = default;
    explicit QUTTexture(const QUTImageHeader* header, std::uint8_t paletteNumber = 0) {
        storeImage(header, paletteNumber);
    }
    // An empty texture of its own: an image block with a host-order header
    // (linear filters, one image) from the current heap, for capture.
    QUTTexture(int width, int height, std::uint32_t format);
    ~QUTTexture();
    QUTTexture(const QUTTexture&) = delete;
    QUTTexture& operator=(const QUTTexture&) = delete;

    // A header and its image; palette numbers above 15 are refused. With
    // palette entries the texture keeps a palette of its own (slot = the
    // number, or (number & 3) | 0x10 above 256 entries).
    void storeImage(const QUTImageHeader* header, std::uint8_t paletteNumber);
    // With the caller's palette (not owned), re-stored under `paletteNumber`
    // when its slot differs.
    void storeImage(const QUTImageHeader* header, QUTPalette* palette, int paletteNumber);
    void storeImage(const QUTImageHeader* header, QUTPalette* palette);
    // The forms for a resource of `size` bytes: false (and a report line)
    // when the image or palette lies outside it.
    bool storeImage(const QUTImageHeader* header, std::uint32_t size, std::uint8_t paletteNumber);
    bool storeImage(const QUTImageHeader* header, std::uint32_t size, QUTPalette* palette, int paletteNumber);

    // A colour-indexed image is drawn through `palette` (its own palette when
    // null) in that palette's slot; other images are left as they are.
    void setPalette(QUTPalette* palette);

    // Loads the palette in use and the texture object into a texture map.
    void load(int textureMap);
    // Copies the frame-buffer rectangle at (x, y) of the image's size (twice
    // that with doubleSource) into an image of its own.
    void capture(int x, int y, std::uint32_t format, bool doubleSource, bool clear);

    // Converts a header to host order unless its mark says it was.
    static void convertHeader(QUTImageHeader* header);
    // Whether the image and palette of a header lie inside `size` bytes and
    // describe a picture the graphics layer can take: some texels, a format
    // picture files hold, no more mipmaps than the size has levels.
    static bool fitsResource(const QUTImageHeader* header, std::uint32_t size);
    // Why not, in a few words; none when it does.
    static const char* unusableBecause(const QUTImageHeader* header, std::uint32_t size);
    // The bytes of an image as the graphics layer counts them (all levels
    // with mipmaps), or kTooLarge for one whose count could pass 32 bits.
    static std::uint64_t imageBytes(std::uint16_t width, std::uint16_t height, std::uint32_t format,
                                    std::uint8_t mipmap, std::uint8_t levels);
    static constexpr std::uint64_t kTooLarge = ~std::uint64_t(0);

    const QUTImageHeader* getHeader() const { return mHeader; }
    const void* getImage() const { return mImage; }
    int getWidth() const { return mHeader ? mHeader->width : 0; }
    int getHeight() const { return mHeader ? mHeader->height : 0; }
    int getFormat() const { return mHeader ? mHeader->format : 0; }
    QUTPalette* getPalette() const { return mPalette; }
    QUTPalette* getPaletteInUse() const { return mPaletteInUse; }
    std::uint8_t getPaletteNumber() const { return mPaletteNumber; }
    GXTexObj* getTexObj() { return &mTexObj; }
    std::int16_t getMinLod() const { return mMinLod; }
    std::int16_t getMaxLod() const { return mMaxLod; }
    std::int16_t getLodBias() const { return mLodBias; }
    bool ownsImage() const { return (mFlags & kOwnsImage) != 0; }
    bool ownsPalette() const { return (mFlags & kOwnsPalette) != 0; }

    // Ownership flags.
    static constexpr std::uint8_t kOwnsImage = 1;
    static constexpr std::uint8_t kOwnsPalette = 2;
    // Keeps only the ownership flags in `keep`: what is dropped is no longer
    // freed by the texture. Flags are only ever cleared here, so a texture
    // never comes to free a block it was not the one to make.
    void keepOwnershipFlags(std::uint8_t keep) { mFlags = std::uint8_t(mFlags & keep); }

private:
    void takeHeader(const QUTImageHeader* header);
    void dropOwnPalette();
    void initTexObj();
    void initTexObj(std::uint32_t paletteSlot);

    GXTexObj mTexObj{};
    const QUTImageHeader* mHeader = nullptr;
    const std::uint8_t* mImage = nullptr;
    QUTPalette* mPalette = nullptr;
    QUTPalette* mPaletteInUse = nullptr;
    std::uint8_t mWrapS = 0, mWrapT = 0, mMinFilter = 0, mMagFilter = 0;
    std::int16_t mMinLod = 0, mMaxLod = 0;
    std::int16_t mLodBias = 0;
    std::uint8_t mPaletteNumber = 0;
    void* mOwnedImage = nullptr;
    std::uint8_t mFlags = 0;
};
