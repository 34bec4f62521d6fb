// Display-list commands of the vertex pipeline: vertex descriptors, vertex
// arrays, vertex attribute formats and the general-mode register.
//
// Vertex attributes: 0 position-matrix index; 1-8 texture-matrix indices 0-7;
// 9 position; 10 normal; 11, 12 colours 0 and 1; 13-20 texture coordinates
// 0-7; 25 normal with binormal and tangent. Lists end with attribute 255.
#pragma once

#include <cstdint>

inline constexpr uint32_t GD_ATTR_END = 255;

// One entry of a vertex descriptor list: how an attribute reaches the vertex
// (0 not sent, 1 direct, 2 8-bit index, 3 16-bit index).
struct GDAttrDesc {
    uint32_t attr;
    uint32_t type;
};

// One entry of a vertex attribute format list.
struct GDAttrFormat {
    uint32_t attr;
    uint32_t count;
    uint32_t type;
    uint8_t frac;
    uint8_t pad[3];
};

// CP 0x50, CP 0x60 and XF 0x1008; each field is checked on its own.
void GDSetVertexDescList(const GDAttrDesc* list);
// CP 0xA0 + n (the base's console physical address) and CP 0xB0 + n (the
// stride), n = attribute - 9; attribute 25 uses the normal's registers.
void GDSetVertexArray(uint32_t attr, const void* base, uint8_t stride);
// The same with the base written as given.
void GDSetVertexArrayRaw(uint32_t attr, uint32_t base, uint8_t stride);
// CP 0x70, 0x80 and 0x90 + format (format 0-7); 18 bytes checked at once.
void GDSetVertexAttrFormatList(uint32_t format, const GDAttrFormat* list, bool nbt);

// BP mask and BP 0x00; cull mode 0 none, 1 front, 2 back, 3 all. 10 bytes.
void GDSetGenMode(uint8_t texGens, uint8_t colorChans, uint8_t tevStages, uint8_t indStages, uint32_t cullMode);
// The same with the channel count and the cull mode left unchanged.
void GDSetGenModeStageCounts(uint8_t texGens, uint8_t tevStages, uint8_t indStages);
