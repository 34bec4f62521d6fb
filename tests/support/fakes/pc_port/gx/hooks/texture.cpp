#include "tests/support/fakes/pc_port/gx/hooks/texture.h"

#include "pc_port/gx/hooks/texture.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::gx {
namespace {
Texture g_texture;
const ResetRegistration g_reset([] { g_texture = Texture{}; });
} // namespace
Texture& texture() { return g_texture; }
} // namespace zbtest::fake::gx

using zbtest::fake::gx::texture;

bool pc_gx_texture_map_loaded(uint32_t map) { return map < 8 && texture().map_loaded[map]; }
uint32_t pc_gx_texture_map_gl_name(uint32_t map) { return map < 8 ? texture().map_gl_name[map] : 0; }

void pc_gx_texture_cache_counters(uint64_t out[5]) {
    for (int k = 0; k < 5; ++k) out[k] = texture().cache_counters[k];
}
