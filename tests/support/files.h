// The one writer of fixture files: tests, benchmarks and the fuzz seed
// programs put every file they need through it, and read back through it what
// the code under test wrote. Header only, so that the seed programs and fuzz
// harnesses need no library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zbtest {

// Writes `size` bytes to `path` (replacing it), making the missing parent
// folders. Throws when the file cannot be written whole.
inline void writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) throw std::runtime_error("could not write fixture " + path.string());
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    writeFile(path, bytes.data(), bytes.size());
}

inline void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    writeFile(path, bytes.data(), bytes.size());
}

// What `path` holds now; empty when it cannot be read.
// Read in one piece: a character at a time through the stream's iterators
// takes about a minute for the game's program in the sanitizer build.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

} // namespace zbtest
