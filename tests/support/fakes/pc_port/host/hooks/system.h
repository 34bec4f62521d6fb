// Fake of pc_port/host/hooks/system.h: no system object or heap until the
// test says there is one.
#pragma once

#include <cstdint>

#include "pc_port/host/hooks/system.h"

namespace zbtest::fake::host {

struct SystemLayer {
    int refresh_rate = 60;
    bool system_exists = false;
    uint32_t section_ticks = 0;
    float frame_time = 1.0f / 60.0f;
    bool heap_exists = false;
    pc_vi_heap_figures heap{};
};
SystemLayer& system_layer();

} // namespace zbtest::fake::host
