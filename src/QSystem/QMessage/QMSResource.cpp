// Promotion of message and colour tables to host order, and the lookups over
// a container's tables. Every load of the resources goes through memcpy:
// INF1 entries of odd sizes leave their fields unaligned.
#include "QSystem/QMessage/QMSResource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "pc_port/platform/bytes.h"

namespace QMessage {

namespace {

// Converts the INF1 and MID1 tables of a loaded message resource from big-endian to host order in
// place, then answers text, index and colour queries from the converted bytes. Promotion walks the
// blocks twice, first to check and then to convert, and the swapped magic marks a resource as
// done. TResource reads counts, entry offsets and ids through its block pointers, so promotion has
// to come before those lookups. The container keeps its resources in a doubly linked list that
// owns them, and holds the colour table and the encoding they share.
constexpr std::uint32_t kSearchByHalving = 16; // search modes above 15
// Cannot be mistaken for a real index: the id count is a 16-bit field, so the largest index a
// search can return is 65534.
constexpr std::uint32_t kNoMessage = 0xFFFF;

std::uint32_t loadHost32(const void* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint16_t loadHost16(const void* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void storeHost32(void* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
void storeHost16(void* p, std::uint16_t v) { std::memcpy(p, &v, 2); }

// Turns a big-endian field into host order where it lies.
void swap32InPlace(std::uint8_t* p) { storeHost32(p, pcplat::read_be32(p)); }
void swap16InPlace(std::uint8_t* p) { storeHost16(p, pcplat::read_be16(p)); }

// Logs the reason with the offending value and returns false, so that a check can refuse and leave
// in one statement.
bool refuse(const char* why, std::uint32_t value) {
    std::printf("[promoteMessageResource] refused: %s (%u)\n", why, value);
    return false;
}

bool verbose() { return std::getenv("ZIBBET_VERBOSE") != nullptr; }

// The checks of one block's content, on the file's big-endian fields.
bool checkInf1(const std::uint8_t* block, std::uint32_t blockSize) {
    // The 16 bytes are the header that the entries follow; the fields at 8 and 10 are not read
    // until it is known to be there.
    if (blockSize < 16) return refuse("INF1 block shorter than its header", blockSize);
    const std::uint32_t count = pcplat::read_be16(block + 8);
    const std::uint32_t entrySize = pcplat::read_be16(block + 10);
    if (verbose()) std::printf("[promoteMessageResource] INF1 count=%d, entrySize=%d\n", int(count), int(entrySize));
    // Each entry starts with a 4-byte text offset. With an entry size of 2 the swaps in
    // convertInf1 would overlap, the second one scrambling half of what the first had converted.
    if (entrySize < 4) return refuse("INF1 entry size below 4", entrySize);
    // The sum cannot wrap in 32 bits: both factors come from 16-bit fields, and 65535 * 65535 + 16
    // is 4294836241. For example, 10 entries of 12 bytes need a block of at least 136 bytes.
    if (blockSize < 16 + count * entrySize) return refuse("INF1 entries run past their block", count);
    return true;
}

bool checkMid1(const std::uint8_t* block, std::uint32_t blockSize) {
    if (blockSize < 16) return refuse("MID1 block shorter than its header", blockSize);
    const std::uint32_t count = pcplat::read_be16(block + 8);
    if (blockSize < 16 + 4 * count) return refuse("MID1 ids run past their block", count);
    return true;
}

void convertInf1(std::uint8_t* block) {
    // The header fields go first because the loop below takes its count and stride from them in
    // host order.
    swap16InPlace(block + 8);
    swap16InPlace(block + 10);
    swap16InPlace(block + 12);
    const std::uint32_t count = loadHost16(block + 8);
    const std::uint32_t entrySize = loadHost16(block + 10);
    const bool talk = verbose();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t* entry = block + 16 + i * entrySize;
        // Taken before the swap, so the log shows the file's bytes as the host reads them: 00 00
        // 00 10 prints as 0x10000000 on a little-endian machine.
        const std::uint32_t original = loadHost32(entry);
        swap32InPlace(entry);
        if (talk && i < 5) std::printf("  Entry %d: original offset=0x%08x\n", int(i), original);
    }
}

void convertMid1(std::uint8_t* block) {
    // Only the count and the ids are swapped. Bytes 10 and 11, the search mode and the id format,
    // are single bytes and have no order to change.
    swap16InPlace(block + 8);
    const std::uint32_t count = loadHost16(block + 8);
    for (std::uint32_t i = 0; i < count; ++i) swap32InPlace(block + 16 + 4 * i);
}

// Every block is checked before anything is converted: a resource refused
// anywhere stays exactly as it was loaded, so a later parse never takes a
// half-converted resource for a promoted one.
bool checkBlocks(const std::uint8_t* base, std::uint32_t total, std::uint32_t count) {
    std::uint32_t at = kHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Testing at > total first keeps total - at from wrapping below zero. The 8 bytes are the
        // tag and size that each block begins with.
        if (at > total || total - at < 8) return refuse("block header past the resource's end", i);
        const std::uint8_t* block = base + at;
        const std::uint32_t size = pcplat::read_be32(block + 4);
        // A size below 8 could stall the walk, since a size of 0 would visit the same block again.
        // The upper limit keeps at from passing total.
        if (size < 8 || size > total - at) return refuse("block size out of range", size);
        const std::uint32_t tag = pcplat::read_be32(block);
        if (tag == kBlockInf1 && !checkInf1(block, size)) return false;
        // Blocks with other tags are accepted on their size alone, and convertBlocks swaps nothing
        // in them beyond the tag and size.
        if (tag == kBlockMid1 && !checkMid1(block, size)) return false;
        at += size;
    }
    return true;
}

// Relies on checkBlocks having accepted the same bytes and count, as it repeats none of the range
// tests.
void convertBlocks(std::uint8_t* base, std::uint32_t count) {
    std::uint32_t at = kHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t* block = base + at;
        // The size is read while still big-endian and kept in a local, because the step to the
        // next block needs it after the field has been overwritten.
        const std::uint32_t size = pcplat::read_be32(block + 4);
        storeHost32(block + 4, size);
        swap32InPlace(block);
        const std::uint32_t tag = loadHost32(block);
        if (tag == kBlockInf1) convertInf1(block);
        if (tag == kBlockMid1) convertMid1(block);
        at += size;
    }
}

// True means that nothing stands in the way of parsing, not that a conversion took place: bytes
// with another magic also give true. False comes from a null pointer or a failed check, and in
// both cases no byte has been changed.
bool promote(void* resource, std::uint32_t available) {
    if (!resource) return false;
    auto* base = static_cast<std::uint8_t*>(resource);
    if (available < 4) return refuse("resource shorter than its magic", available);
    // Promoted already (the magic's bytes are swapped now), or no message
    // resource at all: nothing to convert.
    if (std::memcmp(base, "MESG", 4) != 0 && std::memcmp(base, "MGCL", 4) != 0) return true;
    if (available < kHeaderSize) return refuse("resource shorter than its header", available);
    // Both values are read before any store, and checkBlocks and convertBlocks work from these
    // locals, so the header can be rewritten between the two walks.
    const std::uint32_t total = pcplat::read_be32(base + 8);
    const std::uint32_t count = pcplat::read_be32(base + 12);
    if (total < kHeaderSize) return refuse("total size below the header", total);
    if (total > available) return refuse("total size past the loaded bytes", total);
    if (count < 1 || count > kMaxBlocks) return refuse("block count out of range", count);
    if (!checkBlocks(base, total, count)) return false;
    storeHost32(base + 8, total);
    storeHost32(base + 12, count);
    // Swapping the magic is what makes a second call return early. Without it the second call
    // would read host-order fields as big-endian.
    swap32InPlace(base);
    swap32InPlace(base + 4);
    convertBlocks(base, count);
    return true;
}

// The same rules over a converted resource's host-order fields.
bool checkConverted(const std::uint8_t* base, std::uint32_t available) {
    // The magic is not examined here, so the caller must already know that the resource has been
    // converted.
    if (available < kHeaderSize) return refuse("resource shorter than its header", available);
    const std::uint32_t total = loadHost32(base + 8);
    const std::uint32_t count = loadHost32(base + 12);
    if (total < kHeaderSize || total > available) return refuse("converted total size out of range", total);
    if (count < 1 || count > kMaxBlocks) return refuse("converted block count out of range", count);
    std::uint32_t at = kHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at > total || total - at < 8) return refuse("block header past the resource's end", i);
        const std::uint8_t* block = base + at;
        const std::uint32_t size = loadHost32(block + 4);
        if (size < 8 || size > total - at) return refuse("block size out of range", size);
        const std::uint32_t tag = loadHost32(block);
        if (tag == kBlockInf1 && (size < 16 || loadHost16(block + 10) < 4 ||
                                  size < 16 + std::uint32_t(loadHost16(block + 8)) * loadHost16(block + 10)))
            return refuse("converted INF1 out of range", size);
        if (tag == kBlockMid1 && (size < 16 || size < 16 + 4 * std::uint32_t(loadHost16(block + 8))))
            return refuse("converted MID1 out of range", size);
        at += size;
    }
    return true;
}

} // namespace

