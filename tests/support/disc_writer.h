// Disc image fixtures, written from the formats' descriptions:
//  - a plain disc image: the disc header (game id at byte 0, revision at byte
//    7, the file table's offset and size as big-endian words at 0x424 and
//    0x428), the file table (12-byte entries, then the NUL-ended names) and
//    the files' data at chosen offsets;
//  - a CISO file: "CISO", the block size (little-endian), a 32760-byte map
//    (1 = stored), then the stored blocks back to back, optionally followed
//    by the 24-byte NKit trailer;
//  - files that only carry the magic of the WIA and RVZ formats;
//  - sparse files, for size limits without writing the bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/be_writer.h"
#include "tests/support/files.h"

namespace zbtest {

// One 12-byte file-table entry as stored: type 0 is a file (word a = data
// offset, word b = length), any other type a directory (a = parent index,
// b = index one past its last entry).
struct FstRawEntry {
    uint8_t type = 0;
    uint32_t nameOffset = 0; // 24 bits, into the name table
    uint32_t a = 0;
    uint32_t b = 0;
};

// The file table as bytes: entries, then the name table.
struct FstTable {
    std::vector<FstRawEntry> entries;
    std::string names;

    // Appends a NUL-ended name and returns its offset in the name table.
    uint32_t addName(std::string_view name) {
        uint32_t at = uint32_t(names.size());
        names.append(name);
        names.push_back('\0');
        return at;
    }
    std::vector<uint8_t> bytes() const {
        BeWriter w;
        for (const FstRawEntry& e : entries)
            w.u8(e.type).u8(uint8_t(e.nameOffset >> 16)).u16(uint16_t(e.nameOffset)).u32(e.a).u32(e.b);
        w.bytes(names);
        return w.data();
    }
};

// Builds a plain disc image: entries are added in the table's depth-first
// order (enter() opens a folder inside the current one, leave() closes it).
class DiscBuilder {
public:
    DiscBuilder& gameId(std::string id, uint8_t revision = 0) {
        id.resize(6, '\0');
        id_ = std::move(id);
        revision_ = revision;
        return *this;
    }
    DiscBuilder& fstAt(uint32_t offset) {
        fstOffset_ = offset;
        return *this;
    }
    // The image is padded with zeros to at least this size.
    DiscBuilder& minSize(uint64_t size) {
        minSize_ = size;
        return *this;
    }

    DiscBuilder& enter(std::string_view name) {
        items_.push_back({std::string(name), true, depth_, {}, 0, 0, false});
        ++depth_;
        return *this;
    }
    DiscBuilder& leave() {
        if (depth_ == 0) throw std::logic_error("leave() without enter()");
        --depth_;
        return *this;
    }
    // A file whose bytes are placed after the table (at < 0) or at disc offset `at`.
    DiscBuilder& file(std::string_view name, std::string data, int64_t at = -1) {
        items_.push_back({std::string(name), false, depth_, std::move(data), at, 0, false});
        return *this;
    }
    // A file entry pointing at an offset and length; nothing is written there.
    DiscBuilder& fileRef(std::string_view name, uint32_t offset, uint32_t length) {
        items_.push_back({std::string(name), false, depth_, {}, int64_t(offset), length, true});
        return *this;
    }

    // The file table for the entries so far, with data offsets assigned.
    FstTable table() const {
        FstTable t;
        t.entries.push_back({1, t.addName(""), 0, uint32_t(items_.size() + 1)});
        uint64_t next = dataStart();
        for (size_t i = 0; i < items_.size(); ++i) {
            const Item& it = items_[i];
            FstRawEntry e;
            e.nameOffset = t.addName(it.name);
            if (it.directory) {
                e.type = 1;
                e.a = parentIndex(i);
                e.b = uint32_t(i + 1);
                while (e.b < items_.size() && items_[e.b].depth > it.depth) ++e.b;
                e.b += 1; // table indices are one past the item indices (the root is 0)
            } else if (it.ref) {
                e.a = uint32_t(it.at);
                e.b = it.refLength;
            } else {
                uint64_t at = it.at >= 0 ? uint64_t(it.at) : next;
                if (it.at < 0) next = align(at + it.data.size(), 32);
                e.a = uint32_t(at);
                e.b = uint32_t(it.data.size());
            }
            t.entries.push_back(e);
        }
        // The names follow the entries; the root's next index is the count.
        return t;
    }

    std::vector<uint8_t> image() const { return image(table()); }

    // The image with a given (possibly damaged) table in place of table().
    std::vector<uint8_t> image(const FstTable& t) const {
        std::vector<uint8_t> fst = t.bytes();
        std::vector<uint8_t> disc(std::max<uint64_t>(fstOffset_ + fst.size(), 0x440), 0);
        auto put = [&](uint64_t at, const void* p, size_t n) {
            if (disc.size() < at + n) disc.resize(at + n, 0);
            std::memcpy(disc.data() + at, p, n);
        };
        put(0, id_.data(), 6);
        disc[7] = revision_;
        BeWriter words;
        words.u32(fstOffset_).u32(uint32_t(fst.size()));
        put(0x424, words.data().data(), 8);
        put(fstOffset_, fst.data(), fst.size());
        const FstTable assigned = table();
        for (size_t i = 0; i < items_.size(); ++i) {
            const Item& it = items_[i];
            if (it.directory || it.ref) continue;
            put(assigned.entries[i + 1].a, it.data.data(), it.data.size());
        }
        if (disc.size() < minSize_) disc.resize(minSize_, 0);
        return disc;
    }

