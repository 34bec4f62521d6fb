// A fixed-size set of bits over a byte buffer, least significant bit first.
// The buffer always holds one byte more than a whole number of bytes would
// need: byteLength = bitCount / 8 + 1.
#pragma once

#include <cstdint>

class Stream;

class BitFlagArray {
public:
    BitFlagArray();
    // Uses `buffer`, or allocates byteLength bytes on the current heap when it
    // is null; the bytes are not cleared.
    BitFlagArray(uint16_t bitCount, uint8_t* buffer);

    void clearAll();
    void setAll();
    // Bits past the buffer are ignored (and read as clear).
    void setFlag(uint16_t bit);
    void resetFlag(uint16_t bit);
    bool isFlag(uint16_t bit) const;

    // byteLength single bytes, in buffer order.
    void read(Stream& stream);
    void write(Stream& stream);

    uint8_t* buffer;
    uint16_t bitCount;
    uint16_t byteLength;
};
