// The program-binary cache: linked programs kept on disk as the driver's own
// binaries, one file per program named by the hash of its two shader texts
// and the driver, so a later run on the same driver skips compiling. Every
// problem with a file only costs a compile; a successful link writes the file
// anew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// File layout, little-endian: "NPB1", binary format, length L, L bytes.
constexpr uint32_t kPcGxBinaryMagic = 0x3142504E;
constexpr uint32_t kPcGxBinaryMaxBytes = 0x3FFFFFF;

// Start-up: reads ZIBBET_SHADER_CACHE and SAPPHEL_SAVE_DIR, asks the driver
// for binary formats, makes the folder and says what it found. Needs the GL
// entry points loaded.
void pc_gx_binary_cache_setup();

// The cache key of a program's texts (and of the driver while the cache is on).
uint64_t pc_gx_shader_hash(const char* vertex_text, const char* fragment_text);
// "<folder>/<16 hex digits>.bin".
std::string pc_gx_binary_cache_path(uint64_t hash);

// True when the file of `hash` was given to `program` and the driver linked it.
bool pc_gx_binary_cache_load(uint32_t program, uint64_t hash);
// Writes the linked program's binary under `hash` (through a temporary file).
void pc_gx_binary_cache_store(uint32_t program, uint64_t hash);

// A cache file's contents as far as the driver call: false (nothing kept) for
// a file that is missing, short, of another magic or of a length outside
// 1..kPcGxBinaryMaxBytes.
struct PcGxCachedBinary {
    uint32_t format = 0;
    std::vector<uint8_t> bytes;
};
bool pc_gx_read_binary_cache_file(const std::string& path, PcGxCachedBinary* out);

// Back to program start (tests): the cache off, counters 0.
void pc_gx_reset_binary_cache();
