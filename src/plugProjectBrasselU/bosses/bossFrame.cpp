#include "Game/BossFrame.h"

#include <cmath>

#include "CollInfo.h"
#include "Game/BaseGameSection.h"
#include "Game/EnemyFunc.h"
#include "Game/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"

namespace Game {

float bossTurnStep(float difference, float rate, float cap, float k) {
    return EnemyFunc::frameTurn(difference, rate, cap, k);
}

void requireBossSound(const EnemySoundObj* sound, const char* species) {
    const int kind = sound ? int(sound->kind) : -1;
    if (kind < 5 || kind > 7)
        QUTException::panic("include/ZSSystem/ZSMainSide_ObjSound", 1108,
                            "Z2Assert: sound object of kind %d is not a boss's (%s)\n", kind, species);
}

void requireMidBossSound(const EnemySoundObj* sound, const char* species) {
    const int kind = sound ? int(sound->kind) : -1;
    if (kind != 6)
        QUTException::panic("include/ZSSystem/ZSMainSide_ObjSound", 1114,
                            "Z2Assert: sound object of kind %d is not a mid boss's (%s)\n", kind, species);
}

void BossObj::calcModelOnLegs(const Vector3f& bodyPos) {
    baseMatrix.makeSRT(scale, rotation, bodyPos);
    if (model && model->q3dModel) {
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    if (collTree) collTree->update();
}

bool inStoryCave(uint32_t caveID) {
    if (!gameSystem || !gameSystem->mIsInCave || gameSystem->mMode != GAME_MODE_STORY || !gameSystem->mSection)
        return false;
    return gameSystem->mSection->getCaveID() == caveID;
}

void BossObj::setFSM(EnemyMachineCore* machine) {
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
