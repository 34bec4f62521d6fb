// The headset frame's rasterising as the frame choice asked at its start
// (bw_render_frame_raster in pc_port/vr/hooks/vr_render.h): the driver's
// rasterising is off from then to the present's end on a frame not drawn.
#pragma once

// At the present's end: rasterising on again, so that nothing drawn between
// headset frames (a load's picture, the monitor after the headset) is lost.
void bw_render_frame_raster_end();
// Before a capture reads the frame: a capture the script did not foresee on
// a frame not drawn reads no picture, so the run is told and every frame is
// drawn from then on.
void bw_render_frame_raster_before_capture(const char* what);
bool bw_render_frame_rasterised();

// Rasterising on again when the present leaves, by whichever way.
struct FrameRasterOnAtEnd {
    FrameRasterOnAtEnd() = default;
    FrameRasterOnAtEnd(const FrameRasterOnAtEnd&) = delete;
    FrameRasterOnAtEnd& operator=(const FrameRasterOnAtEnd&) = delete;
    ~FrameRasterOnAtEnd() { bw_render_frame_raster_end(); }
};

void bw_render_frame_raster_reset_for_tests();
