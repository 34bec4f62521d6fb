// What BigFoot shows and plays besides its model: its effects by class and
// particle ids, the joint shadows its legs cast, the colour animation that
// follows its life, and its step, fury and landing sounds, shakes and rumble.
#include <algorithm>
#include <cmath>

#include "Game/Fauna/BigFoot.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/RumbleMgr.h"
#include "Game/Map/seaMgr.h"
#include "SysShape/Model.h"
#include "efx/TOnyon.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game::BigFoot {

namespace {

constexpr int kBothPlayers = 2;
constexpr float kColourFrames = 50.0f;
constexpr float kFadeSpeed = 30.0f;
constexpr float kSplashParam = 0.8f;

// The leg points each segment effect chases: (0, 1), (1, 2), (2, 3).
constexpr int kSegments[3][2] = {{0, 1}, {1, 2}, {2, 3}};
// The leg's joint 2 (the knee), whose matrix its fur follows.
constexpr int kKneeJoint = 1;

} // namespace

void GroundCallBack::onFootDown(int leg, WaterBox* water) { owner->footDown(leg, water); }
void GroundCallBack::onFootUp(int leg, WaterBox* water) { owner->footUp(leg, water); }

// The joint-chasing effects keep the joint's place as their point.
void Obj::setupEffectJoints() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        Vector3f* p = legPoints[leg];
        footLand[leg].setPosPtr(&p[3]);
        footWater[leg].setPosPtr(&p[3]);
        for (int s = 0; s < 3; ++s) {
            legDebris[leg][s].setPosPtr(&p[kSegments[s][0]], &p[kSegments[s][1]]);
            deadSparkA[leg][s].setPosPtr(&p[kSegments[s][0]], &p[kSegments[s][1]]);
        }
        deadSparkB[leg][0].setPosPtr(&p[1]);
        deadSparkB[leg][1].setPosPtr(&p[2]);
        deadFragA[leg][0].setPosPtr(&p[0], &p[1]);
        deadFragA[leg][1].setPosPtr(&p[1], &p[2]);
        deadFragB[leg].setPosPtr(&p[2], &p[3]);
        kneeFur[leg].setMtxPtr(reinterpret_cast<const Matrix34f*>(legs.legs[leg].joints[kKneeJoint]));
    }
    bodyFragmentC1.setMtxPtr(bossEffectJointMatrix(model, "tama1"));
    bodyFragmentC2.setMtxPtr(bossEffectJointMatrix(model, "tama2"));
    bodyFur.setMtxPtr(bossEffectJointMatrix(model, "kosi"));
}

void Obj::startFurs() {
    startBossEffect(bodyFur);
    for (efx::TOdamaFur2& e : kneeFur) startBossEffect(e);
}

void Obj::fadeFurs() {
    bodyFur.fade();
    for (efx::TOdamaFur2& e : kneeFur) e.fade();
}

// Three different legs, each at its point 1 or 2.
void Obj::startFurySmokes() {
    int points[3];
    for (int& point : points) point = 1 + int(2.0f * pc_rand_fraction());
    int order[kLegCount] = {0, 1, 2, 3};
    for (int i = 0; i < kLegCount; ++i) std::swap(order[i], order[int(4.0f * pc_rand_fraction())]);
    for (int i = 0; i < 3; ++i) {
        furySmokes[i].setPosPtr(&legPoints[order[i]][points[i]]);
        startBossEffect(furySmokes[i]);
    }
}

void Obj::fadeFurySmokes() {
    for (efx::TDamaSmoke& e : furySmokes) e.fade();
}

void Obj::updateFurScale() {
    bodyFur.setParticleScale(appearScale);
    for (efx::TOdamaFur2& e : kneeFur) e.setParticleScale(appearScale);
}

void Obj::footUp(int leg, WaterBox* water) {
    if (water)
        startBossEffect(footWater[leg]);
    else
        startBossEffect(footLand[leg]);
    bossSound(soundObj, signals, footUpSound(fastWalk, lifeRatio()));
}

void Obj::footDown(int leg, WaterBox* water) {
    const Vector3f p = legs.legs[leg].getFootPosition();
    // The foot's sounds read the leg's point while they play.
    const Vector3f& s = legPoints[leg][3];
    if (water) {
        efx::oneShotAt<efx::TDamaWalkw>(Vector3f(p.x, water->getSeaLevel(), p.z));
        bossSplashAt(signals, 14409, s, kSplashParam);
    } else {
        efx::oneShotAt<efx::TOdamaWalk>(p);
    }
    if (furious)
        for (efx::TOdamaHahen& e : legDebris[leg]) startBossEffect(e);
    bossSoundAt(signals, 22678, s);
    CameraMgr::startVibration(6, kBothPlayers);
    RumbleMgr::startRumbleAt(14, p, kBothPlayers);
}

void Obj::startDeadEffects() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        efx::oneShotAt<efx::TDamaDeadBomb>(legPoints[leg][1]);
        efx::oneShotAt<efx::TDamaDeadBomb>(legPoints[leg][2]);
        for (efx::TDamaDeadElecA& e : deadSparkA[leg]) startBossEffect(e);
        for (int i = 0; i < 2; ++i) {
            startBossEffect(deadSparkB[leg][i]);
            startBossEffect(deadFragA[leg][i]);
        }
        startBossEffect(deadFragB[leg]);
    }
    startBossEffect(bodyFragmentC1);
    startBossEffect(bodyFragmentC2);
    fadeFurySmokes();
}

// Frames 0 to 50 show the body from unhurt to dead; after the death key the
// rest plays and the shadows and furs shrink away in the same frames.
void Obj::updateMaterialAnimation() {
    const bool loaded = matAnimator.animation && matAnimator.animation->getAnimation();
    if (!deathFade) {
        const float frame = (1.0f - lifeRatio()) * kColourFrames;
        if (!loaded) {
            colourFrame = std::max(0.0f, frame);
            return;
        }
        matAnimator.setCurrFrame(frame);
        matAnimator.animate(0.0f);
        colourFrame = matAnimator.frame;
        return;
    }
    if (!loaded) return;
    // The frame is kept here: the looping animator would start again at 0
    // once it showed the last one.
    const float last = matAnimator.animation->getFrameMax();
    colourFrame = std::min(last, colourFrame + kFadeSpeed * frameTime());
    matAnimator.setCurrFrame(colourFrame);
    matAnimator.animate(0.0f);
    if (last > kColourFrames) appearScale = std::max(0.0f, appearScale - 1.0f / (last - kColourFrames));
}

} // namespace Game::BigFoot
