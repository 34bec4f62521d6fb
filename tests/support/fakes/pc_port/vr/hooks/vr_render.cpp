// Fake of pc_port/vr/hooks/vr_render.h: each call is noted in the call log.
#include "pc_port/vr/hooks/vr_render.h"
#include "tests/support/fakes/fakes.h"

void bw_render_release_targets() { zbtest::fake::note_call("bw_render_release_targets"); }
void bw_render_begin_frame() { zbtest::fake::note_call("bw_render_begin_frame"); }