// With the largest possible limit, the test of the total size against the loaded bytes cannot
// fail. The header's own total then bounds the walk, and the caller must have that many bytes in
// memory.
bool promoteMessageResource(void* resource) { return promote(resource, 0xFFFFFFFFu); }

bool promoteMessageResource(void* resource, std::uint32_t available) { return promote(resource, available); }

bool isConvertedResourceSound(const void* resource, std::uint32_t available) {
    return resource && checkConverted(static_cast<const std::uint8_t*>(resource), available);
}

namespace {

bool neverLead(int) { return false; }
bool alwaysLead(int) { return true; }
// Expects the byte as 0 to 255. A negative value from a signed char, such as -127 for 0x81, would
// not count as a lead byte. The gap from 0xA0 to 0xDF holds the single-byte half-width katakana.
bool shiftJisLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

} // namespace

// An encoding without a case of its own is treated as single-byte text.
LeadByteTest leadByteTestFor(std::uint8_t encoding) {
    switch (Encoding(encoding)) {
    case Encoding::TwoByte: return alwaysLead;
    case Encoding::ShiftJIS: return shiftJisLead;
    default: return neverLead;
    }
}

// ---- TResource -------------------------------------------------------------

std::uint16_t TResource::getGroup() const { return mInf1 ? loadHost16(mInf1 + 12) : 0; }
std::uint16_t TResource::getMessageCount() const { return mInf1 ? loadHost16(mInf1 + 8) : 0; }
std::uint16_t TResource::getEntrySize() const { return mInf1 ? loadHost16(mInf1 + 10) : 0; }

