// ZIP fixtures written from the published format: stored (or deflated)
// entries with their CRC-32 from zlib, Unix attributes in the upper half of
// the external attributes, an archive comment, and end records that may lie
// about the directory. Little-endian throughout. Header only; its users link
// zlib.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "tests/support/be_writer.h"

namespace zbtest {

// Gathers entries in call order and turns them into an archive only when bytes() or str() runs, so
// calls can be chained and one writer can be emitted again after more are added. Every adding
// helper ends in entries_, with names neither checked nor merged, so duplicates stay. bytes() lays
// out local records, then the central directory, then the end record, where the claimed values
// replace the computed ones without moving any real data.
class ZipWriter {
public:
    static constexpr uint32_t kFileMode = 0100644;
    static constexpr uint32_t kProgramMode = 0100755;
    static constexpr uint32_t kFolderMode = 040755;
    static constexpr uint32_t kLinkMode = 0120777;

    struct Entry {
        std::string name;
        std::string data;
        uint32_t mode = kFileMode;
        // Goes into both the local header and the directory record, while the CRC and the packed
        // size still describe the real data.
        std::optional<uint32_t> claimedSize; // written as the uncompressed size instead
        // Written to the directory record only; the local header gives an extra length of 0.
        std::string extra;
        std::string comment;
        uint16_t method = 0; // 8: the data is deflated; any other: stored as it is under that number
    };

    ZipWriter& file(std::string_view name, std::string_view data, uint32_t mode = kFileMode) {
        entries_.push_back({std::string(name), std::string(data), mode, std::nullopt, {}, {}, 0});
        return *this;
    }
    ZipWriter& program(std::string_view name, std::string_view script) { return file(name, script, kProgramMode); }
    ZipWriter& folder(std::string_view name) {
        std::string n(name);
        // The trailing slash is how ZIP marks a folder: "a" becomes "a/", and "a/" stays as it is.
        if (n.empty() || n.back() != '/') n += '/';
        return file(n, "", kFolderMode);
    }
    // A Unix symbolic link: the target is the entry's data.
    ZipWriter& symlink(std::string_view name, std::string_view target) { return file(name, target, kLinkMode); }
    // The data is kept plain here and packed in bytes(), so dataBytes() counts its unpacked size.
    ZipWriter& deflated(std::string_view name, std::string_view data) {
        Entry e{std::string(name), std::string(data), kFileMode, std::nullopt, {}, {}, 8};
        return entry(std::move(e));
    }
    ZipWriter& entry(Entry e) {
        entries_.push_back(std::move(e));
        return *this;
    }
    ZipWriter& comment(std::string_view bytes) {
        comment_ = bytes;
        return *this;
    }
    // End-record lies.
    ZipWriter& claimEntries(uint16_t n) {
        claimedEntries_ = n;
        return *this;
    }
    ZipWriter& claimDirectorySize(uint32_t n) {
        claimedSize_ = n;
        return *this;
    }
    ZipWriter& claimDirectoryOffset(uint32_t n) {
        claimedOffset_ = n;
        return *this;
    }

    // The entries' data bytes together (what they unpack to, unless claimed otherwise).
    uint64_t dataBytes() const {
        uint64_t n = 0;
        for (const Entry& e : entries_) n += e.data.size();
        return n;
    }

    std::vector<uint8_t> bytes() const {
        LeWriter w;
        std::vector<uint32_t> offsets;
        // Kept for the directory pass, which needs the same packed sizes without deflating again.
        std::vector<std::string> payloads;
        for (const Entry& e : entries_) {
            payloads.push_back(e.method == 8 ? rawDeflate(e.data) : e.data);
            const std::string& payload = payloads.back();
            // Taken before the signature is written. A stored "xyz" named "a" fills 30 + 1 + 3
            // bytes, so the next entry starts at 34.
            offsets.push_back(uint32_t(w.size()));
            w.u32(0x04034b50).u16(20).u16(0).u16(e.method).u16(0).u16(0x21);
            w.u32(crcOf(e.data)).u32(uint32_t(payload.size())).u32(e.claimedSize.value_or(uint32_t(e.data.size())));
            w.u16(uint16_t(e.name.size())).u16(0).bytes(e.name).bytes(payload);
        }
        const uint32_t directoryAt = uint32_t(w.size());
        for (size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            // The high byte 3 of 0x0314 names Unix as the host, which makes readers take the upper
            // attribute half as a mode.
            w.u32(0x02014b50).u16(0x0314).u16(20).u16(0).u16(e.method).u16(0).u16(0x21);
            w.u32(crcOf(e.data)).u32(uint32_t(payloads[i].size())).u32(e.claimedSize.value_or(uint32_t(e.data.size())));
            w.u16(uint16_t(e.name.size())).u16(uint16_t(e.extra.size())).u16(uint16_t(e.comment.size()));
            // For example, 0100644 is 0x81A4 and is written as 0x81A40000.
            w.u16(0).u16(0).u32(e.mode << 16).u32(offsets[i]);
            w.bytes(e.name).bytes(e.extra).bytes(e.comment);
        }
        // Measured before the end record begins, so it covers the directory records alone.
        const uint32_t directoryBytes = uint32_t(w.size()) - directoryAt;
        const uint16_t count = claimedEntries_.value_or(uint16_t(entries_.size()));
        w.u32(0x06054b50).u16(0).u16(0).u16(count).u16(count);
        w.u32(claimedSize_.value_or(directoryBytes)).u32(claimedOffset_.value_or(directoryAt));
        w.u16(uint16_t(comment_.size())).bytes(comment_);
        return w.data();
    }
    std::string str() const {
        std::vector<uint8_t> b = bytes();
        return std::string(b.begin(), b.end());
    }

private:
    static std::string rawDeflate(std::string_view data) {
        z_stream z{};
        // Negative window bits give a bare deflate stream without zlib's header and checksum, as
        // ZIP method 8 requires.
        deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        // The bound depends on the initialised stream, and room for the worst case lets one
        // Z_FINISH call do all the work.
        std::string out(deflateBound(&z, uLong(data.size())), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }
    // Callers pass the unpacked data, since ZIP's CRC covers the contents before compression.
    static uint32_t crcOf(std::string_view data) {
        return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
    }

    std::vector<Entry> entries_;
    std::string comment_;
    // Optional rather than zero by default, so that a test can claim 0 itself.
    std::optional<uint16_t> claimedEntries_;
    std::optional<uint32_t> claimedSize_, claimedOffset_;
};

} // namespace zbtest
