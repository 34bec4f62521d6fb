// The ZIP pre-check: the end record and central directory of the published
// format (little-endian), read without unpacking anything, so that a hostile
// or huge archive is refused first.

#include "launcher/update/archive_summary.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "pc_port/platform/bytes.h"

namespace zibbet::launcher {
namespace {

// Stored little-endian, so the file holds the bytes 50 4b 05 06, which begin with "PK".
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::uint32_t kDirectoryHeaderSignature = 0x02014b50;
constexpr std::size_t kEndRecordBytes = 22;
// The fixed part only; name, extra field and comment follow it with lengths of their own.
constexpr std::size_t kDirectoryHeaderBytes = 46;
constexpr std::size_t kWindowBytes = 64 * 1024;

// Reads pieces of a stream at any offset through one window, so that a walk
// over thousands of small headers costs a handful of reads. The directory is
// never held whole: its size comes from the file.
class WindowReader {
public:
    explicit WindowReader(std::istream& in) : in_(in) {}

    // A view of `n` bytes at `offset`, or null when the stream ends before.
    const unsigned char* at(std::uint64_t offset, std::size_t n) {
        // A piece that isn't wholly inside the window reloads it from `offset` on, which suits a
        // forward walk. With a window over 100 to 65635, a 46-byte header at 65600 would end
        // beyond it and triggers a new read.
        if (offset < start_ || offset + n > start_ + window_.size()) {
            window_.resize(std::max(n, kWindowBytes));
            // A short read near the end of the file leaves the stream failed, and the next seek or
            // read would fail too.
            in_.clear();
            in_.seekg(std::streamoff(offset));
            in_.read(reinterpret_cast<char*>(window_.data()), std::streamsize(window_.size()));
            // A short read is normal near the end: the window shrinks to the bytes that arrived,
            // and only a piece longer than that counts as missing.
            window_.resize(in_ ? window_.size() : std::size_t(std::max<std::streamsize>(in_.gcount(), 0)));
            start_ = offset;
            if (n > window_.size()) return nullptr;
        }
        // The pointer holds only until the next call, which may refill the window.
        return window_.data() + (offset - start_);
    }

private:
    std::istream& in_;
    std::uint64_t start_ = 0;
    std::vector<unsigned char> window_;
};

struct EndRecord {
    std::uint16_t entries = 0;
    std::uint32_t directorySize = 0;
    std::uint32_t directoryOffset = 0;
};

bool findEndRecord(std::istream& in, std::uint64_t size, EndRecord& end, std::string& reason) {
    if (size <= 21) {
        reason = "not a zip";
        return false;
    }
    const std::uint64_t tailBytes = std::min(size, kZipTailBytes);
    std::vector<unsigned char> tail(tailBytes);
    in.clear();
    in.seekg(std::streamoff(size - tailBytes));
    in.read(reinterpret_cast<char*>(tail.data()), std::streamsize(tailBytes));
    if (!in) {
        reason = "not a zip";
        return false;
    }
    // The record is followed by a comment of variable length, so the search runs backwards from
    // the last place where all 22 bytes fit. For a 22-byte file `at` starts at 1 and the first
    // pass looks at 0.
    for (std::size_t at = tail.size() - kEndRecordBytes + 1; at-- > 0;) {
        if (pcplat::read_le32(&tail[at]) != kEndRecordSignature) continue;
        end.entries = pcplat::read_le16(&tail[at + 10]);
        end.directorySize = pcplat::read_le32(&tail[at + 12]);
        end.directoryOffset = pcplat::read_le32(&tail[at + 16]);
        return true;
    }
    reason = "not a zip (no central directory)";
    return false;
}

// Adds to `summary` as it goes, so the caller resets it first, and after a false result it may
// hold part of the entries.
bool walkDirectory(std::istream& in, const EndRecord& end, ArchiveSummary& summary, std::string& reason) {
    if (end.entries == 0) return true;
    if (end.directorySize < kDirectoryHeaderBytes) {
        reason = "a damaged zip";
        return false;
    }
    WindowReader reader(in);
    // Added in 64 bits, since two 32-bit values can exceed 32 bits together.
    const std::uint64_t stop = std::uint64_t(end.directoryOffset) + end.directorySize;
    std::uint64_t at = end.directoryOffset;
    for (;;) {
        // A header must lie inside the directory's stated range, not merely inside the file.
        const unsigned char* h = at + kDirectoryHeaderBytes <= stop ? reader.at(at, kDirectoryHeaderBytes) : nullptr;
        if (!h || pcplat::read_le32(h) != kDirectoryHeaderSignature) {
            reason = "a damaged zip";
            return false;
        }
        const std::uint32_t unpacked = pcplat::read_le32(h + 24);
        // The format uses this value to say that the real size is in a ZIP64 field; counting it as
        // a size would falsify the total.
        if (unpacked == 0xFFFFFFFFu) {
            reason = "a ZIP64 zip";
            return false;
        }
        // A Unix symbolic link keeps its file type in the upper half.
        if ((pcplat::read_le32(h + 38) & 0xF0000000u) == 0xA0000000u) summary.hasLink = true;
        // All three lengths are read before the name is fetched, because that call may refill the
        // window and leave `h` dangling.
        const std::uint16_t nameBytes = pcplat::read_le16(h + 28), extraBytes = pcplat::read_le16(h + 30),
                            commentBytes = pcplat::read_le16(h + 32);
        const std::uint64_t nameAt = at + kDirectoryHeaderBytes;
        std::string_view entryName;
        if (nameBytes > 0) {
            const unsigned char* name = nameAt + nameBytes <= stop ? reader.at(nameAt, nameBytes) : nullptr;
            if (!name) {
                reason = "a damaged zip";
                return false;
            }
            entryName = std::string_view(reinterpret_cast<const char*>(name), nameBytes);
        }
        // Only the first unsafe name is kept, and it is copied because the view points into the
        // window. An entry without a name counts as unsafe.
        if (!summary.hasUnsafeName && !isSafeEntryName(entryName)) {
            summary.hasUnsafeName = true;
            summary.unsafeName = std::string(entryName);
        }
        ++summary.entries;
        summary.totalBytes += unpacked;
        if (summary.entries == end.entries) return true;
        // A header at 1000 with a 10-byte name, 24 extra bytes and no comment puts the next one at
        // 1080.
        at = nameAt + nameBytes + extraBytes + commentBytes;
    }
}

} // namespace

// Works on the text alone and treats both slashes as separators on every platform. A colon is
// refused anywhere, which covers drive prefixes such as "C:". "a/../b" fails although it would
// stay inside, while "a..b" and "dir/" pass.
bool isSafeEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.find(':') != name.npos) return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t sep = name.find_first_of("/\\", start);
        std::string_view part = name.substr(start, sep == name.npos ? name.npos : sep - start);
        if (part == "..") return false;
        if (sep == name.npos) return true;
        start = sep + 1;
    }
}

bool readZipDirectory(std::istream& in, std::uint64_t size, ArchiveSummary& summary, std::string& reason) {
    summary = ArchiveSummary{};
    EndRecord end;
    if (!findEndRecord(in, size, end, reason)) return false;
    // Fields with all bits set are the format's pointers to ZIP64 records, which this reader
    // doesn't follow. The sum is made in 64 bits: 0xFFFFFF00 plus 0x200 would wrap to 0x100 in 32
    // and seem to fit.
    if (end.entries == 0xFFFF || end.directorySize == 0xFFFFFFFFu || end.directoryOffset == 0xFFFFFFFFu ||
        size < std::uint64_t(end.directoryOffset) + end.directorySize) {
        reason = "a ZIP64 or damaged zip";
        return false;
    }
    return walkDirectory(in, end, summary, reason);
}

bool readZipDirectory(const std::filesystem::path& zip, ArchiveSummary& summary, std::string& reason) {
    summary = ArchiveSummary{};
    std::ifstream in(zip, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(zip, ec);
    if (!in || ec) {
        reason = "not a zip";
        return false;
    }
    return readZipDirectory(in, size, summary, reason);
}

} // namespace zibbet::launcher
