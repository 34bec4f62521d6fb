// The console texture and palette calls: handed to the texture side, which
// keys its records by the objects' addresses.
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/texture.h"

void GXInitTexObj(GXTexObj* obj, void* image, uint16_t width, uint16_t height, uint32_t format, uint32_t wrap_s,
                  uint32_t wrap_t, uint8_t mipmap) {
    pc_gx_init_tex_obj(obj, image, width, height, format, wrap_s, wrap_t, mipmap);
}

void GXInitTexObjCI(GXTexObj* obj, void* image, uint16_t width, uint16_t height, uint32_t format, uint32_t wrap_s,
                    uint32_t wrap_t, uint8_t mipmap, uint32_t palette) {
    pc_gx_init_tex_obj_ci(obj, image, width, height, format, wrap_s, wrap_t, mipmap, palette);
}

void GXInitTexObjFilter(GXTexObj* obj, uint32_t min_filter, uint32_t mag_filter, float /*min_lod*/, float /*max_lod*/,
                        float /*lod_bias*/, uint8_t /*bias_clamp*/, uint8_t /*edge_lod*/, uint32_t /*max_aniso*/) {
    pc_gx_init_tex_obj_filter(obj, min_filter, mag_filter);
}

// A map's texture is drawing state: vertices collected before the load are
// drawn with the texture they were issued under, and the state key is
// computed again.
void GXLoadTexObj(GXTexObj* obj, uint32_t map) {
    pc_gx_state_touched();
    pc_gx_load_tex_obj(obj, map);
}

void GXInitTlutObj(GXTlutObj* obj, void* data, uint32_t format, uint16_t count) {
    pc_gx_init_tlut_obj(obj, data, format, count);
}

void GXLoadTlut(GXTlutObj* obj, uint32_t palette) { pc_gx_load_tlut(obj, palette); }
