// RGBA8 colour, stored as the bytes r, g, b, a.
#pragma once

#include <cstdint>

class Stream;

struct Color4 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color4() = default;
    constexpr Color4(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4&) const = default;

    // Four bytes r, g, b, a through the stream.
    void read(Stream& s);
    void write(Stream& s);
};
