// Writer of the rumble curve table file, from its layout: whitespace-separated
// numbers, the curve count, then per curve its point count and, when above 0,
// that many times and that many strengths.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zbtest {

struct RumbleCurvePoints {
    std::vector<float> times;
    std::vector<float> values;
};

inline std::string rumbleCurveTable(const std::vector<RumbleCurvePoints>& curves) {
    std::string out = std::to_string(curves.size()) + "\n";
    char number[32];
    for (const auto& c : curves) {
        out += std::to_string(c.times.size());
        for (float t : c.times) std::snprintf(number, sizeof number, " %.6f", double(t)), out += number;
        for (float v : c.values) std::snprintf(number, sizeof number, " %.6f", double(v)), out += number;
        out += "\n";
    }
    return out;
}

} // namespace zbtest
