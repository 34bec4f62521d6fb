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

// The console texture and palette calls, forwarded with their arguments
// unchanged (GXInitTexObj, GXInitTexObjCI, GXInitTexObjFilter, GXLoadTexObj,
// GXInitTlutObj, GXLoadTlut). Objects are keys: their addresses are compared,
// never read. The registrations may come from any thread; the load runs on
// the main thread with the GL context current.
void pc_gx_init_tex_obj(const void* obj, const void* image, uint16_t width, uint16_t height, uint32_t format,
                        uint32_t wrap_s, uint32_t wrap_t, uint8_t mipmap);
void pc_gx_init_tex_obj_ci(const void* obj, const void* image, uint16_t width, uint16_t height, uint32_t format,
                           uint32_t wrap_s, uint32_t wrap_t, uint8_t mipmap, uint32_t palette_slot);
void pc_gx_init_tex_obj_filter(const void* obj, uint32_t min_filter, uint32_t mag_filter);
void pc_gx_load_tex_obj(const void* obj, uint32_t map);
void pc_gx_init_tlut_obj(const void* obj, const void* data, uint32_t format, uint16_t count);
void pc_gx_load_tlut(const void* obj, uint32_t slot);

// Run by the draw path for every draw: learns from the current alpha-compare
// state which bound textures are alpha-tested, and at which threshold.
void pc_gx_record_alpha_test();

// The texture packs' start: probes the driver and indexes the installed pack.
// The last step of the GL back end's start, once, with the context current.
void pc_texpack_start();
