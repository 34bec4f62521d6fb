// Two developer logs of the draw path, each behind a switch read once: the
// full-screen primitive log of GXEnd (ZIBBET_FULLSCREEN_DEBUG, to standard
// error) and the indirect-texturing log of the draw preparation
// (ZIBBET_IND_DEBUG, to standard output).
#pragma once

// At most 40 lines: coloured primitives that cover the screen.
void pc_gx_fullscreen_debug();
// The first 400 draws with indirect stages.
void pc_gx_indirect_debug();
// Back to program start (tests): the line counts.
void pc_gx_reset_debug_logs();
