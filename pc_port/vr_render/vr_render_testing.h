// The VR renderer's process-wide state back to its start, for tests: the GL
// table and its lookup, programs, eye targets (their GL objects deleted while
// the table can), present, pacing, captures, neighbours and the eye-pass
// trace.
#pragma once

void bw_render_reset_for_tests();
