// Small WAV files for the microphone's test input: PCM16 or float32, any
// channel count and rate, the extensible tag, and cut or oversized data
// chunks.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace zbtest {

struct WavFormat {
    uint16_t tag = 1; // 1 PCM, 3 float, 65534 extensible
    uint16_t channels = 1;
    uint32_t rate = 16000;
    uint16_t bits = 16;
    // A data size written into the header other than the real one (0: the real one).
    uint32_t claimedDataSize = 0;
    // Chunks before "fmt " that the reader must skip.
    bool leadingJunk = false;
};

inline void wavPut16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void wavPut32(std::vector<uint8_t>& b, uint32_t v) {
    wavPut16(b, v & 0xFFFF);
    wavPut16(b, v >> 16);
}

// Interleaved samples (channels × frames), as floats of 1.0 full scale.
inline std::vector<uint8_t> wavBytes(const WavFormat& format, const std::vector<float>& interleaved) {
    std::vector<uint8_t> data;
    for (float s : interleaved) {
        if (format.bits == 16) {
            const float c = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
            wavPut16(data, uint16_t(int16_t(c * 32767.0f)));
        } else if (format.bits == 32) {
            uint32_t u;
            std::memcpy(&u, &s, 4);
            wavPut32(data, u);
        } else {
            const int32_t v = int32_t(s * 8388607.0f);
            data.push_back(uint8_t(v));
            data.push_back(uint8_t(v >> 8));
            data.push_back(uint8_t(v >> 16));
        }
    }
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    if (format.leadingJunk) {
        b.insert(b.end(), {'J', 'U', 'N', 'K'});
        wavPut32(b, 3);
        b.insert(b.end(), {1, 2, 3, 0}); // odd size, padded
    }
    b.insert(b.end(), {'f', 'm', 't', ' '});
    wavPut32(b, 16);
    wavPut16(b, format.tag);
    wavPut16(b, format.channels);
    wavPut32(b, format.rate);
    wavPut32(b, format.rate * format.channels * format.bits / 8);
    wavPut16(b, uint16_t(format.channels * format.bits / 8));
    wavPut16(b, format.bits);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    wavPut32(b, format.claimedDataSize ? format.claimedDataSize : uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    const uint32_t riff = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[size_t(4 + i)] = uint8_t(riff >> (8 * i));
    return b;
}

inline void writeWav(const std::string& path, const WavFormat& format, const std::vector<float>& interleaved) {
    const std::vector<uint8_t> b = wavBytes(format, interleaved);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

} // namespace zbtest
