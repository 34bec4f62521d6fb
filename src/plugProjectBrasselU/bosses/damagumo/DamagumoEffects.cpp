// What Damagumo shows and plays besides its model: its effects by class and
// particle ids, its step sounds, shakes and rumble, the damage smoke on
// three legs and the body colour that follows its life.
#include <algorithm>
#include <cmath>

#include "Game/CameraMgr.h"
#include "Game/Fauna/Damagumo.h"
#include "Game/RumbleMgr.h"
#include "Game/Map/seaMgr.h"
#include "SysShape/Model.h"
#include "efx/TOnyon.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game::Damagumo {

namespace {

constexpr int kBothPlayers = 2;
constexpr float kColourFrames = 50.0f;
constexpr float kAnimSpeed = 30.0f;

bool reportedShortColour = false;

} // namespace

void DamagumoGroundCallBack::onFootDown(int leg, WaterBox* water) { owner->createFootDownEffect(leg, water); }
void DamagumoGroundCallBack::onFootUp(int leg, WaterBox* water) { owner->createFootUpEffect(leg, water); }

void Obj::setupEffects() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        Vector3f* p = legJointPos[leg];
        footEffect[leg].setPosPtr(&p[3]);
        footWaterEffect[leg].setPosPtr(&p[3]);
        for (int k = 0; k < 3; ++k) {
            legFragment[leg][k].setPosPtr(&p[k], &p[k + 1]);
            deadElecA[leg][k].setPosPtr(&p[k], &p[k + 1]);
        }
        for (int k = 0; k < 2; ++k) {
            deadElecB[leg][k].setPosPtr(&p[k + 1]);
            deadFragmentA[leg][k].setPosPtr(&p[k], &p[k + 1]);
        }
        deadFragmentB[leg].setPosPtr(&p[2], &p[3]);
    }
    deadBodyFragment1.setMtxPtr(bossEffectJointMatrix(model, "tama1"));
    deadBodyFragment2.setMtxPtr(bossEffectJointMatrix(model, "tama2"));
}

// Three different legs, each at its joint 1 or 2.
void Obj::startDamageSmoke() {
    int joints[3];
    for (int& joint : joints) joint = 1 + int(2.0f * pc_rand_fraction());
    int order[kLegCount] = {0, 1, 2, 3};
    for (int i = 0; i < kLegCount; ++i) std::swap(order[i], order[int(4.0f * pc_rand_fraction())]);
    for (int i = 0; i < 3; ++i) {
        damageSmoke[i].setPosPtr(&legJointPos[order[i]][joints[i]]);
        startBossEffect(damageSmoke[i]);
    }
}

void Obj::fadeDamageSmoke() {
    for (efx::TDamaSmoke& e : damageSmoke) e.fade();
}

void Obj::createFootUpEffect(int leg, WaterBox* water) {
    if (water)
        startBossEffect(footWaterEffect[leg]);
    else
        startBossEffect(footEffect[leg]);
    checkBossSound();
    bossSound(soundObj, signals, footUpSound(lifeRatio()));
}

void Obj::createFootDownEffect(int leg, WaterBox* water) {
    const Vector3f f = legJointPos[leg][3];
    if (water) {
        efx::oneShotAt<efx::TDamaWalkw>(Vector3f(f.x, water->getSeaLevel(), f.z));
        bossSoundAt(signals, 14409, legJointPos[leg][3]);
    } else {
        efx::oneShotAt<efx::TDamaWalk>(f);
    }
    if (lowLife)
        for (efx::TDamaHahen& e : legFragment[leg]) startBossEffect(e);
    bossSoundAt(signals, 22583, legJointPos[leg][3]);
    CameraMgr::startVibration(6, kBothPlayers);
    RumbleMgr::startRumbleAt(14, f, kBothPlayers);
}

void Obj::createDeadEffects() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        efx::oneShotAt<efx::TDamaDeadBomb>(legJointPos[leg][1]);
        efx::oneShotAt<efx::TDamaDeadBomb>(legJointPos[leg][2]);
        for (efx::TDamaDeadElecA& e : deadElecA[leg]) startBossEffect(e);
        for (efx::TDamaDeadElecB& e : deadElecB[leg]) startBossEffect(e);
        for (efx::TDamaDeadHahenA& e : deadFragmentA[leg]) startBossEffect(e);
        startBossEffect(deadFragmentB[leg]);
    }
    startBossEffect(deadBodyFragment1);
    startBossEffect(deadBodyFragment2);
    fadeDamageSmoke();
}

// Frames 0 to 50 of the colour show the body from unhurt to dead; after the
// death key the rest plays and the shadows shrink away in the same frames.
void Obj::updateMatAnimators() {
    Sys::MatLoopAnimator& texture = matAnimators[0];
    Sys::MatLoopAnimator& colour = matAnimators[1];
    const bool hasColour = colour.animation && colour.animation->getAnimation();
    if (!deadFade) {
        if (texture.animation && texture.animation->getAnimation()) texture.animate(kAnimSpeed);
        colourFrame = std::max(0.0f, (1.0f - lifeRatio()) * kColourFrames);
        if (hasColour) {
            colour.setCurrFrame(colourFrame);
            colour.animate(0.0f);
        }
        return;
    }
    if (texture.animation && texture.animation->getAnimation()) texture.animate(0.0f);
    if (!hasColour) return;
    const float last = colour.animation->getFrameMax();
    if (colourFrame < last) {
        // The frame is kept here: the looping animator would start again at
        // 0 once it showed the last one.
        colourFrame = std::min(last, colourFrame + kAnimSpeed * frameTime());
        colour.setCurrFrame(colourFrame);
        colour.animate(0.0f);
    }
    shadowScale = std::max(0.0f, shadowScale - bossShadowFadeStep(last, reportedShortColour, "Damagumo"));
}

} // namespace Game::Damagumo
