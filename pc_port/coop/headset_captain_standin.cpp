// No VR back end runs yet, so no captain belongs to a headset player.
#include "Game/hooks/coop.h"

bool bw_coop_headset_owns_captain(int) { return false; }
