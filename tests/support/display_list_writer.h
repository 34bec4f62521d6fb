// Display lists and command-stream bytes for tests, written from the
// console's command table: opcode 0x00 no-op, 0x08 CP load (register, value),
// 0x10 XF load (count - 1, address, words), 0x20..0x38 indexed XF loads,
// 0x40 call (physical address, size), 0x48 vertex-cache invalidate, 0x61 BP
// load (register in the word's top byte), 0x80..0xBF primitives (code | format,
// vertex count). Command fields are big-endian; vertex values are written in
// host order, as the 3D library leaves model data after loading it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

class DisplayListWriter {
public:
    DisplayListWriter& nop() { return op(0x00); }
    DisplayListWriter& invalidate() { return op(0x48); }
    DisplayListWriter& cp(uint8_t reg, uint32_t value) {
        be_.u8(0x08).u8(reg).u32(value);
        return *this;
    }
    DisplayListWriter& xf(uint16_t address, const std::vector<uint32_t>& words) {
        be_.u8(0x10).u16(static_cast<uint16_t>(words.size() - 1)).u16(address);
        for (uint32_t w : words) be_.u32(w);
        return *this;
    }
    // Float words of an XF load, as their bit patterns.
    DisplayListWriter& xfFloats(uint16_t address, const std::vector<float>& values) {
        std::vector<uint32_t> words;
        for (float f : values) {
            uint32_t w;
            std::memcpy(&w, &f, 4);
            words.push_back(w);
        }
        return xf(address, words);
    }
    // Indexed XF load: index in bits 16-31, count - 1 in bits 12-15, address in 0-11.
    DisplayListWriter& xfIndexed(uint8_t opcode, uint16_t index, uint32_t count, uint16_t address) {
        be_.u8(opcode).u32(uint32_t(index) << 16 | ((count - 1) & 15) << 12 | (address & 0xFFF));
        return *this;
    }
    DisplayListWriter& call(uint32_t physical, uint32_t size) {
        be_.u8(0x40).u32(physical).u32(size);
        return *this;
    }
    DisplayListWriter& bp(uint8_t reg, uint32_t value) {
        be_.u8(0x61).u32(uint32_t(reg) << 24 | (value & 0xFFFFFF));
        return *this;
    }
    DisplayListWriter& primitive(uint8_t code, uint8_t format, uint16_t count) {
        be_.u8(static_cast<uint8_t>(code | (format & 7))).u16(count);
        return *this;
    }

    // Vertex data: indices are big-endian like command fields, values host order.
    DisplayListWriter& u8(uint8_t v) { return op(v); }
    DisplayListWriter& index16(uint16_t v) {
        be_.u16(v);
        return *this;
    }
    template <typename T>
    DisplayListWriter& host(T v) {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (uint8_t x : b) be_.u8(x);
        return *this;
    }
    DisplayListWriter& f32(float v) { return host(v); }
    DisplayListWriter& xyz(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    DisplayListWriter& rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return u8(r).u8(g).u8(b).u8(a); }

    // Padding with no-ops to a multiple of 32 bytes, as the library stores lists.
    DisplayListWriter& pad32() {
        while (size() % 32 != 0) nop();
        return *this;
    }

    const std::vector<uint8_t>& bytes() const { return be_.data(); }
    uint32_t size() const { return static_cast<uint32_t>(be_.data().size()); }

private:
    DisplayListWriter& op(uint8_t v) {
        be_.u8(v);
        return *this;
    }
    BeWriter be_;
};

} // namespace zbtest
