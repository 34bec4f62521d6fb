// The movie frames' pictures: the host's own RGBA8 images inserted as the
// texture of their texture object's key.
#include "pc_port/texture/rgba_texture.h"

#include "pc_port/texture/texture_registry.h"
#include "pc_port/texture/texture_upload.h"

void pc_gx_init_rgba_tex_obj(GXTexObj* key, const uint8_t* rgba, int width, int height, uint32_t wrap_s,
                             uint32_t wrap_t) {
    if (!key || !rgba || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return;
    pc_gx_insert_rgba_texture(pc_tex_key(key), rgba, uint16_t(width), uint16_t(height), wrap_s, wrap_t);
}
