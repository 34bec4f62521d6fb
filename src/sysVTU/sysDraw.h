// The sections' screen-space drawing contexts of the graphics object, made
// current: the orthographic one over the render mode's frame (608 x 448)
// and the perspective one.
#pragma once

class Graphics;

void sysDrawOrtho(Graphics& g);
void sysDrawPersp(Graphics& g);
