// Display-list commands of indirect texturing. Each checks its own room.
#pragma once

#include <cstdint>

// Matrix ids 1-3, 5-7 and 9-11 select matrix (id - 1) mod 4; every other id
// selects matrix 0. Three BP registers, one per column. 15 bytes.
void GDSetIndTexMatrix(uint32_t matrixId, const float matrix[2][3], int8_t scaleExp);
// BP 0x25 + stage / 2: the scales of an even indirect stage and the next. 5 bytes.
void GDSetIndTexCoordScale(uint32_t evenStage, uint8_t sScale0, uint8_t tScale0, uint8_t sScale1, uint8_t tScale1);
// BP 0x27 (coordinate and map of stages 0-3) and BP 0x0F (the map mask of the
// first `stageCount` stages). 10 bytes.
void GDSetIndTexOrder(uint32_t stageCount, uint32_t coord0, uint32_t map0, uint32_t coord1, uint32_t map1,
                      uint32_t coord2, uint32_t map2, uint32_t coord3, uint32_t map3);
