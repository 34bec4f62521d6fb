// The base of every enemy. Only its kind id and its answer to interactions
// are here yet: the searches over Zibbis compare enemies by identity, and a
// Zibbi's statistics record the kind of the enemy that harmed it.
#pragma once

#include "Game/Creature.h"
#include "Game/Interaction.h"

namespace Game {

class EnemyBase : public Creature {
public:
    // The species' kind id (-1 until the species say theirs).
    virtual int getEnemyTypeID() { return -1; }
    // The interaction's common reaction, then the enemy's (each species
    // answers its own; until they come, every message takes effect).
    bool stimulate(Interaction& interaction) override {
        if (!interaction.applyCommon(this)) return false;
        return interaction.applyToEnemy(this);
    }
};

} // namespace Game
