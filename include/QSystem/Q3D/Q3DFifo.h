// Matrix loads and texture-cache settings written straight into the command
// FIFO (not into a display list), in the same XF and BP forms.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/pc_mtx.h"

// 12 words at XF 4 x slot: the matrix row by row.
void Q3DFifoLoadPositionMatrix(const pc_mtx34 m, uint32_t slot);
// 9 words at XF 0x400 + 3 x slot: the left 3x3 part row by row.
void Q3DFifoLoadNormalMatrix(const pc_mtx34 m, uint32_t slot);
void Q3DFifoLoadNormalMatrix3x3(const float m[3][3], uint32_t slot);
// 12 words at XF 4 x slot: each row's first three elements, then 0.
void Q3DFifoLoadRotationAsPositionMatrix(const pc_mtx34 m, uint32_t slot);
void Q3DFifoLoadRotation3x3AsPositionMatrix(const float m[3][3], uint32_t slot);
// The map's even cache region, then its odd one unless the odd size code is 3
// or the odd address lies above 0xFFFFF.
void Q3DFifoSetTexCacheRegion(uint32_t map, uint32_t evenAddress, uint32_t evenSize, uint32_t oddAddress,
                              uint32_t oddSize);
