// The ".qpc" archive: converted from the console's byte order in place, once,
// then read into resources whose wrappers point into the buffer. Both walks
// stop at the first block or texture entry that is shorter than its header,
// shorter than its layout or runs past the loaded size, keeping what was read
// before it.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QParticle/QPAEmitter.h"

namespace {

// Turns a particle archive held in memory into resources and textures registered with a manager.
// load checks the size, has convert bring the buffer to host order, and passes it to loadArchive.
// Both passes use the same two walks with different callbacks, so they apply the same bounds and
// stop at the same entry. The swapped version word marks a converted buffer, which lets it be
// loaded again without a second swap. What the read pass builds points into the buffer, so the
// buffer must outlast it.
constexpr std::uint32_t kHeaderSize = 0x10;
constexpr std::uint32_t kResourceHeaderSize = 8;
constexpr std::uint32_t kBlockHeaderSize = 8;
constexpr std::uint32_t kTextureImageOffset = 0x20;
// A 16-bit frame and four colour bytes, the stride that makeColorTable steps by.
constexpr std::uint32_t kColorKeySize = 6;
// Four floats, the size of the key that the curve evaluation reads.
constexpr std::uint32_t kCurveKeySize = 16;
constexpr std::uint32_t kTexCoordAnimBytes = 10 * 4;

// The array of 5 accepts only four characters and their terminator, so a tag of another length
// does not compile. "BEM1" becomes 0x42454D31. The casts to an unsigned byte keep a negative char
// from spreading its sign over the other bytes.
constexpr std::uint32_t tag(const char (&t)[5]) {
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}
constexpr std::uint32_t kMagic = tag("QPAC");
constexpr std::uint32_t kTagBEM1 = tag("BEM1");
constexpr std::uint32_t kTagBSP1 = tag("BSP1");
constexpr std::uint32_t kTagESP1 = tag("ESP1");
constexpr std::uint32_t kTagETX1 = tag("ETX1");
constexpr std::uint32_t kTagSSP1 = tag("SSP1");
constexpr std::uint32_t kTagFLD1 = tag("FLD1");
constexpr std::uint32_t kTagKFA1 = tag("KFA1");
constexpr std::uint32_t kTagTDB1 = tag("TDB1");

// The walk's position: the archive, its loaded size and the name its lines
// give it.
struct Archive {
    std::uint8_t* data;
    std::uint32_t size;
    const char* source;

    // Compares by subtraction because a sum could wrap: with a size of 100, offset 90 plus length
    // 0xFFFFFFFF would come to 89 and seem to fit, while here the length is held against the 10
    // bytes left. The first test keeps the subtraction from going below zero.
    bool has(std::uint32_t offset, std::uint32_t length) const { return offset <= size && length <= size - offset; }
};

// Used for the magic, which convert leaves in file order, so the check works on a fresh and on a
// converted archive alike.
std::uint32_t readBE32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
// A swapped tag read in host order: the same value as the file's tag read
// big-endian.
std::uint32_t hostTag(const std::uint8_t* p) { return qpaRead<std::uint32_t>(p, 0); }

// The swaps work byte by byte and so need no alignment. A second swap undoes the first, so each
// value must be reached just once.
void swap16(std::uint8_t* p, std::uint32_t offset) { std::swap(p[offset], p[offset + 1]); }
void swap32(std::uint8_t* p, std::uint32_t offset) {
    std::swap(p[offset], p[offset + 3]);
    std::swap(p[offset + 1], p[offset + 2]);
}
// The count is in values, not bytes.
void swap32Run(std::uint8_t* p, std::uint32_t offset, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) swap32(p, offset + i * 4);
}
void swap16Run(std::uint8_t* p, std::uint32_t offset, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) swap16(p, offset + i * 2);
}

// The version word once swapped: its characters reversed in memory.
bool isConverted(const std::uint8_t* archive) { return std::memcmp(archive + 4, "01-2", 4) == 0; }

