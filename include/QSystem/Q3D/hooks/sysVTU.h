// What the 3D library's pose smoother asks of the system layer (src/sysVTU),
// which defines this: the game loop's frame timing on the calling thread.
#pragma once

// True, with the accumulated game time in seconds, once the calling thread's
// game loop has measured a frame; false on any other thread.
bool q3d_frame_timing(double* gameSeconds);
