// The post-processing passes of the present.
#pragma once

// 1 switches the passes off (while a movie plays), 0 back on.
void pc_post_set_suppressed(int suppressed);
// Whether they are switched off.
bool pc_post_suppressed();
