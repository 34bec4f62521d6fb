/*
 * Turns picture and palette resources into texture objects for the GX layer, and makes blank
 * textures that the frame can be copied into. A picture enters through one of the storeImage
 * forms, which convert its header in place, take its settings and build the texture object; load()
 * then sends the palette in use, if there is one, and the texture. The sized forms first judge a
 * copy of the header against the resource's size, and leave the texture as it was when they
 * refuse. Stored images and palette entries are used where they lie, so the resource has to
 * outlive the texture.
 */
#include "QSystem/QUtility/QUTTexture.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTReport.h"
#include "pc_port/bramlow_stubs/os/os_report.h"

// The header's conversion swaps the file's big-endian fields to host order,
// which is little-endian on every host this runs on.
static_assert(std::endian::native == std::endian::little, "the image-header conversion expects a little-endian host");

namespace {

constexpr std::uint32_t kQUTTextureHeaderSize = sizeof(QUTImageHeader);
constexpr std::uint32_t kPaletteEntriesAt = 32;

// An offset of 0 means that the image follows the header directly. The header must be converted
// before this is asked: a file's offset of 32 would otherwise read as 0x20000000.
std::uint32_t imageOffsetOf(const QUTImageHeader* h) { return h->imageOffset ? h->imageOffset : kQUTTextureHeaderSize; }

} // namespace

// ----------------------------------------------------------------- palette

void QUTPalette::storeTLUT(std::uint8_t slot, const void* resource) {
    if (!resource) OSPanic(PC_OS_FILE, __LINE__, "QUTTexture: TLUT is NULL\n");
    const auto* r = static_cast<const std::uint8_t*>(resource);
    // The count lies in bytes 2 and 3 and is taken as stored, without a swap; memcpy makes the
    // read independent of the resource's alignment.
    std::uint16_t count;
    std::memcpy(&count, r + 2, 2);
    storeTLUT(slot, r[0], r[1], count, r + kPaletteEntriesAt);
}

void QUTPalette::storeTLUT(std::uint8_t slot, std::uint8_t format, std::uint8_t transparency, std::uint16_t count,
                           const void* data) {
    mSlot = slot;
    mFormat = format;
    mTransparency = transparency;
    mCount = count;
    // Only the pointer is kept, so the entries have to stay in memory as long as the palette is
    // used.
    mData = data;
    GXInitTlutObj(&mTlut, const_cast<void*>(data), format, count);
}

bool QUTPalette::load() {
    if (mCount == 0) return false;
    GXLoadTlut(&mTlut, mSlot);
    return true;
}

// ----------------------------------------------------------------- texture

QUTTexture::QUTTexture(int width, int height, std::uint32_t format) {
    const std::uint32_t bytes = GXGetTextureBufferSize(std::uint16_t(width), std::uint16_t(height), format, 0, 0);
    // One block holds the header and then the image, so a single delete in the destructor releases
    // both.
    mOwnedImage = ::operator new(std::size_t(bytes) + kQUTTextureHeaderSize, static_cast<QKRHeap*>(nullptr), 32);
    auto* h = static_cast<QUTImageHeader*>(mOwnedImage);
    std::memset(h, 0, kQUTTextureHeaderSize);
    h->format = std::uint8_t(format);
    h->width = std::uint16_t(width);
    h->height = std::uint16_t(height);
    h->minFilter = GX_FILTER_LINEAR;
    h->magFilter = GX_FILTER_LINEAR;
    h->imageCount = 1;
    // The fields here are already in host order, so the mark has to be set before takeHeader.
    // Without it convertHeader would swap them, and a width of 640 (0x0280) would become 0x8002.
    h->mark = QUTImageHeader::kConverted;
    h->imageOffset = kQUTTextureHeaderSize;
    mFlags = kOwnsImage;
    takeHeader(h);
    initTexObj();
}

QUTTexture::~QUTTexture() {
    // The block's own pointer is freed and not mImage, which points past the header and may by now
    // belong to a stored picture.
    if (mFlags & kOwnsImage) ::operator delete(mOwnedImage);
    dropOwnPalette();
}

