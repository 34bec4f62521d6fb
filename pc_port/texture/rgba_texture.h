// RGBA8 pictures made by the host itself (the movie frames), uploaded as the
// texture of a texture object.
#pragma once

#include <cstdint>

struct GXTexObj;

// Finds or makes the texture registered for `key` and uploads the pixels with
// linear filtering; wrap 1 repeats, 2 mirrors, anything else clamps to the
// edge. A null key or image or a zero size is ignored.
void pc_gx_init_rgba_tex_obj(GXTexObj* key, const uint8_t* rgba, int width, int height, uint32_t wrap_s,
                             uint32_t wrap_t);
