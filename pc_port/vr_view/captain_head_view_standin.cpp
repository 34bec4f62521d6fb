// No headset view of a captain yet: the play camera keeps its own view.
#include "Game/hooks/vr_view.h"

bool bw_view_captain_head_view(float, float, float, float[3][4], float*, float*, float*) { return false; }
