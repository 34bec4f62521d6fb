// VR play is never on yet: no hand is tracked.
#include "Game/hooks/vr_controls.h"

bool bw_play_grab_hand_point(float*, float*, float*) { return false; }
