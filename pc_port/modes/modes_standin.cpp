// Speedrun mode is never on until the game modes are built.
#include "pc_port/host/hooks/modes.h"

bool speedrun_active() { return false; }
void speedrun_hotkeys_frame() {}
void speedrun_timer_frame() {}
