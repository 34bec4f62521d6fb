// What Houdai shows and plays besides its model: its effects by class and
// particle ids, its step sounds, the smoke of low life and its joint
// shadows down the four legs.
#include "Game/CameraMgr.h"
#include "Game/Fauna/Houdai.h"
#include "Game/RumbleMgr.h"
#include "Game/Map/seaMgr.h"
#include "SysShape/Model.h"
#include "efx/TEnemyGeneral.h"
#include "efx/TOnyon.h"

namespace Game::Houdai {

namespace {

constexpr int kShadowViews = 2;
// The fragment effect that follows each of legs 1, 2 and 3.
constexpr int kFragmentOfLeg[kLegCount] = {-1, 1, 0, 2};
// Both the effects and the shadow manager index this table, so vent k of the steam, the burst and
// ventPoints is the same joint.
constexpr const char* kVents[3] = {"ef_01_loc", "ef_02_loc", "ef_03_loc"};
// The splash and dust of legs 1 to 3 coming down.
constexpr float kFootfallScale = 0.3f;

} // namespace

void HoudaiGroundCallBack::onFootDown(int leg, WaterBox* water) { owner->createFootDownEffect(leg, water); }
void HoudaiGroundCallBack::onFootUp(int leg, WaterBox*) { owner->createFootRaiseSound(leg); }

void Obj::setupEffects() {
    // The inverse of kFragmentOfLeg: entry 0 serves leg 2, and kFragmentOfLeg[2] is 0. Change the
    // two tables together, or a footfall starts the fragments of another leg.
    static constexpr int kFragmentLegs[3] = {2, 1, 3};
    for (int k = 0; k < 3; ++k) {
        // Addresses are handed over, not copies, so that the effects can follow points that change
        // after this setup.
        legFragment[k].setPosPtr(&legPoint[kFragmentLegs[k]][1], &legPoint[kFragmentLegs[k]][2]);
        // The three arcs chain down leg 0, from point k to point k + 1, so that arc 2 ends at the
        // foot, point 3.
        elec[k].setPosPtr(&legPoint[0][k], &legPoint[0][k + 1]);
        ventSteam[k].setMtxPtr(bossEffectMatrix(*this, kVents[k]));
        ventBurst[k].setMtxPtr(bossEffectMatrix(*this, kVents[k]));
    }
    for (int leg = 0; leg < kLegCount; ++leg) legLandFragment[leg].setPosPtr(&legPoint[leg][1], &legPoint[leg][2]);
    damageSmoke[0].setPosPtr(&legPoint[0][1]);
    damageSmoke[1].setPosPtr(&legPoint[0][2]);
    const Matrix34f* waist = bossEffectMatrix(*this, "kosi");
    landFragment.setMtxPtr(waist);
    landSteam.setMtxPtr(waist);
    bodySteam.setMtxPtr(waist);
    deadBomb.setMtxPtr(waist);
    deadSteam.setMtxPtr(waist);
}

void Obj::createFootDownEffect(int leg, WaterBox* water) {
    const Vector3f f = legPoint[leg][3];
    // Leg 0 has its own effects and sound and returns here, so its -1 in kFragmentOfLeg is never
    // used as an index.
    if (leg == 0) {
        if (water) {
            efx::oneShotAt<efx::TDamaWalkw>(Vector3f(f.x, water->getSeaLevel(), f.z));
            bossSplashAt(signals, 14349, legPoint[leg][3], 0.8f);
        } else {
            efx::oneShotAt<efx::TOootaWalk>(f);
        }
        bossSoundAt(signals, 22823, legPoint[leg][3]);
        return;
    }
    if (water) {
        // The splash takes the foot's x and z but the height of the water surface; the sounds
        // below stay at the foot itself.
        efx::ArgScale splash(Vector3f(f.x, water->getSeaLevel(), f.z), kFootfallScale);
        efx::TEnemyDownWat().create(&splash);
        bossSplashAt(signals, 14348, legPoint[leg][3], 1.2f);
    } else {
        efx::Arg dust(f);
        efx::TEnemyDownSmoke(kFootfallScale).create(&dust);
    }
    if (lowLife) startBossEffect(legFragment[kFragmentOfLeg[leg]]);
    bossSoundAt(signals, 22822, legPoint[leg][3]);
}

void Obj::createFootRaiseSound(int leg) {
    checkBossSound();
    bossSound(soundObj, signals, footUpSound(leg, lifeRatio()));
}

void Obj::startDamageSmoke() {
    for (efx::TDamaSmoke& e : damageSmoke) startBossEffect(e);
}
void Obj::fadeDamageSmoke() {
    for (efx::TDamaSmoke& e : damageSmoke) e.fade();
}

// Acts only when the ratio crosses kLowLifeRatio, so smoke and fury sound start once per drop and
// not every frame. A ratio exactly at the limit changes nothing, and recovery above it arms the
// next drop. The lowLife flag also decides whether createFootDownEffect adds leg fragments.
void Obj::updateDamageSmoke() {
    const float ratio = lifeRatio();
    if (lowLife && ratio > kLowLifeRatio) {
        fadeDamageSmoke();
        lowLife = false;
    } else if (!lowLife && ratio < kLowLifeRatio) {
        startDamageSmoke();
        lowLife = true;
        checkBossSound();
        bossSound(soundObj, signals, LeggedSound::kFury);
    }
}

void Obj::createLandEffects() {
    efx::oneShotAt<efx::THdamaOnSmoke>(position);
    efx::oneShotAt<efx::THdamaOnSteam2>(position);
    startBossEffect(landSteam);
}

void Obj::createLandFragment() { startBossEffect(landFragment); }

void Obj::createLegFragment(int leg) { startBossEffect(legLandFragment[leg]); }

void Obj::startSteam(bool withBody) {
    if (withBody) startBossEffect(bodySteam);
    for (efx::THdamaSteam& e : ventSteam) startBossEffect(e);
}
// Fades the body steam too, even where startSteam was called without it.
void Obj::fadeSteam() {
    bodySteam.fade();
    for (efx::THdamaSteam& e : ventSteam) e.fade();
}
void Obj::startSteamBurst() {
    for (efx::THdamaSteamSt& e : ventBurst) startBossEffect(e);
}
void Obj::fadeSteamBurst() {
    for (efx::THdamaSteamSt& e : ventBurst) e.fade();
}

void Obj::createOpenEffect() { efx::oneShotAt<efx::THdamaOpen>(waistPosition()); }

void Obj::createDeadEffects() {
    for (int leg = 0; leg < kLegCount; ++leg) {
        efx::oneShotAt<efx::TDamaDeadBomb>(legPoint[leg][1]);
        efx::oneShotAt<efx::TDamaDeadBomb>(legPoint[leg][2]);
    }
    for (efx::TDamaDeadElecA& e : elec) startBossEffect(e);
    startBossEffect(deadSteam);
    efx::oneShotAt<efx::THdamaDeadSteamT>(position);
    // Here lowLife keeps its value: while it is set and the ratio stays low, updateDamageSmoke
    // does not start the smoke again.
    fadeDamageSmoke();
}

void Obj::createDeadFragments() {
    startBossEffect(deadBomb);
    // Along each bone of every leg, from its point k to its point k + 1.
    for (int leg = 0; leg < kLegCount; ++leg)
        for (int k = 0; k < 3; ++k) {
            efx::ArgPosPos bone(legPoint[leg][k], legPoint[leg][k + 1]);
            if (leg == 0)
                efx::THdamaDeadHahen2().create(&bone);
            else
                efx::THdamaDeadHahen1().create(&bone);
        }
}

HoudaiShadowMgr::~HoudaiShadowMgr() {
    // init creates the root and all the nodes together, so a null root means that there is nothing
    // to delete.
    if (!root) return;
    root->removeFromParent();
    delete body1;
    delete body2;
    for (int leg = 0; leg < kLegCount; ++leg) {
        for (auto& tube : tubes) delete tube[leg];
        for (auto& sphere : spheres) delete sphere[leg];
    }
    delete root;
}

void HoudaiShadowMgr::init(SysShape::Model* model) {
    // The nodes are made on the first call only; a later call keeps them and looks up the joints
    // of the new model.
    if (!root) {
        root = new JointShadowRootNode(owner);
        body1 = new SphereShadowNode(kShadowViews, nullptr);
        body2 = new SphereShadowNode(kShadowViews, nullptr);
        root->add(body1);
        root->add(body2);
        for (int leg = 0; leg < kLegCount; ++leg) {
            for (auto& tube : tubes) root->add(tube[leg] = new TubeShadowSetNode(kShadowViews, nullptr));
            for (auto& sphere : spheres) root->add(sphere[leg] = new SphereShadowNode(kShadowViews, nullptr));
        }
    }
    waist = model ? model->getJoint("kosi") : nullptr;
    // One missing leg joint, a missing waist or a null model clears this, and update then does
    // nothing at all.
    attached = waist != nullptr;
    for (int leg = 0; leg < kLegCount; ++leg) {
        SysShape::Joint* j[3];
        for (int i = 0; i < 3; ++i) {
            j[i] = model ? model->getJoint(kBossLegJoints[leg][i]) : nullptr;
            attached = attached && j[i];
        }
        // Four tubes share three joints: the first two both belong to the leg's first joint.
        tubes[0][leg]->joint = tubes[1][leg]->joint = j[0];
        tubes[2][leg]->joint = j[1];
        tubes[3][leg]->joint = j[2];
    }
    for (int k = 0; k < 3; ++k) {
        vents[k] = model ? model->getJoint(kVents[k]) : nullptr;
        // A vent without a joint gets the owner's position at this moment, and update leaves it
        // there.
        owner->ventPoints[k] = vents[k] ? jointOrigin(vents[k]) : owner->position;
    }
}

void HoudaiShadowMgr::update() {
    if (!attached) return;
    const Vector3f base = owner->ikSystem.bodyPos;
    Vector3f k = jointOrigin(waist);
    // Stored before the rise of 20 below: the owner gets the joint's real position, while the body
    // shadow and the first tube of each leg start 20 higher.
    owner->waistPoint = k;
    k.y += 20.0f;
    body1->computeShadowMatrix(bossShadowParms(base, 0.0f, 0.0f, 30.0f, -50.0f), k);
    static constexpr float kTubeOffsets[4][2] = {{0.0f, 0.0f}, {12.5f, -45.0f}, {-5.0f, -5.0f}, {0.0f, 0.0f}};
    for (int leg = 0; leg < kLegCount; ++leg) {
        Vector3f e[kLegPoints];
        Vector3f from = k;
        // Each tube fills in its end point e[t], which is where the next one starts. The order
        // therefore matters, and the spheres and the copy to the owner's points must wait until
        // the chain is complete.
        for (int t = 0; t < 4; ++t) {
            tubes[t][leg]->computeShadowMatrix(
                bossShadowParms(base, kTubeOffsets[t][0], kTubeOffsets[t][1], 2.5f, -10.0f), from, e[t]);
            from = e[t];
        }
        const float width = leg == 0 ? 6.0f : 1.5f;
        for (int s = 0; s < 3; ++s)
            spheres[s][leg]->computeShadowMatrix(bossShadowParms(base, 0.0f, 0.0f, width, -5.0f), e[s]);
        // The second body sphere sits at the last point of leg 0, so it is computed once, in that
        // leg's pass.
        if (leg == 0) body2->computeShadowMatrix(bossShadowParms(base, 0.0f, 0.0f, 10.0f, 5.0f), e[3]);
        for (int i = 0; i < kLegPoints; ++i)
            if (points[leg][i]) *points[leg][i] = e[i];
    }
    for (int v = 0; v < 3; ++v)
        if (vents[v]) owner->ventPoints[v] = jointOrigin(vents[v]);
}

} // namespace Game::Houdai
