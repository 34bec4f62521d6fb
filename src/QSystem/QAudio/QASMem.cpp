#include "QSystem/QAudio/QASMem.h"

#include <cstddef>
#include <cstring>

namespace QASMem {

namespace {
constexpr uint32_t kBlock = 16;
uint32_t wholeBlocks(uint32_t length) { return length & ~(kBlock - 1); }
} // namespace

// Runs once per output request. A pointer-wide index: a 32-bit 2·k could
// wrap, which keeps the compiler from turning the loop into vector shuffles.
void interleave(const int16_t* left, const int16_t* right, int16_t* out, uint32_t frames) {
    for (size_t k = 0; k < frames; ++k) {
        out[2 * k] = left[k];
        out[2 * k + 1] = right[k];
    }
}

void copyBlocks(const void* source, void* destination, uint32_t length) {
    std::memcpy(destination, source, wholeBlocks(length));
}
void copy(const void* source, void* destination, uint32_t length) { std::memcpy(destination, source, length); }
void clearBlocks(void* destination, uint32_t length) { std::memset(destination, 0, wholeBlocks(length)); }
void clear(void* destination, uint32_t length) { std::memset(destination, 0, length); }

} // namespace QASMem
