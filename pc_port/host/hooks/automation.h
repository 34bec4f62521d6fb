// What the host asks of the developer automation (pc_port/automation): the
// story autopilot's presses on player 1's pad, after every other input; and
// for the run's clock of a run that counts from the first frame of play,
// whether the captain's play runs (no movie playing, no pause) and whether a
// cutscene plays.
#pragma once

#include "pc_port/host/pc_pad.h"

void storytest_pad_hook(pc_pad_status* first);
bool storytest_play_runs();
bool storytest_cutscene_plays();
