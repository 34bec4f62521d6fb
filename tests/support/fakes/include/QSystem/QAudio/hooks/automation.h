// Fake of include/QSystem/QAudio/hooks/automation.h: counts the ids noted and
// keeps the first 2048.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zbtest::fake::QAudio {

struct TimingProbe {
    static constexpr std::size_t kKept = 2048;
    std::vector<uint32_t> ids;
    uint64_t count = 0;
};
TimingProbe& timing_probe();

} // namespace zbtest::fake::QAudio
