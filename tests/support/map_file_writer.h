// Linker map text in the halt screen's columns: a section header line
// (".name section layout"), symbol lines with the size at column 11, the
// address at column 18, the mark '4' at column 28 and the name from column
// 30, and the short line that ends a section.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zbtest {

inline std::string map_section_header(const std::string& name) {
    return "." + name +
           " section layout\n  Starting        Virtual\n  address  Size   address\n"
           "  -----------------------\n";
}

inline std::string map_symbol_line(std::uint32_t start, std::uint32_t size, const std::string& name) {
    char head[32];
    std::snprintf(head, sizeof head, "  00000000 %06X %08X  4 ", unsigned(size), unsigned(start));
    return std::string(head) + name + "\n";
}

inline std::string map_section_end() { return "\n"; }

} // namespace zbtest
