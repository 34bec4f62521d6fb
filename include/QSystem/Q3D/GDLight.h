// Display-list commands of the hardware lights and texture-coordinate
// generators. None of these checks the room itself: the caller checks for its
// whole group first (a light's four parts, 72 bytes; n generator words with
// their two headers, 10 + 8n bytes).
//
// A light is named by a one-bit mask: the highest set bit is the light, and a
// mask of 0 or above 255 addresses light 0. Light i's registers start at XF
// 0x0600 + 16i.
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DTypes.h"

uint32_t GDLightIndex(uint32_t lightMask);

void GDSetLightAttenuation(uint32_t lightMask, float a0, float a1, float a2, float k0, float k1, float k2);
void GDSetLightColor(uint32_t lightMask, GXColor color);
void GDSetLightPosition(uint32_t lightMask, float x, float y, float z);
void GDSetLightDirection(uint32_t lightMask, float x, float y, float z);

// The 32-bit texture-generator word of a generator function and source,
// without a header (the caller writes the XF header at 0x1040 and one word per
// generator).
uint32_t GDTexCoordGenWord(uint32_t func, uint32_t source);
void GDWriteTexCoordGenWord(uint32_t func, uint32_t source);
