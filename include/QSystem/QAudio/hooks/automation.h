// What the audio interface asks of the developer automation
// (pc_port/automation): every sound effect id asked for, for the timing
// probe's list.
#pragma once

#include <cstdint>

void timing_probe_note_sound(uint32_t id);
