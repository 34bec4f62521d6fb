// No captain model is remembered yet, so none is tinted.
#include "QSystem/Q3D/hooks/modes.h"

bool captains_model_tint(const Q3DModel*, float*) { return false; }
