/*
 * Hands each step of the machine straight to the enemy without looking at currentID; the common
 * update alone is held back while the Alive flag is clear.
 */
#include "enemyBaseFSM.h"

namespace Game::EnemyBaseFSM {

void StateMachine::start(EnemyBase*, int stateID) { currentID = stateID; }

void StateMachine::update(EnemyBase* enemy) { enemy->livingUpdate(); }

void StateMachine::updateCommon(EnemyBase* enemy) {
    if (enemy->statusFlags & EnemyBase::Alive) enemy->doCommonUpdate();
}

void StateMachine::animation(EnemyBase* enemy) { enemy->enterModel(); }

void StateMachine::simulation(EnemyBase* enemy, float frameTime) { enemy->livingSimulation(frameTime); }

} // namespace Game::EnemyBaseFSM
