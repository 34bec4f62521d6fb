// What the captain's own code asks of the VR hand play on the captain.
#pragma once

#include "Vector3.h"

namespace Game {
class Navi;
}

// A release point moved back onto the captain's side of a wall.
Vector3f bw_hands_keep_on_this_side(Game::Navi* navi, const Vector3f& point);
