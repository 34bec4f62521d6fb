// Paths and UTF-8 text, and questions about files that never throw. Names
// travel through the program as UTF-8 std::string; the file system takes
// std::filesystem::path. Shared by the game and the launcher; header only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace pcplat {

// A path from UTF-8 text (on Linux the bytes as they are).
inline std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// A path as UTF-8 text.
inline std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// A regular file (after following links); false on any error.
inline bool is_regular_file(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// A folder (after following links); false on any error.
inline bool is_directory(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

} // namespace pcplat
