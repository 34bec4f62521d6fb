// Fake of pc_port/host/hooks/automation.h. The pad fill is whatever the test
// sets (none: the pads stay as they are); play runs while the test says so
// (by default it does not).
#pragma once

#include <functional>

#include "pc_port/host/pc_pad.h"

namespace zbtest::fake::host {

struct Automation {
    std::function<void(pc_pad_status*)> autopilot_fill_pad;
    bool play_runs = false;
};
Automation& automation();

} // namespace zbtest::fake::host
