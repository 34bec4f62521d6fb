// What an update package's own directory says about it, read before anything
// is unpacked: the ZIP's central directory (read here, since only the tail of
// the file and the directory need to be touched), or any other archive's
// entries (listed in-process with libarchive).
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

namespace zibbet::launcher {

struct ArchiveSummary {
    std::uint64_t entries = 0;    // files and folders together
    std::uint64_t totalBytes = 0; // unpacked
    bool hasLink = false;         // a symbolic or hard link
    bool hasUnsafeName = false;   // an entry name that could land outside the folder
    std::string unsafeName;       // the first such name, as stored
};

// The bytes read from the end of a ZIP to find its end record.
inline constexpr std::uint64_t kZipTailBytes = 22 + 65535;

// A name the archive may unpack inside its folder: not empty, not absolute,
// no drive or other colon, no ".." component ("\" counts as "/").
bool isSafeEntryName(std::string_view name);

// Reads a ZIP's end record and central directory from `in` (`size` bytes
// long). False with a short lower-case reason ("not a zip", "a damaged
// zip", ...).
bool readZipDirectory(std::istream& in, std::uint64_t size, ArchiveSummary& summary, std::string& reason);
bool readZipDirectory(const std::filesystem::path& zip, ArchiveSummary& summary, std::string& reason);

// Lists a (compressed) tar archive's entries with libarchive. False with
// "an unreadable listing" when it is not one or is damaged.
bool listArchiveEntries(const std::filesystem::path& archive, ArchiveSummary& summary, std::string& error);
bool listArchiveEntries(const void* data, std::size_t size, ArchiveSummary& summary, std::string& error);

} // namespace zibbet::launcher
