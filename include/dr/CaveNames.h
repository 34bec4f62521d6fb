// The caves' name messages and feature icons, by the cave's four-letter code
// ('t_01', 'c_12'): the cave-entry question shows them, the file select names
// the cave a game was saved in, the map page names the cave it shows.
#pragma once

#include <cstdint>

namespace dr::newScreen {

// Icon n of the entry question is lit when bit n is set.
enum CaveIcon : std::uint8_t { kIcon0 = 1, kIcon1 = 2, kIcon2 = 4, kIcon3 = 8 };

struct CaveNameRow {
    std::uint32_t caveId;
    std::uint64_t nameMessage;
    std::uint8_t icons;
};

// The name message of a cave ('8395_00' for a code the table lacks).
std::uint64_t findCaveNameMessage(std::uint32_t caveId);
// The cave's icon bits (none for a code the table lacks).
std::uint8_t findCaveIconFlags(std::uint32_t caveId);
// Whether the code is one of the table's caves.
bool isKnownCave(std::uint32_t caveId);

} // namespace dr::newScreen
