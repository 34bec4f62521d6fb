// The base of every enemy. Only its kind id is here yet: the searches over
// Zibbis compare enemies by identity, and a Zibbi's statistics record the
// kind of the enemy that harmed it.
#pragma once

#include "Game/Creature.h"

namespace Game {

class EnemyBase : public Creature {
public:
    // The species' kind id (-1 until the species say theirs).
    virtual int getEnemyTypeID() { return -1; }
};

} // namespace Game
