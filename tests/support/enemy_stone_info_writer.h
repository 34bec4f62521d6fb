// A writer of an enemy species' stone-shell placement file
// ("enemyStoneInfo.txt"): a text file holding the entry count, then per entry
// the joint name, an integer, and three float triples (translation, rotation
// in degrees, scale), whitespace-separated, with '#' comments after each line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zbtest {

struct StoneEntryRec {
    std::string joint;
    int value = -1;
    float translation[3] = {0, 0, 0};
    float rotation[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
};

inline std::string stoneTriple(const float (&v)[3]) {
    char text[96];
    std::snprintf(text, sizeof(text), "%g %g %g", double(v[0]), double(v[1]), double(v[2]));
    return text;
}

// `count` -1 writes the number of entries given; any other value is written
// as it is (a count the entries do not match).
inline std::string enemyStoneInfoText(const std::vector<StoneEntryRec>& entries, int count = -1) {
    std::string out = std::to_string(count < 0 ? int(entries.size()) : count) + "\t\t# count\r\n";
    for (const StoneEntryRec& e : entries) {
        out += e.joint + " " + std::to_string(e.value) + "\t# joint\r\n";
        out += stoneTriple(e.translation) + "\t# translation\r\n";
        out += stoneTriple(e.rotation) + "\t# rotation\r\n";
        out += stoneTriple(e.scale) + "\t# scale\r\n";
    }
    return out;
}

// Two entries of a species with named joints.
inline std::vector<StoneEntryRec> twoStoneEntries() {
    StoneEntryRec body{"body", 0, {0, 10, 0}, {0, 90, 0}, {1.5f, 1.5f, 1.5f}};
    StoneEntryRec head{"head", 2, {5, 20, -5}, {180, 0, 45}, {0.5f, 1, 2}};
    return {body, head};
}

} // namespace zbtest
