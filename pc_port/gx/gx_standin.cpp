// The copy calls until the frame-buffer copies are built: they accept their
// arguments and copy nothing.
#include "pc_port/gx/gx.h"

void GXCopyTex(void* /*dest*/, uint8_t /*clear*/) {}
void GXSetCopyClear(GXColor /*color*/, uint32_t /*depth*/) {}
void GXSetTexCopySrc(uint16_t /*x*/, uint16_t /*y*/, uint16_t /*width*/, uint16_t /*height*/) {}
void GXSetTexCopyDst(uint16_t /*width*/, uint16_t /*height*/, uint32_t /*format*/, uint8_t /*mipmap*/) {}
