#include "pc_port/bramlow_stubs/pc_adpcm.h"

#include <algorithm>

const int16_t kPcAdpcmCoefficients[32] = {
    0,    0,     2048, 0,     0,    2048,  1024, 1024,  4096, -2048, 3584,  -1536, 3072,  -1024, 4608,  -2560,
    4200, -2248, 4800, -2300, 5120, -3072, 2048, -2048, 1024, -1024, -1024, 1024,  -1024, 0,     -2048, 0,
};

void pc_adpcm_decode_frame(const uint8_t* frame, const int16_t* coefficients, int16_t& newest, int16_t& older,
                           int16_t out[16]) {
    const int shift = frame[0] >> 4;
    const int index = frame[0] & 15;
    const int32_t c1 = coefficients ? coefficients[2 * index] : 0;
    const int32_t c2 = coefficients ? coefficients[2 * index + 1] : 0;
    // The history lives in registers here: `out` could alias the caller's.
    int32_t h1 = newest, h2 = older;
    for (uint32_t n = 0; n < kPcAdpcmFrameSamples; ++n) {
        const uint8_t byte = frame[1 + n / 2];
        const int32_t code = int32_t(int8_t(uint8_t((n & 1) ? byte << 4 : byte & 0xF0))) >> 4;
        const int32_t predicted = (h1 * c1 + h2 * c2) >> 11;
        h2 = h1;
        h1 = std::clamp(predicted + code * (int32_t(1) << shift), -32768, 32767);
        out[n] = int16_t(h1);
    }
    newest = int16_t(h1);
    older = int16_t(h2);
}
