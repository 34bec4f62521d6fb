// The timing probe's count of every sound effect id asked for (any thread;
// pc_port/automation). The audio interface does not name it: the automation
// registers it as the interface's start counter (QAIBasic::setStartCounter).
#pragma once

#include <cstdint>

void timing_count_sound(uint32_t id);
