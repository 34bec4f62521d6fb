// Wave-system files (the audio library's wave banks) and wave archives for
// tests: groups of waves, each group one archive file, written in the
// console's big-endian layout; and a 16-bit PCM tone as an archive's data.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

struct WaveRecord {
    uint16_t id = 0;
    uint8_t format = 3; // 0 ADPCM4, 1 ADPCM2, 2 PCM8, 3 PCM16
    uint8_t baseKey = 60;
    float sampleRate = 32000.0f;
    uint32_t offset = 0; // in the archive
    uint32_t size = 0;
    uint32_t loopFlag = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    uint32_t sampleCount = 0;
    int16_t loopHist1 = 0, loopHist2 = 0;
};

struct WaveGroupLayout {
    std::string archive; // file name below the wave directory
    std::vector<WaveRecord> waves;
};

inline constexpr uint32_t kWsArchiveWaves = 116;
inline constexpr uint32_t kWsWaveRecordBytes = 36;

inline std::vector<uint8_t> wave_system_file(const std::vector<WaveGroupLayout>& groups) {
    BeWriter w;
    w.zeros(24);
    const auto g = uint32_t(groups.size());

    const auto archiveList = uint32_t(w.size());
    w.patch_u32(16, archiveList);
    w.zeros(8 + 4 * g);
    for (uint32_t i = 0; i < g; ++i) {
        const auto record = uint32_t(w.size());
        w.patch_u32(archiveList + 8 + 4 * i, record);
        w.text(groups[i].archive, kWsArchiveWaves);
        w.zeros(4 * groups[i].waves.size());
        for (size_t k = 0; k < groups[i].waves.size(); ++k) {
            const WaveRecord& s = groups[i].waves[k];
            w.patch_u32(record + kWsArchiveWaves + 4 * k, uint32_t(w.size()));
            w.u8(0).u8(s.format).u8(s.baseKey).u8(0).f32(s.sampleRate);
            w.u32(s.offset).u32(s.size).u32(s.loopFlag).u32(s.loopStart).u32(s.loopEnd).u32(s.sampleCount);
            w.s16(s.loopHist1).s16(s.loopHist2);
        }
    }

    const auto groupList = uint32_t(w.size());
    w.patch_u32(20, groupList);
    w.zeros(8).u32(g).zeros(4 * g);
    for (uint32_t i = 0; i < g; ++i) {
        const auto group = uint32_t(w.size());
        w.patch_u32(groupList + 12 + 4 * i, group);
        w.zeros(12).u32(0);
        const auto idList = uint32_t(w.size());
        w.patch_u32(group + 12, idList);
        const auto n = uint32_t(groups[i].waves.size());
        w.zeros(4).u32(n).zeros(4 * n);
        for (uint32_t k = 0; k < n; ++k) {
            w.patch_u32(idList + 8 + 4 * k, uint32_t(w.size()));
            w.u32(groups[i].waves[k].id);
        }
    }
    return w.data();
}

// A sine tone of `samples` big-endian 16-bit samples at `hz` for `rate`.
inline std::vector<uint8_t> pcm16_tone(uint32_t samples, double hz, double rate, int16_t amplitude) {
    BeWriter w;
    for (uint32_t i = 0; i < samples; ++i)
        w.s16(int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate))));
    return w.data();
}

} // namespace zbtest
