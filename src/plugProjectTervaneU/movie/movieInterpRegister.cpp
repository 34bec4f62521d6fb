// The cutscene frame interpolator's register of the models drawn in a frame,
// in a file of its own: the 3D library's programs link it without the rest
// of the interpolation.
#include "QSystem/Q3D/hooks/plugProjectTervaneU.h"

// The recording switch is never on until the cutscene player comes, so no
// model is recorded.
void movieinterp_register_model(Q3DModel* model) { (void)model; }
