// What the host asks of the game modes (pc_port/modes): whether a speedrun is
// on, and the run's step each frame (its reset hold, test keys and LiveSplit
// link).
#pragma once

bool speedrun_active();
void speedrun_frame_tick();
