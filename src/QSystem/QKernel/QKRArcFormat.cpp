/*
 * Validates RARC archive images and turns them from disc byte order into host order in place. The
 * check reads an image in either order without changing it, and refuses one whose tables, names or
 * file ranges leave their bounds; lesser oddities are merely logged. The conversion follows the
 * stored offsets and counts without testing them, so the check has to come first. The name hash is
 * shared by the check and the lookups.
 */
#include "QSystem/QKernel/QKRArcFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "QSystem/QKernel/QKRLog.h"

namespace QKRArcFormat {

namespace {

uint32_t bswap32(uint32_t v) { return __builtin_bswap32(v); }
uint16_t bswap16(uint16_t v) { return __builtin_bswap16(v); }

// Reads the image's words in either byte order.
struct Reader {
    const uint8_t* base;
    bool swap;
    uint32_t u32(uint64_t at) const {
        uint32_t v;
        std::memcpy(&v, base + at, 4);
        return swap ? bswap32(v) : v;
    }
    uint16_t u16(uint64_t at) const {
        uint16_t v;
        std::memcpy(&v, base + at, 2);
        return swap ? bswap16(v) : v;
    }
};

// Half-open range: `end` is the first byte past the region.
struct Region {
    uint64_t start, end;
    const char* name;
};

// A NUL inside the string table at or after `offset`.
bool terminated(const uint8_t* strings, uint32_t size, uint32_t offset) {
    // The offset test comes first because `size - offset` would wrap around for an offset past the
    // end.
    return offset < size && std::memchr(strings + offset, 0, size - offset) != nullptr;
}

bool refuse(const char* what, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The constant false lets check() log and return in one statement. Messages longer than 255
// characters are cut.
bool refuse(const char* what, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    QKRLogf("[QKRArchive] %s refused: %s", what, text);
    return false;
}

// What a checked image holds that no lookup uses as it is: file entries
// that no directory lists (at the least: a count enlarged by damage reads the
// bytes after the table as such entries), and among the listed ones those
// whose hash is not their name's (a lookup by name passes them by) or that
// are marked neither file nor folder, or both.
struct Oddities {
    uint64_t loose = 0, hashes = 0, kinds = 0;
};

void noteListedEntry(const Reader& r, const uint8_t* strings, uint64_t at, Oddities& odd) {
    // The top 8 bits are flags and the low 24 the name's offset: 0x11000005 splits into flags 0x11
    // and offset 5. The strlen below relies on check() having found a NUL after that offset.
    const uint32_t flagsName = r.u32(at + 4);
    const char* name = reinterpret_cast<const char*>(strings) + (flagsName & 0x00FFFFFF);
    if (r.u16(at + 2) != hashName(name, std::strlen(name))) ++odd.hashes;
    const uint32_t kind = (flagsName >> 24) & (kFlagFile | kFlagDirectory);
    if (kind == 0 || kind == (kFlagFile | kFlagDirectory)) ++odd.kinds;
}

// Walked without a heap block: the check runs on whatever heap is current,
// where a free may be refused.
Oddities findOddities(const Reader& r, const uint8_t* strings, uint64_t nodes, uint64_t numNodes, uint64_t entries,
                      uint64_t numEntries) {
    Oddities odd;
    uint64_t listed = 0;
    for (uint64_t n = 0; n < numNodes; ++n) {
        const uint64_t at = nodes + n * sizeof(Node);
        const uint64_t first = r.u32(at + 12);
        const uint64_t count = r.u16(at + 10);
        // An entry listed by two directories counts twice here, which is why the loose count is a
        // lower bound.
        listed += count;
        for (uint64_t e = first; e < first + count; ++e)
            noteListedEntry(r, strings, entries + e * sizeof(FileEntry), odd);
    }
    // With 10 entries and directories listing 4 and 3, 3 are loose. Should overlapping lists add
    // up to 12, the result is held at 0 instead of wrapping.
    odd.loose = listed < numEntries ? numEntries - listed : 0;
    return odd;
}

void noteOddities(const char* what, const Oddities& odd, uint64_t numEntries) {
    // Each kind of oddity gets one summary line, and an archive with none logs nothing.
    if (odd.loose)
        QKRLogf("[QKRArchive] %s: %llu of its %llu file entries lie in no directory; ignored", what,
                (unsigned long long)odd.loose, (unsigned long long)numEntries);
    if (odd.hashes)
        QKRLogf(
            "[QKRArchive] %s: %llu of its %llu file entries have a hash that is not their name's; lookups by name "
            "pass them by",
            what, (unsigned long long)odd.hashes, (unsigned long long)numEntries);
    if (odd.kinds)
        QKRLogf(
            "[QKRArchive] %s: %llu of its %llu file entries are marked neither file nor folder, or both; each "
            "is read as a folder when marked one, else as a file",
            what, (unsigned long long)odd.kinds, (unsigned long long)numEntries);
}

} // namespace

// Tells the two byte orders apart by the first word. On a little-endian host the disc bytes "RARC"
// read as 0x43524152, and as 0x52415243 once swapped. At least 4 readable bytes are required.
bool isConverted(const void* image) {
    uint32_t first;
    std::memcpy(&first, image, 4);
    return first == kMagic;
}

// Later steps lean on earlier ones: the header is proved readable before the info block, the info
// block before the tables, and the tables before their contents.
bool check(const void* image, uint32_t size, const char* what) {
    if (!what) what = "archive";
#define fail(...) refuse(what, __VA_ARGS__)
    if (!image) return fail("no image");
    // convert() accesses the image through 32-bit pointers, hence the alignment rule here and for
    // the tables below.
    if (reinterpret_cast<uintptr_t>(image) % 4) return fail("the image is not 4-byte aligned");
    if (size < sizeof(Header)) return fail("%u bytes cannot hold the 32-byte header", size);

    const auto* base = static_cast<const uint8_t*>(image);
    Reader r{base, false};
    if (isConverted(image)) {
        r.swap = false;
    } else if (std::memcmp(base, "RARC", 4) == 0) {
        r.swap = true; // disc order is big-endian, the host little-endian
    } else {
        return fail("not a RARC archive");
    }

    // Offsets and sizes are widened to 64 bits so that their sums cannot wrap. In 32 bits
    // 0xFFFFFFF0 + 0x20 would give 0x10 and pass the limit test.
    const uint64_t fileSize = r.u32(4);
    if (fileSize > size)
        return fail("the header's file size %llu exceeds the %u bytes there are", (unsigned long long)fileSize, size);
    // Bounds use the size stated in the header, not the buffer's, so trailing bytes in a larger
    // buffer belong to no table.
    const uint64_t limit = fileSize;
    const uint64_t info = r.u32(8);
    if (info < sizeof(Header) || info % 4 || info + 0x20 > limit)
        return fail("info block at 0x%llx lies outside the file", (unsigned long long)info);

    // Stored offsets count from the info block, not from the start of the file: with the block at
    // 0x20, a stored 0x40 means 0x60. The same goes for the three tables below.
    const uint64_t dataStart = info + r.u32(12);
    const uint64_t dataSize = r.u32(16);
    if (dataStart + dataSize > limit)
        return fail("data block 0x%llx + 0x%llx runs past the end (0x%llx)", (unsigned long long)dataStart,
                    (unsigned long long)dataSize, (unsigned long long)limit);

    const uint64_t numNodes = r.u32(info + 0);
    const uint64_t nodes = info + r.u32(info + 4);
    const uint64_t numEntries = r.u32(info + 8);
    const uint64_t entries = info + r.u32(info + 12);
    const uint64_t stringSize = r.u32(info + 16);
    const uint64_t strings = info + r.u32(info + 20);
    if (numNodes == 0) return fail("no root directory node");
    if (nodes % 4 || nodes + numNodes * sizeof(Node) > limit)
        return fail("%llu nodes at 0x%llx do not fit", (unsigned long long)numNodes, (unsigned long long)nodes);
    if (entries % 4 || entries + numEntries * sizeof(FileEntry) > limit)
        return fail("%llu file entries at 0x%llx do not fit", (unsigned long long)numEntries,
                    (unsigned long long)entries);
    if (strings + stringSize > limit)
        return fail("string table 0x%llx + 0x%llx runs past the end", (unsigned long long)strings,
                    (unsigned long long)stringSize);

    // Tables that the conversion rewrites, and the strings and data that the
    // lookups and the resources' users rely on, must not share bytes.
    const Region regions[] = {
        {0, sizeof(Header), "header"},
        {info, info + 0x20, "info block"},
        {nodes, nodes + numNodes * sizeof(Node), "node table"},
        {entries, entries + numEntries * sizeof(FileEntry), "entry table"},
        {strings, strings + stringSize, "string table"},
        {dataStart, dataStart + dataSize, "data block"},
    };
    // Compares each pair once. Empty regions cannot collide, and regions may touch: 0x20..0x40 and
    // 0x40..0x60 pass, while 0x20..0x44 and 0x40..0x60 are refused.
    for (size_t i = 0; i < std::size(regions); ++i)
        for (size_t j = i + 1; j < std::size(regions); ++j) {
            const Region& a = regions[i];
            const Region& b = regions[j];
            if (a.start < a.end && b.start < b.end && a.start < b.end && b.start < a.end)
                return fail("the %s overlaps the %s", a.name, b.name);
        }

    const uint8_t* table = base + strings;
    for (uint64_t n = 0; n < numNodes; ++n) {
        const uint64_t at = nodes + n * sizeof(Node);
        const uint32_t nameOffset = r.u32(at + 4);
        const uint64_t count = r.u16(at + 10);
        const uint64_t first = r.u32(at + 12);
        // With 8 entries, a node starting at 6 may list 2 but not 3. An empty directory may start
        // at 8.
        if (first + count > numEntries)
            return fail("node %llu lists entries %llu..%llu of %llu", (unsigned long long)n, (unsigned long long)first,
                        (unsigned long long)(first + count), (unsigned long long)numEntries);
        if (!terminated(table, uint32_t(stringSize), nameOffset))
            return fail("node %llu has its name outside the string table", (unsigned long long)n);
    }
    for (uint64_t e = 0; e < numEntries; ++e) {
        const uint64_t at = entries + e * sizeof(FileEntry);
        const uint32_t flagsName = r.u32(at + 4);
        const uint32_t offset = r.u32(at + 8);
        const uint64_t length = r.u32(at + 12);
        if (!terminated(table, uint32_t(stringSize), flagsName & 0x00FFFFFF))
            return fail("entry %llu has its name outside the string table", (unsigned long long)e);
        // For a directory this field is a node index, with kNoNode allowed as no target; for a
        // file it is an offset from the start of the data block. An entry marked as both is judged
        // as a directory.
        if ((flagsName >> 24) & kFlagDirectory) {
            if (offset != kNoNode && offset >= numNodes)
                return fail("directory entry %llu names node %u of %llu", (unsigned long long)e, offset,
                            (unsigned long long)numNodes);
        } else if (uint64_t(offset) + length > dataSize) {
            return fail("file entry %llu (0x%x + 0x%llx) runs past the data block (0x%llx)", (unsigned long long)e,
                        offset, (unsigned long long)length, (unsigned long long)dataSize);
        }
    }
    // Runs last, because it follows entry ranges and name offsets that the two loops above have
    // just verified.
    noteOddities(what, findOddities(r, table, nodes, numNodes, entries, numEntries), numEntries);
    return true;
#undef fail
}

// Calling this on an image already in host order changes nothing and returns true.
bool convert(void* image) {
    if (!image) return false;
    if (isConverted(image)) return true;
    auto* base = static_cast<uint8_t*>(image);
    // Tested before the swap below, which reverses these four bytes.
    const bool rarc = std::memcmp(base, "RARC", 4) == 0;
    auto* words = static_cast<uint32_t*>(image);
    for (int i = 0; i < 8; ++i) words[i] = bswap32(words[i]);
    if (!rarc) return false;

    // The order matters from here on: the header must be swapped before its offset to the info
    // block is usable, and the info block before its table offsets and counts are.
    auto* header = static_cast<Header*>(image);
    auto* info = reinterpret_cast<InfoBlock*>(base + header->headerSize);
    auto* iw = reinterpret_cast<uint32_t*>(info);
    for (int i = 0; i < 6; ++i) iw[i] = bswap32(iw[i]);
    info->reserved16 = bswap16(info->reserved16);

    auto* nodes = reinterpret_cast<Node*>(base + header->headerSize + info->nodeOffset);
    for (uint32_t n = 0; n < info->numNodes; ++n) {
        Node& node = nodes[n];
        node.type = bswap32(node.type);
        node.nameOffset = bswap32(node.nameOffset);
        // The 16-bit fields are swapped one by one; swapping the pair as a single 32-bit word
        // would also exchange the hash with the entry count.
        node.hash = bswap16(node.hash);
        node.numEntries = bswap16(node.numEntries);
        node.firstEntry = bswap32(node.firstEntry);
    }
    auto* entries = reinterpret_cast<FileEntry*>(base + header->headerSize + info->entryOffset);
    for (uint32_t e = 0; e < info->numEntries; ++e) {
        FileEntry& entry = entries[e];
        entry.id = bswap16(entry.id);
        entry.hash = bswap16(entry.hash);
        // Swapped as one word, so the flag byte, first on disc, ends up in the top 8 bits: bytes
        // 11 00 00 05 become 0x11000005.
        entry.flagsName = bswap32(entry.flagsName);
        entry.dataOffset = bswap32(entry.dataOffset);
        entry.dataSize = bswap32(entry.dataSize);
    }
    return true;
}

// Each step multiplies by 3 and adds the next byte, keeping the low 16 bits: "ab" gives 97 * 3 +
// 98 = 389, and an empty name 0. Upper and lower case hash differently. The uint8_t cast keeps
// bytes above 127 positive where char is signed.
uint16_t hashName(const char* name, size_t length) {
    uint16_t h = 0;
    for (size_t i = 0; i < length; ++i) h = uint16_t(h * 3 + uint8_t(name[i]));
    return h;
}

} // namespace QKRArcFormat
