// VR play is never on yet: the head gives no heading.
#include "Game/hooks/vr_controls.h"

bool bw_play_head_facing(float*, float*) { return false; }
