// Textures by number: the commands that bind texture n of the current
// texture table (q3dSys.textureTable) to a texture map, and the stored form
// of a list, which holds the bare texture number in the map's image-address
// register instead of an address.
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DSys.h"
#include "pc_port/platform/bytes.h"

class Q3DTexture;

// The texture table and texture-size records that loads by number read and
// write: Q3DSys's, unless the calling thread has opened a scope of its own
// (model loads on the loader thread, which must leave the main thread's draw
// state alone).
struct Q3DTexScope {
    const Q3DTexture* table = nullptr;
    Q3DTexSizeRecord sizes[8] = {{1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0},
                                 {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}};
};

// Makes `scope` the calling thread's for its lifetime.
class Q3DTexScopeGuard {
public:
    explicit Q3DTexScopeGuard(Q3DTexScope& scope);
    ~Q3DTexScopeGuard();
    Q3DTexScopeGuard(const Q3DTexScopeGuard&) = delete;
    Q3DTexScopeGuard& operator=(const Q3DTexScopeGuard&) = delete;

private:
    Q3DTexScope* mPrevious;
};

const Q3DTexture* Q3DCurrentTexTable();
Q3DTexSizeRecord& Q3DCurrentTexSize(uint32_t map);

// Bytes loadTexNo writes for a texture, and the more its palette takes.
inline constexpr uint32_t kQ3DTexLoadSize = 20;
inline constexpr uint32_t kQ3DTexPaletteLoadSize = 35;

// Image address, image attributes and lookup mode of texture `texNo` on `map`
// (20 bytes), then for a texture with a palette the palette load and the
// map's palette (35 more); each group's room is checked first. Records the
// texture's size for the map. A number outside the texture table binds an
// empty 1x1 image instead, with the same commands.
void loadTexNo(uint32_t map, uint16_t texNo);
// The map's image-address register holding `texNo` (5 bytes).
void Q3DWriteTexNoImage(uint32_t map, uint16_t texNo);
// Whether a texture has a palette (the size its commands take); false for a
// number outside the current texture table.
bool Q3DTexHasPalette(uint16_t texNo);
// Whether the command at `pos` is a BP load of a texture register
// (0x80-0xBB): the byte after the position.
inline bool Q3DIsTextureCommand(const uint8_t* pos) { return pos[1] >= 0x80 && pos[1] <= 0xBB; }
// The texture number a stored image-address load holds: the low 16 bits of
// its value.
inline uint16_t Q3DReadTextureCommandNumber(const uint8_t* pos) { return pcplat::read_be16(pos + 3); }
