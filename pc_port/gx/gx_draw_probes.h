// The batch flush's developer probes (the ZIBBET_PROBE_* variables): a
// pixel-difference report around small batches, and descriptions of chosen
// draws (the GL state, optionally the TEV set-up, the bound textures dumped to
// a folder, and the vertices). All off unless their variable is set.
#pragma once

#include <cstddef>

#include "pc_port/gx/gx_immediate.h"

// Whether any probe is set (read once, before the first batch is drawn): the
// flush asks this alone while every probe is off.
extern const bool g_gx_draw_probes_on;
inline bool pc_gx_draw_probes_on() { return g_gx_draw_probes_on; }

// Around the batch's glDrawArrays: the flush calls the first just before and
// the second just after the draw (and its GL check). `gl_mode` is 0, 1 or 4.
void pc_gx_probe_before_draw(const BatchVertexList& vertices);
void pc_gx_probe_after_draw(const BatchVertexList& vertices, int gl_mode);

// Back to program start (tests): the description count, the countdown and
// the remembered probe pixel.
void pc_gx_reset_draw_probes();
