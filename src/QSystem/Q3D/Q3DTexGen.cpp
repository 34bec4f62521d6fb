/*
 * Emits two register runs to the GD stream: one word per generator, then one post-matrix index per
 * generator.
 */
#include "QSystem/Q3D/Q3DTexGen.h"

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/GDLight.h"
#include "QSystem/Q3D/Q3DSys.h"

namespace {

constexpr uint16_t kTexGenAddress = 0x1040;
constexpr uint16_t kPostMatrixAddress = 0x1050;
constexpr uint32_t kIdentityMatrix = 60;
constexpr uint32_t kIdentityPostMatrix = 61;

} // namespace

void Q3DWriteTexGens(uint32_t count, const Q3DTexCoordGen* gens) {
    // Two 5-byte headers plus two 4-byte words per generator: 26 bytes for two.
    GDCheckRoom(10 + 8 * count);
    GDWriteXFCmdHdr(kTexGenAddress, uint16_t(count));
    for (uint32_t i = 0; i < count; i++) GDWriteTexCoordGenWord(gens[i].func, gens[i].source);
    bool post = (q3dSys.flags & Q3DSys::kPostTexMtx) != 0;
    GDWriteXFCmdHdr(kPostMatrixAddress, uint16_t(count));
    for (uint32_t i = 0; i < count; i++) {
        bool identity = !post || gens[i].matrix == kIdentityMatrix;
        // A post matrix spans three rows, so generator 2 names row 6.
        GDWrite_u32(identity ? kIdentityPostMatrix : 3 * i);
    }
}
