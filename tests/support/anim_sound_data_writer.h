// Animation sound data for tests, as the sound layer hands it to the audio
// library: host byte order, an 8-byte header whose first 16 bits count the
// entries, then 32 bytes per entry.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace zbtest {

struct AnimSoundEntry {
    uint32_t id = 0;
    float startFrame = 0.0f;
    float endFrame = 0.0f;
    float pitch = 1.0f;
    uint32_t flags = 0;
    uint8_t volume = 127;
    int8_t pitchChange = 0;
    uint8_t loopNumber = 0;
    uint8_t pan = 64;
    int8_t volumeChange = 0;
};

// `declared` stands in the header in place of the true count when it is set.
inline std::vector<uint8_t> anim_sound_data(const std::vector<AnimSoundEntry>& entries, int declared = -1) {
    std::vector<uint8_t> out(8 + 32 * entries.size(), 0);
    const uint16_t count = uint16_t(declared >= 0 ? declared : int(entries.size()));
    std::memcpy(out.data(), &count, 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* p = out.data() + 8 + 32 * i;
        const AnimSoundEntry& e = entries[i];
        std::memcpy(p, &e.id, 4);
        std::memcpy(p + 4, &e.startFrame, 4);
        std::memcpy(p + 8, &e.endFrame, 4);
        std::memcpy(p + 12, &e.pitch, 4);
        std::memcpy(p + 16, &e.flags, 4);
        p[20] = e.volume;
        p[21] = uint8_t(e.pitchChange);
        p[22] = e.loopNumber;
        p[23] = e.pan;
        p[24] = uint8_t(e.volumeChange);
    }
    return out;
}

// The same data as a disc file holds it (the ".bas" files of the sound
// keys' archive): the header's two 16-bit words and each entry's first five
// 32-bit words big-endian.
inline std::vector<uint8_t> anim_sound_file(const std::vector<AnimSoundEntry>& entries) {
    std::vector<uint8_t> out = anim_sound_data(entries);
    auto swap = [&](size_t at, size_t width) {
        for (size_t i = 0; i < width / 2; ++i) std::swap(out[at + i], out[at + width - 1 - i]);
    };
    swap(0, 2);
    swap(2, 2);
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t word = 0; word < 5; ++word) swap(8 + 32 * i + 4 * word, 4);
    return out;
}

} // namespace zbtest
