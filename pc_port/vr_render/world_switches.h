// The world pass's smaller services: the timed shadow test switches, the
// section profile of the frame, the frame-copy dump of captures, the HUD
// canvas's solid treasure-window surfaces, and whether this frame's picture
// holds a stereo world. Main thread only.
#pragma once

#include <cstdint>

// 0 BRIMWATER_TEST_SHADOW_COARSE, 1 BRIMWATER_TEST_SHADOW_LOD,
// 2 BRIMWATER_TEST_SHADOW_NO_FOLLOW: true keeps the caller's old way.
bool bw_render_shadow_test(int which);
// The steady clock the timed switches count seconds on (tests move it).
void bw_render_set_switch_clock(double (*now_seconds)());

void bw_render_profile_mark(int mark);
bool bw_render_section_profile_on();

// Writes this frame's copy textures and the round-shadow mask as PPM files.
void bw_render_dump_copies(const char* prefix);
// The grey a round-shadow mask alpha dumps as.
uint8_t bw_render_mask_grey(uint8_t alpha);

// 1 before the treasure window's first draw bucket, 2 before its second, 0
// after.
void bw_render_treasure_solid(int mode);

// A world pass ran this frame, or the frame target was restored from a copy
// taken after one.
bool bw_render_frame_has_stereo_world();
// The texture-pack textures still to be swapped in: the queued entries, plus
// 1 while the pack loads in the background, the renderer is ready and the
// stereo world has run for at most two frames in a row; the second count is
// always 0. Either pointer may be null.
void bw_render_pending_uploads(int32_t* pending, int32_t* second);
// The same first count, as the present's hold behind black asks it.
int32_t bw_render_pending_upload_count();
// The frame end notes whether this frame drew a stereo world.
void bw_render_note_stereo_frame(bool world);

// The translator's fence waits since the last call, in milliseconds.
double bw_render_take_fence_wait_ms();

// The VR runtime's idle hook (at VR start and every tick): nothing to do.
void bw_render_idle_hook();

// The translator's frame end for these services: the marks rotate.
void bw_render_switches_frame_end();
// Every switch unread again, the marks and the solid state cleared; tests only.
void bw_render_switches_reset_for_tests();