// A tag without a layout of its own needs just the block header, so unknown blocks pass and are
// stepped over, and an index table may be empty.
std::uint32_t minimumSize(std::uint32_t blockTag) {
    switch (blockTag) {
    case kTagBEM1: return QPAEmitterBlock::kSize;
    case kTagBSP1: return QPABaseShapeBlock::kSize;
    case kTagESP1: return QPAExtraShapeBlock::kSize;
    case kTagETX1: return QPAExtraTextureBlock::kSize;
    case kTagSSP1: return QPAChildBlock::kSize;
    case kTagFLD1: return QPAFieldBlock::kSize;
    case kTagKFA1: return QPAKeyBlock::kSize;
    default: return kBlockHeaderSize;
    }
}

// Whether the parts of a host-order block that its own values place (key
// tables, texture tables) lie inside it.
bool variablePartsFit(std::uint32_t blockTag, const std::uint8_t* block, std::uint32_t size) {
    // Three keys need 12 + 48 = 60 bytes. The count is one byte, so the sum stays far from
    // wrapping.
    if (blockTag == kTagKFA1) return 0x0C + std::uint32_t(block[0x09]) * kCurveKeySize <= size;
    if (blockTag != kTagBSP1) return true;
    QPABaseShapeBlock shape;
    shape.mData = block;
    // The optional parts follow the fixed 0x34 bytes in order: ten floats if flagged, which moves
    // the next part to 0x5C, and then the texture animation's indices.
    std::uint32_t next = 0x34;
    if (shape.flags() & QPABaseShapeBlock::kTexCoordAnim) next += kTexCoordAnimBytes;
    if (next > size) return false;
    if (shape.textureAnimated() && next + shape.textureAnimCount() > size) return false;
    auto keysFit = [&](bool animated, std::uint16_t offset, std::uint8_t count) {
        // A table that is off or empty needs no room, whatever its offset says. The widths of
        // offset and count keep the 32-bit sum from wrapping.
        return !animated || count == 0 || std::uint32_t(offset) + std::uint32_t(count) * kColorKeySize <= size;
    };
    return keysFit(shape.primaryAnimated(), shape.primaryKeyOffset(), shape.primaryKeyCount()) &&
           keysFit(shape.envAnimated(), shape.envKeyOffset(), shape.envKeyCount());
}

// Swaps a block's values by its (already host-order) tag; false when the
// block is too short for them.
bool convertBlock(std::uint32_t blockTag, std::uint8_t* b, std::uint32_t size) {
    // Comes before the swaps, since the fixed offsets below are only inside the block once its
    // size is known to cover them.
    if (size < minimumSize(blockTag)) return false;
    switch (blockTag) {
    case kTagFLD1: swap32Run(b, 0x08, 14); break;
    case kTagBEM1:
        swap32Run(b, 0x08, 2);
        swap32Run(b, 0x10, 22);
        swap16Run(b, 0x68, 8);
        break;
    case kTagBSP1: {
        swap32(b, 0x08);
        swap32(b, 0x10);
        swap32(b, 0x14);
        swap16(b, 0x0C);
        swap16(b, 0x0E);
        swap16(b, 0x18);
        swap16(b, 0x24);
        // Has to follow the swaps above, because it reads flags and key offsets in host order, and
        // has to precede those below, which write where these values point.
        if (!variablePartsFit(blockTag, b, size)) return false;
        QPABaseShapeBlock shape;
        shape.mData = b;
        if (shape.flags() & QPABaseShapeBlock::kTexCoordAnim) swap32Run(b, 0x34, 10);
        auto swapFrames = [&](bool animated, std::uint16_t offset, std::uint8_t count) {
            if (!animated) return;
            // Only the key's frame is swapped; its colour is four single bytes.
            for (std::uint32_t k = 0; k < count; ++k) swap16(b, offset + k * kColorKeySize);
        };
        swapFrames(shape.primaryAnimated(), shape.primaryKeyOffset(), shape.primaryKeyCount());
        swapFrames(shape.envAnimated(), shape.envKeyOffset(), shape.envKeyCount());
        return true;
    }
    case kTagESP1:
        swap32Run(b, 0x08, 8);
        swap16(b, 0x28);
        swap16(b, 0x2A);
        swap32Run(b, 0x2C, 13);
        break;
    case kTagETX1: swap32Run(b, 0x08, 7); break;
    case kTagSSP1:
        swap32Run(b, 0x08, 11);
        swap32(b, 0x3C);
        swap16(b, 0x40);
        swap16(b, 0x42);
        swap16(b, 0x46);
        break;
    case kTagKFA1:
        if (!variablePartsFit(blockTag, b, size)) return false;
        // Each key is four 32-bit values, so the run is four times the key count.
        swap32Run(b, 0x0C, 4u * b[0x09]);
        break;
    // The whole rest of the block is 16-bit indices; an odd last byte is left alone.
    case kTagTDB1: swap16Run(b, 0x08, (size - kBlockHeaderSize) / 2); break;
    default: break;
    }
    return true;
}

