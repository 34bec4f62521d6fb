/*
 * Writes one light's position, attenuation, colour and direction through the GD calls, which name
 * the light by a one-bit mask.
 */
#include "QSystem/Q3D/Q3DLight.h"

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/GDLight.h"

void Q3DLightRecord::write(uint32_t index) const {
    GDCheckRoom(72);
    // Index 3 gives mask 8; the shift is only defined for an index below 32.
    uint32_t mask = 1u << index;
    GDSetLightPosition(mask, position.x, position.y, position.z);
    GDSetLightAttenuation(mask, a0, a1, a2, k0, k1, k2);
    GDSetLightColor(mask, color);
    GDSetLightDirection(mask, direction.x, direction.y, direction.z);
}
