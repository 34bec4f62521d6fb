// Hash names of console textures and the texture-name dump.
#include "pc_port/texture/texture_hash.h"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/platform/bytes.h"
#include "pc_port/texture/texture_format.h"

namespace {

// Builds a text name for a texture from its size, mip flag, format and XXH64 hashes of its bytes,
// and on request logs each new name once. Indexed images pass through index_range first, so that
// only the palette entries between the lowest and highest stored index are hashed. The dump uses
// the same naming function, drops names already in its set and appends the rest to a file. Its
// state is one global without a lock, and lines are written only while it is on and its file is
// open.
struct DumpState {
    bool on = false;
    std::FILE* file = nullptr;
    std::unordered_set<std::string>* written = nullptr; // on the C heap, for the program's lifetime
};

DumpState g_dump;

// The smallest and largest index stored in the image bytes, the texels of
// edge blocks outside the image included. Plain min/max loops, which the
// compiler turns into vector code: naming stays close to the hash's own cost.
void index_range(const uint8_t* image, size_t n, uint32_t format, uint32_t& lo, uint32_t& hi) {
    // The top two bits of each big-endian index are masked off and a trailing odd byte is ignored.
    // With no whole index the start values remain, lo above hi, which the caller tests.
    if (format == PC_TEX_INDEX14) {
        uint16_t l = 0x3FFF, h = 0;
        for (size_t i = 0; i + 1 < n; i += 2) {
            const uint16_t v = uint16_t(pcplat::read_be16(image + i) & 0x3FFF);
            l = std::min(l, v);
            h = std::max(h, v);
        }
        lo = l;
        hi = h;
        return;
    }
    // Bytes 0x3A and 0x71 give high nibbles 3..7 and low nibbles 1..10, so INDEX4 answers 1..10,
    // while INDEX8 answers 0x3A..0x71.
    uint8_t l = 255, h = 0, l4 = 255, h4 = 0;
    for (size_t i = 0; i < n; ++i) {
        l = std::min(l, image[i]);
        h = std::max(h, image[i]);
        const uint8_t low = uint8_t(image[i] & 15);
        l4 = std::min(l4, low);
        h4 = std::max(h4, low);
    }
    if (format == PC_TEX_INDEX8) {
        lo = l;
        hi = h;
    } else {
        // The high nibbles' range is that of the bytes, shifted.
        lo = std::min<uint32_t>(l >> 4, l4);
        hi = std::max<uint32_t>(h >> 4, h4);
    }
}

bool is_indexed(uint32_t format) {
    return format == PC_TEX_INDEX4 || format == PC_TEX_INDEX8 || format == PC_TEX_INDEX14;
}

} // namespace

bool pc_gx_texture_hash_name(const uint8_t* image, uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap,
                             const uint8_t* raw_palette, uint64_t palette_entries, char out[PC_TEX_NAME_SIZE],
                             size_t* level_bytes) {
    const uint64_t n = pc_tex_level_size(format, width, height);
    if (n == 0 || image == nullptr) return false;
    const char* mip = mipmap ? "_m" : "";
    bool has_range = false;
    uint64_t palette_hash = 0;
    if (is_indexed(format)) {
        if (raw_palette == nullptr || palette_entries == 0) return false;
        uint32_t lo = 0, hi = 0;
        index_range(image, size_t(n), format, lo, hi);
        if (hi >= lo && lo < palette_entries) {
            // Entries take 2 bytes and the end is clipped to the palette. Indices 3..10 hash bytes
            // 6 to 21 of a 256-entry palette, but only bytes 6 to 15 of an 8-entry one.
            const uint64_t end = hi < palette_entries ? 2 * (uint64_t(hi) + 1) : 2 * palette_entries;
            palette_hash = XXH64(raw_palette + 2 * size_t(lo), size_t(end - 2 * uint64_t(lo)), 0);
            has_range = true;
        }
    }
    const unsigned long long texture_hash = XXH64(image, size_t(n), 0);
    // The longest name is 63 characters plus the terminator, so the 96-byte buffer never truncates
    // it.
    if (has_range) {
        std::snprintf(out, PC_TEX_NAME_SIZE, "tex1_%ux%u%s_%016llx_%016llx_%u", unsigned(width), unsigned(height), mip,
                      texture_hash, static_cast<unsigned long long>(palette_hash), format);
    } else {
        std::snprintf(out, PC_TEX_NAME_SIZE, "tex1_%ux%u%s_%016llx_%u", unsigned(width), unsigned(height), mip,
                      texture_hash, format);
    }
    if (level_bytes) *level_bytes = size_t(n);
    return true;
}

void pc_gx_set_dump_texture_names(bool on) {
    g_dump.on = on;
    // Switching off keeps the file open, so switching on again continues the same list; only a
    // fresh open truncates it.
    if (!on || g_dump.file) return;
    g_dump.file = std::fopen("texture_names.log", "w");
    if (g_dump.file) {
        std::printf("[PC Port] --dump-texture-names: escribiendo texture_names.log\n");
    } else {
        std::printf("[PC Port] --dump-texture-names: no se pudo crear texture_names.log\n");
        g_dump.on = false;
    }
    std::fflush(stdout);
}

bool pc_gx_dump_texture_names_on() { return g_dump.on; }

void pc_gx_dump_texture_name(const uint8_t* image, uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap,
                             const uint8_t* raw_palette, uint64_t palette_entries) {
    if (!g_dump.on || !g_dump.file) return;
    char name[PC_TEX_NAME_SIZE];
    size_t bytes = 0;
    if (!pc_gx_texture_hash_name(image, width, height, format, mipmap, raw_palette, palette_entries, name, &bytes)) {
        return;
    }
    bool fresh = false;
    {
        PcHostHeapScope host_heap;
        if (!g_dump.written) g_dump.written = new std::unordered_set<std::string>();
        // insert reports whether the name was new, which keeps a texture uploaded many times to
        // one line.
        fresh = g_dump.written->insert(name).second;
    }
    if (!fresh) return;
    std::fprintf(g_dump.file, "%s\t%u\t%u\t%u\t%zu\n", name, unsigned(width), unsigned(height), format, bytes);
    std::fflush(g_dump.file);
}

void pc_gx_reset_texture_name_dump() {
    if (g_dump.file) std::fclose(g_dump.file);
    g_dump.file = nullptr;
    g_dump.on = false;
    // The set is emptied but stays allocated for the next dump.
    if (g_dump.written) g_dump.written->clear();
}
