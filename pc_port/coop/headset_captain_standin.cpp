// No co-op session is built yet, so no friend ever plays a captain: every
// captain belongs to the headset player, as in flat play. Answering "none"
// here would leave the headset without a captain to look from: the play
// camera would keep its flat orbit and the world would never be mapped
// around the player's head.
#include "Game/hooks/coop.h"

bool bw_coop_headset_owns_captain(int) { return true; }

// Nothing of the headset handles the title's Coop yet: the file state opens
// its flat controller-assignment screen.
bool bw_coop_title_coop() { return false; }