// A palette made by storeImage is deleted, a borrowed one just forgotten. Clearing the flag keeps
// a second call from deleting again.
void QUTTexture::dropOwnPalette() {
    if (mFlags & kOwnsPalette) delete mPalette;
    mFlags = std::uint8_t(mFlags & ~kOwnsPalette);
    mPalette = nullptr;
}

// Swaps the fields of more than one byte. The mark lies in the resource itself, so a header stored
// again or shared by several textures is swapped once; a second swap would bring back the file's
// order.
void QUTTexture::convertHeader(QUTImageHeader* h) {
    if (h->mark == QUTImageHeader::kConverted) return;
    h->mark = QUTImageHeader::kConverted;
    h->imageOffset = __builtin_bswap32(h->imageOffset);
    h->width = __builtin_bswap16(h->width);
    h->height = __builtin_bswap16(h->height);
    h->paletteCount = __builtin_bswap16(h->paletteCount);
    h->paletteOffset = __builtin_bswap32(h->paletteOffset);
    h->lodBias = std::int16_t(__builtin_bswap16(std::uint16_t(h->lodBias)));
}

std::uint64_t QUTTexture::imageBytes(std::uint16_t width, std::uint16_t height, std::uint32_t format,
                                     std::uint8_t mipmap, std::uint8_t levels) {
    // At most 4 bytes a texel, each side padded by less than a tile of 8,
    // and mipmaps add less than the first level again: within this bound the
    // graphics layer's 32-bit count cannot wrap.
    const std::uint64_t bound = (std::uint64_t(width) + 7) * (std::uint64_t(height) + 7) * 4 * 2;
    // A picture of 16384 x 16384 gives 2149319048 and passes; one of 32768 x 32768 gives more than
    // 8 billion and is refused before the graphics layer is asked.
    if (bound > 0xFFFFFFFFu) return kTooLarge;
    return GXGetTextureBufferSize(width, height, format, mipmap, levels);
}

namespace {

// The image formats a picture file may hold (the depth formats only ever come
// from copies of the frame, never from a file).
bool fileFormat(std::uint8_t format) {
    switch (format) {
    case GX_TF_INT4:
    case GX_TF_INT8:
    case GX_TF_INT4A4:
    case GX_TF_INT8A8:
    case GX_TF_RGB565:
    case GX_TF_RGB555_ARGB3444:
    case GX_TF_RGBA8:
    case GX_TF_INDEX4:
    case GX_TF_INDEX8:
    case GX_TF_INDEX14:
    case GX_TF_BC1_TILED: return true;
    default: return false;
    }
}

// The levels a chain of mipmaps can have below a picture of that size.
std::uint8_t levelsOfSize(std::uint16_t width, std::uint16_t height) {
    std::uint8_t levels = 1;
    // Each halving of the longer side adds a level: 64 x 16 runs through 64, 32, 16, 8, 4, 2 and
    // 1, which makes 7.
    for (std::uint32_t side = std::max(width, height); side > 1; side >>= 1) ++levels;
    return levels;
}

} // namespace

// Returns null for a usable picture, otherwise the reason as a fixed string that nobody has to
// free. The order matters: the size is checked before the header is read, and the format before
// the image's size is asked for.
const char* QUTTexture::unusableBecause(const QUTImageHeader* header, std::uint32_t size) {
    constexpr const char* kOutside = "image or palette outside its resource";
    if (!header || size < kQUTTextureHeaderSize) return kOutside;
    QUTImageHeader h = *header; // judged in host order without touching the resource
    convertHeader(&h);
    // The graphics layer would never upload these: the file is damaged.
    if (h.width == 0 || h.height == 0) return "a picture of no texels";
    if (!fileFormat(h.format)) return "an image format no picture file holds";
    if (h.imageCount > levelsOfSize(h.width, h.height)) return "more mipmaps than its size has levels";
    // A mipmapped header counting no images still has its first level taken
    // by the graphics layer: at least that level is counted.
    const std::uint8_t levels = h.mipmap ? std::max<std::uint8_t>(h.imageCount, 1) : 0;
    const std::uint64_t image = imageBytes(h.width, h.height, h.format, h.mipmap, levels);
    if (image == kTooLarge || std::uint64_t(imageOffsetOf(&h)) + image > size) return kOutside;
    // An entry takes 2 bytes, so 256 of them at offset 32 need a resource of at least 544 bytes.
    // The sums are made in 64 bits, so a huge offset cannot wrap round to a small one.
    if (h.paletteCount && std::uint64_t(h.paletteOffset) + std::uint64_t(h.paletteCount) * 2 > size) return kOutside;
    return nullptr;
}

