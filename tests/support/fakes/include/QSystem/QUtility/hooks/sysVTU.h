// Fake of include/QSystem/QUtility/hooks/sysVTU.h: the frame-step flag the
// test sets (1, every frame advances, after a reset).
#pragma once

#include <cstdint>

namespace zbtest::fake::QUtility {

struct System {
    std::uint32_t frame_step = 1;
};
System& system();

} // namespace zbtest::fake::QUtility
