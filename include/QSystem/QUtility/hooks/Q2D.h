// Calls of the utility library into the 2D library above it: the consoles and
// the debug text queue draw their boxes through an orthographic 2D view. The
// 2D library defines them.
#pragma once

#include "pc_port/gx/gx.h"

// Makes an orthographic 2D view over the box (x, y, width, height) with the
// depth range near..far the current drawing port.
void Q2DSetOrthoPort(float x, float y, float width, float height, float nearZ, float farZ);
// Fills a rectangle of the current port with a colour.
void Q2DFillBox(float x, float y, float width, float height, GXColor color);
