// What the host asks of the presentation (pc_port/present): the present of a
// finished frame and the game's logical screen size.
#pragma once

void pc_gx_present();
void pc_gx_set_logical_size(int width, int height);
