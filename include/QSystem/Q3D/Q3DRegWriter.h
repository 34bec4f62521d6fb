// Single register loads appended to the current display list by the material
// blocks. They rely on the list's capacity rule: every byte is checked, and a
// full list ends the program.
#pragma once

#include <cstdint>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/Q3DTypes.h"

// XF load of the two material-colour registers from 0x100C: 10 00 01 10 0C,
// then each colour's r, g, b, a (13 bytes).
void Q3DWriteMaterialColors(const GXColor colors[2]);
// 0x61 and the word, most significant byte first (its top byte is the
// register number). Inline: blocks write runs of these.
inline void Q3DWriteBPCommand(uint32_t word) { GDWriteBPCmd(word); }
