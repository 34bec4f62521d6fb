/*
 * Holds the helpers that the bosses call for sound, music, effects and model placement, and the
 * BossObj overrides that follow the species' row in info. The sound helpers write each request
 * into the caller's BossSignals and also hand it to the sound layer; the music, fader and
 * appearance requests go on only if the sound object is a mid or big boss. The matrix helpers
 * return pointers to joint matrices for effects to follow. The overrides test one flag of the row
 * and then either run the EnemyBase version or leave it out.
 */
#include "Game/Bosses/BossFrame.h"

#include <cmath>

#include "CollInfo.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Bosses/BossSignals.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SeHelpers.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "ZSM/EnemySound.h"

namespace Game {

float bossTurnStep(float difference, float rate, float cap, float k) {
    return EnemyFunc::frameTurn(difference, rate, cap, k);
}

void requireBossSound(const EnemySoundObj* sound, const char* species) {
    // A null sound becomes kind -1, so it panics just as a wrong kind does; kinds 5, 6 and 7 pass.
    const int kind = sound ? sound->castType() : -1;
    if (kind < 5 || kind > 7)
        QUTException::panic("include/ZSSystem/ZSMainSide_ObjSound", 1108,
                            "Z2Assert: sound object of kind %d is not a boss's (%s)\n", kind, species);
}

void requireMidBossSound(const EnemySoundObj* sound, const char* species) {
    const int kind = sound ? sound->castType() : -1;
    if (kind != ZSM::kCastMidBoss)
        QUTException::panic("include/ZSSystem/ZSMainSide_ObjSound", 1114,
                            "Z2Assert: sound object of kind %d is not a mid boss's (%s)\n", kind, species);
}

namespace {

// The sound layer's boss object behind `sound`; null in a run without
// creature sounds (the kind was checked by the caller).
ZSM::EnemyBoss* bossSoundObject(EnemySoundObj* sound) {
    if (!sound || !sound->sound()) return nullptr;
    const int kind = sound->castType();
    // The static_cast checks nothing at run time, so the kind must be tested first; another kind
    // gives null and the callers leave the sound layer alone.
    return kind == ZSM::kCastMidBoss || kind == ZSM::kCastBigBoss ? static_cast<ZSM::EnemyBoss*>(sound->sound())
                                                                  : nullptr;
}

} // namespace

void bossSound(EnemySoundObj* sound, BossSignals& signals, uint32_t id) {
    if (sound) sound->startSound(id);
    BossSignals::record(signals.sounds, id);
}

void bossRequestBgm(EnemySoundObj* sound, BossSignals& signals, int part) {
    // Recorded before the lookup, so the request shows in the signals even when no boss sound
    // object takes it.
    BossSignals::record(signals.bgmRequests, part);
    if (ZSM::EnemyBoss* boss = bossSoundObject(sound)) boss->requestBossBgm(int16_t(part));
}

void bossFaderVote(EnemySoundObj* sound, BossSignals& signals, bool on) {
    BossSignals::record(signals.faderVotes, on);
    if (ZSM::EnemyBoss* boss = bossSoundObject(sound)) boss->setFaderVote(on);
}

void bossAppear(EnemySoundObj* sound, BossSignals& signals, bool shown) {
    BossSignals::record(signals.appear, shown);
    if (ZSM::EnemyBoss* boss = bossSoundObject(sound)) ZSM::setEnemyAppear(boss, shown);
}

QAISound* bossSoundAt(BossSignals& signals, uint32_t id, const Vector3f& at) {
    BossSignals::record(signals.positional, {id, at});
    return ZSM::startSeAt(id, ZSM::soundPositionOf(&at));
}

QAISound* bossSplashAt(BossSignals& signals, uint32_t id, const Vector3f& at, float pitch, float volume) {
    BossSignals::record(signals.positional, {id, at});
    // Holds one value, so a second splash overwrites the pitch of the first, while both stay in
    // the positional record.
    signals.splashParam = pitch;
    return ZSM::startSplashSeAt(id, ZSM::soundPositionOf(&at), pitch, volume);
}

void BossObj::calcModelOnLegs(const Vector3f& bodyPos) {
    // The joints are calculated from the base matrix copied into the model, so the copy must
    // precede calc(); the collision tree is updated last, after the new pose.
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
    // Leaves the machine without a current state; the species' onInit picks the first one through
    // start().
    fsm->setCurrState(this, nullptr);
}

void BossObj::inWaterCallback(WaterBox* box) {
    if (info->waterSplash) EnemyBase::inWaterCallback(box);
}

void BossObj::outWaterCallback() {
    if (info->waterSplash) EnemyBase::outWaterCallback();
}

void BossObj::onKill(CreatureKillArg* arg) {
    // Settled before the base kill runs. A petrified boss keeps the flag as it stands, whatever
    // its row says.
    if (!info->deathPathCarcass && !(statusFlags & Petrified)) statusFlags &= ~uint32_t(LeaveCarcass);
    EnemyBase::onKill(arg);
}

void BossObj::throwupItemInDeathProcedure() {
    if (info->deathPathCarcass) EnemyBase::throwupItemInDeathProcedure();
}

void startBossEffect(efx::TBase& effect) { effect.create(nullptr); }

const Matrix34f* bossEffectJointMatrix(SysShape::Model* model, const char* joint) {
    SysShape::Joint* found = model ? model->getJoint(joint) : nullptr;
    return found ? reinterpret_cast<const Matrix34f*>(found->getWorldMatrix()) : nullptr;
}

const Matrix34f* bossEffectMatrix(Creature& body, const char* joint) {
    const Matrix34f* found = bossEffectJointMatrix(body.model, joint);
    // With the base matrix as fallback the result is not null, unlike that of
    // bossEffectJointMatrix.
    return found ? found : &body.baseMatrix;
}

} // namespace Game
