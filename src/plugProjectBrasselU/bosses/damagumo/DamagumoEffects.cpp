// What Damagumo shows and plays besides its model: its effects by class and
// particle ids, its step sounds, shakes and rumble, the damage smoke on
// three legs and the body colour that follows its life.
#include <algorithm>
#include <cmath>

#include "Game/CameraMgr.h"
#include "Game/Damagumo.h"
#include "Game/RumbleMgr.h"
#include "Game/seaMgr.h"
#include "pc_port/bramlow_stubs/os_time.h"

namespace Game::Damagumo {

namespace {

constexpr int kBothPlayers = 2;
constexpr float kColourFrames = 50.0f;
constexpr float kAnimSpeed = 30.0f;

bool reportedShortColour = false;

} // namespace

void DamagumoGroundCallBack::onFootDown(int leg, WaterBox* water) { owner->createFootDownEffect(leg, water); }
void DamagumoGroundCallBack::onFootUp(int leg, WaterBox* water) { owner->createFootUpEffect(leg, water); }

void Obj::createOwnEffects() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        footEffect[leg] = signals.add("efx::TDamaFoot", {36, 37});
        footWaterEffect[leg] = signals.add("efx::TDamaFootw", {35});
        for (BossEffect*& e : legFragment[leg]) e = signals.add("efx::TDamaHahen", {38});
        for (BossEffect*& e : deadElecA[leg]) e = signals.add("efx::TDamaDeadElecA", {29});
        for (BossEffect*& e : deadElecB[leg]) e = signals.add("efx::TDamaDeadElecB", {30});
        for (BossEffect*& e : deadFragmentA[leg]) e = signals.add("efx::TDamaDeadHahenA", {31});
        deadFragmentB[leg] = signals.add("efx::TDamaDeadHahenB", {32});
    }
    for (BossEffect*& e : damageSmoke) e = signals.add("efx::TDamaSmoke", {39});
    deadBodyFragment1 = signals.add("efx::TDamaDeadHahenC1", {33});
    deadBodyFragment2 = signals.add("efx::TDamaDeadHahenC2", {34});
}

void Obj::setupEffects() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        Vector3f* p = legJointPos[leg];
        chaseBossEffect(footEffect[leg], &p[3]);
        chaseBossEffect(footWaterEffect[leg], &p[3]);
        for (int k = 0; k < 3; ++k) {
            chaseBossEffect(legFragment[leg][k], &p[k], &p[k + 1]);
            chaseBossEffect(deadElecA[leg][k], &p[k], &p[k + 1]);
        }
        for (int k = 0; k < 2; ++k) {
            chaseBossEffect(deadElecB[leg][k], &p[k + 1]);
            chaseBossEffect(deadFragmentA[leg][k], &p[k], &p[k + 1]);
        }
        chaseBossEffect(deadFragmentB[leg], &p[2], &p[3]);
    }
    chaseBossEffectJoint(deadBodyFragment1, model, "tama1");
    chaseBossEffectJoint(deadBodyFragment2, model, "tama2");
}

// Three different legs, each at its joint 1 or 2.
void Obj::startDamageSmoke() {
    int joints[3];
    for (int& joint : joints) joint = 1 + int(2.0f * pc_rand_fraction());
    int order[kLegCount] = {0, 1, 2, 3};
    for (int i = 0; i < kLegCount; ++i) std::swap(order[i], order[int(4.0f * pc_rand_fraction())]);
    for (int i = 0; i < 3; ++i) {
        chaseBossEffect(damageSmoke[i], &legJointPos[order[i]][joints[i]]);
        damageSmoke[i]->start();
    }
}

void Obj::fadeDamageSmoke() {
    for (BossEffect* e : damageSmoke) e->fade();
}

void Obj::createFootUpEffect(int leg, WaterBox* water) {
    (water ? footWaterEffect[leg] : footEffect[leg])->start();
    checkBossSound();
    bossSound(soundObj, signals, footUpSound(lifeRatio()));
}

void Obj::createFootDownEffect(int leg, WaterBox* water) {
    const Vector3f f = legJointPos[leg][3];
    if (water) {
        signals.oneShots.push_back({"efx::TDamaWalkw", 40, Vector3f(f.x, water->getSeaLevel(), f.z)});
        bossSoundAt(signals, 14409, legJointPos[leg][3]);
    } else {
        signals.oneShots.push_back({"efx::TDamaWalk", 43, f});
    }
    if (lowLife)
        for (BossEffect* e : legFragment[leg]) e->start();
    bossSoundAt(signals, 22583, legJointPos[leg][3]);
    CameraMgr::startVibration(6, kBothPlayers);
    RumbleMgr::startRumbleAt(14, f, kBothPlayers);
}

void Obj::createDeadEffects() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        signals.oneShots.push_back({"efx::TDamaDeadBomb", 28, legJointPos[leg][1]});
        signals.oneShots.push_back({"efx::TDamaDeadBomb", 28, legJointPos[leg][2]});
        for (BossEffect* e : deadElecA[leg]) e->start();
        for (BossEffect* e : deadElecB[leg]) e->start();
        for (BossEffect* e : deadFragmentA[leg]) e->start();
        deadFragmentB[leg]->start();
    }
    deadBodyFragment1->start();
    deadBodyFragment2->start();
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
