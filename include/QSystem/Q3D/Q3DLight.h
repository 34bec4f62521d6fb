// A light of the 3D library and its load into the current display list.
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DTypes.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

struct Q3DLightRecord {
    pc_vec3 position;
    pc_vec3 direction;
    GXColor color;
    float a0, a1, a2; // angle attenuation
    float k0, k1, k2; // distance attenuation

    // Checks for 72 bytes, then the position, attenuation, colour and
    // direction of hardware light `index` (light mask 1 << index).
    void write(uint32_t index) const;
};
