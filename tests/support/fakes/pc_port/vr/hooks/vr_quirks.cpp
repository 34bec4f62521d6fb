// Fake of pc_port/vr/hooks/vr_quirks.h: each call is noted in the call log.
#include "pc_port/vr/hooks/vr_quirks.h"
#include "tests/support/fakes/fakes.h"

void bw_quirks_frame() { zbtest::fake::note_call("bw_quirks_frame"); }
void bw_quirks_hear_voice(int, int, int, int) { zbtest::fake::note_call("bw_quirks_hear_voice"); }
void bw_quirks_hear_whistle(float) { zbtest::fake::note_call("bw_quirks_hear_whistle"); }
