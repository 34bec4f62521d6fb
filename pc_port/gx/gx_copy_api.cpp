// The framebuffer-copy entry points hand their arguments to the copy code of
// the presentation (pc_port/gx/hooks/present.h).
#include "pc_port/gx/gx.h"
#include "pc_port/gx/hooks/present.h"

void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
    pc_gx_set_copy_src(left, top, width, height);
}

void GXSetTexCopyDst(uint16_t width, uint16_t height, uint32_t format, uint8_t /*mipmap*/) {
    pc_gx_set_copy_dst(width, height, format);
}

void GXSetCopyClear(GXColor clear_color, uint32_t clear_z) {
    const uint32_t rgba = static_cast<uint32_t>(clear_color.r) | static_cast<uint32_t>(clear_color.g) << 8 |
                          static_cast<uint32_t>(clear_color.b) << 16 | static_cast<uint32_t>(clear_color.a) << 24;
    pc_gx_set_copy_clear(rgba, clear_z);
}

void GXCopyTex(void* dest, uint8_t clear) { pc_gx_copy_tex(dest, clear != 0); }
