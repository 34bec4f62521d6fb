#include "Game/BossFrame.h"

namespace Game {

void BossObj::setFSM(EnemyStateMachine* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void BossObj::inWaterCallback(WaterBox* box) {
    if (info->waterSplash) EnemyBase::inWaterCallback(box);
}

void BossObj::outWaterCallback() {
    if (info->waterSplash) EnemyBase::outWaterCallback();
}

void BossObj::onKill(CreatureKillArg* arg) {
    if (!info->deathPathCarcass && !(statusFlags & Petrified)) statusFlags &= ~uint32_t(LeaveCarcass);
    EnemyBase::onKill(arg);
}

void BossObj::throwupItemInDeathProcedure() {
    if (info->deathPathCarcass) EnemyBase::throwupItemInDeathProcedure();
}

} // namespace Game
