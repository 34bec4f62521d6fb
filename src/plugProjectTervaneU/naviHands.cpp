// The hands hold no Zibbi until the hand play is built: a held Zibbi follows
// its captain's rules alone, and a release point stays where it is.
#include "Game/NaviHands.h"

bool bw_hands_update_held(Game::Zibbi*) { return false; }
bool bw_hands_is_held(Game::Zibbi*) { return false; }
Vector3f bw_hands_keep_on_this_side(Game::Navi*, const Vector3f& point) { return point; }