// The stride is the resource's own entry size, so fields after the offset may differ in number
// between resources. Those fields stay in file order, as promotion swaps just the first 4 bytes of
// an entry.
const std::uint8_t* TResource::getEntry(std::uint16_t index) const {
    if (!mInf1 || index >= getMessageCount()) return nullptr;
    return mInf1 + 16 + std::uint32_t(index) * getEntrySize();
}

TextSpan TResource::getText(std::uint16_t index) const {
    const std::uint8_t* entry = getEntry(index);
    if (!entry) return {};
    const std::uint32_t offset = loadHost32(entry);
    // An offset equal to the text's length is refused as well, so an accepted span holds at least
    // one byte.
    if (!mTextBase || offset >= std::uint32_t(mTextEnd - mTextBase)) {
        std::printf("[PC Port] QMessage: message %u of group %u: text offset 0x%x outside DAT1; refused\n",
                    unsigned(index), unsigned(getGroup()), offset);
        return {};
    }
    // The span runs to the end of the whole text block, not of this message, so a reader has to
    // find the message's end itself.
    return {mTextBase + offset, mTextEnd};
}

namespace {

// The ID a format searches for, and whether the two ids fit it.
bool composeMessageID(std::uint8_t format, std::uint32_t mainId, std::uint32_t subId, std::uint32_t& id, bool& valid) {
    switch (format) {
    case 0:
        id = mainId;
        valid = subId == 0;
        return true;
    case 1:
        // The main id takes the upper bits and the sub id the lower 8: main 3 and sub 5 give 3 *
        // 256 + 5 = 773. Formats 2 and 3 do the same with 16 and 24 lower bits.
        id = mainId * 256 + (subId & 0xFF);
        // An id pair too large for the format still yields a truncated id; valid is what tells the
        // two apart.
        valid = mainId < 0x1000000 && subId < 256;
        return true;
    case 2:
        id = mainId * 65536 + (subId & 0xFFFF);
        valid = mainId < 0x10000 && subId < 0x10000;
        return true;
    case 3:
        id = mainId * 0x1000000 + (subId & 0xFFFFFF);
        valid = mainId < 256 && subId < 0x1000000;
        return true;
    case 4:
        id = subId;
        valid = mainId == 0;
        return true;
    default: valid = false; return false;
    }
}

} // namespace

