// A four-tap resampling filter of 64 phases (Q15), shaped as the audio
// library's: a cubic-ish kernel whose phases each sum to about 32,767. The
// DSP's benchmark and its pinned scenes feed it the same table.
#pragma once

#include <cstdint>

namespace zbtest {

inline void fill_resample_table(int16_t table[64 * 4]) {
    for (int p = 0; p < 64; ++p) {
        const double f = p / 64.0;
        table[4 * p + 0] = int16_t(-0.1 * f * (1 - f) * 32767);
        table[4 * p + 1] = int16_t((1 - f + 0.1 * f * (1 - f)) * 32767);
        table[4 * p + 2] = int16_t((f + 0.1 * f * (1 - f)) * 32767);
        table[4 * p + 3] = int16_t(-0.1 * f * (1 - f) * 32767);
    }
}

} // namespace zbtest
