// The wave data a sound scene needs: up to two wave groups of wave bank 0,
// named by the scene's wave numbers (255: none), loaded into the audio memory
// while the scene lives.
#pragma once

#include <cstdint>

namespace ZSSystem {

class LoadCounter;

class WaveLoader {
public:
    static constexpr uint8_t kNoWave = 255;
    static constexpr int kAreas = 2;

    WaveLoader(uint8_t first, uint8_t second) : numbers{first, second} {}
    virtual ~WaveLoader() = default;
    WaveLoader(const WaveLoader&) = delete;
    WaveLoader& operator=(const WaveLoader&) = delete;

    // Starts the load of the area's group when it names one; the counter
    // gets one for each load in flight.
    virtual void loadArea(LoadCounter& loads, int area);

    uint8_t numbers[kAreas];
    // Loads asked for, per area.
    int loadsAsked[kAreas] = {0, 0};
};

} // namespace ZSSystem
