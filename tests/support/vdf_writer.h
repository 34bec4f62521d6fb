// Steam's binary key-value lists for tests, built from the format's table:
// a type byte, the name and its NUL, the value by type; 0x08 ends a map and
// the file. LeWriter gives the little-endian integers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/be_writer.h"

namespace zbtest {

class VdfWriter {
public:
    VdfWriter& mapStart(std::string_view name) { return head(0x00, name); }
    VdfWriter& end() {
        w_.u8(0x08);
        return *this;
    }
    VdfWriter& text(std::string_view name, std::string_view value) {
        head(0x01, name);
        w_.cstr(value);
        return *this;
    }
    VdfWriter& number(std::string_view name, int32_t value) {
        head(0x02, name);
        w_.s32(value);
        return *this;
    }
    // An entry of a type the launcher carries as bytes (or refuses).
    VdfWriter& sized(uint8_t type, std::string_view name, std::string_view valueBytes) {
        head(type, name);
        w_.bytes(valueBytes);
        return *this;
    }
    VdfWriter& bytes(std::string_view any) {
        w_.bytes(any);
        return *this;
    }
    std::string str() const { return w_.str(); }

private:
    VdfWriter& head(uint8_t type, std::string_view name) {
        w_.u8(type);
        w_.cstr(name);
        return *this;
    }
    LeWriter w_;
};

} // namespace zbtest
