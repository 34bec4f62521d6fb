// Fake of pc_port/host/hooks/automation.h. The pad fill is whatever the test
// sets (none: the pads stay as they are); play runs and a cutscene plays
// while the test says so (by default neither).
#pragma once

#include <functional>

#include "pc_port/host/pc_pad.h"

namespace zbtest::fake::host {

struct Automation {
    std::function<void(pc_pad_status*)> autopilot_fill_pad;
    bool play_runs = false;
    bool cutscene_plays = false;
};
Automation& automation();

} // namespace zbtest::fake::host
