// Writer of a map's water-box text ("waterbox.txt"): a leading number the
// readers skip, the box count, then per box its minimum and maximum corners
// (x, y, z each), one box to a line with a "#" comment.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zbtest {

struct WaterBoxRec {
    float minX = 0, minY = 0, minZ = 0;
    float maxX = 0, maxY = 0, maxZ = 0;
};

inline std::string writeWaterBoxes(const std::vector<WaterBoxRec>& boxes, int leading = 0) {
    std::string out = std::to_string(leading) + "\t# version\r\n" + std::to_string(boxes.size()) + "\t# boxes\r\n";
    char line[256];
    for (const WaterBoxRec& b : boxes) {
        std::snprintf(line, sizeof line, "%f %f %f  %f %f %f\t# min, max\r\n", double(b.minX), double(b.minY),
                      double(b.minZ), double(b.maxX), double(b.maxY), double(b.maxZ));
        out += line;
    }
    return out;
}

} // namespace zbtest
