// What the user's copy is, whether it is a disc the launcher knows, and
// whether a plain copy is byte for byte the known copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/disc/disc_image.h"
#include "launcher/disc/sha256.h"

namespace zibbet::launcher {

// The facts inspectDiscImage finds about an image file.
struct DiscImageInfo {
    int32_t kind = 0;          // 0: plain image, 1: CISO
    bool nkit = false;         // an NKit mark was found
    bool incomplete = false;   // a CISO file shorter than its data end
    uint64_t fileSize = 0;     // the file's length on disk
    uint64_t discSize = 0;     // the disc's logical size
    uint64_t expectedSize = 0; // a CISO's data end; 0 for a plain image
    uint32_t blockSize = 0;
    uint32_t presentBlocks = 0;
    uint32_t mapEntries = 0;
    std::string crc32; // 8 upper-case hex digits of the NKit source dump, or empty
};

// A disc the launcher installs.
struct KnownDisc {
    const char* gameId;
    const char* title;
    const char* sha256Hex;   // digest of the whole plain image; nullptr: none known
    const char* programStem; // the game program that plays it, without ".exe"
};

// Percent done, 0 to 100.
using HashProgress = std::function<void(unsigned)>;

bool inspectDiscImage(const std::filesystem::path& path, DiscImageInfo& info, std::string& error);
std::string describeDiscImage(const DiscImageInfo& info);
// Empty for a plain image without the NKit mark.
std::string paddingFreeCopyNotice(const DiscImageInfo& info);

// The table row for the disc, or none.
std::optional<KnownDisc> findKnownDisc(const DiscHeader& header);
// True when the launcher accepts the disc; otherwise `explanation` says why.
bool checkGameId(const DiscHeader& header, std::string& explanation);

// SHA-256 of the whole file as 64 lower-case hex characters.
bool hashDiscImage(const std::filesystem::path& path, std::string& hexDigest, std::string& error,
                   const HashProgress& progress);

// The digest of the project's reference copy of the USA disc (64 lower-case
// hex characters), empty while none is known. A setting of this unit: the
// build's BRIMWATER2_REFERENCE_SHA256 unless changed; tests set their own.
std::string referenceDigest();
void setReferenceDigest(std::string_view hexDigest);

// True when the copy may be used without a warning (also, without hashing,
// when no reference digest is known). `mismatch` is set when
// the copy was read completely but differs from the known copy.
bool compareWithKnownCopy(const std::filesystem::path& path, std::string& message, const HashProgress& progress,
                          bool* mismatch = nullptr);

} // namespace zibbet::launcher
