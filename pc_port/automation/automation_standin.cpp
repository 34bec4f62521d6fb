// The story autopilot never runs yet, so it presses nothing; the timing
// probe keeps no sound list yet.
#include "QSystem/QAudio/hooks/automation.h"
#include "pc_port/host/hooks/automation.h"

void story_autopilot_fill_pad(pc_pad_status*) {}

void timing_probe_note_sound(uint32_t) {}