bool QUTTexture::fitsResource(const QUTImageHeader* header, std::uint32_t size) {
    return unusableBecause(header, size) == nullptr;
}

namespace {

// The sized forms' check, with one line saying why a picture is refused.
bool usable(const QUTImageHeader* header, std::uint32_t size) {
    const char* why = QUTTexture::unusableBecause(header, size);
    if (why) {
        char line[96];
        std::snprintf(line, sizeof line, "QUTTexture: %s\n", why);
        QUTWarningString(line);
    }
    return why == nullptr;
}

} // namespace

// Converts the header and takes its image and sampling settings.
void QUTTexture::takeHeader(const QUTImageHeader* header) {
    // The conversion writes into the resource despite the const, so the header must lie in
    // writable memory. It comes first because the image offset and the LOD bias are read in host
    // order below.
    convertHeader(const_cast<QUTImageHeader*>(header));
    mHeader = header;
    mImage = reinterpret_cast<const std::uint8_t*>(header) + imageOffsetOf(header);
    mWrapS = header->wrapS;
    mWrapT = header->wrapT;
    mMinFilter = header->minFilter;
    mMagFilter = header->magFilter;
    mMinLod = header->minLod;
    mMaxLod = header->maxLod;
    mLodBias = header->lodBias;
}

void QUTTexture::initTexObj() {
    GXInitTexObj(&mTexObj, const_cast<std::uint8_t*>(mImage), mHeader->width, mHeader->height, mHeader->format, mWrapS,
                 mWrapT, mHeader->mipmap);
    // The header holds the LOD limits in eighths and the bias in hundredths: a limit of 16 becomes
    // 2.0 and a bias of -50 becomes -0.5.
    GXInitTexObjFilter(&mTexObj, mMinFilter, mMagFilter, float(mMinLod) / 8.0f, float(mMaxLod) / 8.0f,
                       float(mLodBias) / 100.0f, mHeader->biasClamp, mHeader->edgeLod, mHeader->maxAniso);
}

void QUTTexture::initTexObj(std::uint32_t paletteSlot) {
    GXInitTexObjCI(&mTexObj, const_cast<std::uint8_t*>(mImage), mHeader->width, mHeader->height, mHeader->format,
                   mWrapS, mWrapT, mHeader->mipmap, paletteSlot);
    GXInitTexObjFilter(&mTexObj, mMinFilter, mMagFilter, float(mMinLod) / 8.0f, float(mMaxLod) / 8.0f,
                       float(mLodBias) / 100.0f, mHeader->biasClamp, mHeader->edgeLod, mHeader->maxAniso);
}

