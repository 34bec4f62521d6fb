// Fake of include/QSystem/QAudio/hooks/automation.h: keeps the ids noted.
#pragma once

#include <cstdint>
#include <vector>

namespace zbtest::fake::QAudio {

struct TimingProbe {
    std::vector<uint32_t> ids;
};
TimingProbe& timing_probe();

} // namespace zbtest::fake::QAudio
