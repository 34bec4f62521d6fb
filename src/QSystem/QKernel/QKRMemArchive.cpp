/*
 * Serves archives whose whole image sits in memory, either loaded from disc or handed in by the
 * caller. Both constructors check and convert the image before keeping its pointer, so a refused
 * image never reaches setUp. Fetches then either point straight into the image or copy an entry to
 * the caller's buffer, decompressing where needed, and the destructor frees the image only if the
 * archive owns it.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRDecoder.h"
#include "QSystem/QKernel/QKRDecomp.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"
#include "pc_port/platform/bytes.h"

using namespace QKRArcFormat;

namespace {

// The size an unsized image may occupy: its header's file size, and no more
// than the rest of the heap that holds it.
uint32_t boundOfImage(const uint8_t* image) {
    uint32_t claimed;
    if (isConverted(image)) {
        std::memcpy(&claimed, image + 4, 4);
    } else {
        claimed = pcplat::read_be32(image + 4);
    }
    // A header claiming 0x2000 bytes with only 0x1800 left before the heap's end gives 0x1800. An
    // image outside the root heap keeps its claim.
    if (QKRHeap* heap = QKRHeap::findFromRoot(const_cast<uint8_t*>(image))) {
        const auto* end = static_cast<const uint8_t*>(heap->getEndAddr());
        if (end > image && uint64_t(end - image) < claimed) claimed = uint32_t(end - image);
    }
    return claimed;
}

} // namespace

QKRMemArchive::QKRMemArchive(int32_t entry, int direction, const char* what) : QKRArchive(entry, 1) {
    mMountDirection = direction;
    char label[48];
    if (!what) {
        std::snprintf(label, sizeof label, "archive of disc entry %d", int(entry));
        what = label;
    }
    uint32_t size = 0;
    int compression = 0;
    auto* image = static_cast<uint8_t*>(QKRDvdRipper::loadToMainRAM(
        entry, nullptr, 1, 0, mHeap, direction == kMountHead ? 1 : 2, 0, &compression, &size));
    mCompression = compression;
    if (!image) {
        QKRLogf("[QKRArchive] %s refused: it could not be loaded", what);
        mMountMode = 0;
        return;
    }
    if (!check(image, size, what) || !convert(image)) {
        // Nothing else holds the image yet, so it goes back here to the heap it was loaded into.
        QKRHeap::free(image, mHeap);
        mMountMode = 0;
        return;
    }
    mImage = image;
    mOwnsImage = true;
    setUp(image);
}

QKRMemArchive::QKRMemArchive(void* image, uint32_t size, bool owned, const char* what)
    : QKRArchive(int32_t(uint32_t(reinterpret_cast<uintptr_t>(image))), 1) {
    mMountedImage = image;
    auto* bytes = static_cast<uint8_t*>(image);
    if (!bytes) {
        QKRLogf("[QKRArchive] %s refused: no image", what ? what : "archive image");
        return;
    }
    // A size of zero means that the caller does not know it.
    const uint32_t bound = size ? size : boundOfImage(bytes);
    char label[48];
    if (!what) {
        std::snprintf(label, sizeof label, "archive image at %p", image);
        what = label;
    }
    if (!check(bytes, bound, what) || !convert(bytes)) return;
    mImage = bytes;
    mOwnsImage = owned;
    // The destructor frees an owned image to mHeap, so that must be the heap the image lies in.
    if (QKRHeap* holder = QKRHeap::findFromRoot(image)) mHeap = holder;
    mCompression = 0;
    setUp(bytes);
}

QKRMemArchive::~QKRMemArchive() {
    if (mIsMounted) {
        delete[] mEntries;
        mEntries = nullptr;
        if (mOwnsImage) QKRHeap::free(mImage, mHeap);
        volumeList.remove(&mVolumeLink);
        mIsMounted = false;
    }
}

void QKRMemArchive::removeResourceAll() {
    // Resources of an archive held in memory are parts of its image.
}

bool QKRMemArchive::removeResource(void* resource) {
    SDIFileEntry* e = findPtrResource(resource);
    if (!e) return false;
    // Only the remembered pointer goes; the bytes stay in the image, and the next fetch can point
    // at them again.
    e->data = nullptr;
    return true;
}

int32_t QKRMemArchive::getExpandedResSize(const void* resource) const {
    const SDIFileEntry* e = findPtrResource(resource);
    if (!e) return -1;
    // The expanded size sits in bytes 4 to 7 of the compressed data, big-endian, so fewer than 8
    // bytes cannot hold it.
    if ((e->flags() & kFlagCompressed) && e->dataSize >= 8)
        return int32_t(pcplat::read_be32(static_cast<const uint8_t*>(resource) + 4));
    return getResSize(resource);
}

bool QKRMemArchive::dataInside(const SDIFileEntry* e) const {
    // Summed in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and pass.
    return !(e->flags() & kFlagDirectory) && uint64_t(e->dataOffset) + e->dataSize <= mFileDataSize;
}

void* QKRMemArchive::fetchResource(SDIFileEntry* e, uint32_t* size) {
    // Directory entries have no data of their own.
    if (!e || !dataInside(e)) {
        if (size) *size = 0;
        return nullptr;
    }
    if (!e->data) e->data = mFileData + e->dataOffset;
    if (size) *size = e->dataSize;
    return e->data;
}

void* QKRMemArchive::fetchResource(void* buffer, uint32_t bufferSize, SDIFileEntry* e, uint32_t* size) {
    uint32_t n = 0;
    if (e && dataInside(e)) {
        const uint8_t* source = static_cast<const uint8_t*>(e->data);
        bool compressed = false;
        if (!source) {
            source = mFileData + e->dataOffset;
            compressed = (e->flags() & kFlagCompressed) != 0;
        }
        if (compressed) {
            if (e->dataSize >= 8) {
                // An entry that expands to 5000 bytes yields 4096 in a buffer of that size. If
                // decompression fails, the reported size is 0, though the buffer is still
                // returned.
                n = std::min(bufferSize, pcplat::read_be32(source + 4));
                if (!QKRDecomp::orderSync(source, e->dataSize, buffer, n, 0)) n = 0;
            } else {
                QKRLogf("[QKRArchive] compressed entry of %u bytes has no room for its header", e->dataSize);
            }
        } else {
            n = std::min(e->dataSize, bufferSize);
            // memmove keeps the copy right even if the caller's buffer overlaps the source.
            std::memmove(buffer, source, n);
        }
    }
    if (size) *size = n;
    return buffer;
}
