// No VR haptics yet: the hands feel no rumble.
#include "Game/hooks/vr_controls.h"

void bw_play_rumble_both_hands(int, float) {}
