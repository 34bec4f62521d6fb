// What the audio interface asks of the developer automation
// (pc_port/automation): every sound effect id asked for, counted by the
// timing probe (any thread).
#pragma once

#include <cstdint>

void timing_count_sound(uint32_t id);
