// Fake of pc_port/host/hooks/modes.h.
#pragma once

namespace zbtest::fake::host {

struct Modes {
    bool speedrun = false; // speedrun_active's answer
};
Modes& modes();

} // namespace zbtest::fake::host
