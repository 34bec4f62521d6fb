// The readers of message tables and colour tables. They promote the resource
// first; after that every header and block field is a host-order word.
#include <cstdio>
#include <cstring>

#include "QSystem/QMessage/QMSResource.h"

namespace QMessage {

namespace {

// Copying the bytes avoids an unaligned read.
std::uint32_t host32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Returns false so that a reader can report and refuse in one statement.
bool refuseTable(const char* what, const char* why) {
    std::printf("[PC Port] QMessage: %s refused: %s\n", what, why);
    return false;
}

// The header fields every reader checks; false when the resource does not
// promote.
bool promoteAndSkipHeader(const void** cursor, std::uint32_t* blockCount, std::uint32_t available) {
    // Promotion works on the resource in place, so the caller's memory must be writable despite
    // the const cursor.
    auto* base = static_cast<std::uint8_t*>(const_cast<void*>(*cursor));
    // The cursor and the block count change only after both checks pass.
    if (!promoteMessageResource(base, available) || !isConvertedResourceSound(base, available)) return false;
    *blockCount = host32(base + 12);
    *cursor = base + kHeaderSize;
    return true;
}

// Reports a block's size and moves the cursor past it.
const std::uint8_t* takeBlock(const void** cursor, std::uint32_t* blockSize) {
    // The size at offset 4 counts from the tag, so it includes the 8 bytes of tag and size. Adding
    // it to the block's start lands on the next block.
    const auto* block = static_cast<const std::uint8_t*>(*cursor);
    *blockSize = host32(block + 4);
    *cursor = block + *blockSize;
    return block;
}

} // namespace

// Checks one message table's header and, unless only the header is wanted, adds a resource that
// the following readBlock calls fill in.
bool TParse::readHeader(const void** cursor, std::uint32_t* blockCount, std::uint32_t flags) {
    const auto* base = static_cast<const std::uint8_t*>(*cursor);
    *blockCount = 0;
    // Clearing this first means that after a refusal, or a header-only pass, readBlock has no
    // resource to write to.
    mCurrent = nullptr;
    if (!promoteAndSkipHeader(cursor, blockCount, mAvailable)) return false;
    if (host32(base) != kMagicMessage || host32(base + 4) != kTypeMessage) {
        *blockCount = 0;
        return refuseTable("message table", "not MESG/bmg1");
    }
    const std::uint8_t encoding = base[16];
    // An encoding of 0 fits any container. The first other value sets the container's encoding,
    // and later tables must match it.
    if (encoding != 0) {
        if (mContainer->getEncoding() != 0 && mContainer->getEncoding() != encoding)
            return refuseTable("message table", "its encoding differs from the loaded tables'");
        mContainer->setEncoding(encoding);
    }
    if (flags & kParseHeaderOnly) return true;
    TResourceContainer::TCResource& resources = mContainer->getResources();
    TResource* resource = resources.createResource();
    // With kParseMayReplace the parse goes on without a resource; the blocks are then walked but
    // not stored.
    if (!resource) return (flags & kParseMayReplace) != 0;
    resources.append(resource);
    // The resource points into the caller's buffer, which must stay in place as long as the
    // resource is used.
    resource->mHeader = base;
    mCurrent = resource;
    return true;
}

bool TParse::readBlock(const void** cursor, std::uint32_t* blockSize, std::uint32_t flags) {
    const std::uint8_t* block = takeBlock(cursor, blockSize);
    const std::uint32_t tag = host32(block);
    const char* content = reinterpret_cast<const char*>(block + 8);
    // With nothing to fill, the block is only judged by its tag.
    if (!mCurrent)
        return tag == kBlockInf1 || tag == kBlockMid1 || tag == kBlockStr1 || tag == kBlockDat1 ||
               (flags & kParseSkipUnknown);
    switch (tag) {
    case kBlockInf1: mCurrent->mInf1 = block; return true;
    case kBlockMid1: mCurrent->mMid1 = block; return true;
    // This pointer skips the 8-byte block header, while mInf1 and mMid1 keep the block's start.
    case kBlockStr1: mCurrent->mStr1 = block + 8; return true;
    case kBlockDat1:
        mCurrent->mTextBase = content;
        // One past the block's last byte, the limit for reads of this text.
        mCurrent->mTextEnd = reinterpret_cast<const char*>(block) + *blockSize;
        if (flags & kParseReplaceGroup) {
            const std::uint16_t group = mCurrent->getGroup();
            // The new table replaces the others of its group. The next link is read before the
            // resource is destroyed, and the current one is spared.
            for (TResource* r = mContainer->getFirstResource(); r;) {
                TResource* next = r->mNext;
                if (r != mCurrent && r->getGroup() == group) {
                    mContainer->getResources().remove(r);
                    mContainer->getResources().destroyResource(r);
                }
                r = next;
            }
        }
        return true;
    default: return (flags & kParseSkipUnknown) != 0;
    }
}

// The size bounds the header check during this call; afterwards the limit goes back to the largest
// value, which is what a direct parse uses.
bool TParse::parseResource(void* resource, std::uint32_t size, std::uint32_t flags) {
    mAvailable = size;
    const void* cursor = resource;
    const bool ok = parse(&cursor, flags);
    mAvailable = 0xFFFFFFFFu;
    return ok;
}

bool TParse_color::readHeader(const void** cursor, std::uint32_t* blockCount, std::uint32_t flags) {
    const auto* base = static_cast<const std::uint8_t*>(*cursor);
    *blockCount = 0;
    if (!promoteAndSkipHeader(cursor, blockCount, mAvailable)) return false;
    if (host32(base) != kMagicColour || host32(base + 4) != kTypeColour) {
        *blockCount = 0;
        return refuseTable("colour table", "not MGCL/bmc1");
    }
    // A container holds one colour table, and a second is accepted only with kParseMayReplace.
    if (mContainer->mColourHeader && !(flags & kParseMayReplace)) {
        *blockCount = 0;
        return refuseTable("colour table", "the container has one already");
    }
    mContainer->mColourHeader = base;
    // The old block belonged to the previous table, so it is dropped until this table's own CLT1
    // arrives.
    mContainer->mClt1 = nullptr;
    return true;
}

bool TParse_color::readBlock(const void** cursor, std::uint32_t* blockSize, std::uint32_t flags) {
    const std::uint8_t* block = takeBlock(cursor, blockSize);
    if (host32(block) == kBlockClt1) {
        // The entries need the count and the first colour's place at least.
        if (*blockSize < 12) return refuseTable("colour table", "CLT1 shorter than its header");
        mContainer->mClt1 = block;
        return true;
    }
    // An unknown block counts as a failure unless the flag allows it, though the cursor has
    // already moved past it.
    return (flags & kParseSkipUnknownClt) != 0;
}

bool TParse_color::parseResource(void* resource, std::uint32_t size, std::uint32_t flags) {
    mAvailable = size;
    const void* cursor = resource;
    const bool ok = parse(&cursor, flags);
    mAvailable = 0xFFFFFFFFu;
    return ok;
}

} // namespace QMessage
