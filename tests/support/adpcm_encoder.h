// Encoders of the console's 4-bit ADPCM, written from the formats'
// descriptions for test fixtures: the 9-byte frames of 16 samples of the DSP's
// voices and the stream files (byte 0 = shift << 4 | pair index), and the
// 8-byte frames of 14 samples of the movie files (byte 0 = pair index << 4 |
// shift). Each frame picks the pair and shift that follow the input closest.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zbtest {

// The 16 coefficient pairs (c1 newest, c2 older; 1/2048) of the format.
inline constexpr int16_t kAdpcmPairs[32] = {
    0,    0,     2048, 0,     0,    2048,  1024, 1024,  4096, -2048, 3584,  -1536, 3072,  -1024, 4608,  -2560,
    4200, -2248, 4800, -2300, 5120, -3072, 2048, -2048, 1024, -1024, -1024, 1024,  -1024, 0,     -2048, 0,
};

struct AdpcmHistory {
    int16_t newest = 0, older = 0;
};

// One 9-byte frame from its header fields and 16 codes (-8..7).
inline std::array<uint8_t, 9> adpcm9_frame(int shift, int pair, const std::array<int8_t, 16>& codes) {
    std::array<uint8_t, 9> f{};
    f[0] = uint8_t(shift << 4 | pair);
    for (int n = 0; n < 16; ++n) f[1 + n / 2] |= uint8_t((codes[n] & 15) << ((n & 1) ? 0 : 4));
    return f;
}

namespace detail {
inline int16_t clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

// Tries one pair and shift over `count` samples; returns the squared error and
// fills the codes and the history it would leave.
template <int kRound>
inline int64_t try_frame(const int16_t* pcm, int count, const int16_t* pairs, int pair, int shift, AdpcmHistory h,
                         int8_t* codes, AdpcmHistory* after) {
    const int32_t c1 = pairs[2 * pair], c2 = pairs[2 * pair + 1];
    int64_t error = 0;
    for (int n = 0; n < count; ++n) {
        const int64_t predicted = int64_t(c1) * h.newest + int64_t(c2) * h.older;
        // The decoder: (code 2^shift 2048 + prediction + round) >> 11.
        const double want = (double(pcm[n]) * 2048 - double(predicted) - kRound) / (2048.0 * (1 << shift));
        int code = int(std::clamp(std::lround(want), -8L, 7L));
        const int16_t s = clamp16((int64_t(code) * (1 << shift) * 2048 + predicted + kRound) >> 11);
        error += int64_t(s - pcm[n]) * (s - pcm[n]);
        codes[n] = int8_t(code);
        h.older = h.newest;
        h.newest = s;
    }
    *after = h;
    return error;
}
} // namespace detail

// Encodes samples (padded with zeros to whole frames) into 9-byte frames.
inline std::vector<uint8_t> encode_adpcm9(std::vector<int16_t> pcm, AdpcmHistory& h) {
    pcm.resize((pcm.size() + 15) / 16 * 16, 0);
    std::vector<uint8_t> out;
    for (size_t at = 0; at < pcm.size(); at += 16) {
        int64_t best = LLONG_MAX;
        std::array<int8_t, 16> best_codes{};
        int best_pair = 0, best_shift = 0;
        AdpcmHistory best_after;
        for (int pair = 0; pair < 16; ++pair)
            for (int shift = 0; shift < 16; ++shift) {
                std::array<int8_t, 16> codes{};
                AdpcmHistory after;
                const int64_t e = detail::try_frame<0>(&pcm[at], 16, kAdpcmPairs, pair, shift, h, codes.data(), &after);
                if (e < best) best = e, best_codes = codes, best_pair = pair, best_shift = shift, best_after = after;
            }
        const auto f = adpcm9_frame(best_shift, best_pair, best_codes);
        out.insert(out.end(), f.begin(), f.end());
        h = best_after;
    }
    return out;
}

// Encodes samples (padded to whole frames of 14) into 8-byte movie frames with
// 8 of the pairs, `pairs` (8 pairs, as the movie block stores them).
inline std::vector<uint8_t> encode_adpcm8(std::vector<int16_t> pcm, const int16_t* pairs, AdpcmHistory& h) {
    pcm.resize((pcm.size() + 13) / 14 * 14, 0);
    std::vector<uint8_t> out;
    for (size_t at = 0; at < pcm.size(); at += 14) {
        int64_t best = LLONG_MAX;
        std::array<int8_t, 14> best_codes{};
        int best_pair = 0, best_shift = 0;
        AdpcmHistory best_after;
        for (int pair = 0; pair < 8; ++pair)
            for (int shift = 0; shift < 16; ++shift) {
                std::array<int8_t, 14> codes{};
                AdpcmHistory after;
                const int64_t e = detail::try_frame<1024>(&pcm[at], 14, pairs, pair, shift, h, codes.data(), &after);
                if (e < best) best = e, best_codes = codes, best_pair = pair, best_shift = shift, best_after = after;
            }
        uint8_t f[8] = {uint8_t(best_pair << 4 | best_shift)};
        for (int n = 0; n < 14; ++n) f[1 + n / 2] |= uint8_t((best_codes[n] & 15) << ((n & 1) ? 0 : 4));
        out.insert(out.end(), f, f + 8);
        h = best_after;
    }
    return out;
}

} // namespace zbtest
