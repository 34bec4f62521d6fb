// The logical screen of viewports, wipes and the 2D contexts: the render
// mode's frame-buffer width and embedded-frame-buffer height.
#pragma once

#include "System.h"

inline float renderWidth() { return float(System::getRenderMode()->fb_width); }
inline float renderHeight() { return float(System::getRenderMode()->efb_height); }
