/*
 * Answers texture map and cache questions from a shared Texture and counts the setup calls,
 * ignoring most of their arguments. No texture object is filled in or read.
 */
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

// The bound is tested first, so map 8 or above answers false without touching the array; the name
// lookup below answers 0 the same way.
bool pc_gx_texture_map_loaded(uint32_t map) { return map < 8 && texture().map_loaded[map]; }
uint32_t pc_gx_texture_map_gl_name(uint32_t map) { return map < 8 ? texture().map_gl_name[map] : 0; }

void pc_gx_texture_cache_counters(uint64_t out[5]) {
    for (int k = 0; k < 5; ++k) out[k] = texture().cache_counters[k];
}

void pc_gx_init_tex_obj(const void*, const void*, uint16_t, uint16_t, uint32_t, uint32_t, uint32_t, uint8_t) {
    ++texture().init_calls;
}
void pc_gx_init_tex_obj_ci(const void*, const void*, uint16_t, uint16_t, uint32_t, uint32_t, uint32_t, uint8_t,
                           uint32_t) {
    // Shares its counter with the plain init above, so a test sees their sum.
    ++texture().init_calls;
}
void pc_gx_init_tex_obj_filter(const void*, uint32_t, uint32_t) { ++texture().filter_calls; }
void pc_gx_load_tex_obj(const void* obj, uint32_t map) {
    ++texture().load_calls;
    // Keeps the address for comparison; the object itself is not read, and the next load replaces
    // it.
    texture().last_loaded = obj;
    texture().last_map = map;
}
// Palette init and palette load share one counter: one of each gives 2.
void pc_gx_init_tlut_obj(const void*, const void*, uint32_t, uint16_t) { ++texture().tlut_calls; }
void pc_gx_load_tlut(const void*, uint32_t) { ++texture().tlut_calls; }
void pc_gx_record_alpha_test() { ++texture().alpha_test_records; }
void pc_texpack_start() { ++texture().texpack_starts; }
