// What the host asks of the developer automation (pc_port/automation): the
// story autopilot's presses on player 1's pad, after every other input, and
// whether the captain's play runs (no movie playing, no pause), for the
// run's clock of a run that counts from the first frame of play.
#pragma once

#include "pc_port/host/pc_pad.h"

void storytest_pad_hook(pc_pad_status* first);
bool storytest_play_runs();