void reportStop(const char* source, const char* what, std::uint32_t offset) {
    std::fprintf(stderr, "[QPA] %s: %s at offset 0x%x; the rest is not read\n", source, what, unsigned(offset));
}

// The resources' walk: calls `onBlock(offset, tag, size)` for each block of
// resource `index` after `onResource(index, offset)`; stops at the first block
// that is cut or shorter than its layout. Converting, each block header is
// swapped as it is reached; reading, the archive is in host order and the
// walk says where it stopped in one log line.
enum class Walk { kConvert, kRead };

template <class OnResource, class OnBlock, class OnResourceEnd>
void walkResources(const Archive& a, std::uint16_t count, Walk walk, OnResource onResource, OnBlock onBlock,
                   OnResourceEnd onResourceEnd) {
    // Only the reading pass logs, so an archive that is converted and then read reports a cut
    // once. A stop ends the whole walk, not just the current resource.
    auto stop = [walk, &a](const char* what, std::uint32_t offset) {
        if (walk == Walk::kRead) reportStop(a.source, what, offset);
    };
    std::uint32_t offset = kHeaderSize;
    for (std::uint16_t r = 0; r < count; ++r) {
        if (!a.has(offset, kResourceHeaderSize)) return stop("resource header past the end", offset);
        // The callback returns the block count, and when converting it swaps the resource header
        // first, since the count is part of it.
        const std::uint16_t blocks = onResource(r, offset);
        offset += kResourceHeaderSize;
        for (std::uint16_t i = 0; i < blocks; ++i) {
            if (!a.has(offset, kBlockHeaderSize)) return stop("block header past the end", offset);
            std::uint8_t* b = a.data + offset;
            if (walk == Walk::kConvert) {
                // Tag and size are needed in host order just below, before onBlock sees the block.
                swap32(b, 0);
                swap32(b, 4);
            }
            const std::uint32_t t = hostTag(b);
            const std::uint32_t size = qpaRead<std::uint32_t>(b, 4);
            // Also guarantees progress: a size of 0 would leave the offset on the same block.
            if (size < kBlockHeaderSize) return stop("block shorter than its header", offset);
            // Because the block ends within the archive, the offset can be advanced below without
            // passing the loaded size or wrapping.
            if (!a.has(offset, size)) return stop("block past the end", offset);
            if (!onBlock(offset, t, size)) return stop("block shorter than its layout", offset);
            offset += size;
        }
        // Reached only when every block of the resource was accepted, so a resource cut in the
        // middle is never registered.
        onResourceEnd(r);
    }
}

// The texture entries' walk, with the same rules.
template <class OnEntry>
void walkTextures(const Archive& a, std::uint32_t offset, std::uint16_t count, Walk walk, OnEntry onEntry) {
    auto stop = [walk, &a](const char* what, std::uint32_t at) {
        if (walk == Walk::kRead) reportStop(a.source, what, at);
    };
    for (std::uint16_t i = 0; i < count; ++i) {
        constexpr std::uint32_t kMinimum = kTextureImageOffset + sizeof(QUTImageHeader);
        // Eight bytes are enough to read the size; the full entry is checked once that is known.
        if (!a.has(offset, 8)) return stop("texture entry past the end", offset);
        std::uint8_t* e = a.data + offset;
        if (walk == Walk::kConvert) {
            swap32(e, 0);
            swap32(e, 4);
        }
        const std::uint32_t size = qpaRead<std::uint32_t>(e, 4);
        if (size < kMinimum) return stop("texture entry shorter than its header", offset);
        if (!a.has(offset, size)) return stop("texture entry past the end", offset);
        onEntry(offset, size);
        offset += size;
    }
}