// Returns the index of the first matching id, or kNoMessage. The search runs even when the pair
// does not fit the format, so sub id 256 in format 1 looks up sub id 0 and reports the misfit
// through valid alone.
std::uint16_t TResource::findIndexByMessageID(std::uint32_t mainId, std::uint32_t subId, bool* valid) const {
    bool fits = false;
    std::uint32_t wanted = 0;
    const bool known = mMid1 && composeMessageID(mMid1[11], mainId, subId, wanted, fits);
    if (valid) *valid = fits;
    // An id of all ones is never looked up, even if the table contains it.
    if (!known || wanted == 0xFFFFFFFFu) return kNoMessage;
    const std::uint32_t count = loadHost16(mMid1 + 8);
    const std::uint8_t* ids = mMid1 + 16;
    auto idAt = [&](std::uint32_t i) { return loadHost32(ids + 4 * i); };
    // Halving needs ids in ascending order. With 10, 20, 30 and a wanted 20, the range shrinks
    // from 0..3 to 0..1 to 1..1 and index 1 is returned.
    if (mMid1[10] >= kSearchByHalving) {
        std::uint32_t lo = 0, hi = count;
        while (lo < hi) {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (idAt(mid) < wanted)
                lo = mid + 1;
            else
                hi = mid;
        }
        // When all ids are smaller, lo ends at count; testing that first avoids a read past the
        // table.
        return lo < count && idAt(lo) == wanted ? std::uint16_t(lo) : kNoMessage;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        if (idAt(i) == wanted) return std::uint16_t(i);
    return kNoMessage;
}

// ---- TResourceContainer ----------------------------------------------------

TResourceContainer::TCResource::~TCResource() {
    // remove moves mHead on to the next node, which is what ends the loop, and it must come before
    // the delete because it reads the node's links.
    while (TResource* r = mHead) {
        remove(r);
        destroyResource(r);
    }
}

// A full heap answers none: the reader then refuses the table (or, asked to,
// reads it without a record) instead of building one on nothing.
TResource* TResourceContainer::TCResource::createResource() { return new (std::nothrow) TResource(); }

// Does not unlink, so a listed resource must go through remove first.
void TResourceContainer::TCResource::destroyResource(TResource* resource) { delete resource; }

// From here on the list owns the resource and deletes it in its destructor. Appending keeps load
// order, which findResourceByGroup depends on when groups repeat.
void TResourceContainer::TCResource::append(TResource* resource) {
    resource->mPrev = mTail;
    resource->mNext = nullptr;
    if (mTail)
        mTail->mNext = resource;
    else
        mHead = resource;
    mTail = resource;
}

// The resource must be in this list. One with both links null is taken for the sole node, and
// mHead and mTail are both cleared.
void TResourceContainer::TCResource::remove(TResource* resource) {
    if (resource->mPrev)
        resource->mPrev->mNext = resource->mNext;
    else
        mHead = resource->mNext;
    if (resource->mNext)
        resource->mNext->mPrev = resource->mPrev;
    else
        mTail = resource->mPrev;
    resource->mNext = resource->mPrev = nullptr;
}

int TResourceContainer::TCResource::getCount() const {
    int n = 0;
    for (TResource* r = mHead; r; r = r->mNext) ++n;
    return n;
}

// The earliest appended resource wins when two share a group. A resource without INF1 reports
// group 0 and can match a search for it.
TResource* TResourceContainer::findResourceByGroup(std::uint16_t group) const {
    for (TResource* r = getFirstResource(); r; r = r->mNext)
        if (r->getGroup() == group) return r;
    return nullptr;
}

// Sets the encoding and its lead-byte test together so that they cannot disagree.
void TResourceContainer::setEncoding(std::uint8_t encoding) {
    mEncoding = encoding;
    mLeadByteTest = leadByteTestFor(encoding);
}

bool TResourceContainer::getColour(std::uint32_t index, std::uint8_t rgba[4]) const {
    // Index 0 is never looked up. On false, rgba is left as the caller had it.
    if (!mClt1 || index == 0) return false;
    // The count stays in file order; the entries must also lie in the block.
    const std::uint32_t count = pcplat::read_be16(mClt1 + 8);
    const std::uint32_t blockSize = loadHost32(mClt1 + 4);
    // In a block of 32 bytes, index 4 ends exactly at 12 + 16 + 4 = 32 and is accepted, while
    // index 5 would end at 36 and is refused.
    if (index >= count || 12 + 4 * std::uint64_t(index) + 4 > blockSize) return false;
    std::memcpy(rgba, mClt1 + 12 + 4 * index, 4);
    return true;
}

} // namespace QMessage
