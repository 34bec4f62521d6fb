/*
 * Keeps linked GL programs on disk so that a later run can hand the driver a ready binary instead
 * of linking from source. Setup decides whether the cache is on and records the folder and the
 * driver identity; the hash mixes that identity with both shader texts, and the hash names the
 * file. Load and store are given the same hash, so setup has to come before the first hash is
 * taken. Both give up quietly on failure, leaving the caller with a program it must build itself
 * or a file that isn't there.
 */
#include "pc_port/gx/gx_binary_cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/platform/bytes.h"

namespace {

struct CacheNames {
    std::string directory;
    std::string identity; // renderer|version|GLSL version; empty while the cache is off
};
CacheNames g_names;

constexpr uint64_t kPrime = 0x100000001b3ull;
// Three little-endian 32-bit fields: magic at byte 0, binary format at 4, body length at 8.
constexpr size_t kHeaderBytes = 12;

// The multiplication carries changes only towards higher bits; the shift brings them back down so
// the next word meets them.
uint64_t mix_word(uint64_t h, uint64_t word) {
    h = (h ^ word) * kPrime;
    return h ^ (h >> 29);
}

// Four lanes over whole 32-byte blocks, then the words and bytes left.
uint64_t absorb(const uint8_t* p, size_t n, uint64_t seed) {
    // 77 bytes go as two blocks (64), one word (8) and a padded tail of 5.
    uint64_t h = seed;
    size_t i = 0;
    if (n >= 32) {
        uint64_t a = seed, b = seed ^ 0x9e3779b97f4a7c15ull, c = seed ^ 0xc2b2ae3d27d4eb4full,
                 d = seed ^ 0x165667b19e3779f9ull;
        for (; i + 32 <= n; i += 32) {
            a = (a ^ pcplat::read_le64(p + i)) * kPrime;
            b = (b ^ pcplat::read_le64(p + i + 8)) * kPrime;
            c = (c ^ pcplat::read_le64(p + i + 16)) * kPrime;
            d = (d ^ pcplat::read_le64(p + i + 24)) * kPrime;
        }
        // The lanes are folded in one after another with different shifts, so equal changes in two
        // lanes don't simply cancel.
        h = (a ^ (b >> 29)) * kPrime;
        h = (h ^ (c >> 31)) * kPrime;
        h = (h ^ (d >> 27)) * kPrime;
        h ^= h >> 29;
    }
    for (; i + 8 <= n; i += 8) h = mix_word(h, pcplat::read_le64(p + i));
    if (i < n) {
        // The zeroed buffer lets the last 1 to 7 bytes be read as a full word without reading past
        // the input.
        uint8_t tail[8] = {};
        std::memcpy(tail, p + i, n - i);
        h = mix_word(h, pcplat::read_le64(tail));
    }
    return h;
}

uint64_t absorb_text(const char* text, uint64_t seed) {
    return absorb(reinterpret_cast<const uint8_t*>(text), std::strlen(text), seed);
}

void log_line(const char* format, const char* a, const char* b = "") {
    std::printf(format, a, b);
    std::fflush(stdout);
}

const char* gl_text_or_unknown(GLenum name) {
    const GLubyte* s = pc_gl.glGetString ? pc_gl.glGetString(name) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "?";
}

// Empties the whole error queue, so that a failure expected here isn't blamed on a later GL check.
// Needs a current context.
void clear_gl_errors() {
    while (pc_gl.glGetError() != GL_NO_ERROR) {}
}

std::string cache_directory() {
    // An empty variable counts as unset; the fallback is relative to the working directory.
    const char* save = std::getenv("SAPPHEL_SAVE_DIR");
    if (save && *save) return std::string(save) + "/shader_cache";
    return "shader_cache";
}

bool write_all(std::FILE* f, const void* data, size_t size) { return std::fwrite(data, 1, size, f) == size; }

} // namespace

void pc_gx_binary_cache_setup() {
    GXBackend& b = g_gx_backend;
    if (const char* v = std::getenv("ZIBBET_SHADER_CACHE"); v && v[0] == '0') {
        std::printf("[PC Port] Shader binary cache disabled (ZIBBET_SHADER_CACHE=0)\n");
        std::fflush(stdout);
        return;
    }
    // Stays 0 when the driver doesn't know the query, which then reads as no formats.
    GLint formats = 0;
    pc_gl.glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    clear_gl_errors();
    if (!pc_gl.glGetProgramBinary || !pc_gl.glProgramBinary || formats <= 0) {
        std::printf("[PC Port] Shader binary cache unavailable (%d binary formats)\n", static_cast<int>(formats));
        std::fflush(stdout);
        return;
    }
    g_names.identity = std::string(gl_text_or_unknown(GL_RENDERER)) + "|" + gl_text_or_unknown(GL_VERSION) + "|" +
                       gl_text_or_unknown(GL_SHADING_LANGUAGE_VERSION);
    g_names.directory = cache_directory();
    // With an error code the call doesn't throw. If the folder can't be made the cache still turns
    // on, and each file open fails on its own.
    std::error_code ignored;
    std::filesystem::create_directories(g_names.directory, ignored);
    b.binary_cache_enabled = true;
    log_line("[PC Port] Shader binary cache: %s (%s)\n", g_names.directory.c_str(), g_names.identity.c_str());
}