void convertTexture(std::uint8_t* entry) {
    std::uint8_t* image = entry + kTextureImageOffset;
    // The mark keeps a header that is already swapped from being swapped back. Only header values
    // change here; image and palette data stay as they are.
    if (image[offsetof(QUTImageHeader, mark)] == QUTImageHeader::kConverted) return;
    image[offsetof(QUTImageHeader, mark)] = QUTImageHeader::kConverted;
    swap16(image, offsetof(QUTImageHeader, width));
    swap16(image, offsetof(QUTImageHeader, height));
    swap16(image, offsetof(QUTImageHeader, paletteCount));
    swap32(image, offsetof(QUTImageHeader, paletteOffset));
    swap16(image, offsetof(QUTImageHeader, lodBias));
    swap32(image, offsetof(QUTImageHeader, imageOffset));
}

// What one resource's blocks give while it is read.
struct ResourceBuild {
    // Collects one resource between its header and its last block. The capacities are the counts
    // from the header and match the lengths of the pointer arrays made for it.
    QPAResource* resource = nullptr;
    std::uint8_t fieldCapacity = 0;
    std::uint8_t keyCapacity = 0;
    bool extraFields = false;
};

template <class T>
T* make(QKRHeap* heap) {
    return new (heap, 4) T();
}

bool readBlock(ResourceBuild& build, std::uint32_t blockTag, std::uint8_t* b, std::uint32_t size, QKRHeap* heap) {
    // The same tests as in conversion, so reading refuses the block where conversion stopped. They
    // are also needed on their own, as a buffer that is already converted skips convert's walk.
    if (size < minimumSize(blockTag) || !variablePartsFit(blockTag, b, size)) return false;
    QPAResource* res = build.resource;
    switch (blockTag) {
    case kTagBEM1: {
        auto* block = make<QPAEmitterBlock>(heap);
        block->mData = b;
        // A later block of the same kind replaces this pointer, so the last one in the resource
        // counts.
        res->mEmitter = block;
        break;
    }
    case kTagBSP1: {
        auto* block = make<QPABaseShapeBlock>(heap);
        block->mData = b;
        std::uint32_t next = 0x34;
        if (block->flags() & QPABaseShapeBlock::kTexCoordAnim) {
            block->mTexCoordAnim = reinterpret_cast<const float*>(b + 0x34);
            next += kTexCoordAnimBytes;
        }
        // Points at 0x5C when the ten floats are present and at 0x34 when they are not.
        if (block->textureAnimated()) block->mTextureAnim = b + next;
        // Passed on as the last frame, not as a count, so a length of 30 makes tables of 31
        // colours.
        const int last = block->colorAnimLength();
        if (block->primaryAnimated())
            block->mPrimaryTable =
                QPABaseShapeBlock::makeColorTable(b + block->primaryKeyOffset(), block->primaryKeyCount(), last, heap);
        if (block->envAnimated())
            block->mEnvTable =
                QPABaseShapeBlock::makeColorTable(b + block->envKeyOffset(), block->envKeyCount(), last, heap);
        res->mBaseShape = block;
        break;
    }
    case kTagESP1: {
        auto* block = make<QPAExtraShapeBlock>(heap);
        block->mData = b;
        block->computeSlopes();
        res->mExtraShape = block;
        break;
    }
    case kTagETX1: {
        auto* block = make<QPAExtraTextureBlock>(heap);
        block->mData = b;
        res->mExtraTexture = block;
        break;
    }
    case kTagSSP1: {
        auto* block = make<QPAChildBlock>(heap);
        block->mData = b;
        res->mChild = block;
        break;
    }
    case kTagFLD1: {
        // A block beyond the header's count has no slot in mFields. It is noted and skipped, and
        // the walk goes on with the next block.
        if (res->mFieldCount >= build.fieldCapacity) {
            build.extraFields = true;
            break;
        }
        auto* block = make<QPAFieldBlock>(heap);
        block->mData = b;
        block->init(heap);
        res->mFields[res->mFieldCount++] = block;
        break;
    }
    case kTagKFA1: {
        // Surplus key blocks set the same flag as surplus fields, so one message covers both.
        if (res->mKeyCount >= build.keyCapacity) {
            build.extraFields = true;
            break;
        }
        auto* block = make<QPAKeyBlock>(heap);
        block->mData = b;
        block->mKeys = b + 0x0C;
        res->mKeys[res->mKeyCount++] = block;
        break;
    }
    case kTagTDB1:
        res->mTextureTable = reinterpret_cast<const std::uint16_t*>(b + kBlockHeaderSize);
        // The count is kept in one byte: 300 indices are limited to 255, where a plain cast would
        // leave 44.
        res->mTextureTableCount = std::uint8_t(std::min<std::uint32_t>((size - kBlockHeaderSize) / 2, 255));
        break;
    default: break;
    }
    return true;
}

