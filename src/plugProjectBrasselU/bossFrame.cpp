/*
 * Gives bosses a common frame over EnemyBase, where the boss kind's info record decides whether
 * water and death calls reach the base class. It also poses a model on its legs, starts the state
 * machine and stops the program on a wrong sound object.
 */
#include "Game/BossFrame.h"
#include "Game/EnemySoundObj.h"
#include "CollInfo.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"

namespace Game {

// A missing sound object counts as kind -1 and so panics too.
void checkBossSoundObject(const EnemySoundObj* sound, const char* species) {
    const int kind = sound ? int(sound->kind) : -1;
    if (kind < 5 || kind > 7)
        QUTException::panic("include/ZSSystem/ZSMainSide_ObjSound", 1108,
                            "Z2Assert: sound object of kind %d is not a boss's (%s)\n", kind, species);
}

void BossObj::calcModelOnLegs(const Vector3f& bodyPos) {
    baseMatrix.makeSRT(scale, rotation, bodyPos);
    if (model && model->q3dModel) {
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    // Collision parts follow the joints, so this comes after the model calculation.
    if (collTree) collTree->update();
}

void BossObj::setFSM(EnemyStateMachine* machine) {
    // The machine is initialised before its current state is cleared; the species starts the first
    // state later.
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
    // The flag is cleared before the base call so that the base sees the final choice. A petrified
    // boss keeps it.
    if (!info->deathPathCarcass && !(statusFlags & Petrified)) statusFlags &= ~uint32_t(LeaveCarcass);
    EnemyBase::onKill(arg);
}

void BossObj::throwupItemInDeathProcedure() {
    if (info->deathPathCarcass) EnemyBase::throwupItemInDeathProcedure();
}

} // namespace Game