    // Where data placed after the table begins.
    uint64_t dataStart() const {
        uint64_t names = 0;
        for (const Item& it : items_) names += it.name.size() + 1;
        return align(fstOffset_ + (items_.size() + 1) * 12 + names + 1, 0x800);
    }

private:
    struct Item {
        std::string name;
        bool directory;
        unsigned depth;
        std::string data;
        int64_t at;
        uint32_t refLength;
        bool ref;
    };
    static uint64_t align(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }
    uint32_t parentIndex(size_t item) const {
        for (size_t j = item; j-- > 0;)
            if (items_[j].directory && items_[j].depth + 1 == items_[item].depth) return uint32_t(j + 1);
        return 0;
    }

    std::string id_ = std::string("KRWE5Q");
    uint8_t revision_ = 0;
    uint32_t fstOffset_ = 0x2440;
    uint64_t minSize_ = 0;
    unsigned depth_ = 0;
    std::vector<Item> items_;
};

// CISO files.
struct Ciso {
    static constexpr size_t kHeaderSize = 32768;
    static constexpr size_t kMapSize = 32760;

    // A header with the given block size and map bytes (the rest of the map 0).
    static std::vector<uint8_t> header(uint32_t blockSize, const std::vector<uint8_t>& map) {
        std::vector<uint8_t> h(kHeaderSize, 0);
        std::memcpy(h.data(), "CISO", 4);
        for (int i = 0; i < 4; ++i) h[4 + i] = uint8_t(blockSize >> (8 * i));
        std::copy(map.begin(), map.begin() + std::min(map.size(), kMapSize), h.begin() + 8);
        return h;
    }

    // The disc cut into blocks; blocks holding only zeros are left out unless
    // `storeZeroBlocks`.
    static std::vector<uint8_t> fromDisc(const std::vector<uint8_t>& disc, uint32_t blockSize,
                                         bool storeZeroBlocks = false) {
        size_t blocks = (disc.size() + blockSize - 1) / blockSize;
        if (blocks > kMapSize) throw std::invalid_argument("disc too large for the block map");
        std::vector<uint8_t> map(blocks, 0), data;
        for (size_t b = 0; b < blocks; ++b) {
            size_t from = b * blockSize, to = std::min(disc.size(), from + blockSize);
            bool zero = std::all_of(disc.begin() + from, disc.begin() + to, [](uint8_t v) { return v == 0; });
            if (zero && !storeZeroBlocks) continue;
            map[b] = 1;
            size_t at = data.size();
            data.resize(at + blockSize, 0);
            std::memcpy(data.data() + at, disc.data() + from, to - from);
        }
        std::vector<uint8_t> file = header(blockSize, map);
        size_t at = file.size();
        file.resize(at + data.size());
        if (!data.empty()) std::memcpy(file.data() + at, data.data(), data.size());
        return file;
    }

    // Appends the 24-byte NKit trailer: "NKIT", the version, 12 unread bytes,
    // and the CRC32 of the source dump, big-endian.
    static void appendNkitTrailer(std::vector<uint8_t>& file, uint32_t crc32,
                                  std::string_view version = std::string_view("\x20\x20\x76\x32", 4)) {
        if (version.size() != 4) throw std::invalid_argument("the version has four bytes");
        uint8_t trailer[24] = {'N', 'K', 'I', 'T'};
        std::memcpy(trailer + 4, version.data(), 4);
        for (int i = 0; i < 4; ++i) trailer[20 + i] = uint8_t(crc32 >> (24 - 8 * i));
        size_t at = file.size();
        file.resize(at + sizeof trailer);
        std::memcpy(file.data() + at, trailer, sizeof trailer);
    }
};

// A file of the WIA or RVZ format, as far as its first header goes: the
// magic ("WIA" or "RVZ", then 0x01), the version and compatible version
// (big-endian), the size of the second header, its SHA-1, the ISO's size and
// the file's size (big-endian 64-bit), and the first header's SHA-1 (zeros).
inline std::vector<uint8_t> compressedCopyHeader(std::string_view format, uint64_t isoSize) {
    if (format.size() != 3) throw std::invalid_argument("the format is three letters");
    BeWriter w;
    w.u8(uint8_t(format[0])).u8(uint8_t(format[1])).u8(uint8_t(format[2])).u8(0x01);
    w.u32(0x01000000).u32(0x00030000).u32(0xdc);
    for (int i = 0; i < 20; ++i) w.u8(0);
    w.u64(isoSize).u64(0x48);
    for (int i = 0; i < 20; ++i) w.u8(0);
    return w.data();
}

// A sparse file of `size` bytes holding `pieces` at their offsets and zeros
// (holes) everywhere else.
inline void writeSparseFile(const std::filesystem::path& path, uint64_t size,
                            const std::vector<std::pair<uint64_t, std::vector<uint8_t>>>& pieces) {
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const auto& [at, bytes] : pieces) {
            out.seekp(std::streamoff(at));
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        if (!out) throw std::runtime_error("could not write fixture " + path.string());
    }
    std::filesystem::resize_file(path, size);
}

} // namespace zbtest
