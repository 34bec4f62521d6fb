// The headset player is never in play yet.
#include "SysShape/hooks/vr_controls.h"

bool bw_play_in_play() { return false; }
