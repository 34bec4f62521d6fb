// Fake of pc_port/vr/hooks/coop.h: each call is noted in the call log.
#include "pc_port/vr/hooks/coop.h"
#include "tests/support/fakes/fakes.h"

void bw_coop_frame() { zbtest::fake::note_call("bw_coop_frame"); }
void bw_coop_net_frame() { zbtest::fake::note_call("bw_coop_net_frame"); }
