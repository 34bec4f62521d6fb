// Writing the disc's file system (its file table, the FST) below a folder,
// optionally reading every written file back to compare it with the bytes
// taken from the image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>

namespace zibbet::launcher {

inline constexpr const char* kExtractionCancelled = "The extraction was cancelled.";

// The run's progress in bytes: (file bytes written so far, the file bytes of
// the whole table, the path of the entry at hand relative to the destination
// in UTF-8). Called before each entry, after each piece of a large file, and
// once more with done == total when every entry is written, so a percentage
// taken from it reaches 100 only then.
using ExtractProgress = std::function<void(uint64_t doneBytes, uint64_t totalBytes, const std::string& relativePath)>;

// Extracts from an open image stream whose logical size is `discSize`.
// Nothing written is removed on failure; the caller owns the destination. An
// interrupt (launcher/platform/interrupt.h) ends the run between pieces with
// the sentence kExtractionCancelled.
bool extractDiscFiles(std::istream& image, uint64_t discSize, const std::filesystem::path& destination,
                      std::string& error, const ExtractProgress& progress, bool verify);

// Opens the image (plain or CISO), extracts it and closes it again.
bool extractDiscFilesFromImage(const std::filesystem::path& image, const std::filesystem::path& destination,
                               std::string& error, ExtractProgress progress, bool verify);

} // namespace zibbet::launcher
