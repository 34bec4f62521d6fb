// Room the colour blocks of the 3D library need in a display list: the bytes
// that must still be free before a block writes its colour commands. With
// less room the display-list writer stops the program.
#pragma once

#include <cstdint>

// Q3DColorBlockAmbientOn and Q3DColorBlockLightOn.
inline constexpr uint32_t kQ3DColorBlockLightOnRoom = 47;
// Q3DColorBlockLightOff.
inline constexpr uint32_t kQ3DColorBlockLightOffRoom = 34;
