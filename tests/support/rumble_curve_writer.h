// Writer of the rumble curve table file, from its layout: big-endian, a
// 32-bit curve count, then per curve a 32-bit point count, that many 32-bit
// float times and that many 32-bit float strengths.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

struct RumbleCurvePoints {
    std::vector<float> times;
    std::vector<float> values;
};

inline std::vector<uint8_t> rumbleCurveTable(const std::vector<RumbleCurvePoints>& curves) {
    BeWriter w;
    w.s32(int32_t(curves.size()));
    for (const auto& c : curves) {
        w.s32(int32_t(c.times.size()));
        for (float t : c.times) w.f32(t);
        for (float v : c.values) w.f32(v);
    }
    return w.data();
}

} // namespace zbtest
