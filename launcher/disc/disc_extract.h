// Writing the disc's file system (its file table, the FST) below a folder,
// optionally reading every written file back to compare its SHA-256 with that
// of the bytes taken from the image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>

namespace zibbet::launcher {

// Called once before each entry with (entry index, last index, the entry's
// path relative to the destination in UTF-8).
using ExtractProgress = std::function<void(uint32_t index, uint32_t last, const std::string& relativePath)>;

// Extracts from an open image stream whose logical size is `discSize`.
// Nothing written is removed on failure; the caller owns the destination.
bool extractDiscFiles(std::istream& image, uint64_t discSize, const std::filesystem::path& destination,
                      std::string& error, const ExtractProgress& progress, bool verify);

// Opens the image (plain or CISO), extracts it and closes it again.
bool extractDiscFilesFromImage(const std::filesystem::path& image, const std::filesystem::path& destination,
                               std::string& error, ExtractProgress progress, bool verify);

} // namespace zibbet::launcher
