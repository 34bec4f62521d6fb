#include "enemyBaseFSM.h"

namespace Game::EnemyBaseFSM {

void StateMachine::start(EnemyBase*, int stateID) { currentID = stateID; }

void StateMachine::update(EnemyBase* enemy) { enemy->livingUpdate(); }

void StateMachine::updateCommon(EnemyBase* enemy) {
    if (enemy->statusFlags & EnemyBase::Alive) enemy->doCommonUpdate();
}

void StateMachine::animation(EnemyBase* enemy) { enemy->enterModel(); }

// Movement comes with the enemy's map collision.
void StateMachine::simulation(EnemyBase*, float) {}

} // namespace Game::EnemyBaseFSM
