// Fake of pc_port/gx/hooks/texture.h: the texture maps and cache counters as
// the translator's tests set them.
#pragma once

#include <cstdint>

namespace zbtest::fake::gx {

struct Texture {
    bool map_loaded[8] = {};
    uint32_t map_gl_name[8] = {};
    uint64_t cache_counters[5] = {};
};
Texture& texture();

} // namespace zbtest::fake::gx
