// The headset player is never in play yet, so his hand points nowhere.
#include "SysShape/hooks/vr_controls.h"

bool bw_play_in_play() { return false; }

bool bw_play_hand_yaw(float*) { return false; }
