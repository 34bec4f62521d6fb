// What the 2D library asks of the wrist-watch layer (pc_port/watch): in VR it
// puts generated pictures of the VR controls in place of the console button
// pictures. The layout readers name every image they resolve; every picture
// draw asks whether its first image is to be replaced.
#pragma once

#include <cstdint>

// Remembers a resolved image by its resource name when that names a console
// button picture; an earlier entry for the image is dropped otherwise. Null
// arguments do nothing.
void bw_watch_replace_button_picture(const void* image, const char* name);
// 1 with an RGBA8 image of the control drawn at that size when the image is a
// remembered button picture and VR is active; otherwise 0 and the outputs
// untouched. The returned image keeps naming the same pixels for the run.
int bw_watch_picture_draw_hook(const void* image, float x, float y, float width, float height, const void** rgba,
                               int32_t* outWidth, int32_t* outHeight);
