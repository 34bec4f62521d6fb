// What the graphics translator asks of the texture side until textures are
// decoded: no texture map holds a texture, and the cache counts nothing.
#include "pc_port/gx/hooks/texture.h"

bool pc_gx_texture_map_loaded(uint32_t) { return false; }
uint32_t pc_gx_texture_map_gl_name(uint32_t) { return 0; }

void pc_gx_texture_cache_counters(uint64_t out[5]) {
    for (int k = 0; k < 5; ++k) out[k] = 0;
}
