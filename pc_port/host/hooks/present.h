// What the host asks of the presentation (pc_port/present): the present of a
// finished frame and the logical frame size of the render mode.
#pragma once

void pc_gx_present();
void pc_gx_set_efb_size(int width, int height);
