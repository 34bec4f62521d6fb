// The story autopilot never runs yet, so it presses nothing.
#include "pc_port/host/hooks/automation.h"

void story_autopilot_fill_pad(pc_pad_status*) {}
