// Process-wide parameters of the audio library that the game's options set.
#pragma once

#include <cstdint>

class QAIGlobalParameter {
public:
    // 0 mono, 1 stereo, 2 surround.
    static void setParamSoundOutputMode(std::uint32_t mode);
    static std::uint32_t getParamSoundOutputMode();
};
