// What the Zibbi states, the squad and the captain's own code ask of the
// hands that hold Zibbis in headset play.
#pragma once

#include "Vector3.h"

namespace Game {
class Navi;
class Zibbi;
} // namespace Game

// True while the hands place the held Zibbi themselves this frame.
bool bw_hands_update_held(Game::Zibbi* zibbi);
// True while the Zibbi is in a hand or being set down from one.
bool bw_hands_is_held(Game::Zibbi* zibbi);
// A release point moved back onto the captain's side of a wall.
Vector3f bw_hands_keep_on_this_side(Game::Navi* navi, const Vector3f& point);
