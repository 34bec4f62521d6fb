#include "QSystem/Q3D/Q3DTexLoad.h"

#include <cstdio>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/GDTexture.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "pc_port/bramlow_stubs/env_switch.h"

namespace {

constexpr uint32_t kPaletteMemory = 0xF0000;
constexpr uint32_t kPaletteMemoryPerMap = 0x2000;

// What a texture number outside the table binds: a 1x1 image of format 0
// with no palette, its texels following the header.
struct alignas(32) EmptyTexture {
    Q3DTexHeader header;
    uint8_t image[32];
};
constexpr EmptyTexture kEmptyTexture = {{0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 32}, {}};

struct TexLoadState {
    PcEnvSwitch log{"ZIBBET_TEXLOG", PcEnvRule::Present};
    bool reportedMissing = false;
};
TexLoadState gState;

thread_local Q3DTexScope* tScope = nullptr;

const Q3DTexHeader* headerOf(uint16_t texNo) {
    const Q3DTexture* table = Q3DCurrentTexTable();
    return table ? table->getHeader(texNo) : nullptr;
}

// The header to bind for `texNo`: the table's, or the empty texture with one
// line the first time a number falls outside the table (a corrupt model
// file; every later one stays quiet so that per-frame patches do not flood
// the log).
const Q3DTexHeader& bindableHeader(uint32_t map, uint16_t texNo) {
    if (const Q3DTexHeader* h = headerOf(texNo)) return *h;
    if (!gState.reportedMissing) {
        gState.reportedMissing = true;
        std::printf("[PC loadTexNo] texture %u is not in the texture table (%u textures); map %u gets an empty image\n",
                    texNo, Q3DCurrentTexTable() ? Q3DCurrentTexTable()->getNum() : 0u, map);
        std::fflush(stdout);
    }
    return kEmptyTexture.header;
}

} // namespace

Q3DTexScopeGuard::Q3DTexScopeGuard(Q3DTexScope& scope) : mPrevious(tScope) { tScope = &scope; }
Q3DTexScopeGuard::~Q3DTexScopeGuard() { tScope = mPrevious; }

const Q3DTexture* Q3DCurrentTexTable() { return tScope ? tScope->table : q3dSys.textureTable; }
Q3DTexSizeRecord& Q3DCurrentTexSize(uint32_t map) { return tScope ? tScope->sizes[map & 7] : q3dSys.texSize[map & 7]; }

void loadTexNo(uint32_t map, uint16_t texNo) {
    const Q3DTexHeader& h = bindableHeader(map, texNo);
    Q3DCurrentTexSize(map).width = h.width;
    Q3DCurrentTexSize(map).height = h.height;

    GDCheckRoom(kQ3DTexLoadSize);
    GDSetTexImagePointer(map, Q3DTexHeaderData(h, h.imageOffset));
    GDSetTexImageAttr(map, h.width, h.height, h.format & 15);
    if (gState.log.on()) {
        std::printf("[PC loadTexNo] map=%u idx=%u fmt=%u %ux%u wrap=%u,%u timg=%p\n", map, texNo, h.format, h.width,
                    h.height, h.wrapS, h.wrapT, static_cast<const void*>(&h));
        std::fflush(stdout);
    }
    GDSetTexLookupMode(map, h.wrapS, h.wrapT, h.minFilter, h.magFilter, float(h.minLod) / 8.0f, float(h.maxLod) / 8.0f,
                       float(h.lodBias) / 100.0f, h.biasClamp, h.edgeLod, h.maxAniso);

    if (h.paletteFlag != 1) return;
    GDCheckRoom(kQ3DTexPaletteLoadSize);
    uint32_t tmem = kPaletteMemory + kPaletteMemoryPerMap * (map & 7);
    GDLoadTlut(Q3DTexHeaderData(h, h.paletteOffset), tmem, h.paletteCount <= 16 ? 1 : 16);
    GDSetTexTlut(map, tmem, h.paletteFormat);
}

void Q3DWriteTexNoImage(uint32_t map, uint16_t texNo) { GDSetTexImagePointerRaw(map, texNo); }

bool Q3DTexHasPalette(uint16_t texNo) {
    const Q3DTexHeader* h = headerOf(texNo);
    return h && h->paletteFlag == 1;
}
