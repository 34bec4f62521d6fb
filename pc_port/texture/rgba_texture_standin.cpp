// The texture registry is not built yet: the picture is accepted and nothing
// is uploaded, so a movie's quad draws without its texture.
#include "pc_port/texture/rgba_texture.h"

void pc_gx_init_rgba_tex_obj(GXTexObj*, const uint8_t*, int, int, uint32_t, uint32_t) {}