// Whether a resource read whole can be used: one of each block it cannot do
// without, and a volume function for its volume kind.
bool finishResource(QPAResource* res, const char* source) {
    // The one case that rejects a resource; the checks below only log. With both blocks absent the
    // message names BEM1 alone.
    if (!res->mEmitter || !res->mBaseShape) {
        std::fprintf(stderr, "[QPA] %s, resource %u: no %s block; not registered\n", source, unsigned(res->mUserIndex),
                     res->mEmitter ? "BSP1" : "BEM1");
        return false;
    }
    if (res->mEmitter->volumeKind() >= QPAEmitterBlock::kVolumeCount)
        std::fprintf(stderr, "[QPA] %s, resource %u: volume kind %u has no shape; particles start at the origin\n",
                     source, unsigned(res->mUserIndex), unsigned(res->mEmitter->volumeKind()));
    for (std::uint8_t i = 0; i < res->mFieldCount; ++i) {
        if (!res->mFields[i]->mField) {
            std::fprintf(stderr, "[QPA] %s, resource %u: field kind %u is not known; no field made\n", source,
                         unsigned(res->mUserIndex), unsigned(res->mFields[i]->kind()));
            // One line per resource is enough, however many of its fields have an unknown kind.
            break;
        }
    }
    return true;
}

} // namespace

void qpaChooseVolume(QPAEmitterBlock* block);

// False means that the size or magic did not fit and nothing was changed. True covers a buffer
// converted earlier and one whose walk stopped early, so it does not promise that each entry was
// reached.
bool QPAResourceLoader::convert(std::uint8_t* archive, std::uint32_t size) {
    const Archive a{archive, size, "archive"};
    if (!a.has(0, kHeaderSize) || readBE32(archive) != kMagic) return false;
    if (isConverted(archive)) return true;
    // Swapping the version word is what marks the buffer, and it happens before the walks, so a
    // buffer whose walk stops early still counts as converted.
    swap32(archive, 4);
    swap16(archive, 8);
    swap16(archive, 10);
    swap32(archive, 12);
    const std::uint16_t resources = qpaRead<std::uint16_t>(archive, 8);
    walkResources(
        a, resources, Walk::kConvert,
        [&](std::uint16_t, std::uint32_t offset) {
            // Both header halves are swapped before the block count is read from the second; the
            // single bytes behind them need no swap.
            swap16(archive, offset);
            swap16(archive, offset + 2);
            return qpaRead<std::uint16_t>(archive, offset + 2);
        },
        [&](std::uint32_t offset, std::uint32_t blockTag, std::uint32_t blockSize) {
            return convertBlock(blockTag, archive + offset, blockSize);
        },
        [](std::uint16_t) {});
    // Starts from the offset in the archive header, not from where the resources ended, so a cut
    // resource does not keep the textures from being converted.
    walkTextures(a, qpaRead<std::uint32_t>(archive, 12), qpaRead<std::uint16_t>(archive, 10), Walk::kConvert,
                 [&](std::uint32_t offset, std::uint32_t) { convertTexture(archive + offset); });
    return true;
}

