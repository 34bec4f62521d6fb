// Captures of the disk audio driver (SDL_DISKAUDIOFILE): raw signed 16-bit
// stereo as the device played it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zbtest {

inline std::vector<int16_t> read_capture(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

// The stereo frames that are not silent. A device that runs short between two
// queued buffers (a loaded machine, a movie queuing frame by frame) plays
// silence in between, and it leads every capture.
inline std::vector<int16_t> without_silence(const std::vector<int16_t>& v) {
    std::vector<int16_t> out;
    for (size_t i = 0; i + 1 < v.size(); i += 2)
        if (v[i] || v[i + 1]) out.push_back(v[i]), out.push_back(v[i + 1]);
    return out;
}

// The mean frequency of the left channel between `firstFrame` and
// `firstFrame + frames`, from the period between its upward zero crossings;
// 0 with fewer than two crossings.
inline double zero_crossing_hz(const std::vector<int16_t>& stereo, size_t firstFrame, size_t frames,
                               double rate = 32000.0) {
    int crossings = 0;
    size_t firstCross = 0, lastCross = 0;
    const size_t end = std::min(firstFrame + frames, stereo.size() / 2);
    for (size_t f = firstFrame + 1; f < end; ++f) {
        if (stereo[2 * (f - 1)] < 0 && stereo[2 * f] >= 0) {
            if (!crossings) firstCross = f;
            lastCross = f;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return rate * (crossings - 1) / double(lastCross - firstCross);
}

} // namespace zbtest
