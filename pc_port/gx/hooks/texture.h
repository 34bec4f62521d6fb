// What the translator asks of the texture side (pc_port/texture), which
// defines these.
#pragma once

#include <cstdint>

// Texture maps 0..7: whether a texture is loaded into the map, and the GL
// texture that holds it (0 when none).
bool pc_gx_texture_map_loaded(uint32_t map);
uint32_t pc_gx_texture_map_gl_name(uint32_t map);

// The texture cache's counters: entries, bytes held, peak bytes, and two
// upload counters.
void pc_gx_texture_cache_counters(uint64_t out[5]);
