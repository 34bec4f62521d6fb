// The 108-byte status sidecar ".meta_<name>" beside a card file in the
// host's card folder, written field by field from its description
// (integers little-endian, as on the PC), for tests that place card files
// by hand.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/be_writer.h"

namespace zbtest {

// A sidecar laid out field by field.
struct SidecarFields {
    std::string name;
    std::uint32_t length = 0;
    std::uint32_t time = 0;
    std::string game = "KRWP";
    std::string maker = "5Q";
    std::uint8_t banner = 0;
    std::uint32_t iconAddr = 0xFFFFFFFF;
    std::uint16_t iconFormat = 0;
    std::uint16_t iconSpeed = 0;
    std::uint32_t commentAddr = 0xFFFFFFFF;
    std::uint8_t unusedFill = 0;
    std::uint32_t defaultLength = 0;
};

inline std::string sidecar_bytes(const SidecarFields& f) {
    LeWriter b;
    b.text(f.name, 31).u8(0).u32(f.length).u32(f.time).text(f.game, 4).text(f.maker, 2);
    b.u8(f.banner).u8(0).u32(f.iconAddr).u16(f.iconFormat).u16(f.iconSpeed).u32(f.commentAddr);
    b.fill(44, f.unusedFill).u32(f.defaultLength);
    return b.str();
}

} // namespace zbtest
