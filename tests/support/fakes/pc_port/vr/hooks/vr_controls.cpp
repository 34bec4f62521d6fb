// Fake of pc_port/vr/hooks/vr_controls.h: each call is noted in the call log.
#include "pc_port/vr/hooks/vr_controls.h"
#include "tests/support/fakes/fakes.h"

void bw_play_frame() { zbtest::fake::note_call("bw_play_frame"); }
