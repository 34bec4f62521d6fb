// The time the GL driver takes out of a headset frame's CPU time. On a
// software rasteriser the driver draws on the processor, inside the GL calls
// (and waits in them for its drawing threads), so the renderer's CPU figures
// hold the driver's drawing too. Every slot of both tables a headset frame
// draws through, the translator's (pc_port/gx/gx_gl.h) and the renderer's
// (vr_gl.h), gets a wrapper that adds the time spent inside the call to the
// calling thread's driver clock; what is left of a pass's CPU time is the
// project's own. Main thread, context current.
#pragma once

// Puts the wrappers in every filled slot that does not hold one yet (a
// table loaded again, a slot filled later); cheap enough for every frame.
void bw_render_time_driver_calls();
// Milliseconds this thread spent inside wrapped GL calls so far.
double bw_render_driver_ms();
// The wrapped GL calls this thread made so far.
long long bw_render_driver_calls();

// Tests: the clock the wrappers read (null: the VR runtime's own), and the
// tables given back their own functions with the driver clock at 0.
void bw_render_set_driver_clock(double (*now_ms)());
void bw_render_driver_time_reset_for_tests();
