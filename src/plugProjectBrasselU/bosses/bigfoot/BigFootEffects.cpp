// What BigFoot shows and plays besides its model: its effects by class and
// particle ids, the joint shadows its legs cast, the colour animation that
// follows its life, and its step, fury and landing sounds, shakes and rumble.
#include <algorithm>
#include <cmath>

#include "Game/BigFoot.h"
#include "Game/CameraMgr.h"
#include "Game/EnemyParmsBase.h"
#include "Game/RumbleMgr.h"
#include "Game/seaMgr.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os_time.h"

namespace Game::BigFoot {

namespace {

constexpr int kBothPlayers = 2;
constexpr float kColourFrames = 50.0f;
constexpr float kFadeSpeed = 30.0f;
constexpr float kSplashParam = 0.8f;

// The leg points each segment effect chases: (0, 1), (1, 2), (2, 3).
constexpr int kSegments[3][2] = {{0, 1}, {1, 2}, {2, 3}};

void chase(BossEffect* effect, const Vector3f* a, const Vector3f* b = nullptr) { chaseBossEffect(effect, a, b); }

} // namespace

void GroundCallBack::onFootDown(int leg, WaterBox* water) { owner->footDown(leg, water); }
void GroundCallBack::onFootUp(int leg, WaterBox* water) { owner->footUp(leg, water); }

void Obj::createOwnEffects() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        footLand[leg] = signals.add("efx::TOdamaFoot", {241, 37});
        footWater[leg] = signals.add("efx::TDamaFootw", {35});
        for (BossEffect*& e : legDebris[leg]) e = signals.add("efx::TOdamaHahen", {244});
        for (BossEffect*& e : deadSparkA[leg]) e = signals.add("efx::TDamaDeadElecA", {29});
        for (BossEffect*& e : deadSparkB[leg]) e = signals.add("efx::TDamaDeadElecB", {30});
        for (BossEffect*& e : deadFragA[leg]) e = signals.add("efx::TOdamaDeadHahenA", {237});
        deadFragB[leg] = signals.add("efx::TOdamaDeadHahenB", {238});
        kneeFur[leg] = signals.add("efx::TOdamaFur2", {243});
    }
    for (BossEffect*& e : furySmokes) e = signals.add("efx::TDamaSmoke", {39});
    bodyFragments[0] = signals.add("efx::TOdamaDeadHahenC1", {239});
    bodyFragments[1] = signals.add("efx::TOdamaDeadHahenC2", {240});
    bodyFur = signals.add("efx::TOdamaFur1", {242});
}

// The joint-chasing effects keep the joint's place as their point.
void Obj::setupEffectJoints() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        Vector3f* p = legPoints[leg];
        chase(footLand[leg], &p[3]);
        chase(footWater[leg], &p[3]);
        for (int s = 0; s < 3; ++s) {
            chase(legDebris[leg][s], &p[kSegments[s][0]], &p[kSegments[s][1]]);
            chase(deadSparkA[leg][s], &p[kSegments[s][0]], &p[kSegments[s][1]]);
        }
        chase(deadSparkB[leg][0], &p[1]);
        chase(deadSparkB[leg][1], &p[2]);
        chase(deadFragA[leg][0], &p[0], &p[1]);
        chase(deadFragA[leg][1], &p[1], &p[2]);
        chase(deadFragB[leg], &p[2], &p[3]);
        chase(kneeFur[leg], &p[2]);
    }
    chaseBossEffectJoint(bodyFragments[0], model, "tama1");
    chaseBossEffectJoint(bodyFragments[1], model, "tama2");
    chaseBossEffectJoint(bodyFur, model, "kosi");
}

void Obj::startFurs() {
    bodyFur->start();
    for (BossEffect* e : kneeFur) e->start();
}

void Obj::fadeFurs() {
    bodyFur->fade();
    for (BossEffect* e : kneeFur) e->fade();
}

// Three different legs, each at its point 1 or 2.
void Obj::startFurySmokes() {
    int points[3];
    for (int& point : points) point = 1 + int(2.0f * pc_rand_fraction());
    int order[kLegCount] = {0, 1, 2, 3};
    for (int i = 0; i < kLegCount; ++i) std::swap(order[i], order[int(4.0f * pc_rand_fraction())]);
    for (int i = 0; i < 3; ++i) {
        chase(furySmokes[i], &legPoints[order[i]][points[i]]);
        furySmokes[i]->start();
    }
}

void Obj::fadeFurySmokes() {
    for (BossEffect* e : furySmokes) e->fade();
}

void Obj::updateFurScale() {
    bodyFur->scale = appearScale;
    for (BossEffect* e : kneeFur) e->scale = appearScale;
}

void Obj::footUp(int leg, WaterBox* water) {
    (water ? footWater[leg] : footLand[leg])->start();
    bossSound(soundObj, signals, footUpSound(fastWalk, lifeRatio()));
}

void Obj::footDown(int leg, WaterBox* water) {
    const Vector3f p = legs.legs[leg].getFootPosition();
    // The foot's sounds read the leg's point while they play.
    const Vector3f& s = legPoints[leg][3];
    if (water) {
        signals.oneShots.push_back({"efx::TDamaWalkw", 40, Vector3f(p.x, water->getSeaLevel(), p.z)});
        bossSoundAt(signals, 14409, s);
        signals.splashParam = kSplashParam;
    } else {
        signals.oneShots.push_back({"efx::TOdamaWalk", 245, p});
    }
    if (furious)
        for (BossEffect* e : legDebris[leg]) e->start();
    bossSoundAt(signals, 22678, s);
    CameraMgr::startVibration(6, kBothPlayers);
    RumbleMgr::startRumbleAt(14, p, kBothPlayers);
}

void Obj::startDeadEffects() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        signals.oneShots.push_back({"efx::TDamaDeadBomb", 28, legPoints[leg][1]});
        signals.oneShots.push_back({"efx::TDamaDeadBomb", 28, legPoints[leg][2]});
        for (BossEffect* e : deadSparkA[leg]) e->start();
        for (int i = 0; i < 2; ++i) {
            deadSparkB[leg][i]->start();
            deadFragA[leg][i]->start();
        }
        deadFragB[leg]->start();
    }
    for (BossEffect* e : bodyFragments) e->start();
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
