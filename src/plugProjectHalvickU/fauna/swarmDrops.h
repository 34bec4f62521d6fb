// The drops the swarming creatures and the egg leave: a honey or spray drop
// thrown from a point, or a number pellet. Without the drop's manager (the
// species' own tests) the drop is written into the enemies' drop record.
#pragma once

#include <cstdint>

#include "Vector3.h"

namespace Game {

// False when no drop could be born (the pool is full).
bool throwHoneyDrop(uint8_t kind, const Vector3f& at, const Vector3f& velocity);
bool throwNumberPellet(int value, int colour, const Vector3f& at, const Vector3f& velocity);

} // namespace Game
