// The enemy's life-cycle machine as far as it exists: it remembers the state
// the birth type chose, and every state runs what the Living state runs. The
// drop births, the appearance, the stone, the earthquake and the fit states
// take their own steps once the life cycle is built.
#pragma once

#include "Game/EnemyBase.h"

namespace Game::EnemyBaseFSM {

class StateMachine {
public:
    virtual ~StateMachine() {}

    virtual void start(EnemyBase* enemy, int stateID);
    virtual void update(EnemyBase* enemy);
    virtual void updateCommon(EnemyBase* enemy);
    virtual void animation(EnemyBase* enemy);
    virtual void simulation(EnemyBase* enemy, float frameTime);
    // The landing of the enemy, for the state it is in.
    virtual void onLand(EnemyBase*, Sys::Triangle*) {}

    int currentID = -1;
};

} // namespace Game::EnemyBaseFSM
