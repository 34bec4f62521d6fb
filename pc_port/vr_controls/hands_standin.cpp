// VR play is never on yet: no hand is tracked, the right hand throws, and a
// metre is the default 12.44 units.
#include "Game/hooks/vr_controls.h"

bool bw_play_hand_world_position(int, float, float, float*, float*) { return false; }
int bw_play_throwing_hand() { return 1; }
float bw_play_units_per_metre() { return 12.44f; }
