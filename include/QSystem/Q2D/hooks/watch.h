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
// True with an RGBA8 image of the VR control to draw instead when the image is
// a remembered button picture and VR is active; otherwise false and the
// outputs untouched. The returned image keeps naming the same pixels for the
// run.
bool bw_watch_picture_chip(const void* image, float x, float y, float width, float height, const void** rgba,
                           int32_t* outWidth, int32_t* outHeight);
