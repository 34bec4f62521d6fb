// Fake of pc_port/gx/hooks/texture.h: the texture maps and cache counters as
// the translator's tests set them, and what the translator forwarded.
#pragma once

#include <cstdint>

namespace zbtest::fake::gx {

struct Texture {
    bool map_loaded[8] = {};
    uint32_t map_gl_name[8] = {};
    uint64_t cache_counters[5] = {};
    // Calls forwarded to the texture side, and the last object and map loaded.
    int init_calls = 0;
    int filter_calls = 0;
    int tlut_calls = 0;
    int load_calls = 0;
    const void* last_loaded = nullptr;
    uint32_t last_map = 0;
    int alpha_test_records = 0;
    int texpack_starts = 0;
};
Texture& texture();

} // namespace zbtest::fake::gx
