/*
 * Writes two material colours as one XF load from register 0x100C, bytes in r, g, b, a order.
 */
#include "QSystem/Q3D/Q3DRegWriter.h"

#include "QSystem/Q3D/GDBase.h"

void Q3DWriteMaterialColors(const GXColor colors[2]) {
    GDWriteXFCmdHdr(0x100C, 2);
    for (int i = 0; i < 2; i++) {
        GDWrite_u8(colors[i].r);
        GDWrite_u8(colors[i].g);
        GDWrite_u8(colors[i].b);
        GDWrite_u8(colors[i].a);
    }
}
