// What the draw buffers ask of the cutscene layer (src/plugProjectTervaneU),
// which defines this.
#pragma once

// Clears the cutscene frame interpolation's recordings of the frame that
// ends; called before the buffers are emptied for the next one.
void movieinterp_frame_reset();
