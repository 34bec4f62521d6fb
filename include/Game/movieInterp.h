// Cutscene frame interpolation: between two game ticks of a cutscene the
// display frames blend the camera and the animated models of the last two
// ticks. The draw buffers call the frame reset at the start of every frame.
#pragma once

// Clears the recordings of the current frame when the interpolation is on.
// Its containers live on the C heap: the calling thread's host-heap switch is
// set while it works.
void movieinterp_frame_reset();