void QUTTexture::storeImage(const QUTImageHeader* header, std::uint8_t paletteNumber) {
    if (!header || paletteNumber > 15) return;
    mPaletteNumber = 0;
    // Cleared first, so that load() does not send the former picture's palette along with a
    // picture that has none.
    mPaletteInUse = nullptr;
    takeHeader(header);
    if (header->paletteCount == 0) {
        initTexObj();
        return;
    }
    // Up to 256 entries go to slots 0 to 15, larger palettes to the big slots 16 to 19: number 6
    // then becomes 2 | 16 = 18.
    const std::uint8_t slot = header->paletteCount <= 256 ? paletteNumber : std::uint8_t((paletteNumber & 3) | 0x10);
    // An owned palette is filled again for the new picture. A borrowed one must not be
    // overwritten, so a new one takes its place.
    if (!(mFlags & kOwnsPalette)) {
        mPalette = new QUTPalette();
        mFlags = std::uint8_t(mFlags | kOwnsPalette);
    }
    const auto* base = reinterpret_cast<const std::uint8_t*>(header);
    mPalette->storeTLUT(slot, header->paletteFormat, header->transparency, header->paletteCount,
                        base + header->paletteOffset);
    if (header->paletteFlag) {
        mPaletteInUse = mPalette;
        initTexObj(slot);
    }
}

void QUTTexture::storeImage(const QUTImageHeader* header, QUTPalette* palette, int paletteNumber) {
    if (!header) return;
    takeHeader(header);
    // The own palette goes before the caller's takes its place. The ownership flag then stays
    // clear, so the caller keeps the duty to delete the new one.
    dropOwnPalette();
    mPalette = palette;
    mPaletteInUse = nullptr;
    if (palette) {
        mPaletteNumber = std::uint8_t(paletteNumber);
        // A different slot number changes the caller's palette object itself: it keeps its entries
        // and gets the new slot.
        if (paletteNumber != palette->getSlot()) {
            palette->storeTLUT(std::uint8_t(paletteNumber), palette->getFormat(), palette->getTransparency(),
                               palette->getCount(), palette->getData());
        }
    }
    if (header->paletteCount == 0) {
        initTexObj();
    } else if (mPalette) {
        mPaletteInUse = mPalette;
        initTexObj(mPalette->getSlot());
    }
}

void QUTTexture::setPalette(QUTPalette* palette) {
    if (!mHeader || !mHeader->paletteFlag) return;
    // mPalette is left alone, so a later call with null returns to the stored palette. The texture
    // object is built again below because it carries the slot number.
    QUTPalette* use = palette ? palette : mPalette;
    if (!use) return;
    mPaletteInUse = use;
    mPaletteNumber = use->getSlot();
    initTexObj(use->getSlot());
}

void QUTTexture::storeImage(const QUTImageHeader* header, QUTPalette* palette) {
    storeImage(header, palette, palette ? palette->getSlot() : 0);
}

bool QUTTexture::storeImage(const QUTImageHeader* header, std::uint32_t size, std::uint8_t paletteNumber) {
    if (paletteNumber > 15) return false; // refused as the unsized form refuses it
    // The checks come before any change to the texture, so a refused picture leaves the former one
    // in place.
    if (!usable(header, size)) return false;
    storeImage(header, paletteNumber);
    return true;
}

bool QUTTexture::storeImage(const QUTImageHeader* header, std::uint32_t size, QUTPalette* palette, int paletteNumber) {
    if (!usable(header, size)) return false;
    storeImage(header, palette, paletteNumber);
    return true;
}

void QUTTexture::load(int textureMap) {
    // An indexed picture takes its colours from the palette's slot, which must be filled before
    // anything is drawn with the texture.
    if (mPaletteInUse) mPaletteInUse->load();
    GXLoadTexObj(&mTexObj, std::uint32_t(textureMap));
}

void QUTTexture::capture(int x, int y, std::uint32_t format, bool doubleSource, bool clear) {
    if (!(mFlags & kOwnsImage)) return;
    const int scale = doubleSource ? 2 : 1;
    // With doubleSource, a texture of 320 x 240 is filled from an area of 640 x 480.
    GXSetTexCopySrc(std::uint16_t(x), std::uint16_t(y), std::uint16_t(mHeader->width * scale),
                    std::uint16_t(mHeader->height * scale));
    // A source of twice the size is halved on the way.
    GXSetTexCopyDst(mHeader->width, mHeader->height, format, doubleSource ? 1 : 0);
    GXCopyTex(const_cast<std::uint8_t*>(mImage), clear ? 1 : 0);
}
