// What the VR tick asks of the VR renderer (pc_port/vr_render) after a VR
// stop or a runtime reset: release its textures and eye targets, place the
// cinema screen and HUD canvas anew with the window's swap interval
// re-applied, its idle step, then its begin-frame step, so that the next
// frame draws flat.
#pragma once

#include <cstdint>

void bw_render_release_targets();
void bw_render_reset_window_state();
void bw_render_idle_hook();
void bw_render_begin_frame();
// What the VR test script asks of the renderer: a picture capture under a
// name, fog on the helmet visor by an amount, and how many headset frames
// so far showed the game's world in the eyes (not the dark room, and not
// the black the world waits behind), which its "sync world" waits on.
void bw_render_request_capture(const char* name);
void bw_render_fog_visor(float amount);
std::uint64_t bw_render_world_frames_shown();

// Whether the driver rasterises this headset frame: a scripted test run that
// reads only its captures may have it record and send the frame as ever
// with its rasterising off (pc_port/vr/vr_frame_choice.h). Asked at the
// frame's start; the present turns rasterising back on at its end.
enum class HeadsetFrameRaster { Drawn, Discarded };
void bw_render_frame_raster(HeadsetFrameRaster raster);
