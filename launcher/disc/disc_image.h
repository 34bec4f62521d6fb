// Opening the user's copy of the disc: a plain image (the disc's bytes one for
// one) or a CISO image (the disc in fixed-size blocks, the all-zero blocks left
// out), presented as one seekable input stream of disc bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <system_error>
#include <string>
#include <vector>

namespace zibbet::launcher {

// A CISO file's header is this long: magic, block size and the block map.
inline constexpr uint64_t kCisoHeaderSize = 32768;
// The number of bytes in a CISO block map.
inline constexpr uint32_t kCisoMapBytes = 32760;
// A full disc is this long; a CISO image never reports less.
inline constexpr uint64_t kFullDiscSize = 1459978240;

// The parsed header of a CISO file.
struct CisoBlockMap {
    uint32_t blockSize = 0;
    std::vector<int64_t> blockOffsets; // file offset of each map entry's block; -1: not stored
    uint32_t presentBlocks = 0;
    uint64_t discSize = 0; // the disc's logical size
    uint64_t dataEnd = 0;  // file offset just past the last stored block
};

// The first bytes of the disc.
struct DiscHeader {
    std::string gameId;   // disc bytes 0-5 as they are (game code and maker code)
    uint8_t revision = 0; // disc byte 7
};

// True when the file starts with the four bytes "CISO" (content alone decides).
bool isCisoFile(const std::filesystem::path& path);

// Parses the first kCisoHeaderSize bytes of a CISO file. On failure the map
// is left empty and `error` holds the sentence.
bool parseCisoHeader(const uint8_t* header, CisoBlockMap& map, std::string& error);
bool parseCisoHeader(const std::vector<uint8_t>& header, CisoBlockMap& map, std::string& error);

// Opens either kind of image, positioned at disc offset 0, and reports the
// disc's logical size. Empty (and discSize 0) on failure, with the sentence
// in `error`.
std::unique_ptr<std::istream> openDiscImage(const std::filesystem::path& path, uint64_t& discSize, std::string& error);

// "Could not open your copy of Zibbet 2, <path>: <reason>." for the error
// the failed open left (errno when `error` is empty).
std::string cannotOpenCopyMessage(const std::filesystem::path& path, std::error_code error = {});

// Reads the game id and revision from the disc's first 8 bytes.
bool readDiscHeader(const std::filesystem::path& path, DiscHeader& header, std::string& error);

} // namespace zibbet::launcher
