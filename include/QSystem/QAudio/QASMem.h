// Block helpers of the audio system: interleaving two planes, copying and
// clearing whole 16-byte blocks or plain byte ranges.
#pragma once

#include <cstdint>

namespace QASMem {

void interleave(const int16_t* left, const int16_t* right, int16_t* out, uint32_t frames);
void copyBlocks(const void* source, void* destination, uint32_t length);
void copy(const void* source, void* destination, uint32_t length);
void clearBlocks(void* destination, uint32_t length);
void clear(void* destination, uint32_t length);

} // namespace QASMem
