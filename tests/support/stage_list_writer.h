// Writes the records of the challenge and battle stage lists as their text
// format describes them: the version, the cave file, 21 start Zibbi counts
// (colour by colour, head stage within colour), then the fields each
// version adds.
#pragma once

#include <string>

namespace zbtest {

// The 21 counts: colour c, head stage s holds c * 3 + s.
inline std::string stageZibbis() {
    std::string out;
    for (int i = 0; i < 21; ++i) out += std::to_string(i) + " ";
    return out + "\r\n";
}

// Version 1 on: time 150.5, sprays 3 (kind 1) and 4 (kind 0); version 2 on:
// `floors` and reserved 9; version 3 on: stage number 6; version 4 on: the
// floor values 10, 20, ...
inline std::string challengeRecord(int version, const std::string& cave, int floors) {
    std::string out = std::to_string(version) + "\r\n" + cave + "\r\n" + stageZibbis();
    if (version >= 1) out += "150.5 3 4\r\n";
    if (version >= 2) out += std::to_string(floors) + " 9\r\n";
    if (version >= 3) out += "6\r\n";
    if (version >= 4)
        for (int i = 0; i < floors; ++i) out += std::to_string(10 * (i + 1)) + ".0 ";
    return out + "\r\n";
}

// Timer 120.0 and sprays 1 (kind 1) and 2 (kind 0) always; version 2 on:
// the value 8; version 3 on: `layout`; version 4 on: `yellow` marbles.
inline std::string battleRecord(int version, const std::string& cave, const std::string& layout, int yellow) {
    std::string out = std::to_string(version) + "\r\n" + cave + "\r\n" + stageZibbis() + "120.0 1 2\r\n";
    if (version >= 2) out += "8\r\n";
    if (version >= 3) out += layout + "\r\n";
    if (version >= 4) out += std::to_string(yellow) + "\r\n";
    return out;
}

} // namespace zbtest
