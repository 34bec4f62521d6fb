// What the draw buffers ask of the cutscene layer (src/plugProjectTervaneU),
// which defines this.
#pragma once

// Forgets the models the cutscene frame interpolation recorded before the
// draw buffers are emptied: only models entered after the last reset count.
void dropMovieRecording();
