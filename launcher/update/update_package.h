// Update packages: whether a downloaded package can be trusted and is sane,
// and unpacking it into the update work folder (one package at a time).
#pragma once

#include "launcher/update/release_check.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

namespace zibbet::launcher {

// How the package's digest compares, best first.
enum class DigestMatch {
    ListedByRelease,    // the release description lists exactly this digest
    MatchesShaFile,     // only the ".sha256" beside the package agrees
    DiffersFromShaFile, // the ".sha256" beside it holds another digest
    NothingToCompare,   // no listed digest matches and no usable ".sha256"
};

inline constexpr std::uintmax_t kMaxPackageBytes = 536870912;  // 512 MiB
inline constexpr std::uint64_t kMaxPackageEntries = 5000;      // files and folders
inline constexpr std::uint64_t kMaxUnpackedBytes = 1073741824; // 1 GiB
inline constexpr std::size_t kHashReadBytes = 1024 * 1024;

// The path's file name, lower-cased, is longer than 4 bytes and ends in ".zip".
bool isZipFile(const std::filesystem::path& path);
// The cache folder's "update".
std::filesystem::path updateFolder();
// Deletes the update folder with everything in it; errors are ignored.
void removeUpdateFolder();

// The whole file's SHA-256 as 64 lower-case hex digits; empty with a short
// reason ("it can't be read", "it can't be read to the end").
std::string fileSha256Hex(const std::filesystem::path& path, std::string& error);
// The first whitespace-separated word of a ".sha256" file, lower-cased, when
// it is a digest; empty otherwise. Reads at most a digest's length past the
// leading blanks.
std::string readShaFileDigest(std::istream& in);
// Compares `digest` with the release's listed one (when `release` is given)
// and then with package + ".sha256".
DigestMatch checkPackageDigest(const std::filesystem::path& package, const std::string& digest,
                               const ReleaseInfo* release);

// The entry count, unpacked size and link flag of a (compressed) tar archive.
bool listArchive(const std::filesystem::path& archive, std::uint64_t& total, std::uint64_t& count, bool& hasLink,
                 std::string& error);

// Checks the package (size, directory, entries, links, names), unpacks it
// into the update folder and finds the folder, at most two levels down, that
// holds `launcherName` (or launcherName + ".real"). False with a sentence for
// the user; the update folder is gone after a failure once it was made.
bool unpackUpdatePackage(const std::filesystem::path& package, const std::string& launcherName,
                         std::filesystem::path& folder, std::string& error);

} // namespace zibbet::launcher
