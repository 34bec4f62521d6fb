// What the 3D library's model instances ask of the cutscene layer
// (src/plugProjectTervaneU), which defines this.
#pragma once

class Q3DModel;

// Adds the model, once, to the cutscene frame interpolation's list of models
// entered for drawing on this tick while it records; otherwise nothing.
void recordMovieModel(Q3DModel* model);
