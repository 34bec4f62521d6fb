// No VR back end runs yet, so no captain belongs to a headset player.
#include "Game/hooks/coop.h"

bool bw_coop_headset_owns_captain(int) { return false; }

// Nothing of the headset handles the title's Coop yet: the file state opens
// its flat controller-assignment screen.
bool bw_coop_title_coop() { return false; }