void QPAResourceLoader::loadArchive(QPAResourceManager* manager, std::uint8_t* archive, std::uint32_t size) {
    const Archive a{archive, size, manager->getSource()};
    QKRHeap* heap = manager->getHeap();
    const std::uint16_t resources = qpaRead<std::uint16_t>(archive, 8);
    const std::uint16_t textures = qpaRead<std::uint16_t>(archive, 10);
    manager->mResources = new (heap, 4) QPAResource*[resources ? resources : 1];
    manager->mTextures = new (heap, 4) QPATexture*[textures ? textures : 1];
    // Set before the walk because registerResource compares against it and drops what does not
    // fit.
    manager->mResourceCapacity = resources;
    manager->mTextureCapacity = textures;

    // Shared by the three callbacks below through their captures: the first fills it, the second
    // adds blocks, the third finishes the resource.
    ResourceBuild build;
    bool extraBlocksNoted = false;
    walkResources(
        a, resources, Walk::kRead,
        [&](std::uint16_t, std::uint32_t offset) {
            const std::uint8_t* h = archive + offset;
            // A fresh value for each resource, so neither capacities nor the surplus flag carry
            // over from the one before.
            build = ResourceBuild{};
            build.resource = make<QPAResource>(heap);
            QPAResource* res = build.resource;
            res->mUserIndex = qpaRead<std::uint16_t>(h, 0);
            build.fieldCapacity = h[4];
            build.keyCapacity = h[5];
            res->mHeaderByte6 = h[6];
            // With a count of 0 no array is made; readBlock's capacity test then keeps the missing
            // array from being written.
            if (build.fieldCapacity) res->mFields = new (heap, 4) QPAFieldBlock*[build.fieldCapacity];
            if (build.keyCapacity) res->mKeys = new (heap, 4) QPAKeyBlock*[build.keyCapacity];
            return qpaRead<std::uint16_t>(h, 2);
        },
        [&](std::uint32_t offset, std::uint32_t blockTag, std::uint32_t blockSize) {
            return readBlock(build, blockTag, archive + offset, blockSize, heap);
        },
        [&](std::uint16_t) {
            QPAResource* res = build.resource;
            // Noted once per archive, for the first resource concerned.
            if (build.extraFields && !extraBlocksNoted) {
                std::fprintf(stderr, "[QPA] %s, resource %u: more field or key blocks than its header counts\n",
                             a.source, unsigned(res->mUserIndex));
                extraBlocksNoted = true;
            }
            // A refused resource is merely left out, and the walk continues with the next one.
            if (!finishResource(res, a.source)) return;
            // Follows finishResource, which has shown that the emitter block exists. Registration
            // comes last, so the manager only lists resources whose volume is chosen and whose
            // init has run.
            qpaChooseVolume(res->mEmitter);
            res->init(heap);
            manager->registerResource(res);
        });

    walkTextures(a, qpaRead<std::uint32_t>(archive, 12), textures, Walk::kRead,
                 [&](std::uint32_t offset, std::uint32_t s) {
                     manager->registerTexture(new (heap, 4) QPATexture(archive + offset, s, heap));
                 });
}

void QPAResourceLoader::load(QPAResourceManager* manager, std::uint8_t* archive, std::uint32_t size) {
    // Must come first, since the version test reads bytes 4 to 7 and the log lines below assume a
    // full header.
    if (!archive || size < kHeaderSize) {
        std::fprintf(stderr, "[QPA] %s: shorter than its header; no effect of it is read\n", manager->getSource());
        return;
    }
    // The result is not needed: after a refusal the version word is still unswapped, and the test
    // below looks at that word itself.
    convert(archive, size);
    // Only this version reads as converted; another is swapped but not read.
    if (!isConverted(archive)) {
        std::fprintf(stderr, "[QPA] %s: not a particle archive of version 2-10; no effect of it is read\n",
                     manager->getSource());
        return;
    }
    loadArchive(manager, archive, size);
}
