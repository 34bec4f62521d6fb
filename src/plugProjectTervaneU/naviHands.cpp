// The hand play on the captain is not built yet: a release point stays
// where it is.
#include "Game/NaviHands.h"

Vector3f bw_hands_keep_on_this_side(Game::Navi*, const Vector3f& point) { return point; }
