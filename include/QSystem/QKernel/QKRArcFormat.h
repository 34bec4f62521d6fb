// The RARC archive image: its tables, the check of an image against the
// number of bytes it occupies, the in-place conversion to host byte order and
// the name hash.
//
// An image is checked before anything of it is converted or used: the header's
// sizes, every table position, the entry ranges of the directory nodes, the
// node indices of directory entries, the name offsets inside the string table
// and every file's data inside the data block. A refused image is left as it
// was and a log line says why.
#pragma once

#include <cstddef>
#include <cstdint>

namespace QKRArcFormat {

inline constexpr uint32_t kMagic = 0x52415243; // 'RARC'

// The archive header at offset 0 (host byte order after conversion).
struct Header {
    uint32_t magic;
    uint32_t fileSize;
    uint32_t headerSize; // offset of the info block
    uint32_t dataOffset; // file data start, relative to the info block
    uint32_t dataSize;
    uint32_t reserved[3];
};
static_assert(sizeof(Header) == 0x20);

// The info block, at headerSize. Table offsets are relative to it.
struct InfoBlock {
    uint32_t numNodes;
    uint32_t nodeOffset;
    uint32_t numEntries;
    uint32_t entryOffset;
    uint32_t stringSize;
    uint32_t stringOffset;
    uint16_t reserved16;
    uint8_t reserved8;
    uint8_t pad;
};
static_assert(sizeof(InfoBlock) == 0x1C);

// A directory node; node 0 is the root.
struct Node {
    uint32_t type;       // four-character code
    uint32_t nameOffset; // in the string table
    uint16_t hash;
    uint16_t numEntries;
    uint32_t firstEntry; // index in the entry table
};
static_assert(sizeof(Node) == 16);

// A file entry as stored.
struct FileEntry {
    uint16_t id;
    uint16_t hash;
    uint32_t flagsName;  // flags in the top 8 bits, name offset in the low 24
    uint32_t dataOffset; // relative to the file data; for a directory, its node index
    uint32_t dataSize;
    uint32_t reserved;
};
static_assert(sizeof(FileEntry) == 20);

enum : uint8_t {
    kFlagFile = 0x01,
    kFlagDirectory = 0x02,
    kFlagCompressed = 0x04,
};

// A directory entry may carry this in place of a node index: it leads to no
// node (lookups through it find nothing).
inline constexpr uint32_t kNoNode = 0xFFFFFFFF;

inline uint8_t entryFlags(const FileEntry& e) { return uint8_t(e.flagsName >> 24); }
inline uint32_t entryNameOffset(const FileEntry& e) { return e.flagsName & 0x00FFFFFF; }

// Whether the image's first word reads 'RARC' in host order: it was converted
// before.
bool isConverted(const void* image);

// Checks an image of `size` bytes, in disc byte order or already converted.
// The image must be 4-byte aligned. On failure a "[QKRArchive]" log line
// naming `what` (a path or a description) tells the first problem found.
bool check(const void* image, uint32_t size, const char* what);

// Converts a checked image in place: a null image is false, an image
// converted before is true without change; otherwise the header is swapped
// and, when it then reads "RARC", the info block, every node and every file
// entry too (true). A header that does not read "RARC" is left swapped and the
// result is false.
bool convert(void* image);

// h = h * 3 + c over the bytes, 16 bits.
uint16_t hashName(const char* name, size_t length);

} // namespace QKRArcFormat
