// The hands hold no Zibbi until the hand play is built: a held Zibbi follows
// its captain's rules alone.
#include "Game/NaviHands.h"

bool bw_hands_update_held(Game::Zibbi*) { return false; }
bool bw_hands_is_held(Game::Zibbi*) { return false; }
