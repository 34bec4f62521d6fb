// Frame captures: what the headset showed, by name, as binary PPM files in
// the capture folder ("vr_captures" or ZIBBET_VR_CAPTURE_DIR). Main thread,
// inside the present, context current.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A capture for the next present; the name is checked when it is written.
void bw_render_request_capture(const char* name);
bool bw_render_capture_requested();
// The requested name, and the request cleared.
std::string bw_render_take_capture_request();

// The name as it goes into the path: [A-Za-z0-9_.-], not starting with a
// dot, at most 64 characters; anything else becomes "capture" with a log
// line (none or empty becomes "capture" silently).
std::string bw_render_capture_file_name(const char* requested);
std::string bw_render_capture_folder();

// BRIMWATER_CAPTURE_CROP's "x,y,w,h"; false unless all four are read and w
// and h are above 0.
bool bw_render_parse_crop(const char* text, int32_t out[4]);

// Writes "P6\n<w> <h>\n255\n" and the RGB rows; a failed write or close
// removes the file and logs "[VR] capture failed: <path>".
bool bw_render_write_ppm(const std::string& path, int32_t width, int32_t height, const uint8_t* rgb);

// One eye's RGBA image as GL reads it (bottom row first), reduced 2 x 2 into
// `out` (RGB, top row first, `outWidth` pixels a row) from column `column`:
// (W/2) x (H/2) pixels; an eye of 1 pixel or less a side is left as it is.
void bw_render_reduce_eye(const uint8_t* rgba, int32_t width, int32_t height, uint8_t* out, int32_t outWidth,
                          int32_t column);
// The canvas's RGBA (top row first) at half size with transparency shown
// as mid grey.
std::vector<uint8_t> bw_render_canvas_half(const uint8_t* rgba, int32_t width, int32_t height);

// The eye capture (and the canvas capture), for the name taken from the request.
void bw_render_capture_eyes(const std::string& name, uint32_t canvasTexture, int32_t canvasWidth, int32_t canvasHeight);
// The steady recording view as the window shows it, 1280 x 720
// ("_steady.ppm"), when the eyes were copied for it in this present.
void bw_render_capture_steady(const std::string& name);
void bw_render_capture_window(const std::string& name);

void bw_render_captures_reset_for_tests();
