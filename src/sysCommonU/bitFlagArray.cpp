/*
 * Packs flags eight to a byte, lowest bit first, and ignores or reads as false any bit beyond the
 * byte length.
 */
#include "BitFlagArray.h"

#include <cstring>

#include "Stream.h"

namespace {
unsigned byteIndex(uint16_t bit) { return (bit >> 3) & 0x1FFF; }
} // namespace

BitFlagArray::BitFlagArray() : buffer(nullptr), bitCount(0), byteLength(0) {}

// The extra byte covers a partial last one: 20 bits take 3 bytes, 16 also take 3. A buffer
// allocated here is not cleared, so call clearAll, setAll or read before testing flags.
BitFlagArray::BitFlagArray(uint16_t bits, uint8_t* buf)
    : buffer(buf), bitCount(bits), byteLength(uint16_t(bits / 8 + 1)) {
    if (!buffer) buffer = new uint8_t[byteLength];
}

void BitFlagArray::clearAll() {
    if (buffer) std::memset(buffer, 0, byteLength);
}

void BitFlagArray::setAll() {
    if (buffer) std::memset(buffer, 0xFF, byteLength);
}

void BitFlagArray::setFlag(uint16_t bit) {
    unsigned i = byteIndex(bit);
    // Bit 10 is byte 1, mask 4.
    if (i < byteLength) buffer[i] |= uint8_t(1u << (bit & 7));
}

void BitFlagArray::resetFlag(uint16_t bit) {
    unsigned i = byteIndex(bit);
    if (i < byteLength) buffer[i] &= uint8_t(~(1u << (bit & 7)));
}

bool BitFlagArray::isFlag(uint16_t bit) const {
    unsigned i = byteIndex(bit);
    return i < byteLength && (buffer[i] >> (bit & 7)) & 1;
}

void BitFlagArray::read(Stream& stream) {
    for (unsigned i = 0; i < byteLength; ++i) buffer[i] = stream.readByte();
}

void BitFlagArray::write(Stream& stream) {
    for (unsigned i = 0; i < byteLength; ++i) stream.writeByte(buffer[i]);
}