uint64_t pc_gx_shader_hash(const char* vertex_text, const char* fragment_text) {
    uint64_t h = absorb_text(vertex_text, 0xcbf29ce484222325ull);
    // The vertex hash seeds the fragment hash, so swapping the two texts gives another result.
    // With the identity added last, a changed driver string leads to other file names and old
    // binaries are not picked up.
    h = absorb_text(fragment_text, h);
    const std::string& identity = g_names.identity;
    return absorb(reinterpret_cast<const uint8_t*>(identity.data()), identity.size(), h);
}

std::string pc_gx_binary_cache_path(uint64_t hash) {
    char name[32];
    // Hash 0x2a gives "/000000000000002a.bin": 21 characters and the terminator, within the 32.
    std::snprintf(name, sizeof name, "/%016llx.bin", static_cast<unsigned long long>(hash));
    return g_names.directory + name;
}

bool pc_gx_read_binary_cache_file(const std::string& path, PcGxCachedBinary* out) {
    *out = PcGxCachedBinary{};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t header[kHeaderBytes];
    const bool header_ok = std::fread(header, 1, kHeaderBytes, f) == kHeaderBytes;
    const uint32_t length = header_ok ? pcplat::read_le32(header + 8) : 0;
    if (!header_ok || pcplat::read_le32(header) != kPcGxBinaryMagic || length < 1 || length > kPcGxBinaryMaxBytes) {
        std::fclose(f);
        return false;
    }
    // A file shorter than its length field is refused before the buffer is
    // made: a damaged field must not cost 64 MiB.
    const long body_start = std::ftell(f);
    // With a length field of 100 the file needs at least 112 bytes. The last seek returns to the
    // body, since measuring moved the position to the end.
    const bool sized = std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) - body_start >= static_cast<long>(length) &&
                       std::fseek(f, body_start, SEEK_SET) == 0;
    if (!sized) {
        std::fclose(f);
        return false;
    }
    out->format = pcplat::read_le32(header + 4);
    out->bytes.assign(length, 0);
    const bool complete = std::fread(out->bytes.data(), 1, length, f) == length;
    std::fclose(f);
    if (!complete) out->bytes.clear();
    return complete;
}

// True means the program is linked and ready; on false the caller still has to compile and link.
bool pc_gx_binary_cache_load(uint32_t program, uint64_t hash) {
    GXBackend& b = g_gx_backend;
    if (!b.binary_cache_enabled) return false;
    PcGxCachedBinary binary;
    if (!pc_gx_read_binary_cache_file(pc_gx_binary_cache_path(hash), &binary)) return false;
    pc_gl.glProgramBinary(program, binary.format, binary.bytes.data(), static_cast<GLsizei>(binary.bytes.size()));
    // A driver may reject a binary it once produced, so the link status decides, and the error a
    // refusal raises is cleared.
    GLint linked = 0;
    pc_gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    clear_gl_errors();
    if (linked != 1) return false;
    ++b.binary_cache_hits;
    return true;
}

void pc_gx_binary_cache_store(uint32_t program, uint64_t hash) {
    GXBackend& b = g_gx_backend;
    if (!b.binary_cache_enabled) return;
    GLint size = 0;
    pc_gl.glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &size);
    if (size <= 0) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
    // The driver reports how many bytes it really wrote; that count, not the buffer size, goes
    // into the header and the file.
    GLsizei length = 0;
    GLenum format = 0;
    pc_gl.glGetProgramBinary(program, size, &length, &format, bytes.data());
    if (pc_gl.glGetError() != GL_NO_ERROR || length <= 0) return;
    const std::string path = pc_gx_binary_cache_path(hash);
    // Written under a temporary name and renamed only after a complete write and close, so an
    // interrupted store leaves no partial file under the name the loader opens.
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return;
    uint8_t header[kHeaderBytes];
    pcplat::write_le32(header, kPcGxBinaryMagic);
    pcplat::write_le32(header + 4, format);
    pcplat::write_le32(header + 8, static_cast<uint32_t>(length));
    const bool written = write_all(f, header, kHeaderBytes) && write_all(f, bytes.data(), static_cast<size_t>(length));
    // A close that fails has lost buffered bytes: the file is not whole.
    const bool closed = std::fclose(f) == 0;
    if (written && closed && std::rename(temporary.c_str(), path.c_str()) == 0) {
        ++b.binary_cache_stores;
        return;
    }
    std::remove(temporary.c_str());
}

// Files on disk stay; only the record in memory is cleared, so setup must run again before loads
// or stores do anything.
void pc_gx_reset_binary_cache() {
    GXBackend& b = g_gx_backend;
    b.binary_cache_enabled = false;
    b.binary_cache_hits = b.binary_cache_stores = 0;
    g_names = CacheNames{};
}
