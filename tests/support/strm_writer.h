// "STRM" stream files for tests, written from the format's description: a
// 64-byte big-endian header, then blocks of a 32-byte "BLCK" header (the
// per-channel size at +4) and each channel's data in turn, as 16-bit PCM or
// 9-byte ADPCM frames.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/adpcm_encoder.h"
#include "tests/support/be_writer.h"

namespace zbtest {

struct StrmContents {
    uint16_t format = 1; // 0 ADPCM, 1 PCM16
    uint32_t rate = 32000;
    bool loop = false;
    uint32_t loop_start = 0, loop_end = 0;
    uint32_t sample_count = 0;                  // 0: no limit
    uint32_t block_frames = 1024;               // frames per block (ADPCM: a multiple of 16)
    std::vector<std::vector<int16_t>> channels; // same length each
    bool truncate_last = false;                 // cut the last block short by 10 bytes
};

inline std::vector<uint8_t> strm_file(const StrmContents& s) {
    BeWriter w;
    const uint32_t n = uint32_t(s.channels.size());
    const uint32_t frames = n ? uint32_t(s.channels[0].size()) : 0;
    w.tag("STRM").u32(0).u16(s.format).u16(0).u16(uint16_t(n)).u16(s.loop ? 1 : 0);
    w.u32(s.rate).u32(s.sample_count).u32(s.loop_start).u32(s.loop_end).zeros(32);
    std::vector<AdpcmHistory> hist(n);
    for (uint32_t at = 0; at < frames; at += s.block_frames) {
        const uint32_t count = std::min(s.block_frames, frames - at);
        std::vector<std::vector<uint8_t>> data(n);
        for (uint32_t c = 0; c < n; ++c) {
            std::vector<int16_t> part(s.channels[c].begin() + at, s.channels[c].begin() + at + count);
            if (s.format == 0) {
                data[c] = encode_adpcm9(part, hist[c]);
            } else {
                BeWriter d;
                for (int16_t v : part) d.s16(v);
                data[c] = d.data();
            }
        }
        w.tag("BLCK").u32(uint32_t(data[0].size())).zeros(24);
        for (auto& d : data) w.bytes(d.data(), d.size());
    }
    std::vector<uint8_t> out = w.data();
    if (s.truncate_last) out.resize(out.size() - 10);
    return out;
}

} // namespace zbtest
