// The base of every enemy. Nothing of its own is here yet: the searches over
// Zibbis only compare enemies by identity.
#pragma once

#include "Game/Creature.h"

namespace Game {

class EnemyBase : public Creature {};

} // namespace Game
