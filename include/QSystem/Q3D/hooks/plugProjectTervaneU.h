// What the 3D library's model instances ask of the cutscene layer
// (src/plugProjectTervaneU), which defines this.
#pragma once

class Q3DModel;

// Adds the model to the cutscene frame interpolator's list of models drawn
// this frame while its recording is switched on; otherwise nothing.
void movieinterp_register_model(Q3DModel* model);
