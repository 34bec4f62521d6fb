// What the host asks of the developer automation (pc_port/automation): the
// pads the story autopilot presses.
#pragma once

#include "pc_port/host/pc_pad.h"

void story_autopilot_fill_pad(pc_pad_status status[PC_PAD_CHANNELS]);
