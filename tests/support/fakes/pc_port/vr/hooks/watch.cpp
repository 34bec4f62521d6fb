// Fake of pc_port/vr/hooks/watch.h: each call is noted in the call log.
#include "pc_port/vr/hooks/watch.h"
#include "tests/support/fakes/fakes.h"

void bw_watch_frame() { zbtest::fake::note_call("bw_watch_frame"); }
void bw_watch_radar_frame() { zbtest::fake::note_call("bw_watch_radar_frame"); }
